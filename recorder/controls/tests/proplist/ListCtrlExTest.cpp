// The report list with cell editing, driven as the user drives it: a slow
// second click on a row edits the cell under the cursor.
#include "recorder/controls/ListCtrlEx.h"
#include "recorder/controls/tests/proplist/data/ProplistTestIds.h"

#include <user/automation.h>
#include <user/winuser.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// Records what the list tells its parent.
class ListParent : public CDialog {
public:
    ListParent()
        : CDialog(IDD_TEST_LIST_PARENT)
    {
    }
    struct Command {
        UINT id;
        UINT code;
        // Tells apart commands that carry the same id: the edit box and the list both report under
        // the list's id.
        HWND from;
    };
    std::vector<Command> commands;
    std::vector<std::string> ended; // LVN_ENDLABELEDIT, with the edit's text

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before the base class runs, so a command is noted whether or not it gets
        // handled.
        commands.push_back({ LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam) });
        return CDialog::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        BOOL handled = CDialog::OnNotify(wParam, lParam, result);
        // The cast is harmless for other notifications because the header comes first in the
        // structure; the item is read only once the code has matched. A null text there means that
        // the edit was cancelled.
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
        if (info->hdr.code == LVN_ENDLABELEDITA)
            ended.push_back(info->item.pszText ? info->item.pszText : "(cancelled)");
        return handled;
    }
};

class ListCtrlExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake clock is switched on before any window exists, so the delays between clicks
        // depend on AdvanceFakeClock and not on the speed of the machine.
        lintavo::user::UseFakeClock(true);
        ASSERT_TRUE(m_parent.Create(IDD_TEST_LIST_PARENT));
        m_parent.SetWindowPos(nullptr, 40, 40, 400, 200, SWP_NOZORDER);
        // The list is 380 wide and its columns take 250, which leaves an empty strip on the right
        // for the click that must edit nothing.
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 380, 160), &m_parent, IDC_TEST_LIST));
        m_list.InsertColumn(0, "Question", LVCFMT_LEFT, 100);
        m_list.InsertColumn(1, "Points", LVCFMT_RIGHT, 60);
        m_list.InsertColumn(2, "Answer", LVCFMT_LEFT, 90);
        // Marks the points column as numeric, which gives its edit box the ES_NUMBER style.
        m_list.m_numericColumns.insert(1);
        const char* rows[][3] = { { "First", "10", "Yes" }, { "Second", "20", "No" }, { "Third", "30", "Maybe" } };
        for (int i = 0; i < 3; ++i) {
            m_list.InsertItem(i, rows[i][0]);
            m_list.SetItemText(i, 1, rows[i][1]);
            m_list.SetItemText(i, 2, rows[i][2]);
        }
        ::SetActiveWindow(m_parent.m_hWnd);
        ua::Pump();
    }
    void TearDown() override
    {
        // Destroying the parent's window takes the list's window with it; the real clock returns
        // only after the last messages are handled.
        m_parent.DestroyWindow();
        ua::Pump();
        lintavo::user::UseFakeClock(false);
    }

    // The x of a column's left edge and the y of a row's middle, in the
    // list's client coordinates.
    int CellLeft(int column)
    {
        CRect label;
        m_list.GetItemRect(0, &label, LVIR_LABEL);
        if (column == 0)
            return label.left;
        // The label of column 0 ends where column 1 begins, so the widths are added from column 1
        // on: column 2 starts at the label's right edge plus 60.
        int x = label.right;
        for (int i = 1; i < column; ++i)
            x += m_list.GetColumnWidth(i);
        return x;
    }
    int RowMiddle(int item)
    {
        CRect label;
        m_list.GetItemRect(item, &label, LVIR_LABEL);
        return label.CenterPoint().y;
    }
    // Selects the row with one click, then edits by a slow second click at
    // x; the edit box, or null.
    HWND ClickToEdit(int item, int x)
    {
        POINT at = ua::ClientPoint(m_list.m_hWnd, x, RowMiddle(item));
        ua::Click(at);
        ua::Pump();
        // Waits beyond the double-click time, so the second click counts as a new single click on
        // a selected row and not as a double click.
        lintavo::user::AdvanceFakeClock(GetDoubleClickTime() + 100);
        ua::Click(at);
        ua::Pump();
        // The list holds the edit back until a double click can no longer follow, so the clock
        // must pass that time once more before the box exists.
        lintavo::user::AdvanceFakeClock(GetDoubleClickTime() + 10);
        ua::Pump();
        return reinterpret_cast<HWND>(m_list.SendMessage(LVM_GETEDITCONTROL));
    }
    CPoint BoxPosition(HWND box)
    {
        CRect r;
        ::GetWindowRect(box, &r);
        CPoint p = r.TopLeft();
        m_list.ScreenToClient(&p);
        return p;
    }
    int CommandsFromList(UINT code, HWND from)
    {
        int n = 0;
        // Each comparison adds 0 or 1. The sender is part of the match, which separates the box's
        // notices from the list's own.
        for (const auto& c : m_parent.commands)
            n += c.id == IDC_TEST_LIST && c.code == code && c.from == from;
        return n;
    }

    ListParent m_parent;
    CListCtrlEx m_list;
};

} // namespace

