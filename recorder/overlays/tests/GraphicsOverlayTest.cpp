// The callout overlay: its geometry and pointer tip, storage (older files
// without the transparent-fill flag), clone, hit test and rectangle lists,
// drawing at the effective alpha, the magnifier zoom and the Flash
// character.
#include "recorder/overlays/GraphicsOverlay.h"

#include "persist/BinStorage.h"
#include "persist/Factory.h"
#include "persist/POM.h"
#include "recorder/swf/FlashBitmapTags.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The factory is declared before the project object that takes its address: members are built in
// this order and destroyed in reverse, so the factory outlives its user.
struct CalloutProject {
    CalloutProject()
    {
        factory.RegisterType<CGraphicsOverlay>("");
        factory.RegisterType<CActionPause>("");
    }
    CFactory factory;
    CPOM pom { &factory };
};

// A binary storage that hides keys, as a file written before they existed.
class CStorageWithout : public CBinStorage {
public:
    // Saving is not filtered. A hidden key is therefore written as usual and merely reads as
    // absent, which lets one saved overlay stand for files of different age.
    CStorageWithout(CBinStorageManager* manager, std::set<std::string> hidden)
        : CBinStorage(manager)
        , m_hidden(std::move(hidden))
    {
    }
    using CBinStorage::Load;
    // A hidden key fails before the base class is asked, and value keeps what the caller put
    // there. This override alone would hide the base class's other Load overloads, hence the using
    // declaration above. Keys read through those overloads are not filtered here, so hiding works
    // for LONG values.
    bool Load(const char* name, LONG& value) override
    {
        return !m_hidden.count(name) && CBinStorage::Load(name, value);
    }
    bool HasProperty(const char* name) override { return !m_hidden.count(name) && CBinStorage::HasProperty(name); }

private:
    std::set<std::string> m_hidden;
};

TEST(GraphicsOverlay, SwitchesAndTipFollowingTheBody)
{
    CGraphicsOverlay overlay;
    // Values outside 0 to 100 are pulled to the nearer limit, and those within are kept.
    for (auto [given, stored] : { std::pair { -5, 0 }, { 250, 100 }, { 40, 40 } }) {
        overlay.SetTransparencyPercent(given);
        EXPECT_EQ(overlay.GetTransparencyPercent(), stored);
    }
    overlay.SetPosition(100, 100);
    overlay.SetSize(100, 50);
    overlay.SetHasPointer(TRUE);
    overlay.SetPointerTipPos({ 150, 200 }); // below
    // The body moves by (+10, -10) and takes the tip along, from (150, 200) to (160, 190).
    overlay.SetPosition(110, 90);
    EXPECT_EQ(overlay.GetPointerTipPos().x, 160);
    EXPECT_EQ(overlay.GetPointerTipPos().y, 190);

    // The body starts at (110, 90) and grows from 100 x 50 to 120 x 60. A tip beyond the right or
    // bottom edge moves by the whole growth (+20, +10), so its distance from that edge is kept.
    // The left and top edges do not move, so tips beyond them stay.
    struct Row {
        POINT tip;
        POINT after;
    } rows[] = {
        { { 160, 190 }, { 180, 200 } }, // below: follows
        { { 300, 110 }, { 320, 120 } }, // right: follows
        { { 50, 110 }, { 50, 110 } },   // left: stays
        { { 160, 20 }, { 160, 20 } },   // above: stays
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.tip.x) + "," + std::to_string(row.tip.y));
        // Undoes the growth of the previous row. The tip is set after this call, because resizing
        // can move it as well.
        overlay.SetSize(100, 50);
        overlay.SetPointerTipPos(row.tip);
        overlay.SetSize(120, 60);
        EXPECT_EQ(overlay.GetPointerTipPos().x, row.after.x);
        EXPECT_EQ(overlay.GetPointerTipPos().y, row.after.y);
    }
}

