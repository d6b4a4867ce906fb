// The sound side of CFlvWriter: MP3 frames found in runs of bytes cut
// anywhere, each made into one sound tag that waits in the sound-chunk map
// until the video reaches its time.
#include "recorder/writers/FlvWriter.h"

#include "recorder/writers/Flv.h"
#include "recorder/writers/FlvRecords.h"

#include <algorithm>

using namespace lintavo::flv;

namespace {

// Layer III bit rates in kbit/s by index: MPEG-1, then MPEG-2 and MPEG-2.5.
constexpr int BitRates[2][16] = {
    { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 },
    { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 },
};
// MPEG-1 rates by index; MPEG-2 halves them, MPEG-2.5 quarters them.
constexpr int SamplingRates[4] = { 44100, 48000, 32000, 0 };
// The version field's value to its code; 3 marks the reserved value.
constexpr int VersionCodes[4] = { 2, 3, 1, 0 };

BYTE RateCode(int samplingRate)
{
    switch (samplingRate) {
    case 11025:
        return SoundRate11025;
    case 22050:
        return SoundRate22050;
    case 44100:
        return SoundRate44100;
    default:
        return 0; // FLV has no code for MP3 at this rate
    }
}

DWORD WholeMilliseconds(double timeMs)
{
    return static_cast<DWORD>(static_cast<unsigned long long>(timeMs));
}

} // namespace

long CFlvWriter::FindMp3Frame(DWORD count, const BYTE* bytes, Mp3FrameHeader& header)
{
    if (count == 0 || !bytes)
        return -1;
    for (std::size_t i = 0; i + 4 <= count; ++i) {
        const BYTE* b = bytes + i;
        if (b[0] != 0xFF || b[1] < 0xE0)
            continue;
        const int version = VersionCodes[(b[1] >> 3) & 3];
        const int layer = 3 - ((b[1] >> 1) & 3);
        if (version == 3 || layer != 2)
            continue;
        const int samplingRate = SamplingRates[(b[2] >> 2) & 3] >> version;
        const int bitRate = BitRates[version == 0 ? 0 : 1][b[2] >> 4] * 1000;
        if (samplingRate == 0 || bitRate == 0)
            continue;
        header.versionCode = version;
        header.layerCode = layer;
        header.samplingRate = samplingRate;
        header.bitRate = bitRate;
        header.stereo = (b[3] >> 6) != 3;
        header.frameLength = static_cast<DWORD>((version == 0 ? 144 : 72) * bitRate / samplingRate + ((b[2] >> 1) & 1));
        return static_cast<long>(i);
    }
    return -1;
}

void CFlvWriter::ResetSound()
{
    m_carry.clear();
    m_dwMissing = 0;
    m_dwFrameLength = 0;
    m_iSamplingRate = 0;
    m_iVersionCode = 0;
    m_bDroppingFrame = false;
    m_soundTag.str(std::string());
    m_dSoundTime = 0;
}

// Takes as many of the current frame's missing bytes as there are.
void CFlvWriter::AppendFrameBytes(const BYTE*& at, std::size_t& left)
{
    const std::size_t take = std::min<std::size_t>(left, m_dwMissing);
    if (!m_bDroppingFrame)
        m_soundTag.write(reinterpret_cast<const char*>(at), static_cast<std::streamsize>(take));
    at += take;
    left -= take;
    m_dwMissing -= static_cast<DWORD>(take);
    if (m_dwMissing == 0)
        FinishFrame();
}

void CFlvWriter::FinishFrame()
{
    m_dwMissing = 0;
    if (m_bDroppingFrame) {
        m_bDroppingFrame = false;
        return;
    }
    PutU32(m_soundTag, m_dwFrameLength + TagHeaderSize + 1); // previous-tag size
    m_soundChunks.emplace(WholeMilliseconds(m_dSoundTime), std::move(m_soundTag).str());
    m_soundTag.str(std::string());
    // Each tag's time is the truncated sum of the exact durations before it.
    const double samples = m_iVersionCode == 0 ? 1152000.0 : 576000.0;
    m_dSoundTime += samples / m_iSamplingRate;
}

bool CFlvWriter::AddAudioData(DWORD length, const BYTE* bytes)
{
    if (!IsOpen() || length == 0 || !bytes)
        return false;
    std::string joined;
    const BYTE* at = bytes;
    std::size_t left = length;
    if (!m_carry.empty()) {
        joined = m_carry;
        joined.append(reinterpret_cast<const char*>(bytes), length);
        at = reinterpret_cast<const BYTE*>(joined.data());
        left = joined.size();
        m_carry.clear();
    }

    if (m_dwMissing > 0) {
        AppendFrameBytes(at, left);
        if (m_dwMissing > 0)
            return true;
    }
    bool ok = true;
    while (left > 3) {
        Mp3FrameHeader header;
        const long found = FindMp3Frame(static_cast<DWORD>(std::min<std::size_t>(left, 0xFFFFFFFFu)), at, header);
        if (found < 0) {
            // The bytes are dropped, but the last three may begin a header
            // that the next call completes.
            m_carry.assign(reinterpret_cast<const char*>(at + left - 3), 3);
            return false;
        }
        at += found;
        left -= static_cast<std::size_t>(found);
        m_iVersionCode = header.versionCode;
        m_iSamplingRate = header.samplingRate;
        m_dwFrameLength = header.frameLength;
        m_dwMissing = header.frameLength;
        const BYTE rateCode = RateCode(header.samplingRate);
        if (rateCode == 0) {
            m_bDroppingFrame = true;
            ok = false;
        } else {
            m_soundTag << CFlvAudioTagHeader(WholeMilliseconds(m_dSoundTime), SoundFormatMp3, rateCode, 1,
                                             header.stereo ? 1 : 0, header.frameLength);
        }
        AppendFrameBytes(at, left);
        if (m_dwMissing > 0)
            return ok;
    }
    m_carry.assign(reinterpret_cast<const char*>(at), left);
    return ok;
}
