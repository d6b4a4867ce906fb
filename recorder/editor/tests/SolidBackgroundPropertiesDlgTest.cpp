// The still-image properties: the rows read from the stream and its
// overlay, each change applied at once with a redraw asked of the main
// window, the duration resizing the stream, and closing keeping it all.
#include "recorder/editor/SolidBackgroundPropertiesDlg.h"

#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/quiz/ProjectClasses.h"

#include "persist/Factory.h"
#include "persist/POM.h"
#include "recorder/editor/tests/PropertyDialogDriver.h"
#include "testing/ScratchFolder.h"

#include <gdi/imagefile.h>

#include <user/automation.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

using Dlg = CSolidBackgroundStreamPropertiesDlg;

// Sets up a video stream with one text overlay, opens the property dialog on both and drives it
// from a callback that is handed over before DoModal starts. The callback reads rows, types into
// them and ends the dialog; the outcome is checked after DoModal returns, against the overlay, the
// stream and the posted messages. The base class is built before the members and destroyed after
// them, so posts are recorded for the fixture's whole life.
struct StillImage : MainWindowPosts {
    StillImage()
    {
        RegisterAllProjectClasses(factory);
        BITMAPINFO format {};
        format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        format.bmiHeader.biWidth = 64;
        format.bmiHeader.biHeight = 48;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 24;
        AVISTREAMINFOA info {};
        info.fccType = streamtypeVIDEO;
        info.dwRate = 10;
        info.dwScale = 1;
        // 30 frames at 10 / 1 frames a second are the 3 seconds the dialog must show; the 4 typed
        // later makes 4 x 10 = 40 frames.
        stream.Init(30, &format, info);
        stream.SetColor(RGB(10, 20, 30));
        overlay->SetText("Title");
        overlay->SetFont("Arial", 12);
        // The first and third flags are on and the second is off, which the dialog must read as
        // style 5, binary 101.
        overlay->SetFontStyle(TRUE, FALSE, TRUE);
        stream.AddOwnedOverlay(overlay);
    }
    CFactory factory;
    // The POM takes the factory's address and the stream takes the POM's, so the order of these
    // members matters; destruction runs the other way.
    CPOM pom { &factory };
    CSolidBackgroundStream stream { &pom };
    // Handed to the stream in the constructor and not deleted here; the raw pointer stays so that
    // the tests can look at the overlay after the dialog.
    CBitmapOverlay* overlay = new CBitmapOverlay(&pom);
};

} // namespace

TEST(SolidBackgroundPropertiesDlg, RowsChangesAndClosing)
{
    CWinApp app("StillImageTest");
    StillImage still;
    Dlg dialog(&still.stream, still.overlay, nullptr);
    EXPECT_EQ(dialog.m_iDuration, 3);
    EXPECT_EQ(dialog.m_bShowImage, 0);
    EXPECT_EQ(dialog.m_iFontStyle, 5);
    std::vector<std::string> textRows, generalRows;
    // Starts with the value that fails, so a missing row cannot pass as a disabled one.
    bool fileEnabled = true;
    ua::AnswerNextModal([&](HWND window) {
        EXPECT_EQ(dialog.CurrentPage(), Dlg::kTextPage);
        // Rows() follows the page shown, so these names are gathered before the tab changes.
        for (CPropItemWnd* row : dialog.Rows())
            textRows.push_back(static_cast<const char*>(row->GetName()));
        Type(Row(dialog, "Display text"), "Hello");
        SelectTab(window, Dlg::kTabs, Dlg::kGeneralPage);
        for (CPropItemWnd* row : dialog.Rows())
            generalRows.push_back(static_cast<const char*>(row->GetName()));
        if (CPropItemWnd* file = Row(dialog, "Image file"))
            fileEnabled = file->GetItem()->m_pValueLabel->IsWindowEnabled()
                || (file->GetEditor() && file->GetEditor()->IsWindowEnabled());
        Type(Row(dialog, "Duration"), "4");
        // Cancel ends like Close, keeping every change.
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    dialog.DoModal();
    EXPECT_EQ(textRows, (std::vector<std::string> { "Display text", "Font", "Font size", "Font style", "Text color" }));
    EXPECT_EQ(generalRows, (std::vector<std::string> { "Solid color", "Show image", "Image file", "Duration" }));
    EXPECT_FALSE(fileEnabled);
    EXPECT_EQ(std::string(still.overlay->GetText()), "Hello");
    EXPECT_TRUE(still.overlay->GetBold());
    EXPECT_TRUE(still.overlay->GetUnderline());
    EXPECT_EQ(still.stream.GetLength(), 40);
    EXPECT_EQ(still.stream.GetColor(), RGB(10, 20, 30));
    // Two rows were changed, so at least two posts are due; how many a single change makes is left
    // open.
    ASSERT_GE(still.posted.size(), 2u);
    for (const auto& post : still.posted)
        EXPECT_EQ(post, std::make_tuple(0x8003u, WPARAM(0), LPARAM(-1)));
    // Never placed: it now covers the frame.
    LONG x = -1, y = -1, width = 0, height = 0;
    still.overlay->GetPosition(x, y);
    still.overlay->GetSize(width, height);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
}

TEST(SolidBackgroundPropertiesDlg, APictureOverlayTakesANewFile)
{
    CWinApp app("StillImageTest");
    ScratchFolder folder("still");
    auto picture = [&](const char* name, uint32_t argb) {
        gdi::ImageData image;
        image.width = 4;
        image.height = 2;
        image.pixels.assign(8, argb);
        const std::string path = folder / name;
        EXPECT_TRUE(gdi::WritePngFile(path.c_str(), image));
        return path;
    };
    const std::string red = picture("red.png", 0xFFFF0000), blue = picture("blue.png", 0xFF0000FF);
    StillImage still;
    // This comes before the dialog is built, because its members tell of the picture and its file
    // as soon as it is constructed.
    ASSERT_TRUE(still.overlay->LoadImage(red.c_str()));
    still.overlay->SetPosition(5, 6);
    // The rectangle from (5, 6) to (5 + 30, 6 + 20) = (35, 26) must survive the change of picture;
    // the new file is 4 x 2 and must not impose its own size.
    still.overlay->SetSize(30, 20);
    Dlg dialog(&still.stream, still.overlay, nullptr);
    EXPECT_EQ(dialog.m_bShowImage, 1);
    EXPECT_EQ(std::string(dialog.m_strImageFile), red);
    bool fileEnabled = false;
    ua::AnswerNextModal([&](HWND window) {
        SelectTab(window, Dlg::kTabs, Dlg::kGeneralPage);
        CPropItemWnd* file = Row(dialog, "Image file");
        fileEnabled = file && file->GetItem()->m_pValueLabel->IsWindowEnabled();
        Type(file, blue.c_str());
        ::SendMessageA(window, WM_COMMAND, Dlg::kClose, 0);
    });
    dialog.DoModal();
    EXPECT_TRUE(fileEnabled);
    EXPECT_EQ(std::string(still.overlay->GetImageFile()), blue);
    EXPECT_TRUE(still.overlay->HasRasterPicture());
    // Already placed: where it was.
    LONG x = 0, y = 0, width = 0, height = 0;
    still.overlay->GetPosition(x, y);
    still.overlay->GetSize(width, height);
    EXPECT_EQ(CRect(x, y, x + width, y + height), CRect(5, 6, 35, 26));
}
