// The marker name dialog and the marker and snapshot lists. The lists change
// nothing in the project themselves (but for removing a single snapshot
// frame from the set they were handed): each change is a message to the
// application's main window, after which the list is read again.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/controls/StaticWithColor.h"
#include "recorder/model/EditStream.h"
#include "uiext/NewIconButton.h"

#include <afxcmn.h>

#include <set>

// Asks for a marker's name; OK writes the edit's text into the caller's
// string, Cancel leaves it. Checking the name is the caller's.
class CMarkerNameDlg : public CCustomBackgroundDlg {
public:
    static constexpr UINT IDD = 281;
    static constexpr UINT kNameEdit = 1227;
    static constexpr UINT kLabel = 1322;

    CMarkerNameDlg(CString& name, CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString& m_name;
    CStaticWithColor m_label;
};

// The layout both lists keep as they are resized: the list's margins (its
// top margin is also its left one) and the Close button's bottom margin.
class CResizableListDlg : public CCustomBackgroundDlg {
public:
    static constexpr int kMinWidth = 300;
    static constexpr int kMinHeight = 200;

    CResizableListDlg(UINT idd, UINT listId, CWnd* parent);

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnHelpButton();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

    // The buttons that follow the Close button sideways.
    virtual std::vector<UINT> SideButtons() const = 0;
    virtual void UpdateButtons() = 0;
    // A row activated (double click or Enter).
    virtual void OnActivateRow() { }
    virtual DWORD HelpContext() const = 0;
    LRESULT SendToMain(UINT message, LPARAM lparam);
    void Enable(UINT id, bool enable);

    CListCtrl m_list;
    CNewIconButton m_help;
    UINT m_listId;
    int m_listTop = 0, m_listBottom = 0, m_listRight = 0, m_closeBottom = 0;
    CSize m_lastClient;
    bool m_measured = false;
};

class CEditMarkersDlg : public CResizableListDlg {
public:
    static constexpr UINT IDD = 443;
    static constexpr UINT kList = 1229;
    static constexpr UINT kGotoMarker = 6;
    static constexpr UINT kRename = 3;
    static constexpr UINT kDelete = 4;
    static constexpr UINT kDeleteAll = 5;
    static constexpr UINT kHelp = 7;
    // Messages to the main window; lParam a marker's name.
    static constexpr UINT kMsgGotoMarker = 0x8011;
    static constexpr UINT kMsgRename = 0x800C;
    static constexpr UINT kMsgDelete = 0x800B;
    static constexpr UINT kMsgDeleteAll = 0x8014;

    CEditMarkersDlg(CEditStream* stream, CWnd* parent);
    BOOL OnInitDialog() override;

    void Fill();
    // The marker a row stands for ("[Start]" and "[End]" become the
    // special markers' names).
    CString RowName(int row) const;

protected:
    afx_msg void OnGotoMarker();
    afx_msg void OnRename();
    afx_msg void OnDelete();
    afx_msg void OnDeleteAll();
    DECLARE_MESSAGE_MAP()

    std::vector<UINT> SideButtons() const override { return { kGotoMarker, kRename, kDelete, kDeleteAll }; }
    void UpdateButtons() override;
    void OnActivateRow() override { OnRename(); }
    DWORD HelpContext() const override { return 4; }

private:
    // The selected row when it is an ordinary marker (neither the first nor
    // the last row), else -1.
    int InnerSelection() const;
    void AfterChange();

    CEditStream* m_pStream;
};

class CSnapshotListDlg : public CResizableListDlg {
public:
    static constexpr UINT IDD = 453;
    static constexpr UINT kList = 1351;
    static constexpr UINT kGotoFrame = 6;
    static constexpr UINT kDelete = 4;
    static constexpr UINT kDeleteAll = 5;
    static constexpr UINT kHelp = 7;
    static constexpr UINT kMsgGotoFrame = 0x8008;
    static constexpr UINT kMsgDelete = 0x8016;
    static constexpr UINT kMsgDeleteAll = 0x8017;

    CSnapshotListDlg(std::set<LONG>* snapshots, double rate, CWnd* parent);
    BOOL OnInitDialog() override;

    void Fill();

protected:
    afx_msg void OnGotoFrame();
    afx_msg void OnDelete();
    afx_msg void OnDeleteAll();
    DECLARE_MESSAGE_MAP()

    std::vector<UINT> SideButtons() const override { return { kGotoFrame, kDelete, kDeleteAll }; }
    void UpdateButtons() override;
    DWORD HelpContext() const override { return 24; }

private:
    // The frame of the selected row; -1 without a valid selection.
    LONG SelectedFrame() const;

    std::set<LONG>* m_pSnapshots;
    double m_rate;
};
