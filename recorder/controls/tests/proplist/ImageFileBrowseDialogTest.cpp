// The picture file dialog: its template and title, the preview of the
// selected file fitted into the preview's frame, files and folders that
// show none, and the shorter structure of the old systems.
#include "recorder/controls/ImageFileBrowseDialog.h"
#include "testing/ScratchFolder.h"

#include <commdlg.h>
#include <gdi/imagefile.h>
#include <user/automation.h>
#include <win32/version.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

namespace ua = lintavo::user::automation;

namespace {

// Fills the whole picture with one colour, given as 0xAARRGGBB, so a single pixel tells picture
// from black bar. A failed write marks the test as failed and leaves this helper, but the caller
// goes on.
void WritePicture(const std::string& path, int width, int height, uint32_t argb)
{
    gdi::ImageData image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * height, argb);
    ASSERT_TRUE(gdi::WritePngFile(path.c_str(), image));
}

// A start of -1 searches from the first item. LVFI_STRING compares the whole name, and the result
// is -1 when no item has it.
int FindItem(HWND dialog, const char* name)
{
    LVFINDINFOA find {};
    find.flags = LVFI_STRING;
    find.psz = name;
    return int(SendDlgItemMessageA(dialog, lst1, LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&find)));
}

// Selects a name of the file list with a click.
void Select(HWND dialog, const char* name)
{
    HWND list = GetDlgItem(dialog, lst1);
    const int item = FindItem(dialog, name);
    ASSERT_GE(item, 0) << name;
    RECT r {};
    // The message takes its input in the rectangle it fills: left must name the wanted part before
    // the call.
    r.left = LVIR_LABEL;
    SendMessageA(list, LVM_GETITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(&r));
    ua::Click(ua::ClientPoint(list, r.left + 6, (r.top + r.bottom) / 2));
    // Handles the messages the click left behind, so the dialog knows the new selection before the
    // caller looks at the preview.
    ua::Pump();
}

// Reads the screen itself, with whatever lies on top, so painting must be finished first; callers
// update the window and pump before they compare.
COLORREF ScreenPixel(int x, int y)
{
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, x, y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

CRect ScreenRect(HWND window)
{
    CRect r;
    ::GetWindowRect(window, &r);
    return r;
}

} // namespace

