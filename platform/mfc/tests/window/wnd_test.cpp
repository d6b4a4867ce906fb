/*
 * Exercises CWnd against live windows: hooking and unhooking a window procedure, creation and
 * destruction, temporary objects, reflection of a control's notifications, unpacking of message
 * parameters, menu commands, pretranslation, control text and styles. The window classes hold
 * little logic of their own; their handlers write short strings to a log, and a test sends a
 * message and compares the log and the answer with what it expects. Order is thus checked along
 * with content. Windows whose procedure is PlainProc stand for those made without the framework,
 * and the Family fixture hooks one of them as the child of a framework parent.
 */
#include <afxwin.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// PlainProc logs these as their offset from WM_USER, so "plain 2/5" in an expected log is WM_INNER
// with a wParam of 5.
constexpr UINT WM_OUTER = WM_USER + 1;
constexpr UINT WM_INNER = WM_USER + 2;
constexpr UINT WM_PLAIN = WM_USER + 3;
constexpr int ID_CHILD = 12;
constexpr UINT ID_MENU_ENABLED = 40;
constexpr UINT ID_MENU_DISABLED = 41;

// Shared by PlainProc and SubclassedWnd across tests, so a test that compares it has to clear it
// first.
std::vector<std::string> g_log;

// The procedure of a window made without the framework: it logs what
// reaches it and answers the message number plus the wParam.
LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // System messages stay out of the log; their number and order during creation would make exact
    // comparisons impossible.
    if (message >= WM_USER)
        g_log.push_back("plain " + std::to_string(message - WM_USER) + "/" + std::to_string(wParam));
    // The answer depends on both message and wParam, so a caller can tell which message came
    // through: WM_OUTER with 3 gives WM_USER + 4.
    if (message >= WM_USER)
        return static_cast<LRESULT>(message + wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Without a parent the window is a top-level one; with a parent it is a visible child that can be
// found by its id.
HWND MakePlainWindow(HWND parent = nullptr, int id = 0)
{
    // The static initialiser runs on the first call only, since registering the same class name
    // twice would fail; later calls see the first result again.
    static bool registered = [] {
        WNDCLASSA wc {};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "PlainWindow";
        return RegisterClassA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW;
    // For a child window the menu argument carries the control id, which is what GetDlgItem and
    // SubclassDlgItem look for.
    return CreateWindowExA(0, "PlainWindow", "plain", style, 0, 0, 100, 80, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

class SubclassedWnd : public CWnd {
public:
    // Becomes true only if the handle is already attached when PreSubclassWindow runs, so it
    // checks the timing as well as the call.
    bool preSubclassed = false;
    // What the previous procedure answered to WM_INNER. OnOuter drops the result of its nested
    // send, so the test reads it here.
    LRESULT innerDefault = 0;

    void PreSubclassWindow() override { preSubclassed = m_hWnd != nullptr; }

    afx_msg LRESULT OnOuter(WPARAM wParam, LPARAM)
    {
        g_log.push_back("outer " + std::to_string(wParam));
        // A nested send to the same window, whose handler passes its own
        // message on; Default() afterwards must pass on this one.
        SendMessage(WM_INNER, 5);
        // If the nested send left its own message as the current one, this would pass on WM_INNER
        // with 5 again, and "plain 2/5" would be logged twice with no "plain 1/3".
        return Default();
    }
    afx_msg LRESULT OnInner(WPARAM wParam, LPARAM)
    {
        g_log.push_back("inner " + std::to_string(wParam));
        innerDefault = Default();
        return innerDefault;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SubclassedWnd, CWnd)
ON_MESSAGE(WM_OUTER, OnOuter)
ON_MESSAGE(WM_INNER, OnInner)
END_MESSAGE_MAP()

TEST(Subclassing, HandlersFirstThenThePreviousProcedureThroughNestedSends)
{
    g_log.clear();
    HWND window = MakePlainWindow();
    ASSERT_NE(window, nullptr);
    {
        // The block ends the object's life while the window still exists, so the check after it
        // also covers the destructor.
        SubclassedWnd wnd;
        ASSERT_TRUE(wnd.SubclassWindow(window));
        EXPECT_TRUE(wnd.preSubclassed);
        EXPECT_EQ(CWnd::FromHandlePermanent(window), &wnd);
        EXPECT_FALSE(SubclassedWnd().SubclassWindow(window)); // one object per window

        EXPECT_EQ(SendMessageA(window, WM_OUTER, 3, 0), LRESULT(WM_OUTER + 3));
        EXPECT_EQ(wnd.innerDefault, LRESULT(WM_INNER + 5));
        // A message without an entry goes straight to the previous procedure.
        EXPECT_EQ(SendMessageA(window, WM_PLAIN, 1, 0), LRESULT(WM_PLAIN + 1));
        EXPECT_EQ(g_log, (std::vector<std::string> { "outer 3", "inner 5", "plain 2/5", "plain 1/3", "plain 3/1" }));

        // From here the window has its first procedure back: the next WM_OUTER logs "plain 1/4"
        // with no "outer 4" before it.
        EXPECT_EQ(wnd.UnsubclassWindow(), window);
        EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
        g_log.clear();
        EXPECT_EQ(SendMessageA(window, WM_OUTER, 4, 0), LRESULT(WM_OUTER + 4));
        EXPECT_EQ(g_log, (std::vector<std::string> { "plain 1/4" }));
    }
    EXPECT_TRUE(IsWindow(window)); // the unsubclassed object left it alone
    DestroyWindow(window);
}

class CreatedWnd : public CWnd {
public:
    bool refuse = false;
    // Not owned. The handlers use it without a null check and run inside CreateEx, so it must be
    // set before that call and the vector must outlive the window.
    std::vector<std::string>* events = nullptr;

    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        events->push_back(std::string("create ") + cs->lpszName);
        // An answer of -1 to WM_CREATE makes Windows give up the creation, and CreateEx then
        // fails.
        return refuse ? -1 : CWnd::OnCreate(cs);
    }
    afx_msg void OnSize(UINT, int cx, int cy)
    {
        events->push_back("size " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    afx_msg void OnDestroy() { events->push_back("destroy"); }
    void PostNcDestroy() override { events->push_back("post-nc-destroy"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CreatedWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST(Creation, FrameworkWindowsSeeTheirOwnCreationAndDestruction)
{
    std::vector<std::string> events;
    CreatedWnd wnd;
    wnd.events = &events;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, 0, 0, 120, 90, nullptr, nullptr));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    ASSERT_FALSE(events.empty());
    // Only the first entry is compared, because size messages may add more during creation.
    EXPECT_EQ(events.front(), "create main");
    // Copied now because DestroyWindow clears m_hWnd, and the handle is still needed to look in
    // the permanent map.
    HWND window = wnd.m_hWnd;
    events.clear();
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(events, (std::vector<std::string> { "destroy", "post-nc-destroy" }));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);

    // A refused WM_CREATE fails the creation and leaves the object free.
    events.clear();
    CreatedWnd refused;
    refused.events = &events;
    refused.refuse = true;
    EXPECT_FALSE(refused.CreateEx(0, nullptr, "refused", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr));
    EXPECT_EQ(refused.m_hWnd, nullptr);
    // The two ends of the log are enough: creation was tried, and PostNcDestroy came last even
    // though CreateEx failed.
    EXPECT_EQ(events.front(), "create refused");
    EXPECT_EQ(events.back(), "post-nc-destroy");
}

TEST(Creation, WindowsOfAnotherClassAreSubclassedOnceMade)
{
    MakePlainWindow(); // registers the class
    g_log.clear();
    SubclassedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "PlainWindow", "plain", WS_OVERLAPPEDWINDOW, 0, 0, 60, 40, nullptr, nullptr));
    EXPECT_TRUE(wnd.preSubclassed);
    // The replaced procedure is kept here, and Default() calls it; this is how WM_INNER with 2
    // gets its answer below.
    EXPECT_EQ(wnd.m_pfnSuper, &PlainProc);
    EXPECT_EQ(wnd.SendMessage(WM_INNER, 2), LRESULT(WM_INNER + 2));
    EXPECT_EQ(g_log, (std::vector<std::string> { "inner 2", "plain 2/2" }));
    HWND window = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(window));
}

TEST(Creation, TemporaryObjectsForWindowsWithoutOne)
{
    HWND window = MakePlainWindow();
    // Temporary objects may be deleted when the framework cleans its maps. The lock holds that
    // off, and the pointer is not used after the unlock.
    AfxLockTempMaps();
    CWnd* temporary = CWnd::FromHandle(window);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, window);
    EXPECT_EQ(CWnd::FromHandle(window), temporary);
    // FromHandle made an object, but only a temporary one; the permanent map must still know
    // nothing of this window.
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    temporary->SetWindowText("renamed");
    CString text;
    temporary->GetWindowText(text);
    EXPECT_STREQ(text, "renamed");
    AfxUnlockTempMaps();
    // The temporary never destroys its window.
    EXPECT_TRUE(IsWindow(window));
    DestroyWindow(window);
}

// A control with its own reflect entries, and a parent with entries for the
// same notifications.
class ChildWnd : public CWnd {
public:
    std::vector<std::string>* log = nullptr;
    // Returned by the reflected EN_CHANGE handler: TRUE ends the routing at the child, FALSE lets
    // the parent's own entry run as well.
    BOOL spareParent = FALSE;

    afx_msg BOOL OnReflectedChange()
    {
        log->push_back("child change");
        return spareParent;
    }
    afx_msg void OnReflectedClick(NMHDR*, LRESULT* result)
    {
        log->push_back("child click");
        *result = 11;
    }
    // A null brush means the child declines, and the colour message then goes on to the parent's
    // default handling.
    afx_msg HBRUSH CtlColor(CDC*, UINT type)
    {
        log->push_back("child colour " + std::to_string(type));
        return type == CTLCOLOR_STATIC ? brush : nullptr;
    }
    afx_msg void DrawItem(LPDRAWITEMSTRUCT item) { log->push_back("child draw " + std::to_string(item->itemID)); }
    // Writes no log entry, so the test sees this call only through the height of 17.
    afx_msg void MeasureItem(LPMEASUREITEMSTRUCT item) { item->itemHeight = 17; }
    HBRUSH brush = reinterpret_cast<HBRUSH>(0x1234);

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ChildWnd, CWnd)
ON_CONTROL_REFLECT_EX(EN_CHANGE, OnReflectedChange)
ON_NOTIFY_REFLECT(NM_CLICK, OnReflectedClick)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_DRAWITEM_REFLECT()
ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

class ParentWnd : public CWnd {
public:
    // The child writes here too, through its pointer, so one list shows the order in which the two
    // were called.
    std::vector<std::string> log;

    afx_msg void OnChildChange() { log.push_back("parent change"); }
    afx_msg void OnChildDoubleClick(NMHDR* header, LRESULT* result)
    {
        log.push_back("parent dblclk " + std::to_string(header->idFrom));
        *result = 22;
    }
    afx_msg void OnMenuEnabled() { log.push_back("menu enabled"); }
    afx_msg void OnMenuDisabled() { log.push_back("menu disabled"); }
    // Run before the command itself; disabling the item here keeps OnMenuDisabled from being
    // called.
    afx_msg void OnUpdateMenuDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    // Logs each message it is asked about but claims key presses only, so the log and the result
    // can be checked apart.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        log.push_back("parent pretranslate");
        return msg->message == WM_KEYDOWN;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ParentWnd, CWnd)
ON_EN_CHANGE(ID_CHILD, OnChildChange)
ON_NOTIFY(NM_DBLCLK, ID_CHILD, OnChildDoubleClick)
ON_COMMAND(ID_MENU_ENABLED, OnMenuEnabled)
ON_COMMAND(ID_MENU_DISABLED, OnMenuDisabled)
ON_UPDATE_COMMAND_UI(ID_MENU_DISABLED, OnUpdateMenuDisabled)
END_MESSAGE_MAP()

class Family : public ::testing::Test {
protected:
    // The plain child must exist before SubclassDlgItem can find it by id, and its log pointer is
    // set before hooking because its handlers use it unchecked.
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, nullptr, nullptr));
        child.log = &parent.log;
        ASSERT_NE(MakePlainWindow(parent.m_hWnd, ID_CHILD), nullptr);
        ASSERT_TRUE(child.SubclassDlgItem(ID_CHILD, &parent));
    }
    // Destroying the parent window takes the child window with it, while both C++ objects are
    // still alive.
    void TearDown() override { parent.DestroyWindow(); }

    // The header may live on the stack because SendMessage returns only after the handlers are
    // done with it.
    LRESULT Notify(UINT code)
    {
        NMHDR header { child.m_hWnd, ID_CHILD, code };
        return parent.SendMessage(WM_NOTIFY, ID_CHILD, reinterpret_cast<LPARAM>(&header));
    }

    // Declared before the child so that it is destroyed after it: child.log points into this
    // object.
    ParentWnd parent;
    ChildWnd child;
};

