// Global and local memory blocks.
#include <win32/global_memory.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

// Implements the global and local heap calls on top of malloc, with a process-wide registry that
// maps each handle to its block and each block's address back to its handle. Both maps change
// together under one mutex, so a block is found either way or not at all. Most calls go through
// WithBlock, which locks the registry, finds the block and runs the operation on it. The local
// calls forward to the global ones, so either family accepts the other's handles.
struct Block {
    void* data = nullptr;
    // The size asked for, which may be 0 although allocate then reserves one byte.
    SIZE_T size = 0;
    bool movable = false;
    // Counted for movable blocks only; a fixed block's count stays 0.
    UINT locks = 0;
};

// Keys are handles: for fixed blocks the address, for movable ones a token
// with the low bits 0b0100, which no allocation (16-byte aligned) can have.
struct Blocks {
    std::mutex lock;
    std::unordered_map<uintptr_t, Block> byHandle;
    std::unordered_map<uintptr_t, uintptr_t> handleOfAddress;
    // Only ever goes up, so a freed movable handle is not handed out again. Token 1 gives handle
    // 0x14, token 2 gives 0x24.
    uintptr_t nextToken = 1;
};

Blocks& blocks()
{
    static Blocks* all = new Blocks; // outlives every static destructor that may free a block
    return *all;
}

void* allocate(SIZE_T bytes, bool zero)
{
    // At least one byte, so that every block has an address of its own.
    return zero ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
}

// Call with the lock held. The pointer stays good until its entry is erased, even if other
// insertions rehash the map.
Block* find(Blocks& all, HGLOBAL handle)
{
    auto it = all.byHandle.find((uintptr_t)handle);
    return it == all.byHandle.end() ? nullptr : &it->second;
}

// Runs `use` on the live block of `handle` under the lock; answers `invalid`
// with ERROR_INVALID_HANDLE when there is none.
template <typename Result, typename Use>
Result WithBlock(HGLOBAL handle, Result invalid, Use use)
{
    Blocks& all = blocks();
    std::lock_guard<std::mutex> guard(all.lock);
    Block* block = find(all, handle);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return invalid;
    }
    // The mutex is not recursive, so an operation must work on the maps directly and not call
    // another public function of this file.
    return use(all, *block);
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    // Allocated before the lock is taken, which keeps other threads from waiting on malloc or
    // calloc.
    void* data = allocate(bytes, flags & GMEM_ZEROINIT);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Blocks& all = blocks();
    std::lock_guard<std::mutex> guard(all.lock);
    const bool movable = flags & GMEM_MOVEABLE;
    const uintptr_t handle = movable ? (all.nextToken++ << 4 | 0x4) : (uintptr_t)data;
    all.byHandle[handle] = Block { data, bytes, movable, 0 };
    all.handleOfAddress[(uintptr_t)data] = handle;
    return (HGLOBAL)handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags)
{
    return WithBlock(handle, (HGLOBAL) nullptr, [&](Blocks& all, Block& block) -> HGLOBAL {
        if (flags & GMEM_MODIFY)
            return handle;
        // Pointers from GlobalLock are in use while the count is above zero, so the data may not
        // move. Fixed blocks have no count to check and may move.
        if (block.movable && block.locks > 0) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        void* data = std::realloc(block.data, bytes ? bytes : 1);
        // A failed realloc leaves the old memory as it was, and the maps have not been touched
        // yet, so the old handle keeps working.
        if (!data) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // Clears just the added part: growing from 10 to 16 bytes zeroes the 6 bytes from offset
        // 10. It must run while block.size still holds the old size.
        if ((flags & GMEM_ZEROINIT) && bytes > block.size)
            std::memset((BYTE*)data + block.size, 0, bytes - block.size);
        all.handleOfAddress.erase((uintptr_t)block.data);
        // A copy, because erasing the entry below destroys what block refers to.
        Block moved = block;
        moved.data = data;
        moved.size = bytes;
        uintptr_t newHandle = (uintptr_t)handle;
        // A fixed block's handle is its address, so it changes with the move and the caller must
        // go on with the answered handle. A movable block keeps its handle.
        if (!moved.movable) {
            all.byHandle.erase((uintptr_t)handle);
            newHandle = (uintptr_t)data;
        }
        all.byHandle[newHandle] = moved;
        all.handleOfAddress[(uintptr_t)data] = newHandle;
        return (HGLOBAL)newHandle;
    });
}

LPVOID GlobalLock(HGLOBAL handle)
{
    return WithBlock(handle, (LPVOID) nullptr, [](Blocks&, Block& block) {
        // The cap keeps the count within the bits that GlobalFlags reports.
        if (block.movable && block.locks < GMEM_LOCKCOUNT)
            block.locks++;
        return block.data;
    });
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    return WithBlock(handle, (BOOL)FALSE, [](Blocks&, Block& block) -> BOOL {
        if (!block.movable || block.locks == 0) {
            SetLastError(ERROR_NOT_LOCKED);
            return FALSE;
        }
        // FALSE does not have to mean failure. After two locks, the first unlock answers TRUE, the
        // second FALSE with ERROR_SUCCESS, and a third FALSE with ERROR_NOT_LOCKED.
        if (--block.locks > 0)
            return TRUE;
        SetLastError(ERROR_SUCCESS);
        return FALSE;
    });
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    return WithBlock(handle, (SIZE_T)0, [](Blocks&, Block& block) { return block.size; });
}

UINT GlobalFlags(HGLOBAL handle)
{
    return WithBlock(handle, (UINT)GMEM_INVALID_HANDLE,
                     [](Blocks&, Block& block) { return block.locks & GMEM_LOCKCOUNT; });
}

HGLOBAL GlobalHandle(LPCVOID address)
{
    Blocks& all = blocks();
    std::lock_guard<std::mutex> guard(all.lock);
    // Only the address where a block starts is known; a pointer into its middle is not found.
    auto it = all.handleOfAddress.find((uintptr_t)address);
    if (it == all.handleOfAddress.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return (HGLOBAL)it->second;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    // The answer is reversed from the usual: null means freed, and the handle itself comes back
    // when it is unknown.
    return WithBlock(handle, handle, [handle](Blocks& all, Block& block) {
        // Both uses of block.data come before the entry is erased from byHandle, which ends the
        // life of block.
        all.handleOfAddress.erase((uintptr_t)block.data);
        std::free(block.data);
        all.byHandle.erase((uintptr_t)handle);
        return (HGLOBAL) nullptr;
    });
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes)
{
    return GlobalAlloc(flags, bytes);
}
LPVOID LocalLock(HLOCAL block)
{
    return GlobalLock(block);
}
BOOL LocalUnlock(HLOCAL block)
{
    return GlobalUnlock(block);
}
SIZE_T LocalSize(HLOCAL block)
{
    return GlobalSize(block);
}
HLOCAL LocalFree(HLOCAL block)
{
    return GlobalFree(block);
}
