/*
 * Checks the wrappers around GDI handles and what is drawn through them. The first tests follow a
 * handle from wrapper to wrapper, through the permanent map shared by threads and the temporary
 * map that lives between lock and unlock. The region test works on shapes alone, while the drawing
 * test paints on a small Canvas and compares its pixels as rows of text. Checks run in sequence on
 * the same objects, so each one relies on the state left by those before it.
 */
#include <afxwin.h>

#include "../expect_throw.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(CGdiObject, OwnershipAndHandleMaps)
{
    // Declared outside the block so that the handle can be examined after its wrapper is gone.
    HGDIOBJ kept;
    {
        CBrush brush;
        ASSERT_TRUE(brush.CreateSolidBrush(RGB(1, 2, 3)));
        EXPECT_FALSE(brush.CreateSolidBrush(RGB(4, 5, 6)));     // already holds one
        EXPECT_EQ(CBrush::FromHandle(brush.m_hObject), &brush); // the permanent wrapper
        EXPECT_EQ(CGdiObject::FromHandle(brush), &brush);
        LOGBRUSH log {};
        // The result is the number of bytes filled in, not a plain success flag.
        EXPECT_EQ(brush.GetLogBrush(&log), static_cast<int>(sizeof log));
        EXPECT_EQ(log.lbColor, RGB(1, 2, 3));
        EXPECT_EQ(brush.GetObjectType(), static_cast<UINT>(OBJ_BRUSH));

        CPen pen(PS_SOLID, 1, RGB(9, 9, 9));
        kept = pen.Detach(); // handed back, not deleted
        EXPECT_EQ(pen.m_hObject, nullptr);
        // Nothing is left to delete after Detach, so the call reports failure.
        EXPECT_FALSE(pen.DeleteObject());
    } // the brush is deleted here, the pen's handle is not
    // Still a pen, so neither Detach nor the destructor of the wrapper deleted it.
    EXPECT_EQ(::GetObjectType(kept), static_cast<DWORD>(OBJ_PEN));

    // A handle without a wrapper gets a temporary one, the same one each
    // time, until the temporary maps are unlocked; it never deletes the pen.
    AfxLockTempMaps();
    // Locks are counted. Two locks make 2, the first unlock brings it to 1 and returns FALSE, and
    // the second reaches 0, returns TRUE and clears the temporary wrappers. The pointer in
    // temporary must not be used after that.
    AfxLockTempMaps();
    CPen* temporary = CPen::FromHandle(kept);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hObject, kept);
    EXPECT_FALSE(AfxUnlockTempMaps()); // still locked once: the wrapper stays
    EXPECT_EQ(CPen::FromHandle(kept), temporary);
    EXPECT_EQ(CPen::FromHandle(nullptr), nullptr);
    EXPECT_TRUE(AfxUnlockTempMaps()); // the last unlock deletes it
    EXPECT_EQ(::GetObjectType(kept), static_cast<DWORD>(OBJ_PEN));

    CPen adopted;
    // Attach takes over ownership and enters the wrapper in the permanent map, so FromHandle now
    // finds adopted instead of making a temporary.
    ASSERT_TRUE(adopted.Attach(kept));
    EXPECT_EQ(CPen::FromHandle(kept), &adopted);
    EXPECT_TRUE(adopted.DeleteObject());
    // Zero means that the handle no longer names an object.
    EXPECT_EQ(::GetObjectType(kept), 0u);

    CGdiObject stock;
    EXPECT_TRUE(stock.CreateStockObject(BLACK_BRUSH));
    EXPECT_EQ(stock.m_hObject, ::GetStockObject(BLACK_BRUSH));

    // The constructor cannot return a failure, so a missing bitmap has to surface as an exception.
    expect_framework_exception(RUNTIME_CLASS(CResourceException),
                               [] { CBrush pattern(static_cast<CBitmap*>(nullptr)); });
}

