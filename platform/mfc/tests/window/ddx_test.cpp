/*
 * Runs CWnd::UpdateData against a window whose children are fake controls, then compares the
 * members, the window properties and the messages shown. The fixture creates one child per id, and
 * SettingsWnd::DoDataExchange ties the children to a Settings object. The fake window procedure
 * keeps its state in window properties, so a test can set up or inspect a control without the real
 * common controls. UpdateData(FALSE) fills the controls from the members and UpdateData(TRUE)
 * reads them back, stopping at the first refused value.
 */
#include <afxwin.h>

#include <win32/msgbox.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Values and order both matter: SetUp creates a child for each number from ID_FRAMES to ID_SLIDER,
// and sibling order follows. The three radio ids must stay together with ID_AFTER right behind
// them, because it starts the next group.
enum : int {
    ID_FRAMES = 10,
    ID_RATE,
    ID_SCALE,
    ID_NAME,
    ID_LOOP,
    ID_RADIO_A,
    ID_RADIO_B,
    ID_RADIO_C,
    ID_AFTER,
    ID_SIZE,
    ID_SIZE_INDEX,
    ID_LIST,
    ID_SLIDER
};

const char* const kItems[] = { "Small", "Medium", "Large" };

// A property that was never set reads as 0, so a new control is unchecked, at position 0 and
// without a selection.
INT_PTR ReadProp(HWND window, const char* name)
{
    return reinterpret_cast<INT_PTR>(GetPropA(window, name));
}
void PutProp(HWND window, const char* name, INT_PTR value)
{
    SetPropA(window, name, reinterpret_cast<HANDLE>(value));
}

// A stand-in for the standard controls: it answers the messages the exchange
// sends from window properties, and a three-item list.
LRESULT CALLBACK FakeControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The button, combo, list, trackbar and edit messages have distinct numbers, so one procedure
    // can play all of these controls.
    switch (message) {
    case BM_GETCHECK:
        return ReadProp(window, "check");
    case BM_SETCHECK:
        PutProp(window, "check", static_cast<INT_PTR>(wParam));
        return 0;
    case WM_GETDLGCODE:
        return ReadProp(window, "dlgcode");
    case CB_GETCURSEL:
    case LB_GETCURSEL:
        // The selection is stored one higher than its index: index 1 is kept as 2, and an absent
        // property gives -1, the value of both CB_ERR and LB_ERR.
        return ReadProp(window, "selected") - 1;
    case CB_SETCURSEL:
    case LB_SETCURSEL:
        PutProp(window, "selected", static_cast<INT_PTR>(wParam) + 1);
        return static_cast<LRESULT>(wParam);
    case CB_SELECTSTRING:
        // Compares whole strings without regard to case and ignores the start index in wParam:
        // "medium" selects index 1 and stores 2.
        for (int i = 0; i < 3; ++i) {
            if (lstrcmpiA(kItems[i], reinterpret_cast<LPCSTR>(lParam)) == 0) {
                PutProp(window, "selected", i + 1);
                return i;
            }
        }
        return CB_ERR;
    case CB_GETLBTEXTLEN:
        // wParam indexes kItems directly, so it must be 0 to 2.
        return lstrlenA(kItems[wParam]);
    case CB_GETLBTEXT:
        // The message carries no buffer size; the caller needs room for the text and its
        // terminating null.
        lstrcpyA(reinterpret_cast<LPSTR>(lParam), kItems[wParam]);
        return lstrlenA(kItems[wParam]);
    case TBM_GETPOS:
        return ReadProp(window, "position");
    case TBM_SETPOS:
        PutProp(window, "position", lParam);
        return 0;
    case EM_LIMITTEXT:
        PutProp(window, "limit", static_cast<INT_PTR>(wParam));
        return 0;
    case EM_SETSEL:
        // Becomes 1 for the range 0 to -1, which selects all the text, and 0 for another range.
        PutProp(window, "selectedall", wParam == 0 && lParam == -1);
        return 0;
    case WM_NCDESTROY:
        // Window properties have to be removed before the window is gone. A new property name used
        // with PutProp belongs in this list too.
        for (const char* name : { "check", "dlgcode", "selected", "position", "limit", "selectedall" })
            RemovePropA(window, name);
        break;
    }
    // Window text is left to the default procedure, which stores it; that is how the edit and
    // combo texts are kept.
    return DefWindowProcA(window, message, wParam, lParam);
}

// The defaults lie within the limits checked in DoDataExchange, so a fresh object can be sent to
// the controls and read back without a refusal.
struct Settings {
    int frames = 25;
    UINT rate = 44100;
    double scale = 1.5;
    CString name = "Movie";
    int loop = 1;
    int radio = 1;
    CString size = "Medium";
    int sizeIndex = 2;
    int listIndex = 0;
    int slider = 40;
};

class SettingsWnd : public CWnd {
public:
    Settings values;