TEST_F(ListCtrlExTest, AClickOnACellEditsThatCell)
{
    struct Case {
        int item;
        int column;
        const char* before;
        const char* typed;
        const char* after;
    };
    const Case cases[] = {
        { 0, 0, "First", "Opening", "Opening" },
        { 1, 1, "20", "45", "45" },
        // The numeric column takes the digits only.
        { 2, 1, "30", "7x5y", "75" },
        { 1, 2, "No", "Perhaps", "Perhaps" },
    };
    // The cases run on one list and their edits stay in it; the checks after the loop rely on
    // that.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + "/" + std::to_string(c.column));
        m_parent.commands.clear();
        m_parent.ended.clear();
        HWND box = ClickToEdit(c.item, CellLeft(c.column) + 20);
        ASSERT_TRUE(box);
        EXPECT_EQ(m_list.EditedColumn(), c.column);
        EXPECT_EQ(ua::TextOf(box), c.before);
        CRect label;
        m_list.GetItemRect(c.item, &label, LVIR_LABEL);
        EXPECT_EQ(BoxPosition(box), CPoint(CellLeft(c.column), label.top - 1));
        // The box accepts digits alone in column 1, which is why typing 7x5y there leaves 75.
        EXPECT_EQ(((::GetWindowLongA(box, GWL_STYLE) & ES_NUMBER) != 0), c.column == 1);

        // Filling the box may already have raised notices, so typing is judged by the increase and
        // not by the total.
        int changesBefore = CommandsFromList(EN_CHANGE, box);
        ua::Type(c.typed);
        ua::Pump();
        // Typing is heard under the list's id, and the box stays on its cell.
        EXPECT_GT(CommandsFromList(EN_CHANGE, box), changesBefore);
        EXPECT_EQ(BoxPosition(box), CPoint(CellLeft(c.column), label.top - 1));
        ua::PressKey(VK_RETURN);
        ua::Pump();

        EXPECT_EQ(m_parent.ended, std::vector<std::string> { c.after });
        // Besides the box's notices, the list sends exactly one of its own, with its own handle as
        // sender, for a finished edit.
        EXPECT_EQ(CommandsFromList(EN_CHANGE, m_list.m_hWnd), 1);
        EXPECT_EQ(std::string(m_list.GetItemText(c.item, c.column)), c.after);
        EXPECT_EQ(m_list.EditedColumn(), -1);
        // The row is left unselected, so when a later case returns to row 1 its first click
        // selects again and its second one edits.
        EXPECT_EQ(m_list.GetItemState(c.item, LVIS_SELECTED | LVIS_FOCUSED), 0u);
    }
    // The neighbours of the edited cells: row 1 had columns 1 and 2 changed but keeps its name,
    // and row 0 keeps its points.
    EXPECT_EQ(std::string(m_list.GetItemText(0, 0)), "Opening");
    EXPECT_EQ(std::string(m_list.GetItemText(1, 0)), "Second");
    EXPECT_EQ(std::string(m_list.GetItemText(0, 1)), "10");
}

TEST_F(ListCtrlExTest, AClickRightOfTheLastColumnEditsNothing)
{
    // Lies 20 pixels past the right edge of column 2, still within the list's client area.
    HWND box = ClickToEdit(1, CellLeft(2) + m_list.GetColumnWidth(2) + 20);
    EXPECT_FALSE(box);
    EXPECT_EQ(m_list.EditedColumn(), -1);
    EXPECT_TRUE(m_parent.ended.empty());
}