TEST(GraphicsOverlay, DefaultSizesAndTextMeasure)
{
    // One side is a fixed default and the other follows from the style's aspect ratio, cut to a
    // whole number. Style 1 is 100 wide, and 100 / 2.57 = 38.9 gives 38. Style 20 is 30 high, and
    // 30 * 0.86 = 25.8 gives 25.
    struct Row {
        int style;
        LONG w, h;
    } rows[] = { { 1, 100, 38 }, { 20, 25, 30 }, { 24, 20, 30 }, { 26, 111, 26 },
                 { 23, 44, 40 }, { 25, 50, 40 }, { 4, 100, 100 } };
    for (const Row& row : rows) {
        SCOPED_TRACE("style " + std::to_string(row.style));
        CGraphicsOverlay overlay;
        overlay.SetGraphicStyle(row.style);
        EXPECT_TRUE(overlay.ApplyStyleDefaults(FALSE));
        overlay.ResetSize();
        LONG w = 0, h = 0;
        overlay.GetSize(w, h);
        EXPECT_EQ(w, row.w);
        EXPECT_EQ(h, row.h);
    }
    CGraphicsOverlay text;
    // A width of 300 and a height of 10 are both wrong for this text, so the checks below show
    // that ResetSize measures it anew. Two lines at the default font size of 18 must be higher
    // than 36, which also proves that the line break counts.
    text.SetSize(300, 10);
    text.SetText("Two\r\nlines");
    text.ResetSize();
    LONG w = 0, h = 0;
    text.GetSize(w, h);
    EXPECT_GT(w, 10);
    EXPECT_LT(w, 300);
    EXPECT_GT(h, 2 * 18);
}

TEST(GraphicsOverlay, StoredAndLoadedWithAndWithoutOptionalKeys)
{
    CalloutProject source;
    // The overlay lives on the heap under reference counting: the AddRef here is matched by the
    // Release at the end of the test.
    auto* overlay = new CGraphicsOverlay(&source.pom);
    overlay->AddRef();
    overlay->SetGraphicStyle(GraphicStyleOval);
    overlay->SetPosition(12, 34);
    overlay->SetSize(120, 64);
    overlay->SetHasPointer(TRUE);
    overlay->SetPointerTipPos({ 200, 150 });
    overlay->SetText("Hello");
    overlay->SetFont("Liberation Serif", 22);
    overlay->SetFontStyle(TRUE, FALSE, TRUE);
    overlay->SetFillColor1(0x123456);
    overlay->SetMakeFillTransparent(TRUE);
    overlay->SetOrientation(5);
    overlay->SetAnimationFrameCount(9);

    // Both optional and required keys are covered. Without m_bMakeFillTransparent the file still
    // loads and the flag falls back to FALSE although the source had TRUE; without m_orientation
    // the whole load fails.
    struct Case {
        const char* name;
        std::set<std::string> hidden;
        bool loads;
        BOOL transparentFill;
    } cases[] = {
        { "every key", {}, true, TRUE },
        { "a file older than the transparent fill", { "m_bMakeFillTransparent" }, true, FALSE },
        { "a missing orientation", { "m_orientation" }, false, FALSE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBinStorageManager manager(&source.pom);
        // Each case starts from a new manager and storage, so nothing saved for an earlier case
        // can answer for a hidden key.
        CStorageWithout storage(&manager, c.hidden);
        ASSERT_TRUE(overlay->Save(&storage, false));
        CGraphicsOverlay loaded;
        ASSERT_EQ(loaded.Load(&storage), c.loads);
        if (!c.loads)
            continue;
        EXPECT_EQ(loaded.GetGraphicStyle(), GraphicStyleOval);
        // Position and size are stored, and the right edge follows from them: 12 + 120 = 132.
        EXPECT_EQ(loaded.GetRect().right, 132);
        EXPECT_EQ(loaded.GetPointerTipPos().y, 150);
        EXPECT_EQ(loaded.GetText(), "Hello");
        EXPECT_EQ(loaded.GetFontName(), "Liberation Serif");
        EXPECT_TRUE(loaded.GetBold());
        EXPECT_TRUE(loaded.GetUnderline());
        // The font object exists after loading because the overlay has text;
        // LoadedWithoutTextGetsArialOnSetText covers the opposite case.
        EXPECT_NE(loaded.FontObject(), nullptr);
        EXPECT_EQ(loaded.GetFillColor1(), 0x123456u);
        EXPECT_EQ(loaded.GetOrientation(), 5);
        EXPECT_EQ(loaded.GetAnimationFrameCount(), 9);
        EXPECT_EQ(loaded.GetMakeFillTransparent(), c.transparentFill);
        EXPECT_EQ(loaded.GetOwningSolidBackgroundStream(), nullptr);
    }
    // A null storage is reported as failure by both directions and is not dereferenced.
    EXPECT_FALSE(overlay->Save(nullptr, false));
    EXPECT_FALSE(overlay->Load(nullptr));
    overlay->Release();
}

TEST(GraphicsOverlay, DamagedGeometryIsRefused)
{
    // Each row damages one value. A huge width or frame count and a negative pen width are
    // refused. Negative positions are legal within a limit, since an overlay may lie partly
    // outside the picture: -32000 loads and -40000 does not.
    struct Row {
        const char* key;
        LONG value;
        bool loads;
    } rows[] = { { "m_iWidth", 0x7FFFFFFF, false },
                 { "m_iXpos", -40000, false },
                 { "m_lAnimationFrameCount", 1 << 30, false },
                 { "m_lOutlinePenWidth", -1, false },
                 { "m_iXpos", -32000, true } };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + std::to_string(row.value));
        CalloutProject project;
        CBinStorageManager manager(&project.pom);
        CBinStorage storage(&manager);
        CGraphicsOverlay source;
        source.SetSize(50, 20);
        ASSERT_TRUE(source.Save(&storage, false));
        // Saving under an existing key replaces its value, so the rest of the stored overlay stays
        // intact and the result depends on this key alone.
        storage.Save(row.key, row.value);
        CGraphicsOverlay loaded;
        EXPECT_EQ(loaded.Load(&storage), row.loads);
    }
}

