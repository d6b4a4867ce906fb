// The "Edit" control: its messages, the notifications it sends and their
// order, typing and selecting with the keyboard and the mouse (driven as a
// user would), multi-line layout and scrolling, the limit, undo, the
// clipboard, passwords and the colours it asks of its parent.
#include <display/presenter.h>
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// Make gives this id to every control it creates, so Parent can tell an edit's notifications from
// a command that carries another id, such as the 1 that Enter sends in the dialog test.
constexpr int kId = 100;

// Window procedures cannot reach the fixture, so what Parent receives is kept here in order of
// arrival. SetUp, Make and MakeFocused empty it; a test that checks a later step clears it again
// just before that step.
std::vector<std::string> g_log;
// While this is null the question falls through to DefWindowProcA. A test that sets it owns the
// brush and must put null back before deleting it, because Parent hands out whatever is here.
HBRUSH g_edit_brush = nullptr; // what the parent answers to WM_CTLCOLOREDIT

// A code outside the list still gets an entry, "code " and its number, so an unexpected
// notification shows up in a failed comparison instead of vanishing.
std::string NameOf(UINT code)
{
    switch (code) {
    case EN_SETFOCUS:
        return "setfocus";
    case EN_KILLFOCUS:
        return "killfocus";
    case EN_CHANGE:
        return "change";
    case EN_UPDATE:
        return "update";
    case EN_MAXTEXT:
        return "maxtext";
    case EN_HSCROLL:
        return "hscroll";
    case EN_VSCROLL:
        return "vscroll";
    }
    return "code " + std::to_string(code);
}

// Records what the controls send and answers it. Commands end here with 0, while the colour
// questions are logged and then, unless a brush is set, passed on for the default colours.
LRESULT CALLBACK Parent(HWND h, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_COMMAND:
        // The low word of WPARAM is the sender's id and the high word the notification code.
        // Entries for other ids start with "command", so the two kinds cannot be confused in the
        // log.
        if (LOWORD(w) == kId)
            g_log.push_back(NameOf(HIWORD(w)));
        else
            g_log.push_back("command " + std::to_string(LOWORD(w)));
        return 0;
    case WM_CTLCOLOREDIT:
        g_log.push_back("ctlcolor edit");
        // The text colour and background mode are set on the control's own device context before
        // the brush is returned, since the control draws with that context afterwards.
        if (g_edit_brush) {
            SetTextColor(reinterpret_cast<HDC>(w), RGB(255, 255, 0));
            SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
            return reinterpret_cast<LRESULT>(g_edit_brush);
        }
        break;
    case WM_CTLCOLORSTATIC:
        g_log.push_back("ctlcolor static");
        break;
    }
    return DefWindowProcA(h, m, w, l);
}

// The notifications only, without the colour questions of painting.
std::vector<std::string> Notifications()
{
    std::vector<std::string> out;
    // rfind with position 0 can match only at the very start, so this is a prefix test: "ctlcolor
    // edit" and "ctlcolor static" are dropped, "change" and "command 1" stay.
    for (const std::string& entry : g_log)
        if (entry.rfind("ctlcolor", 0) != 0)
            out.push_back(entry);
    return out;
}

// Gives each test a fresh parent window, an empty log and a reset clipboard. Tests create their
// edits through Make or MakeFocused, act on them by messages or simulated input, pump, and then
// compare text, selection and log.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A static initialiser runs once per process, and the class must be registered just once:
        // SetUp runs for each test, and a second RegisterClassA with the same name would fail.
        static ATOM atom = [] {
            WNDCLASSA wc {};
            wc.lpfnWndProc = Parent;
            wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            wc.lpszClassName = "EditTestParent";
            return RegisterClassA(&wc);
        }();
        (void)atom;
        // The clipboard outlives a single test, so it is reset both here and in TearDown;
        // otherwise a check that nothing was copied could see text from an earlier test.
        user::ResetClipboard();
        m_parent = CreateWindowExA(0, "EditTestParent", "", WS_POPUP | WS_VISIBLE, 40, 40, 420, 300, nullptr, nullptr,
                                   nullptr, nullptr);
        // Pumping comes before clearing the log, so that whatever creating the parent causes is
        // delivered first and does not count as part of the test.
        ua::Pump();
        g_log.clear();
        g_edit_brush = nullptr;
    }
    void TearDown() override
    {
        // Destroying the parent destroys its children too, so a test may leave its edits alive.
        // Objects such as brushes and fonts are still the test's own to delete.
        DestroyWindow(m_parent);
        ua::Pump();
        user::ResetClipboard();
    }

    // Creates an edit and forgets what its creation logged, so a test starts from an empty log.
    // Each edit has the same id, so with two of them alive the log does not say which one spoke;
    // width and height include the sunken border.
    HWND Make(DWORD style, const char* text = "", int width = 200, int height = 24, int x = 10, int y = 10)
    {
        HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y,
                                    width, height, m_parent, reinterpret_cast<HMENU>(kId), nullptr, nullptr);
        ua::Pump();
        g_log.clear();
        return edit;
    }
    // Focused, and the messages of taking the focus forgotten.
    HWND MakeFocused(DWORD style, const char* text = "", int width = 200, int height = 24)
    {
        // Make has already pumped and cleared, but SetFocus causes new notifications, so a second
        // pump and clear are needed. The edit lies at Make's default position, which matters when
        // a test makes a second one.
        HWND edit = Make(style, text, width, height);
        SetFocus(edit);
        ua::Pump();
        g_log.clear();
        return edit;
    }

    HWND m_parent { nullptr };
};

std::string Text(HWND edit)
{
    return ua::TextOf(edit);
}

// The pointers receive full 32-bit positions, whereas the packed return value has only 16 bits for
// each. The lower position comes first, so the result does not show at which end the caret is.
std::pair<DWORD, DWORD> Selection(HWND edit)
{
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return { start, end };
}

using Sel = std::pair<DWORD, DWORD>;

