// The drag and drop wrappers in drags between two windows, driven through
// the display's input queue: the plugs, the framework's behaviour without
// them, and the dropped-file block.
#include "uiext/OleDragDrop.h"
#include "uiext/DropTargetIcon.h"
#include "uiext/tests/SolidIcon.h"

#include <user/automation.h>
#include <user/clipboard.h>
#include <user/dropfiles.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// The calls a RecordingPlug receives, in order. Cleared before each test and again inside the
// tests that drag more than once.
std::vector<std::string> g_calls;

HWND MakeWindow(int x, int y)
{
    // A static initialiser runs once, so the window class is registered for the first window only
    // and shared by later ones.
    static const char* kClass = [] {
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "HalvexOleTestWindow";
        RegisterClassA(&wc);
        return "HalvexOleTestWindow";
    }();
    return CreateWindowExA(0, kClass, "", WS_POPUP | WS_VISIBLE, x, y, 200, 100, nullptr, nullptr, nullptr, nullptr);
}

// A plug that writes down what it is told; it takes copies and reads the
// dropped files, if any. It leaves OnDropEx to the default.
class RecordingPlug : public EOleDropTargetPlug {
public:
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) override
    {
        g_calls.push_back("enter");
        return DROPEFFECT_COPY;
    }
    void OnDragLeave(CWnd*) override { g_calls.push_back("leave"); }
    // Returns the same effect as OnDragEnter, so the answer does not depend on how many moves
    // reach the target.
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override
    {
        g_calls.push_back("over");
        return DROPEFFECT_COPY;
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint) override
    {
        // The effect is written as a number, so a copy reads "drop 1".
        g_calls.push_back("drop " + std::to_string(effect));
        // Null when the drag carries no files, as with plain text; then the list of files stays as
        // it was.
        if (HGLOBAL block = data->GetGlobalData(CF_HDROP)) {
            // The index 0xFFFFFFFF asks for the number of files instead of a name.
            UINT count = DragQueryFileA(static_cast<HDROP>(block), 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                char name[1024] = {};
                DragQueryFileA(static_cast<HDROP>(block), i, name, sizeof name);
                m_files.push_back(name);
            }
            // GetGlobalData hands over a block that the caller must free.
            GlobalFree(block);
        }
        return TRUE;
    }
    std::vector<std::string> m_files;
};

// Drags the source from the first window to the second.
DROPEFFECT DragAcross(COleDataSource& source, COleDropSource* dropSource = nullptr)
{
    // The start lies in the first window, which covers x 0 to 200, and the end in the second,
    // which begins at 300.
    const POINT start { 20, 20 }, there { 320, 30 };
    ua::Press(start);
    ua::Pump();
    // The moves and the release are queued before DoDragDrop, because that call does not return
    // until the drag is over and nothing could be sent meanwhile.
    ua::MoveMouse({ 24, 22 });
    ua::MoveMouse(there);
    ua::Release(there);
    // The drag begins when the mouse leaves this rectangle. The first move, to 24, 22, is still
    // inside it and the second, to 320, 30, is outside.
    CRect startRectangle(10, 10, 30, 30);
    // Both effects are allowed, so the one returned is the target's choice.
    return source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &startRectangle, dropSource);
}

HGLOBAL TextBlock(const char* text)
{
    // The extra byte is the closing zero, which readers of CF_TEXT rely on. The block belongs to
    // whoever receives it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
    GlobalUnlock(block);
    return block;
}

class OleDragDrop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // OLE must be running before a window can be registered as a drop target, and it is shut
        // down only after the windows are gone.
        ASSERT_TRUE(AfxOleInit());
        m_from = MakeWindow(0, 0);
        m_to = MakeWindow(300, 0);
        ua::Pump();
        g_calls.clear();
    }
    void TearDown() override
    {
        DestroyWindow(m_from);
        DestroyWindow(m_to);
        ua::Pump();
        OleUninitialize();
    }
    HWND m_from = nullptr;
    HWND m_to = nullptr;
};