TEST(ImageFileBrowseDialog, PreviewsPicturesOnlyInsideItsFrame)
{
    ScratchFolder folder("imagebrowse");
    const std::string dir = folder.path();
    WritePicture(dir + "/tall.png", 20, 60, 0xFFFF0000);
    WritePicture(dir + "/Wide.PNG", 90, 30, 0xFF0000FF);
    // The unnamed stream closes at the end of the statement, so the text is in the file before the
    // dialog opens.
    std::ofstream(dir + "/drawing.wmf") << "not shown";
    std::ofstream(dir + "/broken.jpg") << "no picture";
    ::mkdir((dir + "/pictures.png").c_str(), 0755);

    CImageFileBrowseDialog dialog((dir + "/").c_str(), "All files|*.*||");
    std::string title;
    // Must be set up before DoModal, which does not return while the dialog is open. The checks
    // run inside this callback, and its IDOK at the end closes the dialog.
    ua::AnswerNextModal([&](HWND window) {
        ua::Pump();
        title = ua::TextOf(window);
        // Two windows are involved: the object's own handle holds the preview and the placeholder,
        // while window holds the list, the edit box and the buttons.
        HWND child = dialog.m_hWnd;
        ASSERT_TRUE(child);
        HWND preview = ::GetDlgItem(child, CImageFileBrowseDialog::kPreviewId);
        ASSERT_TRUE(preview);
        const CRect frame = ScreenRect(preview);
        CRect inner;
        ::GetClientRect(preview, &inner);
        ::MapWindowPoints(preview, nullptr, reinterpret_cast<POINT*>(&inner), 2);

        // The standard controls lie where the placeholder is, clear of the
        // preview, and are not painted over.
        const CRect place = ScreenRect(::GetDlgItem(child, stc32));
        for (int id : { lst1, edt1, cmb1, IDOK, IDCANCEL }) {
            SCOPED_TRACE(id);
            CRect control = ScreenRect(::GetDlgItem(window, id)), overlap;
            EXPECT_FALSE(overlap.IntersectRect(&control, &frame));
            // An overlap equal to the control itself means that the control lies wholly inside the
            // placeholder.
            EXPECT_TRUE(overlap.IntersectRect(&control, &place) && overlap == control);
        }
        const CRect list = ScreenRect(::GetDlgItem(window, lst1)), edit = ScreenRect(::GetDlgItem(window, edt1));
        EXPECT_EQ(ScreenPixel(list.left + 5, list.bottom - 5), RGB(255, 255, 255));
        EXPECT_EQ(ScreenPixel(edit.right - 5, edit.CenterPoint().y), RGB(255, 255, 255));
        EXPECT_LT(place.right, frame.left);

        Select(window, "tall.png");
        ASSERT_TRUE(dialog.HasPreview());
        ::UpdateWindow(window);
        ua::Pump();
        // A tall picture: the full height, centred, black bars beside it.
        const CPoint centre = inner.CenterPoint();
        EXPECT_EQ(ScreenPixel(centre.x, centre.y), RGB(255, 0, 0));
        EXPECT_EQ(ScreenPixel(centre.x, inner.top + 1), RGB(255, 0, 0));
        EXPECT_EQ(ScreenPixel(inner.left + 2, centre.y), RGB(0, 0, 0));
        EXPECT_EQ(ScreenPixel(inner.right - 3, centre.y), RGB(0, 0, 0));
        // Multiplying first keeps the integer division from yielding 0. In a frame of 120 by 90
        // the picture is 30 wide and starts at 45, so offset 44 is bar and 46 is picture.
        const int width = inner.Height() * 20 / 60;
        EXPECT_EQ(ScreenPixel(inner.left + (inner.Width() - width) / 2 - 1, centre.y), RGB(0, 0, 0));
        EXPECT_EQ(ScreenPixel(inner.left + (inner.Width() - width) / 2 + 1, centre.y), RGB(255, 0, 0));

        // A wide picture with capitals in its extension: the full width.
        Select(window, "Wide.PNG");
        ASSERT_TRUE(dialog.HasPreview());
        ::UpdateWindow(window);
        ua::Pump();
        EXPECT_EQ(ScreenPixel(inner.left + 1, centre.y), RGB(0, 0, 255));
        EXPECT_EQ(ScreenPixel(centre.x, inner.top + 1), RGB(0, 0, 0));

        // No picture, no error: a metafile, a folder and an unreadable file.
        for (const char* name : { "drawing.wmf", "pictures.png", "broken.jpg" }) {
            SCOPED_TRACE(name);
            Select(window, name);
            // pictures.png has a picture's extension but is a folder, and broken.jpg has one but
            // holds plain text, so the extension alone must not count as a preview.
            EXPECT_FALSE(dialog.HasPreview());
            ::UpdateWindow(window);
            ua::Pump();
            // Black here also shows that the blue of Wide.PNG, selected before, was cleared away.
            EXPECT_EQ(ScreenPixel(centre.x, centre.y), RGB(0, 0, 0));
        }
        // Selects a real picture again, since OK returns the current selection and that was
        // broken.jpg.
        Select(window, "tall.png");
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(title, "Select Image File");
    EXPECT_EQ(std::string(dialog.GetPathName()), dir + "/tall.png");
}

TEST(ImageFileBrowseDialog, TheOldSystemsGetTheShorterStructure)
{
    {
        CImageFileBrowseDialog dialog("", 0, "*.png|*.png||");
        EXPECT_EQ(dialog.m_ofn.lStructSize, sizeof(OPENFILENAMEA));
        EXPECT_TRUE(dialog.m_ofn.Flags & OFN_ENABLESIZING);
        EXPECT_TRUE(dialog.m_ofn.Flags & OFN_ENABLETEMPLATE);
    }
    OSVERSIONINFOA old {};
    old.dwOSVersionInfoSize = sizeof old;
    old.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    old.dwMajorVersion = 4;
    old.dwMinorVersion = 90;
    ::ForceWindowsVersion(&old);
    // Built while the forced version is in effect, which is lifted before the checks: the
    // structure size has to be settled in the constructor.
    CImageFileBrowseDialog dialog("", OFN_FILEMUSTEXIST, "*.png|*.png||");
    ::ForceWindowsVersion(nullptr);
    EXPECT_EQ(dialog.m_ofn.lStructSize, OPENFILENAME_SIZE_VERSION_400);
    EXPECT_TRUE(dialog.m_ofn.Flags & OFN_FILEMUSTEXIST);
    // The dialog still runs with it.
    ua::AnswerNextModal([](HWND window) { ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cancelling and failing both end the common dialog without a file; an error code of 0 shows
    // that the shorter structure was accepted.
    EXPECT_EQ(::CommDlgExtendedError(), 0u);
}