TEST(GraphicsOverlay, LoadedWithoutTextGetsArialOnSetText)
{
    CalloutProject project;
    CBinStorageManager manager(&project.pom);
    CBinStorage storage(&manager);
    CGraphicsOverlay source;
    // The font is set but no text, so the stored overlay yields no font when loaded. The first
    // SetText then starts from Arial 18, not from the Mono 30 given here.
    source.SetFont("Liberation Mono", 30);
    ASSERT_TRUE(source.Save(&storage, false));
    CGraphicsOverlay loaded;
    ASSERT_TRUE(loaded.Load(&storage));
    EXPECT_EQ(loaded.FontObject(), nullptr);
    loaded.SetText("now");
    EXPECT_EQ(loaded.GetFontName(), "Arial");
    EXPECT_EQ(loaded.GetFontSize(), 18);
}

TEST(GraphicsOverlay, CloneCopiesFieldsActionsAndTheFontOnlyWithText)
{
    CalloutProject project;
    for (const char* text : { "", "words" }) {
        SCOPED_TRACE(std::string("text '") + text + "'");
        auto* source = new CGraphicsOverlay(&project.pom);
        source->AddRef();
        source->SetFont("Liberation Mono", 30);
        source->SetText(text);
        source->SetGraphicStyle(GraphicStyleChevron);
        source->SetOrientation(3);
        source->SetLoopAnimation(FALSE);
        source->GetOnShowActions().push_back(new CActionPause(&project.pom));
        source->SetFrameCountTemp(5);
        auto* copy = dynamic_cast<CGraphicsOverlay*>(source->Clone());
        ASSERT_NE(copy, nullptr);
        // Clone hands over an object without a reference of its own; this AddRef brings the count
        // to the 1 expected below, and the matching Release destroys the copy.
        copy->AddRef();
        EXPECT_NE(copy->GetObjectId(), source->GetObjectId());
        EXPECT_EQ(copy->GetGraphicStyle(), GraphicStyleChevron);
        EXPECT_EQ(copy->GetOrientation(), 3);
        EXPECT_FALSE(copy->GetLoopAnimation());
        EXPECT_EQ(copy->GetOnShowActions().size(), 1u);
        // The actions are copied one by one rather than shared, so changing or releasing those of
        // the copy leaves the source alone.
        EXPECT_NE(copy->GetOnShowActions()[0], source->GetOnShowActions()[0]);
        EXPECT_EQ(copy->GetFrameCountTemp(), 5);
        // *text is the first character, which is zero for the empty string. Without text the copy
        // gets the default font, just as after loading.
        EXPECT_EQ(copy->GetFontName(), *text ? "Liberation Mono" : "Arial");
        EXPECT_EQ(copy->GetFontSize(), *text ? 30 : 18);
        EXPECT_EQ(copy->GetRefCount(), 1);
        copy->Release();
        source->Release();
    }
}

