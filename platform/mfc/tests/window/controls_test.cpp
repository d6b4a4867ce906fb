// The control wrappers against the real controls: each sends its control's
// messages and reads the answers back; owner-drawn controls draw in their
// object through reflection; a bitmap button shows the face of its state.
#include <afxwin.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT ID_CONTROL = 50;

// Parent of the controls under test. It counts clicks from ID_CONTROL only; controls made with
// ID_CONTROL + 1 and up do not reach this handler.
class Host : public CWnd {
public:
    int m_clicks = 0;

protected:
    afx_msg void OnControlClicked() { ++m_clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Host, CWnd)
ON_BN_CLICKED(ID_CONTROL, OnControlClicked)
END_MESSAGE_MAP()

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }
    const CRect m_place { 10, 10, 150, 110 };
    Host m_host;
};

TEST_F(ControlsTest, ButtonAndStatic)
{
    CButton button;
    ASSERT_TRUE(button.Create("&Loud", WS_VISIBLE | BS_AUTOCHECKBOX, m_place, &m_host, ID_CONTROL));
    EXPECT_EQ(button.GetButtonStyle(), UINT(BS_AUTOCHECKBOX));
    button.SetCheck(BST_CHECKED);
    EXPECT_EQ(button.GetCheck(), BST_CHECKED);
    // An automatic check box flips its own state, so checked becomes unchecked. SetCheck above
    // notifies nobody, which leaves one click to count.
    button.Click();
    EXPECT_EQ(button.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(m_host.m_clicks, 1);
    button.SetButtonStyle(BS_PUSHBUTTON);
    EXPECT_EQ(button.GetButtonStyle(), UINT(BS_PUSHBUTTON));

    CStatic label;
    ASSERT_TRUE(label.Create("Level:", WS_VISIBLE | SS_LEFT, m_place, &m_host));
    CString text;
    label.GetWindowText(text);
    EXPECT_STREQ(text, "Level:");
    CBitmap picture;
    // The pixels are left undefined, since only the handle is compared.
    ASSERT_TRUE(picture.CreateBitmap(4, 4, 1, 32, nullptr));
    // The type bits are cleared before the new type is set, as they form one number and not
    // separate flags. A static control accepts a bitmap only once it has this type.
    label.ModifyStyle(SS_TYPEMASK, SS_BITMAP);
    label.SetBitmap(static_cast<HBITMAP>(picture.m_hObject));
    EXPECT_EQ(label.GetBitmap(), static_cast<HBITMAP>(picture.m_hObject));
}

TEST_F(ControlsTest, Edit)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, m_place, &m_host, ID_CONTROL));
    edit.SetWindowText("hello world\r\nsecond line");
    // The end is exclusive: 0 to 5 covers the five letters of "hello".
    edit.SetSel(0, 5);
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 5);
    edit.ReplaceSel("HELLO");
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "HELLO world\r\nsecond line");
    EXPECT_EQ(edit.GetLineCount(), 2);
    // "HELLO world" takes 11 characters and the line break 2, so the second line starts at 13.
    EXPECT_EQ(edit.LineIndex(1), 13);
    char line[32] = {};
    int copied = edit.GetLine(1, line, sizeof line);
    // The control does not end the copied line with a null, so the string is built from the
    // returned count.
    EXPECT_EQ(std::string(line, copied), "second line");
    EXPECT_EQ(edit.GetLine(1, line, 3), 3); // no more than the buffer
    edit.LimitText(40);
    EXPECT_EQ(edit.GetLimitText(), 40u);
    edit.SetModify(TRUE);
    EXPECT_TRUE(edit.GetModify());
}

