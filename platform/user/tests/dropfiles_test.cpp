/*
 * Checks that BuildDropFiles lays paths out as a DROPFILES block and that the DragQuery calls read
 * the same paths and point back. A block is inspected first as raw bytes and then through those
 * calls, before DragFinish frees it. A list with an empty path, or a path with a zero inside, must
 * give no block.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the bytes out, so they stay valid after the unlock.
std::vector<BYTE> BlockBytes(HGLOBAL block)
{
    auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
    std::vector<BYTE> out(bytes, bytes + GlobalSize(block));
    GlobalUnlock(block);
    return out;
}

TEST(DropFiles, BuiltBlocksReadBackThroughDragQueryFile)
{
    struct Case {
        const char* name;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        { "one path", { "/home/u/clip.avi" } },
        { "several UTF-8 paths", { "/tmp/a b.png", "/tmp/Grüße/ü.txt", "/tmp/c" } },
        { "no path", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HGLOBAL block = lintavo::user::BuildDropFiles(c.paths, POINT { 7, -3 }, TRUE);
        ASSERT_TRUE(block);
        auto drop = reinterpret_cast<HDROP>(block);

        // The layout: the header, each name with its zero, one zero more.
        std::vector<BYTE> bytes = BlockBytes(block);
        DROPFILES header;
        ASSERT_GE(bytes.size(), sizeof header);
        std::memcpy(&header, bytes.data(), sizeof header);
        // The names start right behind the header: 4 bytes of offset, 8 of point and two flags of
        // 4.
        EXPECT_EQ(header.pFiles, 20u);
        EXPECT_EQ(header.pt.x, 7);
        EXPECT_EQ(header.pt.y, -3);
        EXPECT_EQ(header.fNC, TRUE);
        EXPECT_EQ(header.fWide, FALSE);
        // "/home/u/clip.avi" has 16 bytes, so its list takes 16 + 1 + 1 = 18. With no path a
        // single zero remains.
        std::string names;
        for (const std::string& path : c.paths)
            names += path + '\0';
        names += '\0';
        EXPECT_EQ(std::string(bytes.begin() + 20, bytes.end()), names);

        // This index asks for the number of files instead of a name.
        ASSERT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), c.paths.size());
        for (UINT i = 0; i < c.paths.size(); ++i) {
            const std::string& path = c.paths[i];
            // Without a buffer the answer is the length in bytes, zero not counted.
            EXPECT_EQ(DragQueryFileA(drop, i, nullptr, 0), path.size());
            char name[MAX_PATH] = "";
            EXPECT_EQ(DragQueryFileA(drop, i, name, sizeof name), path.size());
            EXPECT_EQ(std::string(name), path);
            char cut[5] = "????";
            // Five bytes hold four and the zero: "/tmp/c" is cut to "/tmp" and the answer is 4,
            // not 6.
            EXPECT_EQ(DragQueryFileA(drop, i, cut, sizeof cut), std::min<size_t>(path.size(), 4));
            EXPECT_EQ(std::string(cut), path.substr(0, 4));
            EXPECT_EQ(DragQueryFileA(drop, i, name, 0), 0u);
        }
        EXPECT_EQ(DragQueryFileA(drop, UINT(c.paths.size()), nullptr, 0), 0u);
        POINT point {};
        EXPECT_FALSE(DragQueryPoint(drop, &point)); // fNC: outside the client area
        EXPECT_EQ(point.x, 7);
        EXPECT_EQ(point.y, -3);
        DragFinish(drop);
    }
}

TEST(DropFiles, AnEmptyPathIsRefused)
{
    // An empty name would end the list there and hide the names after it.
    SetLastError(0);
    EXPECT_EQ(lintavo::user::BuildDropFiles({ "/a", "", "/b" }), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // The length is given because the literal would otherwise end at its inner zero. In the block
    // that zero would split the path in two.
    EXPECT_EQ(lintavo::user::BuildDropFiles({ std::string("/a\0b", 4) }), nullptr);
}

} // namespace
