// The style page: a scrolling grid of the template folder's thumbnails that
// match the name filter, with a large preview of the chosen style beside it;
// and the dialog in which the user names one video of the site.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/controls/StaticWithColor.h"
#include "sitewizard/ImageLists.h"
#include "uiext/NewIconButton.h"

#include <string>

// The message the style page posts to its parent when the user clicks a
// thumbnail (the index as the first parameter).
#define WM_STYLE_CHOSEN 0x401

class CMenuChoicePage : public CCustomBackgroundDlg {
public:
    enum { IDD = 130 };
    CMenuChoicePage(const char* templateFolder, int cellWidth, int cellHeight, BOOL showPreview, int previewWidth,
                    CWnd* parent);

    // Lower-cases the filter (parts separated by ";") and lists anew.
    void SetNameFilter(const char* filter);
    // Selects the listed thumbnail whose path equals `path` without regard
    // to case; none when it is not listed.
    void SelectImage(const char* path);
    std::string GetSelectedImage() const;
    int GetSelectedIndex() const { return m_nSelected; }
    // The picture the preview shows for the selection: its "_prw." picture
    // when there is one, else the thumbnail; empty without a selection.
    std::string PreviewPath() const;

    CVertScrollImageListBox m_list;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { }
    void OnCancel() override { }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void LoadThumbnails();
    void Layout();

    std::string m_strFolder;
    BOOL m_bShowPreview;
    int m_nPreviewWidth;
    HWND m_hPreview = nullptr;
    int m_nCellWidth, m_nCellHeight;
    int m_nSelected = -1;
    std::string m_strFilter;
    COLORREF m_crPreviewBack = 0xB2B2B2;
};

class CSelectVideoFileDialog : public CCustomBackgroundDlg {
public:
    enum { IDD = 111 };
    explicit CSelectVideoFileDialog(CWnd* parent = nullptr);

    CString m_strVideoFilePath;
    CString m_strVideoTitle;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnBrowse();
    afx_msg void OnOkButton();
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

    CStaticWithColor m_fileGroup, m_titleGroup;
    CNewIconButton m_help { 141, 16, 16, CNewIconButton::ICON_LEFT, true };
};