TEST_F(ControlsTest, ListBoxAndComboBox)
{
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY, m_place, &m_host, ID_CONTROL));
    for (const char* item : { "alpha", "beta", "gamma" })
        list.AddString(item);
    EXPECT_EQ(list.GetCount(), 3);
    CString text;
    EXPECT_EQ(list.GetText(1, text), 4);
    EXPECT_STREQ(text, "beta");
    // text still held "beta" from the call before, so the check below shows that a failed read
    // empties it.
    EXPECT_EQ(list.GetText(7, text), LB_ERR);
    EXPECT_TRUE(text.IsEmpty());
    // -1 searches from the top of the list.
    EXPECT_EQ(list.FindStringExact(-1, "gamma"), 2);
    list.SetItemData(2, 77);
    EXPECT_EQ(list.GetItemData(2), DWORD_PTR(77));
    list.SetCurSel(2);
    EXPECT_EQ(list.GetCurSel(), 2);
    list.DeleteString(0);
    EXPECT_EQ(list.GetCount(), 2);
    // "gamma" has moved from index 2 to 1 and its data has moved with it.
    EXPECT_EQ(list.GetItemData(1), DWORD_PTR(77));

    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 120, 150, 200), &m_host, ID_CONTROL + 1));
    combo.AddString("low");
    combo.AddString("high");
    combo.SetCurSel(1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.GetLBText(1, text), 4);
    EXPECT_STREQ(text, "high");
    EXPECT_EQ(combo.GetLBText(5, text), CB_ERR);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
}

TEST_F(ControlsTest, RangesAndPositions)
{
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_HORZ, CRect(10, 10, 200, 26), &m_host, ID_CONTROL));
    bar.SetScrollRange(0, 100);
    bar.SetScrollPos(40);
    EXPECT_EQ(bar.GetScrollPos(), 40);
    SCROLLINFO info {};
    // Only the page is marked as valid, so the range and position set above stay as they are.
    info.fMask = SIF_PAGE;
    info.nPage = 10;
    bar.SetScrollInfo(&info);
    // The last position that still shows a full page: 100 - 10 + 1.
    EXPECT_EQ(bar.GetScrollLimit(), 91);

    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_VISIBLE, CRect(10, 40, 30, 70), &m_host, ID_CONTROL + 1));
    spin.SetRange(-5, 50);
    int lower = 0, upper = 0;
    spin.GetRange(lower, upper);
    EXPECT_EQ(lower, -5);
    EXPECT_EQ(upper, 50);
    spin.SetPos(20);
    // The position is in the low word; the high word reports errors.
    EXPECT_EQ(LOWORD(spin.GetPos()), 20);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(10, 80, 200, 96), &m_host, ID_CONTROL + 2));
    progress.SetRange(0, 200);
    progress.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 200);
    // SetPos returns the position before the change, which is the initial 0. The step below then
    // goes from 50 to 60.
    EXPECT_EQ(progress.SetPos(50), 0);
    progress.SetStep(10);
    progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 60);

    CHotKeyCtrl hotKey;
    ASSERT_TRUE(hotKey.Create(WS_VISIBLE, CRect(10, 100, 200, 120), &m_host, ID_CONTROL + 3));
    hotKey.SetHotKey('R', HOTKEYF_CONTROL);
    WORD key = 0, modifiers = 0;
    hotKey.GetHotKey(key, modifiers);
    EXPECT_EQ(key, WORD('R'));
    EXPECT_EQ(modifiers, WORD(HOTKEYF_CONTROL));
}

// An owner-drawn button that records what it was asked to draw.
class DrawnButton : public CButton {
public:
    int m_draws = 0;
    UINT m_lastState = 0;
    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        ++m_draws;
        // Overwritten by each drawing, so it tells the state of the latest one only.
        m_lastState = item->itemState;
    }
};

TEST_F(ControlsTest, OwnerDrawnButtonsDrawInTheirObject)
{
    DrawnButton button;
    ASSERT_TRUE(button.Create("drawn", WS_VISIBLE | BS_OWNERDRAW, m_place, &m_host, ID_CONTROL));
    button.Invalidate();
    // Paints at once; no message loop runs in this test that would deliver the paint message
    // later.
    button.UpdateWindow();
    EXPECT_GE(button.m_draws, 1);
    // A change of the enabled state makes the button redraw, now with the disabled bit set.
    button.EnableWindow(FALSE);
    button.UpdateWindow();
    EXPECT_TRUE(button.m_lastState & ODS_DISABLED);
}

