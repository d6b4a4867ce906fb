// The multimedia catalogue: a modeless window with five pages chosen on a
// painted strip. "Objects", "Animated Objects", "Magnifiers" and "User Area"
// list ready-made overlays that the user drags onto the editing picture;
// "Still Images" collects a still image's settings (a colour or a picture,
// a text, a duration and where it goes) and its "Insert" hands them to the
// main window. The window deletes itself when it closes and clears the
// owner's pointer to it.
#pragma once

#include "recorder/controls/ButtonCustom.h"
#include "recorder/controls/ColorPickButton.h"
#include "recorder/controls/FontComboBoxes.h"
#include "recorder/controls/PaintedFrame.h"
#include "recorder/controls/StaticWithColor.h"
#include "recorder/editor/ImageListBox.h"
#include "recorder/editor/StillImageInserter.h"
#include "uiext/NewIconButton.h"

#include <afxcmn.h>
#include <afxwin.h>

#include <array>

class CMultimediaCatalogDlg : public CPaintedFrame<CDialog> {
public:
    static constexpr UINT IDD = 388;
    enum Page { kObjects, kAnimatedObjects, kMagnifiers, kUserArea, kStillImages, kPageCount };
    static constexpr int kListPageHeight = 414;
    static constexpr int kStillPageHeight = 640;
    static constexpr COLORREF kBackground = RGB(0xE0, 0xDF, 0xE3);
    static constexpr DWORD kHelpContext = 6;

    // `slot` is the owner's pointer to the open catalogue (may be null);
    // `inserter` takes the still images (may be null: Insert then inserts
    // nothing).
    CMultimediaCatalogDlg(int initialPage, CWnd** slot, CWnd* parent, IStillImageInserter* inserter);
    ~CMultimediaCatalogDlg() override;

    // Creates the modeless window from its template.
    BOOL CreateModeless(CWnd* parent);
    // Shows a page; other numbers are ignored.
    void SelectPage(int page);
    int CurrentPage() const { return m_page; }
    // The page under a point of the strip's client area of that height.
    static int PageAt(int y, int height);
    // The duration the up-down gives for a typed value and a step.
    static int StepDuration(int value, int delta);

    CImageListBox m_list;
    CColorPickButton m_background { FALSE };
    CColorPickButton m_fontColour { FALSE };
    CFontFaceComboBox m_font;
    CFontStyleComboBox m_style;
    CFontSizeComboBox m_size;
    // Where the still image goes: the current frame, the beginning, the end.
    CComboBox m_position;

    void OnOK() override { Close(); }
    void OnCancel() override { Close(); }
    // Insert (1270): the settings saved, the still image handed over, the
    // window closed.
    void Insert();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    afx_msg void OnPagesClicked();
    afx_msg void OnBrowse();
    afx_msg void OnUseImage();
    afx_msg void OnDurationStep(NMHDR* header, LRESULT* result);
    afx_msg void OnInsert() { Insert(); }
    afx_msg void OnHelpButton();
    afx_msg void OnClose() { Close(); }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT kDestroySelf = WM_USER + 0x100;
    void ShowListPage(int page);
    void ShowStillImagePage();
    void ShowStillImageControls(bool show);
    void AddPresets(int page);
    void AddUserImages();
    void SetWindowHeight(int height);
    void LoadSettings();
    void SaveSettings();
    void Close();
    void DrawPages(CDC& dc, const CRect& area);

    int m_initialPage;
    CWnd** m_pSlot;
    IStillImageInserter* m_pInserter;
    int m_page = -1;
    bool m_bModeless = false;
    bool m_bClosing = false;
    CButtonCustom m_browse;
    CNewIconButton m_help;
    std::array<CStaticWithColor, 3> m_groups;
    std::array<CStaticWithColor, 10> m_labels;
    std::array<CBitmap, 2 * kPageCount> m_icons;
    CBrush m_backgroundBrush;
};
