#include <afxwin.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT ID_BASE_ONLY = 100;
constexpr UINT ID_OVERRIDDEN = 101;
constexpr UINT ID_RANGE_FIRST = 200;
constexpr UINT ID_RANGE_LAST = 209;
constexpr UINT ID_DECLINED = 300;
constexpr UINT ID_EDIT = 400;
constexpr UINT ID_LIST = 401;
constexpr UINT ID_UPDATED = 500;
constexpr UINT ID_PASSED_ON = 501;
constexpr UINT ID_COMMAND_ONLY = 502;
constexpr UINT WM_APP_PING = WM_USER + 7;

UINT g_registered = 0;

class BaseTarget : public CCmdTarget {
public:
    std::vector<std::string> calls;

    afx_msg void OnBaseOnly() { calls.push_back("base-only"); }
    afx_msg void OnOverriddenInBase() { calls.push_back("base-overridden"); }
    afx_msg LRESULT OnPing(WPARAM, LPARAM) { return 1; }
    afx_msg void OnUpdatePassedOn(CCmdUI* ui) { ui->SetCheck(1); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseTarget, CCmdTarget)
ON_COMMAND(ID_BASE_ONLY, OnBaseOnly)
ON_COMMAND(ID_OVERRIDDEN, OnOverriddenInBase)
ON_MESSAGE(WM_APP_PING, OnPing)
ON_UPDATE_COMMAND_UI(ID_PASSED_ON, OnUpdatePassedOn)
END_MESSAGE_MAP()

class DerivedTarget : public BaseTarget {
public:
    NMHDR* lastHeader = nullptr;