// An owner-drawn list box that records the items it was told of.
class OwnedList : public CListBox {
public:
    std::vector<ULONG_PTR> m_deleted;
    int m_compares = 0;
    void DrawItem(LPDRAWITEMSTRUCT) override { }
    void MeasureItem(LPMEASUREITEMSTRUCT item) override { item->itemHeight = 20; }
    // Negative, zero or positive places the first item before, level with or after the second. The
    // sorted list calls this to find the place for a new item.
    int CompareItem(LPCOMPAREITEMSTRUCT item) override
    {
        ++m_compares;
        return item->itemData1 < item->itemData2 ? -1 : item->itemData1 > item->itemData2 ? 1 : 0;
    }
    void DeleteItem(LPDELETEITEMSTRUCT item) override { m_deleted.push_back(item->itemData); }
};

// The parent reflects deletions and comparisons to the list's object, so an
// owner-drawn list frees what its items hold without the parent's help.
TEST_F(ControlsTest, OwnerDrawnListsAreToldOfDeletionsAndComparisons)
{
    OwnedList list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_SORT, m_place, &m_host, ID_CONTROL));
    // Without LBS_HASSTRINGS the list keeps the pointer itself as the item's data and never reads
    // it as text, so plain numbers can be passed. Sorted, they stand as 10, 20, 30.
    for (ULONG_PTR value : { 30, 10, 20 })
        list.AddString(reinterpret_cast<LPCSTR>(value));
    EXPECT_GT(list.m_compares, 0);
    EXPECT_EQ(list.GetItemData(0), 10u);
    EXPECT_EQ(list.GetItemData(2), 30u);
    list.DeleteString(1);
    EXPECT_EQ(list.m_deleted, (std::vector<ULONG_PTR> { 20 }));
    list.ResetContent();
    // Index 1 was 20, deleted alone; emptying the list then reports the remaining 10 and 30 in
    // list order.
    EXPECT_EQ(list.m_deleted, (std::vector<ULONG_PTR> { 20, 10, 30 }));
}

// Has the button draw itself in the given state into an 8 by 6 bitmap in memory and returns the
// colour at its middle. Nothing depends on the window being painted.
COLORREF FaceShown(CBitmapButton& button, UINT state)
{
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap target;
    // Made to match the screen and not the memory context, which starts out with a monochrome
    // bitmap and would lose the colours.
    target.CreateCompatibleBitmap(&screen, 8, 6);
    CBitmap* old = dc.SelectObject(&target);
    DRAWITEMSTRUCT item {};
    item.CtlType = ODT_BUTTON;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = button.m_hWnd;
    item.hDC = dc.m_hDC;
    item.rcItem = RECT { 0, 0, 8, 6 };
    button.DrawItem(&item);
    COLORREF shown = dc.GetPixel(4, 3);
    // The bitmap must be out of the context before it is destroyed, and a pixel can be read only
    // while it is selected.
    dc.SelectObject(old);
    return shown;
}

TEST_F(ControlsTest, BitmapButtonsShowTheFaceOfTheirState)
{
    ASSERT_TRUE(::CreateWindowExA(0, "Button", "PLAY", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 60, 30, m_host,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_CONTROL)), nullptr, nullptr));
    CBitmapButton button;
    // AutoLoad takes the caption, PLAY, as the base name of the bitmaps, attaches the object to
    // the existing button and resizes it. That is why the button is first made as a plain window
    // of 60 by 30.
    ASSERT_TRUE(button.AutoLoad(ID_CONTROL, &m_host));
    CRect area;
    button.GetWindowRect(&area);
    EXPECT_EQ(area.Size(), CSize(8, 6)); // the size of its faces

    struct Case {
        const char* state;
        UINT flags;
        COLORREF expected;
    };
    // Pressed wins over focused when both bits are set. The disabled state has no bitmap here and
    // falls back to the red of the up face.
    const Case cases[] = {
        { "up", 0, RGB(255, 0, 0) },
        { "pressed", ODS_SELECTED | ODS_FOCUS, RGB(0, 0, 255) },
        { "focused", ODS_FOCUS, RGB(0, 255, 0) },
        { "disabled, without a face of its own", ODS_DISABLED, RGB(255, 0, 0) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FaceShown(button, c.flags), c.expected) << c.state;

    // A button without an up bitmap is refused.
    CBitmapButton missing;
    EXPECT_FALSE(missing.LoadBitmaps("NOSUCHU"));
}

} // namespace
