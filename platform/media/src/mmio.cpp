// RIFF file input and output (mmio) over a file descriptor or a memory
// block. Chunk sizes read by mmioDescend are checked against the parent
// chunk and the end of the data: a chunk that claims more bytes than there
// are is an invalid file, never a read past the end.
#include <mmsystem.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Gives each mmio handle one heap object that holds either an owned descriptor or a borrowed
// memory block, with a position of its own. Reads and writes go through read_at and write_at,
// which take explicit offsets, so the descriptor's own file offset plays no part. Reading walks
// chunks with mmioDescend, mmioRead and mmioAscend; writing goes mmioCreateChunk, mmioWrite,
// mmioAscend, and that last call stores the real chunk size. Position and size change without a
// lock, so calls on one handle must not overlap.
struct mmio_file {
    int fd = -1;
    char* memory = nullptr; // a caller's block (FOURCC_MEM)
    uint64_t size = 0;      // bytes in the file or block
    uint64_t capacity = 0;  // of the memory block
    uint64_t position = 0;
    bool writable = false;

    ~mmio_file()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool read_at(uint64_t at, void* to, size_t n)
    {
        // Testing at first keeps size - at from wrapping. With size 100 and at 96, n = 8 fails
        // because only 4 bytes are left.
        if (at > size || n > size - at)
            return false;
        if (memory) {
            std::memcpy(to, memory + at, n);
            return true;
        }
        auto* p = static_cast<char*>(to);
        while (n > 0) {
            ssize_t r = ::pread(fd, p, n, off_t(at));
            if (r < 0 && errno == EINTR)
                continue;
            // A result of 0 means the file is now shorter than the size noted at open; going on
            // would loop for ever.
            if (r <= 0)
                return false;
            p += r, at += uint64_t(r), n -= size_t(r);
        }
        return true;
    }
    bool write_at(uint64_t at, const void* from, size_t n)
    {
        if (!writable)
            return false;
        if (memory) {
            // The bound is capacity, not size, so a block opened with MMIO_CREATE can grow from
            // empty up to what the caller supplied.
            if (at > capacity || n > capacity - at)
                return false;
            std::memcpy(memory + at, from, n);
        } else {
            const auto* p = static_cast<const char*>(from);
            uint64_t to = at;
            size_t left = n;
            while (left > 0) {
                ssize_t w = ::pwrite(fd, p, left, off_t(to));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    return false;
                p += w, to += uint64_t(w), left -= size_t(w);
            }
        }
        // The size only grows: patching a chunk header in the middle leaves it alone. A write that
        // failed part way does not reach this line.
        size = std::max(size, at + n);
        return true;
    }
};

