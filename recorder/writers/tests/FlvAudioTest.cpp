// The sound side of the writer: MP3 frame headers, sound tags from runs cut
// anywhere, their times, and the order in which sound, cue points and video
// frames meet in the file.

#include "recorder/writers/FlvScriptObject.h"
#include "recorder/writers/FlvWriter.h"
#include "recorder/writers/tests/FlvTags.h"
#include "recorder/writers/tests/Mp3Fixture.h"

#include "testing/Bytes.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>

using flvtest::Tags;
using testkit::Bytes;

namespace {

// Frame length is 144 * bit rate / sampling rate for MPEG-1 and 72 * bit rate / sampling rate for
// MPEG-2 and 2.5, cut to a whole number, plus one byte when the padding bit is set. So 128000 at
// 44100 gives 417.96, hence 417, or 418 padded, and 64000 at 22050 gives 208.
TEST(FindMp3Frame, ReadsLayerThreeHeaders)
{
    struct Row {
        const char* name;
        const char* bytes;
        // Where the header starts, or -1 when there is none. In the garbage row the FF at 1 is
        // followed by 12, which lacks the rest of the sync bits, so the search has to go on to 3.
        long offset;
        // The version runs 0, 1, 2 for MPEG-1, 2 and 2.5; these are not the raw header bits, which
        // are 11, 10 and 00.
        int version, rate, bitRate;
        bool stereo;
        DWORD length;
    } rows[] = {
        { "MPEG-1 128 kbit/s 44100 Hz", "FF FB 90 00", 0, 0, 44100, 128000, true, 417 },
        { "padded mono", "FF FB 92 C0", 0, 0, 44100, 128000, false, 418 },
        { "MPEG-1 320 kbit/s 32000 Hz", "FF FB E8 40", 0, 0, 32000, 320000, true, 1440 },
        { "MPEG-2 64 kbit/s 22050 Hz", "FF F3 80 00", 0, 1, 22050, 64000, true, 208 },
        { "MPEG-2 8 kbit/s 24000 Hz", "FF F3 14 C0", 0, 1, 24000, 8000, false, 24 },
        { "MPEG-2.5 32 kbit/s 11025 Hz", "FF E3 40 00", 0, 2, 11025, 32000, true, 208 },
        { "after garbage and a false sync", "00 FF 12 FF FB 90 00", 3, 0, 44100, 128000, true, 417 },
        { "reserved version", "FF EB 90 00", -1, 0, 0, 0, false, 0 },
        { "layer II", "FF FD 90 00", -1, 0, 0, 0, false, 0 },
        { "layer I", "FF FF 90 00", -1, 0, 0, 0, false, 0 },
        { "free bit rate", "FF FB 00 00", -1, 0, 0, 0, false, 0 },
        { "bad bit rate", "FF FB F0 00", -1, 0, 0, 0, false, 0 },
        { "reserved sampling rate", "FF FB 9C 00", -1, 0, 0, 0, false, 0 },
        { "sync too short", "FF DB 90 00", -1, 0, 0, 0, false, 0 },
        { "three bytes", "FF FB 90", -1, 0, 0, 0, false, 0 },
        { "nothing", "", -1, 0, 0, 0, false, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string bytes = Bytes(row.bytes);
        Mp3FrameHeader header;
        const long offset = CFlvWriter::FindMp3Frame(static_cast<DWORD>(bytes.size()),
                                                     reinterpret_cast<const BYTE*>(bytes.data()), header);
        EXPECT_EQ(offset, row.offset);
        // Without a header there is nothing to compare, so the zeros in the -1 rows are fillers
        // and not expected values.
        if (offset < 0)
            continue;
        EXPECT_EQ(header.versionCode, row.version);
        // Also a converted value: Layer III is 01 in the header's own layer bits.
        EXPECT_EQ(header.layerCode, 2);
        EXPECT_EQ(header.samplingRate, row.rate);
        EXPECT_EQ(header.bitRate, row.bitRate);
        EXPECT_EQ(header.stereo, row.stereo);
        EXPECT_EQ(header.frameLength, row.length);
    }
}

// Writes one sound-only file from `mp3`, given in runs that end at `cuts`.
std::string SoundFile(const std::string& path, const std::string& mp3, const std::vector<std::size_t>& cuts)
{
    CFlvWriter writer;
    if (!writer.Open(path.c_str(), true, false))
        return {};
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        // An empty run is skipped because the writer refuses a length of zero, and that would be a
        // different call sequence. The cuts must ascend and stay within the stream, since `from`
        // follows them unchecked.
        if (cut > from)
            writer.AddAudioData(static_cast<DWORD>(cut - from), reinterpret_cast<const BYTE*>(mp3.data() + from));
        from = cut;
    }
    // The rest after the last cut; with no cuts this is the whole stream in one call.
    if (from < mp3.size())
        writer.AddAudioData(static_cast<DWORD>(mp3.size() - from), reinterpret_cast<const BYTE*>(mp3.data() + from));
    // Close comes before the read, as sound still held by the writer reaches the file only then.
    writer.Close();
    return ScratchFolder::Read(path);
}

struct SoundCase {
    const char* name;
    flvtest::Mp3Request mp3;
    // Exact length of one frame: 1152 samples for MPEG-1, 576 for MPEG-2 and 2.5, times 1000 over
    // the sampling rate. It stays a fraction, 26.122 at 44100 Hz, so that the expected times do
    // not drift.
    double frameMs;
    // High four bits 2 for MP3, then two bits of rate, one for 16-bit samples and one for stereo.
    // 0x2F is 44 kHz stereo, 0x2A is 22 kHz mono and 0x27 is 11 kHz stereo.
    BYTE flags; // the sound tags' flag byte
};

// GoogleTest finds this by argument lookup and prints the case by name instead of as raw bytes.
void PrintTo(const SoundCase& c, std::ostream* out)
{
    *out << c.name;
}

// The instances run as Rates/SoundTags, which keeps them apart from the plain SoundTags tests
// below.
class SoundTags : public ::testing::TestWithParam<SoundCase> { };

TEST_P(SoundTags, AreTheSameHoweverTheRunsAreCut)
{
    const SoundCase& c = GetParam();
    const std::string mp3 = flvtest::MakeMp3(c.mp3);
    ASSERT_FALSE(mp3.empty());
    ScratchFolder folder("flv-sound");
    const std::string path = folder / "sound.flv";
    const std::string whole = SoundFile(path, mp3, {});

    bool complete = false;
    auto tags = Tags(whole, &complete);
    ASSERT_TRUE(complete);
    // Each case's sound lasts a little over six frames, for example 160 ms at 26.12 ms a frame.
    ASSERT_GE(tags.size(), 6u);
    // Every frame of the stream, each in a tag of its own, at the truncated
    // sum of the exact frame durations.
    std::string frames;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tags[i].type, 8);
        // Adding up truncated durations would fall behind: at 11025 Hz a frame lasts 52.245 ms, so
        // tag 5 belongs at 261, not at 5 * 52 = 260. The tiny addend keeps a product that should
        // be whole from landing just under it.
        EXPECT_EQ(tags[i].time, static_cast<std::uint32_t>(std::floor(i * c.frameMs + 1e-9)));
        EXPECT_EQ(static_cast<BYTE>(tags[i].data[0]), c.flags);
        // The size after a tag counts its 11-byte header as well as its data.
        EXPECT_EQ(tags[i].previousSize, tags[i].data.size() + 11);
        // Dropping the flag byte leaves the bare frame, so the joined pieces can be compared with
        // the encoder's stream.
        frames += tags[i].data.substr(1);
    }
    // An ID3 tag stands before the sound and must not reach the file. Taking the first FF as the
    // first frame holds as long as the ID3 tag itself has no FF byte.
    const std::size_t firstFrame = c.mp3.id3 ? mp3.find("\xFF") : 0;
    EXPECT_TRUE(frames == mp3.substr(firstFrame)) << "the frames are not the stream";

    // Each possible single cut is tried, so some fall inside the ID3 tag, a frame header or a
    // frame body. The file is rewritten at the same path every time, while `whole` keeps the first
    // result in memory.
    for (std::size_t cut = 1; cut < mp3.size(); ++cut) {
        if (SoundFile(path, mp3, { cut }) != whole) {
            ADD_FAILURE() << "cut at byte " << cut;
            break;
        }
    }
    // The cuts stop one short of the end; SoundFile feeds the last byte after its loop.
    std::vector<std::size_t> everyByte;
    for (std::size_t cut = 1; cut < mp3.size(); ++cut)
        everyByte.push_back(cut);
    EXPECT_TRUE(SoundFile(path, mp3, everyByte) == whole) << "one byte a call";
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rates, SoundTags,
    ::testing::Values(SoundCase { "Mpeg1At44100", { 44100, 2, 64, 0.16, false }, 1152000.0 / 44100, 0x2F },
                      SoundCase { "Mpeg1At44100WithId3", { 44100, 2, 64, 0.16, true }, 1152000.0 / 44100, 0x2F },
                      SoundCase { "Mpeg2At22050", { 22050, 1, 32, 0.16, false }, 576000.0 / 22050, 0x2A },
                      SoundCase { "Mpeg2At22050WithId3", { 22050, 1, 32, 0.16, true }, 576000.0 / 22050, 0x2A },
                      SoundCase { "Mpeg25At11025", { 11025, 2, 16, 0.32, false }, 576000.0 / 11025, 0x27 },
                      SoundCase { "Mpeg25At11025WithId3", { 11025, 2, 16, 0.32, true }, 576000.0 / 11025, 0x27 }),
    [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

TEST(SoundTags, A128KbitFrameOf417BytesHasDataSize418)
{
    const std::string mp3 = flvtest::MakeMp3({ 44100, 2, 128, 0.2, false });
    ASSERT_FALSE(mp3.empty());
    ScratchFolder folder("flv-sound");
    auto tags = Tags(SoundFile(folder / "sound.flv", mp3, {}));
    std::vector<std::uint32_t> times;
    bool found = false;
    for (const auto& tag : tags) {
        times.push_back(tag.time);
        // An unpadded frame has 417 bytes and the flag byte makes 418. At 417.96 bytes on average
        // most frames are padded and give 419, so the unpadded one has to be searched for.
        if (tag.data.size() == 418) {
            found = true;
            EXPECT_EQ(tag.previousSize, 429u);
            EXPECT_EQ(Bytes("2F FF FB 90"), tag.data.substr(0, 4));
        }
    }
    EXPECT_TRUE(found) << "no unpadded 128 kbit/s frame";
    ASSERT_GE(times.size(), 6u);
    EXPECT_EQ(std::vector<std::uint32_t>(times.begin(), times.begin() + 6),
              (std::vector<std::uint32_t> { 0, 26, 52, 78, 104, 130 }));
}

TEST(SoundTags, BadInputIsRefusedAndTheWriterGoesOn)
{
    ScratchFolder folder("flv-sound");
    const std::string path = folder / "sound.flv";
    // Four header bytes and 413 of filling make exactly the 417 bytes the header announces.
    const std::string frame = Bytes("FF FB 90 00") + std::string(413, '\x11');
    const std::string at48000 = flvtest::MakeMp3({ 48000, 2, 64, 0.1, false });
    ASSERT_FALSE(at48000.empty());
    auto feed = [](CFlvWriter& writer, const std::string& bytes) {
        return writer.AddAudioData(static_cast<DWORD>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
    };

    CFlvWriter writer;
    EXPECT_FALSE(feed(writer, frame)) << "closed";
    ASSERT_TRUE(writer.Open(path.c_str(), true, false));
    EXPECT_FALSE(writer.AddAudioData(0, reinterpret_cast<const BYTE*>(frame.data())));
    // FLV has no rate code for 48000 Hz: those frames are dropped.
    EXPECT_FALSE(feed(writer, at48000));
    EXPECT_FALSE(feed(writer, std::string(10, '\0')));
    // The refusals before this leave nothing behind: the good frame is taken whole.
    EXPECT_TRUE(feed(writer, frame));
    // Too few bytes to hold a header are kept, not refused; Close then drops them, as the single
    // tag below shows.
    EXPECT_TRUE(feed(writer, std::string(3, '\x55'))) << "three bytes wait for more";
    EXPECT_TRUE(writer.Close());

    auto tags = Tags(ScratchFolder::Read(path));
    ASSERT_EQ(tags.size(), 1u);
    // The dropped 48000 Hz frames did not advance the sound clock either.
    EXPECT_EQ(tags[0].time, 0u);
    EXPECT_TRUE(tags[0].data == Bytes("2F") + frame);
}

// Which tags a file holds, in order: "s<time>", "c<time>" (with the cue
// point's name after a colon) and "v<time>".
std::vector<std::string> Order(const std::string& file)
{
    std::vector<std::string> order;
    for (const auto& tag : Tags(file)) {
        std::string item = (tag.type == 8 ? "s" : tag.type == 9 ? "v" : "c") + std::to_string(tag.time);
        if (tag.type == 18) {
            // The name is the first entry's string: 02 000A "onCuePoint",
            // 08 and the count, 0004 "name", 02, the length, the bytes.
            const std::size_t at = 13 + 5 + 6 + 1;
            // `at` is 25, the position of the name's two-byte length, so the name itself starts at
            // 27.
            std::size_t length = flvtest::Big(tag.data, at, 2);
            item += ":" + tag.data.substr(at + 2, length);
        }
        order.push_back(item);
    }
    return order;
}

TEST(TagOrder, SoundAndCuePointsMeetTheVideoByTime)
{
    // 44100 Hz MPEG-1: sound tags at 0, 26, ... 966, 992, 1018, 1044, ...
    const std::string mp3 = flvtest::MakeMp3({ 44100, 2, 64, 1.2, false });
    ASSERT_FALSE(mp3.empty());
    const std::vector<BYTE> bits(flvtest::Stride(16) * 16, 0x30);
    const BITMAPINFOHEADER format = flvtest::Format(16, 16);
    struct Cue {
        const char* name;
        DWORD time;
    };
    struct Row {
        const char* name;
        DWORD frameTime;
        std::vector<Cue> cues;
        // At equal times a cue point goes before a sound tag, and a sound tag before the frame. In
        // the second row no sound falls on 1000, and there the cue point comes after the frame.
        std::vector<std::string> order; // from the sound tag at 940 on
    } rows[] = {
        { "sound and a cue point before the frame go in time order",
          1000,
          { { "a", 980 } },
          { "s940", "s966", "c980:a", "s992", "v1000", "s1018" } },
        { "a cue point at the frame's time follows the frame",
          1000,
          { { "a", 1000 } },
          { "s940", "s966", "s992", "v1000", "c1000:a", "s1018" } },
        { "with sound of that time waiting: cue point, sound, frame",
          992,
          { { "a", 992 } },
          { "s940", "s966", "c992:a", "s992", "v992", "s1018" } },
        { "cue points of one time in the order added, before the sound",
          1000,
          { { "b", 966 }, { "a", 966 } },
          { "s940", "c966:b", "c966:a", "s966", "s992", "v1000", "s1018" } },
    };
    ScratchFolder folder("flv-order");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CFlvWriter writer;
        ASSERT_TRUE(writer.Open((folder / "order.flv").c_str(), true, true));
        for (const Cue& cue : row.cues)
            writer.AddCuePoint(CFlvCuePoint(cue.name, cue.time, false));
        // All 1.2 seconds of sound go in before the frame, so the writer has to hold tags back
        // until the frame's time is known.
        ASSERT_TRUE(writer.AddAudioData(static_cast<DWORD>(mp3.size()), reinterpret_cast<const BYTE*>(mp3.data())));
        ASSERT_TRUE(writer.AddVideoFrame(&format, bits.data(), {}, row.frameTime, true, 16, 16));
        ASSERT_TRUE(writer.Close());
        std::vector<std::string> order = Order(ScratchFolder::Read(folder / "order.flv"));
        auto from = std::find(order.begin(), order.end(), "s940");
        ASSERT_NE(from, order.end());
        // The slice is capped at the tags that are left, so a file that ends early fails the
        // comparison instead of being read past its end.
        EXPECT_EQ(std::vector<std::string>(from, from + std::min<std::ptrdiff_t>(row.order.size(), order.end() - from)),
                  row.order);
    }
}

TEST(TagOrder, WhatRunsPastTheLastFrameIsWrittenAtCloseInTimeOrder)
{
    const std::string mp3 = flvtest::MakeMp3({ 44100, 2, 64, 0.16, false });
    ASSERT_FALSE(mp3.empty());
    const std::vector<BYTE> bits(flvtest::Stride(16) * 16, 0x30);
    const BITMAPINFOHEADER format = flvtest::Format(16, 16);
    ScratchFolder folder("flv-order");
    CFlvWriter writer;
    ASSERT_TRUE(writer.Open((folder / "order.flv").c_str(), true, true));
    writer.AddCuePoint(CFlvCuePoint("late", 500, true));
    // No sound has been given yet, so this frame goes out first, and sound from time 0 follows it
    // although its time is lower.
    ASSERT_TRUE(writer.AddVideoFrame(&format, bits.data(), {}, 10, true, 16, 16));
    // Added out of time order: y at 52 must still come before x at 60.
    writer.AddCuePoint(CFlvCuePoint("x", 60, false));
    writer.AddCuePoint(CFlvCuePoint("y", 52, false));
    ASSERT_TRUE(writer.AddAudioData(static_cast<DWORD>(mp3.size()), reinterpret_cast<const BYTE*>(mp3.data())));
    ASSERT_TRUE(writer.Close());
    std::vector<std::string> order = Order(ScratchFolder::Read(folder / "order.flv"));
    // One frame, at least six sound tags and three cue points.
    ASSERT_GE(order.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 9),
              (std::vector<std::string> { "v10", "s0", "s26", "c52:y", "s52", "c60:x", "s78", "s104", "s130" }));
    // Any further sound tags lie between 130 and this cue point, which was added first but comes
    // last.
    EXPECT_EQ(order.back(), "c500:late");
}

} // namespace
