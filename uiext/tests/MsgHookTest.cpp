// The message hook chain: which hook of a manager sees a message, adding,
// removing and deleting hooks, looking hooks up by class name.
#include "uiext/MsgHook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Destructors write here too, also when a manager deletes its hooks at the end of a test, so a
// test that reads the record clears it first.
std::vector<std::string> g_seen;
}

// At file scope, so that their run-time names are the plain class names.
class ClickHook : public CMsgHook {
public:
    // The second argument is the answer the hook gives to the messages it overrides: true ends the
    // walk, false passes the message on.
    explicit ClickHook(std::string name, bool handles = true)
        : m_name(std::move(name))
        , m_handles(handles)
    {
    }
    ~ClickHook() override { g_seen.push_back(m_name + " deleted"); }
    BOOL LButtonDown(UINT flags, CPoint& point) override
    {
        g_seen.push_back(m_name + " " + std::to_string(point.x) + "," + std::to_string(point.y));
        // Leaves the manager from inside the manager's own walk. The manager pointer is null for a
        // hook that is not listed.
        if (m_leave && GetMsgHookManager())
            GetMsgHookManager()->RemoveHook(this);
        return m_handles;
    }
    BOOL DoOnTimer(UINT id) override
    {
        g_seen.push_back(m_name + " timer " + std::to_string(id));
        return m_handles;
    }
    std::string m_name;
    bool m_handles;
    bool m_leave = false;
};

// Its run-time name starts with letters the lookup trims.
class lastHook : public ClickHook {
public:
    lastHook()
        : ClickHook("last")
    {
    }
};

namespace {

BOOL Offer(CMsgHookManager& manager, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result = nullptr)
{
    // Starts at -1, so that a result of 1 must have been written by the walk.
    LRESULT answer = -1;
    BOOL handled = manager.ProcessWindowMessageEx(nullptr, msg, wp, lp, answer, 0);
    if (result)
        *result = answer;
    return handled;
}

TEST(CMsgHookManager, TheNewestHookThatHandlesAMessageEndsTheWalk)
{
    g_seen.clear();
    CMsgHookManager manager;
    // The hooks are not deleted here: the manager deletes those still listed when it goes.
    auto* older = new ClickHook("older");
    auto* newer = new ClickHook("newer");
    auto* passer = new ClickHook("passer", false);
    manager.AddHook(older);
    manager.AddHook(newer);
    // Added last, so it is asked first. It declines, then newer accepts, and the walk stops before
    // older.
    manager.AddHook(passer);
    LRESULT result = 0;
    // x = -2 and y = 5 as the signed words of lParam.
    EXPECT_TRUE(Offer(manager, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-2, 5), &result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(g_seen, (std::vector<std::string> { "passer -2,5", "newer -2,5" })) << "the older one never sees it";

    g_seen.clear();
    EXPECT_FALSE(Offer(manager, WM_PAINT, 0, 0)) << "an unlisted message";
    EXPECT_FALSE(Offer(manager, WM_LBUTTONUP, 0, 0)) << "listed, but no hook handles it";
    EXPECT_EQ(g_seen, std::vector<std::string> {});
    LRESULT other = 0;
    // newer does handle this message in map 0. With map id 1 its handler is not even called, which
    // the empty record shows.
    EXPECT_FALSE(newer->ProcessWindowMessage(nullptr, WM_LBUTTONDOWN, 0, 0, other, 1)) << "another map id";
    EXPECT_EQ(g_seen, std::vector<std::string> {});

    g_seen.clear();
    // Adding a listed hook again moves it: the count stays 3, and older is now asked before passer
    // and newer, so its timer entry is the only one.
    manager.AddHook(older);
    EXPECT_EQ(manager.GetHookCount(), 3) << "added twice, listed once";
    EXPECT_TRUE(Offer(manager, WM_TIMER, 9, 0));
    EXPECT_EQ(g_seen, (std::vector<std::string> { "older timer 9" })) << "and at the front";
}

TEST(CMsgHookManager, RemovingDeletingAndCleaningUp)
{
    g_seen.clear();
    // On the heap, so that the test can delete it and then read what its destructor did.
    auto* manager = new CMsgHookManager;
    auto* kept = new ClickHook("kept");
    auto* removed = new ClickHook("removed");
    auto* deleted = new ClickHook("deleted");
    manager->AddHook(kept);
    manager->AddHook(removed);
    manager->AddHook(deleted);
    EXPECT_TRUE(manager->RemoveHook(removed));
    // Removing clears the hook's link to the manager but does not delete the hook, which now
    // belongs to the test.
    EXPECT_EQ(removed->GetMsgHookManager(), nullptr);
    EXPECT_FALSE(manager->RemoveHook(removed)) << "no longer listed";
    // Still listed at this point. Its destructor must take it off the list, or the manager would
    // delete it a second time; the count goes from 2 to 1.
    delete deleted;
    EXPECT_EQ(manager->GetHookCount(), 1) << "a hook deleted directly leaves its manager";
    // Drops the entry just written by deleting a hook directly, so that only the manager's own
    // deletions are compared.
    g_seen.clear();
    delete manager;
    EXPECT_EQ(g_seen, (std::vector<std::string> { "kept deleted" })) << "only what is still listed is deleted";
    delete removed;
}

TEST(CMsgHookManager, AHookMayLeaveWhileItHandlesAMessage)
{
    g_seen.clear();
    CMsgHookManager manager;
    auto* below = new ClickHook("below");
    auto* leaving = new ClickHook("leaving", false);
    leaving->m_leave = true;
    manager.AddHook(below);
    manager.AddHook(leaving);
    // leaving is asked first, takes itself off the list and declines. The walk must still find
    // below, although the list changed under it.
    EXPECT_TRUE(Offer(manager, WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1)));
    EXPECT_EQ(g_seen, (std::vector<std::string> { "leaving 1,1", "below 1,1" }));
    EXPECT_EQ(manager.GetHookCount(), 1);
    // No longer listed, so the manager will not delete it; below is left to the manager.
    delete leaving;
}

TEST(CMsgHookManager, LookupHookComparesTheTrimmedClassName)
{
    CMsgHookManager manager;
    auto* click = new ClickHook("click");
    auto* last = new lastHook;
    manager.AddHook(click);
    manager.AddHook(last);
    // Trimming stops at the first letter outside its set. The capital C stays, so the whole name
    // remains, whereas "lastHook" loses three letters and becomes "tHook".
    EXPECT_EQ(manager.LookupHook("ClickHook"), click);
    EXPECT_EQ(manager.LookupHook("lastHook"), nullptr) << "its leading l, a, s are trimmed too";
    EXPECT_EQ(manager.LookupHook("tHook"), last);
    EXPECT_EQ(manager.LookupHook("clickhook"), nullptr) << "case matters";
}

} // namespace