namespace {

bool is_list(FOURCC id)
{
    // Only these two ids are followed by a four-byte type, which counts as the first part of the
    // chunk's data.
    return id == FOURCC_RIFF || id == FOURCC_LIST;
}

void put32(uint8_t* p, uint32_t v)
{
    // RIFF numbers are little-endian whatever the host: 0x124 is stored as 24 01 00 00.
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

uint32_t get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

UINT open_error(int error)
{
    switch (error) {
    case ENOENT:
        return MMIOERR_FILENOTFOUND;
    case EACCES:
    case EPERM:
        return MMIOERR_ACCESSDENIED;
    case EMFILE:
    case ENFILE:
        return MMIOERR_TOOMANYOPENFILES;
    default:
        return MMIOERR_CANNOTOPEN;
    }
}

} // namespace

HMMIO mmioOpenA(LPSTR pszFileName, LPMMIOINFO pmmioinfo, DWORD fdwOpen)
{
    auto fail = [&](UINT code) -> HMMIO {
        if (pmmioinfo)
            pmmioinfo->wErrorRet = code;
        return nullptr;
    };
    // Parsing names, deleting, existence tests and temporary names are not
    // offered: the suite opens files by full path only.
    if (fdwOpen & (MMIO_PARSE | MMIO_DELETE | MMIO_EXIST | MMIO_GETTEMP))
        return fail(MMSYSERR_NOTSUPPORTED);
    DWORD mode = fdwOpen & MMIO_RWMODE;
    auto file = std::make_unique<mmio_file>();
    file->writable = mode == MMIO_WRITE || mode == MMIO_READWRITE;
    if (pmmioinfo && pmmioinfo->fccIOProc == FOURCC_MEM) {
        if (!pmmioinfo->pchBuffer || pmmioinfo->cchBuffer <= 0)
            return fail(MMSYSERR_INVALPARAM);
        // The block stays the caller's: the destructor does not free it, and it must outlive the
        // handle.
        file->memory = pmmioinfo->pchBuffer;
        file->capacity = uint64_t(pmmioinfo->cchBuffer);
        // Without MMIO_CREATE the whole block counts as content, so reads may reach its last byte.
        file->size = (fdwOpen & MMIO_CREATE) ? 0 : file->capacity;
    } else {
        if (!pszFileName)
            return fail(MMSYSERR_INVALPARAM);
        if (pmmioinfo && (pmmioinfo->fccIOProc != 0 || pmmioinfo->pIOProc))
            return fail(MMSYSERR_NOTSUPPORTED);
        std::string path = pszFileName;
        std::replace(path.begin(), path.end(), '\\', '/');
        int flags = O_CLOEXEC | (mode == MMIO_WRITE ? O_WRONLY : mode == MMIO_READWRITE ? O_RDWR : O_RDONLY);
        if (fdwOpen & MMIO_CREATE)
            flags |= O_CREAT | O_TRUNC;
        // Writing goes through pwrite and reading through pread; a file
        // opened for writing only is read back for nothing.
        if (mode == MMIO_WRITE)
            flags = (flags & ~O_WRONLY) | O_RDWR;
        file->fd = ::open(path.c_str(), flags, 0666);
        if (file->fd < 0)
            return fail(open_error(errno));
        struct stat st { };
        // Offset reads and a size fixed at open need a regular file. On this failure the
        // unique_ptr closes the descriptor.
        if (::fstat(file->fd, &st) != 0 || !S_ISREG(st.st_mode))
            return fail(MMIOERR_CANNOTOPEN);
        file->size = uint64_t(st.st_size);
    }
    if (pmmioinfo)
        pmmioinfo->wErrorRet = 0;
    // From here the caller owns the object, and mmioClose is what frees it.
    HMMIO h = file.release();
    if (pmmioinfo)
        pmmioinfo->hmmio = h;
    return h;
}

MMRESULT mmioClose(HMMIO hmmio, UINT)
{
    if (!hmmio)
        return MMSYSERR_INVALHANDLE;
    // Closed here because the destructor cannot report a failure. Setting fd to -1 then keeps the
    // destructor from closing it twice, and the handle is gone even when an error is returned.
    bool ok = hmmio->fd < 0 || ::close(hmmio->fd) == 0;
    hmmio->fd = -1;
    delete hmmio;
    return ok ? MMSYSERR_NOERROR : MMIOERR_CANNOTCLOSE;
}

LONG mmioRead(HMMIO hmmio, char* pch, LONG cch)
{
    if (!hmmio || cch < 0 || (cch > 0 && !pch))
        return -1;
    // mmioSeek may leave the position past the end, where this gives 0 instead of wrapping. With
    // size 100 and position 90, a request for 32 bytes returns 10.
    uint64_t left = hmmio->size > hmmio->position ? hmmio->size - hmmio->position : 0;
    size_t n = size_t(std::min<uint64_t>(uint64_t(cch), left));
    if (n > 0 && !hmmio->read_at(hmmio->position, pch, n))
        return -1;
    hmmio->position += n;
    return LONG(n);
}

LONG mmioWrite(HMMIO hmmio, const char* pch, LONG cch)
{
    if (!hmmio || cch < 0 || (cch > 0 && !pch))
        return -1;
    if (cch > 0 && !hmmio->write_at(hmmio->position, pch, size_t(cch)))
        return -1;
    // Reached only when all the bytes were written, so a failed write leaves the position where it
    // was.
    hmmio->position += uint64_t(cch);
    return cch;
}

LONG mmioSeek(HMMIO hmmio, LONG lOffset, int iOrigin)
{
    if (!hmmio)
        return -1;
    int64_t base = iOrigin == SEEK_SET ? 0 : iOrigin == SEEK_CUR ? int64_t(hmmio->position) : int64_t(hmmio->size);
    if (iOrigin != SEEK_SET && iOrigin != SEEK_CUR && iOrigin != SEEK_END)
        return -1;
    int64_t to = base + lOffset;
    // The result is returned as a LONG in which -1 means failure, so targets outside 0 to
    // INT32_MAX are refused. A target past the size is accepted.
    if (to < 0 || to > INT32_MAX)
        return -1;
    hmmio->position = uint64_t(to);
    return LONG(to);
}

MMRESULT mmioFlush(HMMIO hmmio, UINT)
{
    if (!hmmio)
        return MMSYSERR_INVALHANDLE;
    return hmmio->fd < 0 || ::fdatasync(hmmio->fd) == 0 ? MMSYSERR_NOERROR : MMIOERR_CANNOTWRITE;
}

MMRESULT mmioDescend(HMMIO hmmio, LPMMCKINFO pmmcki, const MMCKINFO* pmmckiParent, UINT fuDescend)
{
    if (!hmmio)
        return MMSYSERR_INVALHANDLE;
    if (!pmmcki)
        return MMSYSERR_INVALPARAM;
    uint64_t end = hmmio->size;
    if (pmmckiParent) {
        // The sum is made in 64 bits so that a large cksize cannot wrap and place the parent's end
        // before its start.
        end = std::min<uint64_t>(end, uint64_t(pmmckiParent->dwDataOffset) + pmmckiParent->cksize);
        // The search runs forward from the current position. It is moved only when it lies before
        // the parent's data, so repeated calls step through sibling chunks.
        hmmio->position = std::max<uint64_t>(hmmio->position, pmmckiParent->dwDataOffset);
    }
    UINT find = fuDescend & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST);
    FOURCC want_id = find == MMIO_FINDRIFF ? FOURCC_RIFF : find == MMIO_FINDLIST ? FOURCC_LIST : pmmcki->ckid;
    // Both search keys are copied out before a match overwrites the caller's structure.
    FOURCC want_type = pmmcki->fccType;
    uint64_t at = hmmio->position;
    for (;;) {
        uint8_t head[12];
        // Fewer than 8 bytes left cannot hold a header, so the search ends there. The handle's
        // position has not followed at, so a failed search does not use up the chunks it passed.
        if (at + 8 > end || !hmmio->read_at(at, head, 8))
            return MMIOERR_CHUNKNOTFOUND;
        FOURCC id = get32(head);
        uint64_t size = get32(head + 4);
        uint64_t data = at + 8;
        // The check above ensures data <= end, so the subtraction cannot wrap.
        if (size > end - data)
            return MMIOERR_INVALIDFILE; // longer than its parent or the file
        FOURCC type = 0;
        if (is_list(id)) {
            if (size < 4 || !hmmio->read_at(data, head + 8, 4))
                return MMIOERR_INVALIDFILE;
            type = get32(head + 8);
        }
        // With no find flag the next chunk matches whatever its id. MMIO_FINDCHUNK compares the id
        // alone, while the RIFF and LIST searches need the type as well.
        bool match = find == 0 || (id == want_id && (find == MMIO_FINDCHUNK || type == want_type));
        if (match) {
            pmmcki->ckid = id;
            pmmcki->cksize = DWORD(size);
            pmmcki->fccType = type;
            pmmcki->dwDataOffset = DWORD(data);
            pmmcki->dwFlags = 0;
            // dwDataOffset points at a list's type but the position goes past it, to the first
            // inner chunk. A RIFF header at 0 gives offset 8 and position 12.
            hmmio->position = data + (is_list(id) ? 4 : 0);
            return MMSYSERR_NOERROR;
        }
        // Chunks start on even offsets, and the pad byte is not part of the size. Data at 20 with
        // size 5 puts the next header at 26.
        at = data + size + (size & 1);
    }
}

