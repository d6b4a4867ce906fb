// OLE drag and drop between windows of this program, driven through the
// display's input queue as a user would drag.
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// Targets and source write to the same list, so the order of calls between them can be compared.
// Tests clear it just before the drag they check.
std::vector<std::string> g_calls;

// The letters come in the order of the table whatever the order of pressing: left button and Ctrl
// give "LC". No key gives "-".
std::string Keys(DWORD keys)
{
    std::string text;
    const std::pair<DWORD, const char*> names[]
        = { { MK_LBUTTON, "L" }, { MK_RBUTTON, "R" }, { MK_SHIFT, "S" }, { MK_CONTROL, "C" }, { MK_ALT, "A" } };
    for (auto [bit, name] : names)
        if (keys & bit)
            text += name;
    return text.empty() ? "-" : text;
}

// A target that logs each call with its key state and point, and answers
// the effects it was made with.
class Target final : public IDropTarget {
public:
    Target(const char* name, DWORD answer, UINT format)
        : m_name(name)
        , m_answer(answer)
        , m_format(format)
    {
    }
    // Offers no other interface. COM wants the result pointer null on failure.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    // Only counts and deletes nothing, as the targets live on the test's stack. The tests read the
    // count to see that references were given back.
    ULONG STDMETHODCALLTYPE Release() override { return --m_references; }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD keys, POINTL point, DWORD* effect) override
    {
        return Answer("enter", keys, point, effect);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override
    {
        return Answer("over", keys, point, effect);
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        g_calls.push_back(m_name + " leave");
        return S_OK;
    }
    // Copies the bytes before ReleaseStgMedium gives the block up. If the data lacks the format,
    // m_received stays as it was, and the drop is still logged and answered.
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override
    {
        FORMATETC format { CLIPFORMAT(m_format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
        STGMEDIUM medium {};
        if (SUCCEEDED(data->GetData(&format, &medium))) {
            auto* bytes = static_cast<const char*>(GlobalLock(medium.hGlobal));
            m_received.assign(bytes, GlobalSize(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        return Answer("drop", keys, point, effect);
    }

    ULONG references() const { return m_references; }
    std::string m_received;
    // A failure to return from DragOver. DragEnter still succeeds, so the drag is under way when
    // it strikes.
    HRESULT m_fail_over { S_OK };
    // A window to destroy from inside DragEnter, so that the target loses its window while the
    // drag is over it.
    HWND m_destroy_on_enter { nullptr };

private:
    // Logs the effect before overwriting it, so the last number is what the caller offered: the
    // allowed effects on enter and over, the agreed one on drop. "target enter L 320,30 3" means
    // copy (1) and move (2) were allowed.
    HRESULT Answer(const char* call, DWORD keys, POINTL point, DWORD* effect)
    {
        g_calls.push_back(m_name + " " + call + " " + Keys(keys) + " " + std::to_string(point.x) + ","
                          + std::to_string(point.y) + " " + std::to_string(*effect));
        if (std::strcmp(call, "enter") == 0 && m_destroy_on_enter)
            DestroyWindow(m_destroy_on_enter);
        // Returns without writing the effect, as a failing target may.
        if (std::strcmp(call, "over") == 0 && FAILED(m_fail_over))
            return m_fail_over;
        *effect = m_answer;
        return S_OK;
    }

    std::string m_name;
    DWORD m_answer;
    UINT m_format;
    // Starts with the test's own reference: 2 while registered for one window, 1 again afterwards.
    ULONG m_references { 1 };
};

// A source with the usual rules: Escape cancels, releasing the left button
// drops; it logs the effects it is shown and wants the default cursors.
class Source final : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_references; }
    // Escape is asked about first, so it cancels while the button is still held. Otherwise the
    // button decides: "LC" goes on, "C" drops.
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        g_calls.push_back(std::string("query ") + (escape ? "esc " : "") + Keys(keys));
        if (escape)
            return DRAGDROP_S_CANCEL;
        return keys & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
    }
    // Keeps the effects in order, so that the last one can be compared with the outcome of a drop.
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override
    {
        m_feedback.push_back(effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }

    ULONG references() const { return m_references; }
    std::vector<DWORD> m_feedback;

private:
    ULONG m_references { 1 };
};

HWND MakeWindow(HWND parent, int x, int y, int width, int height)
{
    // The initializer of the static runs once, so the class is registered with the first window
    // and reused by the rest.
    static const char* kClass = [] {
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "OleDragTestWindow";
        RegisterClassA(&wc);
        return "OleDragTestWindow";
    }();
    // A popup without a border has its client area exactly at x and y, so the tests can work out
    // screen points from these positions. For a child they are relative to the parent.
    DWORD style = (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE;
    return CreateWindowExA(0, kClass, "", style, x, y, width, height, parent, nullptr, nullptr, nullptr);
}

class OleDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drop targets can be registered only after this. S_OK rather than S_FALSE also shows that
        // no earlier initialization is still open on this thread.
        ASSERT_EQ(OleInitialize(nullptr), S_OK);
        m_format = RegisterClipboardFormatA("LTOverlayObject");
        // The windows are laid out apart, so that a screen point picks out one of them. The child
        // lies inside its parent and covers 350 to 450 across and 220 to 280 down on the screen.
        m_source_window = MakeWindow(nullptr, 0, 0, 200, 100);
        m_target_window = MakeWindow(nullptr, 300, 0, 200, 100);
        m_plain_window = MakeWindow(nullptr, 0, 200, 200, 100);
        m_parent_window = MakeWindow(nullptr, 300, 200, 200, 100);
        m_child_window = MakeWindow(m_parent_window, 50, 20, 100, 60);
        // Gets the messages from creating the windows out of the way before a test begins.
        ua::Pump();
    }
    void TearDown() override
    {
        // The child comes before its parent, because destroying a parent destroys its children and
        // would leave a dead handle in the list.
        for (HWND window : { m_child_window, m_source_window, m_target_window, m_plain_window, m_parent_window })
            DestroyWindow(window);
        ua::Pump();
        OleUninitialize();
        // Back at 0 only if whatever was initialized during the test has been undone.
        EXPECT_EQ(lintavo::win32::ComInitializations(), 0);
    }

    // A data object holding the bytes in the overlay format.
    IDataObject* OverlayData(const std::string& bytes)
    {
        // Comes with one reference, which passes to the caller of this method to release.
        IDataObject* data = lintavo::user::CreateDataObject();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        FORMATETC format { CLIPFORMAT(m_format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
        STGMEDIUM medium {};
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = block;
        // TRUE hands the block to the data object, so it is not freed here.
        EXPECT_EQ(data->SetData(&format, &medium, TRUE), S_OK);
        return data;
    }

    UINT m_format { 0 };
    HWND m_source_window {}, m_target_window {}, m_plain_window {}, m_parent_window {}, m_child_window {};
};

// One input step of a drag.
struct Step {
    // Move and Release use the point, KeyDown and KeyUp the key. Destroy uses neither.
    enum Kind { Move, KeyDown, KeyUp, Release, Destroy } kind;
    POINT point {};
    UINT key { 0 };
};

// The input of a row is queued before DoDragDrop is called. That call takes it from the queue in
// its own loop, so the whole drag happens inside it and g_calls then holds the complete exchange.
TEST_F(OleDrag, DragsBetweenWindows)
{
    // The length is needed because of the zero inside: 4 letters, 4 raw bytes and 15 characters of
    // text make 23. Data cut at the zero or converted as text would not compare equal.
    const std::string overlay("LTOV\0\x01\x02\xFF stored overlay", 23);
    struct Row {
        const char* name;
        // What the source permits, which the targets are offered on enter and over.
        DWORD allowed;
        DWORD answer; // what the targets answer
        std::vector<Step> steps;
        // Not always the source's last word: it may answer drop and the drag still ends as
        // cancelled, when there is no target or no agreed effect.
        HRESULT result;
        DWORD effect;
        // The source is queried at the start and when a key or button changes, not on plain moves.
        // That is why an enter or leave can stand between two queries.
        std::vector<std::string> calls;
    };
    // Screen points. onChild is 10,10 inside the child, and onParent lies in the parent to the
    // left of the child.
    const POINT start { 20, 20 }, onTarget { 320, 30 }, onTarget2 { 330, 40 }, onPlain { 20, 220 },
        onChild { 360, 230 }, onParent { 310, 210 };
    // With Ctrl held, the first row agrees on copy, so the drop is offered 1. In the second the
    // target takes only move, so Ctrl gives way and the drop is offered 2. From child to parent
    // the registered target stays the same, hence "over" and no leave and enter. Once the target's
    // window is destroyed the drag ends: the later move and release bring no further query.
    const Row rows[] = {
        { "copy drop with Ctrl",
          DROPEFFECT_COPY | DROPEFFECT_MOVE,
          DROPEFFECT_COPY | DROPEFFECT_MOVE,
          { { Step::Move, onTarget }, { Step::KeyDown, {}, VK_CONTROL }, { Step::Release, onTarget2 } },
          DRAGDROP_S_DROP,
          DROPEFFECT_COPY,
          { "query L", "target enter L 320,30 3", "query LC", "target over LC 320,30 3", "query C",
            "target drop C 330,40 1" } },
        { "move where the target refuses copy",
          DROPEFFECT_COPY | DROPEFFECT_MOVE,
          DROPEFFECT_MOVE,
          { { Step::KeyDown, {}, VK_CONTROL }, { Step::Move, onTarget }, { Step::Release, onTarget } },
          DRAGDROP_S_DROP,
          DROPEFFECT_MOVE,
          { "query L", "query LC", "target enter LC 320,30 3", "query C", "target drop C 320,30 2" } },
        { "Escape during the drag",
          DROPEFFECT_COPY,
          DROPEFFECT_COPY,
          { { Step::Move, onTarget }, { Step::KeyDown, {}, VK_ESCAPE } },
          DRAGDROP_S_CANCEL,
          DROPEFFECT_NONE,
          { "query L", "target enter L 320,30 1", "query esc L", "target leave" } },
        { "drop on a window without a target",
          DROPEFFECT_COPY,
          DROPEFFECT_COPY,
          { { Step::Move, onTarget }, { Step::Move, onPlain }, { Step::Release, onPlain } },
          DRAGDROP_S_CANCEL,
          DROPEFFECT_NONE,
          { "query L", "target enter L 320,30 1", "target leave", "query -" } },
        { "a child of a registered parent",
          DROPEFFECT_COPY,
          DROPEFFECT_COPY,
          { { Step::Move, onChild }, { Step::Move, onParent }, { Step::Release, onParent } },
          DRAGDROP_S_DROP,
          DROPEFFECT_COPY,
          { "query L", "parent enter L 360,230 1", "parent over L 310,210 1", "query -", "parent drop - 310,210 1" } },
        { "a target that answers no effect",
          DROPEFFECT_MOVE,
          DROPEFFECT_COPY,
          { { Step::Move, onTarget }, { Step::Release, onTarget } },
          DRAGDROP_S_CANCEL,
          DROPEFFECT_NONE,
          { "query L", "target enter L 320,30 2", "query -", "target leave" } },
        { "the target's window destroyed during the drag",
          DROPEFFECT_COPY,
          DROPEFFECT_COPY,
          { { Step::Move, onTarget }, { Step::Destroy }, { Step::Move, onTarget2 }, { Step::Release, onTarget2 } },
          DRAGDROP_S_CANCEL,
          DROPEFFECT_NONE,
          { "query L", "target enter L 320,30 1", "target leave" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, since one row destroys it. It covers the same area as
        // m_target_window, which has no target in this test.
        HWND target_window = MakeWindow(nullptr, 300, 0, 200, 100);
        Target target("target", row.answer, m_format), parent("parent", row.answer, m_format);
        ASSERT_EQ(RegisterDragDrop(target_window, &target), S_OK);
        ASSERT_EQ(RegisterDragDrop(m_parent_window, &parent), S_OK);
        // The test's own reference and the one held by the registration.
        EXPECT_EQ(target.references(), 2u);
        Source source;
        IDataObject* data = OverlayData(overlay);

        // The press is pumped through first, so the button is already down when DoDragDrop starts.
        // What follows stays in the queue.
        ua::Press(start);
        ua::Pump();
        ua::MoveMouse(start); // where the drag starts: over the source itself
        for (const Step& step : row.steps) {
            switch (step.kind) {
            case Step::Move:
                ua::MoveMouse(step.point);
                break;
            case Step::KeyDown:
                ua::KeyDown(step.key);
                break;
            case Step::KeyUp:
                ua::KeyUp(step.key);
                break;
            case Step::Release:
                ua::Release(step.point);
                break;
            case Step::Destroy:
                // Queues no input, only marks the window. DragEnter destroys it later, so the
                // place of this step in the list makes no difference.
                target.m_destroy_on_enter = target_window; // gone once the drag reaches it
                break;
            }
        }
        g_calls.clear();
        // No row expects this value, so a result that is not written shows up, also for a
        // cancelled drag.
        DWORD effect = 0xDEAD;
        HRESULT hr = DoDragDrop(data, &source, row.allowed, &effect);
        EXPECT_EQ(hr, row.result);
        EXPECT_EQ(effect, row.effect);
        EXPECT_EQ(g_calls, row.calls);
        EXPECT_EQ(GetCapture(), nullptr);
        if (row.result == DRAGDROP_S_DROP) {
            // rfind from position 0 tests for a prefix: the last logged call names the target that
            // received the drop.
            Target& receiver = row.calls.back().rfind("parent", 0) == 0 ? parent : target;
            EXPECT_EQ(receiver.m_received, overlay);
        }
        // Some rows end with Ctrl held, and the one with Escape never releases the button. Either
        // would change the keys seen in the next row.
        ua::KeyUp(VK_CONTROL);
        ua::Release(start);
        ua::Pump();

        // Destroying the window has already ended its registration, so there is nothing to revoke
        // then.
        if (IsWindow(target_window)) {
            EXPECT_EQ(RevokeDragDrop(target_window), S_OK);
        }
        EXPECT_EQ(RevokeDragDrop(m_parent_window), S_OK);
        DestroyWindow(target_window);
        EXPECT_EQ(target.references(), 1u);
        EXPECT_EQ(parent.references(), 1u);
        EXPECT_EQ(source.references(), 1u);
        if (row.result == DRAGDROP_S_DROP) {
            ASSERT_FALSE(source.m_feedback.empty());
            EXPECT_EQ(source.m_feedback.back(), row.effect); // the source was shown the agreed effect
        }
        // This was the last reference: neither the drag nor a target kept one.
        EXPECT_EQ(data->Release(), 0u);
    }
}

TEST_F(OleDrag, ATargetThatFailsEndsTheDrag)
{
    Target target("target", DROPEFFECT_COPY, m_format);
    target.m_fail_over = E_UNEXPECTED;
    ASSERT_EQ(RegisterDragDrop(m_target_window, &target), S_OK);
    Source source;
    IDataObject* data = OverlayData("x");
    ua::Press(POINT { 20, 20 });
    ua::Pump();
    // The first move brings DragEnter, which succeeds. The second brings the DragOver that fails.
    ua::MoveMouse(POINT { 320, 30 });
    ua::MoveMouse(POINT { 330, 30 });
    ua::MoveMouse(POINT { 340, 30 }); // left for the window once the drag has ended
    g_calls.clear();
    DWORD effect = 0xDEAD;
    // The target's failure code becomes the result of the whole drag, and the effect is still
    // written as none.
    EXPECT_EQ(DoDragDrop(data, &source, DROPEFFECT_COPY, &effect), E_UNEXPECTED);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    // The failing target still hears DragLeave, and the third move does not reach it.
    EXPECT_EQ(
        g_calls,
        (std::vector<std::string> { "query L", "target enter L 320,30 1", "target over L 330,30 1", "target leave" }));
    EXPECT_EQ(GetCapture(), nullptr);
    ua::Release(POINT { 340, 30 });
    ua::Pump();
    EXPECT_EQ(RevokeDragDrop(m_target_window), S_OK);
    EXPECT_EQ(target.references(), 1u);
    EXPECT_EQ(source.references(), 1u);
    EXPECT_EQ(data->Release(), 0u);
}

TEST_F(OleDrag, RegistrationIsOnePerWindowAndEndsWithTheWindow)
{
    Target target("t", DROPEFFECT_COPY, m_format);
    EXPECT_EQ(RegisterDragDrop(nullptr, &target), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RegisterDragDrop(m_plain_window, nullptr), E_INVALIDARG);
    EXPECT_EQ(RevokeDragDrop(m_plain_window), DRAGDROP_E_NOTREGISTERED);
    EXPECT_EQ(RegisterDragDrop(m_plain_window, &target), S_OK);
    EXPECT_EQ(RegisterDragDrop(m_plain_window, &target), DRAGDROP_E_ALREADYREGISTERED);
    // Still 2, so the refused second registration took no reference.
    EXPECT_EQ(target.references(), 2u);

    HWND owner = nullptr;
    IDropTarget* found = lintavo::user::DropTargetFor(m_plain_window, &owner);
    EXPECT_EQ(found, &target);
    EXPECT_EQ(owner, m_plain_window);
    // The lookup gives the caller a reference of its own. Kept, it would spoil the count at the
    // end of this test.
    found->Release();
    EXPECT_EQ(lintavo::user::DropTargetFor(m_child_window), nullptr); // its parent has none

    DestroyWindow(m_plain_window);
    // Keeps TearDown from destroying the dead handle.
    m_plain_window = nullptr;
    // The registration's reference went with the window, without a call to RevokeDragDrop.
    EXPECT_EQ(target.references(), 1u);
}

// Files dropped from another program (and automation's DropFiles where no
// window accepts WM_DROPFILES) reach the target as CF_HDROP.
TEST_F(OleDrag, DroppedFilesReachATargetAsHdrop)
{
    // Asks for CF_HDROP, so m_received ends up holding a whole DROPFILES block.
    Target target("target", DROPEFFECT_COPY, CF_HDROP);
    ASSERT_EQ(RegisterDragDrop(m_parent_window, &target), S_OK);
    g_calls.clear();
    // The point is relative to the child: its screen corner 350,220 plus 10,10 gives the 360,230
    // in the log. The child has no target, so the parent's is used.
    EXPECT_TRUE(ua::DropFiles(m_child_window, POINT { 10, 10 }, { "/tmp/a b.png", "/tmp/ü.avi" }));
    // Copy, move and link are offered (1 + 2 + 4 = 7), and the drop gets the 1 the target chose.
    // "-" shows that no button is reported as held.
    EXPECT_EQ(g_calls,
              (std::vector<std::string> { "target enter - 360,230 7", "target over - 360,230 7",
                                          "target drop - 360,230 1" }));
    // The target kept plain bytes, but DragQueryFileA reads a global block, so they are put back
    // into one. DragFinish frees it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, target.m_received.size());
    std::memcpy(GlobalLock(block), target.m_received.data(), target.m_received.size());
    GlobalUnlock(block);
    char name[MAX_PATH] = "";
    EXPECT_EQ(DragQueryFileA(HDROP(block), 0xFFFFFFFF, nullptr, 0), 2u);
    DragQueryFileA(HDROP(block), 1, name, sizeof name);
    EXPECT_STREQ(name, "/tmp/ü.avi");
    DragFinish(HDROP(block));

    // A target that refuses hears DragLeave instead of Drop.
    Target refusing("refusing", DROPEFFECT_NONE, CF_HDROP);
    ASSERT_EQ(RegisterDragDrop(m_plain_window, &refusing), S_OK);
    g_calls.clear();
    POINT at { 20, 220 };
    // Takes screen coordinates, unlike the call above: 20,220 arrives unchanged.
    EXPECT_EQ(lintavo::user::DropFilesOnTarget(m_plain_window, at, { "/tmp/x" }), DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(g_calls,
              (std::vector<std::string> { "refusing enter - 20,220 7", "refusing over - 20,220 7", "refusing leave" }));
    EXPECT_FALSE(ua::DropFiles(m_source_window, POINT { 5, 5 }, { "/tmp/x" })); // nobody takes files there
    EXPECT_EQ(RevokeDragDrop(m_parent_window), S_OK);
    EXPECT_EQ(RevokeDragDrop(m_plain_window), S_OK);
    EXPECT_EQ(target.references(), 1u);
    EXPECT_EQ(refusing.references(), 1u);
}

TEST(OleEffects, AgreedFromTargetSourceAndKeys)
{
    const DWORD copy = DROPEFFECT_COPY, move = DROPEFFECT_MOVE, link = DROPEFFECT_LINK, all = copy | move | link;
    // Only effects that both target and source accept can be agreed. Among those Ctrl prefers
    // copy, Shift prefers move, and without keys move comes first. A preference that is not on
    // offer falls back to what is left. The scroll flag stands beside the effect and is kept
    // although the source lists only copy.
    const struct {
        const char* name;
        DWORD target, allowed, keys, agreed;
    } rows[] = {
        { "Ctrl copies", all, all, MK_CONTROL, copy },
        { "Shift moves", all, all, MK_SHIFT, move },
        { "no keys: move first", all, all, 0, move },
        { "Ctrl where only move is offered", move, all, MK_CONTROL, move },
        { "Ctrl and Shift: the target's choice", copy | link, all, MK_CONTROL | MK_SHIFT, copy },
        { "the source does not allow it", move, copy, 0, DROPEFFECT_NONE },
        { "link alone", link, all, 0, link },
        { "scrolling stays", copy | DROPEFFECT_SCROLL, copy, 0, copy | DROPEFFECT_SCROLL },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(lintavo::user::AgreeDropEffect(row.target, row.allowed, row.keys), row.agreed);
    }
}

TEST(OleData, BlocksGoInAndComeOutAsCopies)
{
    IDataObject* data = lintavo::user::CreateDataObject();
    UINT custom = RegisterClipboardFormatA("LTOverlayObject");
    FORMATETC format { CLIPFORMAT(custom), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    // Nothing has been set yet, so the format itself is unknown.
    EXPECT_EQ(data->QueryGetData(&format), DV_E_FORMATETC);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(block), "abcd", 4);
    GlobalUnlock(block);
    STGMEDIUM medium {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    EXPECT_EQ(data->SetData(&format, &medium, FALSE), S_OK); // a copy: the block stays ours
    // Freed before anything is read back, so the bytes further down can only come from the
    // object's own copy.
    GlobalFree(block);
    EXPECT_EQ(data->QueryGetData(&format), S_OK);

    FORMATETC wrong = format;
    // The format is known now, so the error names the part that does not fit: first the medium,
    // then the aspect.
    wrong.tymed = TYMED_ISTREAM;
    EXPECT_EQ(data->QueryGetData(&wrong), DV_E_TYMED);
    wrong = format;
    wrong.dwAspect = DVASPECT_ICON;
    EXPECT_EQ(data->QueryGetData(&wrong), DV_E_DVASPECT);

    STGMEDIUM out {};
    ASSERT_EQ(data->GetData(&format, &out), S_OK);
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(out.hGlobal)), 4), "abcd");
    GlobalUnlock(out.hGlobal);
    STGMEDIUM small {};
    small.tymed = TYMED_HGLOBAL;
    small.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 2);
    // Four bytes do not fit into a block of two. The next call writes into the block GetData
    // returned, which has the right size.
    EXPECT_EQ(data->GetDataHere(&format, &small), STG_E_MEDIUMFULL);
    EXPECT_EQ(data->GetDataHere(&format, &out), S_OK);
    ReleaseStgMedium(&small);
    ReleaseStgMedium(&out);

    IDataObject* files = lintavo::user::CreateFileDataObject({ "/tmp/a b.png", "/tmp/ü.avi" });
    ASSERT_TRUE(files);
    FORMATETC drop { CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    // The medium was released above, so it can be filled again without losing a block.
    ASSERT_EQ(files->GetData(&drop, &out), S_OK);
    char name[MAX_PATH];
    EXPECT_EQ(DragQueryFileA(HDROP(out.hGlobal), 0xFFFFFFFF, nullptr, 0), 2u);
    DragQueryFileA(HDROP(out.hGlobal), 1, name, sizeof name);
    EXPECT_STREQ(name, "/tmp/ü.avi");
    ReleaseStgMedium(&out);

    // The formats in the order they were set.
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC listed[2];
    ULONG fetched = 0;
    // Asks for two where one was set: S_FALSE says fewer came, and fetched tells how many entries
    // are valid.
    EXPECT_EQ(formats->Next(2, listed, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(listed[0].cfFormat, custom);
    EXPECT_EQ(formats->Release(), 0u);
    EXPECT_EQ(files->Release(), 0u);
    EXPECT_EQ(data->Release(), 0u);
}

} // namespace
