// CListCtrlEx: an owner-drawn report list with full-row selection whose
// every cell can be edited in place. It borrows the list's own label
// editing: when an edit begins, the list's edit box is moved over the cell
// under the cursor (or the one EditSubItem names) and held there by
// CLVEdit, and when it ends, the text goes to that cell instead of the
// label. Columns in `m_numericColumns` take digits only.
//
// The parent hears of the edit as of any list: LVN_BEGINLABELEDIT and
// LVN_ENDLABELEDIT still reach it after the list handled them, the edit
// box's EN_CHANGE arrives as WM_COMMAND under the list's id while the user
// types, and one more EN_CHANGE under the list's id follows each edit's end.
#pragma once

#include <afxcmn.h>

#include <set>

// The list's edit box while a cell is edited: it stays at (m_x, m_y)
// whatever position the list gives it.
class CLVEdit : public CEdit {
public:
    int m_x = 0;
    int m_y = 0;

protected:
    afx_msg void OnWindowPosChanging(WINDOWPOS* position);
    DECLARE_MESSAGE_MAP()
};

class CListCtrlEx : public CListCtrl {
public:
    CListCtrlEx() = default;

    // Starts editing one cell; null when the column does not exist or the
    // list refuses the edit.
    CLVEdit* EditSubItem(int item, int column);
    // The column being edited, -1 when none.
    int EditedColumn() const { return m_editedColumn; }

    // Column indexes whose cells accept digits only.
    std::set<int> m_numericColumns;

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    virtual void RepaintSelectedItems();
    // `text` when it fits in `width` pixels, else its longest prefix that
    // fits together with "...", followed by "...".
    virtual CString MakeShortString(CDC* dc, const CString& text, int width);

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* next);
    afx_msg BOOL OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnEndLabelEdit(NMHDR* header, LRESULT* result);

    // The left edge of a column's cell in client coordinates, from the
    // label's rectangle and the widths of the columns before it; false when
    // the column does not exist.
    bool CellLeft(int item, int column, int* left) const;
    // Holds the edit box at the cell, marks it numeric as its column asks,
    // and gives it the cell's text.
    void TakeOverEditBox(int item, int left);

    int m_clientWidth = 0;
    int m_editedColumn = -1;
    int m_editedItem = -1;
    // The column EditSubItem asked for, while it starts the edit.
    int m_requestedColumn = -1;
    CLVEdit m_editor;

    DECLARE_MESSAGE_MAP()
};