TEST(CGdiObject, PermanentWrappersAreSharedByThreads)
{
    using lintavo::mfc::HandleMap;
    // On the heap, because another thread ends its life.
    auto* brush = new CBrush(RGB(1, 2, 3));
    HGDIOBJ handle = brush->m_hObject;
    // Kept apart from brush, which is deleted by the time the addresses are compared.
    const void* address = brush;
    const void* seen = nullptr;
    bool temporary = false;
    // The lambda captures locals by reference, so they may be read again only after join.
    std::thread other([&] {
        seen = CBrush::FromHandle(handle);
        HGDIOBJ pen = ::GetStockObject(BLACK_PEN);
        temporary = CPen::FromHandle(pen) != nullptr; // released when this thread ends
        delete brush;                                 // detaches from the shared map, on another thread
    });
    other.join();
    EXPECT_EQ(seen, address);
    EXPECT_TRUE(temporary);
    // The deletion on the other thread must have removed the entry that this thread sees as well.
    EXPECT_EQ(HandleMap::LookupPermanent(HandleMap::GdiObjects, handle), nullptr);
    EXPECT_EQ(::GetObjectType(handle), 0u);
}

TEST(CRgn, CombineCompareAndHitTest)
{
    CRgn a, b, both;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgn(5, 5, 15, 15));
    // CombineRgn writes into an existing region, so the target is created first, as an empty one.
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    // The squares overlap from (5,5) to (10,10). Only the intersection is a single rectangle.
    // Taking that corner out of a leaves an L shape, whose bounding box is still the whole of a.
    // RGN_DIFF must stay the last row, as the hit tests after the loop use its result.
    struct Case {
        int mode;
        int kind;
        RECT box;
    } cases[] = {
        { RGN_AND, SIMPLEREGION, { 5, 5, 10, 10 } },
        { RGN_OR, COMPLEXREGION, { 0, 0, 15, 15 } },
        { RGN_XOR, COMPLEXREGION, { 0, 0, 15, 15 } },
        { RGN_DIFF, COMPLEXREGION, { 0, 0, 10, 10 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(both.CombineRgn(&a, &b, c.mode), c.kind) << c.mode;
        CRect box;
        EXPECT_EQ(both.GetRgnBox(&box), c.kind);
        EXPECT_EQ(box, CRect(c.box)) << c.mode;
    }
    // The point (7,7) lies in the overlap that was taken away, while (2,7) belongs to a alone.
    EXPECT_FALSE(both.PtInRegion(7, 7)); // the last was a less b
    EXPECT_TRUE(both.PtInRegion(CPoint(2, 7)));
    EXPECT_TRUE(both.RectInRegion(CRect(0, 0, 2, 2)));
    EXPECT_EQ(both.CopyRgn(&a), SIMPLEREGION);
    EXPECT_TRUE(both.EqualRgn(&a));
    // Moved by one, the region covers (1,1) to (11,11) and no longer equals a.
    EXPECT_EQ(both.OffsetRgn(CPoint(1, 1)), SIMPLEREGION);
    EXPECT_FALSE(both.EqualRgn(&a));
    both.SetRectRgn(CRect(5, 5, 15, 15));
    EXPECT_TRUE(both.EqualRgn(&b));
}

// A memory context holding a white 32-bit bitmap.
struct Canvas {
    // Declared before the bitmap, so it is destroyed after it; the destructor below has already
    // taken the bitmap out of the context by then.
    CDC dc;
    CBitmap bitmap;
    CBitmap* original = nullptr;

    Canvas(int width, int height)
    {
        // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_TRUE(bitmap.CreateBitmap(width, height, 1, 32, nullptr));
        original = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    }
    ~Canvas() { dc.SelectObject(original); }

    // One character per pixel: '.' white, 'x' black, '?' anything else.
    std::vector<std::string> rows(int width, int height) const
    {
        std::vector<std::string> out;
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x) {
                COLORREF c = dc.GetPixel(x, y);
                // Pure red has its own mark, 'r'. Colours are compared exactly, so a blended pixel
                // shows up as '?'.
                row += c == RGB(255, 255, 255) ? '.' : c == RGB(0, 0, 0) ? 'x' : c == RGB(255, 0, 0) ? 'r' : '?';
            }
            out.push_back(row);
        }
        return out;
    }
};

