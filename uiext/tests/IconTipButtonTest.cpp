// The icon button that reads its icon and tip from its caption; its icons
// come from the module it is compiled into, here the test program's.
#include "uiext/IconTipButton.h"
#include "uiext/DropTargetIcon.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <string>

namespace ua = lintavo::user::automation;

namespace {

class TipButton : public Halvex::CIconButton {
public:
    using Halvex::CIconButton::m_strTip;
    using Halvex::CIconButton::m_tooltip;

    // The tip text of the button's tool, empty without a tooltip.
    std::string TipText()
    {
        if (!m_tooltip.GetSafeHwnd())
            return {};
        char text[256] = {};
        TOOLINFOA info {};
        info.cbSize = sizeof info;
        info.hwnd = ::GetParent(m_hWnd);
        info.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
        info.uFlags = TTF_IDISHWND;
        info.lpszText = text;
        m_tooltip.SendMessage(TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
        return text;
    }
};

TEST(IconTipButton, CaptionGivesTheIconAndTheTip)
{
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(40, 40, 340, 140), nullptr, 0);
    const struct {
        const char* caption;
        bool icon;
        const char* tip;
        bool tooltip;
    } rows[] = {
        { "TIPICON#Opens the recording folder", true, "Opens the recording folder", true },
        { "TIPICON", true, "", false },          // no "#": the whole caption names the icon
        { "Open the folder", false, "", false }, // names no icon
        { "NOSUCHICON#Still a tip", false, "Still a tip", true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        TipButton button;
        ASSERT_TRUE(button.Create(row.caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_ICON, CRect(10, 10, 60, 60),
                                  &host, 1));
        ua::Pump();
        EXPECT_EQ(button.GetIcon() != nullptr, row.icon);
        EXPECT_EQ(std::string(button.m_strTip), row.tip);
        EXPECT_EQ(button.m_tooltip.GetSafeHwnd() != nullptr, row.tooltip);
        if (row.tooltip) {
            EXPECT_EQ(button.m_tooltip.GetToolCount(), 1);
            EXPECT_EQ(button.TipText(), row.tip);
        }
        if (row.icon) {
            // The teal frame of the icon shows on the button.
            HDC dc = ::GetDC(button.m_hWnd);
            int teal = 0;
            for (int y = 0; y < 50; ++y)
                for (int x = 0; x < 50; ++x)
                    teal += GetPixel(dc, x, y) == RGB(0, 128, 128);
            ::ReleaseDC(button.m_hWnd, dc);
            EXPECT_GT(teal, 0);
        }
        button.DestroyWindow();
    }
    host.DestroyWindow();
}

// The drop icon's icon by number: from the module given, or from the one
// the resource search finds (here the program's).
TEST(IconTipButton, DropIconLoadsItsIconByNumber)
{
    struct : CDropTargetIcon {
        using CDropTargetIcon::m_hIcon;
    } icon;
    const struct {
        const char* name;
        int id;
        HINSTANCE module;
        bool loads;
    } rows[] = {
        { "found by the resource search", 4100, nullptr, true },
        { "from the module given", 4100, AfxGetInstanceHandle(), true },
        { "no such icon", 4199, nullptr, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (icon.m_hIcon)
            DestroyIcon(icon.m_hIcon);
        icon.SetIcon(row.id, row.module);
        EXPECT_EQ(icon.m_hIcon != nullptr, row.loads);
    }
}

} // namespace