TEST(GraphicsOverlay, HitTestFollowsRotationAndPointer)
{
    CGraphicsOverlay overlay;
    overlay.SetGraphicStyle(GraphicStyleRoundedBox);
    overlay.SetPosition(100, 100);
    overlay.SetSize(80, 40);
    // Turned by 90°, the 80 x 40 body covers x 60 to 100 and y 100 to 180. Its centre is (80,
    // 140), while the unrotated centre (140, 120) now lies outside.
    overlay.SetOrientation(3); // 90°: the body lies left of and below the anchor
    EXPECT_TRUE(overlay.HitTest({ 80, 140 }));
    EXPECT_FALSE(overlay.HitTest({ 140, 120 }));
    overlay.SetOrientation(1);
    EXPECT_TRUE(overlay.HitTest({ 140, 120 }));
    EXPECT_FALSE(overlay.HitTest({ 140, 170 }));
    overlay.SetHasPointer(TRUE);
    // The pointer runs from the bottom edge at y 140 down to this tip, so (140, 170), a miss
    // before, is now hit. A point at the same height but 40 to the left still misses, so the area
    // is the shape of the pointer and not its bounding box.
    overlay.SetPointerTipPos({ 140, 190 });
    EXPECT_TRUE(overlay.HitTest({ 140, 170 }));
    EXPECT_FALSE(overlay.HitTest({ 100, 170 }));
}

TEST(GraphicsOverlay, CoveredSecondaryAndChangedRects)
{
    CGraphicsOverlay overlay;
    overlay.SetGraphicStyle(GraphicStyleStop);
    overlay.SetPosition(10, 10);
    overlay.SetSize(40, 40);
    overlay.SetOutlinePenWidth(2);
    const std::list<RECT> covered = overlay.GetCoveredRects(0);
    // Guards the front() call below, which is undefined on an empty list.
    ASSERT_FALSE(covered.empty());
    RECT all = covered.front();
    for (const RECT& r : covered)
        UnionRect(&all, &all, &r);
    // A pen width of 2 grows the body by 3: the left edge goes from 10 to 7 and the bottom from 50
    // to 53.
    EXPECT_EQ(all.left, 7); // grown by the pen width + 1
    EXPECT_EQ(all.bottom, 53);
    EXPECT_TRUE(overlay.GetSecondaryRects(0).empty());
    EXPECT_TRUE(overlay.GetChangedRects(1).empty()); // not animated

    overlay.SetGraphicStyle(GraphicStyleRoundedBox);
    overlay.SetHasPointer(TRUE);
    overlay.SetPointerTipPos({ 30, 90 });
    // The secondary rectangles belong to the pointer: the list was empty without one. They begin
    // at the bottom edge of the body, y 50, with one pixel of overlap allowed.
    EXPECT_FALSE(overlay.GetSecondaryRects(0).empty());
    for (const RECT& r : overlay.GetSecondaryRects(0))
        EXPECT_GE(r.top, 49);

    // A growing marker changes only where the stroke grew; a chevron
    // everywhere it was or is.
    CGraphicsOverlay marker;
    marker.SetGraphicStyle(GraphicStyleMarkerCircle);
    marker.SetPosition(0, 0);
    marker.SetSize(100, 64);
    marker.SetAnimationFrameCount(10);
    marker.SetLoopAnimation(FALSE);
    EXPECT_TRUE(marker.IsGrowingAnimation());
    const std::list<RECT> grown = marker.GetChangedRects(2);
    ASSERT_FALSE(grown.empty());
    RECT area = grown.front();
    for (const RECT& r : grown)
        UnionRect(&area, &area, &r);
    EXPECT_LT(area.bottom - area.top, 64); // one step of the arc, not the whole ring
    // Frame 9 lies past the running part of a 10-frame animation that does not loop, so nothing
    // changes any more.
    EXPECT_TRUE(marker.GetChangedRects(9).empty());
    marker.SetGraphicStyle(GraphicStyleRoundMagnifier);
    // A magnifier counts as animated even at frame 500, far beyond the count of 10, because it
    // depends on the picture beneath it. It still names no changed rectangles of its own.
    EXPECT_TRUE(marker.IsAnimatedAt(500));
    EXPECT_TRUE(marker.GetChangedRects(3).empty());
}

