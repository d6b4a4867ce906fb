// The transparent bitmap copy and the bitmap push button.
#include "recorder/controls/ButtonCustom.h"
#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/controls/TransparentBitmap.h"
#include "recorder/controls/tests/painted/ScreenPixels.h"
#include "recorder/controls/tests/painted/data/PaintedTestIds.h"

#include "testing/Canvas.h"
#include <gdi/internal.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <vector>

namespace ua = lintavo::user::automation;

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kDialog = RGB(224, 223, 227);
// The face colours of the five test images.
constexpr COLORREF kFace[] = { RGB(0x70, 0x90, 0xD0), RGB(0x70, 0xD0, 0x90), RGB(0xD0, 0x80, 0x60),
                               RGB(0xB0, 0xB0, 0xB0), RGB(0xC0, 0xA0, 0xE0) };

// A dialog that counts the commands of its button.
class ButtonHost : public CCustomBackgroundDlg {
public:
    ButtonHost()
        : CCustomBackgroundDlg(IDD_TEST_DEMO, nullptr)
    {
        Create(IDD_TEST_DEMO);
        SetWindowPos(nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    ~ButtonHost() override { DestroyWindow(); }
    std::vector<WPARAM> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == IDC_TEST_BUTTON)
            commands.push_back(wParam);
        return CCustomBackgroundDlg::OnCommand(wParam, lParam);
    }
    int Clicks() const
    {
        int n = 0;
        for (WPARAM w : commands)
            n += HIWORD(w) == BN_CLICKED;
        return n;
    }
    void Show()
    {
        ShowWindow(SW_SHOW);
        ua::Pump();
    }
};

struct TestButton : CButtonCustom {
    explicit TestButton(UINT hot = IDB_TEST_HOT, BOOL alwaysCustom = TRUE)
        : CButtonCustom(IDB_TEST_NORMAL, hot, IDB_TEST_PRESSED, IDB_TEST_DISABLED, IDB_TEST_FOCUSED, kKey, FALSE,
                        alwaysCustom)
    {
    }
};

// The button of the demo at 100 x 30 pixels, subclassed.
void Attach(ButtonHost& host, CButtonCustom& button)
{
    CWnd* item = host.GetDlgItem(IDC_TEST_BUTTON);
    item->SetWindowPos(nullptr, 10, 100, 100, 30, SWP_NOZORDER);
    EXPECT_TRUE(button.SubclassDlgItem(IDC_TEST_BUTTON, &host));
}

CBitmap* Loaded(UINT id, CBitmap& bitmap)
{
    EXPECT_TRUE(bitmap.LoadBitmap(id));
    return &bitmap;
}

} // namespace

TEST(DrawTransparentBitmap, LeavesTheKeyColourOut)
{
    struct Row {
        const char* name;
        std::function<COLORREF(int x, int y)> source;
    } rows[] = {
        { "no key pixel", [](int x, int y) { return RGB(x * 20, y * 20, 100); } },
        { "all key pixels", [](int, int) { return kKey; } },
        { "a mixed pattern", [](int x, int y) { return (x + y) % 3 == 0 ? kKey : RGB(x * 20, 200, y * 20); } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Canvas source(8, 6), dest(12, 10, RGB(0, 128, 255));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                ::SetPixel(source.dc, x, y, row.source(x, y));
        ::SetBkColor(source.dc, RGB(1, 2, 3));
        ::SetTextColor(source.dc, RGB(4, 5, 6));
        DrawTransparentBitmap(dest.dc, source.dc, 2, 3, 8, 6, kKey);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                bool inside = x >= 2 && x < 10 && y >= 3 && y < 9;
                COLORREF from = inside ? row.source(x - 2, y - 3) : kKey;
                COLORREF expected = from == kKey ? RGB(0, 128, 255) : from;
                EXPECT_EQ(::GetPixel(dest.dc, x, y), expected) << x << "," << y;
            }
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(::GetPixel(source.dc, x, y), row.source(x, y)) << "source unchanged at " << x << "," << y;
        EXPECT_EQ(::GetBkColor(source.dc), RGB(1, 2, 3));
        EXPECT_EQ(::GetTextColor(source.dc), RGB(4, 5, 6));
    }
}

