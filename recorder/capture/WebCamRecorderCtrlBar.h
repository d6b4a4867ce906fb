// The webcam recorder's control bar: Stop, Record, Redo, OK and Cancel over
// a painted band, driving the bound preview. The whole bar drags the window.
#pragma once

#include "recorder/controls/ButtonCustom.h"

#include <afxwin.h>

class CWebCamPreviewDlg;

class CWebCamRecorderCtrlBar : public CDialog {
public:
    static constexpr UINT IDD = 293;
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 30;
    // The buttons' key colour.
    static constexpr COLORREF kKeyColour = RGB(12, 255, 0);
    // The hot keys the main window forwards (WM_HOTKEY's wParam).
    static constexpr WPARAM kStopHotKey = 1;
    static constexpr WPARAM kRecordHotKey = 2;

    explicit CWebCamRecorderCtrlBar(CWnd* pParent = nullptr);
    ~CWebCamRecorderCtrlBar() override;

    BOOL Create(CWnd* pParent) { return CDialog::Create(IDD, pParent); }

    // Binds the bar to a preview and sets the buttons for its state.
    void SetPreview(CWebCamPreviewDlg* preview);
    CWebCamPreviewDlg* Preview() const { return m_pPreview; }

    afx_msg void OnRecord();
    afx_msg void OnStop();
    afx_msg void OnRedo();
    afx_msg void OnOk();
    afx_msg void OnDiscard();

    // Enabling of the five buttons.
    void EnableButtons(BOOL record, BOOL stop, BOOL ok, BOOL cancel, BOOL redo);

    CButtonCustom m_record;
    CButtonCustom m_stop;
    CButtonCustom m_redo;
    CButtonCustom m_ok;
    CButtonCustom m_cancel;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override { }
    void OnCancel() override { OnStop(); }
    // The Redo question; true for Yes.
    virtual bool ConfirmRedo();

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg LRESULT OnHotKeyMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Each background picture in a memory context of its own.
    struct Picture {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ replaced = nullptr;
        SIZE size {};
    };
    void LoadPicture(Picture& picture, UINT id);
    void FreePicture(Picture& picture);

    CWebCamPreviewDlg* m_pPreview = nullptr;
    Picture m_left;
    Picture m_right;
};
