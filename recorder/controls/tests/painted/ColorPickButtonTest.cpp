// The colour swatch button over the colour dialog.
#include "recorder/controls/ColorPickButton.h"
#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/controls/tests/painted/ScreenPixels.h"
#include "recorder/controls/tests/painted/data/PaintedTestIds.h"

#include <commdlg.h>
#include <user/automation.h>
#include <user/common_dialogs.h>

#include <gtest/gtest.h>

#include <optional>

namespace ua = lintavo::user::automation;
namespace lu = lintavo::user;

namespace {

struct SwatchHost {
    CCustomBackgroundDlg dlg { IDD_TEST_DEMO, nullptr };
    CColorPickButton button;
    explicit SwatchHost(BOOL readOnly)
        : button(readOnly)
    {
        EXPECT_TRUE(dlg.Create(IDD_TEST_DEMO));
        dlg.SetWindowPos(nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dlg.GetDlgItem(IDC_TEST_COLOR)->SetWindowPos(nullptr, 20, 20, 40, 20, SWP_NOZORDER);
        EXPECT_TRUE(button.SubclassDlgItem(IDC_TEST_COLOR, &dlg));
        dlg.ShowWindow(SW_SHOW);
        ua::Pump();
    }
    ~SwatchHost() { dlg.DestroyWindow(); }
    void Click()
    {
        ua::Click(ua::CenterOf(button.m_hWnd));
        ua::Pump();
    }
};

} // namespace

TEST(ColorPickButton, NewShowsWhiteWithAGreyDiagonal)
{
    SwatchHost host(FALSE);
    EXPECT_FALSE(host.button.m_bColorSet);
    EXPECT_EQ(Pixel(host.button, 0, 0), RGB(0, 0, 0)) << "the black border";
    EXPECT_EQ(Pixel(host.button, 39, 19), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(host.button, 5, 14), RGB(255, 255, 255));
    // The stroke from the top-right corner to the bottom-left one.
    int grey = 0;
    for (int x = 1; x < 39; ++x)
        for (int y = 1; y < 19; ++y)
            grey += Pixel(host.button, x, y) == RGB(100, 100, 100);
    EXPECT_GE(grey, 30);
    EXPECT_EQ(Pixel(host.button, 20, 10), RGB(100, 100, 100));
}

TEST(ColorPickButton, TakesTheChosenColourAndNothingOnCancel)
{
    SwatchHost host(FALSE);
    std::optional<COLORREF> answer = RGB(10, 200, 30);
    COLORREF offered = 0;
    int asked = 0;
    lu::ScopedColorDialogResponder responder([&](tagCHOOSECOLORA& cc) {
        ++asked;
        offered = cc.rgbResult;
        return answer;
    });
    host.Click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(offered, RGB(255, 255, 255)) << "the current colour to start from";
    EXPECT_TRUE(host.button.m_bColorSet);
    EXPECT_EQ(host.button.m_crColor, RGB(10, 200, 30));
    EXPECT_EQ(Pixel(host.button, 20, 10), RGB(10, 200, 30));
    EXPECT_EQ(Pixel(host.button, 0, 0), RGB(0, 0, 0));

    answer.reset(); // Cancel
    host.Click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(offered, RGB(10, 200, 30));
    EXPECT_EQ(host.button.m_crColor, RGB(10, 200, 30));
    EXPECT_EQ(Pixel(host.button, 20, 10), RGB(10, 200, 30));
}

TEST(ColorPickButton, ReadOnlyNeverOpensTheDialog)
{
    SwatchHost host(TRUE);
    int asked = 0;
    lu::ScopedColorDialogResponder responder([&](tagCHOOSECOLORA&) {
        ++asked;
        return std::optional<COLORREF>(RGB(1, 2, 3));
    });
    host.Click();
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(host.button.m_bColorSet);
    EXPECT_EQ(Pixel(host.button, 5, 14), RGB(255, 255, 255));
}
