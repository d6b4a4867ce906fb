// The vertical image tab strip: its looks, its commands and its captions.
#include "recorder/controls/VerticalCustomTab.h"
#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/controls/tests/painted/ScreenPixels.h"
#include "recorder/controls/tests/painted/data/PaintedTestIds.h"

#include <display/presenter.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kDialog = RGB(224, 223, 227);
// The face colours of the normal, hot, pressed and disabled test images.
constexpr COLORREF kFace[]
    = { RGB(0x70, 0x90, 0xD0), RGB(0x70, 0xD0, 0x90), RGB(0xD0, 0x80, 0x60), RGB(0xB0, 0xB0, 0xB0) };
constexpr int kWidth = 40;
using Tab = CVerticalCustomTab;

// A dialog holding a strip of 40 x 270 pixels made of its button; it
// counts the strip's commands.
class StripHost : public CCustomBackgroundDlg {
public:
    explicit StripHost(int tabs, UINT hot = IDB_TEST_HOT, const char* caption = nullptr)
        : CCustomBackgroundDlg(IDD_TEST_DEMO, nullptr)
        , strip(kKey)
    {
        Create(IDD_TEST_DEMO);
        SetWindowPos(nullptr, 100, 40, 300, 400, SWP_NOZORDER);
        // The demo's other controls would show through the strip.
        for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
            if (child->GetDlgCtrlID() != IDC_TEST_BUTTON)
                child->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_TEST_BUTTON)->SetWindowPos(nullptr, 10, 10, kWidth, 270, SWP_NOZORDER);
        EXPECT_TRUE(strip.SubclassDlgItem(IDC_TEST_BUTTON, this));
        for (int i = 0; i < tabs; ++i)
            added.push_back(strip.AddTab(caption ? CString(caption) : CString("Tab ") + char('A' + i), IDB_TEST_NORMAL,
                                         hot, IDB_TEST_PRESSED, IDB_TEST_DISABLED));
        ShowWindow(SW_SHOW);
        ua::Pump();
    }
    ~StripHost() override { DestroyWindow(); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (wParam == IDC_TEST_BUTTON && lParam == LPARAM(strip.m_hWnd))
            ++commands;
        return TRUE;
    }
    CPoint At(int x, int y) { return ua::ClientPoint(strip.m_hWnd, x, y); }
    // The face pixel of each tab, read from the screen after a pump.
    std::vector<COLORREF> Faces()
    {
        ua::Pump();
        std::vector<COLORREF> faces;
        for (int i = 0; i < strip.TabCount(); ++i)
            faces.push_back(Pixel(strip, 10, i * Tab::kPitch + 10));
        return faces;
    }
    std::vector<COLORREF> All(int look) { return std::vector<COLORREF>(strip.TabCount(), kFace[look]); }

    Tab strip;
    std::vector<BOOL> added;
    int commands = 0;
};

} // namespace

TEST(VerticalCustomTab, LooksAndCommandsFollowTheMouse)
{
    using Looks = std::vector<int>;
    struct Row {
        const char* name;
        std::function<void(StripHost&)> act;
        Looks looks;
        int commands;
        int selected;
    } rows[] = {
        { "a press shows that tab pressed only",
          [](StripHost& h) { ua::Press(h.At(10, 100)); },
          { Tab::Normal, Tab::Pressed, Tab::Normal },
          0,
          1 },
        { "a release inside turns every tab hot",
          [](StripHost& h) {
              ua::Press(h.At(10, 200));
              ua::Release(h.At(10, 200));
          },
          { Tab::Hot, Tab::Hot, Tab::Hot },
          1,
          2 },
        { "a release outside turns every tab normal",
          [](StripHost& h) {
              ua::Press(h.At(10, 10));
              ua::MoveMouse(h.At(200, 10));
              ua::Release(h.At(200, 10));
          },
          { Tab::Normal, Tab::Normal, Tab::Normal },
          1,
          0 },
        { "a double click posts two commands",
          [](StripHost& h) { ua::DoubleClick(h.At(10, 100)); },
          { Tab::Hot, Tab::Hot, Tab::Hot },
          2,
          1 },
        { "cancel mode brings every tab back to normal",
          [](StripHost& h) {
              ua::Press(h.At(10, 100));
              ua::Pump();
              h.strip.SendMessage(WM_CANCELMODE);
          },
          { Tab::Normal, Tab::Normal, Tab::Normal },
          0,
          1 },
        { "disabled, a release posts nothing",
          [](StripHost& h) {
              h.strip.EnableWindow(FALSE);
              h.strip.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
          },
          { Tab::Disabled, Tab::Disabled, Tab::Disabled },
          0,
          -1 },
        { "disabled and enabled again",
          [](StripHost& h) {
              h.strip.EnableWindow(FALSE);
              h.strip.EnableWindow(TRUE);
          },
          { Tab::Normal, Tab::Normal, Tab::Normal },
          0,
          -1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StripHost host(3);
        ASSERT_EQ(host.added, std::vector<BOOL>(3, TRUE));
        EXPECT_EQ(host.Faces(), host.All(Tab::Normal));
        row.act(host);
        ua::Pump();
        ua::Pump();
        EXPECT_EQ(host.strip.DisplayedLooks(), row.looks);
        std::vector<COLORREF> faces;
        for (int look : row.looks)
            faces.push_back(kFace[look]);
        EXPECT_EQ(host.Faces(), faces);
        EXPECT_EQ(host.commands, row.commands);
        EXPECT_EQ(host.strip.GetCurSel(), row.selected);
    }
}

TEST(VerticalCustomTab, PressRowsAndAnEmptyStrip)
{
    {
        StripHost host(2);
        // Below the last tab (the strip is three tabs tall): the last.
        host.strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 250));
        EXPECT_EQ(host.strip.GetCurSel(), 1);
        host.strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 89));
        EXPECT_EQ(host.strip.GetCurSel(), 0);
        host.strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 90));
        EXPECT_EQ(host.strip.GetCurSel(), 1);
        // Less than a step above the strip still counts as the first row.
        host.strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, -30));
        EXPECT_EQ(host.strip.GetCurSel(), 0);
    }
    StripHost empty(0);
    EXPECT_EQ(Pixel(empty.strip, 10, 10), kDialog) << "nothing painted";
    ua::Click(empty.At(10, 10));
    ua::Pump();
    EXPECT_EQ(empty.strip.GetCurSel(), -1);
    EXPECT_EQ(empty.commands, 0);
    EXPECT_EQ(Pixel(empty.strip, 10, 10), kDialog);
}

