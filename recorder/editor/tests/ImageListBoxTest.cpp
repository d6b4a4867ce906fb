// The image list box: dropped files and the profile value, deletion, the
// dragged copy and the thumbnails.
#include "ImageListHost.h"

#include "recorder/editor/ImageListBox.h"

#include "persist/BinStorage.h"
#include "persist/Factory.h"
#include "persist/POM.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/quiz/ProjectClasses.h"
#include "testing/Canvas.h"
#include "testing/ScratchFolder.h"

#include <afxole.h>
#include <display/presenter.h>
#include <gdi/imagefile.h>
#include <user/automation.h>
#include <user/dropfiles.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;
using imagelist_test::ListHost;

TEST(ImageListBox, DroppedFilesAreKeptAsTheyStand)
{
    ListHost host;
    std::string png = host.Png("a.png");
    std::string capital = host.Png("Holiday.PNG");
    // A semicolon ends each path in the stored value, so a path containing one could not be told
    // apart from two entries.
    std::string semicolon = host.Png("one;two.png");
    std::string text = host.path() + "/notes.txt";
    std::ofstream(text) << "text";
    std::string broken = host.path() + "/broken.png";
    std::ofstream(broken) << "not a picture";
    struct Row {
        const char* name;
        std::vector<std::string> files;
        int count;
        std::string value;
    } rows[] = {
        { "a picture", { png }, 1, png + ";" },
        { "the same picture again adds nothing", { png }, 1, png + ";" },
        { "capitals stay", { capital }, 2, png + ";" + capital + ";" },
        { "a text file, a path with ';' and a broken picture add nothing",
          { text, semicolon, broken },
          2,
          png + ";" + capital + ";" },
    };
    // The rows share one host and build on each other, so their order matters: the count goes 1,
    // 1, 2, 2 while the value grows from one path to two.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host.Drop(row.files);
        EXPECT_EQ(host.list->GetCount(), row.count);
        EXPECT_EQ(host.UserImages(), row.value);
    }
    // The second item keeps the capitals of its file name, as the stored value does.
    EXPECT_EQ(host.ImageFile(1), capital.c_str());
    // After a restart the stored path is found again: dropping it once more
    // adds nothing.
    host.Open();
    host.Drop({ capital });
    // The new list starts empty and stays so although the picture is not in it. The test for a
    // repeat therefore goes by the stored value, not by the items shown.
    EXPECT_EQ(host.list->GetCount(), 0);
    EXPECT_EQ(host.UserImages(), png + ";" + capital + ";");
    // A list that does not accept files takes none.
    host.list->SetAcceptDropFiles(FALSE);
    // A picture not dropped before, so the refusal can't come from the test for repeats.
    host.Drop({ host.Png("b.png") });
    EXPECT_EQ(host.list->GetCount(), 0);
}

