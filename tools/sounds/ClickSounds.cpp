// Writes the editor's click sounds: a short click in each PCM format that
// a recording can have (8 or 16 bits, mono or stereo, 11025, 22050, 44100
// or 48000 samples a second), named <8Bit|16Bit><M|S><11|22|44|48>.wav,
// into the folder given as the only argument.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// The click at time t seconds, in -1 to 1: a falling 2.4 kHz tone over a
// short burst of a fixed noise, gone after 30 ms.
double Click(double t, uint32_t& noise)
{
    noise = noise * 1664525u + 1013904223u;
    const double white = double(noise >> 8) / double(1u << 24) * 2.0 - 1.0;
    const double tone = std::sin(2.0 * M_PI * 2400.0 * t) * std::exp(-t / 0.006);
    const double burst = white * std::exp(-t / 0.0015);
    return 0.55 * tone + 0.35 * burst;
}

std::vector<uint8_t> ClickWave(int bits, int channels, int rate)
{
    const int frames = rate * 30 / 1000;
    const int bytesPerSample = bits / 8;
    std::vector<uint8_t> data;
    uint32_t noise = 12345;
    for (int i = 0; i < frames; ++i) {
        const double v = Click(double(i) / rate, noise);
        for (int c = 0; c < channels; ++c) {
            if (bits == 8)
                data.push_back(uint8_t(std::lround(128.0 + v * 127.0)));
            else
                Put16(data, uint16_t(int16_t(std::lround(v * 32767.0))));
        }
    }
    std::vector<uint8_t> file;
    PutTag(file, "RIFF");
    Put32(file, uint32_t(4 + 8 + 16 + 8 + data.size()));
    PutTag(file, "WAVE");
    PutTag(file, "fmt ");
    Put32(file, 16);
    Put16(file, 1); // PCM
    Put16(file, uint32_t(channels));
    Put32(file, uint32_t(rate));
    Put32(file, uint32_t(rate * channels * bytesPerSample));
    Put16(file, uint32_t(channels * bytesPerSample));
    Put16(file, uint32_t(bits));
    PutTag(file, "data");
    Put32(file, uint32_t(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const struct {
        int rate;
        const char* name;
    } rates[] = { { 11025, "11" }, { 22050, "22" }, { 44100, "44" }, { 48000, "48" } };
    for (int bits : { 8, 16 })
        for (int channels : { 1, 2 })
            for (const auto& rate : rates) {
                const std::string path
                    = folder + (bits == 8 ? "8Bit" : "16Bit") + (channels == 1 ? "M" : "S") + rate.name + ".wav";
                const std::vector<uint8_t> wave = ClickWave(bits, channels, rate.rate);
                FILE* out = std::fopen(path.c_str(), "wb");
                if (!out || std::fwrite(wave.data(), 1, wave.size(), out) != wave.size() || std::fclose(out) != 0) {
                    std::perror(path.c_str());
                    return 1;
                }
            }
    return 0;
}