// A 32-bit DIB section of the given colour selected into a memory DC.
struct Canvas {
    explicit Canvas(int w, int h)
        : width(w)
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        // A negative height makes the bitmap top-down, so row 0 is the top one and At can index
        // with y * width + x. At 32 bits per pixel the rows have no padding.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc.CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc.GetSafeHdc(), &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        old = SelectObject(dc.GetSafeHdc(), bitmap);
    }
    ~Canvas()
    {
        // The bitmap must be out of the DC before it is deleted, as GDI does not delete a selected
        // one. The pixel memory behind bits belongs to the bitmap and goes with it.
        SelectObject(dc.GetSafeHdc(), old);
        DeleteObject(bitmap);
    }
    uint32_t& At(int x, int y) { return bits[y * width + x]; }
    int width;
    CDC dc;
    HBITMAP bitmap {};
    HGDIOBJ old {};
    uint32_t* bits {};
};

TEST(GraphicsOverlay, DrawsAtTheEffectiveAlpha)
{
    // The alpha passed in is scaled by the opacity that remains: 255 at 50 % gives 127, and 128 at
    // 50 % gives 64. Over a black canvas the red channel equals that alpha, so it can be read
    // straight from the pixel.
    struct Row {
        int alpha, transparency;
        int expectedRed;
    } rows[] = { { 255, 0, 255 }, { 255, 50, 127 }, { 128, 50, 64 }, { 255, 100, 0 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.alpha) + " at " + std::to_string(row.transparency) + "%");
        Canvas canvas(40, 40);
        std::fill(canvas.bits, canvas.bits + 40 * 40, 0u);
        CGraphicsOverlay overlay;
        overlay.SetGraphicStyle(GraphicStyleStop);
        overlay.SetPosition(5, 5);
        overlay.SetSize(30, 30);
        // Colours are given with red in the lowest byte, whereas the bitmap holds red in bits 16
        // to 23, hence the shift below. Both fill colours are equal, so a blend between them
        // cannot influence the result.
        overlay.SetFillColor1(0x0000FF);
        overlay.SetFillColor2(0x0000FF);
        overlay.SetTransparencyPercent(row.transparency);
        ASSERT_TRUE(overlay.Draw(&canvas.dc, static_cast<BYTE>(row.alpha), 0));
        EXPECT_NEAR(static_cast<int>((canvas.At(20, 20) >> 16) & 0xFF), row.expectedRed, 2);
    }
}

