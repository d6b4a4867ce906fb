// The framework's drag and drop classes in a drag between two windows,
// driven through the display's input queue.
#include <afxole.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// Each row of the test performs a whole drag and compares the callbacks logged here, the resulting
// effect and the number of renderings. Input is queued before DoDragDrop, which runs its own loop
// and takes the moves and the release from the queue. The target logs each call and, on a drop,
// reads the data back through the data object. Source and target are made anew for each row, while
// the two windows and this log are shared.
std::vector<std::string> g_calls;

// A source whose one format is rendered when a target asks.
class DelayedSource : public COleDataSource {
public:
    // Called for a format announced by DelayRenderData. The new block passes to the caller, so it
    // isn't freed here; m_renders counts how often this happens.
    BOOL OnRenderGlobalData(LPFORMATETC, HGLOBAL* block) override
    {
        ++m_renders;
        *block = GlobalAlloc(GMEM_MOVEABLE, m_bytes.size());
        std::memcpy(GlobalLock(*block), m_bytes.data(), m_bytes.size());
        GlobalUnlock(*block);
        return TRUE;
    }
    std::string m_bytes;
    int m_renders { 0 };
};

// A target that takes the overlay format by copy and reads it twice on
// the drop; `handles_drop_ex` makes OnDropEx answer for itself.
class OverlayTarget : public COleDropTarget {
public:
    explicit OverlayTarget(CLIPFORMAT format, bool handles_drop_ex)
        : m_format(format)
        , m_handles_drop_ex(handles_drop_ex)
    {
    }
    // The point is in the target window's client area: screen point 320,30 over the window at
    // 300,0 is logged as 20,30.
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint point) override
    {
        g_calls.push_back("enter " + std::to_string(point.x) + "," + std::to_string(point.y));
        return data->IsDataAvailable(m_format) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint) override
    {
        g_calls.push_back("over");
        return data->IsDataAvailable(m_format) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    void OnDragLeave(CWnd*) override { g_calls.push_back("leave"); }
    DROPEFFECT OnDropEx(CWnd*, COleDataObject*, DROPEFFECT drop_default, DROPEFFECT drop_list, CPoint) override
    {
        g_calls.push_back("dropex " + std::to_string(drop_default) + " " + std::to_string(drop_list));
        // -1 means not handled, and the framework goes on to OnDrop. Any other value is the drag's
        // final effect, and OnDrop isn't called.
        return m_handles_drop_ex ? DROPEFFECT_MOVE : DROPEFFECT(-1);
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) override
    {
        g_calls.push_back("drop " + std::to_string(effect) + " " + std::to_string(point.x) + ","
                          + std::to_string(point.y));
        // The second reading shows that the data can be fetched again while a delayed source still
        // renders once. Each block returned belongs to this method, which frees it.
        for (int i = 0; i < 2; ++i) {
            HGLOBAL block = data->GetGlobalData(m_format);
            if (!block)
                return FALSE;
            // The length comes from GlobalSize, since the data holds a zero byte and can't be read
            // as a C string.
            m_received.assign(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
            GlobalUnlock(block);
            GlobalFree(block);
        }
        data->BeginEnumFormats();
        FORMATETC format;
        while (data->GetNextFormat(&format))
            m_formats.push_back(format.cfFormat);
        return TRUE;
    }
    CLIPFORMAT m_format;
    bool m_handles_drop_ex;
    std::string m_received;
    std::vector<CLIPFORMAT> m_formats;
};

HWND MakeWindow(int x, int y)
{
    // The static initializer registers the window class on the first call only; later calls reuse
    // the name.
    static const char* kClass = [] {
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "MfcOleTestWindow";
        RegisterClassA(&wc);
        return "MfcOleTestWindow";
    }();
    return CreateWindowExA(0, kClass, "", WS_POPUP | WS_VISIBLE, x, y, 200, 100, nullptr, nullptr, nullptr, nullptr);
}

TEST(MfcOle, DragsFromADataSourceToADropTarget)
{
    // Drop targets can be registered only after OLE is initialized on this thread. OleUninitialize
    // at the end balances it.
    ASSERT_TRUE(AfxOleInit());
    CLIPFORMAT overlay = CLIPFORMAT(RegisterClipboardFormatA("LTOverlayObject"));
    HWND from = MakeWindow(0, 0), to = MakeWindow(300, 0);
    ua::Pump();
    // The length is given because of the inner zero byte: 6 + 1 + 7 + 1 = 15.
    const std::string bytes("stored\0overlay\xFF", 15);
    // The first two points lie in the start rectangle, 10 to 30 both ways; the third is over the
    // target window.
    const POINT start { 20, 20 }, inside { 24, 22 }, there { 320, 30 };
    // In the expected calls, "dropex 1 3" is the default effect, copy (1), and the allowed ones,
    // copy and move (1 + 2 = 3).
    const struct {
        const char* name;
        bool delayed;
        bool handles_drop_ex;
        std::vector<POINT> moves;
        DROPEFFECT effect;
        std::vector<std::string> calls;
        int renders;
    } rows[] = {
        { "OnDropEx answering -1 reaches OnDrop",
          false,
          false,
          { inside, there },
          DROPEFFECT_COPY,
          { "enter 20,30", "dropex 1 3", "drop 1 20,30" },
          0 },
        { "OnDropEx that answers itself", false, true, { there }, DROPEFFECT_MOVE, { "enter 20,30", "dropex 1 3" }, 0 },
        { "delayed rendering renders once, when asked",
          true,
          false,
          { there },
          DROPEFFECT_COPY,
          { "enter 20,30", "dropex 1 3", "drop 1 20,30" },
          1 },
        { "a drag that never leaves the start rectangle", true, false, { inside }, DROPEFFECT_NONE, {}, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        OverlayTarget target(overlay, row.handles_drop_ex);
        ASSERT_TRUE(target.Register(CWnd::FromHandle(to)));
        EXPECT_FALSE(target.Register(CWnd::FromHandle(to)));
        auto* source = new DelayedSource;
        source->m_bytes = bytes;
        if (row.delayed) {
            source->DelayRenderData(overlay);
        } else {
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
            std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
            GlobalUnlock(block);
            // The source takes the block over, so it isn't freed here.
            source->CacheGlobalData(overlay, block);
        }
        source->CacheGlobalData(CF_TEXT, GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4));

        // The press is pumped through first so that the button is already down when the drag
        // starts; the moves and the release stay queued for the drag's loop.
        ua::Press(start);
        ua::Pump();
        for (POINT move : row.moves)
            ua::MoveMouse(move);
        ua::Release(row.moves.back());
        g_calls.clear();
        CRect start_rectangle(10, 10, 30, 30);
        EXPECT_EQ(source->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &start_rectangle), row.effect);
        EXPECT_EQ(g_calls, row.calls);
        EXPECT_EQ(source->m_renders, row.renders);
        EXPECT_EQ(GetCapture(), nullptr);
        // Three calls mean that OnDrop ran; the other rows received no data to compare.
        if (row.calls.size() == 3) {
            EXPECT_EQ(target.m_received, bytes);
            EXPECT_EQ(target.m_formats, (std::vector<CLIPFORMAT> { overlay, CF_TEXT }));
        }
        // Drops the creator's reference, which deletes the source, so its fields are read before
        // this.
        EXPECT_EQ(source->InternalRelease(), 0u); // nothing holds the source after the drag
        ua::Pump();
        // Frees the window for the next row's target and must come before this target goes out of
        // scope.
        target.Revoke();
    }
    DestroyWindow(from);
    DestroyWindow(to);
    OleUninitialize();
}

} // namespace