TEST_F(Family, NotificationsAreReflectedToTheChildFirst)
{
    EXPECT_EQ(parent.GetDlgItem(ID_CHILD), &child);
    struct Row {
        const char* name;
        BOOL spareParent;
        std::vector<std::string> log;
    };
    const Row rows[] = {
        { "child declines, parent handles too", FALSE, { "child change", "parent change" } },
        { "child handles for good", TRUE, { "child change" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        parent.log.clear();
        child.spareParent = row.spareParent;
        parent.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CHILD, EN_CHANGE), reinterpret_cast<LPARAM>(child.m_hWnd));
        EXPECT_EQ(parent.log, row.log);
    }

    parent.log.clear();
    EXPECT_EQ(Notify(NM_CLICK), 11);
    // The child has no entry for NM_DBLCLK, so the parent's entry for id 12 answers.
    EXPECT_EQ(Notify(NM_DBLCLK), 22);
    EXPECT_EQ(parent.log, (std::vector<std::string> { "child click", "parent dblclk 12" }));
}

TEST_F(Family, OwnerDrawingAndColoursAreReflected)
{
    LPARAM control = reinterpret_cast<LPARAM>(child.m_hWnd);
    // The child's brush for its static colours; for another kind it has
    // none and the parent's default answers.
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLORSTATIC, 0, control), reinterpret_cast<LRESULT>(child.brush));
    EXPECT_NE(parent.SendMessage(WM_CTLCOLOREDIT, 0, control), reinterpret_cast<LRESULT>(child.brush));

    DRAWITEMSTRUCT draw {};
    draw.CtlType = ODT_BUTTON;
    draw.CtlID = ID_CHILD;
    draw.itemID = 3;
    draw.hwndItem = child.m_hWnd;
    EXPECT_EQ(parent.SendMessage(WM_DRAWITEM, ID_CHILD, reinterpret_cast<LPARAM>(&draw)), TRUE);
    // This structure has no window handle, unlike DRAWITEMSTRUCT, so the control can be found only
    // by its id.
    MEASUREITEMSTRUCT measure {};
    measure.CtlType = ODT_LISTBOX;
    measure.CtlID = ID_CHILD;
    parent.SendMessage(WM_MEASUREITEM, ID_CHILD, reinterpret_cast<LPARAM>(&measure));
    EXPECT_EQ(measure.itemHeight, 17u);
    EXPECT_EQ(parent.log, (std::vector<std::string> { "child colour 6", "child colour 1", "child draw 3" }));
}

