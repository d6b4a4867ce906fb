// The editing picture: the child window in which the editor shows the
// current frame. The main window paints the frame and its overlays into it
// and then hands it the outline of the selected object; the picture draws
// that outline with its eight sizing handles and the pointer-tip square,
// turns presses and drags into selection, move, resize and pointer-tip
// results and reports each one to the main window:
//
//   kRedrawFrame   (1, -1)            sent before each redraw of a drag
//   kMouseResult   (0, press point)   posted: a press outside the selection
//                  (1, (dx, dy) or 0) posted: a move ended (0: a plain click)
//                  (2, (w, h))        sent: a corner or edge drag ended
//                  (3, tip)           posted: the pointer tip dragged
//                  (4, point)         posted: a double click
//                  (5, point)         posted: the right button released
//
// A pair packed into an lParam carries its first value (x or the width) in
// the high 16 bits and the second in the low 16 bits, the low one
// sign-extended before it is added: PackPair and UnpackPair below. Every
// coordinate here is in picture pixels.
//
// The drop target takes dropped picture and AVI files (the first file only)
// and dragged overlays ("LTOverlayObject") and hands them to the main
// window's IPictureDropHandler.
#pragma once

#include <afxcmn.h>
#include <afxole.h>
#include <afxwin.h>
#include <gdiplus.h>

#include <array>
#include <cstddef>

class CVideoPicture : public CButton {
    DECLARE_DYNAMIC(CVideoPicture)
public:
    static constexpr UINT kRedrawFrame = 0x8003;
    static constexpr UINT kMouseResult = 0x8004;
    enum MouseResult : WPARAM {
        kPressOutside = 0,
        kMoveDone = 1,
        kResizeDone = 2,
        kPointerTipMoved = 3,
        kDoubleClick = 4,
        kRightClick = 5,
    };
    enum DragMode {
        kNoDrag = 0,
        kMove = 1,
        kTopRightCorner = 2,
        kTopLeftCorner = 3,
        kBottomRightCorner = 4,
        kBottomLeftCorner = 5,
        kTopEdge = 6,
        kBottomEdge = 7,
        kRightEdge = 8,
        kLeftEdge = 9,
        kPointerTip = 10,
    };
    // The handle outlines, in this order.
    enum Handle { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kLeft, kRight, kTop, kBottom, kHandleCount };
    // Handles are 8 x 8; a corner drag keeps at least this much.
    static constexpr int kHandleSize = 8;
    static constexpr int kMinCornerDragSize = 26;
    // Opaque blue.
    static constexpr Gdiplus::ARGB kSelectionColor = 0xFF0000FF;
    static constexpr UINT kInteractivityTipText = 267;
    static constexpr int kTipMaxWidth = 400;

    CVideoPicture();
    ~CVideoPicture() override;

    // The window that gets the results; without one, the parent the
    // picture had when it was subclassed or created.
    void SetMainWindow(HWND window) { m_hMainWnd = window; }
    HWND GetMainWindow() const;

    // The selected object's corners (top-left, top-right, bottom-left,
    // bottom-right), whether the mouse may move and size it, and its pointer
    // tip when it has one.
    void SetSelection(POINT tl, POINT tr, POINT bl, POINT br, BOOL movable, BOOL hasPointer, int tipX, int tipY);
    // Draws the last outline set and its handles straight onto the window.
    void DrawSelection();
    // The same onto any context, clipped to clip.
    void DrawSelectionOn(HDC dc, const RECT& clip);
    void ClearSelection();

    void ShowInteractivityTip();
    void HideInteractivityTip();

    BOOL PreTranslateMessage(MSG* msg) override;

    // The packing of the results' pairs.
    static LPARAM PackPair(int first, int second);
    static void UnpackPair(LPARAM value, int& first, int& second);

