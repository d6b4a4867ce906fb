#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The value is compared and never dereferenced, so it need not name a real window. This holds as
// long as no window check is installed.
HWND FakeWindow(uintptr_t value)
{
    return (HWND)value;
}

// Moveable memory has to be locked to get an address, hence the lock around the copy. The block is
// the caller's until it is handed on.
HGLOBAL Block(const void* bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

// The extra byte is the zero that c_str() guarantees: "x2" gives a block of three bytes.
HGLOBAL TextBlock(const std::string& text)
{
    return Block(text.c_str(), text.size() + 1);
}

// Looks for the zero only inside the block, so "abc" stored in three bytes without one still reads
// as "abc". The block stays with its owner.
std::string BlockText(HANDLE block)
{
    const char* text = (const char*)GlobalLock(block);
    std::string out(text, strnlen(text, GlobalSize(block)));
    GlobalUnlock(block);
    return out;
}

class Clipboard : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The check set in the first test holds a reference to a local of that test, so it must
        // not outlive it.
        user::SetClipboardWindowCheck(nullptr);
        user::ResetClipboard();
    }
};

TEST_F(Clipboard, OnlyOneWindowAndThreadHaveItOpen)
{
    HWND a = FakeWindow(0x10), b = FakeWindow(0x20);
    SetLastError(0);
    // Nobody has the clipboard open yet, so closing and emptying fail and reading gives null.
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);

    ASSERT_TRUE(OpenClipboard(a));
    EXPECT_TRUE(OpenClipboard(a)); // again from the same window
    EXPECT_EQ(GetOpenClipboardWindow(), a);
    SetLastError(0);
    EXPECT_FALSE(OpenClipboard(b));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    std::thread other([&] {
        EXPECT_FALSE(OpenClipboard(a)); // the same window from another thread
        EXPECT_FALSE(CloseClipboard()); // not this thread's to close
    });
    // Joined before the close below, so both attempts run while this thread still has the
    // clipboard open.
    other.join();
    // Opens do not nest: after two from the same window one close is enough, and b gets in.
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(b));
    EXPECT_TRUE(CloseClipboard());

    // With the window system's check, a handle that is no window is refused.
    user::SetClipboardWindowCheck([&](HWND window) { return window == a; });
    SetLastError(0);
    EXPECT_FALSE(OpenClipboard(b));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
    // The check would answer false for null, yet opening without a window still works.
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(Clipboard, TheOwnerSetsAndAnyoneReads)
{
    HWND owner = FakeWindow(0x30);
    ASSERT_TRUE(OpenClipboard(owner));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardOwner(), owner);
    // C3 A9 is é in UTF-8. The wide text read back further down has the single unit 00E9, so
    // CF_TEXT is converted as UTF-8.
    HGLOBAL text = TextBlock("caf\xC3\xA9");
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);

    const std::string path = "/tmp/a.avi";
    // The two extra bytes stay zero: one ends the path, the other ends the list.
    std::vector<BYTE> drop(sizeof(DROPFILES) + path.size() + 2, 0);
    DROPFILES header { sizeof(DROPFILES), { 0, 0 }, FALSE, FALSE };
    std::memcpy(drop.data(), &header, sizeof header);
    std::memcpy(drop.data() + sizeof header, path.data(), path.size());
    HGLOBAL files = Block(drop.data(), drop.size());
    ASSERT_TRUE(SetClipboardData(CF_HDROP, files));
    const UINT custom = RegisterClipboardFormatA("Lintavo Object");
    HGLOBAL object = TextBlock("x");
    ASSERT_TRUE(SetClipboardData(custom, object));
    // Setting a format again frees the old data.
    HGLOBAL newer = TextBlock("x2");
    ASSERT_TRUE(SetClipboardData(custom, newer));
    // A size of 0 is how these tests see that a block has been freed.
    EXPECT_EQ(GlobalSize(object), 0u);
    ASSERT_TRUE(CloseClipboard());

    // Asking for availability and count works with the clipboard closed.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT)); // made from the text
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    // Three formats were set (text, files, custom) and two more, OEM and Unicode text, are made
    // from the text.
    EXPECT_EQ(CountClipboardFormats(), 5);

    ASSERT_TRUE(OpenClipboard(nullptr));
    std::vector<UINT> formats;
    // Each format is passed back to get the next. Zero ends the walk but could also mean failure,
    // so the last error is checked after it.
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format))
        formats.push_back(format);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    // The formats that were set come first, in the order they were set, and the made ones follow.
    EXPECT_EQ(formats, (std::vector<UINT> { CF_TEXT, CF_HDROP, custom, CF_OEMTEXT, CF_UNICODETEXT }));

    EXPECT_EQ(GetClipboardData(CF_HDROP), files);
    EXPECT_EQ(BlockText(GetClipboardData(CF_TEXT)), "caf\xC3\xA9");
    HANDLE wide = GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(wide);
    EXPECT_EQ(std::u16string((const char16_t*)GlobalLock(wide)), u"caf\u00e9");
    GlobalUnlock(wide);
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);

    // Emptying frees every block, made ones included (the sanitizer sees leaks).
    const DWORD sequence = GetClipboardSequenceNumber();
    ASSERT_TRUE(EmptyClipboard());
    // Emptying counts as a change of contents.
    EXPECT_GT(GetClipboardSequenceNumber(), sequence);
    EXPECT_EQ(GlobalSize(files), 0u);
    EXPECT_EQ(CountClipboardFormats(), 0);
    EXPECT_TRUE(CloseClipboard());
}

