#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(GlobalMemory, FixedBlocksAreTheirOwnAddress)
{
    HGLOBAL block = GlobalAlloc(GPTR, 16);
    ASSERT_TRUE(block);
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_EQ(((BYTE*)block)[15], 0); // zero-filled
    EXPECT_EQ(GlobalSize(block), 16u);
    EXPECT_EQ(GlobalHandle(block), block);
    // A fixed block is never locked.
    SetLastError(0);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_LOCKED);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, MovableBlocksCountTheirLocks)
{
    HGLOBAL block = GlobalAlloc(GHND, 280);
    ASSERT_TRUE(block);
    BYTE* data = (BYTE*)GlobalLock(block);
    ASSERT_TRUE(data);
    EXPECT_NE((void*)data, block); // the handle is not the address
    EXPECT_EQ(GlobalHandle(data), block);
    EXPECT_EQ(data[279], 0);
    EXPECT_EQ(GlobalLock(block), data);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);

    // Locked: cannot change size.
    EXPECT_EQ(GlobalReAlloc(block, 400, GMEM_MOVEABLE), nullptr);
    EXPECT_TRUE(GlobalUnlock(block));
    SetLastError(123);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    SetLastError(0);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_LOCKED);

    // Unlocked it grows, keeping its handle and contents, new bytes zeroed.
    data = (BYTE*)GlobalLock(block);
    data[0] = 0x5A;
    GlobalUnlock(block);
    EXPECT_EQ(GlobalReAlloc(block, 4000, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
    EXPECT_EQ(GlobalSize(block), 4000u);
    data = (BYTE*)GlobalLock(block);
    EXPECT_EQ(data[0], 0x5A);
    EXPECT_EQ(data[3999], 0);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, StaleHandlesAreRefused)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_EQ(GlobalFree(block), nullptr);
    SetLastError(0);
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalFlags(block), (UINT)GMEM_INVALID_HANDLE);
    int local = 0;
    EXPECT_EQ(GlobalHandle(&local), nullptr);
}

} // namespace