    // What the picture holds, for its owner and tests.
    bool HasSelection() const { return m_bSelection; }
    int GetDragMode() const { return m_iDragMode; }
    HCURSOR GetSelectionCursor() const { return m_hCursor; }
    const Gdiplus::PointF& Corner(int i) const { return m_corners[i]; }
    const Gdiplus::GraphicsPath& HandleOutline(int handle) const { return m_handles[handle]; }
    bool IsTipShown() const;
    // The outline's angle in degrees: from the top-left to the top-right
    // corner, -180 to 180.
    static double Angle(const std::array<Gdiplus::PointF, 4>& corners);

protected:
    void PreSubclassWindow() override;
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    afx_msg void OnClicked();
    DECLARE_MESSAGE_MAP()

private:
    enum { TL, TR, BL, BR };
    bool InsideOutline(CPoint point) const;
    bool InsideTipSquare(CPoint point) const;
    // The handle under the point, in the order a press tests them; -1 none.
    int HandleAt(CPoint point) const;
    void ChooseCursor(CPoint point);
    void DragCorner(CPoint point);
    void DragEdge(CPoint point);
    void SetSelectionF(const std::array<Gdiplus::PointF, 4>& corners, BOOL movable, BOOL hasPointer);
    void Redraw();
    void Post(WPARAM kind, LPARAM value);
    void Send(WPARAM kind, LPARAM value);

    HWND m_hMainWnd = nullptr;
    HCURSOR m_hCursor = nullptr;
    bool m_bSelection = false;
    bool m_bCornersKnown = false;
    BOOL m_bMovable = FALSE;
    BOOL m_bHasPointer = FALSE;
    std::array<Gdiplus::PointF, 4> m_corners {};
    std::array<Gdiplus::PointF, 4> m_pressCorners {};
    std::array<Gdiplus::GraphicsPath, kHandleCount> m_handles;
    CPoint m_tip { -9999, -9999 };
    CRect m_tipSquare;
    int m_iDragMode = kNoDrag;
    CPoint m_press;
    bool m_bDragStarted = false;
    CToolTipCtrl m_toolTip;
};

// What the main window does with drops on the picture (screen points).
class IPictureDropHandler {
public:
    virtual ~IPictureDropHandler() = default;
    // One dropped picture or AVI file; true when an object was inserted.
    virtual BOOL InsertMediaFile(const CString& path, CPoint screenPoint) = 0;
    // A stored overlay block (the caller frees it); pointGiven with the
    // drop point, else a paste.
    virtual BOOL InsertObjectsFromMemory(HGLOBAL block, BOOL pointGiven, CPoint screenPoint) = 0;
};

class CVideoPictureDropTarget : public COleDropTarget {
    DECLARE_DYNAMIC(CVideoPictureDropTarget)
public:
    // Larger overlay blocks are refused before anything reads them.
    static constexpr size_t kMaxOverlayBlock = 4 * 1024 * 1024;

    explicit CVideoPictureDropTarget(CWnd* mainWindow = nullptr);
    ~CVideoPictureDropTarget() override;

    // Keeps the main window (the drops' handler) and registers the picture.
    BOOL RegisterFor(CWnd* picture, CWnd* mainWindow);
    void SetMainWindow(CWnd* mainWindow) { m_hMainWnd = mainWindow ? mainWindow->GetSafeHwnd() : nullptr; }

    DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    UINT GetOverlayFormat() const { return m_cfOverlayObject; }
    // A file the picture takes: its extension, from the last '.', in lower
    // case, is one of the picture and video kinds.
    static bool IsMediaFile(const CString& path);
    // Whether an overlay block is worth handing on: not empty, within the
    // bound, and its object count possible for its size.
    static bool IsPlausibleOverlayBlock(const void* bytes, size_t size);

private:
    DROPEFFECT Effect(CWnd* window, COleDataObject* data);
    // The first dropped file's name; false without files or when it is
    // longer than a path may be.
    static bool FirstFile(COleDataObject* data, CString& path);
    IPictureDropHandler* Handler() const;

    HWND m_hMainWnd = nullptr;
    UINT m_cfOverlayObject = 0;
};
