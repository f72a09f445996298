/*
 * Builds Ogg Vorbis byte streams in memory with libvorbisenc. encodeOgg drives a VorbisEncoder:
 * its constructor sets up VBR encoding and, only if that succeeds, the analysis and Ogg stream
 * state. writeHeaders must run before any encode call; encode then submits blocks of generated
 * samples, and a final call with zero frames ends the stream. encodeOggChain concatenates links
 * with increasing serial numbers, and oggPageOffsets finds page starts by scanning for the capture
 * pattern.
 */
#include "support/oggfixture.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velvox_test {

namespace {

// Frames submitted per vorbis_analysis_buffer call; the last block of a tone can be shorter.
constexpr int kFramesPerBlock = 1024;

// The libvorbis encoder state of one logical stream, cleared on every path.
class VorbisEncoder {
public:
    // The comment is initialized even when VBR setup fails, because the destructor clears comment
    // and info unconditionally. analysisStarted guards the state that is set up only on success.
    VorbisEncoder(const OggLink& link, int serial) : pageFill(link.pageFill) {
        vorbis_info_init(&info);
        ready = vorbis_encode_init_vbr(&info, static_cast<long>(link.channels), static_cast<long>(link.sampleRate),
                                       link.quality) == 0;
        vorbis_comment_init(&comment);
        for (const std::string& text : link.comments) vorbis_comment_add(&comment, text.c_str());
        if (!ready) return;
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, serial);
        analysisStarted = true;
    }
    // Clears the state in reverse order of setup.
    ~VorbisEncoder() {
        if (analysisStarted) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    VorbisEncoder(const VorbisEncoder&) = delete;
    VorbisEncoder& operator=(const VorbisEncoder&) = delete;

    bool isReady() const { return ready; }

    // The three header packets, each header page flushed on its own.
    void writeHeaders(Bytes& out) {
        ogg_packet identification, commentPacket, codebooks;
        vorbis_analysis_headerout(&dsp, &comment, &identification, &commentPacket, &codebooks);
        ogg_stream_packetin(&stream, &identification);
        ogg_stream_packetin(&stream, &commentPacket);
        ogg_stream_packetin(&stream, &codebooks);
        // Flushing, rather than paging out, puts the header packets on pages of their own before
        // any audio page.
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
    }

    // Submits frames of every channel (an empty submission ends the stream)
    // and writes whatever pages are complete.
    void encode(const OggLink& link, long firstFrame, int frames, Bytes& out) {
        // With frames == 0 no buffer is requested, and vorbis_analysis_wrote(0) below tells the
        // encoder the input has ended.
        if (frames > 0) {
            float** channels = vorbis_analysis_buffer(&dsp, frames);
            for (unsigned int c = 0; c < link.channels; ++c) {
                // Channel c cycles through the frequencies: with two frequencies and three
                // channels, channel 2 uses frequencies[0]. encodeOgg returns before encoding when
                // the list is empty, so the modulo never divides by zero.
                const double frequency = link.frequencies[c % link.frequencies.size()];
                for (int i = 0; i < frames; ++i) {
                    if (link.signal) {
                        channels[c][i] = static_cast<float>(link.signal(firstFrame + i));
                        continue;
                    }
                    // Time comes from the absolute frame index, so the sine stays continuous
                    // across blocks; for example, frame 1024 at 44100 Hz is t ≈ 0.0232 s.
                    const double t = static_cast<double>(firstFrame + i) / link.sampleRate;
                    channels[c][i] = static_cast<float>(link.amplitude * std::sin(2.0 * M_PI * frequency * t));
                }
            }
        }
        vorbis_analysis_wrote(&dsp, frames);
        drain(out);
    }

private:
    // Pulls every finished block, analyses it, and hands the resulting packets to the Ogg stream.
    // A page is emitted once pageFill bytes of packet data have built up.
    void drain(Bytes& out) {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                // The end-of-stream packet forces out the last page.
                while (ogg_stream_pageout_fill(&stream, &page, pageFill) != 0) appendPage(out, page);
            }
        }
    }

    static void appendPage(Bytes& out, const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }

    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    bool ready = false;
    bool analysisStarted = false;
    // Copied from the link so that drain needs no link.
    const int pageFill;
};

}  // namespace

Bytes encodeOgg(const OggLink& link, int serial) {
    Bytes out;
    VorbisEncoder encoder(link, serial);
    // An encoder that could not be configured, or a link with no frequencies, gives an empty
    // result.
    if (!encoder.isReady() || link.frequencies.empty()) return out;
    encoder.writeHeaders(out);
    // Total frames, rounded: 0.25 s at 44100 Hz gives 11025 frames, encoded as ten full blocks of
    // 1024 and one of 785.
    const long totalFrames = std::lround(link.seconds * link.sampleRate);
    for (long frame = 0; frame < totalFrames; frame += kFramesPerBlock) {
        const int frames = static_cast<int>(std::min<long>(kFramesPerBlock, totalFrames - frame));
        encoder.encode(link, frame, frames, out);
    }
    // The empty submission after the loop ends the stream and pushes out the last page.
    encoder.encode(link, totalFrames, 0, out);
    return out;
}

Bytes encodeOggChain(const std::vector<OggLink>& links) {
    Bytes chain;
    int serial = 1;
    for (const OggLink& link : links) {
        // Serials start at 1 and differ per link, so each link is its own logical stream.
        const Bytes encoded = encodeOgg(link, serial++);
        chain.insert(chain.end(), encoded.begin(), encoded.end());
    }
    return chain;
}

std::vector<size_t> oggPageOffsets(const Bytes& stream) {
    std::vector<size_t> offsets;
    // Byte-by-byte search for the four-byte pattern; a stream shorter than four bytes gives no
    // offsets.
    for (size_t i = 0; i + 4 <= stream.size(); ++i) {
        if (std::memcmp(&stream[i], "OggS", 4) == 0) offsets.push_back(i);
    }
    return offsets;
}

}  // namespace velvox_test