TEST(CDC, DrawsThroughItsObjects)
{
    Canvas canvas(6, 5);
    CDC& dc = canvas.dc;
    EXPECT_NE(canvas.original, nullptr); // the context's first bitmap, as a temporary wrapper
    EXPECT_EQ(dc.GetCurrentBitmap(), &canvas.bitmap);
    EXPECT_EQ(CDC::FromHandle(dc.m_hDC), &dc);

    // Right and bottom edges are exclusive, so the frame covers columns 0 to 4 and rows 0 to 3.
    // The second colour is drawn last and takes the top right and bottom left corners.
    dc.Draw3dRect(CRect(0, 0, 5, 4), RGB(0, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.rows(6, 5),
              (std::vector<std::string> {
                  "xxxxr.",
                  "x...r.",
                  "x...r.",
                  "rrrrr.",
                  "......",
              }));
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 0, 0)); // left by the last solid fill

    // Wipes the frame, so that the next picture holds only the line and the clipped fill.
    dc.FillSolidRect(0, 0, 6, 5, RGB(255, 255, 255));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(dc.GetCurrentPen(), &pen);
    // Returns the position before the move, which is the origin in a new context.
    EXPECT_EQ(dc.MoveTo(0, 4), CPoint(0, 0));
    dc.LineTo(CPoint(5, 4)); // the end point is not drawn
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(5, 4));
    // Selecting the old pen gives back ours, which must leave the context before it is destroyed.
    EXPECT_EQ(dc.SelectObject(old), &pen);

    // Clipping to a region, then back to none.
    CRgn clip;
    clip.CreateRectRgn(1, 1, 3, 3);
    int saved = dc.SaveDC();
    // For a region the result is its kind, not the object selected before.
    EXPECT_EQ(dc.SelectObject(&clip), SIMPLEREGION);
    CBrush black(RGB(0, 0, 0));
    // Asks for 6 by 4 pixels, but the clip lets through only the 2 by 2 block at (1,1).
    dc.FillRect(CRect(0, 0, 6, 4), &black);
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(1, 1, 3, 3));
    // Going back to the saved state drops the clip, so the box below is the whole bitmap again.
    EXPECT_TRUE(dc.RestoreDC(saved));
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 6, 5));
    EXPECT_EQ(canvas.rows(6, 5),
              (std::vector<std::string> {
                  "......",
                  ".xx...",
                  ".xx...",
                  "......",
                  "xxxxx.",
              }));

    // Copying between contexts, and the viewport origin moving drawing.
    Canvas copy(6, 5);
    // The source starts at (1,1), which brings the black block to the top left corner of the copy.
    EXPECT_TRUE(copy.dc.BitBlt(0, 0, 3, 3, &dc, 1, 1, SRCCOPY));
    // Logical x = 0 now falls on device column 3: the red pixel lands at (3,4) and the black bar
    // covers columns 3 and 4 of row 0.
    EXPECT_EQ(copy.dc.SetViewportOrg(3, 0), CPoint(0, 0));
    copy.dc.SetPixelV(0, 4, RGB(255, 0, 0));
    copy.dc.PatBlt(0, 0, 2, 1, BLACKNESS);
    // rows reads through logical coordinates as well, so the origin has to go back before the
    // comparison.
    copy.dc.SetViewportOrg(0, 0);
    EXPECT_EQ(copy.rows(6, 5),
              (std::vector<std::string> {
                  "xx.xx.",
                  "xx....",
                  "......",
                  "......",
                  "...r..",
              }));
}

} // namespace
