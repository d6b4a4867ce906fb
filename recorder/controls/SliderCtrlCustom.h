// CSliderCtrlCustom: a horizontal track bar painted from two bitmaps, the
// track stretched to the control's width (its ends kept) and the thumb
// centred on the track bar's own thumb, with a blue-grey bar from the left
// up to the thumb. Without both bitmap ids it paints as a plain track bar.
// The wheel steps by a twelfth of a thousandth of the range a notch (at
// least one position) and tells the parent with WM_HSCROLL SB_THUMBPOSITION.
#pragma once

#include <afxcmn.h>

class CSliderCtrlCustom : public CSliderCtrl {
public:
    CSliderCtrlCustom() = default;
    ~CSliderCtrlCustom() override;

    // The bitmap resources; before the control is attached to its item.
    void Init(UINT trackBitmapId, UINT thumbBitmapId);
    // Moves the thumb and repaints.
    virtual void SetPos(int position);

protected:
    void PreSubclassWindow() override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();

private:
    void FreeBitmaps();

    UINT m_nThumbBitmapId = 0;
    UINT m_nTrackBitmapId = 0;
    int m_nThumbWidth = 0, m_nThumbHeight = 0;
    CBitmap m_ThumbBitmap;
    CDC m_ThumbDC;
    int m_nTrackWidth = 0, m_nTrackHeight = 0;
    CBitmap m_TrackBitmap;
    CDC m_TrackDC;
    CBitmap* m_pOldThumb = nullptr;
    CBitmap* m_pOldTrack = nullptr;

    DECLARE_MESSAGE_MAP()
};