TEST_F(ListCtrlExTest, ACellClearedAndConfirmedKeepsItsText)
{
    CLVEdit* editor = m_list.EditSubItem(1, 2);
    ASSERT_TRUE(editor);
    EXPECT_EQ(ua::TextOf(editor->m_hWnd), "No");
    // EditSubItem selects the whole text: one key erases it.
    ua::PressKey(VK_DELETE);
    ua::Pump();
    EXPECT_EQ(ua::TextOf(editor->m_hWnd), "");
    ua::PressKey(VK_RETURN);
    ua::Pump();
    EXPECT_EQ(std::string(m_list.GetItemText(1, 2)), "No");
    // Confirming an empty box still ends the edit with one notice, although the cell keeps its old
    // text.
    EXPECT_EQ(m_parent.ended.size(), 1u);
    // A column that does not exist starts no edit.
    EXPECT_FALSE(m_list.EditSubItem(1, 3));
    EXPECT_FALSE(m_list.SendMessage(LVM_GETEDITCONTROL));
}

TEST_F(ListCtrlExTest, TheEditedCellIsNotPaintedUnderTheBox)
{
    m_list.SetItemText(0, 2, "A long answer that cannot fit in its column at all");
    ASSERT_TRUE(m_list.EditSubItem(0, 1));
    ua::Pump();
    // Draws the row into a bitmap of its own, as the list does.
    CRect bounds;
    m_list.GetItemRect(0, &bounds, LVIR_BOUNDS);
    CClientDC screen(&m_list);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // Made compatible with the screen's context: a new memory context holds a one-pixel monochrome
    // bitmap, and a bitmap matched to it would have no colours.
    bitmap.CreateCompatibleBitmap(&screen, 400, bounds.bottom + 4);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.SelectObject(m_list.GetFont());
    COLORREF window = ::GetSysColor(COLOR_WINDOW);
    // A plain background in the window colour makes every differing pixel in the bitmap count as
    // ink from DrawItem.
    dc.FillSolidRect(0, 0, 400, bounds.bottom + 4, window);
    DRAWITEMSTRUCT draw {};
    draw.CtlType = ODT_LISTVIEW;
    draw.itemID = 0;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.hwndItem = m_list.m_hWnd;
    draw.hDC = dc.GetSafeHdc();
    // The row's place is passed unshifted, so the list's client coordinates, CellLeft among them,
    // also hold inside the bitmap.
    draw.rcItem = bounds;
    m_list.DrawItem(&draw);

    auto inked = [&](int left, int right) {
        int n = 0;
        for (int x = left; x < right; ++x)
            for (int y = bounds.top; y < bounds.bottom; ++y)
                n += dc.GetPixel(x, y) != window;
        return n;
    };
    EXPECT_GT(inked(CellLeft(0), CellLeft(1)), 0);
    EXPECT_EQ(inked(CellLeft(1), CellLeft(2)), 0);
    // The long text is cut before its column's margin.
    int answerRight = CellLeft(2) + m_list.GetColumnWidth(2);
    // The last 6 pixels of the column must stay empty, as must everything right of them.
    EXPECT_GT(inked(CellLeft(2), answerRight - 6), 0);
    EXPECT_EQ(inked(answerRight - 6, 400), 0);
    // The bitmap is destroyed before the context, as it was declared later, and a bitmap that is
    // still selected cannot be deleted.
    dc.SelectObject(old);

    // The list itself draws its rows through DrawItem: the next row's text.
    CRect second;
    m_list.GetItemRect(1, &second, LVIR_LABEL);
    int onScreen = 0;
    for (int x = second.left; x < second.right; ++x)
        for (int y = second.top; y < second.bottom; ++y)
            onScreen += screen.GetPixel(x, y) != window;
    EXPECT_GT(onScreen, 0);
    m_list.CancelEditLabel();
}

TEST_F(ListCtrlExTest, MakeShortString)
{
    CClientDC dc(&m_list);
    dc.SelectObject(m_list.GetFont());
    int wide = dc.GetTextExtent("A long question").cx;
    int dots = dc.GetTextExtent("...").cx;
    EXPECT_EQ(std::string(m_list.MakeShortString(&dc, "A long question", wide)), "A long question");
    // One pixel less than the full text needs is enough to force the shortening; the result must
    // fit and still keep some text before the dots.
    CString shortened = m_list.MakeShortString(&dc, "A long question", wide - 1);
    EXPECT_EQ(shortened.Right(3), CString("..."));
    EXPECT_LE(dc.GetTextExtent(shortened).cx, wide - 1);
    EXPECT_GT(shortened.GetLength(), 3);
    // Not even the dots fit: nothing of the text is left.
    EXPECT_EQ(std::string(m_list.MakeShortString(&dc, "A long question", dots - 1)), "...");
    // An empty text stays empty and gets no dots, even at width 0.
    EXPECT_EQ(std::string(m_list.MakeShortString(&dc, "", 0)), "");
}