// The owner is the window the clipboard was opened with when it was emptied. With null there is
// none, and setting data fails.
TEST_F(Clipboard, EmptiedWithoutAWindowItHasNoOwnerToSet)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    HGLOBAL text = TextBlock("lost");
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), nullptr);
    GlobalFree(text); // refused, so still ours
    EXPECT_TRUE(CloseClipboard());

    // Null data (delayed rendering) and dead blocks are refused.
    ASSERT_TRUE(OpenClipboard(FakeWindow(0x40)));
    ASSERT_TRUE(EmptyClipboard());
    SetLastError(0);
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    HGLOBAL dead = TextBlock("dead");
    GlobalFree(dead);
    EXPECT_EQ(SetClipboardData(CF_TEXT, dead), nullptr);
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(Clipboard, MadeTextStopsAtTheBlocksEnd)
{
    // Text without its terminating zero: the made copy ends with the block.
    ASSERT_TRUE(OpenClipboard(FakeWindow(0x50)));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardData(CF_TEXT, Block("abc", 3)));
    HANDLE wide = GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(wide);
    // Three characters and an added zero: 4 * 2 = 8 bytes.
    EXPECT_EQ(GlobalSize(wide), 4 * sizeof(char16_t));
    EXPECT_EQ(std::u16string((const char16_t*)GlobalLock(wide)), u"abc");
    GlobalUnlock(wide);
    // New text replaces what was made from the old.
    const char16_t replacement[] = u"xyz!";
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, Block(replacement, sizeof replacement)));
    EXPECT_EQ(BlockText(GetClipboardData(CF_TEXT)), "abc"); // CF_TEXT was set, not made
    // CF_OEMTEXT was not set, so it is made, and from the "abc" of CF_TEXT rather than the newer
    // "xyz!".
    EXPECT_EQ(BlockText(GetClipboardData(CF_OEMTEXT)), "abc");
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(Clipboard, DestroyedWindowsLetGoButTheDataStays)
{
    HWND owner = FakeWindow(0x60);
    ASSERT_TRUE(OpenClipboard(owner));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardData(CF_TEXT, TextBlock("kept")));
    // The window both owns the clipboard and has it open. Both end here, so the next window can
    // open it although nobody closed it.
    user::ClipboardWindowDestroyed(owner);
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    ASSERT_TRUE(OpenClipboard(FakeWindow(0x70)));
    EXPECT_EQ(BlockText(GetClipboardData(CF_TEXT)), "kept");
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(Clipboard, BitmapsAreGdiObjectsNotBlocks)
{
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    ASSERT_TRUE(bitmap);
    ASSERT_TRUE(OpenClipboard(FakeWindow(0x80)));
    ASSERT_TRUE(EmptyClipboard());
    // The clipboard takes the bitmap over, so the test does not delete it.
    EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
    EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap);
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetObjectType(bitmap), 0u); // deleted with the clipboard's contents
    EXPECT_TRUE(CloseClipboard());
}

TEST(ClipboardFormats, NamesRegisterOnceFromC000)
{
    const UINT first = RegisterClipboardFormatA("Rich Text Format");
    EXPECT_GE(first, 0xC000u);
    // Names are matched without regard to case.
    EXPECT_EQ(RegisterClipboardFormatA("RICH TEXT FORMAT"), first);
    const UINT second = RegisterClipboardFormatA("Another");
    EXPECT_NE(second, first);
    EXPECT_GE(second, 0xC000u);
    char name[8];
    // Eight bytes hold seven characters and the zero, and the count leaves the zero out.
    EXPECT_EQ(GetClipboardFormatNameA(first, name, sizeof name), 7);
    EXPECT_STREQ(name, "Rich Te");
    // Predefined formats have no registered name to give.
    EXPECT_EQ(GetClipboardFormatNameA(CF_TEXT, name, sizeof name), 0);
    for (const char* bad : { (const char*)nullptr, "" }) {
        SetLastError(0);
        EXPECT_EQ(RegisterClipboardFormatA(bad), 0u);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
}

} // namespace