// The screen point in the middle of the line, at the left edge of a
// character.
POINT ScreenOfChar(HWND edit, int index)
{
    // The answer packs client coordinates into two 16-bit halves. Reading them as short keeps the
    // sign, which matters once text has scrolled and a character lies left of the client area; the
    // 6 moves the point down from the line's top into its letters.
    LRESULT at = SendMessageA(edit, EM_POSFROMCHAR, WPARAM(index), 0);
    POINT p { short(LOWORD(at)), short(HIWORD(at)) + 6 };
    ClientToScreen(edit, &p);
    return p;
}

// The modifier is held down around the key and released before pumping, so no later input in the
// test is taken as modified.
void WithKey(UINT modifier, UINT key)
{
    ua::KeyDown(modifier);
    ua::PressKey(key);
    ua::KeyUp(modifier);
    ua::Pump();
}

// This takes a key; ua::Press, used for dragging, takes a screen point. The pump runs once, after
// all the presses.
void Press(UINT key, int times = 1)
{
    for (int i = 0; i < times; ++i)
        ua::PressKey(key);
    ua::Pump();
}

// Runs a table of message sequences, each on an edit of its own. The steps of a case build on each
// other: a selection set by one is what the next replaces or reads.
TEST_F(EditTest, MessagesAnswerAsDocumented)
{
    // One SendMessageA call and the value it must return. Text arguments travel as pointers cast
    // to LPARAM, so they have to be string literals or otherwise outlive the table.
    struct Step {
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
        LRESULT expected;
    };
    // The steps run in order, and `after` is the whole text once they are done, which also catches
    // a message that returns the right value but changes the text wrongly.
    struct Case {
        const char* name;
        DWORD style;
        const char* text;
        std::vector<Step> steps;
        const char* after;
    };
    // The offsets expected below come from this text, where each line break counts as two
    // characters: the lines start at 0, 5, 16 and 18 and the text ends at 22. Position 22 is
    // therefore past the last character, and EM_POSFROMCHAR answers -1 for it.
    const char* lines = "one\r\ntwo words\r\n\r\nlast";
    // Some rows pin down rules that are easy to lose. A limit of 5 cuts "abcdefg" to "abcde", and
    // setting 0 means the largest limit, not none allowed. Read-only stops the user but not
    // EM_REPLACESEL, so "x" becomes "zx". Undo swaps two states: "abcdef" goes to "abc", back to
    // "abcdef", and with the third undo to "abc" again. WM_SETTEXT clears the modify flag.
    const Case cases[] = {
        { "select a range",
          0,
          "hello world",
          { { EM_SETSEL, 2, 5, 0 }, { EM_GETSEL, 0, 0, MAKELONG(2, 5) } },
          "hello world" },
        { "reversed range keeps the caret at its end",
          0,
          "hello",
          { { EM_SETSEL, 4, 1, 0 }, { EM_GETSEL, 0, 0, MAKELONG(1, 4) } },
          "hello" },
        { "0, -1 selects all", 0, "hello", { { EM_SETSEL, 0, -1, 0 }, { EM_GETSEL, 0, 0, MAKELONG(0, 5) } }, "hello" },
        { "-1 removes the selection",
          0,
          "hello",
          { { EM_SETSEL, 1, 3, 0 }, { EM_SETSEL, WPARAM(-1), 0, 0 }, { EM_GETSEL, 0, 0, MAKELONG(3, 3) } },
          "hello" },
        { "beyond the end is the end",
          0,
          "abc",
          { { EM_SETSEL, 7, 9, 0 }, { EM_GETSEL, 0, 0, MAKELONG(3, 3) } },
          "abc" },
        { "replace the selection",
          0,
          "hello world",
          { { EM_SETSEL, 0, 5, 0 },
            { EM_REPLACESEL, TRUE, LPARAM("howdy"), 0 },
            { EM_GETSEL, 0, 0, MAKELONG(5, 5) },
            { EM_GETMODIFY, 0, 0, TRUE },
            { EM_CANUNDO, 0, 0, TRUE } },
          "howdy world" },
        { "replace without undo",
          0,
          "abc",
          { { EM_SETSEL, 3, 3, 0 }, { EM_REPLACESEL, FALSE, LPARAM("d"), 0 }, { EM_CANUNDO, 0, 0, FALSE } },
          "abcd" },
        { "limit",
          0,
          "",
          { { EM_GETLIMITTEXT, 0, 0, 0x7FFF },
            { EM_SETLIMITTEXT, 5, 0, 0 },
            { EM_GETLIMITTEXT, 0, 0, 5 },
            { EM_REPLACESEL, TRUE, LPARAM("abcdefg"), 0 },
            { EM_LIMITTEXT, 0, 0, 0 },
            { EM_GETLIMITTEXT, 0, 0, 0x7FFFFFFE } },
          "abcde" },
        { "modify flag",
          0,
          "x",
          { { EM_GETMODIFY, 0, 0, FALSE },
            { EM_SETMODIFY, TRUE, 0, 0 },
            { EM_GETMODIFY, 0, 0, TRUE },
            { WM_SETTEXT, 0, LPARAM("y"), TRUE },
            { EM_GETMODIFY, 0, 0, FALSE } },
          "y" },
        { "read-only style",
          0,
          "x",
          { { EM_SETREADONLY, TRUE, 0, TRUE }, { EM_REPLACESEL, TRUE, LPARAM("z"), 0 } },
          "zx" },
        { "margins",
          0,
          "",
          { { EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(7, 9), 0 },
            { EM_GETMARGINS, 0, 0, MAKELONG(7, 9) },
            { EM_SETMARGINS, EC_RIGHTMARGIN, MAKELONG(1, 3), 0 },
            { EM_GETMARGINS, 0, 0, MAKELONG(7, 3) } },
          "" },
        { "password character",
          ES_PASSWORD,
          "secret",
          { { EM_GETPASSWORDCHAR, 0, 0, '*' },
            { EM_SETPASSWORDCHAR, '#', 0, 0 },
            { EM_GETPASSWORDCHAR, 0, 0, '#' },
            { EM_SETPASSWORDCHAR, 0, 0, 0 },
            { EM_GETPASSWORDCHAR, 0, 0, 0 } },
          "secret" },
        { "no password character without the style", 0, "a", { { EM_GETPASSWORDCHAR, 0, 0, 0 } }, "a" },
        { "single-line line queries",
          0,
          "abc",
          { { EM_GETLINECOUNT, 0, 0, 1 },
            { EM_LINEINDEX, 0, 0, 0 },
            { EM_LINELENGTH, 0, 0, 3 },
            { EM_LINEFROMCHAR, 2, 0, 0 },
            { EM_GETFIRSTVISIBLELINE, 0, 0, 0 } },
          "abc" },
        { "multi-line line queries",
          ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
          lines,
          { { EM_GETLINECOUNT, 0, 0, 4 },
            { EM_LINEINDEX, 0, 0, 0 },
            { EM_LINEINDEX, 1, 0, 5 },
            { EM_LINEINDEX, 2, 0, 16 },
            { EM_LINEINDEX, 3, 0, 18 },
            { EM_LINEINDEX, 4, 0, -1 },
            { EM_LINELENGTH, 5, 0, 9 },
            { EM_LINELENGTH, 16, 0, 0 },
            { EM_LINELENGTH, 20, 0, 4 },
            { EM_LINEFROMCHAR, 0, 0, 0 },
            { EM_LINEFROMCHAR, 7, 0, 1 },
            { EM_LINEFROMCHAR, 19, 0, 3 },
            { EM_LINEFROMCHAR, 99, 0, 3 },
            { EM_SETSEL, 8, 8, 0 },
            { EM_LINEINDEX, WPARAM(-1), 0, 5 },
            { EM_LINEFROMCHAR, WPARAM(-1), 0, 1 },
            { EM_POSFROMCHAR, 22, 0, -1 } },
          lines },
        { "undo twice is a redo",
          0,
          "abc",
          { { EM_SETSEL, 3, 3, 0 },
            { EM_REPLACESEL, TRUE, LPARAM("def"), 0 },
            { EM_UNDO, 0, 0, TRUE },
            { EM_UNDO, 0, 0, TRUE },
            { WM_UNDO, 0, 0, TRUE },
            { EM_GETSEL, 0, 0, MAKELONG(3, 3) } },
          "abc" },
        { "empty undo buffer",
          0,
          "abc",
          { { EM_REPLACESEL, TRUE, LPARAM("x"), 0 },
            { EM_EMPTYUNDOBUFFER, 0, 0, 0 },
            { EM_CANUNDO, 0, 0, FALSE },
            { EM_UNDO, 0, 0, FALSE } },
          "xabc" },
        { "upper case", ES_UPPERCASE, "", { { EM_REPLACESEL, TRUE, LPARAM("MiXed"), 0 } }, "MIXED" },
        { "lower case", ES_LOWERCASE, "", { { EM_REPLACESEL, TRUE, LPARAM("MiXed"), 0 } }, "mixed" },
        { "clear", 0, "abcdef", { { EM_SETSEL, 1, 3, 0 }, { WM_CLEAR, 0, 0, 0 } }, "adef" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ES_AUTOHSCROLL is added to each case so that the width of the control neither refuses
        // inserted text nor wraps the multi-line sample, whose line numbers depend on its own
        // breaks alone.
        HWND edit = Make(c.style | ES_AUTOHSCROLL, c.text);
        for (const Step& step : c.steps)
            EXPECT_EQ(SendMessageA(edit, step.message, step.wparam, step.lparam), step.expected)
                << "message " << std::hex << step.message;
        EXPECT_EQ(Text(edit), c.after);
        // The cases share one position and one id, so each edit goes before the next is made.
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, TextIsReadAndWrittenWithTheWindowText)
{
    HWND edit = Make(ES_AUTOHSCROLL, "first");
    EXPECT_EQ(GetWindowTextLengthA(edit), 5);
    // Four bytes hold three characters and the terminator, so "first" is cut to "fir" and the
    // returned count leaves the terminator out.
    char small[4];
    EXPECT_EQ(GetWindowTextA(edit, small, sizeof(small)), 3);
    EXPECT_STREQ(small, "fir");
    EXPECT_TRUE(SetWindowTextA(edit, "second"));
    EXPECT_EQ(Text(edit), "second");
    EXPECT_EQ(Selection(edit), Sel(0, 0));
    // A single-line control tells its parent of text set from outside.
    EXPECT_EQ(Notifications(), (std::vector<std::string> { "update", "change" }));
    // EM_GETLINE reads the size of the buffer from its first WORD, which the text then overwrites.
    // The copied line need not be terminated, so the check below takes exactly three characters.
    char line[16] = {};
    *reinterpret_cast<WORD*>(line) = 3;
    EXPECT_EQ(SendMessageA(edit, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line)), 3);
    EXPECT_EQ(std::string(line, 3), "sec");
}

TEST_F(EditTest, TypingNotifiesUpdateThenPaintsThenChange)
{
    // Make is used instead of MakeFocused because the notification of taking the focus is itself
    // under test here.
    HWND edit = Make(ES_AUTOHSCROLL);
    SetFocus(edit);
    ua::Pump();
    EXPECT_EQ(Notifications(), (std::vector<std::string> { "setfocus" }));
    g_log.clear();
    ua::Type("a");
    ua::Pump();
    // The control is drawn (asking its colours) between the two.
    EXPECT_EQ(g_log, (std::vector<std::string> { "update", "ctlcolor edit", "change" }));
    g_log.clear();
    // Giving the focus to the parent takes it from the edit, which must report that once and keep
    // its text.
    SetFocus(m_parent);
    ua::Pump();
    EXPECT_EQ(Notifications(), (std::vector<std::string> { "killfocus" }));
    EXPECT_EQ(Text(edit), "a");
}

TEST_F(EditTest, KeyboardTypesMovesAndSelects)
{
    HWND edit = MakeFocused(ES_AUTOHSCROLL);
    // The words start at 0, 6 and 10 and the text ends at 15, so Ctrl+Left goes from 15 to 10 and
    // then 6, and Ctrl+Right returns to 10.
    ua::Type("hello big world");
    ua::Pump();
    EXPECT_EQ(Text(edit), "hello big world");
    EXPECT_EQ(Selection(edit), Sel(15, 15));
    WithKey(VK_CONTROL, VK_LEFT);
    EXPECT_EQ(Selection(edit), Sel(10, 10));
    WithKey(VK_CONTROL, VK_LEFT);
    EXPECT_EQ(Selection(edit), Sel(6, 6));
    WithKey(VK_CONTROL, VK_RIGHT);
    EXPECT_EQ(Selection(edit), Sel(10, 10));
    // Shift+Home selects back to the start; typing replaces the selection.
    WithKey(VK_SHIFT, VK_HOME);
    EXPECT_EQ(Selection(edit), Sel(0, 10));
    // Typing replaces "hello big " (0 to 10) and leaves the caret at 2 in "a world". Left moves it
    // to 1, Backspace removes the "a" before it, and Delete removes the blank after it.
    ua::Type("a ");
    ua::Pump();
    EXPECT_EQ(Text(edit), "a world");
    Press(VK_LEFT);
    Press(VK_BACK);
    EXPECT_EQ(Text(edit), " world");
    Press(VK_DELETE);
    EXPECT_EQ(Text(edit), "world");
    // Shift stays down over both presses so that the second extends the selection of the first,
    // from 0 to 2.
    ua::KeyDown(VK_SHIFT);
    ua::PressKey(VK_RIGHT);
    ua::PressKey(VK_RIGHT);
    ua::KeyUp(VK_SHIFT);
    ua::Pump();
    EXPECT_EQ(Selection(edit), Sel(0, 2));
    // Right without Shift ends the selection at its end.
    Press(VK_RIGHT);
    EXPECT_EQ(Selection(edit), Sel(2, 2));
    Press(VK_END);
    EXPECT_EQ(Selection(edit), Sel(5, 5));
    // Ctrl+A is no command of this control.
    WithKey(VK_CONTROL, 'A');
    EXPECT_EQ(Selection(edit), Sel(5, 5));
    EXPECT_EQ(Text(edit), "world");
}

// Here the styles act on typed keys; the message table covers text put in by a program. A refused
// character does not stop those after it, so "1a2-3" gives "123".
TEST_F(EditTest, NumberReadOnlyAndCaseStyles)
{
    struct Case {
        const char* name;
        DWORD style;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        { "number takes digits only", ES_NUMBER, "1a2-3", "123" },
        { "read-only takes nothing", ES_READONLY, "abc", "" },
        { "upper case", ES_UPPERCASE, "Hi there", "HI THERE" },
        { "lower case", ES_LOWERCASE, "Hi There", "hi there" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND edit = MakeFocused(c.style | ES_AUTOHSCROLL);
        ua::Type(c.typed);
        ua::Pump();
        EXPECT_EQ(Text(edit), c.expected);
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, ANumberFieldBeepsAtWhatItRefuses)
{
    display::Presenter& screen = display::Current();
    HWND edit = MakeFocused(ES_NUMBER | ES_AUTOHSCROLL);
    // TakeBells returns the bells so far and starts afresh, so this call discards earlier ones,
    // and each later check counts only the bells since the last call.
    screen.TakeBells();
    ua::Type("1a2");
    ua::Pump();
    EXPECT_EQ(Text(edit), "12");
    EXPECT_EQ(screen.TakeBells(), std::vector<UINT> { MB_OK });
    // A character of several bytes is refused once, as a whole.
    SendMessageA(edit, WM_CHAR, 0xC3, 0);
    // 0xC3 and 0xA9 together are one UTF-8 character. The first byte cannot be judged alone, so a
    // control that beeped for each byte would give two bells here.
    SendMessageA(edit, WM_CHAR, 0xA9, 0);
    EXPECT_EQ(Text(edit), "12");
    EXPECT_EQ(screen.TakeBells(), std::vector<UINT> { MB_OK });
}

TEST_F(EditTest, MouseClicksDragsAndDoubleClicksSelect)
{
    // The words start at 0, 6 and 11. Shift+click at 2 selects from the earlier caret at 6 back to
    // 2, and the double click at 7 takes "beta" with its blank, 6 to 11.
    HWND edit = MakeFocused(ES_AUTOHSCROLL, "alpha beta gamma");
    ua::Click(ScreenOfChar(edit, 6));
    ua::Pump();
    EXPECT_EQ(Selection(edit), Sel(6, 6));
    ua::KeyDown(VK_SHIFT);
    ua::Click(ScreenOfChar(edit, 2));
    ua::KeyUp(VK_SHIFT);
    ua::Pump();
    EXPECT_EQ(Selection(edit), Sel(2, 6));
    ua::Drag(ScreenOfChar(edit, 11), ScreenOfChar(edit, 14));
    ua::Pump();
    EXPECT_EQ(Selection(edit), Sel(11, 14));
    // A drag captures the mouse; if the capture were kept after the button is released, later
    // clicks elsewhere would still go to this edit.
    EXPECT_EQ(GetCapture(), nullptr);
    // A double click takes the word and the blank after it.
    ua::DoubleClick(ScreenOfChar(edit, 7));
    ua::Pump();
    EXPECT_EQ(Selection(edit), Sel(6, 11));
}

TEST_F(EditTest, DraggingPastTheEdgeScrollsTheText)
{
    std::string text(80, 'x');
    HWND edit = MakeFocused(ES_AUTOHSCROLL, text.c_str(), 80);
    // The point is worked out before the drag, because once the text scrolls the same character
    // index lies at another place on the screen.
    POINT inside = ScreenOfChar(edit, 1);
    RECT box;
    GetWindowRect(edit, &box);
    ua::Press(inside);
    // The pointer stays at one spot outside the edge, and each repeated move gives the control
    // another chance to scroll and extend the selection.
    for (int i = 0; i < 6; ++i)
        ua::MoveMouse(POINT { box.right + 20, inside.y });
    ua::Release(POINT { box.right + 20, inside.y });
    ua::Pump();
    // The text scrolled to follow the mouse beyond the right edge.
    EXPECT_GT(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // The end has to pass what was first in view, while the start stays at 1, where the button
    // went down: scrolling must not move the anchor.
    EXPECT_GT(Selection(edit).second, 12u);
    EXPECT_EQ(Selection(edit).first, 1u);
}

TEST_F(EditTest, LimitStopsTypingWithMaxText)
{
    HWND edit = MakeFocused(ES_AUTOHSCROLL);
    SendMessageA(edit, EM_SETLIMITTEXT, 3, 0);
    ua::Type("abcd");
    ua::Pump();
    EXPECT_EQ(Text(edit), "abc");
    // Each of the three accepted letters gives an update and a change. The fourth is refused
    // before the text changes, so it gives maxtext alone.
    std::vector<std::string> expected { "update", "change", "update", "change", "update", "change", "maxtext" };
    EXPECT_EQ(Notifications(), expected);
    // Text set from outside is not limited.
    SetWindowTextA(edit, "longer");
    EXPECT_EQ(Text(edit), "longer");
}

TEST_F(EditTest, WithoutAutoScrollTextStopsAtTheEdge)
{
    struct Case {
        const char* name;
        DWORD style;
        const char* typed;
    };
    const Case cases[] = {
        { "single-line, at the right edge", 0, "wwwwwwwwwwwwwwwwwwww" },
        { "multi-line, at the last line", ES_MULTILINE | ES_WANTRETURN, "a\nb\nc\nd\ne\nf\ng\nh" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND edit = MakeFocused(c.style, "", 60, 40);
        ua::Type(c.typed);
        ua::Pump();
        // How much fits depends on the font, so only bounds are checked. In the multi-line case a
        // typed newline is stored as two characters, yet the length must still stay below the 15
        // typed.
        size_t length = Text(edit).size();
        EXPECT_LT(length, std::string(c.typed).size());
        EXPECT_GT(length, 2u);
        std::vector<std::string> told = Notifications();
        EXPECT_NE(std::find(told.begin(), told.end(), "maxtext"), told.end());
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, AutoScrollKeepsTheCaretInView)
{
    HWND edit = MakeFocused(ES_AUTOHSCROLL, "", 60);
    ua::Type("wwwwwwwwwwwwwwwwwwww");
    ua::Pump();
    EXPECT_EQ(Text(edit).size(), 20u);
    POINT caret;
    GetCaretPos(&caret);
    RECT client;
    GetClientRect(edit, &client);
    EXPECT_GE(caret.x, 0);
    EXPECT_LT(caret.x, client.right);
    // For a single-line edit this message answers with the index of the first character in view,
    // so a value above 0 means the text has scrolled sideways.
    EXPECT_GT(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    Press(VK_HOME);
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(EditTest, UndoTakesBackTypingAsOneChange)
{
    HWND edit = MakeFocused(ES_AUTOHSCROLL, "keep");
    Press(VK_END);
    ua::Type(" more");
    ua::Pump();
    EXPECT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0));
    // One undo removes all five characters of " more", as typing without a pause for other
    // commands is one change. The next undo swaps the states and puts them back.
    WithKey(VK_CONTROL, 'Z');
    EXPECT_EQ(Text(edit), "keep");
    WithKey(VK_CONTROL, 'Z');
    EXPECT_EQ(Text(edit), "keep more");
    // Moving the caret ends the typing: the next typing is its own change.
    Press(VK_HOME);
    ua::Type("x");
    ua::Pump();
    WithKey(VK_CONTROL, 'Z');
    EXPECT_EQ(Text(edit), "keep more");
}

TEST_F(EditTest, ClipboardRoundTrip)
{
    HWND edit = MakeFocused(ES_AUTOHSCROLL, "copy me");
    // "copy" is copied and pasted at the end, then "copy " is cut from the front, leaving "mecopy"
    // and a clipboard whose trailing blank shows in the next paste.
    SendMessageA(edit, EM_SETSEL, 0, 4);
    WithKey(VK_CONTROL, 'C');
    Press(VK_END);
    WithKey(VK_CONTROL, 'V');
    EXPECT_EQ(Text(edit), "copy mecopy");
    SendMessageA(edit, EM_SETSEL, 0, 5);
    WithKey(VK_CONTROL, 'X');
    EXPECT_EQ(Text(edit), "mecopy");
    Press(VK_END);
    WithKey(VK_SHIFT, VK_INSERT);
    EXPECT_EQ(Text(edit), "mecopycopy ");
    // The older key pairs must reach the same clipboard: Shift+Delete cuts "me", and Ctrl+Insert
    // copies the single "c" that WM_PASTE then appends.
    SendMessageA(edit, EM_SETSEL, 0, 2);
    WithKey(VK_SHIFT, VK_DELETE);
    EXPECT_EQ(Text(edit), "copycopy ");
    SendMessageA(edit, EM_SETSEL, 0, 1);
    WithKey(VK_CONTROL, VK_INSERT);
    Press(VK_END);
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(edit), "copycopy c");
    // A single-line control pastes the first line only.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
    HWND lines = Make(ES_MULTILINE | ES_AUTOVSCROLL, "top\r\nbottom", 200, 60, 10, 50);
    SendMessageA(lines, EM_SETSEL, 0, -1);
    SendMessageA(lines, WM_COPY, 0, 0);
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(edit), "top");
}

TEST_F(EditTest, PasswordsAreShownAsCharactersAndNeverCopied)
{
    // A password field holding "abc" should look exactly like a plain one holding "***". Both have
    // the same size and font, and neither is given the focus, so no caret should disturb the
    // comparison.
    HWND hidden = Make(ES_PASSWORD | ES_AUTOHSCROLL, "abc", 120, 24, 10, 10);
    HWND stars = Make(ES_AUTOHSCROLL, "***", 120, 24, 10, 50);
    ua::Pump();
    HDC a = GetDC(hidden), b = GetDC(stars);
    int differences = 0, ink = 0;
    // The corner pixel serves as the background colour. Counting pixels that differ from it guards
    // against a false pass, since two blank controls would also have no differences.
    COLORREF paper = GetPixel(a, 0, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 60; ++x) {
            COLORREF pa = GetPixel(a, x, y), pb = GetPixel(b, x, y);
            differences += pa != pb;
            ink += pa != paper;
        }
    ReleaseDC(hidden, a);
    ReleaseDC(stars, b);
    EXPECT_EQ(differences, 0);
    EXPECT_GT(ink, 0);
    EXPECT_EQ(Text(hidden), "abc");
    // Copying and cutting a password give nothing.
    user::ResetClipboard();
    // The whole text is selected first; with an empty selection, copy and cut would have nothing
    // to take from an ordinary field either.
    SendMessageA(hidden, EM_SETSEL, 0, -1);
    SendMessageA(hidden, WM_COPY, 0, 0);
    SendMessageA(hidden, WM_CUT, 0, 0);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(Text(hidden), "abc");
}

TEST_F(EditTest, ColoursAreAskedAsTheStateWants)
{
    struct Case {
        const char* name;
        DWORD style;
        bool disable;
        const char* asked;
    };
    const Case cases[] = {
        { "normal", 0, false, "ctlcolor edit" },
        { "read-only", ES_READONLY, false, "ctlcolor static" },
        { "disabled", 0, true, "ctlcolor static" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND edit = Make(c.style, "text");
        if (c.disable)
            EnableWindow(edit, FALSE);
        // Disabling the window may already cause painting, so the log is cleared after it.
        // UpdateWindow then paints before it returns, which makes a pump unnecessary, and the last
        // question asked is the one compared.
        g_log.clear();
        InvalidateRect(edit, nullptr, TRUE);
        UpdateWindow(edit);
        ASSERT_FALSE(g_log.empty());
        EXPECT_EQ(g_log.back(), c.asked);
        DestroyWindow(edit);
    }
    // The parent's brush fills the control.
    g_edit_brush = CreateSolidBrush(RGB(0, 0, 200));
    // The text is empty so that the sampled pixel cannot fall on a letter and must show the brush.
    HWND edit = Make(0, "");
    InvalidateRect(edit, nullptr, TRUE);
    UpdateWindow(edit);
    HDC dc = GetDC(edit);
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 200));
    ReleaseDC(edit, dc);
    // The edit goes before the brush it paints with, and the global is set back to null so that
    // Parent cannot hand out a deleted brush.
    DestroyWindow(edit);
    DeleteObject(g_edit_brush);
    g_edit_brush = nullptr;
}

TEST_F(EditTest, MultilineWrapsAtBlanksAndMovesByLines)
{
    // About eight letters to a line.
    HWND edit = MakeFocused(ES_MULTILINE | ES_AUTOVSCROLL, "", 70, 200);
    // Each word and its blank take five characters, so the words start at 0, 5, 10 and 15. A
    // wrapped line that begins with a word therefore starts at a multiple of 5, wherever the font
    // makes the text wrap.
    ua::Type("aaaa bbbb cccc dddd");
    ua::Pump();
    LRESULT count = SendMessageA(edit, EM_GETLINECOUNT, 0, 0);
    ASSERT_GE(count, 2);
    // Every wrapped line begins with a word.
    for (LRESULT line = 1; line < count; ++line) {
        LRESULT start = SendMessageA(edit, EM_LINEINDEX, WPARAM(line), 0);
        EXPECT_EQ(start % 5, 0) << "line " << line;
        EXPECT_NE(Text(edit)[size_t(start)], ' ');
    }
    // Up keeps the column; Home and End stay on the line.
    Press(VK_UP);
    // With -1 the message answers for the caret's line. Typing left the caret on the last line,
    // count - 1, so one Up gives count - 2.
    LRESULT line = SendMessageA(edit, EM_LINEFROMCHAR, WPARAM(-1), 0);
    EXPECT_EQ(line, count - 2);
    Press(VK_HOME);
    EXPECT_EQ(Selection(edit).first, DWORD(SendMessageA(edit, EM_LINEINDEX, WPARAM(line), 0)));
    WithKey(VK_CONTROL, VK_END);
    EXPECT_EQ(Selection(edit), Sel(19, 19));
    WithKey(VK_CONTROL, VK_HOME);
    EXPECT_EQ(Selection(edit), Sel(0, 0));
    // End stays at the end of a wrapped line, where the next one begins.
    Press(VK_END);
    // The end of the first line and the start of the second are the same text position, so the
    // selection alone cannot tell them apart. The caret's height can: it must match that of
    // character 0, while its x lies further right.
    DWORD next = DWORD(SendMessageA(edit, EM_LINEINDEX, 1, 0));
    EXPECT_EQ(Selection(edit), Sel(next, next));
    POINT caret;
    GetCaretPos(&caret);
    EXPECT_EQ(caret.y, short(HIWORD(SendMessageA(edit, EM_POSFROMCHAR, 0, 0))));
    EXPECT_GT(caret.x, short(LOWORD(SendMessageA(edit, EM_POSFROMCHAR, 0, 0))));
    ua::Type("x");
    ua::Pump();
    EXPECT_EQ(Text(edit)[next], 'x');
}

TEST_F(EditTest, WrappingBreaksLongWordsAndKeepsCharactersWhole)
{
    struct Case {
        const char* name;
        std::string text;
    };
    // These texts have no blank to wrap at, so lines must break inside them. The last one has no
    // lead byte at all, and a search back for the start of a character must still end and make
    // progress.
    const Case cases[] = {
        { "a word longer than the line", std::string(60, 'm') },
        { "characters of several bytes",
          "\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
          "\xA9" },
        { "stray continuation bytes", "\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND edit = Make(ES_MULTILINE | ES_AUTOVSCROLL, c.text.c_str(), 40, 200);
        LRESULT count = SendMessageA(edit, EM_GETLINECOUNT, 0, 0);
        EXPECT_GE(count, 2);
        LRESULT previous = -1;
        for (LRESULT line = 0; line < count; ++line) {
            LRESULT start = SendMessageA(edit, EM_LINEINDEX, WPARAM(line), 0);
            // Starts must strictly increase: an equal one would mean a line that took no
            // characters. Beginning from -1 lets the first line start at 0.
            EXPECT_GT(start, previous);
            EXPECT_LE(size_t(start), c.text.size());
            previous = start;
        }
        EXPECT_EQ(Text(edit), c.text);
        DestroyWindow(edit);
    }
    // A character of several bytes typed one byte at a time goes in whole.
    HWND edit = MakeFocused(ES_AUTOHSCROLL);
    // The cast to unsigned char comes first because a signed char such as 0xE2 would widen to a
    // huge WPARAM instead of a byte value.
    for (char byte : std::string("\xE2\x82\xAC"))
        SendMessageA(edit, WM_CHAR, WPARAM(static_cast<unsigned char>(byte)), 0);
    EXPECT_EQ(Text(edit), "\xE2\x82\xAC");
    // Positions count bytes, so the one character ends at 3, and a single Left must skip all three
    // bytes back to 0.
    EXPECT_EQ(Selection(edit), Sel(3, 3));
    Press(VK_LEFT);
    EXPECT_EQ(Selection(edit), Sel(0, 0));
}

TEST_F(EditTest, EnterBreaksLinesWithCarriageReturnAndLineFeed)
{
    HWND edit = MakeFocused(ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, "", 200, 100);
    ua::Type("one\ntwo");
    ua::Pump();
    EXPECT_EQ(Text(edit), "one\r\ntwo");
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 2);
    // Backspace takes the whole line break.
    Press(VK_LEFT, 3);
    // Three presses of Left lead from 8 to 5, just after the break. Backspace must remove both 3
    // and 4, as taking one would leave a lone carriage return.
    Press(VK_BACK);
    EXPECT_EQ(Text(edit), "onetwo");
    WithKey(VK_CONTROL, VK_RETURN);
    EXPECT_EQ(Text(edit), "one\r\ntwo");
    // A single-line control has no line breaks.
    HWND single = MakeFocused(ES_AUTOHSCROLL);
    // Type sends to whatever has the focus, which MakeFocused has moved from the first edit to
    // this one; the newline is dropped and the letter after it still arrives.
    ua::Type("a\nb");
    ua::Pump();
    EXPECT_EQ(Text(single), "ab");
}

TEST_F(EditTest, DialogCodesFollowTheStyle)
{
    struct Case {
        const char* name;
        DWORD style;
        UINT key;
        LRESULT expected;
    };
    // Each edit claims characters, arrows and select-all on Tab. DLGC_WANTALLKEYS is added only
    // for a multi-line edit with ES_WANTRETURN, and only when asked about Enter or about no
    // particular message, so Tab and Escape stay with the dialog.
    const LRESULT base = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const Case cases[] = {
        { "single-line", ES_AUTOHSCROLL, 0, base },
        { "single-line, Enter", ES_AUTOHSCROLL, VK_RETURN, base },
        { "multi-line, Enter", ES_MULTILINE, VK_RETURN, base },
        { "multi-line wanting Enter", ES_MULTILINE | ES_WANTRETURN, VK_RETURN, base | DLGC_WANTALLKEYS },
        { "multi-line wanting Enter, Tab", ES_MULTILINE | ES_WANTRETURN, VK_TAB, base },
        { "multi-line wanting Enter, Escape", ES_MULTILINE | ES_WANTRETURN, VK_ESCAPE, base },
        { "multi-line wanting Enter, no message", ES_MULTILINE | ES_WANTRETURN, 0, base | DLGC_WANTALLKEYS },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND edit = Make(c.style);
        MSG message { edit, WM_KEYDOWN, c.key, 0, 0, {} };
        // A key of 0 stands for a question without a message: LPARAM is then null, and the control
        // must not read a MSG through it.
        EXPECT_EQ(SendMessageA(edit, WM_GETDLGCODE, c.key, c.key ? reinterpret_cast<LPARAM>(&message) : 0), c.expected);
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, VerticalScrollBarFollowsTheLines)
{
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    text += "end";
    // Twenty numbered lines and "end" make 21, numbered 0 to 20, hence a maximum of 20 below.
    // WS_VSCROLL is the only scrolling style given.
    HWND edit = MakeFocused(ES_MULTILINE | WS_VSCROLL, text.c_str(), 150, 80);
    SCROLLINFO info { sizeof(info), SIF_ALL, 0, 0, 0, 0, 0 };
    ASSERT_TRUE(GetScrollInfo(edit, SB_VERT, &info));
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 20);
    EXPECT_GT(info.nPage, 1u);
    EXPECT_EQ(info.nPos, 0);
    SendMessageA(edit, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
    EXPECT_EQ(Notifications(), (std::vector<std::string> { "vscroll" }));
    SendMessageA(edit, EM_LINESCROLL, 0, 3);
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
    GetScrollInfo(edit, SB_VERT, &info);
    EXPECT_EQ(info.nPos, 4);
    // The caret going down past the last line shown scrolls the text.
    SendMessageA(edit, EM_SETSEL, 0, 0);
    // The earlier messages moved the view without the caret, so the caret is put at 0 and brought
    // into view to start again from the top.
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    WithKey(VK_CONTROL, VK_END);
    // With the last line at the bottom, the first one shown is 21 less the page: 16 if five lines
    // fit. One line up then gives 15, and a wheel notch of three gives 12.
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), LRESULT(21 - info.nPage));
    SendMessageA(edit, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), LRESULT(20 - info.nPage));
    // The wheel scrolls three lines a notch.
    g_log.clear();
    ua::Wheel(ua::CenterOf(edit), WHEEL_DELTA);
    ua::Pump();
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), LRESULT(17 - info.nPage));
    EXPECT_EQ(Notifications(), (std::vector<std::string> { "vscroll" }));
}

