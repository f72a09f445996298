// The manager's sound half: making sounds through the decoder and data-source
// factories, keeping them, updating them and giving them up.
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "decoders/cfilesourcefactory.h"
#include "decoders/coggaudiodecoderfactory.h"
#include "decoders/contentcheck.h"
#include "decoders/crawaudiodecoderfactory.h"
#include "decoders/csndfileaudiodecoderfactory.h"
#include "decoders/cwavaudiodecoderfactory.h"
#include "decoders/memorysource.h"
#include "engine/audiomanager.h"
#include "engine/audiosource.h"
#include "engine/contextscope.h"

namespace velvox {

namespace {

cString keyOf(const char* text) { return cString(text != nullptr ? text : ""); }

// The text after the last "."; a name without a dot is its own extension.
cString extensionOf(const char* filename) {
    const char* name = filename != nullptr ? filename : "";
    const char* dot = std::strrchr(name, '.');
    return cString(dot != nullptr ? dot + 1 : name);
}

// A memory data source over a copy of the caller's bytes, or null. Blocks
// beyond what a data source can address are refused rather than truncated.
IDataSource* copyIntoMemorySource(const char* data, size_t length, const char* function) {
    if (length > static_cast<size_t>(INT_MAX)) return nullptr;
    cMemorySource* source = new (__FILE__, __LINE__, function) cMemorySource(data, static_cast<int>(length), true);
    if (source == nullptr) return nullptr;
    if (!source->isValid()) {
        source->drop();
        return nullptr;
    }
    return source;
}

// Takes over one reference to a decoder: returns it when valid, else drops it.
IAudioDecoder* validOrDropped(IAudioDecoder* decoder) {
    if (decoder == nullptr) return nullptr;
    if (!decoder->isValid()) {
        decoder->drop();
        return nullptr;
    }
    return decoder;
}

}  // namespace

void cAudioManager::registerDefaultFactories() {
    registerAudioDecoder(getOggDecoderFactory(), "ogg");
    registerAudioDecoder(getWavDecoderFactory(), "wav");
    registerAudioDecoder(getRawDecoderFactory(), "raw");
    for (const char* const* extension = kSndfileExtensions; *extension != nullptr; ++extension) {
        registerAudioDecoder(getSndfileDecoderFactory(), *extension);
    }
    registerDataSource(getFileSourceFactory(), "FileSystem", 0);
}

IAudioSource* cAudioManager::adoptDecoder(IAudioDecoder* decoder, const char* name, const char* function) {
    cAudioSource* source =
        new (__FILE__, __LINE__, function) cAudioSource(decoder, context, effects.getEFXInterface());
    decoder->drop();  // the sound holds its own reference
    if (source == nullptr) return nullptr;
    if (!source->isValid()) {
        source->drop();
        return nullptr;
    }
    const cString key = keyOf(name);
    if (!key.empty()) soundsByName[key] = source;
    sources.push_back(source);
    wakeManagerUpdates();
    return source;
}

// The first valid data source that the factories give, in priority order.
IDataSource* cAudioManager::openDataSource(const char* filename, bool stream) {
    for (const PriorityEntry& entry : dataSourcePriorities) {
        auto found = dataSourceFactories.find(entry.second);
        if (found == dataSourceFactories.end() || found->second == nullptr) continue;
        IDataSource* candidate = found->second->CreateDataSource(filename, stream);
        if (candidate == nullptr) continue;
        if (candidate->isValid()) return candidate;
        candidate->drop();
    }
    return nullptr;
}

// The decoder registered for the extension wins; when there is none, or it
// refuses the stream, the stream's first bytes choose among the factories
// that can recognise their format. Returns a valid decoder or null.
IAudioDecoder* cAudioManager::decoderFor(const char* extension, IDataSource* stream) {
    IAudioDecoderFactory* factory = getAudioDecoderFactory(extension);
    if (factory != nullptr) {
        IAudioDecoder* decoder = validOrDropped(factory->CreateAudioDecoder(stream));
        if (decoder != nullptr) return decoder;
    }
    return decoderByContent(decoderFactories, stream, factory);
}

IAudioSource* cAudioManager::create(const char* name, const char* filename, bool stream) {
    cScopedLock lock(mutex);
    IDataSource* dataSource = openDataSource(filename, stream);
    if (dataSource == nullptr) return nullptr;
    IAudioDecoder* decoder = decoderFor(extensionOf(filename).c_str(), dataSource);
    dataSource->drop();  // the decoder holds its own reference
    if (decoder == nullptr) return nullptr;
    return adoptDecoder(decoder, name, "velvox::cAudioManager::create");
}

IAudioSource* cAudioManager::createFromMemory(const char* name, const char* data, size_t length,
                                              const char* extension) {
    cScopedLock lock(mutex);
    IDataSource* memory = copyIntoMemorySource(data, length, "velvox::cAudioManager::createFromMemory");
    if (memory == nullptr) return nullptr;
    IAudioDecoder* decoder = decoderFor(keyOf(extension).c_str(), memory);
    memory->drop();
    if (decoder == nullptr) return nullptr;
    return adoptDecoder(decoder, name, "velvox::cAudioManager::createFromMemory");
}

IAudioSource* cAudioManager::createFromRaw(const char* name, const char* data, size_t length, unsigned int frequency,
                                           AudioFormat format) {
    cScopedLock lock(mutex);
    // Raw PCM needs the rate and format, which only the raw factory takes.
    cRawAudioDecoderFactory* factory = dynamic_cast<cRawAudioDecoderFactory*>(getAudioDecoderFactory("raw"));
    if (factory == nullptr) return nullptr;
    IDataSource* memory = copyIntoMemorySource(data, length, "velvox::cAudioManager::createFromRaw");
    if (memory == nullptr) return nullptr;
    IAudioDecoder* decoder = validOrDropped(factory->CreateAudioDecoder(memory, frequency, format));
    memory->drop();
    if (decoder == nullptr) return nullptr;
    return adoptDecoder(decoder, name, "velvox::cAudioManager::createFromRaw");
}

IAudioSource* cAudioManager::getSoundByName(const char* name) {
    cScopedLock lock(mutex);
    auto found = soundsByName.find(keyOf(name));
    return found != soundsByName.end() ? found->second : nullptr;
}

void cAudioManager::update() { updateDueSounds(); }

UpdateTime cAudioManager::updateDueSounds() {
    cScopedLock lock(mutex);
    const UpdateTime now = UpdateClock::now();
    const unsigned long long epoch = getEffectBindingEpoch();
    const bool rebindAll = epoch != effectBindingEpochSeen;
    effectBindingEpochSeen = epoch;
    // Made current once, and only when a sound is serviced: the sounds' own
    // scopes then find it current already.
    std::optional<cContextScope> scope;
    UpdateTime nextDue = kNothingDue;
    for (cAudioSource* source : sources) {
        UpdateTime due = source->getNextServiceTime();
        const bool serviceNow = due <= now || (rebindAll && due != kNothingDue);
        if (serviceNow && source->isValid()) {
            if (!scope) scope.emplace(context);
            source->update();
            due = source->getNextServiceTime();
        }
        nextDue = std::min(nextDue, due);
    }
    // The next pass comes a little after the earliest due time, so the
    // sounds due just after it are serviced in the same pass: with many
    // streams that saves most wake-ups, and every playing stream has far
    // more than this queued. Wake-ups (a play, a seek) still come at once.
    constexpr std::chrono::milliseconds kGatherWindow{15};
    return nextDue == kNothingDue ? kNothingDue : nextDue + kGatherWindow;
}

void cAudioManager::release(IAudioSource* source) {
    if (source == nullptr) return;
    cScopedLock lock(mutex);
    for (auto entry = soundsByName.begin(); entry != soundsByName.end(); ++entry) {
        if (entry->second == source) {
            soundsByName.erase(entry);
            break;
        }
    }
    auto held = std::find(sources.begin(), sources.end(), source);
    if (held == sources.end()) return;
    sources.erase(held);
    source->drop();
}

void cAudioManager::releaseAllSources() {
    cScopedLock lock(mutex);
    // Taken out of the lists before they are dropped, so a sound's
    // destructor never finds itself still listed.
    cVector<cAudioSource*> dropping;
    dropping.swap(sources);
    soundsByName.clear();
    for (cAudioSource* source : dropping) {
        if (source != nullptr) source->drop();
    }
}

bool cAudioManager::registerAudioDecoder(IAudioDecoderFactory* factory, const char* extension) {
    cScopedLock lock(mutex);
    decoderFactories[keyOf(extension)] = factory;
    return true;
}

void cAudioManager::unregisterAudioDecoder(const char* extension) {
    cScopedLock lock(mutex);
    decoderFactories.erase(keyOf(extension));
}

bool cAudioManager::isAudioDecoderRegistered(const char* extension) {
    cScopedLock lock(mutex);
    return decoderFactories.count(keyOf(extension)) != 0;
}

IAudioDecoderFactory* cAudioManager::getAudioDecoderFactory(const char* extension) {
    cScopedLock lock(mutex);
    auto found = decoderFactories.find(keyOf(extension));
    return found != decoderFactories.end() ? found->second : nullptr;
}

void cAudioManager::unregisterAllAudioDecoders() {
    cScopedLock lock(mutex);
    decoderFactories.clear();
}

void cAudioManager::sortDataSourcePriorities() {
    std::sort(dataSourcePriorities.begin(), dataSourcePriorities.end(),
              [](const PriorityEntry& a, const PriorityEntry& b) { return a.first > b.first; });
}

bool cAudioManager::registerDataSource(IDataSourceFactory* factory, const char* name, int priority) {
    cScopedLock lock(mutex);
    const cString key = keyOf(name);
    dataSourceFactories[key] = factory;
    dataSourcePriorities.push_back(PriorityEntry(priority, key));
    sortDataSourcePriorities();
    return true;
}

void cAudioManager::unregisterDataSource(const char* name) {
    cScopedLock lock(mutex);
    const cString key = keyOf(name);
    dataSourceFactories.erase(key);
    auto entry = std::find_if(dataSourcePriorities.begin(), dataSourcePriorities.end(),
                              [&](const PriorityEntry& candidate) { return candidate.second == key; });
    if (entry != dataSourcePriorities.end()) dataSourcePriorities.erase(entry);
    sortDataSourcePriorities();
}

bool cAudioManager::isDataSourceRegistered(const char* name) {
    cScopedLock lock(mutex);
    return dataSourceFactories.count(keyOf(name)) != 0;
}

IDataSourceFactory* cAudioManager::getDataSourceFactory(const char* name) {
    cScopedLock lock(mutex);
    auto found = dataSourceFactories.find(keyOf(name));
    return found != dataSourceFactories.end() ? found->second : nullptr;
}

void cAudioManager::unregisterAllDataSources() {
    cScopedLock lock(mutex);
    dataSourceFactories.clear();
    dataSourcePriorities.clear();
}

void cAudioManager::registerEventHandler(IManagerEventHandler* handler) { eventHandlers.add(handler); }

void cAudioManager::unregisterEventHandler(IManagerEventHandler* handler) { eventHandlers.remove(handler); }

void cAudioManager::unregisterAllEventHandlers() { eventHandlers.clear(); }

}  // namespace velvox
