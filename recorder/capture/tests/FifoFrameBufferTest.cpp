/*
 * Drives CFifoFrameBuffer, a ring of bitmap slots passed between one writer and one reader. The
 * writer takes GetWriteSlot, fills the picture and its fields and calls CommitWrite; the reader
 * takes WaitReadSlot, which blocks while the ring is empty, and calls CommitRead to give the slot
 * back. Taking a slot moves nothing; the commits advance the ring. The tests follow the indices
 * through short scripts, run both sides on separate threads, and check that SetFormat gives each
 * slot its new picture once or, if that fails, leaves the old one in use.
 */
#include "recorder/capture/FifoFrameBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// biSizeImage stays 0, which is allowed for BI_RGB pictures.
BITMAPINFO Format(int width, int height, int bits)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(bits);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A description no picture can be made from (two planes).
BITMAPINFO Unrealisable(int width, int height)
{
    BITMAPINFO info = Format(width, height, 32);
    info.bmiHeader.biPlanes = 2;
    return info;
}

// Asks GDI for the width of the bitmap itself, so the answer tells what was really created, not
// what was requested.
int PictureWidth(const FifoFrameSlot* slot)
{
    BITMAP bitmap {};
    GetObjectA(slot->hBitmap, sizeof bitmap, &bitmap);
    return bitmap.bmWidth;
}

} // namespace

TEST(FifoSlotCount, SizesInSixtyFourBits)
{
    // The count is the buffer's bytes divided by one picture's bytes, rounded down and held
    // between 2 and 200. 8 MB is 8388608 bytes and a 640x480x32 picture 1228800, so 6 fit. A size
    // or depth that is not positive gives 0 slots.
    struct Row {
        const char* name;
        std::int64_t megabytes;
        int width, height, bits;
        int slots;
    } rows[] = {
        { "default 8 MB at 640x480x32", 8, 640, 480, 32, 6 },
        { "16-bit screen", 8, 640, 480, 16, 13 },
        { "no buffer raised to 2", 0, 640, 480, 32, 2 },
        { "negative buffer raised to 2", -3, 640, 480, 32, 2 },
        { "4096 MB does not wrap to 0", 4096, 640, 480, 32, 200 },
        { "9999 MB lowered to 200", 9999, 640, 480, 32, 200 },
        { "tiny area", 8, 1, 1, 32, 200 },
        { "huge area", 8, 16384, 16384, 32, 2 },
        { "huge area, huge buffer", 9999, 16384, 16384, 32, 9 },
        { "24-bit rows padded", 1, 1023, 1, 24, 200 },
        { "zero width", 8, 0, 480, 32, 0 },
        { "negative height", 8, 640, -480, 32, 0 },
        { "no depth", 8, 640, 480, 0, 0 },
    };
    // 4096 MB is exactly 2^32 bytes, which would be 0 in 32 bits and end as 2 slots instead of
    // 200.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FifoSlotCount(row.megabytes, row.width, row.height, row.bits), row.slots);
    }
}

// Each row runs a sequence of operations on a fresh queue. W: take the write
// slot (stamping it with the next frame number) and commit; w: commit the
// write alone; R: wait for the read slot (one is filled) and commit the read;
// r: commit the read alone.
TEST(FifoFrameBuffer, IndexEdgeCases)
{
    struct Row {
        const char* name;
        int slots;
        const char* operations;
        int filled, free;
        int writeSlot; // index of the next write slot, -1 for none
        int nextFrame; // frame number the next read finds, -1 when empty
    } rows[] = {
        { "fresh queue", 3, "", 0, 3, 0, -1 },
        { "n commits fill it", 4, "WWWW", 4, 0, -1, 0 },
        { "a read of a full queue frees the slot just read", 4, "WWWWR", 3, 1, 0, 1 },
        { "reading the last filled slot empties it", 3, "WWRR", 0, 3, 2, -1 },
        { "indices wrap from n-1 to 0", 3, "WWRRWW", 2, 1, 1, 2 },
        { "refilled after wrapping", 3, "WWRRWWW", 3, 0, -1, 2 },
        { "a write commit on a full queue changes nothing", 2, "WWw", 2, 0, -1, 0 },
        { "a read commit on an empty queue changes nothing", 2, "r", 0, 2, 0, -1 },
        { "a read commit after emptying changes nothing", 2, "WRr", 0, 2, 1, -1 },
    };
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO format = Format(4, 4, 32);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CFifoFrameBuffer fifo;
        ASSERT_EQ(fifo.Create(row.slots, dc, &format), 1);
        // A fresh queue hands out slot 0 first. The slots lie in one array, so subtracting this
        // pointer from a later one gives the slot's index.
        FifoFrameSlot* first = fifo.GetWriteSlot();
        int frame = 0;
        for (const char* op = row.operations; *op; ++op) {
            if (*op == 'W' || *op == 'w') {
                // The frame number advances only when a slot was really handed out. For "WWRRWW"
                // on 3 slots, frames 0 and 1 use slots 0 and 1, frame 2 uses slot 2 and frame 3
                // slot 0, which leaves slot 1 for writing and frame 2 to be read next.
                if (FifoFrameSlot* slot = *op == 'W' ? fifo.GetWriteSlot() : nullptr)
                    slot->nFramePos = frame++;
                fifo.CommitWrite();
            } else {
                // Only R waits. The rows with r commit on an empty queue, where waiting would
                // block the test for good.
                if (*op == 'R') {
                    ASSERT_NE(fifo.WaitReadSlot(), nullptr);
                }
                fifo.CommitRead();
            }
        }
        EXPECT_EQ(fifo.GetFilledCount(), row.filled);
        EXPECT_EQ(fifo.GetFreeCount(), row.free);
        FifoFrameSlot* write = fifo.GetWriteSlot();
        EXPECT_EQ(write ? int(write - first) : -1, row.writeSlot);
        // Rows that end empty carry -1 and skip this, since WaitReadSlot would not return.
        if (row.nextFrame >= 0) {
            FifoFrameSlot* read = fifo.WaitReadSlot();
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->nFramePos, row.nextFrame);
        }
    }
    DeleteDC(dc);
}

