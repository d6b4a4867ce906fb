// The main window's pictures: the sizes its background and slider rely on,
// the button strips of four equal images over the transparent colour, and
// the program icon.
#include "recorder/resources/resource.h"

#include <afxwin.h>
#include <gtest/gtest.h>

// Loads each picture by its resource id and compares its size with a table; rows marked as strips
// are also selected into a memory device context and sampled at a few pixels per image. The
// program icon is then taken apart so that its colour bitmap can be measured. The second test
// creates the dialog template with a plain CDialog, so only the template itself is tested, and
// looks up the controls by their ids.
TEST(MainWindowPictures, SizesStripsAndIcon)
{
    struct Row {
        UINT id;
        int width, height;
        bool strip; // four images, the top-left pixel the transparent colour
    } rows[] = {
        { IDB_BACK_TOP_LEFT, 32, 32, false },      { IDB_BACK_TOP_RIGHT, 27, 275, false },
        { IDB_BACK_BOTTOM_LEFT, 260, 101, false }, { IDB_BACK_BOTTOM_RIGHT, 260, 101, false },
        { IDB_SPLASH, 360, 220, false },           { IDB_SLIDER_TRACK, 200, 30, false },
        { IDB_SLIDER_THUMB, 11, 19, false },       { IDB_BUTTON_GOTO_BEGINNING, 128, 32, true },
        { IDB_BUTTON_STEP_BACK, 128, 32, true },   { IDB_BUTTON_REC, 160, 40, true },
        { IDB_BUTTON_PLAY, 128, 32, true },        { IDB_BUTTON_STEP_FORWARD, 128, 32, true },
        { IDB_BUTTON_GOTO_END, 128, 32, true },    { IDB_BUTTON_STOP, 128, 32, true },
        { IDB_BUTTON_MODE, 160, 28, true },        { IDB_BUTTON_CATALOGUE, 112, 28, true },
        { IDB_BUTTON_QUIZ, 112, 28, true },        { IDB_BUTTON_WEBCAM, 112, 28, true },
    };
    for (const Row& row : rows) {
        // The checks below do not name their row, so the trace adds the resource id to a failure.
        SCOPED_TRACE(row.id);
        CBitmap bitmap;
        // A bitmap that does not load ends the whole test, not just this row.
        ASSERT_TRUE(bitmap.LoadBitmap(row.id));
        BITMAP info {};
        bitmap.GetBitmap(&info);
        EXPECT_EQ(CSize(info.bmWidth, info.bmHeight), CSize(row.width, row.height));
        if (!row.strip)
            continue;
        // GetPixel needs a device context, so the bitmap is selected into a memory one. The object
        // it replaces is kept and selected back before the context is deleted.
        HDC memory = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(memory, bitmap.GetSafeHandle());
        // A strip 128 pixels wide gives images of 32, so image 2 starts at x = 64 and its centre
        // is at x = 80.
        const int image = info.bmWidth / 4;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(::GetPixel(memory, i * image, 0), RGB(255, 0, 255)) << "corner of image " << i;
            EXPECT_NE(::GetPixel(memory, i * image + image / 2, info.bmHeight / 2), RGB(255, 0, 255))
                << "face of image " << i;
        }
        // The four looks differ: normal, hot, pressed and disabled.
        for (int i = 1; i < 4; ++i)
            EXPECT_NE(::GetPixel(memory, i * image + image / 2, 3), ::GetPixel(memory, image / 2, 3)) << i;
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_PROGRAM));
    ASSERT_TRUE(icon);
    ICONINFO iconInfo {};
    // GetIconInfo makes new copies of the colour and mask bitmaps, which the caller owns; both are
    // deleted at the end of the test.
    ASSERT_TRUE(::GetIconInfo(icon, &iconInfo));
    BITMAP colour {};
    ::GetObjectA(iconInfo.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(CSize(colour.bmWidth, colour.bmHeight), CSize(32, 32));
    ::DeleteObject(iconInfo.hbmColor);
    ::DeleteObject(iconInfo.hbmMask);
}

TEST(MainWindowPictures, TheMainTemplateHoldsEveryControl)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_RAVLO_DIALOG));
    const int ids[] = { IDC_PEAK_GRAPH,
                        IDC_GOTO_END,
                        IDC_GOTO_BEGINNING,
                        IDC_STEP_FORWARD,
                        IDC_STEP_BACK,
                        IDC_POSITION_CAPTION,
                        IDC_CURRENT_TIME,
                        IDC_DURATION_CAPTION,
                        IDC_TOTAL_TIME,
                        IDC_VIDEO_PICTURE,
                        IDC_POSITION_SLIDER,
                        IDC_MODE,
                        IDC_STOP,
                        IDC_REC,
                        IDC_PLAY,
                        IDC_CATALOGUE,
                        IDC_WEBCAM,
                        IDC_QUIZ };
    // GetDlgItem gives null for an id the template lacks. EXPECT lets the loop go on, so one run
    // names all the missing controls.
    for (int id : ids)
        EXPECT_TRUE(::GetDlgItem(dlg.m_hWnd, id)) << id;
    char className[32] = {};
    ::GetClassNameA(::GetDlgItem(dlg.m_hWnd, IDC_POSITION_SLIDER), className, sizeof className);
    EXPECT_STREQ(className, "msctls_trackbar32");
    dlg.DestroyWindow();
}