    void DoDataExchange(CDataExchange* pDX) override
    {
        // Each check directly follows the transfer of its own control, since a refusal puts the
        // focus on the control handled last. The member is already overwritten by then: after
        // "101" is refused, frames holds 101.
        DDX_Text(pDX, ID_FRAMES, values.frames);
        DDV_MinMaxInt(pDX, values.frames, 1, 100);
        DDX_Text(pDX, ID_RATE, values.rate);
        DDV_MinMaxUInt(pDX, values.rate, 8000, 96000);
        DDX_Text(pDX, ID_SCALE, values.scale);
        DDV_MinMaxDouble(pDX, values.scale, 0.25, 4.0);
        DDX_Text(pDX, ID_NAME, values.name);
        // When the controls are being filled, this also limits the edit to 8 characters, which
        // arrives as EM_LIMITTEXT.
        DDV_MaxChars(pDX, values.name, 8);
        DDX_Check(pDX, ID_LOOP, values.loop);
        // Takes the first button of the group and a zero-based position in it: 1 means ID_RADIO_B.
        DDX_Radio(pDX, ID_RADIO_A, values.radio);
        DDX_CBString(pDX, ID_SIZE, values.size);
        DDX_CBIndex(pDX, ID_SIZE_INDEX, values.sizeIndex);
        DDX_LBIndex(pDX, ID_LIST, values.listIndex);
        // Comes last, so an unchanged slider member shows that an earlier refusal ended the
        // exchange.
        DDX_Slider(pDX, ID_SLIDER, values.slider);
    }
};

class DataExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc {};
        wc.lpfnWndProc = FakeControlProc;
        wc.lpszClassName = "FakeControl";
        // The result is not checked: when a later test registers the same name again, the call
        // fails and the first registration stays in use.
        RegisterClassA(&wc);
        ASSERT_TRUE(
            wnd.CreateEx(0, nullptr, "settings", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        for (int id = ID_FRAMES; id <= ID_SLIDER; ++id) {
            DWORD style = WS_CHILD | WS_VISIBLE;
            // WS_GROUP on these two ids bounds the radio group to A, B and C.
            if (id == ID_RADIO_A || id == ID_AFTER)
                style |= WS_GROUP;
            if (id == ID_SIZE)
                style |= CBS_DROPDOWN;
            HWND control = CreateWindowExA(0, "FakeControl", "", style, 0, 0, 10, 10, wnd.m_hWnd,
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
            ASSERT_NE(control, nullptr);
            // Sibling order is creation order, as in a dialog.
            SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            // ID_AFTER reports itself as a radio button as well, so the group style alone marks
            // where the group ends.
            if (id >= ID_RADIO_A && id <= ID_AFTER)
                PutProp(control, "dlgcode", DLGC_RADIOBUTTON | DLGC_BUTTON);
        }
    }
    // The children are destroyed with their parent, and each then removes its properties.
    void TearDown() override { wnd.DestroyWindow(); }

    HWND Control(int id) { return GetDlgItem(wnd.m_hWnd, id); }
    std::string Text(int id)
    {
        // Holds 63 characters and the terminator; longer text would be cut off.
        char text[64] = "";
        GetWindowTextA(Control(id), text, sizeof text);
        return text;
    }

    SettingsWnd wnd;
};

TEST_F(DataExchangeTest, ValuesMoveBothWays)
{
    ASSERT_TRUE(wnd.UpdateData(FALSE));
    EXPECT_EQ(Text(ID_FRAMES), "25");
    EXPECT_EQ(Text(ID_RATE), "44100");
    EXPECT_EQ(Text(ID_SCALE), "1.5");
    EXPECT_EQ(Text(ID_NAME), "Movie");
    EXPECT_EQ(ReadProp(Control(ID_NAME), "limit"), 8);
    EXPECT_EQ(ReadProp(Control(ID_LOOP), "check"), 1);
    EXPECT_EQ(ReadProp(Control(ID_RADIO_A), "check"), 0);
    EXPECT_EQ(ReadProp(Control(ID_RADIO_B), "check"), 1);
    EXPECT_EQ(ReadProp(Control(ID_AFTER), "check"), 0); // the next group is left alone
    // Stored one higher than the index: "Medium" is index 1, so 2 is expected here, and sizeIndex
    // 2 gives 3 below.
    EXPECT_EQ(ReadProp(Control(ID_SIZE), "selected"), 2);
    EXPECT_EQ(ReadProp(Control(ID_SIZE_INDEX), "selected"), 3);
    EXPECT_EQ(ReadProp(Control(ID_SLIDER), "position"), 40);

    // Blanks around the number are accepted.
    SetWindowTextA(Control(ID_FRAMES), " 30 ");
    SetWindowTextA(Control(ID_RATE), "48000");
    SetWindowTextA(Control(ID_SCALE), "2.25");
    SetWindowTextA(Control(ID_NAME), "Clip");
    SendMessageA(Control(ID_LOOP), BM_SETCHECK, 0, 0);
    // The fake buttons do not clear one another, so B is unchecked by hand before C is checked.
    SendMessageA(Control(ID_RADIO_B), BM_SETCHECK, 0, 0);
    SendMessageA(Control(ID_RADIO_C), BM_SETCHECK, 1, 0);
    // 0 means no selection, so "Huge" can come from the window text alone.
    PutProp(Control(ID_SIZE), "selected", 0);
    SetWindowTextA(Control(ID_SIZE), "Huge"); // typed into the editable box
    SendMessageA(Control(ID_LIST), LB_SETCURSEL, 1, 0);
    SendMessageA(Control(ID_SLIDER), TBM_SETPOS, TRUE, 75);

    ASSERT_TRUE(wnd.UpdateData(TRUE));
    EXPECT_EQ(wnd.values.frames, 30);
    EXPECT_EQ(wnd.values.rate, 48000u);
    EXPECT_EQ(wnd.values.scale, 2.25);
    EXPECT_STREQ(wnd.values.name, "Clip");
    EXPECT_EQ(wnd.values.loop, 0);
    EXPECT_EQ(wnd.values.radio, 2);
    EXPECT_STREQ(wnd.values.size, "Huge");
    EXPECT_EQ(wnd.values.listIndex, 1);
    EXPECT_EQ(wnd.values.slider, 75);
}

TEST_F(DataExchangeTest, RefusedValuesAreToldAndStopTheExchange)
{
    struct Row {
        const char* name;
        int id;
        const char* text;
        const char* message;
    };
    // 101 and 0 lie one step outside the limits of 1 and 100. The limit 4.0 appears in its message
    // as "4".
    const Row rows[] = {
        { "integer above the range", ID_FRAMES, "101", "Please enter an integer between 1 and 100." },
        { "integer below the range", ID_FRAMES, "0", "Please enter an integer between 1 and 100." },
        { "not an integer", ID_FRAMES, "12a", "Please enter an integer." },
        { "empty integer", ID_FRAMES, "", "Please enter an integer." },
        { "negative unsigned", ID_RATE, "-5", "Please enter a positive integer." },
        { "unsigned outside the range", ID_RATE, "100000", "Please enter an integer between 8000 and 96000." },
        { "not a number", ID_SCALE, "x", "Please enter a number." },
        { "number outside the range", ID_SCALE, "4.5", "Please enter a number between 0.25 and 4." },
        { "text too long", ID_NAME, "Much too long", "Enter no more than 8 characters." },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> messages;
        // Answers the message boxes raised during this row. It refers to messages, so it is
        // declared after it and destroyed first.
        ScopedMessageBoxResponder responder([&](HWND, LPCSTR text, LPCSTR, UINT type) {
            messages.push_back(text);
            EXPECT_EQ(type & MB_ICONMASK, MB_ICONEXCLAMATION);
            return IDOK;
        });
        // The previous row left its refused value in the member; starting over and refilling the
        // controls also puts the slider back to 40.
        wnd.values = Settings {};
        ASSERT_TRUE(wnd.UpdateData(FALSE));
        SetWindowTextA(Control(row.id), row.text);
        // A marker: if the exchange ran on past the refusal, the slider member would become 99
        // instead of staying 40.
        SendMessageA(Control(ID_SLIDER), TBM_SETPOS, TRUE, 99);
        // Several rows use the same control, so a mark left by an earlier one must not satisfy the
        // check below.
        PutProp(Control(row.id), "selectedall", 0);

        EXPECT_FALSE(wnd.UpdateData(TRUE));
        // Comparing the whole list also proves that the user is told exactly once.
        EXPECT_EQ(messages, std::vector<std::string> { row.message });
        // The refused control has the focus with its text selected, and the
        // members after it were not read.
        EXPECT_EQ(GetFocus(), Control(row.id));
        EXPECT_EQ(ReadProp(Control(row.id), "selectedall"), 1);
        EXPECT_EQ(wnd.values.slider, 40);
    }
}

TEST_F(DataExchangeTest, ControlsAreAttachedToTheirObjects)
{
    class Exchanger : public CWnd {
    public:
        CWnd loop;
        // Twice: a control already attached is left as it is.
        void DoDataExchange(CDataExchange* pDX) override
        {
            DDX_Control(pDX, ID_LOOP, loop);
            DDX_Control(pDX, ID_LOOP, loop);
        }
    };
    Exchanger exchanger;
    ASSERT_TRUE(exchanger.CreateEx(0, nullptr, "exchanger", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr));
    // Created after its parent and not yet tied to an object; the exchange below does the
    // attaching.
    HWND control = CreateWindowExA(0, "FakeControl", "", WS_CHILD, 0, 0, 5, 5, exchanger.m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(ID_LOOP)), nullptr, nullptr);
    ASSERT_TRUE(exchanger.UpdateData(FALSE));
    EXPECT_EQ(exchanger.loop.m_hWnd, control);
    // The permanent map must lead from the handle to the member itself, not to a temporary
    // wrapper.
    EXPECT_EQ(CWnd::FromHandlePermanent(control), &exchanger.loop);
    // Destroying the parent destroys the child as well, which detaches the member from its handle.
    exchanger.DestroyWindow();
    EXPECT_EQ(exchanger.loop.m_hWnd, nullptr);
}

} // namespace
