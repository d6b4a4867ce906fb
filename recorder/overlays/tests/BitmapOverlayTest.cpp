/*
 * Draws generated pictures through a bitmap overlay and checks what comes out: pixels of a small
 * blue target, the parsed tags of a Flash shape, or the overlay's state after Clone, Save and
 * Load. The helpers build PNG, WMF and EMF files by hand in one folder shared by the whole
 * process, so the tests use different file names. Where a load has to ask about a missing picture,
 * the question box and the file dialog are replaced by scripted answers, so nothing waits for a
 * user. Those replacements, and the resource handle, are process-wide state and are put back
 * before the test that set them ends.
 */
#include "recorder/overlays/BitmapOverlay.h"
#include "testing/ScratchFolder.h"

#include "persist/Ormet.h"
#include "recorder/swf/FlashBitmapTags.h"

#include <gdi/imagefile.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string TempDir()
{
    // Made at the first call and kept until the process exits, so paths handed out earlier stay
    // usable in later calls.
    static ScratchFolder dir("bitmap-overlay");
    return dir.path();
}

// A PNG of one colour.
std::string Png(const std::string& name, int width, int height, uint32_t argb)
{
    gdi::ImageData image;
    image.width = width;
    image.height = height;
    // The cast comes before the multiplication, so the pixel count is computed in size_t and not
    // in int. The top byte of argb is alpha: 0xFFFF0000 is opaque red.
    image.pixels.assign(size_t(width) * height, argb);
    std::string path = TempDir() + "/" + name;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a string.
    EXPECT_TRUE(gdi::WritePngFile(path.c_str(), image));
    return path;
}

void Put16(std::string& s, int v)
{
    // Low byte first, as metafiles are stored: 0x020C becomes the bytes 0C 02.
    s += char(v & 0xFF), s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v)
{
    // Low word first: 0x9AC6CDD7 becomes the bytes D7 CD C6 9A.
    Put16(s, int(v & 0xFFFF)), Put16(s, int(v >> 16));
}

// A placeable metafile of a 20 x 20 window whose left half is painted red;
// the right half is left unpainted.
std::string HalfRedWmf(const std::string& name)
{
    std::string records;
    auto rec = [&](int fn, std::vector<int> params) {
        // A record states its own length in 16-bit words, counting the two words of the length and
        // the one of the function: two parameters give 5 words, 10 bytes.
        Put32(records, uint32_t(3 + params.size()));
        Put16(records, fn);
        for (int p : params)
            Put16(records, p);
    };
    rec(0x020C, { 20, 20 });                 // window extent
    // The colour takes two words, low word first, so 0x00FF and 0 make 0x000000FF, which is red in
    // COLORREF order.
    rec(0x02FC, { BS_SOLID, 0x00FF, 0, 0 }); // red brush
    // Objects are numbered in the order they are created, so the brush is 0 and the pen below is
    // 1. Moving a creation record changes what these selections mean.
    rec(0x012D, { 0 });
    rec(0x02FA, { PS_NULL, 0, 0, 0, 0 }); // no outline
    rec(0x012D, { 1 });
    // Parameters are stored last first: bottom, right, top, left. Without an outline the fill ends
    // one unit before the right and bottom edges, so 11 and 21 paint x 0 to 9 and y 0 to 19,
    // exactly the left half.
    rec(0x041B, { 21, 11, 0, 0 }); // Rectangle(0, 0, 11, 21)
    rec(0, {});
    std::string file;
    Put32(file, 0x9AC6CDD7), Put16(file, 0);
    for (int v : { 0, 0, 20, 20 })
        Put16(file, v);
    Put16(file, 1440), Put32(file, 0), Put16(file, 0);
    // The length counts words and includes this 18-byte header but not the placeable one before
    // it: the records above take 76 bytes, so (18 + 76) / 2 = 47.
    Put16(file, 1), Put16(file, 9), Put16(file, 0x300), Put32(file, uint32_t(18 + records.size()) / 2);
    Put16(file, 2), Put32(file, 7), Put16(file, 0);
    file += records;
    std::string path = TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << file;
    return path;
}