// An edit made with scroll bars keeps them while its text fits (greyed, as
// there is nothing to scroll), so a text that grows later scrolls and a
// horizontal bar keeps long lines from wrapping.
TEST_F(EditTest, ScrollBarsStayWhileTheTextFits)
{
    HWND edit = MakeFocused(ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, "short", 150, 80);
    LONG style = GetWindowLongA(edit, GWL_STYLE);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_TRUE(style & WS_HSCROLL);
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "line " + std::to_string(i) + " that is longer than the edit is wide\r\n";
    SetWindowTextA(edit, text.c_str());
    // The 20 long lines each end in a break, so an empty line follows and the count is 21.
    // Wrapping would raise it, as each line is wider than the control.
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 21) << "lines wrapped";
    SCROLLINFO info { sizeof(info), SIF_ALL, 0, 0, 0, 0, 0 };
    ASSERT_TRUE(GetScrollInfo(edit, SB_VERT, &info));
    EXPECT_EQ(info.nMax, 20);
    SendMessageA(edit, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
}

TEST_F(EditTest, PositionsAndPointsAgree)
{
    HWND edit = Make(ES_MULTILINE | ES_AUTOVSCROLL, "ab\r\ncd", 200, 80);
    LRESULT a = SendMessageA(edit, EM_POSFROMCHAR, 0, 0);
    LRESULT b = SendMessageA(edit, EM_POSFROMCHAR, 1, 0);
    LRESULT c = SendMessageA(edit, EM_POSFROMCHAR, 4, 0);
    EXPECT_GT(short(LOWORD(b)), short(LOWORD(a)));
    EXPECT_EQ(short(LOWORD(c)), short(LOWORD(a)));
    EXPECT_GT(short(HIWORD(c)), short(HIWORD(a)));
    LRESULT hit = SendMessageA(edit, EM_CHARFROMPOS, 0, MAKELPARAM(LOWORD(b) + 1, HIWORD(c) + 2));
    EXPECT_EQ(LOWORD(hit), 5);
    EXPECT_EQ(HIWORD(hit), 1);
}