TEST(GraphicsOverlay, MagnifierDoublesThePictureBeneath)
{
    Canvas canvas(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            canvas.At(x, y) = (x < 50 ? 0x00FF0000u : 0x000000FFu);
    CGraphicsOverlay lens;
    lens.SetGraphicStyle(GraphicStyleSquareMagnifier);
    lens.SetPosition(20, 20);
    lens.SetSize(60, 60);
    lens.SetOutlinePenWidth(1);
    // Every pixel in the lens comes from halfway between it and the centre, x 50: pixel 30 shows
    // 40 and pixel 70 shows 60.
    ASSERT_TRUE(lens.Draw(&canvas.dc, 255, 0));
    // The centre half (35..65) now covers 20..80: the red half reaches 49
    // and the blue starts at 50 again, but 30 already shows the red of 40.
    EXPECT_EQ(canvas.At(30, 50) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(canvas.At(70, 50) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(canvas.At(10, 50) & 0xFFFFFF, 0xFF0000u); // outside the lens: untouched

    // A lens whose centre lies left of the picture shows black where the
    // zoomed source would be outside.
    Canvas edge(100, 100);
    std::fill(edge.bits, edge.bits + 100 * 100, 0x00FFFFFFu);
    // The lens now spans x -60 to 20 with its centre at -20. Pixel 5 takes its colour from -20 +
    // 25 / 2 = -7.5, outside the picture, and turns black. Pixel 50 is beyond the lens and stays
    // white.
    lens.SetPosition(-60, 20);
    lens.SetSize(80, 60);
    ASSERT_TRUE(lens.Draw(&edge.dc, 255, 0));
    EXPECT_EQ(edge.At(5, 50) & 0xFFFFFF, 0u);
    EXPECT_EQ(edge.At(50, 50) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(GraphicsOverlay, FlashCharacterIsAPremultipliedBitmapInARectangle)
{
    // The counter is shared by all Flash characters, so it is reset to make the numbers below
    // independent of tests that ran earlier. The bitmap takes 0, and the shape, whose number is
    // returned, takes 1.
    FlashIDEnabled::SetIDCounter(0);
    CGraphicsOverlay overlay;
    overlay.SetGraphicStyle(GraphicStyleStop);
    overlay.SetPosition(50, 50);
    overlay.SetSize(20, 10);
    overlay.SetFillColor1(0x0000FF);
    overlay.SetFillColor2(0x0000FF);
    overlay.SetOutlineColor(0x0000FF);
    overlay.SetTransparencyPercent(50);
    std::ostringstream out;
    EXPECT_EQ(overlay.WriteFlashShape(out, 2.0, 2.0, 0), 1);

    std::istringstream in(out.str());
    FlashTagHeader header;
    std::string body;
    ASSERT_TRUE(ReadTag(in, header, body));
    // Tag 36 is DefineBitsLossless2 in the SWF format, a bitmap with alpha.
    ASSERT_EQ(header.GetTagCode(), 36);
    FlashTagDefineBitsLossless2 bitmap;
    ASSERT_TRUE(ReadTagBody(bitmap, header, body));
    EXPECT_EQ(bitmap.GetID(), 0);
    // The scale of 2 turns 20 x 10 into 40 x 20, and both directions get 2 more pixels.
    EXPECT_EQ(bitmap.GetWidth(), 42);
    EXPECT_EQ(bitmap.GetHeight(), 22);
    // Four bytes per pixel, and the centre of the 42 x 22 bitmap is column 21 in row 11.
    const std::uint8_t* pixel = bitmap.GetBitmapData().GetPixels() + 4 * (11 * 42 + 21);
    // Alpha 127 of pure red: red premultiplied to the alpha, alpha first.
    EXPECT_EQ(pixel[0], 127);
    EXPECT_EQ(pixel[1], 127);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(pixel[3], 0);
    // The shape follows its bitmap, because a SWF character must be defined before another one
    // refers to it. Tag 22 is DefineShape2.
    ASSERT_TRUE(ReadTag(in, header, body));
    EXPECT_EQ(header.GetTagCode(), 22);
}

} // namespace