// An enhanced metafile of a header and an end record, bounds (1, 2)-(30, 40).
std::string EmptyEmf(const std::string& name)
{
    std::string f;
    // The second number is the record's length. The fields up to the end record must add up to it:
    // 8 + 32 + 16 + 16 + 16 = 88 bytes.
    Put32(f, 1), Put32(f, 88);                       // EMR_HEADER
    for (int v : { 1, 2, 30, 40, 0, 0, 1000, 1000 }) // bounds, frame
        Put32(f, uint32_t(v));
    // The total length, 88 + 20 bytes, and the count of 2 records include the end record, so both
    // must change if a record is added.
    Put32(f, 0x464D4520), Put32(f, 0x10000), Put32(f, 88 + 20), Put32(f, 2);
    Put16(f, 1), Put16(f, 0), Put32(f, 0), Put32(f, 0), Put32(f, 0);
    Put32(f, 1024), Put32(f, 768), Put32(f, 320), Put32(f, 240);
    Put32(f, 14), Put32(f, 20), Put32(f, 0), Put32(f, 16), Put32(f, 20); // EMR_EOF
    std::string path = TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << f;
    return path;
}

// A 16 x 16 blue 32-bit target.
struct Target {
    // Members are initialised in the order they are declared, and SelectObject needs both the
    // context and the bitmap, so this order must stay.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    CDC cdc;
    Target()
    {
        cdc.Attach(dc);
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        RECT all { 0, 0, 16, 16 };
        FillRect(dc, &all, blue);
        DeleteObject(blue);
    }
    ~Target()
    {
        // The CDC gives up the context first, since it would otherwise delete it a second time in
        // its own destructor. The old bitmap is then selected back, because a bitmap should not be
        // deleted while a context holds it.
        cdc.Detach();
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF At(int x, int y) { return GetPixel(dc, x, y); }
};

bool Near(int a, int b)
{
    // Leaves room for rounding in the blend: half of 255 is 127.5, which may come out as 127 or
    // 128.
    return std::abs(a - b) <= 2;
}

// The expected weight is the track alpha times the opaque share, with the transparency limited to
// 0 to 100: 255 * (100 - 50) / 100 gives 127. Over the blue target that means red near 127 and
// blue near 128.
TEST(BitmapOverlay, PicturesAreBlendedWithTrackAlphaAndTransparency)
{
    const std::string red = Png("red.png", 4, 4, 0xFFFF0000);
    const std::string wmf = HalfRedWmf("half.wmf");
    struct Case {
        const char* what;
        // Must stay a reference: the metafile rows are recognised below by the address of the
        // string, and a copy would have another address.
        const std::string& file;
        LONG transparency;
        BYTE alpha;
        int expected; // the weight of red at the overlay's left part
    } cases[] = {
        { "opaque, straight into the target", red, 0, 255, 255 },
        { "transparency 50", red, 50, 255, 127 },
        { "fading at 128", red, 0, 128, 128 },
        { "transparency -5 counts as 0", red, -5, 255, 255 },
        { "transparency 150 counts as 100", red, 150, 255, 0 },
        { "metafile, opaque", wmf, 0, 255, 255 },
        { "metafile, transparency 50", wmf, 50, 255, 127 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBitmapOverlay overlay;
        ASSERT_TRUE(overlay.LoadImage(c.file.c_str()));
        overlay.SetPosition(2, 2);
        overlay.SetSize(12, 12);
        overlay.SetTransparencyPercent(c.transparency);
        Target target;
        ASSERT_TRUE(overlay.Draw(&target.cdc, c.alpha, 0));
        // The overlay covers 2 to 13 in both directions, so (4, 8) lies in its left half, x 2 to
        // 7, which is painted for the PNG and the metafile alike.
        const COLORREF inside = target.At(4, 8);
        EXPECT_TRUE(Near(GetRValue(inside), c.expected) && Near(GetBValue(inside), 255 - c.expected))
            << std::hex << inside;
        EXPECT_EQ(target.At(0, 0), RGB(0, 0, 255)); // outside the overlay
        // The right half of the metafile is unpainted: the background stays.
        if (&c.file == &wmf) {
            // x = 12 lies in the right half, 8 to 13.
            EXPECT_EQ(target.At(12, 8), RGB(0, 0, 255));
        }
    }
}

// Sizes come from project files: a damaged one must not make a memory
// bitmap of its size (under the sanitizers such an allocation fails the run).
TEST(BitmapOverlay, HugeStoredSizeMakesNoHugeBitmap)
{
    CBitmapOverlay overlay;
    ASSERT_TRUE(overlay.LoadImage(Png("huge.png", 2, 2, 0xFFFF0000).c_str()));
    // 60000 * 60000 is 3.6 billion pixels, already past a signed 32-bit number, and 14.4 billion
    // bytes at 4 bytes a pixel.
    overlay.SetSize(60000, 60000);
    overlay.SetTransparencyPercent(50);
    Target target;
    EXPECT_TRUE(overlay.Draw(&target.cdc, 255, 0));
    std::ostringstream out;
    // Drawing still succeeds, but the shape is refused with -1 before anything is written, so the
    // stream holds no partial tag.
    EXPECT_EQ(overlay.WriteFlashShape(out, 1.0, 1.0, 0), -1);
    EXPECT_TRUE(out.str().empty());
}

TEST(BitmapOverlay, MetafilesAreChosenByTheLastFourCharacters)
{
    const std::string png = Png("pic.png", 6, 4, 0xFF00FF00);
    const std::string mixedCase = HalfRedWmf("pic.WmF");
    // The name has ".wmf" in the middle but ends in ".png", so it has to load as a raster picture.
    // Overwriting lets the test run again in the same process.
    std::filesystem::copy_file(png, TempDir() + "/pic.wmf.png", std::filesystem::copy_options::overwrite_existing);
    struct Case {
        std::string path;
        // TRUE does not mean that there is a picture: an empty path and a missing metafile both
        // give TRUE with none of the three kinds present.
        BOOL loaded;
        bool raster, wmf, emf;
        // Only a raster picture gives its own size, here 6 x 4. Metafiles get 100 x 100 whatever
        // their bounds say, as does an overlay without a picture.
        LONG defaultWidth, defaultHeight;
    } cases[] = {
        { mixedCase, TRUE, false, true, false, 100, 100 },
        { EmptyEmf("pic.Emf"), TRUE, false, false, true, 100, 100 },
        { TempDir() + "/pic.wmf.png", TRUE, true, false, false, 6, 4 },
        { png, TRUE, true, false, false, 6, 4 },
        { TempDir() + "/missing.emf", TRUE, false, false, false, 100, 100 }, // an unreadable metafile is no error
        { TempDir() + "/missing.png", FALSE, false, false, false, 100, 100 },
        { "", TRUE, false, false, false, 100, 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CBitmapOverlay overlay;
        EXPECT_EQ(overlay.LoadImage(c.path.c_str()), c.loaded);
        EXPECT_EQ(overlay.HasRasterPicture(), c.raster);
        EXPECT_EQ(overlay.HasWindowsMetafile(), c.wmf);
        EXPECT_EQ(overlay.HasEnhancedMetafile(), c.emf);
        LONG w = 0, h = 0;
        overlay.GetDefaultSize(w, h);
        EXPECT_EQ(w, c.defaultWidth);
        EXPECT_EQ(h, c.defaultHeight);
    }
}

// The bitmap tag of a shape written by the overlay, read back.
struct WrittenShape {
    FlashTagDefineBitsLossless2 bitmap;
    uint16_t shapeCode = 0;
    // Starts as the value that WriteFlashShape returns on failure, so an unfilled result does not
    // pass for a valid id.
    int id = -1;
};

// Returns through a parameter because ASSERT needs a void function. A failed ASSERT ends only this
// helper; the calling test goes on with what was filled in so far.
void WriteShape(CBitmapOverlay& overlay, WrittenShape& out)
{
    std::ostringstream stream;
    out.id = overlay.WriteFlashShape(stream, 1.0, 1.0, 0);
    std::istringstream in(stream.str());
    FlashTagHeader header;
    std::string body;
    ASSERT_TRUE(ReadTag(in, header, body));
    // The bitmap has to be defined before the shape that uses it, so tag 36, the lossless bitmap
    // with alpha, comes first and the shape's tag is read after it.
    ASSERT_EQ(header.GetTagCode(), 36);
    ASSERT_TRUE(ReadTagBody(out.bitmap, header, body));
    ASSERT_TRUE(ReadTag(in, header, body));
    out.shapeCode = header.GetTagCode();
}

TEST(BitmapOverlay, TextOnlyShapeIsTextInTheFontColourOnATransparentGround)
{
    CBitmapOverlay overlay;
    ASSERT_TRUE(overlay.LoadImage(""));
    overlay.SetText("Hi");
    overlay.SetFont("DejaVu Sans", 24);
    overlay.SetFontColor(RGB(200, 30, 60));
    overlay.SetSize(60, 30);
    WrittenShape shape;
    WriteShape(overlay, shape);
    EXPECT_GE(shape.id, 0);
    EXPECT_EQ(shape.shapeCode, 22);
    // Format 5 has 4 bytes a pixel in the order alpha, red, green, blue, so rows need no padding
    // and the loop below can walk straight through all 1800 pixels.
    ASSERT_EQ(shape.bitmap.GetFormat(), 5);
    ASSERT_EQ(shape.bitmap.GetWidth(), 60);
    ASSERT_EQ(shape.bitmap.GetHeight(), 30);
    const uint8_t* p = shape.bitmap.GetBitmapData().GetPixels();
    int ink = 0, solid = 0;
    for (int i = 0; i < 60 * 30; ++i, p += 4) {
        const int a = p[0], r = p[1], g = p[2], b = p[3];
        ASSERT_TRUE(r <= a && g <= a && b <= a) << "pixel " << i; // premultiplied
        if (a)
            ++ink;
        // Only full alpha shows the font colour unchanged. At the smoothed edges of the letters
        // the channels are scaled down by the alpha.
        if (a == 255) {
            ++solid;
            EXPECT_EQ(r, 200);
            EXPECT_EQ(g, 30);
            EXPECT_EQ(b, 60);
        }
    }
    EXPECT_GT(solid, 0);
    EXPECT_LT(ink, 60 * 30 / 2); // the ground is transparent
    const uint8_t* corner = shape.bitmap.GetBitmapData().GetPixels();
    // The OR is 0 only if all four bytes are 0: a clear pixel must not keep any colour.
    EXPECT_EQ(corner[0] | corner[1] | corner[2] | corner[3], 0);
}

TEST(BitmapOverlay, PictureShapeCarriesTheTransparencyAsPremultipliedAlpha)
{
    CBitmapOverlay overlay;
    ASSERT_TRUE(overlay.LoadImage(Png("swf.png", 5, 5, 0xFF80FF00).c_str()));
    overlay.SetSize(10, 8);
    overlay.SetTransparencyPercent(50);
    WrittenShape shape;
    WriteShape(overlay, shape);
    ASSERT_EQ(shape.bitmap.GetWidth(), 10);
    const uint8_t* p = shape.bitmap.GetBitmapData().GetPixels();
    // 255 * (100 - 50) / 100, rounded down.
    EXPECT_EQ(p[0], 127);
    // The source colour is 80 FF 00, scaled by 127 / 255: red 128 becomes 63, green 255 becomes
    // 127 and blue stays 0.
    EXPECT_TRUE(Near(p[1], 0x80 * 127 / 255) && Near(p[2], 127) && p[3] == 0);
}

TEST(BitmapOverlay, CloneWithoutTextKeepsTheDefaultFont)
{
    CBitmapOverlay source;
    ASSERT_TRUE(source.LoadImage(Png("clone.png", 3, 2, 0xFF0000FF).c_str()));
    // Set while there is no text, so the clone is expected to ignore it and keep Arial 18. Once a
    // text is set below, the next clone takes the font over.
    source.SetFont("Courier", 30);
    source.SetPosition(7, 8);
    source.SetSize(30, 20);
    source.SetTransparencyPercent(40);
    std::unique_ptr<IOverlay> clone(source.Clone());
    auto* copy = dynamic_cast<CBitmapOverlay*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFontName(), "Arial");
    EXPECT_EQ(copy->GetFontSize(), 18);
    EXPECT_TRUE(copy->HasRasterPicture());
    const RECT copied = copy->GetRect(), original = source.GetRect();
    EXPECT_TRUE(EqualRect(&copied, &original));
    EXPECT_EQ(copy->GetTransparencyPercent(), 40);

    source.SetText("label");
    std::unique_ptr<IOverlay> withText(source.Clone());
    EXPECT_EQ(withText->GetFontName(), "Courier");
    EXPECT_EQ(withText->GetFontSize(), 30);
}

TEST(BitmapOverlay, MissingImageIsOfferedForReplacement)
{
    CFactory factory;
    CPOM pom(&factory);
    const std::string moved = TempDir() + "/moved.png";
    const std::string replacement = Png("replacement.png", 300, 200, 0xFF102030);
    CBitmapOverlay saved(&pom);
    ASSERT_TRUE(saved.LoadImage(Png("moved.png", 40, 30, 0xFF000000).c_str()));
    saved.SetPosition(10, 20);
    saved.SetSize(80, 60);
    CBinStorageManager manager(&pom);
    CBinStorage storage(&manager);
    // Must come before the picture is removed: the store then holds a path that was good when
    // saved and leads nowhere when loaded.
    ASSERT_TRUE(saved.Save(&storage, true));
    std::filesystem::remove(moved);

    struct Case {
        const char* what;
        std::vector<int> answers;               // of the question, in turn
        std::vector<ImageBrowseResult> dialogs; // of the file dialog, in turn
        bool loaded;
    } cases[] = {
        { "No", { IDNO }, {}, false },
        { "Yes, then a chosen file", { IDYES }, { ImageBrowseResult::Chosen }, true },
        { "Yes, cancelled, asked again, No", { IDYES, IDNO }, { ImageBrowseResult::Cancelled }, false },
        { "Yes without a dialog to ask with", { IDYES }, { ImageBrowseResult::Unavailable }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t asked = 0, browsed = 0;
        ScopedMessageBoxResponder answer([&](HWND, LPCSTR text, LPCSTR caption, UINT type) {
            EXPECT_STREQ(caption, "Quorvane Lintavo");
            EXPECT_NE(std::string(text).find(moved), std::string::npos);
            EXPECT_EQ(type, MB_YESNO | MB_ICONERROR);
            // Past the end of the list the answer is No, which ends the load instead of reading
            // beyond the vector.
            return asked < c.answers.size() ? c.answers[asked++] : IDNO;
        });
        // The lambda refers to variables of this loop pass, so the previous browser is put back
        // right after the load, before they go out of scope.
        ImageFileBrowser previous = SetImageFileBrowser([&](const char* initial, const char* filter, CString& chosen) {
            EXPECT_EQ(std::string(initial), moved);
            EXPECT_STREQ(filter, "*.bmp;*.jpg;*.jpeg;*.gif;*.png|*.bmp;*.jpg;*.jpeg;*.gif;*.png||");
            const ImageBrowseResult result
                = browsed < c.dialogs.size() ? c.dialogs[browsed++] : ImageBrowseResult::Cancelled;
            // Filled in even when the result is Cancelled or Unavailable, so a load that took the
            // path without looking at the result would succeed and fail the row.
            chosen = replacement.c_str();
            return result;
        });
        CBitmapOverlay loaded;
        EXPECT_EQ(loaded.Load(&storage), c.loaded);
        SetImageFileBrowser(previous);
        EXPECT_EQ(asked, c.answers.size());
        if (c.loaded) {
            EXPECT_EQ(loaded.GetImageFile(), replacement.c_str());
            // The picture rectangle follows the replacement, 300 x 200, and not the 40 x 30
            // picture that was saved.
            const RECT expected { 0, 0, 300, 200 };
            const RECT rect = loaded.GetImageRect();
            EXPECT_TRUE(EqualRect(&rect, &expected));
            // The place on the stage comes from the store: 10 + 80 = 90 and 20 + 60 = 80.
            const RECT place { 10, 20, 90, 80 };
            const RECT got = loaded.GetRect();
            EXPECT_TRUE(EqualRect(&got, &place));
        }
    }
}

// The question and its caption are looked for in the language module
// first, then in the program.
TEST(BitmapOverlay, MissingImageIsAskedAboutInTheLanguageOfTheResourceModule)
{
#ifndef LANGUAGE_MODULE
    // Fails instead of skipping, so a build without the module cannot pass unnoticed.
    FAIL() << "built without the language module";
#else
    CFactory factory;
    CPOM pom(&factory);
    const std::string moved = TempDir() + "/moved-translated.png";
    CBitmapOverlay saved(&pom);
    ASSERT_TRUE(saved.LoadImage(Png("moved-translated.png", 4, 4, 0xFF000000).c_str()));
    CBinStorageManager manager(&pom);
    CBinStorage storage(&manager);
    ASSERT_TRUE(saved.Save(&storage, true));
    std::filesystem::remove(moved);

    HMODULE german = LoadLibraryA(LANGUAGE_MODULE);
    ASSERT_NE(german, nullptr) << GetLastError();
    struct Case {
        const char* what;
        HMODULE resources;
        const char* caption;
        const char* opening;
    } cases[] = {
        { "language module", german, "Quorvane Lintavo (Deutsch)", "Dieses Projekt verweist auf die Bilddatei:\n" },
        { "program", nullptr, "Quorvane Lintavo", "This Lintavo project references the image file:\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With nullptr the texts come from the program itself, which the second row checks after
        // the module was in use.
        AfxSetResourceHandle(c.resources);
        std::string caption, text;
        ScopedMessageBoxResponder answer([&](HWND, LPCSTR asked, LPCSTR title, UINT) {
            text = asked, caption = title;
            return IDNO;
        });
        CBitmapOverlay loaded;
        EXPECT_FALSE(loaded.Load(&storage));
        EXPECT_EQ(caption, c.caption);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(text.rfind(c.opening, 0), 0u) << text;
        EXPECT_NE(text.find(moved), std::string::npos) << text;
    }
    // Done before the module is freed, so that later lookups do not use a handle to an unloaded
    // module.
    AfxSetResourceHandle(nullptr);
    FreeLibrary(german);
#endif
}

} // namespace
