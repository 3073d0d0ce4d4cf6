// Encodes the Ogg Vorbis fixture of the music tests.
#include "tests/audio/audio_fixtures.h"

#include <vorbis/vorbisenc.h>

#include <cstdlib>

namespace audiotest {

// Returns a complete mono Ogg Vorbis stream of a sine at half amplitude, or an empty string when
// the encoder refuses the settings. The tone is encoded at rate; a declaredRate other than 0
// changes only what the header claims.
std::string VorbisTone(double hz, double seconds, int rate, std::uint32_t declaredRate) {
    std::string out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    // A lying rate goes into the identification header before the page is
    // made, so the page's checksum still holds.
    std::string identification(reinterpret_cast<const char*>(header.packet), static_cast<std::size_t>(header.bytes));
    // The sample rate is in bytes 12 to 15 of this packet, lowest byte first, hence the size
    // check. A declared 48000 (0xBB80) is stored as 80 BB 00 00.
    if (declaredRate != 0 && identification.size() >= 16) {
        for (int i = 0; i < 4; ++i) identification[12 + i] = static_cast<char>((declaredRate >> (8 * i)) & 0xFF);
        header.packet = reinterpret_cast<unsigned char*>(identification.data());
    }
    // Vorbis requires these three packets first and in this order. Flushing them afterwards makes
    // the audio begin on a new page.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    auto put = [&](const ogg_page& p) {
        out.append(reinterpret_cast<const char*>(p.header), static_cast<std::size_t>(p.header_len));
        out.append(reinterpret_cast<const char*>(p.body), static_cast<std::size_t>(p.body_len));
    };
    while (ogg_stream_flush(&os, &page)) put(page);

    const int total = static_cast<int>(seconds * rate);
    int written = 0;
    bool eos = false;
    while (!eos) {
        // For 2205 samples the rounds take 1024, 1024 and 157, and then n is 0.
        const int n = std::min(1024, total - written);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, n);
            // The phase counts from the start of the tone, not of the block, so no click arises
            // where blocks meet.
            for (int i = 0; i < n; ++i)
                buffer[0][i] = static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979323846 * hz * (written + i) / rate));
            written += n;
        }
        // Writing 0 samples tells the encoder that the input has ended, which lets it release its
        // last blocks and mark the final packet.
        vorbis_analysis_wrote(&vd, n > 0 ? n : 0);
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    put(page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // No more input can follow, so the partly filled page is forced out. Setting eos here ends
        // the loop even if no page carried the mark.
        if (n <= 0 && !eos) {
            while (ogg_stream_flush(&os, &page)) {
                put(page);
                if (ogg_page_eos(&page)) eos = true;
            }
            eos = true;
        }
    }
    // The block and the encoder state refer to vi, so vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace audiotest
