// The demo: a painted dialog with every control of the painted set, as a
// user sees it (painted_demo.png beside this test, written again with
// LINTAVO_UPDATE_PICTURES).
#include "recorder/controls/ButtonCustom.h"
#include "recorder/controls/ColorPickButton.h"
#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/controls/StaticWithColor.h"
#include "recorder/controls/tests/painted/ScreenPixels.h"
#include "recorder/controls/tests/painted/data/PaintedTestIds.h"

#include <display/presenter.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ua = lintavo::user::automation;

TEST(PaintedDemo, Screenshot)
{
    CCustomBackgroundDlg dlg(IDD_TEST_DEMO, nullptr);
    ASSERT_TRUE(dlg.Create(IDD_TEST_DEMO));
    dlg.SetWindowPos(nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CStaticWithColor text, etched, rounded;
    // Subclassing needs the control's window, which exists only once the dialog has been created.
    ASSERT_TRUE(text.SubclassDlgItem(IDC_TEST_TEXT, &dlg));
    ASSERT_TRUE(etched.SubclassDlgItem(IDC_TEST_ETCHED, &dlg));
    ASSERT_TRUE(rounded.SubclassDlgItem(IDC_TEST_ROUNDED, &dlg));
    text.SetColors(0, RGB(0, 0, 160), TRUE);
    etched.SetColors(0, RGB(0, 0, 0), TRUE);
    rounded.SetColors(0, RGB(120, 0, 0), TRUE);
    // Set directly while the dialog is still hidden, so the first paint already uses it and no
    // repaint has to be asked for.
    rounded.m_bRounded = TRUE;
    dlg.SetDlgItemText(IDC_TEST_EDIT, "Read-only text");
    CButtonCustom button(IDB_TEST_NORMAL, IDB_TEST_HOT, IDB_TEST_PRESSED, IDB_TEST_DISABLED, IDB_TEST_FOCUSED,
                         RGB(255, 0, 255), FALSE, TRUE);
    ASSERT_TRUE(button.SubclassDlgItem(IDC_TEST_BUTTON, &dlg));
    CColorPickButton swatch(FALSE);
    ASSERT_TRUE(swatch.SubclassDlgItem(IDC_TEST_COLOR, &dlg));
    // The swatch gets its colour without the picker being opened. The pixel check below looks for
    // this same value.
    swatch.m_crColor = RGB(40, 120, 220);
    swatch.m_bColorSet = TRUE;
    // A transparent child dialog in the etched box, another inside it.
    CCustomBackgroundDlg child(IDD_TEST_CHILD, &dlg), inner(IDD_TEST_INNER, &child);
    ASSERT_TRUE(child.Create(IDD_TEST_CHILD, &dlg));
    ASSERT_TRUE(inner.Create(IDD_TEST_INNER, &child));
    CRect box;
    // The etched box is measured on the screen and then mapped to the dialog's client area, in
    // which a child window is placed.
    etched.GetWindowRect(&box);
    ::MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<LPPOINT>(&box), 2);
    // Leaves 6 pixels free at the left, right and bottom and 16 at the top. A box of 200 x 100
    // gives a child of 188 x 78.
    child.SetWindowPos(nullptr, box.left + 6, box.top + 16, box.Width() - 12, box.Height() - 22,
                       SWP_NOZORDER | SWP_SHOWWINDOW);
    inner.SetWindowPos(nullptr, 4, 16, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    dlg.ShowWindow(SW_SHOW);
    ::SetActiveWindow(dlg.m_hWnd);
    ua::Pump();

    CRect window;
    dlg.GetWindowRect(&window);
    EXPECT_EQ(ScreenPixel(window.left, window.top), RGB(124, 108, 133));
    // The child dialogs show the dialog's colour through them.
    CRect childArea;
    child.GetClientRect(&childArea);
    // Read close to the child's bottom right corner, to get its bare background.
    EXPECT_EQ(Pixel(child, childArea.right - 2, childArea.bottom - 2), RGB(224, 223, 227));
    EXPECT_EQ(Pixel(inner, 1, 1), RGB(224, 223, 227));
    EXPECT_EQ(Pixel(swatch, 5, 5), RGB(40, 120, 220));

    // An ordinary run skips this and relies on the pixel checks above. The picture is cut to the
    // dialog's window rectangle.
    if (std::getenv("LINTAVO_UPDATE_PICTURES")) {
        std::string path = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/controls/tests/painted/";
        EXPECT_TRUE(display::Current().SaveScreenshot((path + "painted_demo.png").c_str(), &window));
    }
    // From the inside out, while every C++ object is still alive, including the subclassed
    // controls, whose windows go with the dialog.
    inner.DestroyWindow();
    child.DestroyWindow();
    dlg.DestroyWindow();
}
