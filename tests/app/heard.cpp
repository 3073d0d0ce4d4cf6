/*
 * Tells how closely a stretch of recorded sound matches a piece of music. The recording and the
 * piece are each reduced to one channel by adding left and right; a tenth of a second of the piece
 * then slides over the places it would fall for each candidate frame, and the best score wins.
 */
#include "tests/app/heard.h"

#include "audio/internal/music_decoder.h"
#include "audio/internal/wave_file.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

double Likeness(const std::string& wave, const std::string& music, int first, int last, double step) {
    constexpr int kRate = 22050;
    constexpr std::size_t kFrameSamples = kRate / 10;
    WaveFile file;
    if (AudioFailed(file.Open(wave)) || !file.Format() || file.Format()->channels != 2 ||
        file.Format()->samplesPerSec != kRate || file.Format()->bitsPerSample != 16) {
        ADD_FAILURE() << "no recording";
        return 0.0;
    }
    std::vector<std::int16_t> stereo(file.GetSize() / 2);
    std::uint32_t got = 0;
    if (AudioFailed(file.Read(stereo.data(), file.GetSize(), &got))) return 0.0;
    // A read may bring fewer bytes than asked for; the buffer keeps just the samples that came.
    stereo.resize(got / 2);
    std::vector<double> heard;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) heard.push_back(double(stereo[i]) + stereo[i + 1]);

    const std::unique_ptr<MusicDecoder> piece = OpenMusicDecoder(SourcePath("Data/music/" + music), kRate);
    if (!piece || piece->Channels() != 2 || piece->BitsPerSample() != 16 || !piece->Restart(false)) {
        ADD_FAILURE() << music << " does not play";
        return 0.0;
    }
    const std::size_t offset = 22 * kFrameSamples, length = kFrameSamples;
    std::vector<std::int16_t> opening((offset + length) * 2);
    std::size_t read = 0;
    // The decoder may hand the piece over in parts, so reading goes on until the buffer is full or
    // nothing more comes.
    while (read < opening.size() * 2) {
        const std::size_t n = piece->Read(reinterpret_cast<std::uint8_t*>(opening.data()) + read, opening.size() * 2 - read);
        if (n == 0) break;
        read += n;
    }
    std::vector<double> tune;
    for (std::size_t i = offset; i < offset + length; ++i) tune.push_back(double(opening[2 * i]) + opening[2 * i + 1]);

    double best = 0.0;
    for (int frame = first; frame <= last; ++frame)
        for (int lag = -2; lag <= 2; ++lag) {
            // Frame 1 starts at sample 0. With a step of 0.1, frame 5 starts at 4 * 0.1 * 22050 =
            // 8820, and the stretch compared lies at 8820 + 48510 = 57330, give or take 2 samples.
            const std::ptrdiff_t at = std::ptrdiff_t(std::lround((frame - 1) * step * kRate)) + std::ptrdiff_t(offset) + lag;
            if (at < 0 || std::size_t(at) + length > heard.size()) continue;
            double dot = 0.0, xx = 0.0, tt = 0.0;
            for (std::size_t i = 0; i < length; ++i) {
                dot += heard[std::size_t(at) + i] * tune[i];
                xx += heard[std::size_t(at) + i] * heard[std::size_t(at) + i];
                tt += tune[i] * tune[i];
            }
            // Dividing by both energies makes the score independent of loudness; silence on either
            // side is passed over, as it would divide by zero.
            if (xx > 0.0 && tt > 0.0) best = std::max(best, dot / std::sqrt(xx * tt));
        }
    return best;
}