TEST(ButtonCustom, KeepsItsCornersUnscaled)
{
    ButtonHost host;
    TestButton button;
    Attach(host, button);
    host.Show();
    ASSERT_EQ(button.CurrentState(), CButtonCustom::Normal);
    CBitmap bitmap;
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old = memory.SelectObject(Loaded(IDB_TEST_NORMAL, bitmap));
    // The four 20 x 10 corners of the 40 x 20 bitmap at the four corners of
    // the 100 x 30 button, the key colour showing the dialog.
    const CPoint corners[][2]
        = { { { 0, 0 }, { 0, 0 } }, { { 20, 0 }, { 80, 0 } }, { { 0, 10 }, { 0, 20 } }, { { 20, 10 }, { 80, 20 } } };
    int differing = 0;
    for (const auto& corner : corners)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                COLORREF source = memory.GetPixel(corner[0].x + x, corner[0].y + y);
                COLORREF shown = Pixel(button, corner[1].x + x, corner[1].y + y);
                differing += shown != (source == kKey ? kDialog : source);
            }
    EXPECT_EQ(differing, 0);
    // The middle stretched from the bitmap's middle.
    EXPECT_EQ(Pixel(button, 10, 15), kFace[0]);
    EXPECT_EQ(Pixel(button, 50, 3), kFace[0]);
    memory.SelectObject(old);
}

TEST(ButtonCustom, StateImagesFollowThePointer)
{
    ButtonHost host;
    TestButton button;
    Attach(host, button);
    host.Show();
    CPoint centre = ua::CenterOf(button.m_hWnd);
    CPoint inside = ua::ClientPoint(button.m_hWnd, 10, 15);
    CPoint outside(20, 700);
    auto face = [&] {
        ua::Pump();
        return Pixel(button, 10, 15);
    };
    EXPECT_EQ(face(), kFace[CButtonCustom::Normal]);
    ua::MoveMouse(inside);
    EXPECT_EQ(face(), kFace[CButtonCustom::Hot]);
    ua::Press(inside);
    EXPECT_EQ(face(), kFace[CButtonCustom::Pressed]);
    ua::Release(inside);
    EXPECT_EQ(face(), kFace[CButtonCustom::Hot]);
    EXPECT_EQ(host.Clicks(), 1);
    ua::MoveMouse(outside);
    EXPECT_EQ(face(), kFace[CButtonCustom::Focused]) << "the click gave it the focus";
    EXPECT_EQ(::GetCapture(), nullptr);
    // Pressed and dragged off: no click.
    ua::MoveMouse(centre);
    ua::Press(centre);
    ua::MoveMouse(outside);
    ua::Release(outside);
    ua::Pump();
    EXPECT_EQ(host.Clicks(), 1);
    button.EnableWindow(FALSE);
    EXPECT_EQ(face(), kFace[CButtonCustom::Disabled]);
}

TEST(ButtonCustom, DoubleClickSendsOneMoreCommand)
{
    ButtonHost host;
    TestButton button;
    Attach(host, button);
    host.Show();
    CPoint centre = ua::CenterOf(button.m_hWnd);
    ua::MoveMouse(centre);
    ua::DoubleClick(centre);
    ua::Pump();
    ua::Pump();
    EXPECT_EQ(host.Clicks(), 2) << "the first click and the double click's second";
    for (WPARAM w : host.commands)
        EXPECT_TRUE(HIWORD(w) == BN_CLICKED || HIWORD(w) == BN_DOUBLECLICKED) << HIWORD(w);
    EXPECT_FALSE(button.m_bDoubleClick);
}