TEST_F(OleDragDrop, TargetWithoutPlugIsTheFrameworksUntilAPlugIsSet)
{
    EOleDropTarget target;
    ASSERT_TRUE(target.Register(CWnd::FromHandle(m_to)));
    EXPECT_EQ(target.GetPlug(), nullptr); // a plain window is no plug

    EOleDataSource source;
    source.CacheGlobalData(CF_TEXT, TextBlock("moved"));
    EXPECT_EQ(DragAcross(source), DROPEFFECT_NONE); // the framework's target takes nothing
    EXPECT_TRUE(g_calls.empty());

    // A plug with only the required operations still gets the drop: the
    // default OnDropEx sends the framework on to OnDrop.
    RecordingPlug plug;
    // Set after Register, and the next drag already uses it, without registering again. The source
    // is reused too, since its cached text survives the first drag.
    target.SetPlug(&plug);
    EXPECT_EQ(DragAcross(source), DROPEFFECT_COPY);
    EXPECT_EQ(g_calls, (std::vector<std::string> { "enter", "drop 1" }));
    // -1 is the framework's sign that OnDropEx did not handle the drop, so it goes on to call
    // OnDrop.
    EXPECT_EQ(plug.OnDropEx(nullptr, nullptr, 0, 0, CPoint()), DROPEFFECT(-1));
    // Revoked while the plug still exists, as the window would otherwise keep a target whose plug
    // is gone.
    target.Revoke();
}

TEST_F(OleDragDrop, DataSourceRendersThroughItsPlugOrAsTheFrameworks)
{
    struct Render : EOleDataSourceRender {
        BOOL OnRenderGlobalData(LPFORMATETC format, HGLOBAL* block) override
        {
            // Counts refused formats as well, so the total at the end also shows that nothing else
            // was asked for.
            ++renders;
            if (format->cfFormat != CF_TEXT)
                return FALSE;
            *block = TextBlock("rendered");
            return TRUE;
        }
        int renders = 0;
    } render;
    for (bool withPlug : { false, true }) {
        SCOPED_TRACE(withPlug ? "render plug" : "no render plug");
        EOleDataSource source;
        if (withPlug)
            source.SetDataRender(&render);
        EXPECT_EQ(source.GetDataSource(), withPlug ? &render : nullptr);
        // Promises the format without giving any data, so the block has to be rendered when it is
        // asked for below.
        source.DelayRenderData(CF_TEXT);
        COleDataObject data;
        // FALSE leaves the reference alone: the source lives on the stack and must not be released
        // by the data object.
        data.Attach(source.GetInterface(), FALSE);
        HGLOBAL block = data.GetGlobalData(CF_TEXT);
        if (withPlug) {
            ASSERT_NE(block, nullptr);
            EXPECT_STREQ(static_cast<const char*>(GlobalLock(block)), "rendered");
            GlobalUnlock(block);
            GlobalFree(block);
        } else {
            EXPECT_EQ(block, nullptr); // the framework's source renders nothing
        }
    }
    // One request over both passes: the pass without the plug never reached it.
    EXPECT_EQ(render.renders, 1);
}

