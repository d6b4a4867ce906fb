// The strip under the editing picture: about five seconds of the project's
// sound as a bar graph of peaks around the current position, with the
// video's frame grid, its markers and snapshots, a centre cursor, an
// optional caption and the band between the first and last selected
// marker. The graph edits nothing itself: every change is a message to the
// application's main window. Only the markers' selected flags are set on
// the edit stream directly.
//
// Two coordinate systems share the client width W. The frame strip shows
// a span S of frames around the position P: frame i lies at
// X(i) = trunc((i - P + S/2.0) * W / S). The sample strip shows C x k
// samples (C the width rounded down to even, k samples per column)
// centred on the view position; its peaks are kept in a canvas that is
// scrolled as the view moves, so a step reads only the samples newly in
// view.
#pragma once

#include "recorder/model/EditStream.h"

#include <afxcmn.h>
#include <afxwin.h>

#include <set>
#include <vector>

class CPeakGraph : public CButton {
    DECLARE_DYNAMIC(CPeakGraph)
public:
    // Messages to the main window. The notification (given to
    // CreateCanvas) carries (0, 0) before a press that hits no marker and
    // before the context menu, (0, 1) when the cursor drag starts and
    // (sample, 2) when it ends.
    static constexpr UINT kGotoMarker = 0x8008;
    static constexpr UINT kAddMarker = 0x800A;
    static constexpr UINT kDeleteMarker = 0x800B;
    static constexpr UINT kRenameMarker = 0x800C;
    static constexpr UINT kMoveMarker = 0x800D;
    static constexpr UINT kAddSnapshot = 0x8015;
    static constexpr UINT kDeleteSnapshot = 0x8016;
    // The context menu's commands.
    static constexpr UINT kCmdGotoMarker = 32803;
    static constexpr UINT kCmdAddMarker = 32802;
    static constexpr UINT kCmdRenameMarker = 32800;
    static constexpr UINT kCmdDeleteMarker = 32801;
    static constexpr UINT kCmdAddSnapshot = 32830;
    static constexpr UINT kCmdDeleteSnapshot = 32831;
    static constexpr UINT kContextMenu = 287;
    // The selection band: alpha 35 over dark blue.
    static constexpr DWORD kSelectionArgb = 0x23000046;
    static constexpr COLORREF kTickColor = RGB(159, 161, 170);

    CPeakGraph();
    ~CPeakGraph() override;

    // Set-up and binding.
    void SetBackColor(COLORREF back, COLORREF caption);
    // Loads the caps, the cursor, the two marker glyphs and the snapshot
    // glyph and builds the skin. FALSE when a picture is missing.
    BOOL Init(UINT leftCap, UINT rightCap, UINT cursor, UINT marker, UINT selectedMarker, UINT snapshot);
    void CreateCanvas(UINT notifyMessage);
    void SetEditStream(CEditStream* stream) { m_pEditStream = stream; }
    void SetSnapshots(std::set<LONG>* snapshots) { m_pSnapshots = snapshots; }
    // The sound whose peaks are drawn (null: none) and its last sample + 1;
    // the smaller of this and the stream's end is used.
    void SetSoundStream(IMediaStream* stream, LONG endSample);
    // 1 8-bit mono, 2 8-bit stereo, 3 16-bit mono, 4 16-bit stereo, over a
    // span of samples; the canvas is read again at the next move.
    void SetSampleFormat(int format, LONG spanSamples);
    void SetVisibleSpan(LONG frames);
    void SetPosition(LONG frame);
    void SetCaption(const CString& caption, BOOL shown);
    void ShowSelection(BOOL shown) { m_bSelectionShown = shown; }
    void Clear();
    void ReleaseCanvas();
    virtual void Refresh(BOOL erase);

    // The view on sample a: nothing for a move under one column, a scroll
    // for up to half the window, else a full read.
    void SetViewPosition(LONG a);
    // Glides to sample a a column at a time.
    void AnimateToPosition(LONG a);
    // Column heights (1..32) of n samples of which r from sample b hold
    // data, into the peak buffer.
    void ComputePeaks(const BYTE* data, LONG n, LONG b, LONG r);
    // 0 full, 1 scrolled right (back), 2 scrolled left (forward).
    void DrawPeaks(int mode);

    // Hit rules: the frame of a marker cell under the point (the top row,
    // or any height), snapped to a marked neighbour where cells are under
    // 7 pixels; with clamp, a point in the row outside every cell gives the
    // first or last visible frame. -1 for none.
    LONG FrameAtPoint(CPoint point, BOOL anyHeight, BOOL clamp);
    LONG SnapshotAtPoint(CPoint point);
    // The x of frame i and the frames shown.
    int FrameX(LONG i) const;
    LONG FirstFrame() const { return m_lPosition - m_lSpan / 2; }
    LONG LastFrame() const { return m_lPosition + m_lSpan / 2; }

