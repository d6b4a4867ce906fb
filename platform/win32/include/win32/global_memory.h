// Global memory blocks, as the clipboard and drag and drop exchange them.
//
// A fixed block's handle is its address. A movable block's handle is a token
// that is not an address: GlobalLock answers the address and counts the
// lock, GlobalUnlock counts it down. Blocks never actually move here, so an
// address stays valid until the block is freed or reallocated.
#pragma once

#include <win32/base.h>

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_DDESHARE 0x2000
#define GMEM_SHARE 0x2000
#define GMEM_INVALID_HANDLE 0x8000
#define GMEM_LOCKCOUNT 0x00FF
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

#define ERROR_NOT_LOCKED 158L

// Null with ERROR_NOT_ENOUGH_MEMORY when the block cannot be had. Flags
// other than GMEM_MOVEABLE and GMEM_ZEROINIT are accepted and have no effect.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// With GMEM_MODIFY only the kind changes, which a block keeps here: the
// handle stays. Otherwise the block gets the new size, its contents kept
// (new bytes zero with GMEM_ZEROINIT); a fixed block may get a new handle,
// and a movable one keeps its handle but refuses to grow or shrink while
// it is locked.
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
LPVOID GlobalLock(HGLOBAL block);
// TRUE while the block stays locked; FALSE with ERROR_SUCCESS once unlocked,
// or with ERROR_NOT_LOCKED when it was not locked.
BOOL GlobalUnlock(HGLOBAL block);
// The size asked for; 0 for an invalid handle.
SIZE_T GlobalSize(HGLOBAL block);
// The lock count in the low byte; GMEM_INVALID_HANDLE for an invalid handle.
UINT GlobalFlags(HGLOBAL block);
// The handle of the block at `address` (its first byte).
HGLOBAL GlobalHandle(LPCVOID address);
// Null when freed; the handle itself, with ERROR_INVALID_HANDLE, when it is
// not a live block.
HGLOBAL GlobalFree(HGLOBAL block);

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
LPVOID LocalLock(HLOCAL block);
BOOL LocalUnlock(HLOCAL block);
SIZE_T LocalSize(HLOCAL block);
HLOCAL LocalFree(HLOCAL block);