class CrackedWnd : public CWnd {
public:
    std::vector<std::string> seen;

    afx_msg void OnMouseMove(UINT flags, CPoint point)
    {
        seen.push_back("move " + std::to_string(flags) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized)
    {
        seen.push_back("activate " + std::to_string(state) + " " + (other ? "other" : "none") + " "
                       + std::to_string(minimized));
    }
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message)
    {
        seen.push_back("cursor " + std::to_string(hit) + " " + std::to_string(message));
        return TRUE;
    }
    afx_msg void OnSize(UINT type, int cx, int cy)
    {
        seen.push_back("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params)
    {
        seen.push_back("nccalc " + std::to_string(calcValidRects) + " " + std::to_string(params->rgrc[0].right));
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CrackedWnd, CWnd)
ON_WM_MOUSEMOVE()
ON_WM_ACTIVATE()
ON_WM_SETCURSOR()
ON_WM_SIZE()
ON_WM_NCCALCSIZE()
END_MESSAGE_MAP()

TEST(Dispatch, ParametersAreCrackedForTheHandlers)
{
    CrackedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "cracked", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    // Creation already sent messages such as WM_NCCALCSIZE to these handlers.
    wnd.seen.clear();
    NCCALCSIZE_PARAMS sizes {};
    sizes.rgrc[0] = RECT { 0, 0, 77, 50 };
    struct Row {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
        const char* seen;
    };
    // Worked values: WM_SETCURSOR has HTCLIENT (1) in the low word and WM_MOUSEMOVE (512) in the
    // high one. A zero lParam in WM_ACTIVATE means no other window, hence "none". A width of 40000
    // read as a signed word would come out as -25536.
    const Row rows[] = {
        // Coordinates are signed words: a point left of and above the window.
        { WM_MOUSEMOVE, 1 /* left button down */, MAKELPARAM(-5, -7), 0, "move 1 -5,-7" },
        { WM_ACTIVATE, MAKEWPARAM(1 /* active */, 1), 0, 0, "activate 1 none 1" },
        { WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), TRUE, "cursor 1 512" },
        // Sizes are unsigned words.
        { WM_SIZE, SIZE_RESTORED, MAKELPARAM(40000, 30), 0, "size 0 40000x30" },
        { WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&sizes), 0, "nccalc 1 77" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seen);
        wnd.seen.clear();
        EXPECT_EQ(wnd.SendMessage(row.message, row.wParam, row.lParam), row.answer);
        EXPECT_EQ(wnd.seen, std::vector<std::string> { row.seen });
    }
    wnd.DestroyWindow();
}

TEST_F(Family, MenuCommandsRespectTheirUpdateHandlers)
{
    // A zero high word and a zero lParam mark the command as coming from a menu and not from a
    // control.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(ID_MENU_ENABLED, 0), 0);
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(ID_MENU_DISABLED, 0), 0);
    EXPECT_EQ(parent.log, (std::vector<std::string> { "menu enabled" }));
}

