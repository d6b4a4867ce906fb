// Three pages of the export wizard: the recordings (page 1), the export type
// and output size (page 2) and the destination with the progress of the
// export (page 4). Each is a child dialog over the sheet's page area with a
// one-tab strip naming it; Enter and Escape on a page do nothing. The sheet
// calls the operations below at its steps; pages 2 and 4 read and write the
// remembered settings through the CExportSettings they are given.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/controls/StaticWithColor.h"
#include "recorder/export/ExportSettings.h"
#include "recorder/export/PushButton.h"
#include "recorder/resources/ExportPagesResources.h"
#include "uiext/TabCtrlCustom.h"

#include <afxcmn.h>
#include <afxwin.h>

#include <array>
#include <memory>
#include <vector>

namespace Gdiplus {
class Bitmap;
}

// What the three pages share: the tab strip, the coloured group captions,
// the black texts, the themes switched off on the radios and check boxes.
class CExportWizPageBase : public CCustomBackgroundDlg {
public:
    static constexpr COLORREF kGroupCaption = 0xD54600;
    static constexpr COLORREF kText = RGB(0, 0, 0);
    // The caption of the pages' messages.
    static constexpr UINT kMessageCaption = 115;

    CExportWizPageBase(UINT idd, int tabId, UINT tabText);
    ~CExportWizPageBase() override;

    BOOL Create(CWnd* parent) { return CCustomBackgroundDlg::Create(m_idd, parent); }

    CTabCtrlCustom m_tab { 0, 1 };

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override { }
    void OnCancel() override { }

    // The radio buttons and check boxes drawn without a theme, so that the
    // page's colours show.
    void ThemesOff(std::initializer_list<int> ids);
    // The texts drawn black on the page's background.
    void ColourTexts(std::initializer_list<int> ids);
    // A message box over the sheet with the wizard's caption.
    int ShowMessage(UINT text, UINT type);
    void Enable(std::initializer_list<int> ids, bool on);
    bool IsChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

    std::array<CStaticWithColor, 2> m_groups;
    std::vector<std::unique_ptr<CStaticWithColor>> m_texts;

private:
    UINT m_idd;
    int m_tabId;
    UINT m_tabText;
};

// Page 1: the recordings to export, in order, on a strip of six slots with
// their thumbnails. "Export current recording" (mode 0) exports the project
// the wizard was opened with; "Export multiple recordings" (mode 1) the
// whole list, which the user orders by dragging and extends with "Add
// Recording...".
class CExportWizPage1 : public CExportWizPageBase {
public:
    static constexpr UINT IDD = IDD_EXPORT_WIZ_PAGE1;
    static constexpr int kSlots = 6;

    CExportWizPage1();
    ~CExportWizPage1() override;

    struct ProjectEntry {
        std::unique_ptr<Gdiplus::Bitmap> thumbnail;
        CString path;
        CString label;
    };

    // Appends the project; with check set and a list already there, refuses
    // (telling the user) a project recorded in another format than the
    // first entry's.
    void AddProject(const char* path, BOOL check);
    // Mode 0: the first entry (the current recording) alone; mode 1: every
    // entry in list order.
    std::vector<CString> GetProjectFiles() const;
    // The entry of the selected slot moves to the insertion slot.
    void MoveProject();
    // The thumbnail of a project file: the path with its first ".ltpr"
    // (in any case) and what follows replaced by ".bmp".
    static CString ThumbnailPath(const CString& projectPath);