MMRESULT mmioAscend(HMMIO hmmio, LPMMCKINFO pmmcki, UINT)
{
    if (!hmmio)
        return MMSYSERR_INVALHANDLE;
    // A chunk's data has its 8-byte header in front, so a smaller offset cannot come from a real
    // chunk, and data - 4 below would wrap.
    if (!pmmcki || pmmcki->dwDataOffset < 8)
        return MMSYSERR_INVALPARAM;
    uint64_t data = pmmcki->dwDataOffset;
    if (pmmcki->dwFlags & MMIO_DIRTY) {
        // A chunk made by mmioCreateChunk: its size is what was written since.
        uint64_t written = hmmio->position > data ? hmmio->position - data : 0;
        if (written > 0xFFFFFFFFu)
            return MMIOERR_CANNOTWRITE;
        uint8_t b[4];
        put32(b, uint32_t(written));
        if (!hmmio->write_at(data - 4, b, 4))
            return MMIOERR_CANNOTWRITE;
        pmmcki->cksize = DWORD(written);
        pmmcki->dwFlags &= ~MMIO_DIRTY;
        // Writing 5 bytes stores size 5, puts a zero at data + 5 and leaves the position at data +
        // 6.
        if (written & 1) {
            const uint8_t pad = 0;
            if (!hmmio->write_at(data + written, &pad, 1))
                return MMIOERR_CANNOTWRITE;
        }
    }
    hmmio->position = data + pmmcki->cksize + (pmmcki->cksize & 1);
    return MMSYSERR_NOERROR;
}

