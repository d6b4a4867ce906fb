// The streams over recorded AVI files: the cursor track, decoded video with
// frame-rate conversion and the decoder list, and PCM sound through the
// conversion cache; their statistics, splits, copies and the round trip
// through the binary store; stored names that must not leave the project folder.
#include "recorder/model/AudioStream.h"
#include "recorder/model/CursorStream.h"
#include "recorder/model/VideoStream.h"
#include "testing/RecordingFixture.h"

#include <cstdio>
#include <memory>

using namespace testkit;

namespace {

// Writes AVI recordings with known contents into a project folder and checks what the video,
// cursor and sound streams give back for them. Expected pixels, records and samples come from
// functions of the file index, such as Colour, CursorRecordOf and SoundValue, so a test can state
// which file position a stream position must show. The fixture writes rec.avi before its tests
// run, and Make creates streams on the project's object manager and passes them to held. The
// decoder limit, the stream folder and the file name prefix are set through calls that belong to
// no single stream, so changing them reaches beyond one stream object.
class FileStreams : public ::testing::Test {
protected:
    // The plan still has its defaults here and rec.avi is on disk before the test body starts. A
    // test that needs another recording changes a copy of the plan and writes a second file.
    void SetUp() override { WriteRecording(folder / "rec.avi", plan); }

    template <typename T>
    T* Make()
    {
        // held returns the pointer it is given, so a test uses the stream without releasing it
        // itself.
        return held(new T(&project.pom));
    }

