// CListCtrl, CHeaderCtrl and CTreeCtrl against the real controls: items,
// columns and the walk over the selection; owner-drawn rows drawn in the
// object; a list that edits any cell by taking its edit box over in the
// reflected LVN_BEGINLABELEDIT, holding it over the cell from a CEdit
// subclass and letting go of it in the reflected LVN_ENDLABELEDIT; the tree
// wrapper's walk, values and label editing.
#include <afxcmn.h>

#include <user/automation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// Checks the list and tree wrappers on live controls inside a host window that the fixture creates
// for each test. In the cell editing test, EditLabel makes the control open its edit box, the
// reflected begin handler attaches m_edit to it, and typed keys then go through the real input
// path. The end handler stores the text and detaches m_edit, so the two handlers must stay paired.
constexpr UINT ID_LIST = 60;

// Holds its window where it was told, whatever moves it.
class HeldEdit : public CEdit {
public:
    // In the client coordinates of the edit box's parent, the list, because a child's WINDOWPOS is
    // relative to its parent. Set it before subclassing.
    CPoint m_at;

protected:
    afx_msg void OnWindowPosChanging(WINDOWPOS* pos)
    {
        // Changed before the move takes effect, so the control's own placing of the box over the
        // label ends up at m_at. The size is left as the control asked.
        pos->x = m_at.x;
        pos->y = m_at.y;
        CEdit::OnWindowPosChanging(pos);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HeldEdit, CEdit)
ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

// Edits the cell of column `m_column` in place of the label, and writes
// the text into that cell itself.
class CellList : public CListCtrl {
public:
    int m_column = 1;
    HeldEdit m_edit;
    std::vector<int> m_drawn;
    std::vector<std::string> m_ended;

    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        // Records the row index, so the test can check which rows were drawn and in what order.
        m_drawn.push_back(int(item->itemID));
        ::FillRect(item->hDC, &item->rcItem, ::GetSysColorBrush(COLOR_WINDOW));
    }

protected:
    afx_msg void OnBeginLabelEdit(NMHDR* header, LRESULT* result)
    {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        CRect cell;
        GetSubItemRect(info->item.iItem, m_column, LVIR_BOUNDS, cell);
        // One pixel above the cell; the test checks this same offset.
        m_edit.m_at = CPoint(cell.left, cell.top - 1);
        // Follows the setting of m_at, because from here on any move of the box is redirected
        // there. m_edit must not hold another window at this point.
        m_edit.SubclassWindow(GetEditControl()->m_hWnd);
        // The control opened the box with the label's text; this puts the cell's text in its
        // place.
        m_edit.SetWindowText(GetItemText(info->item.iItem, m_column));
        *result = 0;
    }
    afx_msg void OnEndLabelEdit(NMHDR* header, LRESULT* result)
    {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        // A cancelled edit arrives with a null text, which is logged as "(null)" because a
        // std::string can't be built from null.
        m_ended.push_back(info->item.pszText ? info->item.pszText : "(null)");
        // A cancelled or empty edit leaves the cell as it was.
        if (info->item.pszText && *info->item.pszText)
            SetItemText(info->item.iItem, m_column, info->item.pszText);
        // Lets go of the box in both cases, accepted or cancelled, so that m_edit is free for the
        // next edit.
        m_edit.UnsubclassWindow();
        *result = 0; // the label itself never changes
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CellList, CListCtrl)
ON_NOTIFY_REFLECT(LVN_BEGINLABELEDITA, OnBeginLabelEdit)
ON_NOTIFY_REFLECT(LVN_ENDLABELEDITA, OnEndLabelEdit)
END_MESSAGE_MAP()

class ListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host is made active so that keyboard input goes to this window and its children.
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        ::SetActiveWindow(m_host.m_hWnd);
    }
    void TearDown() override
    {
        // Runs after the test's local controls have been destroyed; the pump then clears messages
        // still queued, so the next test starts without them.
        m_host.DestroyWindow();
        ua::Pump();
    }
    CWnd m_host;
};