TEST(VerticalCustomTab, AFailedLoadPaintsNothingForTheNewTab)
{
    StripHost host(2, IDB_TEST_MISSING);
    EXPECT_EQ(host.added, std::vector<BOOL>(2, FALSE));
    EXPECT_EQ(host.strip.DisplayedLooks(), std::vector<int>(2, Tab::NoLook));
    EXPECT_EQ(host.Faces(), std::vector<COLORREF>(2, kDialog));
    // Only the first tab's normal look was built before the failure.
    host.strip.EnableWindow(TRUE);
    EXPECT_EQ(host.Faces(), (std::vector<COLORREF> { kFace[Tab::Normal], kDialog }));
    ua::Press(host.At(10, 10));
    ua::Pump();
    // Pressed and hot were never built: those paints draw no image (the
    // strip erases nothing, so the screen keeps what it had).
    EXPECT_EQ(host.strip.DisplayedLooks(), (std::vector<int> { Tab::Pressed, Tab::Normal }));
    ua::Release(host.At(10, 10));
    ua::Pump();
    EXPECT_EQ(host.strip.DisplayedLooks(), std::vector<int>(2, Tab::Hot));
    EXPECT_EQ(host.commands, 1);
}

TEST(VerticalCustomTab, KeyColourAndUncoveredPartsShowTheDialog)
{
    StripHost host(1);
    // The 40 x 20 bitmap covers the top of the 90-pixel tab; below it, the
    // dialog (away from the caption).
    EXPECT_EQ(Pixel(host.strip, 2, 80), kDialog);
    EXPECT_EQ(Pixel(host.strip, 38, 30), kDialog);
    EXPECT_EQ(Pixel(host.strip, 10, 10), kFace[Tab::Normal]);
}

namespace {

// The box of the dark (or, for white, the light) pixels in a tab's band
// below its 20-pixel bitmap, where only the caption draws, relative to the
// band's top. The captions are smoothed, so their ink is told by
// brightness.
CRect InkOf(StripHost& host, int tab, COLORREF colour)
{
    auto matches = [colour](COLORREF c) {
        int darkest = std::max({ GetRValue(c), GetGValue(c), GetBValue(c) });
        int lightest = std::min({ GetRValue(c), GetGValue(c), GetBValue(c) });
        return colour == RGB(0, 0, 0) ? darkest < 90 : lightest > 245;
    };
    CRect box(1000, 1000, -1, -1);
    for (int y = 21; y < Tab::kPitch; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (matches(Pixel(host.strip, x, tab * Tab::kPitch + y))) {
                box.left = std::min<int>(box.left, x);
                box.top = std::min<int>(box.top, y);
                box.right = std::max<int>(box.right, x + 1);
                box.bottom = std::max<int>(box.bottom, y + 1);
            }
    return box;
}

} // namespace

TEST(VerticalCustomTab, CaptionsRunDownwardsAndTheSelectedOneIsFlat)
{
    StripHost host(2, IDB_TEST_HOT, "Tabs");
    ua::Click(host.At(10, 100));
    ua::Pump();
    ASSERT_EQ(host.strip.GetCurSel(), 1);
    host.strip.Invalidate();
    ua::Pump();
    CRect black = InkOf(host, 0, RGB(0, 0, 0));
    CRect white = InkOf(host, 0, RGB(255, 255, 255));
    CRect selected = InkOf(host, 1, RGB(0, 0, 0));
    ASSERT_GE(black.right, 0) << "no caption drawn";
    EXPECT_GT(black.Height(), black.Width()) << "the caption runs downwards";
    EXPECT_GE(white.right, 0) << "the white pass";
    EXPECT_LT(InkOf(host, 1, RGB(255, 255, 255)).right, 0) << "no white pass on the selected tab";
    // The black pass of the others moves by (+1, -1); the selected one's
    // stays where the white pass is. (Left and bottom edges: the smoothed
    // pixels of the others' top and right edges lie over the white pass.)
    EXPECT_EQ(selected.left, black.left - 1);
    EXPECT_EQ(selected.bottom, black.bottom + 1);
}

// A strip of three tabs with the middle one selected, as a user sees it
// (vertical_tabs.png beside this test, written again with
// LINTAVO_UPDATE_PICTURES).
TEST(VerticalCustomTab, Screenshot)
{
    StripHost host(3);
    ua::Press(host.At(10, 100));
    ua::Release(host.At(10, 100));
    ua::Pump();
    host.strip.Invalidate();
    ua::Pump();
    EXPECT_EQ(host.strip.GetCurSel(), 1);
    EXPECT_EQ(host.Faces(), host.All(Tab::Hot));
    if (std::getenv("LINTAVO_UPDATE_PICTURES")) {
        CRect window;
        host.strip.GetWindowRect(&window);
        window.InflateRect(10, 10);
        std::string path = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/controls/tests/painted/";
        EXPECT_TRUE(display::Current().SaveScreenshot((path + "vertical_tabs.png").c_str(), &window));
    }
}
