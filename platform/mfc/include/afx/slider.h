// CSliderCtrl: the framework object of a track bar ("msctls_trackbar32").
#pragma once

#include <afx/wnd.h>
#include <commctrl.h>

// Turns each call on a track bar into one TBM_ message for the window in m_hWnd. Setters and
// getters meet only in the control: no position, range or tick is cached here, so a value read
// back is the control's own answer. The inline methods reach it through Send and need Create to
// have made the window first.
class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    CSliderCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetPos() const { return static_cast<int>(Send(TBM_GETPOS)); }
    // Moves the thumb and redraws; the parent hears nothing.
    void SetPos(int position) { Send(TBM_SETPOS, TRUE, position); }
    int GetRangeMin() const { return static_cast<int>(Send(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(Send(TBM_GETRANGEMAX)); }
    void GetRange(int& minimum, int& maximum) const
    {
        minimum = GetRangeMin();
        maximum = GetRangeMax();
    }
    // With the default redraw of FALSE the new end counts at once, but the picture may stay old
    // until the next repaint.
    void SetRangeMin(int minimum, BOOL redraw = FALSE) { Send(TBM_SETRANGEMIN, redraw, minimum); }
    void SetRangeMax(int maximum, BOOL redraw = FALSE) { Send(TBM_SETRANGEMAX, redraw, maximum); }
    // Both ends in 32 bits (TBM_SETRANGE carries only 16-bit ones).
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE)
    {
        // The first message never redraws, so the bar is not painted with a new minimum and an old
        // maximum. SetRange(0, 100, TRUE) sends FALSE with 0, then TRUE with 100: one repaint,
        // after both ends are in.
        Send(TBM_SETRANGEMIN, FALSE, minimum);
        Send(TBM_SETRANGEMAX, redraw, maximum);
    }
    // Each answers the size before.
    int SetLineSize(int size) { return static_cast<int>(Send(TBM_SETLINESIZE, 0, size)); }
    int GetLineSize() const { return static_cast<int>(Send(TBM_GETLINESIZE)); }
    int SetPageSize(int size) { return static_cast<int>(Send(TBM_SETPAGESIZE, 0, size)); }
    int GetPageSize() const { return static_cast<int>(Send(TBM_GETPAGESIZE)); }

    void GetChannelRect(LPRECT rect) const { Send(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(rect)); }
    void GetThumbRect(LPRECT rect) const { Send(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(rect)); }

    // Takes effect only on a bar with the TBS_AUTOTICKS style; a frequency of 5 over 0 to 20 then
    // marks every fifth position.
    void SetTicFreq(int frequency) { Send(TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }
    BOOL SetTic(int position) { return static_cast<BOOL>(Send(TBM_SETTIC, 0, position)); }
    void ClearTics(BOOL redraw = FALSE) { Send(TBM_CLEARTICS, redraw); }
    UINT GetNumTics() const { return static_cast<UINT>(Send(TBM_GETNUMTICS)); }
    // The position, and the client coordinate, of a tick between the ends.
    int GetTic(int index) const { return static_cast<int>(Send(TBM_GETTIC, static_cast<WPARAM>(index))); }
    // Index 0 is the first tick after the one at the minimum: with ticks at 0, 5 and 10 it names
    // the tick at 5.
    int GetTicPos(int index) const { return static_cast<int>(Send(TBM_GETTICPOS, static_cast<WPARAM>(index))); }

protected:
    // Const because the object itself does not change, so getters can use it too.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
};