MMRESULT mmioCreateChunk(HMMIO hmmio, LPMMCKINFO pmmcki, UINT fuCreate)
{
    if (!hmmio)
        return MMSYSERR_INVALHANDLE;
    if (!pmmcki)
        return MMSYSERR_INVALPARAM;
    if (fuCreate & MMIO_CREATERIFF)
        pmmcki->ckid = FOURCC_RIFF;
    if (fuCreate & MMIO_CREATELIST)
        pmmcki->ckid = FOURCC_LIST;
    bool list = is_list(pmmcki->ckid);
    uint8_t head[12];
    put32(head, pmmcki->ckid);
    // This size is provisional; mmioAscend overwrites it with the count of bytes written.
    put32(head + 4, pmmcki->cksize);
    put32(head + 8, pmmcki->fccType);
    size_t n = list ? 12 : 8;
    if (hmmio->position + 8 > 0xFFFFFFFFu || !hmmio->write_at(hmmio->position, head, n))
        return MMIOERR_CANNOTWRITE;
    // For a list this is the offset of the type, not of what follows it, so the size mmioAscend
    // computes includes those 4 bytes, as mmioDescend expects.
    pmmcki->dwDataOffset = DWORD(hmmio->position + 8);
    pmmcki->dwFlags = MMIO_DIRTY;
    hmmio->position += n;
    return MMSYSERR_NOERROR;
}

FOURCC mmioStringToFOURCCA(LPCSTR sz, UINT uFlags)
{
    // Short names are padded with spaces, so "fmt" becomes 'f', 'm', 't', ' '. A null string gives
    // four spaces, and characters after the fourth are ignored.
    char c[4] = { ' ', ' ', ' ', ' ' };
    for (int i = 0; sz && i < 4 && sz[i]; ++i) {
        c[i] = sz[i];
        if ((uFlags & MMIO_TOUPPER) && c[i] >= 'a' && c[i] <= 'z')
            c[i] = char(c[i] - 32);
    }
    return mmioFOURCC(c[0], c[1], c[2], c[3]);
}
