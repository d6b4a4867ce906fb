#include "recorder/capture/FifoFrameBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMinSlots = 2;
constexpr int kMaxSlots = 200;
constexpr DWORD kBitFields = 3; // BI_BITFIELDS: three colour masks follow the header

// Takes the mutex for one index update or snapshot.
class QueueLock {
public:
    explicit QueueLock(HANDLE mutex)
        : m_mutex(mutex)
    {
        WaitForSingleObject(m_mutex, INFINITE);
    }
    ~QueueLock() { ReleaseMutex(m_mutex); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

private:
    HANDLE m_mutex;
};

} // namespace

int FifoSlotCount(std::int64_t megabytes, int width, int height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0)
        return 0;
    std::int64_t rowBytes = (std::int64_t(width) * bitsPerPixel + 31) / 32 * 4;
    std::int64_t frameBytes = rowBytes * height;
    std::int64_t bytes = std::max<std::int64_t>(megabytes, 0) * 1048576;
    return int(std::clamp<std::int64_t>(bytes / frameBytes, kMinSlots, kMaxSlots));
}

std::size_t BitmapInfoSize(const BITMAPINFOHEADER& header)
{
    std::size_t colours = header.biClrUsed;
    if (colours == 0 && header.biBitCount <= 8)
        colours = std::size_t(1) << header.biBitCount;
    if (colours == 0 && header.biCompression == kBitFields)
        colours = 3;
    return header.biSize + colours * sizeof(RGBQUAD);
}

CFifoFrameBuffer::CFifoFrameBuffer() = default;

CFifoFrameBuffer::~CFifoFrameBuffer()
{
    Free();
}

void CFifoFrameBuffer::ReleaseSlot(FifoFrameSlot& slot)
{
    if (slot.hBitmap)
        DeleteObject(slot.hBitmap);
    delete[] slot.pNewFormat;
    slot = FifoFrameSlot {};
}

bool CFifoFrameBuffer::MakeSlot(FifoFrameSlot& slot, HDC dc, const BITMAPINFO* info)
{
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap)
            DeleteObject(bitmap);
        return false;
    }
    ReleaseSlot(slot);
    slot.hBitmap = bitmap;
    slot.pBits = bits;
    return true;
}

int CFifoFrameBuffer::Create(int n, HDC dc, const BITMAPINFO* info)
{
    Free();
    if (n <= 0 || !info)
        return 0;
    m_pSlots = new FifoFrameSlot[n];
    m_nSize = n;
    for (int i = 0; i < n; ++i) {
        if (!MakeSlot(m_pSlots[i], dc, info)) {
            Free();
            return 0;
        }
    }
    m_nRead = -1;
    m_nWrite = 0;
    m_hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hMutex = CreateMutexA(nullptr, FALSE, nullptr);
    if (!m_hEvent || !m_hMutex) {
        Free();
        return 0;
    }
    return 1;
}

void CFifoFrameBuffer::Free()
{
    for (int i = 0; i < m_nSize; ++i)
        ReleaseSlot(m_pSlots[i]);
    delete[] m_pSlots;
    m_pSlots = nullptr;
    m_nSize = 0;
    m_nRead = -1;
    m_nWrite = -1;
    m_hPendingDC = nullptr;
    m_pendingFormat.clear();
    m_switched.clear();
    m_nUnswitched = 0;
    if (m_hEvent)
        CloseHandle(m_hEvent);
    if (m_hMutex)
        CloseHandle(m_hMutex);
    m_hEvent = nullptr;
    m_hMutex = nullptr;
}

void CFifoFrameBuffer::SetFormat(HDC dc, const BITMAPINFO* info)
{
    m_hPendingDC = dc;
    m_pendingFormat.clear();
    if (!info || m_nSize == 0)
        return;
    const BYTE* block = reinterpret_cast<const BYTE*>(info);
    m_pendingFormat.assign(block, block + BitmapInfoSize(info->bmiHeader));
    m_switched.assign(m_nSize, 0);
    m_nUnswitched = m_nSize;
}

void CFifoFrameBuffer::Counts(int& read, int& write) const
{
    QueueLock lock(m_hMutex);
    read = m_nRead;
    write = m_nWrite;
}

int CFifoFrameBuffer::GetFilledCount() const
{
    if (!m_hMutex)
        return 0;
    int read, write;
    Counts(read, write);
    if (read == -1)
        return 0;
    if (write == -1)
        return m_nSize;
    return read < write ? write - read : write + m_nSize - read;
}

int CFifoFrameBuffer::GetFreeCount() const
{
    if (!m_hMutex)
        return 0;
    int read, write;
    Counts(read, write);
    if (write == -1)
        return 0;
    if (read == -1)
        return m_nSize;
    return write < read ? read - write : read + m_nSize - write;
}

FifoFrameSlot* CFifoFrameBuffer::GetWriteSlot()
{
    int write = m_nWrite;
    if (write == -1 || !m_pSlots)
        return nullptr;
    FifoFrameSlot& slot = m_pSlots[write];
    if (m_pendingFormat.empty() || m_switched[write])
        return &slot;
    // The new picture is made before the old one goes, so a failure leaves
    // the slot usable in its old format; that slot is tried again the next
    // time it comes round.
    if (!MakeSlot(slot, m_hPendingDC, reinterpret_cast<const BITMAPINFO*>(m_pendingFormat.data())))
        return &slot;
    m_switched[write] = 1;
    if (--m_nUnswitched == 0) {
        m_pendingFormat.clear();
        m_hPendingDC = nullptr;
    }
    return &slot;
}

void CFifoFrameBuffer::CommitWrite()
{
    if (!m_hMutex)
        return;
    QueueLock lock(m_hMutex);
    int write = m_nWrite;
    if (write == -1)
        return;
    if (m_nRead == -1)
        m_nRead = write;
    write = (write + 1) % m_nSize;
    m_nWrite = write == m_nRead ? -1 : write;
    SetEvent(m_hEvent);
}

FifoFrameSlot* CFifoFrameBuffer::WaitReadSlot()
{
    if (!m_hEvent)
        return nullptr;
    WaitForSingleObject(m_hEvent, INFINITE);
    int read = m_nRead;
    return read == -1 ? nullptr : &m_pSlots[read];
}

void CFifoFrameBuffer::CommitRead()
{
    if (!m_hMutex)
        return;
    QueueLock lock(m_hMutex);
    int read = m_nRead;
    if (read == -1)
        return;
    if (m_nWrite == -1)
        m_nWrite = read;
    read = (read + 1) % m_nSize;
    if (read == m_nWrite) {
        m_nRead = -1;
        ResetEvent(m_hEvent);
    } else {
        m_nRead = read;
        SetEvent(m_hEvent);
    }
}
