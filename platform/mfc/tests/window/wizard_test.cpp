// A wizard as the suite builds one: a host dialog with Back, Next and
// Cancel over three child dialog pages (DS_CONTROL templates made with
// CDialog::CreateIndirect), one shown at a time. The keyboard walks from
// the host's buttons into the shown page and back out; Enter and Escape on
// a page reach the page first, whose empty OnOK and OnCancel keep the
// wizard open.
#include <afxwin.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

constexpr WORD ID_BACK = 201;
constexpr WORD ID_NEXT = 202;
constexpr WORD ID_FIRST_FIELD = 301;
constexpr WORD ID_SECOND_FIELD = 302;

struct TemplateItem {
    DWORD style;
    short x, y, cx, cy;
    WORD id;
    WORD classAtom; // 0x0080 button, 0x0081 edit
    const char* text;
};

// A dialog template in memory.
std::vector<WORD> Template(DWORD style, short cx, short cy, const std::vector<TemplateItem>& items)
{
    std::vector<WORD> words;
    auto dword = [&](DWORD value) {
        words.push_back(LOWORD(value));
        words.push_back(HIWORD(value));
    };
    auto text = [&](const char* s) {
        while (*s)
            words.push_back(static_cast<WORD>(*s++));
        words.push_back(0);
    };
    dword(style);
    dword(0);
    words.push_back(static_cast<WORD>(items.size()));
    for (short value : { short(0), short(0), cx, cy })
        words.push_back(static_cast<WORD>(value));
    words.push_back(0); // no menu
    words.push_back(0); // the dialog class
    text("");
    for (const TemplateItem& item : items) {
        if (words.size() % 2)
            words.push_back(0); // each item starts on a DWORD
        dword(item.style | WS_CHILD | WS_VISIBLE);
        dword(0);
        for (short value : { item.x, item.y, item.cx, item.cy })
            words.push_back(static_cast<WORD>(value));
        words.push_back(item.id);
        words.push_back(0xFFFF);
        words.push_back(item.classAtom);
        text(item.text);
        words.push_back(0); // no creation data
    }
    return words;
}

// A page that ignores Enter and Escape.
class Page : public CDialog {
public:
    int m_oks = 0;
    int m_cancels = 0;

protected:
    void OnOK() override { ++m_oks; }
    void OnCancel() override { ++m_cancels; }
};

class Wizard : public CDialog {
public:
    std::array<Page, 3> m_pages;
    int m_shown = 0;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        static const std::vector<WORD> page
            = Template(WS_CHILD | DS_CONTROL, 180, 60,
                       {
                           { WS_TABSTOP | WS_BORDER, 10, 10, 100, 12, ID_FIRST_FIELD, 0x0081, "" },
                           { WS_TABSTOP | WS_BORDER, 10, 30, 100, 12, ID_SECOND_FIELD, 0x0081, "" },
                       });
        for (Page& p : m_pages) {
            p.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(page.data()), this);
            p.SetWindowPos(nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        Show(0);
        return TRUE;
    }
    void Show(int index)
    {
        m_shown = index;
        for (int i = 0; i < 3; ++i)
            m_pages[size_t(i)].ShowWindow(i == index ? SW_SHOW : SW_HIDE);
    }
    HWND Field(int page, WORD id) { return ::GetDlgItem(m_pages[size_t(page)].m_hWnd, id); }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == ID_NEXT && m_shown < 2) {
            Show(m_shown + 1);
            return TRUE;
        }
        if (LOWORD(wParam) == ID_BACK && m_shown > 0) {
            Show(m_shown - 1);
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};

