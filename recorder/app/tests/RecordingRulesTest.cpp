// The arithmetic of a recording: due frames, the sound wait, the queue's
// size and the corner of the buffer-usage window.
#include "recorder/app/RecordingRules.h"
#include "recorder/capture/FifoFrameBuffer.h"

#include <gtest/gtest.h>

TEST(RecordingRules, DueFrames)
{
    // 350 ms after the start at 10 fps is frame 3.
    EXPECT_EQ(DueFrameFromTime(350, 100.0), 3);
    EXPECT_EQ(DueFrameFromTime(99, 100.0), 0);
    // At 44.1 kHz and 30 fps the 32-bit product wrapped after 97 s; the
    // frames keep coming after two minutes.
    const std::uint64_t twoMinutes = 44100ull * 120;
    EXPECT_EQ(DueFrameFromSamples(twoMinutes, 44100, 1000.0 / 30), 3600);
    EXPECT_EQ(DueFrameFromSamples(44100ull * 98, 44100, 100.0), 980);
    EXPECT_EQ(DueFrameFromSamples(1000, 0, 100.0), 0);
    EXPECT_EQ(FrameRateOfIndex(5), 10u);
    EXPECT_EQ(FrameRateOfIndex(99), 30u);
    EXPECT_EQ(FrameRateOfIndex(-1), 1u);
}

TEST(RecordingRules, SoundCoversFramesBySeconds)
{
    // 16-bit stereo at 22050 Hz: 88200 bytes a second. Frames 0..9 at 10 fps
    // are one second; dividing bytes by the sample rate (as samples per
    // second) would have called 44100 bytes (half a second) enough.
    EXPECT_TRUE(SoundCoversFrames(9, 100.0, 88200, 88200));
    EXPECT_FALSE(SoundCoversFrames(9, 100.0, 88199, 88200));
    EXPECT_FALSE(SoundCoversFrames(9, 100.0, 44100, 88200));
    EXPECT_EQ(SoundWaitBoundMs(9, 100.0, 44100, 88200), 2500u);
    EXPECT_EQ(SoundWaitBoundMs(9, 100.0, 88200 * 3, 88200), 2000u);
}

TEST(RecordingRules, QueueSizes)
{
    struct Row {
        int megabytes, width, height, bits, slots;
    };
    const Row rows[] = {
        { 8, 640, 480, 32, 6 },      { 0, 640, 480, 32, 2 }, { 4096, 640, 480, 32, 200 },
        { 9999, 640, 480, 32, 200 }, { 8, 1, 1, 32, 200 },   { 8, 16384, 16384, 32, 2 },
        { 8, 0, 480, 32, 0 },        { 8, 640, -1, 32, 0 },  { 8, 640, 480, 16, 13 },
    };
    for (const Row& row : rows)
        EXPECT_EQ(FifoSlotCount(row.megabytes, row.width, row.height, row.bits), row.slots)
            << row.megabytes << " MB " << row.width << "x" << row.height << "x" << row.bits;
}

TEST(RecordingRules, BufferUsageCorner)
{
    const RECT screen { 0, 0, 1024, 768 };
    const SIZE size { 200, 100 };
    struct Row {
        const char* name;
        RECT area;
        bool found;
        POINT corner;
    };
    const Row rows[] = {
        { "free top left", { 300, 300, 600, 500 }, true, { 0, 0 } },
        { "over top left", { 0, 0, 300, 300 }, true, { 824, 0 } },
        { "over the top", { 0, 0, 1024, 300 }, true, { 824, 668 } },
        { "over the right side", { 700, 0, 1024, 768 }, true, { 0, 0 } },
        { "over all but the bottom right", { 150, 50, 1024, 660 }, true, { 824, 668 } },
        { "whole screen", { 0, 0, 1024, 768 }, false, {} },
        { "touching is no overlap", { 200, 100, 824, 668 }, true, { 0, 0 } },
    };
    for (const Row& row : rows) {
        POINT corner { -1, -1 };
        EXPECT_EQ(BufferUsageCorner(screen, size, row.area, corner), row.found) << row.name;
        if (row.found) {
            EXPECT_EQ(corner.x, row.corner.x) << row.name;
            EXPECT_EQ(corner.y, row.corner.y) << row.name;
        }
    }
}