TEST_F(Family, PreTranslationWalksFromTheWindowUpToTheStop)
{
    // ChildWnd does not override PreTranslateMessage, so the walk goes on to the parent, which
    // claims the key. Of the three walks here, the first and the last reach the parent, hence two
    // log entries.
    MSG key { child.m_hWnd, WM_KEYDOWN, 'A', 0, 0, {} };
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(parent.m_hWnd, &key));
    // The walk ends at the stop window: the parent is not asked.
    EXPECT_FALSE(CWnd::WalkPreTranslateTree(child.m_hWnd, &key));
    MSG character { child.m_hWnd, WM_CHAR, 'A', 0, 0, {} };
    EXPECT_FALSE(CWnd::WalkPreTranslateTree(parent.m_hWnd, &character));
    EXPECT_EQ(parent.log, (std::vector<std::string> { "parent pretranslate", "parent pretranslate" }));
}

TEST_F(Family, NumbersInControls)
{
    struct Row {
        const char* text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    };
    // Blanks around a number are accepted, but trailing letters or an empty text are not.
    // 4294967295 fits an unsigned value but exceeds the signed limit of 2147483647, and a minus
    // sign is refused when unsigned is asked for.
    const Row rows[] = {
        { " 42 ", TRUE, TRUE, 42 },       { "-7", TRUE, TRUE, static_cast<UINT>(-7) },
        { "-7", FALSE, FALSE, 0 },        { "4294967295", FALSE, TRUE, 4294967295u },
        { "4294967295", TRUE, FALSE, 0 }, { "12px", TRUE, FALSE, 0 },
        { "", TRUE, FALSE, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        parent.SetDlgItemText(ID_CHILD, row.text);
        // Starts as the opposite of the expected value, so the check fails if the call never
        // writes it.
        BOOL translated = !row.translated;
        EXPECT_EQ(parent.GetDlgItemInt(ID_CHILD, &translated, row.isSigned), row.value);
        EXPECT_EQ(translated, row.translated);
    }
    parent.SetDlgItemInt(ID_CHILD, static_cast<UINT>(-12));
    CString text;
    parent.GetDlgItemText(ID_CHILD, text);
    EXPECT_STREQ(text, "-12");
    // The same 32 bits read as unsigned: 4294967296 - 12 = 4294967284.
    parent.SetDlgItemInt(ID_CHILD, static_cast<UINT>(-12), FALSE);
    parent.GetDlgItemText(ID_CHILD, text);
    EXPECT_STREQ(text, "4294967284");
}

TEST_F(Family, StyleChangesAndCentring)
{
    EXPECT_TRUE(child.ModifyStyle(WS_VISIBLE, WS_TABSTOP));
    // The mask leaves out the other style bits, such as WS_CHILD, and shows one bit removed and
    // one added by a single call.
    EXPECT_EQ(child.GetStyle() & (WS_VISIBLE | WS_TABSTOP), DWORD(WS_TABSTOP));
    EXPECT_FALSE(child.ModifyStyle(0, WS_TABSTOP)); // nothing changed
    EXPECT_TRUE(child.ModifyStyleEx(0, WS_EX_CLIENTEDGE));
    EXPECT_TRUE(child.GetExStyle() & WS_EX_CLIENTEDGE);

    child.MoveWindow(0, 0, 40, 30);
    child.CenterWindow();
    CRect client;
    parent.GetClientRect(&client);
    CRect placed;
    child.GetWindowRect(&placed);
    // GetWindowRect gives screen coordinates, while a child is centred in its parent's client
    // area. Only the top left corner is converted, since right and bottom are not read.
    parent.ScreenToClient(&placed.TopLeft());
    // With a client area 190 wide, for example, the left edge is (190 - 40) / 2 = 75; the division
    // drops an odd pixel.
    EXPECT_EQ(placed.left, (client.Width() - 40) / 2);
    EXPECT_EQ(placed.top, (client.Height() - 30) / 2);
}

} // namespace