    RecordingPlan plan;
    // Members are destroyed in reverse order: held, then project, then folder. Declaring held
    // before project would let it outlive the object manager its streams were created with.
    ProjectFolder folder;
    Project project;
    Held held;
};

// The colour of the frame a video stream hands out at pos, as blue, green, red.
std::vector<BYTE> PixelAt(IMediaStream& stream, LONG pos)
{
    LONG samples = 0, bytes = 0;
    // The frame is not freed here, unlike the arrays from GetFormat, which the caller owns.
    BYTE* frame = stream.Read(pos, 1, &samples, &bytes);
    // A failed read gives an empty vector, which equals no three-byte colour, so the comparison
    // fails instead of a null frame being read.
    if (!frame || samples != 1)
        return {};
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(frame);
    // The colour table lies between the header and the pixels, four bytes an entry. With biClrUsed
    // 0 and a 40-byte header the pixels start at byte 40.
    const BYTE* pixels = frame + h->biSize + 4 * h->biClrUsed;
    return { pixels[0], pixels[1], pixels[2] };
}

std::vector<BYTE> Colour(LONG i)
{
    return { FrameBlue(i), FrameGreen(i), FrameRed(i) };
}

TEST_F(FileStreams, VideoConversionMapsFramesByTime)
{
    auto* video = Make<CVideoStream>();
    // A length of -1 takes all that is left of the file, and the last argument is the rate to
    // convert to. The 100 frames at 15 per second become 200 positions at 30.
    ASSERT_TRUE(video->Open("rec.avi", 0, -1, FALSE, 30));
    EXPECT_EQ(video->GetLength(), 200);
    EXPECT_EQ(video->GetRate(), 30);
    struct Row {
        LONG pos, fileFrame;
    };
    // The file frame is pos * 15 / 30 rounded down: 101 gives 50.5 and so 50, 199 gives 99.5 and
    // so 99. Rounding up would ask for frame 100, which the file does not have.
    for (Row row : { Row { 0, 0 }, Row { 1, 0 }, Row { 2, 1 }, Row { 101, 50 }, Row { 199, 99 } }) {
        SCOPED_TRACE(row.pos);
        EXPECT_EQ(video->FileFrameOf(row.pos), row.fileFrame);
        EXPECT_EQ(PixelAt(*video, row.pos), Colour(row.fileFrame));
    }
    EXPECT_EQ(video->SampleToTime(199), MulDiv(199, 1000, 30));
    EXPECT_EQ(video->Read(200, 1, nullptr, nullptr), nullptr);
    // Frames 0 and 1 show one file frame: only 0 starts new data.
    EXPECT_EQ(video->GetNextSample(0), 2);
    // Positions 4 and 5 both show file frame 2, so the data before it is file frame 1, first shown
    // at 2. The answer is not 4, the start of the frame that position 5 is already in.
    EXPECT_EQ(video->GetPrevSample(5), 2);
}

TEST_F(FileStreams, VideoExtensionRepeatsTheLastFrame)
{
    auto* video = Make<CVideoStream>();
    // Only ten frames are left from 90 on, so a length of 20 is refused unless extension is asked
    // for. The refusal leaves the object fit for another Open.
    EXPECT_FALSE(video->Open("rec.avi", 90, 20, FALSE, -1));
    ASSERT_TRUE(video->Open("rec.avi", 90, 20, TRUE, -1));
    EXPECT_EQ(video->GetLength(), 20);
    EXPECT_EQ(PixelAt(*video, 5), Colour(95));
    // 90 + 15 would be file frame 105, so the last one, 99, is shown instead.
    EXPECT_EQ(PixelAt(*video, 15), Colour(99));
    EXPECT_EQ(PixelAt(*video, 19), Colour(99));
}

TEST_F(FileStreams, VideoFormatOfTrueColourFrames)
{
    auto* video = Make<CVideoStream>();
    ASSERT_TRUE(video->Open("rec.avi", 0, -1, FALSE, -1));
    LONG size = -1;
    // GetFormat returns a new array that the caller must delete, hence the unique_ptr.
    std::unique_ptr<BYTE[]> format(video->GetFormat(3, &size));
    ASSERT_TRUE(format);
    EXPECT_EQ(size, 44);
    EXPECT_EQ(std::memcmp(format.get(), &video->GetFrameHeader(), 40), 0);
    // A row of 32 pixels at three bytes is 96 bytes, already a multiple of four, so the rows carry
    // no padding.
    EXPECT_EQ(video->GetFrameHeader().biSizeImage, DWORD(96 * 16));
    // Position 100 is the first past the end. The size still holds 44 from the call above and must
    // come back as 0.
    EXPECT_EQ(video->GetFormat(100, &size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(FileStreams, PaletteFramesCarryExactlyTheFormatColours)
{
    RecordingPlan paletted = plan;
    // Only 16 of the 256 possible entries are in the table. Code that took a full table for
    // granted would look for the pixels 960 bytes too far on.
    paletted.bits = 8, paletted.colours = 16, paletted.compress = false, paletted.frames = 20;
    WriteRecording(folder / "pal.avi", paletted);
    auto* video = Make<CVideoStream>();
    ASSERT_TRUE(video->Open("pal.avi", 0, -1, FALSE, -1));
    LONG formatSize = 0;
    std::unique_ptr<BYTE[]> format(video->GetFormat(7, &formatSize));
    ASSERT_EQ(formatSize, 40 + 4 * 16);
    LONG samples = 0, bytes = 0;
    BYTE* frame = video->Read(7, 1, &samples, &bytes);
    ASSERT_TRUE(frame);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(frame);
    EXPECT_EQ(h->biClrUsed, 16u);
    // The header, 64 bytes of table and 512 one-byte pixels make 616.
    EXPECT_EQ(bytes, LONG(40 + 4 * 16 + 32 * 16));
    // The table is the format's, reserved bytes cleared, and the pixels
    // follow it at once.
    EXPECT_EQ(std::memcmp(frame + 40, format.get() + 40, 64), 0);
    // Table entries are blue, green, red, reserved. Entry 5 starts at byte 60, so byte 62 is its
    // red, 250.
    EXPECT_EQ(frame[40 + 4 * 5 + 2], BYTE(255 - 5));
    EXPECT_EQ(frame[40 + 3], 0);
    // The first pixel is at byte 104 and the last at 615. Checking both ends shows up pixels that
    // are shifted against the table.
    EXPECT_EQ(frame[40 + 64], FrameIndex(7, 16));
    EXPECT_EQ(frame[40 + 64 + 32 * 16 - 1], FrameIndex(7, 16));
}

TEST_F(FileStreams, DecoderCapClosesTheOldestDecoder)
{
    // The limit applies across streams, not to one of them. The call returns the former value,
    // which is put back at the end for the tests that follow.
    int old = LintavoSetFrameDecoderLimit(2);
    CVideoStream* streams[3];
    for (auto*& stream : streams) {
        stream = Make<CVideoStream>();
        ASSERT_TRUE(stream->Open("rec.avi", 0, -1, FALSE, -1));
    }
    // Opening a stream takes a decoder at once, so the third Open pushed the count over two and
    // the first stream lost its own.
    EXPECT_FALSE(streams[0]->HasFrameGetter());
    EXPECT_EQ(CVideoStream::GetFrameGetterHolders(), (std::vector<CVideoStream*> { streams[1], streams[2] }));
    // Reading the oldest again takes the decoder of the next oldest.
    EXPECT_EQ(PixelAt(*streams[0], 40), Colour(40));
    // The list runs from the oldest decoder to the newest. streams[0] comes back at the end
    // because it has just been given a new one.
    EXPECT_EQ(CVideoStream::GetFrameGetterHolders(), (std::vector<CVideoStream*> { streams[2], streams[0] }));
    EXPECT_FALSE(streams[1]->HasFrameGetter());
    CVideoStream::CloseAllFrameGetters();
    EXPECT_TRUE(CVideoStream::GetFrameGetterHolders().empty());
    EXPECT_FALSE(streams[2]->HasFrameGetter());
    // A closed decoder costs the stream nothing but time: the next read opens another.
    EXPECT_EQ(PixelAt(*streams[2], 3), Colour(3));
    LintavoSetFrameDecoderLimit(old);
}

TEST_F(FileStreams, VideoSplitAndCopyShowTheSameFrames)
{
    auto* video = Make<CVideoStream>();
    ASSERT_TRUE(video->Open("rec.avi", 0, -1, FALSE, 30));
    // CreateCopyFrom cuts the stream it is called on to its first 61 positions and returns the
    // other 139. Positions 60 and 61 both show file frame 30, so the cut falls inside a pair. The
    // tail must remember its start in converted positions, since starting on a whole file frame
    // would shift every later picture by one position.
    auto* tail = held(static_cast<CVideoStream*>(video->CreateCopyFrom(61)));
    ASSERT_TRUE(tail);
    EXPECT_EQ(video->GetLength(), 61);
    EXPECT_EQ(tail->GetLength(), 139);
    EXPECT_EQ(tail->GetPOM(), &project.pom);
    EXPECT_EQ(PixelAt(*tail, 0), Colour(30));
    EXPECT_EQ(PixelAt(*tail, 138), Colour(99));
    EXPECT_EQ(PixelAt(*video, 60), Colour(30));
    auto* copy = held(tail->CreateCopy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetLength(), 139);
    // Position 1 of the tail is position 62 of the uncut stream, and 62 * 15 / 30 is 31.
    EXPECT_EQ(PixelAt(*copy, 1), Colour(31));
}

TEST_F(FileStreams, StatisticsTotalTheFileChunks)
{
    // The chunk sizes and key flags as an outside reader sees them, in a
    // file without the cursor track, which that reader does not know.
    RecordingPlan plain = plan;
    plain.cursor = false;
    WriteRecording(folder / "plain.avi", plain);
    // ffprobe prints one line per packet, the size and then the flags, which begin with K for a
    // key frame. The single quotes keep a path with spaces in one piece for the shell.
    FILE* probe = popen(("ffprobe -v error -select_streams v -show_entries packet=size,flags -of csv=p=0 '"
                         + (folder / "plain.avi") + "'")
                            .c_str(),
                        "r");
    ASSERT_TRUE(probe);
    LONG probedKey = 0, probedOther = 0, probedKeyCount = 0, probedOtherCount = 0;
    char line[128];
    while (fgets(line, sizeof line, probe)) {
        long size = 0;
        // Sixteen bytes hold the fifteen characters that %15s may store and the terminator.
        char flags[16] {};
        if (std::sscanf(line, "%ld,%15s", &size, flags) != 2)
            continue;
        bool key = flags[0] == 'K';
        (key ? probedKey : probedOther) += LONG(size);
        ++(key ? probedKeyCount : probedOtherCount);
    }
    pclose(probe);
    // Guards the comparison below: had lines been skipped or the probe printed nothing, the totals
    // would mean nothing.
    ASSERT_EQ(probedKeyCount + probedOtherCount, 100);

    auto* video = Make<CVideoStream>();
    ASSERT_TRUE(video->Open("plain.avi", 0, -1, FALSE, 30));
    LONG keyBytes, otherBytes, keyCount, otherCount;
    // All 200 converted positions are asked for, but two of them share a file frame. Each chunk
    // must count once, or the totals would be twice those of the probe.
    ASSERT_TRUE(video->GetSampleStatistics(0, 200, &keyBytes, &otherBytes, &keyCount, &otherCount));
    EXPECT_EQ(keyBytes, probedKey);
    EXPECT_EQ(otherBytes, probedOther);
    EXPECT_EQ(keyCount, probedKeyCount);
    EXPECT_EQ(otherCount, probedOtherCount);
    // A range that starts past the end fails and clears the results, so totals from the call
    // before cannot be taken for new ones.
    EXPECT_FALSE(video->GetSampleStatistics(200, 1, &keyBytes, &otherBytes, &keyCount, &otherCount));
    EXPECT_EQ(keyBytes, 0);

    auto* sound = Make<CAudioStream>();
    ASSERT_TRUE(sound->Open("rec.avi", 0, -1, FALSE));
    ASSERT_TRUE(sound->GetSampleStatistics(0, sound->GetLength(), &keyBytes, &otherBytes, &keyCount, &otherCount));
    // The key bytes alone reach the full total, at four bytes per stereo 16-bit sample.
    EXPECT_EQ(keyBytes, plan.soundSamples * 4);
    EXPECT_EQ(keyCount + otherCount, plan.soundSamples);

    auto* cursor = Make<CCursorStream>();
    ASSERT_TRUE(cursor->Open("rec.avi", 0, -1, FALSE));
    LONG recordBytes = 0, keys = 0;
    for (LONG i = 0; i < plan.cursorRecords; ++i) {
        recordBytes += LONG(CursorRecordOf(i).size());
        keys += CursorIsKey(i);
    }
    // The expected figures are summed from the records as they were written, so they do not depend
    // on the stream's own counting.
    ASSERT_TRUE(cursor->GetSampleStatistics(0, 100, &keyBytes, &otherBytes, &keyCount, &otherCount));
    EXPECT_EQ(keyBytes + otherBytes, recordBytes);
    EXPECT_EQ(keyCount, keys);
}

TEST_F(FileStreams, CursorRunsExtendsAndSplits)
{
    auto* cursor = Make<CCursorStream>();
    ASSERT_TRUE(cursor->Open("rec.avi", 10, -1, FALSE));
    EXPECT_EQ(cursor->GetLength(), 90);
    // From record 10 on the file has 90 records, five fewer than asked for.
    EXPECT_FALSE(cursor->Open("rec.avi", 10, 95, FALSE));
    ASSERT_TRUE(cursor->Open("rec.avi", 10, 95, TRUE));
    LONG samples = 0, bytes = 0;
    // Position 94 would be file record 104, so the last record, 99, is repeated.
    BYTE* last = cursor->Read(94, 1, &samples, &bytes);
    ASSERT_TRUE(last);
    EXPECT_EQ(std::vector<BYTE>(last, last + bytes), CursorRecordOf(99));
    EXPECT_EQ(cursor->GetMaxSampleSize(), 132632);
    // Records differ in length and some are empty, so a read hands out one at a time.
    EXPECT_FALSE(cursor->CanGetMultipleSamples());

    // Opening again replaces the extended range from before, and the split below works on 90 plain
    // records.
    ASSERT_TRUE(cursor->Open("rec.avi", 10, 90, FALSE));
    auto* tail = held(static_cast<CCursorStream*>(cursor->CreateCopyFrom(30)));
    ASSERT_TRUE(tail);
    EXPECT_EQ(cursor->GetLength(), 30);
    EXPECT_EQ(tail->GetLength(), 60);
    // The tail starts at file record 10 + 30.
    EXPECT_EQ(tail->GetSampleBegin(), 40);
    // Empty records hold no data: the neighbours skip them.
    EXPECT_EQ(tail->GetNextSample(2), 4);
    EXPECT_EQ(tail->GetPrevSample(4), 2);
}

TEST_F(FileStreams, FirstCursorSampleCarriesTheCurrentPicture)
{
    struct Row {
        LONG begin, positionsOf, pictureOf;
    };
    // Record 15 is plain, 13 is empty (so 12's positions), 20 is a key.
    for (Row row : { Row { 15, 15, 10 }, Row { 13, 12, 10 }, Row { 20, 20, 20 } }) {
        SCOPED_TRACE(row.begin);
        auto* cursor = Make<CCursorStream>();
        ASSERT_TRUE(cursor->Open("rec.avi", row.begin, -1, FALSE));
        LONG samples = 0, bytes = 0;
        BYTE* record = cursor->Read(0, 1, &samples, &bytes);
        ASSERT_TRUE(record);
        std::vector<BYTE> expected = CursorRecordOf(row.pictureOf);
        std::vector<BYTE> positions = CursorRecordOf(row.positionsOf);
        // The key's record is the base, so its blocks and byte 1 stay. Byte 0 and bytes 2 to 9
        // come from the record that holds the positions. For the start at 20 both are the same
        // record and nothing changes.
        expected[0] = positions[0];
        std::memcpy(expected.data() + 2, positions.data() + 2, 8);
        EXPECT_EQ(std::vector<BYTE>(record, record + bytes), expected);
        CursorRecordHead head;
        ASSERT_TRUE(ParseCursorRecord(record, bytes, head));
        EXPECT_EQ(head.blockLengths[0], 16u);
        EXPECT_EQ(head.blockLengths[3], 8u);
    }
}

TEST(CursorRecord, LengthsAreBoundByTheRecord)
{
    CursorRecordHead head;
    // The head takes 24 bytes, and the blocks of 4 and 3 bytes bring the record to 31.
    std::vector<BYTE> record = BuildCursorRecord(head, { std::vector<BYTE>(4), {}, {}, std::vector<BYTE>(3) });
    ASSERT_EQ(record.size(), 31u);
    // The fourth length is 32 bits wide, its high half written 0.
    EXPECT_EQ(record[20], 3);
    EXPECT_EQ(record[22] | record[23], 0);
    struct Row {
        const char* name;
        int offset;
        BYTE value;
        LONG size;
        bool ok;
    };
    // A row overwrites one byte of a good record, or none if its offset is 0. Seven bytes follow
    // the head: 5 at offset 12 makes the blocks 5 + 3 = 8, and 1 at offset 22 adds 65536 to the
    // fourth length.
    const Row rows[] = {
        { "as written", 0, 0, 31, true },
        { "short head", 0, 0, 23, false },
        { "first block past the end", 12, 5, 31, false },
        { "fourth length's high half", 22, 1, 31, false },
        { "third block past the end", 18, 1, 31, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<BYTE> bytes = record;
        if (row.offset)
            bytes[size_t(row.offset)] = row.value;
        // The size is passed apart from the buffer, which keeps its 31 bytes. The parser must go
        // by the size it is told, as in the row that says 23.
        EXPECT_EQ(ParseCursorRecord(bytes.data(), row.size, head), row.ok);
    }
    // The block alone uses up the largest record size, so the head takes it over the limit. The
    // builder answers with an empty vector.
    EXPECT_TRUE(BuildCursorRecord(head, { std::vector<BYTE>(kMaxCursorRecordSize) }).empty());
    // 0x10000 is one more than sixteen bits can hold; cut to that width the length would read 0.
    EXPECT_TRUE(BuildCursorRecord(head, { {}, std::vector<BYTE>(0x10000) }).empty());
}

TEST_F(FileStreams, SoundReadsThroughTheConversionCache)
{
    auto* sound = Make<CAudioStream>();
    ASSERT_TRUE(sound->Open("rec.avi", 0, -1, FALSE));
    EXPECT_EQ(sound->GetRate(), 22050);
    EXPECT_EQ(sound->GetMaxSampleSize(), 4);
    EXPECT_EQ(sound->GetSamplesPerBlock(), 1);
    EXPECT_EQ(sound->GetLength(), plan.soundSamples);
    LONG samples = 0, bytes = 0;
    // Left and right values alternate, so sample n of the result is at 2 * n and its right channel
    // at 2 * n + 1.
    auto* data = reinterpret_cast<short*>(sound->Read(1000, 500, &samples, &bytes));
    ASSERT_TRUE(data);
    EXPECT_EQ(samples, 500);
    EXPECT_EQ(bytes, 2000);
    EXPECT_EQ(data[0], SoundValue(1000, 0));
    EXPECT_EQ(data[2 * 499 + 1], SoundValue(1499, 1));
    // A read inside the converted blocks converts nothing more; one that
    // reaches past them converts only what is missing.
    LONG converted = sound->GetConvertedBlockCount();
    // The same address, 200 samples further on, shows that the read was served from the converted
    // data in place.
    EXPECT_EQ(reinterpret_cast<short*>(sound->Read(1200, 100, &samples, &bytes)), data + 2 * 200);
    EXPECT_EQ(sound->GetConvertedBlockCount(), converted);
    data = reinterpret_cast<short*>(sound->Read(1400, 200, &samples, &bytes));
    ASSERT_TRUE(data);
    EXPECT_EQ(data[2 * 150], SoundValue(1550, 0));
    // The read covers samples 1400 to 1599 and those up to 1499 were already converted. A block is
    // one sample here, so 100 blocks are added.
    EXPECT_EQ(sound->GetConvertedBlockCount(), converted + 100);

    // ReadData takes no position and gives silence: ten stereo samples, twenty zero values.
    data = reinterpret_cast<short*>(sound->ReadData(10, &samples, &bytes));
    ASSERT_TRUE(data);
    EXPECT_EQ(samples, 10);
    EXPECT_EQ(std::vector<short>(data, data + 20), std::vector<short>(20, 0));
    EXPECT_EQ(sound->Read(0, 0, &samples, &bytes), nullptr);
    EXPECT_EQ(samples, 0);
    EXPECT_FALSE(sound->Open("rec.avi", -1, 10, FALSE));
}

TEST_F(FileStreams, ExtendedSoundEndsInSilence)
{
    struct Row {
        WORD bits, channels;
        BYTE silence;
    };
    // 16-bit PCM is signed and silent at 0. 8-bit PCM is unsigned, so its silence is the midpoint
    // 0x80, and filling with zeros would be full deflection.
    for (Row row : { Row { 16, 2, 0x00 }, Row { 8, 1, 0x80 } }) {
        SCOPED_TRACE(row.bits);
        RecordingPlan short_sound = plan;
        short_sound.soundBits = row.bits, short_sound.channels = row.channels, short_sound.soundSamples = 1000;
        WriteRecording(folder / "short.avi", short_sound);
        auto* sound = Make<CAudioStream>();
        EXPECT_FALSE(sound->Open("short.avi", 0, 1100, FALSE));
        ASSERT_TRUE(sound->Open("short.avi", 0, 1100, TRUE));
        LONG align = row.channels * row.bits / 8;
        LONG samples = 0, bytes = 0;
        // The read crosses the end of the file: 50 samples from 950 to 999, then 100 made up.
        // Video and cursor streams repeat their last sample there, while sound goes silent.
        BYTE* data = sound->Read(950, 150, &samples, &bytes);
        ASSERT_TRUE(data);
        EXPECT_EQ(samples, 150);
        std::vector<BYTE> tail(data + 50 * align, data + 150 * align);
        EXPECT_EQ(tail, std::vector<BYTE>(size_t(100 * align), row.silence));
        // Index 49 is the last sample from the file, right before the silence. In 8 bits it is the
        // high byte of the 16-bit value, moved up by 128 to be unsigned.
        if (row.bits == 16)
            EXPECT_EQ(reinterpret_cast<short*>(data)[2 * 49], SoundValue(999, 0));
        else
            EXPECT_EQ(data[49], BYTE((SoundValue(999, 0) >> 8) + 128));
    }
}

TEST_F(FileStreams, SoundSplitKeepsItsSamples)
{
    auto* sound = Make<CAudioStream>();
    ASSERT_TRUE(sound->Open("rec.avi", 100, 1000, FALSE));
    auto* tail = held(static_cast<CAudioStream*>(sound->CreateCopyFrom(400)));
    ASSERT_TRUE(tail);
    EXPECT_EQ(sound->GetLength() + tail->GetLength(), 1000);
    LONG samples = 0, bytes = 0;
    auto* data = reinterpret_cast<short*>(tail->Read(0, 1, &samples, &bytes));
    ASSERT_TRUE(data);
    // The tail begins 400 samples into a stream that itself begins at 100, so its first sample is
    // 500 of the file.
    EXPECT_EQ(data[0], SoundValue(500, 0));
}

TEST_F(FileStreams, RecordingWithoutSoundHasNoSoundStream)
{
    RecordingPlan silent = plan;
    silent.sound = false;
    WriteRecording(folder / "mute.avi", silent);
    auto* sound = Make<CAudioStream>();
    // Without a sound track Open fails, while the cursor track of the same file still opens.
    EXPECT_FALSE(sound->Open("mute.avi", 0, -1, FALSE));
    auto* cursor = Make<CCursorStream>();
    EXPECT_TRUE(cursor->Open("mute.avi", 0, -1, FALSE));
    EXPECT_EQ(cursor->GetLength(), 100);
}

TEST_F(FileStreams, EveryFileStreamSurvivesTheBinaryStore)
{
    auto* video = Make<CVideoStream>();
    auto* sound = Make<CAudioStream>();
    auto* cursor = Make<CCursorStream>();
    ASSERT_TRUE(video->Open("rec.avi", 10, 150, FALSE, 30));
    ASSERT_TRUE(sound->Open("rec.avi", 5, 2000, TRUE));
    ASSERT_TRUE(cursor->Open("rec.avi", 3, 50, FALSE));
    std::vector<BYTE> bytes = SaveObjects(project.pom, { video, sound, cursor });

    // The second project knows only the saved bytes. Objects keep their ids through the store,
    // which is how each is found again.
    Project other;
    ASSERT_TRUE(LoadObjects(other.pom, bytes));
    auto* video2 = held(Loaded<CVideoStream>(other.pom, video->GetObjectId()));
    auto* sound2 = held(Loaded<CAudioStream>(other.pom, sound->GetObjectId()));
    auto* cursor2 = held(Loaded<CCursorStream>(other.pom, cursor->GetObjectId()));
    ASSERT_TRUE(video2 && sound2 && cursor2);
    EXPECT_EQ(video2->GetLength(), 150);
    EXPECT_EQ(video2->GetRate(), 30);
    // Both streams decode from the same rec.avi, so equal pixels mean that the start and the rate
    // conversion came back unchanged.
    EXPECT_EQ(PixelAt(*video2, 149), PixelAt(*video, 149));
    EXPECT_EQ(sound2->GetLength(), 2000);
    LONG samples = 0, size = 0;
    EXPECT_EQ(*reinterpret_cast<short*>(sound2->Read(0, 1, &samples, &size)), SoundValue(5, 0));
    EXPECT_EQ(cursor2->GetLength(), 50);
    EXPECT_EQ(cursor2->GetSampleBegin(), 3);
    EXPECT_EQ(cursor2->GetFileName(), "rec.avi");
}

TEST_F(FileStreams, StoredNamesStayInTheProjectFolder)
{
    std::rename((folder / "rec.avi").c_str(), (folder / "kept.avi").c_str());
    struct Row {
        const char* stored;
        bool loads;
    };
    // A Windows path is cut to its last part, but a name that climbs out of the folder, starts at
    // the root or enters a subfolder is refused, even where its last part names a file that
    // exists.
    const Row rows[] = {
        { "kept.avi", true },
        { "C:\\Recordings\\old\\kept.avi", true }, // a legacy full name keeps its last part
        { "rec.avi", false },                      // renamed away
        { "../kept.avi", false },
        { "..\\..", false },
        { "/tmp/kept.avi", false },
        { "sub/kept.avi", false },
        { "", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        CBinStorageManager manager(&project.pom);
        CBinStorage storage(&manager);
        // Both streams load from this one storage. The first four values are enough for a cursor
        // stream; the rest describe the video conversion, where a rate of -1 asks for none.
        storage.Save("aviFile", row.stored);
        storage.Save("lSampleBegin", LONG(0));
        storage.Save("lSampleCount", LONG(10));
        storage.Save("bExtendLastSample", LONG(0));
        storage.Save("lConvSampleBegin", LONG(0));
        storage.Save("lConvSampleCount", LONG(10));
        storage.Save("lConvertToSamplesPerSecond", LONG(-1));
        auto* video = Make<CVideoStream>();
        auto* cursor = Make<CCursorStream>();
        EXPECT_EQ(video->Load(&storage), row.loads);
        EXPECT_EQ(cursor->Load(&storage), row.loads);
        // After a refused load the streams are empty, with length 0 and null reads, and do not
        // keep the stored count of 10.
        EXPECT_EQ(cursor->GetLength(), row.loads ? 10 : 0);
        EXPECT_EQ(video->Read(0, 1, nullptr, nullptr) != nullptr, row.loads);
    }
}

TEST(StreamNames, FolderAndPrefixRules)
{
    struct FolderRow {
        const char* given;
        const char* stored;
    };
    // A missing final backslash is added, one that is there is not doubled, and an empty folder
    // stays empty instead of becoming the root.
    for (FolderRow row :
         { FolderRow { "C:\\work", "C:\\work\\" }, FolderRow { "", "" }, FolderRow { "C:\\work\\", "C:\\work\\" } }) {
        SetStreamFolder(row.given);
        EXPECT_EQ(GetStreamFolder(), row.stored);
    }
    // The folder outlives this test, so it is set back to empty.
    SetStreamFolder("");
    struct PrefixRow {
        const char* name;
        const char* renamed;
    };
    // The prefix replaces what stands before the last known part of the name: the first row keeps
    // camclip_2 and drops camclip_1 along with old. A name without such a part is left alone.
    const PrefixRow rows[] = {
        { "old_camclip_1_camclip_2.avi", "new_camclip_2.avi" },
        { "my_old_project_rec.avi", "new_rec.avi" },
        { "plain.avi", "plain.avi" },
    };
    for (const PrefixRow& row : rows)
        EXPECT_EQ(ApplyStreamFilePrefix(row.name, "new"), row.renamed) << row.name;
    // An empty prefix means no renaming, not removal of the old prefix.
    EXPECT_EQ(ApplyStreamFilePrefix("my_rec.avi", ""), "my_rec.avi");
}

TEST_F(FileStreams, LoadRenamesByThePrefix)
{
    std::rename((folder / "rec.avi").c_str(), (folder / "copy_rec.avi").c_str());
    auto* cursor = Make<CCursorStream>();
    CBinStorageManager manager(&project.pom);
    CBinStorage storage(&manager);
    storage.Save("aviFile", "orig_rec.avi");
    storage.Save("lSampleBegin", LONG(0));
    storage.Save("lSampleCount", LONG(5));
    storage.Save("bExtendLastSample", LONG(0));
    // No orig_rec.avi exists, so the stored name fails as it stands. Once the prefix is set, the
    // same storage gives copy_rec.avi, and the stream reports the new name.
    EXPECT_FALSE(cursor->Load(&storage));
    SetStreamFilePrefix("copy");
    EXPECT_TRUE(cursor->Load(&storage));
    EXPECT_EQ(cursor->GetFileName(), "copy_rec.avi");
}

} // namespace
