// CPropertyListDialog: the base of the property dialogs. A column of
// property rows (CPropItemWnd), top to bottom, over the striped background:
// each row adds a band, grey and white in turn, and AddSpace adds bands of
// the derived dialog's choosing (group headers, a filler at the end). Every
// committed edit of a row reaches the derived dialog as one call of
// OnPropertyChanged, after the row's targets hold the new value. The
// dialog paints its own frame, caption and close button, as the recorder's
// other dialogs do.
#pragma once

#include "recorder/controls/DialogWithStripes.h"
#include "recorder/controls/PaintedFrame.h"
#include "recorder/controls/PropItemWnd.h"

#include <vector>

class CPropertyListDialog : public CPaintedFrame<CDialogWithStripes> {
public:
    static constexpr COLORREF kCentreLine = RGB(0x87, 0x87, 0x87);
    static constexpr int kRowHeight = 18;

    CPropertyListDialog(UINT templateId, CWnd* parent = nullptr);
    ~CPropertyListDialog() override;

    // A new row at the bottom of the list; null when its window could not
    // be made. Kind 3 (multi-line text) takes three row heights.
    virtual CPropItemWnd* AddProperty(int kind, CString name, CString* text, int* number, double* real,
                                      COLORREF* color);
    // The first row of this name (case-sensitive), or null.
    virtual CPropItemWnd* FindProperty(CString name);
    // Gives the keyboard focus to the named row's editor.
    virtual void SetFocusToProperty(CString name);
    // A band of `height` pixels from `top` to `bottom` colour (left to right).
    virtual void AddSpace(int height, COLORREF top, COLORREF bottom);
    // Destroys every row and empties the bands; the next row goes to the top.
    virtual void RemoveAll();
    virtual void OnPropertyChanged() = 0;

    // Other names of the same operations.
    void AddSpacer(int height, COLORREF top, COLORREF bottom) { AddSpace(height, top, bottom); }
    void ClearProperties() { RemoveAll(); }
    void FocusProperty(CString name) { SetFocusToProperty(name); }

    const std::vector<CPropItemWnd*>& Rows() const { return m_rows; }
    const std::vector<int>& StripeBottoms() const { return m_stripeBottoms; }
    const std::vector<std::pair<COLORREF, COLORREF>>& StripeColors() const { return m_stripeColors; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    afx_msg LRESULT OnPropertyChangedMessage(WPARAM, LPARAM);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();

    std::vector<CPropItemWnd*> m_rows;
    int m_firstRowTop = 0;
    int m_rowHeight = kRowHeight;
    int m_nextRowTop = 0;

    DECLARE_MESSAGE_MAP()
};
