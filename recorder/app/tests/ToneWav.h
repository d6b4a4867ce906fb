// A WAV file of a tone for the sound device of the recording tests: mono,
// 16-bit, at `rate` samples a second.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace testwav {

// Writes `seconds` of a tone of `hertz` at a quarter of full scale and
// answers its samples as they are in the file.
inline std::vector<unsigned char> WriteTone(const std::string& path, int seconds, int rate = 22050, double hertz = 440)
{
    std::vector<unsigned char> pcm(static_cast<size_t>(rate) * seconds * 2);
    for (size_t i = 0; i < pcm.size() / 2; ++i) {
        const auto value = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265358979 * hertz * double(i) / rate));
        std::memcpy(&pcm[2 * i], &value, 2);
    }
    std::string file = "RIFF";
    auto u32 = [&file](uint32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&file](uint16_t v) { file.append(reinterpret_cast<const char*>(&v), 2); };
    u32(static_cast<uint32_t>(36 + pcm.size()));
    file += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    file += "data";
    u32(static_cast<uint32_t>(pcm.size()));
    file.append(reinterpret_cast<const char*>(pcm.data()), pcm.size());
    std::ofstream(path, std::ios::binary) << file;
    return pcm;
}

} // namespace testwav
