#include <gtest/gtest.h>

#include "decoderfixtures.h"
#include "decoders/coggaudiodecoderfactory.h"
#include "support/oggfixture.h"

namespace velvox_test {
namespace {

using velvox::IAudioDecoder;
using velvox::IDataSource;

// A chain whose second link has damaged setup headers. vorbisfile cannot
// open it (and loses a few bytes of its own on the way, which this program
// does not report); the decoder must come out invalid or read within bounds.
TEST(BadInput, OggChainWithBrokenSecondLink) {
    const OggLink first{1, 22050, 0.5, {440.0}, 0.5};
    const OggLink second{2, 22050, 0.5, {880.0}, 0.5};
    Bytes chain = encodeOggChain({first, second});
    const std::vector<size_t> pages = oggPageOffsets(chain);
    size_t secondLinkSetup = 0;
    for (size_t page : pages) {
        // The second page of serial number 2 holds its comment and setup headers.
        if (chain[page + 14] == 2 && chain[page + 5] == 0) {
            secondLinkSetup = page;
            break;
        }
    }
    ASSERT_NE(secondLinkSetup, 0u);
    for (size_t i = secondLinkSetup + 60; i < secondLinkSetup + 400; ++i) chain[i] ^= 0xA5;

    Held<IDataSource> source(newMemorySource(chain));
    Held<IAudioDecoder> decoder(velvox::getOggDecoderFactory()->CreateAudioDecoder(source.get()));
    ASSERT_NE(decoder.get(), nullptr);
    const DecodeResult decoded = decodeAll(decoder.get());
    if (!decoder->isValid()) {
        EXPECT_TRUE(decoded.pcm.empty());
        EXPECT_EQ(decoder->getFrequency(), 0);
    } else {
        EXPECT_LE(decoded.pcm.size(), (11025u + 11025u * 2) * 2);
    }
}

}  // namespace
}  // namespace velvox_test