// Takes what waits as the suite's message loop does: each message first
// through PreTranslateMessage from its window up to the host.
void PumpThroughFramework(HWND host)
{
    MSG m;
    while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (!CWnd::WalkPreTranslateTree(host, &m)) {
            ::TranslateMessage(&m);
            ::DispatchMessageA(&m);
        }
    }
}

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host = Template(WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 100,
                          {
                              { WS_TABSTOP | BS_PUSHBUTTON, 10, 80, 50, 14, ID_BACK, 0x0080, "< &Back" },
                              { WS_TABSTOP | BS_DEFPUSHBUTTON, 70, 80, 50, 14, ID_NEXT, 0x0080, "&Next >" },
                              { WS_TABSTOP | BS_PUSHBUTTON, 130, 80, 50, 14, IDCANCEL, 0x0080, "Cancel" },
                          });
        ASSERT_TRUE(m_wizard.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(m_host.data())));
        PumpThroughFramework(m_wizard.m_hWnd);
    }
    void TearDown() override
    {
        if (::IsWindow(m_wizard.m_hWnd))
            m_wizard.DestroyWindow();
        ua::Pump();
    }
    void Press(UINT key, bool shift = false)
    {
        if (shift)
            ua::KeyDown(VK_SHIFT);
        ua::PressKey(key);
        if (shift)
            ua::KeyUp(VK_SHIFT);
        PumpThroughFramework(m_wizard.m_hWnd);
    }
    std::vector<WORD> m_host;
    Wizard m_wizard;
};

TEST_F(WizardTest, TabWalksFromTheHostIntoTheShownPageAndBack)
{
    HWND back = m_wizard.GetDlgItem(ID_BACK)->m_hWnd;
    HWND cancel = m_wizard.GetDlgItem(IDCANCEL)->m_hWnd;
    ::SetFocus(cancel);
    Press(VK_TAB);
    EXPECT_EQ(::GetFocus(), m_wizard.Field(0, ID_FIRST_FIELD));
    Press(VK_TAB);
    EXPECT_EQ(::GetFocus(), m_wizard.Field(0, ID_SECOND_FIELD));
    // The hidden pages are passed over: out to the host's first button.
    Press(VK_TAB);
    EXPECT_EQ(::GetFocus(), back);
    Press(VK_TAB, true);
    EXPECT_EQ(::GetFocus(), m_wizard.Field(0, ID_SECOND_FIELD));
    Press(VK_TAB, true);
    Press(VK_TAB, true);
    EXPECT_EQ(::GetFocus(), cancel);

    // Next shows the second page alone; Tab now enters it.
    ::SetFocus(m_wizard.GetDlgItem(ID_NEXT)->m_hWnd);
    Press(VK_RETURN);
    EXPECT_EQ(m_wizard.m_shown, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_wizard.m_pages[size_t(i)].IsWindowVisible() != FALSE, i == 1) << i;
    Press(VK_TAB); // to Cancel
    Press(VK_TAB);
    EXPECT_EQ(::GetFocus(), m_wizard.Field(1, ID_FIRST_FIELD));
    // A mnemonic of the host works from inside a page.
    ua::KeyDown(VK_MENU);
    ua::PressKey('B');
    ua::KeyUp(VK_MENU);
    PumpThroughFramework(m_wizard.m_hWnd);
    EXPECT_EQ(m_wizard.m_shown, 0);
}

TEST_F(WizardTest, EnterAndEscapeOnAPageGoToThePageFirst)
{
    ::SetFocus(m_wizard.Field(0, ID_FIRST_FIELD));
    Press(VK_RETURN);
    Press(VK_ESCAPE);
    EXPECT_EQ(m_wizard.m_pages[0].m_oks, 1);
    EXPECT_EQ(m_wizard.m_pages[0].m_cancels, 1);
    // The wizard stays open, on its first page.
    EXPECT_TRUE(m_wizard.IsWindowVisible());
    EXPECT_EQ(m_wizard.m_shown, 0);
    EXPECT_TRUE(m_wizard.m_pages[0].IsWindowVisible());
    // On the host's own buttons Enter is the host's.
    ::SetFocus(m_wizard.GetDlgItem(ID_NEXT)->m_hWnd);
    Press(VK_RETURN);
    EXPECT_EQ(m_wizard.m_shown, 1);
    EXPECT_EQ(m_wizard.m_pages[0].m_oks, 1);
}

} // namespace
