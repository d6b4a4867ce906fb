// The ring of captured pictures between a recording's capture timer (the
// producer, on the main thread) and its writer thread (the consumer).
//
// How it is used:
//   - Size it with FifoSlotCount(megabytes, width, height, depth) and refuse
//     the recording when that answers 0 (an area with a side of 0 or less).
//   - Create(n, dc, info) makes every slot's DIB section once; Free() (or the
//     destructor) releases them.
//   - Producer: GetWriteSlot() (null when the queue is full: drop the frame,
//     or for the last one ask again), fill the picture and the slot's fields,
//     CommitWrite().
//   - Consumer: WaitReadSlot() (blocks while the queue is empty), write the
//     picture, CommitRead(). GetFilledCount() may be asked from either side.
//   - SetFormat(dc, info) switches the pictures lazily: each of the next n
//     slots handed out by GetWriteSlot is made anew in that format, once.
//     When making one fails the slot comes back in its old format and is
//     tried again when the ring comes round to it; the switch ends when
//     every slot has been made anew.
//
// Empty and full are told apart by -1 in the read index (empty) or in the
// write index (full), so all n slots can be filled. Each index is moved away
// from -1 only by the other side, so each side reads the one it owns without
// the mutex; both are atomic for that reason.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <vector>

// One picture of the ring.
struct FifoFrameSlot {
    HBITMAP hBitmap = nullptr; // DIB section made with the queue's context and format
    void* pBits = nullptr;     // its pixels, owned by the picture
    int nFramePos = -1;        // frame index of the picture; -1 when (re)made
    int bLastFrame = 0;        // the consumer stops after writing a slot with this set
    // A picture-format block (header and colour table) travelling with the
    // picture, for the consumer to set as the stream's format at nFramePos.
    // The producer clears it on each slot it fills; the consumer frees it
    // with delete[]; the queue frees what is left when it releases the slot.
    BYTE* pNewFormat = nullptr;
};

// Slots for a queue of `megabytes` MiB of width x height pictures of
// `bitsPerPixel` bits (rows padded to four bytes), computed in 64 bits:
// megabytes x 1,048,576 / frame bytes, at least 2 and at most 200. A negative
// size counts as 0 (2 slots). 0 when a side or the depth is 0 or less: such
// an area cannot be recorded.
int FifoSlotCount(std::int64_t megabytes, int width, int height, int bitsPerPixel);

// Bytes of a picture-format block: the header's size and its colour table
// (biClrUsed entries, else 2^bits up to 8 bits, three masks for
// BI_BITFIELDS, none otherwise).
std::size_t BitmapInfoSize(const BITMAPINFOHEADER& header);

class CFifoFrameBuffer {
public:
    CFifoFrameBuffer();
    virtual ~CFifoFrameBuffer();
    CFifoFrameBuffer(const CFifoFrameBuffer&) = delete;
    CFifoFrameBuffer& operator=(const CFifoFrameBuffer&) = delete;

    // n slots in index order; 1, or 0 with nothing left made when a picture,
    // the event or the mutex cannot be made. Not for a queue in use.
    int Create(int n, HDC dc, const BITMAPINFO* info);
    // Releases everything; safe to call twice.
    void Free();
    // A format for the next n written slots (see above). Not locked.
    void SetFormat(HDC dc, const BITMAPINFO* info);

    int GetSize() const { return m_nSize; }
    int GetFilledCount() const;
    int GetFreeCount() const;

    // Producer side; never blocks.
    FifoFrameSlot* GetWriteSlot();
    void CommitWrite();
    // Consumer side; WaitReadSlot blocks while the queue is empty.
    FifoFrameSlot* WaitReadSlot();
    void CommitRead();

private:
    static void ReleaseSlot(FifoFrameSlot& slot);
    static bool MakeSlot(FifoFrameSlot& slot, HDC dc, const BITMAPINFO* info);
    void Counts(int& read, int& write) const;

    int m_nSize = 0;
    FifoFrameSlot* m_pSlots = nullptr;
    std::atomic<int> m_nRead { -1 };
    std::atomic<int> m_nWrite { -1 };
    HANDLE m_hMutex = nullptr;
    HANDLE m_hEvent = nullptr;
    HDC m_hPendingDC = nullptr;
    std::vector<BYTE> m_pendingFormat; // empty when no switch is pending
    std::vector<char> m_switched;      // per slot: already made in the pending format
    int m_nUnswitched = 0;             // slots still in the old format
};
