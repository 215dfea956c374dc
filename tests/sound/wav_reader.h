#pragma once

// A reader of our own for the WAV files render writes, so that what is
// checked does not come back through the library that wrote it.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tembrix::test {

struct WavSound {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples; // interleaved

    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0; }

    // Root mean square of every channel from `from` to `to` seconds, 1 for full scale.
    double Rms(double from, double to) const {
        const auto first = static_cast<std::size_t>(std::max(0.0, from) * sampleRate) * channels;
        const auto last = std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, to) * sampleRate) * channels);
        if (last <= first) return 0;
        double sum = 0;
        for (std::size_t i = first; i < last; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        return std::sqrt(sum / static_cast<double>(last - first)) / 32768.0;
    }
};

inline std::uint32_t Little(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// The sound of a RIFF WAVE file of 16-bit PCM; nothing when it is not one.
inline std::optional<WavSound> ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0)
        return std::nullopt;
    WavSound sound;
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string type(reinterpret_cast<const char*>(&bytes[at]), 4);
        const std::uint32_t size = Little(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (size > bytes.size() - body) return std::nullopt;
        if (type == "fmt " && size >= 16) {
            if (Little(bytes, body, 2) != 1) return std::nullopt; // PCM only
            sound.channels = static_cast<int>(Little(bytes, body + 2, 2));
            sound.sampleRate = static_cast<int>(Little(bytes, body + 4, 4));
            sound.bitsPerSample = static_cast<int>(Little(bytes, body + 14, 2));
            haveFormat = true;
        } else if (type == "data" && haveFormat && sound.bitsPerSample == 16) {
            for (std::size_t i = 0; i + 1 < size; i += 2)
                sound.samples.push_back(static_cast<std::int16_t>(Little(bytes, body + i, 2)));
        }
        at = body + size + (size & 1);
    }
    if (!haveFormat) return std::nullopt;
    return sound;
}

} // namespace tembrix::test