    // Composes the whole picture (skin, peaks, band, cursor, caption,
    // markers, snapshots) into dc; cursorX -1 puts the cursor at the centre.
    void Compose(HDC dc, BOOL withCaption, int cursorX);

    // State for the main window and the tests.
    LONG GetSelectionStart() const { return m_lSelectionStart; }
    LONG GetSelectionEnd() const { return m_lSelectionEnd; }
    BOOL IsLoaded() const { return m_bLoaded; }
    LONG GetWindowStart() const { return m_lWindowStart; }
    LONG GetWindowEnd() const { return m_lWindowEnd; }
    LONG GetViewPosition() const { return m_lViewPosition; }
    LONG GetSamplesPerColumn() const { return m_lSamplesPerColumn; }
    int GetColumnCount() const { return m_nColumns; }
    const std::vector<int>& GetPeaks() const { return m_peaks; }
    int GetFirstColumn() const { return m_nFirstColumn; }
    int GetDataColumns() const { return m_nDataColumns; }
    // The peak canvas's pixel (0xRRGGBB; black is empty).
    DWORD PeakPixel(int x, int y) const;
    CToolTipCtrl* GetToolTip() { return m_pToolTip; }
    const CString& GetToolTipText() const { return m_strTip; }
    BOOL IsCursorDragged() const { return m_bCursorDragged; }
    LONG GetDragFrame() const { return m_lDragFrame; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnUpdateUIState(UINT action, UINT element);
    afx_msg void OnNcPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    struct Glyph {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ old = nullptr;
        int width = 0, height = 0;
    };
    static bool LoadGlyph(Glyph& glyph, UINT id);
    static void FreeGlyph(Glyph& glyph);
    void BuildSkin();
    void FreeSkin();
    // Composes in a memory bitmap and copies it to dc in one step.
    void Present(HDC dc, BOOL withCaption, int cursorX);
    void MakePeakCanvas();
    void FreePeakCanvas();
    // The band between the caps, stretched from the left cap's last column.
    void StretchBand(HDC dc, int x, int width) const;
    // The first shown marker at frame i; null when none.
    static const NamedTimeEntry* FirstShown(const std::list<NamedTimeEntry>& entries);
    bool HasShownMarker(LONG frame, CString* name = nullptr);
    void RecomputeSelection();
    LRESULT SendToMain(UINT message, WPARAM wparam, LPARAM lparam);
    void PostToMain(UINT message, WPARAM wparam, LPARAM lparam);
    // Reads up to count samples from first into out; the samples read.
    LONG ReadSamples(LONG first, LONG count, BYTE* out);
    void UpdateToolTip(CPoint point);
    void ShowContextMenu(CPoint point);
    bool CellHolds(LONG i, int x) const;
    double CellWidth() const;

    COLORREF m_backColor = RGB(0, 255, 0);
    COLORREF m_captionColor = RGB(255, 0, 0);
    Glyph m_leftCap, m_rightCap, m_cursor, m_marker, m_selectedMarker, m_snapshot;
    HDC m_skinDC = nullptr;
    HBITMAP m_skinBitmap = nullptr;
    HGDIOBJ m_skinOld = nullptr;
    HDC m_peakDC = nullptr;
    HBITMAP m_peakBitmap = nullptr;
    HGDIOBJ m_peakOld = nullptr;
    DWORD* m_peakBits = nullptr;
    HBRUSH m_peakBrush = nullptr;
    HGDIOBJ m_peakOldBrush = nullptr;
    int m_canvasWidth = 0, m_canvasHeight = 0;
    CRect m_rcClient;
    BOOL m_bCursorDragged = FALSE;
    int m_nDragX = 0;
    UINT m_nNotify = 0x8002;
    BOOL m_bCursorShown = FALSE;
    BOOL m_bSelectionShown = FALSE;
    BOOL m_bCaptionShown = FALSE;
    CString m_strCaption;
    int m_nColumns = 0;
    std::vector<int> m_peaks;
    int m_nFirstColumn = 0, m_nDataColumns = 0, m_nBufferColumns = 0;
    int m_nFormat = 4;
    int m_nBytesPerSample = 4;
    LONG m_lRequestedSpan = 0;
    LONG m_lWindowSamples = 0;
    LONG m_lSamplesPerColumn = 0;
    IMediaStream* m_pSound = nullptr;
    LONG m_lEndSample = 0;
    LONG m_lViewPosition = 0;
    LONG m_lLoadedPosition = 0;
    BOOL m_bLoaded = FALSE;
    LONG m_lWindowStart = 0, m_lWindowEnd = 0;
    CEditStream* m_pEditStream = nullptr;
    LONG m_lSpan = 1;
    LONG m_lPosition = 0;
    CString m_strDragName;
    LONG m_lDragFrame = -1;
    CToolTipCtrl* m_pToolTip = nullptr;
    CString m_strTip;
    LONG m_lSelectionStart = -1, m_lSelectionEnd = -1;
    std::set<LONG>* m_pSnapshots = nullptr;
};