TEST(FifoFrameBuffer, EmptyQueueBlocksTheReaderUntilAWrite)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO format = Format(4, 4, 32);
    CFifoFrameBuffer fifo;
    ASSERT_EQ(fifo.Create(2, dc, &format), 1);
    // One frame goes through first, so the reader below meets a queue that has become empty again
    // rather than a fresh one.
    fifo.GetWriteSlot()->nFramePos = 7;
    fifo.CommitWrite();
    ASSERT_NE(fifo.WaitReadSlot(), nullptr);
    fifo.CommitRead();

    // -2 means the reader has not come back yet, -1 that it came back without a slot.
    std::atomic<int> seen { -2 };
    std::thread reader([&] {
        FifoFrameSlot* slot = fifo.WaitReadSlot();
        seen = slot ? slot->nFramePos : -1;
    });
    // Gives the reader time to reach its wait. If it starts later, seen is still -2, so a slow
    // machine cannot fail the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(seen, -2) << "the event stayed set after the queue became empty";
    fifo.GetWriteSlot()->nFramePos = 8;
    fifo.CommitWrite();
    reader.join();
    EXPECT_EQ(seen, 8);
    DeleteDC(dc);
}

TEST(FifoFrameBuffer, CreateFailureLeavesNothing)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO unrealisable = Unrealisable(4, 4);
    CFifoFrameBuffer fifo;
    EXPECT_EQ(fifo.Create(3, dc, &unrealisable), 0);
    EXPECT_EQ(fifo.GetSize(), 0);
    EXPECT_EQ(fifo.GetFilledCount(), 0);
    EXPECT_EQ(fifo.GetFreeCount(), 0);
    EXPECT_EQ(fifo.GetWriteSlot(), nullptr);
    // With no slots at all the wait must return null at once; blocking here would hang the test.
    EXPECT_EQ(fifo.WaitReadSlot(), nullptr);
    fifo.CommitWrite();
    fifo.CommitRead();
    fifo.Free();
    DeleteDC(dc);
}