    int m_nExportMode = 0;
    std::vector<ProjectEntry> m_entries;
    std::array<CRect, kSlots> m_slots;
    CRect m_strip;
    int m_iFirstVisible = 0;
    int m_iSelectedSlot = -1;
    BOOL m_bDragging = FALSE;
    int m_iInsertionSlot = -1;
    CToolTipCtrl m_tooltip;
    CScrollBar m_scroll;
    // The tooltip's text for the slot under the cursor.
    CString m_strTip;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg void OnExportCurrent();
    afx_msg void OnExportMultiple();
    afx_msg void OnAddRecording();
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

private:
    // After an entry came or went: the scroll bar, the first visible entry,
    // no selection, the strip redrawn.
    void ListChanged();
    void RemoveSelected();
    // The slot holding the point, -1 for none.
    int SlotAt(CPoint point) const;
    bool HasEntry(int slot) const { return slot >= 0 && m_iFirstVisible + slot < int(m_entries.size()); }
    void RedrawStrip();
    void PaintSlot(CDC& dc, int slot);
    int m_iTipSlot = -2;
};

// Page 2: the export type with its explanation and the SCORM package
// switch, and the output size.
class CExportWizPage2 : public CExportWizPageBase {
public:
    static constexpr UINT IDD = IDD_EXPORT_WIZ_PAGE2;
    // FLV and SWF hold at most this width and height.
    static constexpr int kMaxSide = 4095;

    // Reads the type and the SCORM switch from the settings.
    explicit CExportWizPage2(CExportSettings& settings);

    // The enabling and explanation for the current type, when the page is
    // entered.
    void UpdateTypeControls();
    // The original size, also written into the two edits.
    void SetOriginalSize(int width, int height);
    // The chosen size; false after telling the user why it cannot be.
    BOOL GetOutputSize(int& width, int& height);
    // Writes the type and the SCORM switch.
    void SaveSettings();

    int m_nExportType;
    BOOL m_bPackageForSCORM;
    BOOL m_bKeepOriginalSize = TRUE;
    BOOL m_bKeepAspectRatio = TRUE;
    int m_nSourceBitCount = 24;
    int m_nOriginalWidth = 0;
    int m_nOriginalHeight = 0;
    // Set while one size edit writes the other.
    BOOL m_bGuard = FALSE;

protected:
    BOOL OnInitDialog() override;

    afx_msg void OnTypeWmv();
    afx_msg void OnTypeSwf();
    afx_msg void OnTypeFlv();
    afx_msg void OnTypeAvi();
    afx_msg void OnKeepOriginalSize();
    afx_msg void OnKeepAspectRatio();
    afx_msg void OnPackageForScorm();
    afx_msg void OnWidthChange();
    afx_msg void OnHeightChange();
    DECLARE_MESSAGE_MAP()

private:
    // The resize group and "Keep original size" as on; the aspect box,
    // the labels and the edits also only while the size is not kept.
    void EnableResize(bool on);
    void Explain(UINT text);
    void ExplainFlash();
    // An edit's number (0 for none), read wide so that a long one cannot
    // wrap.
    long long EditNumber(int id) const;
    void WriteEdit(int id, long long value);

    CExportSettings& m_settings;
};

// Page 4: the destination file and, while the export runs, its progress
// and the time it still needs.
class CExportWizPage4 : public CExportWizPageBase {
public:
    static constexpr UINT IDD = IDD_EXPORT_WIZ_PAGE4;
    // No estimate before this much time has passed, and none more often.
    static constexpr ULONGLONG kEstimatePeriod = 10000;

    // Reads the destination from the settings.
    explicit CExportWizPage4(CExportSettings& settings);

    // The path with the type's extension in place of its own.
    void SetExportType(int type, BOOL scorm);
    CString GetFilePath() const { return m_strPath; }
    // Writes the destination without its extension.
    void SaveFilePath();
    void EnableDestination(BOOL enable);
    void ShowProgress(LONG position, LONG range);

    // The Save dialog's filter string and extension for a type.
    static UINT FilterFor(int type, BOOL scorm, const char** extension);

    CString m_strPath;
    int m_nExportType = export_settings::kWmv;
    BOOL m_bScorm = FALSE;
    ULONGLONG m_firstReport = 0;
    ULONGLONG m_lastEstimate = 0;
    BOOL m_bReported = FALSE;
    CPushButton m_browse;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnBrowse();
    afx_msg void OnPathChange();
    afx_msg void OnPathKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    CExportSettings& m_settings;
};