TEST_F(EditTest, FontGivesTheLineHeight)
{
    HWND edit = Make(ES_MULTILINE | ES_AUTOVSCROLL, "a\r\nb", 200, 120);
    // "b" is character 3, after the two characters of the break, so the difference in height
    // between it and character 0 is the height of one line.
    auto spacing = [&] {
        return short(HIWORD(SendMessageA(edit, EM_POSFROMCHAR, 3, 0)))
            - short(HIWORD(SendMessageA(edit, EM_POSFROMCHAR, 0, 0)));
    };
    int small = spacing();
    // A negative height asks for the size of the letters without internal leading, so the line
    // height is not simply 30 and is read from the font's metrics instead.
    HFONT big = CreateFontA(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0)), big);
    HDC dc = GetDC(edit);
    HGDIOBJ old = SelectObject(dc, big);
    TEXTMETRICA metrics {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    EXPECT_EQ(spacing(), metrics.tmHeight);
    EXPECT_GT(spacing(), small);
    // The control uses the font without owning it, so it must be gone before the font is deleted.
    DestroyWindow(edit);
    DeleteObject(big);
}

// What a dialog's message loop does: the keyboard interface first.
void PumpAsDialog(HWND dialog)
{
    MSG message;
    // Runs until the queue is empty. A message that IsDialogMessageA has handled must not be
    // dispatched as well, or Tab or Enter would act twice.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessageA(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
}