// The producer stamps each picture with its frame number in the slot and in
// the pixels and drops a frame only when no slot is free, except the last,
// for which it asks again; the consumer must see every other frame, in order.
TEST(FifoFrameBuffer, TwoThreadsKeepTheOrder)
{
    constexpr int kFrames = 10000;
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO format = Format(8, 8, 32);
    CFifoFrameBuffer fifo;
    // Four slots are few enough for the random pauses to fill and empty the ring many times.
    ASSERT_EQ(fifo.Create(4, dc, &format), 1);

    std::vector<int> received;
    std::thread consumer([&] {
        std::mt19937 random(2);
        for (;;) {
            FifoFrameSlot* slot = fifo.WaitReadSlot();
            if (!slot)
                return;
            int pixel;
            // The frame number is one int, the size of one 32-bit pixel. Matching it with the
            // slot's field shows that the picture and its description belong to the same frame.
            std::memcpy(&pixel, slot->pBits, sizeof pixel);
            EXPECT_EQ(pixel, slot->nFramePos);
            received.push_back(slot->nFramePos);
            // Ends without a commit, as nothing is read after the last frame.
            if (slot->bLastFrame)
                return;
            if (random() % 4 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
            fifo.CommitRead();
        }
    });

    std::vector<int> kept;
    std::mt19937 random(1);
    for (int frame = 0; frame < kFrames; ++frame) {
        bool last = frame == kFrames - 1;
        FifoFrameSlot* slot = fifo.GetWriteSlot();
        // The last frame cannot be dropped: the consumer stops only at bLastFrame, so without it
        // the consumer would wait on and join would never return.
        while (!slot && last) {
            std::this_thread::yield();
            slot = fifo.GetWriteSlot();
        }
        // The pause falls while the slot is taken but not yet filled, so a reader let in before
        // the commit would be likely to find old contents.
        if (random() % 4 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
        if (!slot)
            continue;
        std::memcpy(slot->pBits, &frame, sizeof frame);
        slot->nFramePos = frame;
        slot->bLastFrame = last;
        // The commit must follow the pixels and both fields, because from here on the consumer may
        // read the slot.
        fifo.CommitWrite();
        kept.push_back(frame);
    }
    // The consumer's list may be read only after the join, as nothing else guards it.
    consumer.join();
    EXPECT_EQ(received, kept);
    EXPECT_EQ(kept.back(), kFrames - 1);
    DeleteDC(dc);
}

TEST(FifoFrameBuffer, FormatSwitchRemakesEachSlotOnce)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO small = Format(8, 8, 32);
    BITMAPINFO wide = Format(16, 4, 32);
    CFifoFrameBuffer fifo;
    ASSERT_EQ(fifo.Create(3, dc, &small), 1);
    // A format block left on a slot is freed when the slot is remade.
    fifo.GetWriteSlot()->pNewFormat = new BYTE[BitmapInfoSize(wide.bmiHeader)];

    fifo.SetFormat(dc, &wide);
    std::vector<HBITMAP> remade;
    // Each pass writes and reads one frame, so the ring stays empty between passes and three
    // passes visit each of the three slots once.
    for (int i = 0; i < 3; ++i) {
        FifoFrameSlot* slot = fifo.GetWriteSlot();
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(PictureWidth(slot), 16) << "slot " << i;
        EXPECT_EQ(slot->nFramePos, -1);
        EXPECT_EQ(slot->pNewFormat, nullptr);
        // The stamp and the bitmap handle mark the slot for the second round: a slot made again
        // would come back with -1 instead of i.
        slot->nFramePos = i;
        remade.push_back(slot->hBitmap);
        fifo.CommitWrite();
        ASSERT_NE(fifo.WaitReadSlot(), nullptr);
        fifo.CommitRead();
    }
    // Round the ring again: no slot is made a second time.
    for (int i = 0; i < 3; ++i) {
        FifoFrameSlot* slot = fifo.GetWriteSlot();
        EXPECT_EQ(slot->hBitmap, remade[i]) << "slot " << i;
        EXPECT_EQ(slot->nFramePos, i);
        fifo.CommitWrite();
        ASSERT_NE(fifo.WaitReadSlot(), nullptr);
        fifo.CommitRead();
    }
    DeleteDC(dc);
}

TEST(FifoFrameBuffer, FailedSwitchHandsOutTheOldSlot)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO small = Format(8, 8, 32);
    BITMAPINFO unrealisable = Unrealisable(16, 4);
    CFifoFrameBuffer fifo;
    ASSERT_EQ(fifo.Create(2, dc, &small), 1);
    // Collects the handles of slots 0 and 1. The first write is then read, so the ring is empty
    // and the next write slot is slot 1.
    std::vector<HBITMAP> old = { fifo.GetWriteSlot()->hBitmap };
    fifo.CommitWrite();
    old.push_back(fifo.GetWriteSlot()->hBitmap);
    fifo.WaitReadSlot();
    fifo.CommitRead();

    fifo.SetFormat(dc, &unrealisable);
    for (int i = 0; i < 4; ++i) {
        FifoFrameSlot* slot = fifo.GetWriteSlot();
        ASSERT_NE(slot, nullptr) << "write " << i;
        // Writing resumes at slot 1, so write 0 finds old[1] and write 1 finds old[0]. Four writes
        // go round twice, which shows that a slot that could not be remade stays usable on later
        // visits too.
        EXPECT_EQ(slot->hBitmap, old[(i + 1) % 2]);
        EXPECT_EQ(PictureWidth(slot), 8);
        fifo.CommitWrite();
        ASSERT_NE(fifo.WaitReadSlot(), nullptr);
        fifo.CommitRead();
    }
    // A later format that can be made still switches the ring.
    BITMAPINFO wide = Format(16, 4, 32);
    fifo.SetFormat(dc, &wide);
    for (int i = 0; i < 2; ++i) {
        FifoFrameSlot* slot = fifo.GetWriteSlot();
        EXPECT_EQ(PictureWidth(slot), 16);
        fifo.CommitWrite();
        fifo.WaitReadSlot();
        fifo.CommitRead();
    }
    DeleteDC(dc);
}