TEST(ButtonCustom, AMissingBitmapLeavesOnlyItsState)
{
    ButtonHost host;
    TestButton button(IDB_TEST_MISSING);
    Attach(host, button);
    host.Show();
    EXPECT_EQ(button.m_images[CButtonCustom::Hot].dc, nullptr);
    for (int state : { CButtonCustom::Normal, CButtonCustom::Pressed, CButtonCustom::Disabled, CButtonCustom::Focused })
        EXPECT_NE(button.m_images[state].dc, nullptr) << state;
    EXPECT_EQ(Pixel(button, 10, 15), kFace[CButtonCustom::Normal]);
    CPoint inside = ua::ClientPoint(button.m_hWnd, 10, 15);
    ua::MoveMouse(inside);
    ua::Press(inside);
    ua::Pump();
    EXPECT_EQ(Pixel(button, 10, 15), kFace[CButtonCustom::Pressed]);
    ua::Release(inside);
    ua::MoveMouse(CPoint(20, 700));
    ua::Pump();
    EXPECT_EQ(Pixel(button, 10, 15), kFace[CButtonCustom::Focused]);
    EXPECT_EQ(host.Clicks(), 1);
}

TEST(ButtonCustom, PlainOnA256ColourScreenUnlessAlwaysCustom)
{
    struct Row {
        int depth;
        BOOL alwaysCustom;
        bool plain;
    } rows[] = { { 8, FALSE, true }, { 8, TRUE, false }, { 32, FALSE, false }, { 16, FALSE, false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.depth << " bits, always custom " << row.alwaysCustom);
        ButtonHost host; // the display is up before its depth is set
        gdi::SetScreenReportedDepth(row.depth);
        TestButton button(IDB_TEST_HOT, row.alwaysCustom);
        Attach(host, button);
        gdi::SetScreenReportedDepth(0);
        EXPECT_EQ(bool(button.m_bPlain), row.plain);
        EXPECT_EQ((button.GetStyle() & 0xF) == BS_OWNERDRAW, !row.plain);
        EXPECT_EQ((button.GetExStyle() & WS_EX_TRANSPARENT) != 0, !row.plain);
    }
}

TEST(ButtonCustom, Tooltip)
{
    ButtonHost host;
    TestButton button;
    Attach(host, button);
    button.SetTooltipText("Records the screen");
    ASSERT_TRUE(button.m_pTooltip);
    EXPECT_EQ(button.m_pTooltip->GetToolCount(), 1);
    EXPECT_EQ(button.m_pTooltip->GetParent()->m_hWnd, host.m_hWnd);
    CToolTipCtrl* first = button.m_pTooltip.get();
    button.SetTooltipText("Stops");
    EXPECT_EQ(button.m_pTooltip.get(), first) << "one tooltip, its text updated";
    EXPECT_EQ(button.m_pTooltip->GetToolCount(), 1);
}

TEST(ButtonCustom, SizesToItsBitmapAndCancelModeResetsTheImage)
{
    ButtonHost host;
    CButtonCustom button(IDB_TEST_NORMAL, IDB_TEST_HOT, IDB_TEST_PRESSED, IDB_TEST_DISABLED, IDB_TEST_FOCUSED, kKey,
                         TRUE, TRUE);
    Attach(host, button);
    host.Show();
    CRect r;
    button.GetWindowRect(&r);
    EXPECT_EQ(r.Size(), CSize(40, 20));
    EXPECT_EQ(Pixel(button, 10, 10), kFace[CButtonCustom::Normal]);
    ua::MoveMouse(ua::ClientPoint(button.m_hWnd, 10, 10));
    ua::Pump();
    EXPECT_EQ(button.CurrentState(), CButtonCustom::Hot);
    button.SendMessage(WM_CANCELMODE);
    ua::Pump();
    EXPECT_EQ(button.CurrentState(), CButtonCustom::Normal);
    EXPECT_EQ(Pixel(button, 10, 10), kFace[CButtonCustom::Normal]);
    ::ReleaseCapture();
}