TEST_F(OleDragDrop, DropSourcePlugDecidesTheStartAndHearsTheDrag)
{
    struct SourcePlug : EOleDropSourcePlug {
        SCODE GiveFeedback(DROPEFFECT) override
        {
            ++feedback;
            // Leaves the choice of the cursor to OLE.
            return DRAGDROP_S_USEDEFAULTCURSORS;
        }
        BOOL OnBeginDrag(CWnd*) override { return start; }
        SCODE QueryContinueDrag(BOOL, DWORD) override
        {
            ++queries;
            // If this answer were used, the drag that starts would end with DROPEFFECT_NONE, not
            // with the copy expected below.
            return DRAGDROP_S_CANCEL; // not used: the framework's answer counts
        }
        BOOL start = TRUE;
        int feedback = 0;
        int queries = 0;
    };
    EOleDropTarget target;
    RecordingPlug targetPlug;
    ASSERT_TRUE(target.Register(CWnd::FromHandle(m_to)));
    target.SetPlug(&targetPlug);
    for (BOOL start : { FALSE, TRUE }) {
        SCOPED_TRACE(start ? "plug starts the drag" : "plug refuses the start");
        g_calls.clear();
        SourcePlug plug;
        plug.start = start;
        EOleDropSource dropSource;
        dropSource.AddPlug(&plug);
        EOleDataSource source;
        source.CacheGlobalData(CF_TEXT, TextBlock("x"));
        // The same mouse input is sent in both passes, so only the answer of OnBeginDrag makes the
        // difference.
        EXPECT_EQ(DragAcross(source, &dropSource), start ? DROPEFFECT_COPY : DROPEFFECT_NONE);
        EXPECT_TRUE(dropSource.m_bDragStarted); // the framework's wait ran in both cases
        EXPECT_EQ(plug.feedback > 0, bool(start));
        EXPECT_EQ(plug.queries > 0, bool(start));
        // The two calls are the enter and the drop; after a refused start the target hears
        // nothing.
        EXPECT_EQ(g_calls.size(), start ? 2u : 0u);
        ua::Pump();
    }
    target.Revoke();
    EXPECT_TRUE(EOleDropSource::GetThisClass()->IsDerivedFrom(RUNTIME_CLASS(COleDropSource)));
    // Creating an object through its run-time class works only if the class supports dynamic
    // creation.
    CObject* made = RUNTIME_CLASS(EOleDropSource)->CreateObject();
    ASSERT_NE(made, nullptr);
    // The object counts its references and starts with one, so giving that one back deletes it.
    static_cast<EOleDropSource*>(made)->InternalRelease();
}

TEST_F(OleDragDrop, DropFileBlockNamesOneFile)
{
    EOleDropTarget target;
    RecordingPlug plug;
    ASSERT_TRUE(target.Register(CWnd::FromHandle(m_to)));
    target.SetPlug(&plug);
    const std::string tenBytes = "/tmp/a.avi";
    std::string full = "/home/\xC3\xA9l\xC3\xA8ve/";
    // The accented letters take two bytes each, so the folder part is 14 bytes long. 240 letters
    // and the 4 of ".avi" bring the path to 258 bytes.
    full += std::string(258 - full.size() - 4, 'x') + ".avi";
    // 5 + 391 + 4 = 400 bytes, longer than the smallest block can hold.
    const std::string longPath = "/srv/" + std::string(391, 'y') + ".avi";
    for (const std::string& path : { tenBytes, full, longPath }) {
        SCOPED_TRACE(path.size());
        HGLOBAL block = EOleDataSource::CreateDropFileHandle(path.c_str());
        ASSERT_NE(block, nullptr);
        const size_t size = GlobalSize(block);
        // 20 bytes of header, the path and two zeros, but at least 280. Ten bytes would need 32
        // and get 280, 258 need exactly 280, and 400 need 422.
        EXPECT_EQ(size, std::max<size_t>(280, 20 + path.size() + 2));
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
        DROPFILES header;
        std::memcpy(&header, bytes, sizeof header);
        // The offset of the first name from the start of the block, right behind the header.
        EXPECT_EQ(header.pFiles, 20u);
        EXPECT_EQ(header.pt.x, 0);
        EXPECT_EQ(header.pt.y, 0);
        EXPECT_FALSE(header.fNC);
        EXPECT_FALSE(header.fWide);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes) + 20, path.size()), path);
        EXPECT_EQ(bytes[20 + path.size()], 0);
        // The first zero ends the name and this second one ends the list; without it a reader
        // would look for another file.
        EXPECT_EQ(bytes[21 + path.size()], 0);
        GlobalUnlock(block);
        EXPECT_EQ(DragQueryFileA(static_cast<HDROP>(block), 0xFFFFFFFF, nullptr, 0), 1u);
        // Room for the closing zero, which the length returned by DragQueryFileA does not count.
        std::vector<char> name(path.size() + 1);
        EXPECT_EQ(DragQueryFileA(static_cast<HDROP>(block), 0, name.data(), UINT(name.size())), path.size());
        EXPECT_EQ(std::string(name.data()), path);

        g_calls.clear();
        plug.m_files.clear();
        EOleDataSource source;
        // The source owns the block from here on, so the test does not free it.
        source.CacheGlobalData(CF_HDROP, block);
        EXPECT_EQ(DragAcross(source), DROPEFFECT_COPY);
        EXPECT_EQ(plug.m_files, std::vector<std::string> { path });
        ua::Pump();
    }
    // Without a path there is nothing to name, so the result is null and not a block with an empty
    // list.
    EXPECT_EQ(EOleDataSource::CreateDropFileHandle(""), nullptr);
    EXPECT_EQ(EOleDataSource::CreateDropFileHandle(nullptr), nullptr);
    target.Revoke();
}

