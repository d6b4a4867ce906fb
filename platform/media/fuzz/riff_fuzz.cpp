// Feeds arbitrary bytes to the mmio RIFF reader: every chunk is descended
// into, read and ascended from, lists recursively.
#include <mmsystem.h>

#include <cstdint>
#include <vector>

namespace {

// The budget is passed by reference, so it bounds the descents of the whole recursion, not of one
// level.
void walk(HMMIO h, const MMCKINFO* parent, int depth, int& budget)
{
    std::vector<char> data;
    MMCKINFO chunk {};
    while (budget-- > 0 && mmioDescend(h, &chunk, parent, 0) == MMSYSERR_NOERROR) {
        // From depth 8 on, a list is read as plain data, which bounds the recursion.
        if ((chunk.ckid == FOURCC_RIFF || chunk.ckid == FOURCC_LIST) && depth < 8) {
            walk(h, &chunk, depth + 1, budget);
        } else {
            data.resize(chunk.cksize);
            mmioRead(h, data.data(), LONG(data.size()));
        }
        // Ascending moves past the chunk's end, however much of it was read, so the next descent
        // finds its sibling.
        if (mmioAscend(h, &chunk, 0) != MMSYSERR_NOERROR)
            return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // MMIOINFO takes a writable buffer while the input is const; the copy must outlive the handle.
    std::vector<char> copy(data, data + size);
    if (copy.empty())
        return 0;
    MMIOINFO info {};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = copy.data();
    info.cchBuffer = LONG(copy.size());
    HMMIO h = mmioOpenA(nullptr, &info, MMIO_READ);
    if (!h)
        return 0;
    int budget = 10000;
    walk(h, nullptr, 0, budget);
    MMCKINFO wave {};
    wave.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    // The walk leaves the position wherever it stopped, so the search for a WAVE form starts again
    // from the beginning.
    mmioSeek(h, 0, SEEK_SET);
    if (mmioDescend(h, &wave, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR) {
        MMCKINFO fmt {};
        fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
        mmioDescend(h, &fmt, &wave, MMIO_FINDCHUNK);
    }
    mmioClose(h, 0);
    return 0;
}
