// The engine's core interfaces keep their operations in the order native
// callers were built against.
#include "support/interfacelayout.h"
#include "velvox/iaudiocapture.h"
#include "velvox/iaudiomanager.h"
#include "velvox/imemoryprovider.h"

namespace velvox {
namespace {

using velvox_test::expectConsecutiveSlots;
using velvox_test::expectConsecutiveSlotsAfterTheDestructor;
// A short name for VX_OPERATION. Each use names an interface and one of its member functions, and
// the order within each list is the slot order being checked.
#define OPERATION VX_OPERATION

// IMemoryProvider is expected to start its table with allocate, with no destructor entry before
// it.
TEST(InterfaceLayout, MemoryProviderHasNoDestructorSlot) {
    // The 0 fixes the first listed operation at the start of the table. A virtual destructor added
    // to this interface would push every operation down one slot and fail here.
    expectConsecutiveSlots({OPERATION(IMemoryProvider, allocate), OPERATION(IMemoryProvider, deallocate),
                            OPERATION(IMemoryProvider, getMaxAllocationSize)},
                           0);
}

// Both handler interfaces are checked the same way as the memory provider: operations from the
// first slot on, with no destructor.
TEST(InterfaceLayout, EventHandlersHaveNoDestructorSlot) {
    // Six capture handler operations in this order. Swapping or inserting one changes the slot
    // that existing callers use for every operation after it.
    expectConsecutiveSlots({OPERATION(ICaptureEventHandler, onInit), OPERATION(ICaptureEventHandler, onUpdate),
                            OPERATION(ICaptureEventHandler, onRelease), OPERATION(ICaptureEventHandler, onBeginCapture),
                            OPERATION(ICaptureEventHandler, onEndCapture),
                            OPERATION(ICaptureEventHandler, onUserRequestedBuffer)},
                           0);
    // The five source handler operations. Handlers that override them are written against exactly
    // this order.
    expectConsecutiveSlots({OPERATION(ISourceEventHandler, onUpdate), OPERATION(ISourceEventHandler, onRelease),
                            OPERATION(ISourceEventHandler, onPlay), OPERATION(ISourceEventHandler, onStop),
                            OPERATION(ISourceEventHandler, onPause)},
                           0);
}

// These interfaces each have a destructor in their tables, and their operations are expected right
// after it, with nothing in between.
TEST(InterfaceLayout, DataSourceDecoderAndTheirFactories) {
    // The five data source operations must follow the destructor in this order. A new one can only
    // go after seek.
    expectConsecutiveSlotsAfterTheDestructor({OPERATION(IDataSource, isValid), OPERATION(IDataSource, getCurrentPos),
                                              OPERATION(IDataSource, getSize), OPERATION(IDataSource, read),
                                              OPERATION(IDataSource, seek)});
    // The thirteen decoder operations, from getFormat to getCurrentCompressedPosition, must sit in
    // consecutive slots after the destructor. Any insertion or reorder in the middle shifts every
    // entry after that point.
    expectConsecutiveSlotsAfterTheDestructor({
        OPERATION(IAudioDecoder, getFormat),
        OPERATION(IAudioDecoder, getFrequency),
        OPERATION(IAudioDecoder, isSeekingSupported),
        OPERATION(IAudioDecoder, isValid),
        OPERATION(IAudioDecoder, readAudioData),
        OPERATION(IAudioDecoder, setPosition),
        OPERATION(IAudioDecoder, seek),
        OPERATION(IAudioDecoder, getTotalTime),
        OPERATION(IAudioDecoder, getTotalSize),
        OPERATION(IAudioDecoder, getCompressedSize),
        OPERATION(IAudioDecoder, getCurrentTime),
        OPERATION(IAudioDecoder, getCurrentPosition),
        OPERATION(IAudioDecoder, getCurrentCompressedPosition),
    });
    // A one-entry list still checks that CreateDataSource is the first operation after the
    // destructor.
    expectConsecutiveSlotsAfterTheDestructor({OPERATION(IDataSourceFactory, CreateDataSource)});
    // The same check for CreateAudioDecoder on the decoder factory.
    expectConsecutiveSlotsAfterTheDestructor({OPERATION(IAudioDecoderFactory, CreateAudioDecoder)});
}

// The capture interface has twenty-four operations behind its destructor, all checked in one list.
TEST(InterfaceLayout, AudioCapture) {
    // The order runs from initialize to unregisterAllEventHandlers. The event handler operations
    // come last, and anything new would have to go after them.
    expectConsecutiveSlotsAfterTheDestructor({
        OPERATION(IAudioCapture, initialize),
        OPERATION(IAudioCapture, isSupported),
        OPERATION(IAudioCapture, isReady),
        OPERATION(IAudioCapture, updateCaptureBuffer),
        OPERATION(IAudioCapture, shutdown),
        OPERATION(IAudioCapture, getAvailableDeviceName),
        OPERATION(IAudioCapture, getAvailableDeviceCount),
        OPERATION(IAudioCapture, getDefaultDeviceName),
        OPERATION(IAudioCapture, getDeviceName),
        OPERATION(IAudioCapture, getFrequency),
        OPERATION(IAudioCapture, getFormat),
        OPERATION(IAudioCapture, getInternalBufferSize),
        OPERATION(IAudioCapture, getSampleSize),
        OPERATION(IAudioCapture, setDevice),
        OPERATION(IAudioCapture, setFrequency),
        OPERATION(IAudioCapture, setFormat),
        OPERATION(IAudioCapture, setInternalBufferSize),
        OPERATION(IAudioCapture, beginCapture),
        OPERATION(IAudioCapture, stopCapture),
        OPERATION(IAudioCapture, getCapturedAudio),
        OPERATION(IAudioCapture, getCurrentCapturedAudioSize),
        OPERATION(IAudioCapture, registerEventHandler),
        OPERATION(IAudioCapture, unregisterEventHandler),
        OPERATION(IAudioCapture, unregisterAllEventHandlers),
    });
}

// The source interface has the longest list. It covers playback, position, 3D parameters, handlers
// and effects, then the loop point and playback time operations.
TEST(InterfaceLayout, AudioSource) {
    // Every operation from play to removeFilter must keep its slot. The five operations after the
    // marker sit past all of them, so callers built before they existed still reach the same
    // entries.
    expectConsecutiveSlotsAfterTheDestructor({
        OPERATION(IAudioSource, play),
        OPERATION(IAudioSource, pause),
        OPERATION(IAudioSource, stop),
        OPERATION(IAudioSource, setLooping),
        OPERATION(IAudioSource, seek),
        OPERATION(IAudioSource, isSeekingSupported),
        OPERATION(IAudioSource, getFrequency),
        OPERATION(IAudioSource, getFormat),
        OPERATION(IAudioSource, getTotalTime),
        OPERATION(IAudioSource, getTotalSize),
        OPERATION(IAudioSource, getCompressedSize),
        OPERATION(IAudioSource, getCurrentTime),
        OPERATION(IAudioSource, getCurrentPosition),
        OPERATION(IAudioSource, getCurrentCompressedPosition),
        OPERATION(IAudioSource, update),
        OPERATION(IAudioSource, release),
        OPERATION(IAudioSource, isValid),
        OPERATION(IAudioSource, isPlaying),
        OPERATION(IAudioSource, isPaused),
        OPERATION(IAudioSource, isStopped),
        OPERATION(IAudioSource, isLooping),
        OPERATION(IAudioSource, setPosition),
        OPERATION(IAudioSource, setVelocity),
        OPERATION(IAudioSource, setDirection),
        OPERATION(IAudioSource, setStrength),
        OPERATION(IAudioSource, setMinDistance),
        OPERATION(IAudioSource, setMaxDistance),
        OPERATION(IAudioSource, setPitch),
        OPERATION(IAudioSource, setVolume),
        OPERATION(IAudioSource, setMinVolume),
        OPERATION(IAudioSource, setMaxVolume),
        OPERATION(IAudioSource, setInnerConeAngle),
        OPERATION(IAudioSource, setOuterConeAngle),
        OPERATION(IAudioSource, setOuterConeVolume),
        OPERATION(IAudioSource, setDopplerFactor),
        OPERATION(IAudioSource, setDopplerVelocity),
        OPERATION(IAudioSource, move),
        OPERATION(IAudioSource, getPosition),
        OPERATION(IAudioSource, getVelocity),
        OPERATION(IAudioSource, getDirection),
        OPERATION(IAudioSource, getStrength),
        OPERATION(IAudioSource, getMinDistance),
        OPERATION(IAudioSource, getMaxDistance),
        OPERATION(IAudioSource, getPitch),
        OPERATION(IAudioSource, getVolume),
        OPERATION(IAudioSource, getMinVolume),
        OPERATION(IAudioSource, getMaxVolume),
        OPERATION(IAudioSource, getInnerConeAngle),
        OPERATION(IAudioSource, getOuterConeAngle),
        OPERATION(IAudioSource, getOuterConeVolume),
        OPERATION(IAudioSource, getDopplerFactor),
        OPERATION(IAudioSource, getDopplerVelocity),
        OPERATION(IAudioSource, registerEventHandler),
        OPERATION(IAudioSource, unregisterEventHandler),
        OPERATION(IAudioSource, unregisterAllEventHandlers),
        OPERATION(IAudioSource, getMaxEffectSlots),
        OPERATION(IAudioSource, attachEffect),
        OPERATION(IAudioSource, removeEffect),
        OPERATION(IAudioSource, attachFilter),
        OPERATION(IAudioSource, removeFilter),
        // Added last: no earlier slot moved.
        OPERATION(IAudioSource, setLoopPoints),
        OPERATION(IAudioSource, clearLoopPoints),
        OPERATION(IAudioSource, getLoopPoints),
        OPERATION(IAudioSource, getFileLoopPoints),
        OPERATION(IAudioSource, getPlaybackTime),
    });
}

// The manager's operations run from toAudioFormat to isDeviceLost, consecutive after the
// destructor.
TEST(InterfaceLayout, AudioManager) {
    // isDeviceLost, which the device loss tests call, is checked here as the final slot. No
    // earlier operation may move to make room for it.
    expectConsecutiveSlotsAfterTheDestructor({
        OPERATION(IAudioManager, toAudioFormat),
        OPERATION(IAudioManager, getMaxSources),
        OPERATION(IAudioManager, setDistanceModel),
        OPERATION(IAudioManager, getDistanceModel),
        OPERATION(IAudioManager, isEFXSupported),
        OPERATION(IAudioManager, getEFXMajorVersion),
        OPERATION(IAudioManager, getEFXMinorVersion),
        OPERATION(IAudioManager, getVersionString),
        OPERATION(IAudioManager, getVendorString),
        OPERATION(IAudioManager, getRendererString),
        OPERATION(IAudioManager, getExtensionsString),
        OPERATION(IAudioManager, isEAXSupported),
        OPERATION(IAudioManager, isEAX2Supported),
        OPERATION(IAudioManager, isEAX3Supported),
        OPERATION(IAudioManager, isEAX4Supported),
        OPERATION(IAudioManager, isEAX5Supported),
        OPERATION(IAudioManager, isEAX3EmulatedSupported),
        OPERATION(IAudioManager, isEAX4EmulatedSupported),
        OPERATION(IAudioManager, isOffsetSupported),
        OPERATION(IAudioManager, isLinearDistanceSupported),
        OPERATION(IAudioManager, isExponentDistanceSupported),
        OPERATION(IAudioManager, isEAXRAMSupported),
        OPERATION(IAudioManager, getEAXRAMSize),
        OPERATION(IAudioManager, getEAXRAMFree),
        OPERATION(IAudioManager, getEAXRAMFreePercent),
        OPERATION(IAudioManager, getEAXRAMUsedPercent),
        OPERATION(IAudioManager, initialize),
        OPERATION(IAudioManager, shutdown),
        OPERATION(IAudioManager, update),
        OPERATION(IAudioManager, getSoundByName),
        OPERATION(IAudioManager, releaseAllSources),
        OPERATION(IAudioManager, release),
        OPERATION(IAudioManager, getAvailableDeviceName),
        OPERATION(IAudioManager, getAvailableDeviceCount),
        OPERATION(IAudioManager, getDefaultDeviceName),
        OPERATION(IAudioManager, create),
        OPERATION(IAudioManager, createFromMemory),
        OPERATION(IAudioManager, createFromRaw),
        OPERATION(IAudioManager, registerAudioDecoder),
        OPERATION(IAudioManager, unregisterAudioDecoder),
        OPERATION(IAudioManager, isAudioDecoderRegistered),
        OPERATION(IAudioManager, getAudioDecoderFactory),
        OPERATION(IAudioManager, unregisterAllAudioDecoders),
        OPERATION(IAudioManager, registerDataSource),
        OPERATION(IAudioManager, unregisterDataSource),
        OPERATION(IAudioManager, isDataSourceRegistered),
        OPERATION(IAudioManager, getDataSourceFactory),
        OPERATION(IAudioManager, unregisterAllDataSources),
        OPERATION(IAudioManager, registerEventHandler),
        OPERATION(IAudioManager, unregisterEventHandler),
        OPERATION(IAudioManager, unregisterAllEventHandlers),
        OPERATION(IAudioManager, getListener),
        OPERATION(IAudioManager, getEffects),
        OPERATION(IAudioManager, isDeviceLost),  // added last: no earlier slot moved
    });
}

}  // namespace
}  // namespace velvox