TEST_F(EditTest, InADialogTabSelectsAllAndEnterGoesWhereTheStyleSays)
{
    // Children are visited by Tab in the order they were made, so the three creations below fix
    // the path from first to plain to wants.
    HWND first = Make(ES_AUTOHSCROLL, "first", 200, 24, 10, 10);
    HWND plain = Make(ES_MULTILINE | ES_AUTOVSCROLL, "plain", 200, 40, 10, 40);
    HWND wants = Make(ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, "wants", 200, 40, 10, 90);
    SetFocus(first);
    PumpAsDialog(m_parent);
    ua::PressKey(VK_TAB);
    PumpAsDialog(m_parent);
    ASSERT_EQ(GetFocus(), plain);
    // Tab selects the whole text because the edit answers with DLGC_HASSETSEL; a plain SetFocus
    // does not go through the dialog's handling.
    EXPECT_EQ(Selection(plain), Sel(0, 5));
    g_log.clear();
    // Enter in a multi-line control without ES_WANTRETURN is the dialog's.
    SendMessageA(plain, EM_SETSEL, 5, 5);
    ua::PressKey(VK_RETURN);
    PumpAsDialog(m_parent);
    EXPECT_EQ(Text(plain), "plain");
    // Command 1 is IDOK, which the dialog handling sends for Enter when there is no default
    // button. Its id differs from kId, so it is logged as a command.
    EXPECT_EQ(Notifications(), (std::vector<std::string> { "command 1" }));
    // Ctrl+Enter breaks the line all the same.
    WithKey(VK_CONTROL, VK_RETURN);
    PumpAsDialog(m_parent);
    EXPECT_EQ(Text(plain), "plain\r\n");
    ua::PressKey(VK_TAB);
    PumpAsDialog(m_parent);
    ASSERT_EQ(GetFocus(), wants);
    // Tab has just selected the whole text, so without moving the caret to the end, Enter would
    // replace "wants" instead of adding a line.
    SendMessageA(wants, EM_SETSEL, 5, 5);
    ua::PressKey(VK_RETURN);
    ua::Type("x");
    PumpAsDialog(m_parent);
    EXPECT_EQ(Text(wants), "wants\r\nx");
    // A single-line control leaves Enter to the dialog.
    SetFocus(first);
    g_log.clear();
    ua::PressKey(VK_RETURN);
    PumpAsDialog(m_parent);
    EXPECT_EQ(Notifications(), (std::vector<std::string> { "command 1" }));
}

} // namespace
