// The site wizard's two list controls: a grid of pictures in equal cells
// that scrolls by rows (the template style thumbnails), and a list box whose
// items the user reorders by dragging (the video list).
#pragma once

#include <afxwin.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A loaded picture, drawn scaled; one with alpha is blended.
class CSitePicture {
public:
    // Null when the file is no picture the image loader reads.
    static std::unique_ptr<CSitePicture> Load(const std::string& path);
    ~CSitePicture();
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // Draws the whole picture into the rectangle.
    void Draw(HDC dc, const RECT& target) const;
    // The largest rectangle of the picture's aspect inside `area`, centred:
    // a relatively wider picture takes the full width, others the full
    // height.
    CRect FitInto(const CRect& area) const;

private:
    HBITMAP m_hBitmap = nullptr;
    int m_nWidth = 0, m_nHeight = 0;
    bool m_bAlpha = false;
};

// Pictures in a grid of cells, laid out left to right in rows that fit the
// client width, with a vertical scroll bar by rows. A click on a cell
// selects it and sends the parent WM_NOTIFY with code 1.
class CVertScrollImageListBox : public CWnd {
public:
    struct Item {
        std::string path;
        std::unique_ptr<CSitePicture> picture;
        CRect cell;
    };

    CVertScrollImageListBox() = default;
    ~CVertScrollImageListBox() override;
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);

    virtual void SetBackColor(COLORREF color);
    virtual void SetFrameColor(COLORREF color);
    virtual void SetSelectedFrameColor(COLORREF color);
    virtual void SetItemSize(int width, int height);
    // False for an empty path or a file that is no picture.
    virtual BOOL AddImage(const char* path);
    virtual void RemoveAll();
    virtual void RecalcLayout();
    virtual int GetSelection() const { return m_nSelected; }
    virtual std::string GetItemPath(int index) const;
    virtual const CSitePicture* GetItemPicture(int index) const;
    // -1 for an index outside the list; with `select` the index becomes the
    // selection and is scrolled into view when it lies near or below the
    // bottom edge.
    virtual int SetSelection(int index, BOOL select);
    // The first index from `start` on whose path equals `path` without
    // regard to case, or -1.
    virtual int FindItem(int start, const char* path) const;

    int GetItemCount() const { return int(m_items.size()); }
    int GetRowCount() const { return m_nRows; }
    int GetItemsPerRow() const { return m_nPerRow; }
    int GetScrollRow() const { return m_nScrollRow; }
    const Item& GetItem(int index) const { return m_items[size_t(index)]; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void ScrollTo(int row);
    void InvalidateCell(int index);
    void Notify();

    COLORREF m_crBack = 0xFFFFFF;
    COLORREF m_crFrame = 0xE7E7E7;
    COLORREF m_crSelectedFrame = 0x0000FF;
    int m_nCellWidth = 0, m_nCellHeight = 0;
    int m_nRows = 0;
    int m_nPerRow = 0;
    int m_nScrollRow = 0;
    int m_nSelected = -1;
    std::vector<Item> m_items;
};

// A list box whose items are dragged into another order with the mouse; each
// move keeps the item's text, data and selection and is told to `onMoved`.
class CListBoxDragable : public CListBox {
public:
    int GetDragIndex() const { return m_nDragIndex; }
    std::function<void(int from, int to)> onMoved;

protected:
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnCancelMode();
    DECLARE_MESSAGE_MAP()

private:
    int m_nDragIndex = -1;
};