TEST(ImageListBox, DeleteRemovesTheExactEntry)
{
    struct Row {
        const char* name;
        const char* value; // A, B and C stand for the three pictures' paths
        int deleted;
        const char* left;
    } rows[] = {
        { "the first leaves from the start", "A;B;C;", 0, "B;C;" },
        { "a middle one leaves the others", "A;B;C;", 1, "A;C;" },
        { "a path that is the tail of another leaves the other alone", "/elsewhereB;B;", 1, "/elsewhereB;" },
        { "a callout leaves the value alone", "A;B;C;", 3, "A;B;C;" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh host and fresh pictures. Their paths are known only now, which is
        // why the table uses letters.
        ListHost host;
        std::string files[] = { host.Png("a.png"), host.Png("b.png"), host.Png("c.png") };
        // Only the capitals A to C are replaced. "/elsewhereB;B;" becomes "/elsewhere" followed by
        // b.png's path, then that path alone, so a plain search for the path and its semicolon
        // would hit the first entry and damage it.
        auto expand = [&](std::string text) {
            std::string out;
            for (char c : text)
                out += c >= 'A' && c <= 'C' ? files[c - 'A'] : std::string(1, c);
            return out;
        };
        for (const std::string& file : files) {
            auto* overlay = new CBitmapOverlay;
            ASSERT_TRUE(overlay->LoadImage(file.c_str()));
            ASSERT_TRUE(host.list->AddImage(overlay));
        }
        // The callout is the fourth item, index 3, and has no picture file. Deleting it must take
        // away the item without touching the stored value.
        ASSERT_TRUE(host.list->AddImage(new CGraphicsOverlay));
        // Written after the items are added, so the deletion starts from exactly this value
        // whatever the adding did to it.
        host.SetUserImages(expand(row.value));
        host.list->SetCurSel(row.deleted);
        // The key goes straight to PreTranslateMessage, so neither the message queue nor the
        // keyboard focus plays a part.
        MSG key { host.list->m_hWnd, WM_KEYDOWN, VK_DELETE, 0 };
        host.list->PreTranslateMessage(&key);
        // One of the four items goes in every row, the callout included.
        EXPECT_EQ(host.list->GetCount(), 3);
        EXPECT_EQ(host.UserImages(), expand(row.left));
    }
}

TEST(ImageListBox, TheDraggedBlockDecodesToACopy)
{
    ListHost host;
    std::string file = host.Png("wide.png", 8, 4);
    // The original and the copy live in separate object managers, each with its own factory. The
    // block alone has to carry everything the copy needs, and the search below can find only what
    // was loaded from it.
    CFactory originalFactory;
    RegisterOverlayClasses(originalFactory);
    CPOM originalPom(&originalFactory);
    auto* original = new CBitmapOverlay;
    // The test holds its own reference to the original until the Release near the end.
    original->AddRef();
    original->Initialize(&originalPom, nullptr, ID_NULL_OBJECT);
    ASSERT_TRUE(original->LoadImage(file.c_str()));
    original->SetPosition(7, 9);
    original->SetSize(80, 40);
    original->SetText("caption");

    HGLOBAL block = CImageListBox::StoreOverlayCopy(original);
    ASSERT_NE(block, nullptr);
    CFactory factory;
    RegisterOverlayClasses(factory);
    CPOM pom(&factory);
    {
        // The inner scope ends the manager before the block it loaded from is freed.
        CBinStorageManager manager(&pom);
        void* data = ::GlobalLock(block);
        // GlobalSize may report more bytes than were asked for, so the length passed here is an
        // upper bound on the stored data.
        ASSERT_TRUE(manager.Load(data, LONG(::GlobalSize(block)), true));
        ::GlobalUnlock(block);
    }
    ::GlobalFree(block);
    std::list<CPersistentObject*> objects;
    // Must be fatal: front() on an empty list is undefined.
    ASSERT_EQ(pom.GetObjectsByType("CBitmapOverlay", objects), 1);
    auto* copy = dynamic_cast<CBitmapOverlay*>(objects.front());
    ASSERT_NE(copy, nullptr);
    copy->AddRef();
    // The copy gets an identity of its own, while its file, text and place match the original's.
    EXPECT_NE(copy->GetObjectId(), original->GetObjectId());
    EXPECT_EQ(copy->GetImageFile(), original->GetImageFile());
    EXPECT_EQ(copy->GetText(), "caption");
    LONG x = 0, y = 0, w = 0, h = 0;
    copy->GetPosition(x, y);
    copy->GetSize(w, h);
    // Position (7, 9) and size 80 x 40 give a right edge of 87 and a bottom of 49.
    EXPECT_EQ(CRect(x, y, x + w, y + h), CRect(7, 9, 87, 49));
    EXPECT_TRUE(copy->HasRasterPicture());
    copy->Release();
    original->Release();

    // No overlay gives no block, which the caller sees as a null handle.
    EXPECT_EQ(CImageListBox::StoreOverlayCopy(nullptr), nullptr);
}

TEST(ImageListBox, ThumbnailsFitTheirPictures)
{
    ListHost host;
    struct Row {
        const char* name;
        int width, height;
        UINT state;
        // Inside the fitted picture, and beside it on the white.
        POINT picture[2], white[2];
        COLORREF frame;
    } rows[] = {
        // 100 x 50 at (20, 20) of 140 x 140, shown at 3/7 scale from (5, 5):
        // x 13.6 to 56.4, y 13.6 to 35.
        { "wide", 40, 20, 0, { { 15, 15 }, { 55, 33 } }, { { 35, 38 }, { 12, 24 } }, ::GetSysColor(COLOR_BTNSHADOW) },
        { "tall and selected",
          20,
          40,
          ODS_SELECTED,
          { { 15, 15 }, { 33, 55 } },
          { { 38, 35 }, { 24, 12 } },
          RGB(0, 0, 255) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* overlay = new CBitmapOverlay;
        // The overlay never enters the list, so the test's reference keeps it alive while it is
        // drawn.
        overlay->AddRef();
        ASSERT_TRUE(
            overlay->LoadImage(host.Png(std::string(row.name) + ".png", row.width, row.height, 0xFFFF0000).c_str()));
        // A background that is neither white, red nor a frame colour, so a pixel still showing it
        // was not painted.
        Canvas canvas(70, 70, RGB(1, 2, 3));
        DRAWITEMSTRUCT item {};
        item.CtlType = ODT_LISTBOX;
        item.itemID = 0;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = row.state;
        item.hDC = canvas.dc;
        item.rcItem = { 0, 0, 70, 70 };
        // The list is empty here, so the overlay to draw can come only from itemData.
        item.itemData = reinterpret_cast<ULONG_PTR>(overlay);
        host.list->DrawItem(&item);
        for (POINT p : row.picture)
            EXPECT_EQ(::GetPixel(canvas.dc, p.x, p.y), RGB(255, 0, 0)) << p.x << "," << p.y;
        for (POINT p : row.white)
            EXPECT_EQ(::GetPixel(canvas.dc, p.x, p.y), RGB(255, 255, 255)) << p.x << "," << p.y;
        // The top left corner, the right edge and the bottom edge. The frame covers pixels 5 to
        // 64, which is 60 pixels, or 140 at the 3/7 scale.
        for (POINT p : { POINT { 5, 5 }, POINT { 64, 30 }, POINT { 30, 64 } })
            EXPECT_EQ(::GetPixel(canvas.dc, p.x, p.y), row.frame) << p.x << "," << p.y;
        EXPECT_EQ(::GetPixel(canvas.dc, 2, 2), RGB(1, 2, 3)) << "outside the frame nothing is drawn";
        overlay->Release();
    }
}

TEST(ImageListBox, AnimationFramesWrapAfterTwentySix)
{
    ListHost host;
    host.list->StartAnimation();
    EXPECT_EQ(host.list->GetAnimationFrame(), 0);
    // The ticks are sent directly, so the count is exact. Ticks from a real timer would need the
    // message queue to be pumped, which this test does not do.
    for (int i = 1; i <= 25; ++i)
        host.list->SendMessage(WM_TIMER, CImageListBox::kAnimationTimer);
    EXPECT_EQ(host.list->GetAnimationFrame(), 25);
    // Frames run from 0 to 25, so the 26th tick returns to 0.
    host.list->SendMessage(WM_TIMER, CImageListBox::kAnimationTimer);
    EXPECT_EQ(host.list->GetAnimationFrame(), 0);
    // Moves off frame 0 first; otherwise the check after StopAnimation could not show that
    // stopping resets the frame.
    host.list->SendMessage(WM_TIMER, CImageListBox::kAnimationTimer);
    host.list->StopAnimation();
    EXPECT_EQ(host.list->GetAnimationFrame(), 0);
}

TEST(ImageListBox, AnEmptyListShowsItsTextCentredAndWrapped)
{
    ListHost host;
    // Long enough to need several lines in a list 200 pixels wide.
    host.list->SetEmptyText("Drop your own pictures here to keep them in the list");
    host.list->Invalidate(TRUE);
    host.list->UpdateWindow();
    ua::Pump();
    // The pixels are read from the screen, not from the window, so the list must be painted and
    // uncovered by now.
    HDC screen = ::GetDC(nullptr);
    CPoint origin(0, 0);
    host.list->ClientToScreen(&origin);
    // Starts inside out, so the first inked pixel sets all four sides. If none is found, right
    // stays at -1, which the assertion below catches.
    CRect ink(1000, 1000, -1, -1);
    CRect client;
    host.list->GetClientRect(&client);
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            if (::GetPixel(screen, origin.x + x, origin.y + y) != RGB(255, 255, 255)) {
                ink.left = std::min<int>(ink.left, x);
                ink.top = std::min<int>(ink.top, y);
                ink.right = std::max<int>(ink.right, x);
                ink.bottom = std::max<int>(ink.bottom, y);
            }
    ::ReleaseDC(nullptr, screen);
    ASSERT_GE(ink.right, 0) << "no text drawn";
    // The text keeps at least 30 pixels clear on either side and 40 at the top.
    EXPECT_GE(ink.left, 30);
    EXPECT_LE(ink.right, client.right - 30);
    EXPECT_GE(ink.top, 40);
    EXPECT_NEAR((ink.left + ink.right) / 2, client.right / 2, 6) << "centred";
    EXPECT_GT(ink.Height(), 25) << "wrapped onto several lines";
}

namespace {

// A window that takes overlays dropped on it and keeps the last block.
class OverlayTarget : public COleDropTarget {
public:
    explicit OverlayTarget(UINT format)
        : m_format(CLIPFORMAT(format))
    {
    }
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint) override { return Answer(data); }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint) override { return Answer(data); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT dropped, CPoint) override
    {
        // Noted before the data is fetched, so a drop whose block can't be read still shows its
        // effect.
        effect = dropped;
        // The caller owns the handle GetGlobalData returns, so it is freed here once its size is
        // known.
        if (HGLOBAL block = data->GetGlobalData(m_format)) {
            bytes = ::GlobalSize(block);
            ::GlobalFree(block);
        }
        return TRUE;
    }
    DROPEFFECT effect = DROPEFFECT_NONE;
    SIZE_T bytes = 0;

private:
    // Offers a copy only while the dragged data has the overlay format. With no effect offered
    // OnDrop isn't called, so effect keeps the value it had before the drag.
    DROPEFFECT Answer(COleDataObject* data)
    {
        return data->IsDataAvailable(m_format) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    CLIPFORMAT m_format;
};

} // namespace

TEST(ImageListBox, DraggingAnItemDropsItsStoredCopy)
{
    ListHost host;
    // Registering a drop target requires OLE to be initialised on this thread.
    AfxOleInit();
    auto* overlay = new CBitmapOverlay;
    ASSERT_TRUE(overlay->LoadImage(host.Png("drag.png").c_str()));
    ASSERT_TRUE(host.list->AddImage(overlay));
    CWnd window;
    // Placed to the right of the host window, which ends at x 300, so neither covers the other
    // during the drag.
    window.CreateEx(0, AfxRegisterWndClass(0), "target", WS_POPUP | WS_VISIBLE, CRect(400, 50, 600, 250), nullptr, 0);
    OverlayTarget target(host.list->GetOverlayFormat());
    ASSERT_TRUE(target.Register(&window));
    ua::Pump();
    // Items are 70 pixels high, so (35, 35) falls in the middle of the first one.
    ua::Drag(ua::ClientPoint(host.list->m_hWnd, 35, 35), ua::CenterOf(window.m_hWnd), 8);
    ua::Pump();
    EXPECT_EQ(target.effect, DROPEFFECT_COPY);
    EXPECT_GT(target.bytes, 0u);

    // An overlay whose store fails starts no drag.
    struct Unsavable : CBitmapOverlay {
        // Clone is overridden too, so a copy made through it can't be saved either.
        IOverlay* Clone() override { return new Unsavable; }
        bool Save(CStorage*, bool) override { return false; }
    };
    auto* unsavable = new Unsavable;
    unsavable->AddRef();
    EXPECT_EQ(CImageListBox::StoreOverlayCopy(unsavable), nullptr);
    // Empties the list so that the overlay which can't be saved becomes the first item, where the
    // second drag starts.
    host.list->ResetContent();
    ASSERT_TRUE(host.list->AddImage(unsavable));
    unsavable->Release();
    // Still DROPEFFECT_COPY from the first drag; without the reset the check below would fail even
    // when nothing is dropped.
    target.effect = DROPEFFECT_NONE;
    ua::Drag(ua::ClientPoint(host.list->m_hWnd, 35, 35), ua::CenterOf(window.m_hWnd), 8);
    ua::Pump();
    EXPECT_EQ(target.effect, DROPEFFECT_NONE);
    // A drag that never starts must not leave the mouse captured.
    EXPECT_EQ(::GetCapture(), nullptr);
    // Revoked while the window it is registered for still exists.
    target.Revoke();
    window.DestroyWindow();
}

// Four thumbnails with the second selected, as a user sees them
// (image_list.png beside this test, written again with
// LINTAVO_UPDATE_PICTURES).
TEST(ImageListBox, Screenshot)
{
    ListHost host;
    const struct {
        const char* name;
        int width, height;
        uint32_t argb;
    } pictures[] = { { "red.png", 40, 20, 0xFFE04030 },
                     { "green.png", 20, 40, 0xFF30B050 },
                     { "blue.png", 30, 30, 0xFF3050D0 },
                     { "grey.png", 60, 20, 0xFF808080 } };
    for (const auto& picture : pictures) {
        auto* overlay = new CBitmapOverlay;
        ASSERT_TRUE(overlay->LoadImage(host.Png(picture.name, picture.width, picture.height, picture.argb).c_str()));
        ASSERT_TRUE(host.list->AddImage(overlay));
    }
    host.list->SetCurSel(1);
    host.list->Invalidate(TRUE);
    host.list->UpdateWindow();
    ua::Pump();
    CPoint origin(0, 0);
    host.list->ClientToScreen(&origin);
    HDC screen = ::GetDC(nullptr);
    // Items are stacked 70 pixels apart, so the second begins at y 70 and its frame 5 pixels
    // further in. The third begins at 140.
    EXPECT_EQ(::GetPixel(screen, origin.x + 5, origin.y + 70 + 5), RGB(0, 0, 255)) << "the selected frame";
    EXPECT_EQ(::GetPixel(screen, origin.x + 2, origin.y + 2), RGB(255, 255, 255)) << "the white between items";
    EXPECT_EQ(::GetPixel(screen, origin.x + 20, origin.y + 140 + 20), RGB(0x30, 0x50, 0xD0)) << "the third picture";
    ::ReleaseDC(nullptr, screen);
    // An ordinary run checks only the three pixels above and does not compare with the stored
    // picture. Writing it also needs LINTAVO_SOURCE_DIR to be set.
    if (std::getenv("LINTAVO_UPDATE_PICTURES")) {
        CRect window;
        host.list->GetWindowRect(&window);
        std::string path = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/editor/tests/";
        EXPECT_TRUE(display::Current().SaveScreenshot((path + "image_list.png").c_str(), &window));
    }
}

TEST(ImageListBox, ACalloutShowsItsPointerInsideTheCell)
{
    ListHost host;
    auto* callout = new CGraphicsOverlay;
    callout->AddRef();
    // The oval stays within the body's rectangle, so colour beyond that rectangle can come only
    // from the pointer.
    callout->SetGraphicStyle(GraphicStyleOval);
    callout->SetFillColor1(RGB(200, 0, 0));
    callout->SetHasPointer(TRUE);
    Canvas canvas(70, 70);
    DRAWITEMSTRUCT item {};
    item.CtlType = ODT_LISTBOX;
    item.hDC = canvas.dc;
    item.rcItem = { 0, 0, 70, 70 };
    item.itemData = reinterpret_cast<ULONG_PTR>(callout);
    host.list->DrawItem(&item);
    // The body fills at most x and y 13.6 to 56.4; the pointer reaches on
    // towards the picture's lower right corner.
    int pointer = 0;
    // The square from 57 to 63 starts just past the body's edge at 56.4 and stops short of the
    // frame at 64.
    for (int y = 57; y < 64; ++y)
        for (int x = 57; x < 64; ++x)
            pointer += ::GetPixel(canvas.dc, x, y) != RGB(255, 255, 255);
    EXPECT_GT(pointer, 0);
    // The tip is in the picture's own 140 x 140 coordinates, where the body ends at 20 + 100 =
    // 120. It must lie beyond the body yet inside the picture.
    POINT tip = callout->GetPointerTipPos();
    EXPECT_GT(tip.x, 120);
    EXPECT_LT(tip.x, 140);
    EXPECT_GT(tip.y, 120);
    EXPECT_LT(tip.y, 140);
    callout->Release();
}