    afx_msg void OnOverridden() { calls.push_back("derived-overridden"); }
    afx_msg void OnRange(UINT id) { calls.push_back("range " + std::to_string(id)); }
    afx_msg BOOL OnDeclined(UINT id)
    {
        calls.push_back("declined");
        return FALSE;
    }
    afx_msg void OnEditChange() { calls.push_back("edit-change"); }
    afx_msg void OnListSelect() { calls.push_back("list-select"); }
    afx_msg void OnListClick(NMHDR* header, LRESULT* result)
    {
        lastHeader = header;
        *result = 42;
        calls.push_back("list-click");
    }
    afx_msg void OnRangeNotify(UINT id, NMHDR*, LRESULT* result)
    {
        *result = id;
        calls.push_back("range-notify " + std::to_string(id));
    }
    afx_msg void OnReflectedClick(NMHDR*, LRESULT* result)
    {
        *result = 7;
        calls.push_back("reflected-click");
    }
    afx_msg BOOL OnReflectedReturn(NMHDR*, LRESULT*)
    {
        calls.push_back("reflected-return");
        return FALSE;
    }
    afx_msg void OnReflectedChange() { calls.push_back("reflected-change"); }
    afx_msg LRESULT OnRegistered(WPARAM, LPARAM) { return 2; }
    afx_msg void OnUpdateUpdated(CCmdUI* ui)
    {
        ui->Enable(FALSE);
        ui->SetCheck(2);
        ui->SetText("Updated");
    }
    afx_msg void OnUpdatePassedOnFirst(CCmdUI* ui)
    {
        ui->SetText("seen");
        ui->ContinueRouting();
    }
    afx_msg void OnCommandOnly() { calls.push_back("command-only"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedTarget, BaseTarget)
ON_COMMAND(ID_OVERRIDDEN, OnOverridden)
ON_COMMAND_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, OnRange)
ON_COMMAND_EX(ID_DECLINED, OnDeclined)
ON_EN_CHANGE(ID_EDIT, OnEditChange)
ON_LBN_SELCHANGE(ID_LIST, OnListSelect)
ON_NOTIFY(NM_CLICK, ID_LIST, OnListClick)
ON_NOTIFY_RANGE(NM_DBLCLK, ID_RANGE_FIRST, ID_RANGE_LAST, OnRangeNotify)
ON_NOTIFY_REFLECT(NM_CLICK, OnReflectedClick)
ON_NOTIFY_REFLECT_EX(NM_RETURN, OnReflectedReturn)
ON_CONTROL_REFLECT(EN_CHANGE, OnReflectedChange)
ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
ON_UPDATE_COMMAND_UI(ID_UPDATED, OnUpdateUpdated)
ON_UPDATE_COMMAND_UI(ID_PASSED_ON, OnUpdatePassedOnFirst)
ON_COMMAND(ID_COMMAND_ONLY, OnCommandOnly)
END_MESSAGE_MAP()

struct CommandCase {
    const char* name;
    UINT id;
    int code;
    BOOL handled;
    const char* call; // "" when nothing is called
};

TEST(MessageMap, CommandsAndControlNotificationsReachTheMostDerivedHandler)
{
    const CommandCase cases[] = {
        { "base handler through the chain", ID_BASE_ONLY, CN_COMMAND, TRUE, "base-only" },
        { "derived entry wins over base", ID_OVERRIDDEN, CN_COMMAND, TRUE, "derived-overridden" },
        { "range, first id", ID_RANGE_FIRST, CN_COMMAND, TRUE, "range 200" },
        { "range, last id", ID_RANGE_LAST, CN_COMMAND, TRUE, "range 209" },
        { "past the range", ID_RANGE_LAST + 1, CN_COMMAND, FALSE, "" },
        { "_EX handler declines", ID_DECLINED, CN_COMMAND, FALSE, "declined" },
        { "edit notification", ID_EDIT, EN_CHANGE, TRUE, "edit-change" },
        { "wrong code for the id", ID_EDIT, EN_UPDATE, FALSE, "" },
        { "list notification", ID_LIST, LBN_SELCHANGE, TRUE, "list-select" },
        { "command of an unknown id", 999, CN_COMMAND, FALSE, "" },
    };
    for (const CommandCase& row : cases) {
        SCOPED_TRACE(row.name);
        DerivedTarget target;
        EXPECT_EQ(target.OnCmdMsg(row.id, row.code, nullptr, nullptr), row.handled);
        std::vector<std::string> expected;
        if (*row.call)
            expected.push_back(row.call);
        EXPECT_EQ(target.calls, expected);
    }
}

TEST(MessageMap, HandlerQueryAnswersWithoutCalling)
{
    DerivedTarget target;
    AFX_CMDHANDLERINFO info { nullptr, nullptr };
    EXPECT_TRUE(target.OnCmdMsg(ID_BASE_ONLY, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &target);
    EXPECT_NE(info.pmf, nullptr);
    EXPECT_TRUE(target.calls.empty());
    EXPECT_FALSE(target.OnCmdMsg(999, CN_COMMAND, nullptr, &info));
}

TEST(MessageMap, NotificationsAndReflectedNotifications)
{
    struct Row {
        const char* name;
        UINT id;
        int code;
        BOOL handled;
        LRESULT result;
        const char* call;
    };
    const Row rows[] = {
        { "notify by code and id", ID_LIST, MAKELONG(NM_CLICK, WM_NOTIFY), TRUE, 42, "list-click" },
        { "notify range passes the id", 205, MAKELONG(NM_DBLCLK, WM_NOTIFY), TRUE, 205, "range-notify 205" },
        { "notify of another id", ID_EDIT, MAKELONG(NM_CLICK, WM_NOTIFY), FALSE, -1, "" },
        { "reflected notify", 0, MAKELONG(NM_CLICK, WM_REFLECT_BASE + WM_NOTIFY), TRUE, 7, "reflected-click" },
        { "reflected _EX lets the parent have it", 0, MAKELONG(NM_RETURN, WM_REFLECT_BASE + WM_NOTIFY), FALSE, -1,
          "reflected-return" },
        { "reflected control notification", 0, MAKELONG(EN_CHANGE, WM_REFLECT_BASE + WM_COMMAND), TRUE, -1,
          "reflected-change" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DerivedTarget target;
        alignas(8) unsigned char header[32] = {};
        LRESULT result = -1;
        AFX_NOTIFY notify { &result, reinterpret_cast<NMHDR*>(header) };
        EXPECT_EQ(target.OnCmdMsg(row.id, row.code, &notify, nullptr), row.handled);
        EXPECT_EQ(result, row.result);
        std::vector<std::string> expected;
        if (*row.call)
            expected.push_back(row.call);
        EXPECT_EQ(target.calls, expected);
        if (std::string(row.call) == "list-click") {
            EXPECT_EQ(target.lastHeader, notify.pNMHDR);
        }
    }
}

TEST(MessageMap, WindowMessageEntriesAreFoundThroughTheChain)
{
    DerivedTarget target;
    const AFX_MSGMAP_ENTRY* ping = target.FindMessageEntry(WM_APP_PING);
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping->nSig, AfxSig_lwl);
    EXPECT_EQ((target.*AfxHandlerAs<AFX_PMSG_LWL>(ping->pfn))(0, 0), 1);

    // A registered message is matched by the number its variable holds once
    // it has been given one.
    EXPECT_EQ(target.FindMessageEntry(0xC123), nullptr);
    g_registered = 0xC123;
    const AFX_MSGMAP_ENTRY* registered = target.FindMessageEntry(0xC123);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ((target.*AfxHandlerAs<AFX_PMSG_LWL>(registered->pfn))(0, 0), 2);
    g_registered = 0;

    EXPECT_EQ(target.FindMessageEntry(WM_USER + 99), nullptr);
}

TEST(CommandUpdate, HandlersSetStateAndMissingHandlersDisable)
{
    struct Row {
        const char* name;
        UINT id;
        BOOL answered;
        BOOL enabled;
        int check;
        const char* text;
    };
    const Row rows[] = {
        { "update handler sets everything", ID_UPDATED, TRUE, FALSE, 2, "Updated" },
        // The handler passes the request on to the next command target (a
        // frame routes on to the application), not to this object's base
        // entry; with no one after it, it counts as unanswered.
        { "continue routing leaves it unanswered", ID_PASSED_ON, FALSE, FALSE, 0, "seen" },
        { "command handler only keeps it enabled", ID_COMMAND_ONLY, FALSE, TRUE, 0, "" },
        { "no handler at all disables", 998, FALSE, FALSE, 0, "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DerivedTarget target;
        CCmdUI ui;
        ui.m_nID = row.id;
        EXPECT_EQ(ui.DoUpdate(&target, TRUE), row.answered);
        EXPECT_EQ(ui.m_bEnabled, row.enabled);
        EXPECT_EQ(ui.m_nCheck, row.check);
        EXPECT_STREQ(ui.m_strText, row.text);
        EXPECT_TRUE(target.calls.empty());
    }
}

} // namespace
