// The content check: a stream whose extension chose no decoder is offered to
// the factories that recognise their format, highest priority first.
#include <gtest/gtest.h>

#include "decoderfixtures.h"
#include "decoders/audiodecoderprobe.h"
#include "decoders/coggaudiodecoderfactory.h"
#include "decoders/contentcheck.h"
#include "decoders/crawaudiodecoderfactory.h"
#include "decoders/cwavaudiodecoderfactory.h"
#include "decoders/oggdecoder.h"
#include "decoders/wavdecoder.h"
#include "support/oggfixture.h"

namespace velvox_test {
namespace {

using velvox::IAudioDecoder;
using velvox::IAudioDecoderFactory;
using velvox::IAudioDecoderProbe;
using velvox::IDataSource;
using Registry = velvox::cMap<velvox::cString, IAudioDecoderFactory*>;

// Keyed by extension. decoderByContent is handed the whole map rather than a single entry.
Registry builtIns() {
    Registry registry;
    registry["ogg"] = velvox::getOggDecoderFactory();
    registry["wav"] = velvox::getWavDecoderFactory();
    registry["raw"] = velvox::getRawDecoderFactory();
    return registry;
}

// Only the header's bit depth changes, since the samples stay 16-bit. With 24 the WAV decoder
// refuses the file, giving a RIFF/WAVE stream no built-in decoder takes.
Bytes smallWav(uint16_t bits = 16) {
    WavLayout layout;
    layout.bitsPerSample = bits;
    layout.samples = tonePcm(440.0, 44100, 1, 16, 256);
    return makeWav(layout);
}

// An Ogg stream that is not Vorbis: the first packet is another codec's.
Bytes oggOfAnotherCodec() {
    Bytes stream = encodeOgg({});
    // An Ogg page header is 27 bytes followed by a segment table whose length is byte 26, so this
    // is the offset of the first packet.
    const size_t packet = 27 + stream[26];
    // Overwrites the first packet's opening bytes so that the stream is still Ogg but no longer
    // starts with a Vorbis identification header.
    std::copy_n("\x01video", 7, stream.begin() + packet);
    return stream;
}

enum class Chosen { Wav, Ogg, None };

struct ContentCase {
    const char* name;
    Bytes bytes;
    Chosen chosen;
};

TEST(ContentCheck, TheFirstBytesChooseTheBuiltInDecoder) {
    const Bytes wav = smallWav();
    const Bytes ogg = encodeOgg({2, 22050, 0.1, {440.0}, 0.5});
    const ContentCase cases[] = {
        {"RIFF/WAVE", wav, Chosen::Wav},
        {"Ogg Vorbis", ogg, Chosen::Ogg},
        {"Ogg Vorbis chain", encodeOggChain({{}, {}}), Chosen::Ogg},
        {"raw PCM", tonePcm(440.0, 22050, 1, 16, 1000), Chosen::None},
        {"RIFF but AVI", [&] { Bytes b = wav; std::copy_n("AVI ", 4, b.begin() + 8); return b; }(), Chosen::None},
        {"RIFF/WAVE the decoder refuses (24-bit)", smallWav(24), Chosen::None},
        {"Ogg of another codec", oggOfAnotherCodec(), Chosen::None},
        {"OggS only", {'O', 'g', 'g', 'S'}, Chosen::None},
        {"WAVE header only", Bytes(wav.begin(), wav.begin() + 12), Chosen::None},
        {"one byte", {'R'}, Chosen::None},
    };
    const Registry registry = builtIns();
    for (const ContentCase& c : cases) {
        SCOPED_TRACE(c.name);
        Held<IDataSource> source(newMemorySource(c.bytes));
        // Left anywhere but at the start: the check rewinds.
        source->seek(1, false);
        Held<IAudioDecoder> decoder(velvox::decoderByContent(registry, source.get(), nullptr));
        switch (c.chosen) {
            case Chosen::Wav:
                EXPECT_NE(dynamic_cast<velvox::cWavDecoder*>(decoder.get()), nullptr);
                break;
            case Chosen::Ogg:
                EXPECT_NE(dynamic_cast<velvox::cOggDecoder*>(decoder.get()), nullptr);
                break;
            case Chosen::None:
                EXPECT_EQ(decoder.get(), nullptr);
                break;
        }
        if (decoder.get() != nullptr) {
            EXPECT_TRUE(decoder->isValid());
            EXPECT_GT(decodeAll(decoder.get()).pcm.size(), 0u);
        }
        // The decoder holds one reference to the source. A count of 1 when nothing was chosen
        // shows that every refused decoder released its reference.
        EXPECT_EQ(source->getReferenceCount(), decoder.get() != nullptr ? 2 : 1) << "refused decoders let go";
    }
}

// A factory that reads "every" format, as a general-purpose library would:
// it recognises anything and makes a raw decoder, noting its calls.
class CatchAllFactory : public IAudioDecoderFactory, public IAudioDecoderProbe {
public:
    explicit CatchAllFactory(int priority) : priority(priority) {}
    IAudioDecoder* CreateAudioDecoder(IDataSource* stream) override {
        ++created;
        return velvox::getRawDecoderFactory()->CreateAudioDecoder(stream);
    }
    int contentPriority() const override { return priority; }
    // Records where the stream stood when probed, so tests can require that probing starts from
    // byte 0.
    bool recognises(IDataSource* stream) override {
        ++probed;
        positionWhenProbed = stream->getCurrentPos();
        return true;
    }
    int priority;
    int created = 0;
    int probed = 0;
    int positionWhenProbed = -1;
};

TEST(ContentCheck, AGeneralFactoryGetsWhatTheBuiltInDecodersRefuse) {
    // Created at general priority, below the built-in decoders.
    CatchAllFactory general(IAudioDecoderProbe::kGeneralPriority);
    Registry registry = builtIns();
    // Registered under several extensions, tried once.
    registry["flac"] = &general;
    registry["aiff"] = &general;
    registry["mp3"] = &general;

    Held<IDataSource> wav(newMemorySource(smallWav()));
    Held<IAudioDecoder> fromWav(velvox::decoderByContent(registry, wav.get(), nullptr));
    EXPECT_NE(dynamic_cast<velvox::cWavDecoder*>(fromWav.get()), nullptr) << "the built-in decoder goes first";
    // The WAV decoder accepts first, so the lower-priority general factory is never probed.
    EXPECT_EQ(general.probed, 0);

    Held<IDataSource> wide(newMemorySource(smallWav(24)));
    // Moved off the start on purpose: positionWhenProbed must still read 0.
    wide->seek(7, false);
    Held<IAudioDecoder> fromWide(velvox::decoderByContent(registry, wide.get(), nullptr));
    EXPECT_NE(fromWide.get(), nullptr);
    EXPECT_EQ(general.probed, 1);
    EXPECT_EQ(general.created, 1);
    EXPECT_EQ(general.positionWhenProbed, 0) << "probes see the stream from its start";

    // The factory whose decoder already refused the stream is not asked again.
    Held<IDataSource> again(newMemorySource(smallWav(24)));
    // The third argument names the factory that already refused. It is skipped, so nothing is
    // created and the result is null.
    Held<IAudioDecoder> none(velvox::decoderByContent(registry, again.get(), &general));
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(general.created, 1);
}

TEST(ContentCheck, AHigherPriorityGoesBeforeTheBuiltInDecoders) {
    // One above built-in priority, so it is asked before the WAV decoder and its raw decoder wins.
    CatchAllFactory first(IAudioDecoderProbe::kBuiltInPriority + 1);
    Registry registry = builtIns();
    registry["any"] = &first;
    Held<IDataSource> wav(newMemorySource(smallWav()));
    Held<IAudioDecoder> decoder(velvox::decoderByContent(registry, wav.get(), nullptr));
    EXPECT_EQ(first.created, 1);
    EXPECT_EQ(dynamic_cast<velvox::cWavDecoder*>(decoder.get()), nullptr);
}

TEST(ContentCheck, OnlyRegisteredFactoriesThatRecogniseContentTakePart) {
    Registry onlyRaw;
    onlyRaw["raw"] = velvox::getRawDecoderFactory();
    Held<IDataSource> wav(newMemorySource(smallWav()));
    Held<IAudioDecoder> decoder(velvox::decoderByContent(onlyRaw, wav.get(), nullptr));
    EXPECT_EQ(decoder.get(), nullptr) << "the raw factory cannot tell its format and is never asked";
    Registry withNull;
    // A null factory entry is skipped rather than called.
    withNull["wav"] = nullptr;
    EXPECT_EQ(velvox::decoderByContent(withNull, wav.get(), nullptr), nullptr);
    // A null source gives a null decoder.
    EXPECT_EQ(velvox::decoderByContent(builtIns(), nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace velvox_test
