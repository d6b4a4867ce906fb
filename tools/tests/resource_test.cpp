// Resources compiled from data/test.rc into this program, and from
// data/german.rc into a language module, read back through the lookups.
#include "tools/tests/data/resource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Found {
    const uint8_t* data = nullptr;
    DWORD size = 0;
};

Found find(HMODULE module, LPCSTR name, LPCSTR type)
{
    HRSRC r = FindResourceA(module, name, type);
    if (!r)
        return {};
    return { static_cast<const uint8_t*>(LockResource(LoadResource(module, r))), SizeofResource(module, r) };
}

std::vector<uint8_t> bytes(const Found& f)
{
    return std::vector<uint8_t>(f.data, f.data + f.size);
}

std::vector<uint8_t> file(const std::string& name)
{
    std::ifstream in(std::string(RC_TEST_DATA) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string load_string(HINSTANCE module, UINT id, int size = 256)
{
    std::vector<char> buffer(size_t(size) + 1, '#');
    int n = LoadStringA(module, id, buffer.data(), size);
    EXPECT_EQ(buffer[size], '#') << "wrote past the buffer";
    EXPECT_EQ(size_t(n), std::strlen(buffer.data()));
    return std::string(buffer.data(), size_t(n));
}

// Reads a template field by field, as the window system does.
struct Reader {
    const uint8_t* p;
    size_t size;
    size_t at = 0;
    uint16_t u16()
    {
        EXPECT_LE(at + 2, size);
        uint16_t v = uint16_t(p[at] | p[at + 1] << 8);
        at += 2;
        return v;
    }
    uint32_t u32()
    {
        uint32_t lo = u16();
        return lo | uint32_t(u16()) << 16;
    }
    uint8_t u8() { return p[at++]; }
    std::u16string text()
    {
        std::u16string s;
        while (char16_t c = char16_t(u16()))
            s += c;
        return s;
    }
    // An ordinal (0xFFFF, id) as "#id", a string as itself, 0 as "".
    std::u16string id()
    {
        if (p[at] == 0xFF && p[at + 1] == 0xFF) {
            at += 2;
            std::string n = "#" + std::to_string(u16());
            return std::u16string(n.begin(), n.end());
        }
        return text();
    }
    void align4() { at = (at + 3) & ~size_t(3); }
};

TEST(ResourceStrings, LoadFromTheProgram)
{
    struct Case {
        UINT id;
        int buffer;
        const char* expected;
    };
    const Case cases[] = {
        { IDS_HELLO, 256, "Hello, world" }, // a macro joined to a literal
        { IDS_ESCAPES, 256, "tab\there\nline \"quoted\" \\x41=A A say \"hi\"" },
        { IDS_UTF8, 256, "Grüße – 日本 😀" },
        { IDS_LAST_OF_BLOCK, 256, "last" }, // slot 15 of its block
        { IDS_SECOND_BLOCK, 256, "second block" },
        { DERIVED_ID, 256, "derived" },       // an id computed from macros
        { IDS_LONG, 8, "0123456" },           // truncated to the buffer
        { IDS_LONG, 17, "0123456789abcdef" }, // exactly fits
        { IDS_UTF8, 4, "Gr" },                // never cut inside a character
        { IDS_HELLO + 5, 256, "" },           // a free slot of a used block
        { 5000, 256, "" },                    // no such block
    };
    for (const Case& c : cases)
        EXPECT_EQ(load_string(nullptr, c.id, c.buffer), c.expected) << "id " << c.id << " buffer " << c.buffer;
}

TEST(ResourceStrings, BadBuffersAreRefused)
{
    char buffer[4] = "xyz";
    EXPECT_EQ(LoadStringA(nullptr, IDS_HELLO, buffer, 0), 0);
    EXPECT_STREQ(buffer, "xyz");
    EXPECT_EQ(LoadStringA(nullptr, IDS_HELLO, nullptr, 10), 0);
    EXPECT_EQ(LoadStringA(nullptr, IDS_HELLO, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(ResourceData, FilesAndInlineBlocks)
{
    // A custom type by name, in any case, with the file's bytes as they are.
    EXPECT_EQ(bytes(find(nullptr, MAKEINTRESOURCEA(IDR_BLOB), "PRECOMPILEDACTIONSCRIPT")), file("blob.bin"));
    EXPECT_EQ(bytes(find(nullptr, MAKEINTRESOURCEA(IDR_BLOB), "precompiledActionScript")), file("blob.bin"));
    // A name and a type that are both strings; "#140" is the id 140.
    EXPECT_EQ(bytes(find(nullptr, "NAMED", "CUSTOM TYPE")), file("blob.bin"));
    EXPECT_EQ(bytes(find(nullptr, "#140", "PRECOMPILEDACTIONSCRIPT")), file("blob.bin"));
    // A bitmap is the file without its 14-byte file header.
    std::vector<uint8_t> bmp = file("two.bmp");
    ASSERT_GT(bmp.size(), 14u);
    EXPECT_EQ(bytes(find(nullptr, MAKEINTRESOURCEA(IDB_TWO), RT_BITMAP)),
              std::vector<uint8_t>(bmp.begin() + 14, bmp.end()));
    // Inline data: narrow text as bytes, numbers as words, L numbers as
    // double words, wide text as UTF-16.
    const std::vector<uint8_t> inline_data = { 'a', 'b', 0x34, 0x12, 0xBC, 0x9A, 0x78, 0x56, 0xE9, 0x00 };
    EXPECT_EQ(bytes(find(nullptr, MAKEINTRESOURCEA(IDR_BLOB), RT_RCDATA)), inline_data);
    // The framework's dialog initialisation data is a block of its own type.
    const std::vector<uint8_t> dlginit = { 0xE9, 0x03, 0x03, 0x04, 0x03, 0x00, 0x00, 0x00, 'o', 'k', 0x00, 0x00, 0x00 };
    EXPECT_EQ(bytes(find(nullptr, MAKEINTRESOURCEA(IDD_ABOUT), RT_DLGINIT)), dlginit);
}

TEST(ResourceData, IconBecomesImageAndGroup)
{
    std::vector<uint8_t> ico = file("dot.ico");
    ASSERT_EQ(ico.size(), 22u + 48u);
    Found group = find(nullptr, MAKEINTRESOURCEA(IDI_DOT), RT_GROUP_ICON);
    ASSERT_EQ(group.size, 6u + 14u);
    Reader r { group.data, group.size };
    EXPECT_EQ(r.u16(), 0);
    EXPECT_EQ(r.u16(), 1); // icons
    EXPECT_EQ(r.u16(), 1); // one image
    EXPECT_EQ(r.u8(), 1);  // width
    EXPECT_EQ(r.u8(), 1);  // height
    EXPECT_EQ(r.u8(), 0);  // colours
    EXPECT_EQ(r.u8(), 0);
    EXPECT_EQ(r.u16(), 1);  // planes
    EXPECT_EQ(r.u16(), 32); // bits
    EXPECT_EQ(r.u32(), 48u);
    uint16_t image = r.u16();
    EXPECT_EQ(bytes(find(nullptr, MAKEINTRESOURCEA(image), RT_ICON)),
              std::vector<uint8_t>(ico.begin() + 22, ico.end()));
}

TEST(ResourceData, CursorCarriesItsHotSpot)
{
    std::vector<uint8_t> cur = file("dot.cur");
    ASSERT_EQ(cur.size(), 22u + 48u);
    Found group = find(nullptr, MAKEINTRESOURCEA(IDC_POINTER), RT_GROUP_CURSOR);
    ASSERT_EQ(group.size, 6u + 14u);
    Reader r { group.data, group.size };
    for (uint16_t v : { 0, 2, 1, 1, 2, 1, 32 }) // cursors, one image, 1 x 2 (mask included), planes, bits
        EXPECT_EQ(r.u16(), v);
    EXPECT_EQ(r.u32(), 4u + 48u);
    Found image = find(nullptr, MAKEINTRESOURCEA(r.u16()), RT_CURSOR);
    std::vector<uint8_t> expected = { 0, 0, 0, 0 }; // hot spot 0, 0
    expected.insert(expected.end(), cur.begin() + 22, cur.end());
    EXPECT_EQ(bytes(image), expected);
}

TEST(ResourceData, MissingResourcesSayWhy)
{
    struct Case {
        HMODULE module;
        LPCSTR name;
        LPCSTR type;
        DWORD error;
    };
    int on_stack = 0;
    const Case cases[] = {
        { nullptr, MAKEINTRESOURCEA(999), RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND },
        { nullptr, MAKEINTRESOURCEA(IDB_TWO), RT_HTML, ERROR_RESOURCE_TYPE_NOT_FOUND },
        { nullptr, "#14x", "PRECOMPILEDACTIONSCRIPT", ERROR_RESOURCE_NAME_NOT_FOUND },
        { reinterpret_cast<HMODULE>(&on_stack), MAKEINTRESOURCEA(IDB_TWO), RT_BITMAP, ERROR_RESOURCE_DATA_NOT_FOUND },
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(FindResourceA(c.module, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    SetLastError(0);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(ResourceTemplates, DialogExLayout)
{
    Found f = find(nullptr, MAKEINTRESOURCEA(IDD_ABOUT), RT_DIALOG);
    ASSERT_NE(f.data, nullptr);
    Reader r { f.data, f.size };
    EXPECT_EQ(r.u16(), 1);                                                         // version
    EXPECT_EQ(r.u16(), 0xFFFF);                                                    // extended template
    EXPECT_EQ(r.u32(), 0u);                                                        // help id
    EXPECT_EQ(r.u32(), DWORD(0x80));                                               // WS_EX_TOOLWINDOW
    EXPECT_EQ(r.u32(), DWORD(0x80 | 0x80000000 | 0x00C00000 | 0x00080000 | 0x40)); // + DS_SETFONT
    EXPECT_EQ(r.u16(), 4);                                                         // items
    EXPECT_EQ(r.u16(), 10);
    EXPECT_EQ(r.u16(), 20);
    EXPECT_EQ(r.u16(), 200);
    EXPECT_EQ(r.u16(), 100);
    EXPECT_EQ(r.id(), u""); // menu
    EXPECT_EQ(r.id(), u""); // class
    EXPECT_EQ(r.text(), u"About");
    EXPECT_EQ(r.u16(), 8);   // points
    EXPECT_EQ(r.u16(), 400); // weight
    EXPECT_EQ(r.u8(), 0);    // italic
    EXPECT_EQ(r.u8(), 1);    // character set
    EXPECT_EQ(r.text(), u"MS Shell Dlg");

    struct Item {
        uint32_t exstyle, style;
        uint16_t x, y, cx, cy;
        uint32_t id, help;
        std::u16string klass, title;
        uint16_t extra;
    };
    const uint32_t child = 0x40000000 | 0x10000000;
    const Item items[] = {
        { 0, child | 0x00020000, 7, 7, 40, 8, 0xFFFFFFFF, 0, u"#130", u"Name:", 0 },
        { 0, child | 0x00010000 | 0x80, 50, 5, 100, 14, IDC_NAME, 0, u"#129", u"", 0 }, // NOT WS_BORDER
        { 0x200, child | 0x00010000, 7, 30, 50, 10, IDC_CUSTOM, 77, u"MyControl", u"", 0 },
        { 0, child | 0x00010000 | 0x1, 143, 79, 50, 14, 1, 0, u"#128", u"OK", 0 },
    };
    for (const Item& want : items) {
        SCOPED_TRACE(std::string(want.klass.begin(), want.klass.end()));
        r.align4();
        EXPECT_EQ(r.u32(), want.help);
        EXPECT_EQ(r.u32(), want.exstyle);
        EXPECT_EQ(r.u32(), want.style);
        EXPECT_EQ(r.u16(), want.x);
        EXPECT_EQ(r.u16(), want.y);
        EXPECT_EQ(r.u16(), want.cx);
        EXPECT_EQ(r.u16(), want.cy);
        EXPECT_EQ(r.u32(), want.id);
        EXPECT_EQ(r.id(), want.klass);
        EXPECT_EQ(r.id(), want.title);
        EXPECT_EQ(r.u16(), want.extra);
    }
    EXPECT_EQ(r.at, size_t(f.size));
}

TEST(ResourceTemplates, DialogLayout)
{
    Found f = find(nullptr, MAKEINTRESOURCEA(IDD_PLAIN), RT_DIALOG);
    ASSERT_NE(f.data, nullptr);
    Reader r { f.data, f.size };
    // Without STYLE: a bordered pop-up with a system menu, plus the caption
    // and the font flag.
    EXPECT_EQ(r.u32(), DWORD(0x80000000 | 0x00800000 | 0x00080000 | 0x00C00000 | 0x40));
    EXPECT_EQ(r.u32(), 0u);
    EXPECT_EQ(r.u16(), 1);
    for (uint16_t v : { 0, 0, 100, 50 })
        EXPECT_EQ(r.u16(), v);
    EXPECT_EQ(r.id(), u"");
    EXPECT_EQ(r.id(), u"");
    EXPECT_EQ(r.text(), u"Plain");
    EXPECT_EQ(r.u16(), 8);
    EXPECT_EQ(r.text(), u"MS Sans Serif");
    r.align4();
    EXPECT_EQ(r.u32(), DWORD(0x40000000 | 0x10000000 | 0x00010000)); // push button
    EXPECT_EQ(r.u32(), 0u);
    for (uint16_t v : { 5, 5, 40, 14, IDC_GO })
        EXPECT_EQ(r.u16(), v);
    EXPECT_EQ(r.id(), u"#128");
    EXPECT_EQ(r.text(), u"Go");
    EXPECT_EQ(r.u16(), 0);
    EXPECT_EQ(r.at, size_t(f.size));
}

TEST(ResourceTemplates, MenuLayout)
{
    Found f = find(nullptr, MAKEINTRESOURCEA(IDR_MAIN_MENU), RT_MENU);
    ASSERT_NE(f.data, nullptr);
    Reader r { f.data, f.size };
    EXPECT_EQ(r.u32(), 0u); // version and header size
    struct Item {
        uint16_t flags;
        int id; // -1: a pop-up, which has no id
        std::u16string text;
    };
    const uint16_t popup = 0x10, end = 0x80, grayed = 0x1, checked = 0x8, help = 0x4000;
    const Item items[] = {
        { popup, -1, u"&File" },
        { 0, ID_FILE_OPEN, u"&Open...\tCtrl+O" },
        { 0, 0, u"" }, // separator
        { grayed | end, ID_FILE_EXIT, u"E&xit" },
        { popup | help | end, -1, u"&Help" },
        { checked | end, ID_HELP_ABOUT, u"&About" },
    };
    for (const Item& want : items) {
        EXPECT_EQ(r.u16(), want.flags);
        if (want.id >= 0) {
            EXPECT_EQ(r.u16(), want.id);
        }
        EXPECT_EQ(r.text(), want.text);
    }
    EXPECT_EQ(r.at, size_t(f.size));
}

TEST(ResourceTemplates, MenuExLayout)
{
    Found f = find(nullptr, MAKEINTRESOURCEA(IDR_EX_MENU), RT_MENU);
    ASSERT_NE(f.data, nullptr);
    Reader r { f.data, f.size };
    EXPECT_EQ(r.u16(), 1); // version
    EXPECT_EQ(r.u16(), 4); // offset of the items
    EXPECT_EQ(r.u32(), 0u);
    struct Item {
        uint32_t type, state, id;
        uint16_t flags;
        std::u16string text;
        int help; // a pop-up's help id, -1 for a command
    };
    const Item items[] = {
        { 0, 0, 0, 0x01 | 0x80, u"&Edit", 9 },
        { 0, 0x8, ID_FILE_OPEN, 0, u"&Undo", -1 },
        { 0x800, 0, 0, 0x80, u"", -1 },
    };
    for (const Item& want : items) {
        r.align4();
        EXPECT_EQ(r.u32(), want.type);
        EXPECT_EQ(r.u32(), want.state);
        EXPECT_EQ(r.u32(), want.id);
        EXPECT_EQ(r.u16(), want.flags);
        EXPECT_EQ(r.text(), want.text);
        if (want.help >= 0) {
            r.align4();
            EXPECT_EQ(r.u32(), uint32_t(want.help));
        }
    }
    EXPECT_EQ(r.at, size_t(f.size));
}

TEST(ResourceTemplates, AcceleratorLayout)
{
    Found f = find(nullptr, MAKEINTRESOURCEA(IDR_KEYS), RT_ACCELERATOR);
    ASSERT_NE(f.data, nullptr);
    ASSERT_EQ(f.size, 4u * 8u);
    Reader r { f.data, f.size };
    const uint16_t virtkey = 0x1, noinvert = 0x2, shift = 0x4, control = 0x8, alt = 0x10, last = 0x80;
    const uint16_t expected[][3] = {
        { virtkey | control, 'O', ID_FILE_OPEN },
        { 0, 'X' - '@', ID_FILE_EXIT },
        { virtkey | shift | alt | noinvert, 0x70, ID_HELP_ABOUT },
        { last, 'a', ID_FILE_OPEN },
    };
    for (const auto& e : expected) {
        EXPECT_EQ(r.u16(), e[0]);
        EXPECT_EQ(r.u16(), e[1]);
        EXPECT_EQ(r.u16(), e[2]);
        EXPECT_EQ(r.u16(), 0); // padding
    }
}

TEST(ResourceTemplates, ToolbarLayout)
{
    Found f = find(nullptr, MAKEINTRESOURCEA(IDB_TWO), RT_TOOLBAR);
    ASSERT_NE(f.data, nullptr);
    Reader r { f.data, f.size };
    for (uint16_t v : { 1, 16, 15, 3, ID_FILE_OPEN, 0, ID_FILE_EXIT })
        EXPECT_EQ(r.u16(), v);
    EXPECT_EQ(r.at, size_t(f.size));
}

TEST(ResourceData, EnumeratesNamesOfAType)
{
    std::vector<std::string> names;
    auto collect = [](HMODULE, LPCSTR, LPSTR name, LONG_PTR p) -> BOOL {
        auto* out = reinterpret_cast<std::vector<std::string>*>(p);
        out->push_back(IS_INTRESOURCE(name) ? "#" + std::to_string(ULONG_PTR(name)) : std::string(name));
        return TRUE;
    };
    ASSERT_TRUE(EnumResourceNamesA(nullptr, RT_STRING, collect, LONG_PTR(&names)));
    EXPECT_EQ(names, (std::vector<std::string> { "#7", "#8", "#13", "#19", "#26" }));
    names.clear();
    ASSERT_TRUE(EnumResourceNamesA(nullptr, "Custom Type", collect, LONG_PTR(&names)));
    EXPECT_EQ(names, std::vector<std::string> { "NAMED" });
}

TEST(LanguageModule, StringsComeFromItsHandle)
{
    HINSTANCE german = LoadLibraryA(LANGUAGE_MODULE);
    ASSERT_NE(german, nullptr) << GetLastError();
    // Relative to the program's folder, as the programs load theirs.
    HMODULE again = LoadLibraryA("LanGerman/resource_tests.so");
    EXPECT_EQ(again, german);
    FreeLibrary(again);
    EXPECT_EQ(load_string(german, IDS_HELLO), "Hallo, Welt");
    EXPECT_EQ(load_string(german, IDS_UTF8), "Grüße");
    EXPECT_EQ(load_string(german, IDS_ONLY_IN_PROGRAM), ""); // not translated
    HRSRC r = FindResourceExA(german, RT_STRING, MAKEINTRESOURCEA(IDS_HELLO / 16 + 1), MAKELANGID(7, 1));
    EXPECT_NE(r, nullptr);
    // The program's own strings stay as they are.
    EXPECT_EQ(load_string(nullptr, IDS_HELLO), "Hello, world");
    EXPECT_EQ(load_string(nullptr, IDS_ONLY_IN_PROGRAM), "program only");
    ASSERT_TRUE(FreeLibrary(german));
    // Unloading removes its table.
    EXPECT_EQ(FindResourceA(german, MAKEINTRESOURCEA(IDS_HELLO / 16 + 1), RT_STRING), nullptr);
}

} // namespace