TEST_F(ListCtrlTest, ItemsColumnsAndTheSelectedOnes)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(10, 10, 310, 210), &m_host, ID_LIST));
    EXPECT_EQ(list.InsertColumn(0, "Question", LVCFMT_LEFT, 180), 0);
    EXPECT_EQ(list.InsertColumn(1, "Points", LVCFMT_RIGHT, 60), 1);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.InsertItem(i, ("Question " + std::to_string(i)).c_str()), i);
        list.SetItemText(i, 1, std::to_string(i * 10).c_str());
        list.SetItemData(i, DWORD_PTR(100 + i));
    }
    EXPECT_STREQ(list.GetItemText(2, 0), "Question 2");
    EXPECT_STREQ(list.GetItemText(2, 1), "20");
    EXPECT_EQ(list.GetItemData(3), DWORD_PTR(103));
    // A null position means that nothing is selected.
    EXPECT_EQ(list.GetFirstSelectedItemPosition(), nullptr);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<int> selected;
    // GetNextSelectedItem moves the position on and makes it null after the last item, so the loop
    // has no step of its own.
    for (POSITION at = list.GetFirstSelectedItemPosition(); at;)
        selected.push_back(list.GetNextSelectedItem(at));
    EXPECT_EQ(selected, (std::vector<int> { 0, 2 }));
    CRect label;
    ASSERT_TRUE(list.GetItemRect(1, &label, LVIR_LABEL));
    UINT flags = 0;
    EXPECT_EQ(list.HitTest(label.CenterPoint(), &flags), 1);
    EXPECT_EQ(flags, UINT(LVHT_ONITEMLABEL));
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemCount(), 3);
}

TEST_F(ListCtrlTest, AListEditsACellThroughItsOwnSubclassOfTheEditBox)
{
    CellList list;
    ASSERT_TRUE(
        list.Create(WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_EDITLABELS | LVS_OWNERDRAWFIXED,
                    CRect(10, 10, 310, 210), &m_host, ID_LIST));
    list.InsertColumn(0, "Question", LVCFMT_LEFT, 180);
    list.InsertColumn(1, "Points", LVCFMT_RIGHT, 60);
    list.InsertItem(0, "First");
    list.SetItemText(0, 1, "1");
    list.InsertItem(1, "Second");
    list.SetItemText(1, 1, "2");
    // Lets the pending paint reach the list, which fills m_drawn.
    ua::Pump();
    // Owner-drawn rows are drawn by the object, each shown one.
    EXPECT_EQ(list.m_drawn, (std::vector<int> { 0, 1 }));

    // The begin notification is sent during this call, so the box is already subclassed, moved and
    // refilled when it returns.
    CEdit* edit = list.EditLabel(1);
    ASSERT_TRUE(edit);
    CRect box;
    // Screen coordinates, mapped below to the list's client area so they compare with the cell's
    // rectangle.
    edit->GetWindowRect(&box);
    ::MapWindowPoints(nullptr, list.m_hWnd, reinterpret_cast<POINT*>(&box), 2);
    CRect cell;
    list.GetSubItemRect(1, 1, LVIR_BOUNDS, cell);
    EXPECT_EQ(box.left, cell.left);
    EXPECT_EQ(box.top, cell.top - 1);
    EXPECT_EQ(ua::TextOf(edit->m_hWnd), "2");
    // The typed text replaces the "2", and the newline ends the edit as Enter does.
    ua::Type("75\n");
    ua::Pump();
    EXPECT_EQ(list.m_ended, (std::vector<std::string> { "75" }));
    EXPECT_STREQ(list.GetItemText(1, 1), "75");
    // The end handler answers 0, so the control drops the new text for the label and column 0
    // keeps its own.
    EXPECT_STREQ(list.GetItemText(1, 0), "Second");
    EXPECT_EQ(list.m_edit.m_hWnd, nullptr);
    EXPECT_EQ(list.GetEditControl(), nullptr);
}

TEST_F(ListCtrlTest, TreeWalkValuesAndEditing)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS,
                            CRect(10, 10, 210, 210), &m_host, ID_LIST));
    HTREEITEM root = tree.InsertItem("ftp.example.org/");
    HTREEITEM site = tree.InsertItem("site", root);
    // Inserted after "site", since new items go last among their siblings by default.
    HTREEITEM docs = tree.InsertItem("docs", root);
    tree.SetItemData(docs, 7);
    EXPECT_EQ(tree.GetRootItem(), root);
    EXPECT_EQ(tree.GetChildItem(root), site);
    EXPECT_EQ(tree.GetNextSiblingItem(site), docs);
    EXPECT_EQ(tree.GetParentItem(docs), root);
    EXPECT_TRUE(tree.ItemHasChildren(root));
    EXPECT_FALSE(tree.ItemHasChildren(site));
    EXPECT_EQ(tree.GetItemData(docs), DWORD_PTR(7));
    EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
    EXPECT_TRUE(tree.SelectItem(docs));
    EXPECT_EQ(tree.GetSelectedItem(), docs);
    EXPECT_STREQ(tree.GetItemText(docs), "docs");
    EXPECT_EQ(tree.GetCount(), 3u);
    CEdit* edit = tree.EditLabel(docs);
    ASSERT_TRUE(edit);
    EXPECT_EQ(tree.GetEditControl(), edit);
    // TRUE cancels the edit, so the item's text stays.
    EXPECT_TRUE(tree.EndEditLabelNow(TRUE));
    EXPECT_STREQ(tree.GetItemText(docs), "docs");
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
}

} // namespace