// The drop icon: its own target with the button as the plug.
class IconHost : public CWnd {
public:
    IconHost()
    {
        // Takes the place of the second window, so that DragAcross ends on it. A 60 x 60 button in
        // its corner covers the release point 320, 30, which is 20, 30 inside the host.
        CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(300, 0, 500, 100), nullptr, 0);
    }
    ~IconHost() override { DestroyWindow(); }
};

// What DrawItem leaves on a white 60 x 60 picture.
struct Drawn {
    COLORREF at(int x, int y) const
    {
        uint32_t p = pixels[size_t(y) * 60 + x];
        // The picture stores blue in the lowest byte and a COLORREF stores red there, so the parts
        // are taken out one by one.
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    std::vector<uint32_t> pixels;
};

Drawn DrawOnWhite(CDropTargetIcon& icon)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO info {};
    // The negative height puts the top row first in memory, which is what the index y * 60 + x in
    // Drawn relies on.
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), 60, -60, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    std::fill_n(static_cast<uint32_t*>(bits), 60 * 60, 0xFFFFFFFFu);
    DRAWITEMSTRUCT item {};
    item.CtlType = ODT_BUTTON;
    item.itemAction = ODA_DRAWENTIRE;
    // Focused and pressed on purpose: a button that drew a focus frame or a pressed look would
    // leave marks on the white.
    item.itemState = ODS_FOCUS | ODS_SELECTED;
    item.hwndItem = icon.m_hWnd;
    item.hDC = dc;
    item.rcItem = { 0, 0, 60, 60 };
    icon.DrawItem(&item);
    // Copied before the bitmap is deleted, since the pixels belong to it.
    Drawn drawn { std::vector<uint32_t>(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + 60 * 60) };
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return drawn;
}

TEST_F(OleDragDrop, DropIconTakesEveryDragAsAMoveAndPaintsOnlyItsIcon)
{
    // Removes the fixture's own window from under the release point. The handle is cleared so that
    // TearDown does not use it again.
    DestroyWindow(m_to);
    m_to = nullptr;
    IconHost host;
    // A derived type, only to make the drop target reachable for the test.
    struct : CDropTargetIcon {
        using CDropTargetIcon::m_dropTarget;
    } icon;
    ASSERT_TRUE(icon.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 60, 60), &host, 7));
    EXPECT_EQ(icon.m_dropTarget.GetPlug(), &icon); // the button is its own plug
    ua::Pump();
    const Drawn blank = DrawOnWhite(icon);
    EXPECT_EQ(std::count(blank.pixels.begin(), blank.pixels.end(), 0xFFFFFFFFu), 60 * 60);

    // Any data, even what no one knows, is taken as a move; the drop
    // leaves the button as it was.
    EOleDataSource source;
    CLIPFORMAT strange = CLIPFORMAT(RegisterClipboardFormatA("HalvexNoOneKnowsThis"));
    source.CacheGlobalData(strange, TextBlock("?"));
    // The drag also allowed a copy, so the move is the icon's own choice.
    EXPECT_EQ(DragAcross(source), DROPEFFECT_MOVE);
    EXPECT_EQ(ua::TextOf(icon.m_hWnd), "");
    EXPECT_EQ(DrawOnWhite(icon).pixels, blank.pixels);

    // A 32 x 32 icon drawn from the corner ends at 31, 31, so 32, 32 is the first pixel that must
    // still be white.
    icon.SetIcon(SolidIcon(32, 32, 0xFF00FF00));
    const Drawn drawn = DrawOnWhite(icon);
    EXPECT_EQ(drawn.at(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(drawn.at(31, 31), RGB(0, 255, 0));
    EXPECT_EQ(drawn.at(32, 32), RGB(255, 255, 255)); // no face, frame or focus
    EXPECT_EQ(drawn.at(59, 0), RGB(255, 255, 255));
    icon.DestroyWindow();
}

} // namespace
