// ETabCtrl: a tab control that owns one page window per tab. Selecting a
// tab hides the page shown and shows the tab's own; resizing lays every page
// over the control's display area; Ctrl+Tab and Ctrl+Shift+Tab step through
// the tabs (no wrap-around); with tool tips on, the tabs show their images
// only and each caption becomes the tip of its tab.
//
// Pages are siblings of the control (children of the same parent). A tab
// inserted without a page has no entry, so the pages can be fewer than the
// tabs. Call order: create or subclass, UseToolTips(true) if wanted, then
// InsertTab for each page, then UpdateTabSizes once the control has its
// size. The control destroys its pages only in DeleteTabWindows.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxcmn.h>
#include <afxtempl.h>
#include <afxwin.h>

class HALVEX_API ETabCtrl : public CTabCtrl {
public:
    ETabCtrl();
    ~ETabCtrl() override;

    // Null for an index below 0 or past the pages held.
    virtual HWND GetTabHWnd(int nIndex);
    // The new tab's index, or -1. An EDialog page is told it is a tab page.
    virtual int InsertTab(int nItem, const char* lpszText, int nImage, long lParam, HWND hWnd);
    virtual void UpdateSelection();
    // Removes every tab and destroys every page.
    virtual void DeleteTabWindows();
    virtual void UpdateTabSizes();
    // Rebuilds the tool tip and its tools: tool i + 1 covers tab i.
    virtual void UpdateToolTips();
    // Takes effect for tabs inserted from now on.
    virtual void UseToolTips(bool use);
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    bool HasTabWnds() const { return m_TabWnds.GetSize() > 0; }

    // Shows the new page and lets the parent have the notification too.
    afx_msg BOOL OnSelchange(NMHDR* header, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnShowWindow(BOOL show, UINT status);

    HWND m_hCurWnd = nullptr;
    CArray<HWND, HWND> m_TabWnds;
    bool m_bUseToolTips = false;
    CArray<CString, CString> m_ToolTipTexts;
    CToolTipCtrl m_ToolTip;

    DECLARE_MESSAGE_MAP()
};
