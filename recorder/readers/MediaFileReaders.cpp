// The wave-file and metafile readers. Chunk sizes are bounded by the chunk
// that holds them and by the file (the multimedia file functions refuse a
// chunk that claims more bytes than there are), and metafile records by the
// bits read (the metafile is checked record by record when it is created).
#include "recorder/readers/MediaFileReaders.h"

#include <mmsystem.h>

#include <climits>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// The reader's messages show in the caption of a box with an empty text.
void Complain(LPCSTR message)
{
    MessageBoxA(nullptr, "", message, MB_OK);
}

constexpr DWORD kPlaceableKey = 0x9AC6CDD7;
constexpr DWORD kPlaceableSize = 22;

SHORT Short(const BYTE* p)
{
    return (SHORT)(p[0] | p[1] << 8);
}

} // namespace

void SafeFree(void* block)
{
    if (block)
        std::free(block);
}

void ReadWaveFile(LPCSTR path, BYTE** data, DWORD* size)
{
    *data = nullptr;
    HMMIO file = mmioOpenA(const_cast<LPSTR>(path), nullptr, MMIO_READ | MMIO_ALLOCBUF);
    if (!file) {
        Complain("Failed to open file.");
        return;
    }
    MMCKINFO riff {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) {
        Complain("This is not a waveform-audio file.");
        mmioClose(file, 0);
        return;
    }
    MMCKINFO chunk {};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
        Complain("Waveform-audio file has no FMT chunk.");
        mmioClose(file, 0);
        return;
    }
    // The chunk lies inside the file, so its size is backed by real bytes.
    char* format = static_cast<char*>(std::malloc(chunk.cksize ? chunk.cksize : 1));
    if (!format || chunk.cksize > (DWORD)LONG_MAX || mmioRead(file, format, (LONG)chunk.cksize) != (LONG)chunk.cksize) {
        Complain("Failed to read format chunk.");
        std::free(format);
        mmioClose(file, 0);
        return;
    }
    mmioAscend(file, &chunk, 0);
    chunk = MMCKINFO {};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
        Complain("Waveform-audio file has no data chunk.");
        std::free(format);
        mmioClose(file, 0);
        return;
    }
    *size = chunk.cksize;
    if (chunk.cksize == 0) {
        Complain("The data chunk contains no data.");
        std::free(format);
        mmioClose(file, 0);
        return;
    }
    BYTE* block = static_cast<BYTE*>(std::calloc(chunk.cksize, 1));
    if (!block || chunk.cksize > (DWORD)LONG_MAX
        || mmioRead(file, reinterpret_cast<char*>(block), (LONG)chunk.cksize) != (LONG)chunk.cksize) {
        Complain("Failed to read data chunk.");
        std::free(block);
        std::free(format);
        *size = 0; // no block to go with a count
        mmioClose(file, 0);
        return;
    }
    mmioClose(file, 0);
    std::free(format);
    *data = block;
}

HMETAFILE LoadPlaceableMetafile(LPCSTR path, RECT* bounds)
{
    if (bounds)
        SetRectEmpty(bounds);
    HANDLE file
        = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    BYTE header[kPlaceableSize];
    DWORD got = 0;
    if (!ReadFile(file, header, kPlaceableSize, &got, nullptr) || got != kPlaceableSize) {
        CloseHandle(file);
        return nullptr;
    }
    const bool placeable
        = (DWORD)(header[0] | header[1] << 8 | header[2] << 16 | (DWORD)header[3] << 24) == kPlaceableKey;
    DWORD high = 0;
    const DWORD length = GetFileSize(file, &high);
    const DWORD offset = placeable ? kPlaceableSize : 0;
    if (length == INVALID_FILE_SIZE || high != 0 || length < offset
        || SetFilePointer(file, (LONG)offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        CloseHandle(file);
        return nullptr;
    }
    const DWORD bitsSize = length - offset;
    std::vector<BYTE> bits;
    bool read = false;
    try {
        bits.resize(bitsSize);
        read = ReadFile(file, bits.data(), bitsSize, &got, nullptr) && got == bitsSize;
    } catch (const std::bad_alloc&) {
    }
    CloseHandle(file);
    HMETAFILE metafile = read ? SetMetaFileBitsEx(bitsSize, bits.data()) : nullptr;
    if (metafile && placeable && bounds)
        SetRect(bounds, Short(header + 6), Short(header + 8), Short(header + 10), Short(header + 12));
    return metafile;
}
