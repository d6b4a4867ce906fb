// The multi-select tree: data items asked on demand, the GUID image list,
// collapsing that forgets children, Ctrl and Shift clicks, the drag start
// and the slow-click rename with the application's accelerators off.
#include "uiext/TreeCtrlData.h"
#include "uiext/tests/DialogHost.h"

#include <display/presenter.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// One set of counters is shared by reference among all items of a test, children made during an
// expand included. The set asked holds each text once however often it is drawn, while texts
// counts every call.
struct Counters {
    int texts = 0;
    int images = 0;
    int expands = 0;
    int collapses = 0;
    int deleted = 0;
    std::set<std::string> asked;
    std::string renamed;
};

// A data item that records each question the tree asks of it. What it answers is fixed by the
// constructor, so a test can tell from the counters when the tree asked and when it used what it
// already had.
class Item : public ETreeCtrl::ETreeData {
public:
    Item(Counters& counters, std::string text, int children = 0, bool image = false, bool canRename = false)
        : m_counters(counters)
        , m_text(std::move(text))
        , m_children(children)
        , m_image(image)
        , m_canRename(canRename)
    {
    }
    // Counting destructions is how the tests see that the tree owns its items: no test deletes one
    // itself.
    ~Item() override { ++m_counters.deleted; }
    CString GetText() override
    {
        ++m_counters.texts;
        m_counters.asked.insert(m_text);
        return m_text.c_str();
    }
    // Without an image it returns false and leaves both outputs untouched. With one it hands out a
    // newly allocated bitmap and keeps no pointer to it.
    bool GetImage(CBitmap*& bitmap, unsigned long& mask) override
    {
        ++m_counters.images;
        if (!m_image)
            return false;
        // All 256 pixels have one opaque colour. The mask colour set below does not occur among
        // them, so no part of the image is masked out.
        std::vector<uint32_t> pixels(16 * 16, 0xFF00C000);
        bitmap = new CBitmap;
        bitmap->CreateBitmap(16, 16, 1, 32, pixels.data());
        mask = RGB(255, 0, 255);
        return true;
    }
    // The same number answers whether the item can be expanded and sets how many children Expand
    // inserts.
    int GetChildren() override { return m_children; }
    // Children are named after their parent, so "folder" with 2 children gets "folder.0" and
    // "folder.1". They are made with no children of their own, which ends the tree one level down.
    // m_pTree must point to the tree by the time this runs.
    void Expand(HTREEITEM item) override
    {
        ++m_counters.expands;
        for (int i = 0; i < m_children; ++i)
            m_pTree->InsertItem(new Item(m_counters, m_text + "." + std::to_string(i)), item);
    }
    // Only counts. As nothing is removed here, children that are gone after a collapse were
    // removed by the tree.
    void Collapse(HTREEITEM) override { ++m_counters.collapses; }
    bool CanRename() override { return m_canRename; }
    // Accepts every name but leaves m_text as it was, so the new name is to be looked for in the
    // counters.
    bool Rename(const char* text, HTREEITEM) override
    {
        m_counters.renamed = text;
        return true;
    }

private:
    Counters& m_counters;
    std::string m_text;
    int m_children;
    bool m_image;
    bool m_canRename;
};

class TestTree : public ETreeCtrl {
public:
    TestTree()
        : ETreeCtrl(16, 16, 4)
    {
    }
    // Copies of the headers, because the one passed to the handler is only valid during the
    // notification.
    std::vector<NMHDR> drags;
    int multiSelectChanges = 0;

protected:
    void OnNotifyMultiSelect() override { ++multiSelectChanges; }
    afx_msg void OnBeginDrag(NMHDR* header, LRESULT* result)
    {
        drags.push_back(*header);
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

// The notification is reflected, so the tree handles its own TVN_BEGINDRAG and the host needs no
// entry for it.
BEGIN_MESSAGE_MAP(TestTree, ETreeCtrl)
ON_NOTIFY_REFLECT(TVN_BEGINDRAG, OnBeginDrag)
END_MESSAGE_MAP()

// A frame with Ctrl+S as its accelerator for command 5000, which it counts.
class TreeHost : public CFrameWnd {
public:
    // Setting m_hAccelTable directly is enough for CFrameWnd to translate the key in
    // PreTranslateMessage; no resource has to be loaded.
    TreeHost()
    {
        Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(40, 40, 340, 340));
        ACCEL save { FVIRTKEY | FCONTROL, 'S', 5000 };
        m_hAccelTable = CreateAcceleratorTableA(&save, 1);
    }
    // The window goes first, so the table is never freed while the frame can still use it.
    ~TreeHost() override
    {
        DestroyWindow();
        DestroyAcceleratorTable(m_hAccelTable);
    }
    // The command ID is in the low word; the high word tells an accelerator from a menu and is
    // ignored. The comparison adds 1 or 0, and the message then takes its usual way through the
    // frame.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        saves += LOWORD(wParam) == 5000;
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    // CFrameWnd deletes itself here by default. The host is a member of the fixture and not
    // allocated with new, so that must not happen.
    void PostNcDestroy() override { }
    int saves = 0;
};

// Sets up a 240 by 240 tree in the host under a fake clock, so that double-click and rename delays
// pass only when a test advances it.
struct Fixture {
    Fixture()
    {
        display::Current().UseFakeClock(100000);
        tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS
                        | TVS_SHOWSELALWAYS,
                    CRect(10, 10, 250, 250), &host, 9);
        // Throws away bells recorded so far, so that a test counts only its own.
        display::Current().TakeBells();
    }
    ~Fixture()
    {
        tree.DestroyWindow();
        display::Current().UseRealClock();
    }
    // Clicks the label of an item with the keys held, then lets the
    // clock run past any double click.
    void Click(HTREEITEM item, std::vector<UINT> keys = {})
    {
        // The keys go down before the mouse input and are released only after the pump, so the
        // tree still sees them held while it handles the click.
        for (UINT key : keys)
            ua::KeyDown(key);
        ua::Click(LabelPoint(item));
        ua::Pump();
        for (UINT key : keys)
            ua::KeyUp(key);
        ua::Pump();
        // Ten double-click times are also beyond the four within which a second click on a
        // selected item starts a rename, so consecutive calls never open the edit box.
        display::Current().AdvanceClock(10 * GetDoubleClickTime());
    }
    // Takes a point 3 pixels inside the text part of the item, clear of the expand button and the
    // image. The item must not lie in a collapsed branch, as it has no rectangle then.
    POINT LabelPoint(HTREEITEM item)
    {
        CRect label;
        tree.GetItemRect(item, &label, TRUE);
        return ua::ClientPoint(tree.m_hWnd, label.left + 3, label.CenterPoint().y);
    }
    // Collects the selection through the tree's own iteration, so the tests check its order as
    // well as its members.
    std::vector<HTREEITEM> Selected()
    {
        std::vector<HTREEITEM> items;
        for (HTREEITEM item = tree.GetFirstSelectedItem(); item; item = tree.GetNextSelectedItem(item))
            items.push_back(item);
        return items;
    }
    // Counts direct children only, not those further down.
    int Children(HTREEITEM item)
    {
        int count = 0;
        for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
            ++count;
        return count;
    }
    TreeHost host;
    TestTree tree;
};

TEST(TreeCtrlData, SelectionInsideCollapsedBranchesIsNotSeen)
{
    Fixture f;
    f.tree.SetMultiSelect(ETreeCtrl::MULTISELECT_FREE);
    HTREEITEM a = f.tree.InsertItem("A");
    HTREEITEM a1 = f.tree.InsertItem("A1", a);
    f.tree.InsertItem("A2", a);
    HTREEITEM b = f.tree.InsertItem("B");
    f.tree.Expand(a, TVE_EXPAND);
    // Setting the state bit selects an item without clearing the others, which SelectItem would
    // do.
    f.tree.SetItemState(a1, TVIS_SELECTED, TVIS_SELECTED);
    f.tree.SetItemState(b, TVIS_SELECTED, TVIS_SELECTED);
    EXPECT_EQ(f.Selected(), (std::vector<HTREEITEM> { a1, b }));
    EXPECT_EQ(f.tree.GetSelectedItemsCount(), 2);

    f.tree.Expand(a, TVE_COLLAPSE); // plain items keep their children
    EXPECT_EQ(f.Selected(), std::vector<HTREEITEM> { b });
    EXPECT_EQ(f.tree.GetSelectedItemsCount(), 1);
    // RemoveSelection walks the same visible items as the count. It clears b but passes over a1,
    // which turns up selected again once its parent is expanded.
    f.tree.RemoveSelection();
    EXPECT_EQ(f.tree.GetSelectedItemsCount(), 0);
    f.tree.Expand(a, TVE_EXPAND);
    EXPECT_EQ(f.Selected(), std::vector<HTREEITEM> { a1 }); // untouched while hidden
}

TEST(TreeCtrlData, CtrlAndShiftClicks)
{
    Fixture f;
    f.tree.SetMultiSelect(ETreeCtrl::MULTISELECT_FREE);
    HTREEITEM r1 = f.tree.InsertItem("Clips");
    HTREEITEM c1 = f.tree.InsertItem("First clip", r1);
    HTREEITEM c2 = f.tree.InsertItem("Second clip", r1);
    HTREEITEM c3 = f.tree.InsertItem("Third clip", r1);
    HTREEITEM r2 = f.tree.InsertItem("Sounds");
    HTREEITEM d1 = f.tree.InsertItem("Narration", r2);
    f.tree.Expand(r1, TVE_EXPAND);
    f.tree.Expand(r2, TVE_EXPAND);
    ua::Pump();
    using Items = std::vector<HTREEITEM>;
    // The steps build on each other: each starts with the selection the previous one left, so
    // their order matters. The plain click on c1 sets the start of the Shift range, c3 extends it
    // to c1, c2, c3, and d1 under the other parent changes nothing.
    const struct {
        const char* name;
        ETreeCtrl::MULTISELECT mode;
        HTREEITEM item;
        std::vector<UINT> keys;
        Items selected;
        size_t bells;
    } steps[] = {
        { "plain click", ETreeCtrl::MULTISELECT_FREE, c1, {}, { c1 }, 0 },
        { "Shift click on a sibling", ETreeCtrl::MULTISELECT_FREE, c3, { VK_SHIFT }, { c1, c2, c3 }, 0 },
        { "Shift click under another parent", ETreeCtrl::MULTISELECT_FREE, d1, { VK_SHIFT }, { c1, c2, c3 }, 0 },
        { "Ctrl click under another parent, siblings only",
          ETreeCtrl::MULTISELECT_SIBLINGS,
          d1,
          { VK_CONTROL },
          { c1, c2, c3 },
          1 },
        { "Ctrl click under another parent, free",
          ETreeCtrl::MULTISELECT_FREE,
          d1,
          { VK_CONTROL },
          { c1, c2, c3, d1 },
          0 },
        { "Ctrl click toggles off", ETreeCtrl::MULTISELECT_FREE, c2, { VK_CONTROL }, { c1, c3, d1 }, 0 },
        { "plain click on a selected item keeps only it", ETreeCtrl::MULTISELECT_FREE, c3, {}, { c3 }, 0 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Changing the mode between steps must leave the selection alone, or the expected lists
        // would not carry over.
        f.tree.SetMultiSelect(step.mode);
        f.Click(step.item, step.keys);
        EXPECT_EQ(f.Selected(), step.selected);
        // Taking the bells also empties the list, so each step sees its own: one for the refused
        // Ctrl click in sibling mode, none elsewhere.
        EXPECT_EQ(display::Current().TakeBells().size(), step.bells);
        // The button press captures the mouse to watch for a drag; a finished click must have
        // given it back.
        EXPECT_EQ(GetCapture(), nullptr);
    }
    EXPECT_EQ(f.tree.GetSelectedItem(), c3);
    EXPECT_GT(f.tree.multiSelectChanges, 0);
    // Losing the focus leaves the selection painted as focused.
    ::SetFocus(f.host.m_hWnd);
    f.tree.Invalidate();
    ua::Pump();
    EXPECT_EQ(f.Selected(), Items { c3 });
    CRect label;
    f.tree.GetItemRect(c3, &label, TRUE);
    HDC dc = ::GetDC(f.tree.m_hWnd);
    int highlighted = 0;
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right; ++x)
            highlighted += GetPixel(dc, x, y) == GetSysColor(COLOR_HIGHLIGHT);
    ::ReleaseDC(f.tree.m_hWnd, dc);
    // The text covers some of the label, so more than half of its pixels in the highlight colour
    // is taken as proof of the focused look.
    EXPECT_GT(highlighted, label.Width() * label.Height() / 2);
}

TEST(TreeCtrlData, ImagesByGuidAndOnDemand)
{
    Fixture f;
    Counters counters;
    // plain has a GUID of its own, while shown and same share one and so stand for two items of
    // the same kind.
    auto* plain = new Item(counters, "no image");
    plain->m_Guid.Data1 = 1;
    auto* shown = new Item(counters, "shown", 0, true);
    shown->m_Guid.Data1 = 2;
    auto* same = new Item(counters, "same kind", 0, true);
    same->m_Guid.Data1 = 2;
    for (auto* item : { plain, shown, same })
        ASSERT_NE(f.tree.InsertItem(item), nullptr);
    // The cast picks the overload for data items, since a bare nullptr would also fit the one that
    // takes a text.
    EXPECT_EQ(f.tree.InsertItem(static_cast<ETreeCtrl::ETreeData*>(nullptr)), nullptr);

    // Inserting or drawing may already have asked for images, so the count starts again here.
    counters.images = 0;
    EXPECT_EQ(plain->GetImageIndex(), -1);
    EXPECT_EQ(plain->GetImageIndex(), -1);
    EXPECT_EQ(counters.images, 2); // nothing cached: asked each time
    counters.images = 0;
    // Three calls on two items cost one GetImage: the first fetches the bitmap, the second reuses
    // the index, and the third finds it under the shared GUID.
    const int index = shown->GetImageIndex();
    EXPECT_GE(index, 0);
    EXPECT_EQ(shown->GetImageIndex(), index);
    EXPECT_EQ(same->GetImageIndex(), index); // found by its GUID
    EXPECT_EQ(counters.images, 1);
    EXPECT_EQ(f.tree.GetImageIndexFromGUID(shown->m_Guid), index);
    EXPECT_EQ(f.tree.GetImageIndexFromGUID(GUID {}), -1);
    // Adding no bitmap gives 0, unlike a failed lookup, which gives -1.
    EXPECT_EQ(f.tree.AddImage(nullptr, 0, GUID {}), 0);
    f.tree.DeleteAllItems();
    EXPECT_EQ(counters.deleted, 3); // the tree owned them
}

TEST(TreeCtrlData, CollapsingForgetsTheChildren)
{
    Fixture f;
    Counters counters;
    HTREEITEM folder = f.tree.InsertItem(new Item(counters, "folder", 2));
    EXPECT_TRUE(f.tree.ItemHasChildren(folder)); // asked of the data
    f.tree.Expand(folder, TVE_EXPAND);
    EXPECT_EQ(counters.expands, 1);
    EXPECT_EQ(f.Children(folder), 2);
    f.tree.Expand(folder, TVE_COLLAPSE);
    EXPECT_EQ(counters.collapses, 1);
    EXPECT_EQ(f.Children(folder), 0);
    EXPECT_EQ(counters.deleted, 2);
    // TVIS_EXPANDEDONCE has to be cleared too. While it is set, the control sends no expanding
    // notification, and the second expand would not ask the item for its children.
    EXPECT_EQ(f.tree.GetItemState(folder, TVIS_EXPANDED | TVIS_EXPANDEDONCE), 0u);
    f.tree.Expand(folder, TVE_EXPAND);
    EXPECT_EQ(counters.expands, 2); // asked anew
    EXPECT_EQ(f.Children(folder), 2);
    EXPECT_EQ(f.tree.GetItemText(f.tree.GetChildItem(folder)), "folder.0");
    f.tree.DeleteAllItems();
    // Two children from the first expand, two from the second and the folder itself make 5.
    EXPECT_EQ(counters.deleted, 5);
}

TEST(TreeCtrlData, DragStartsAfterFourPixels)
{
    Fixture f;
    f.tree.SetMultiSelect(ETreeCtrl::MULTISELECT_FREE);
    HTREEITEM item = f.tree.InsertItem("Clip");
    ua::Pump();
    POINT at = f.LabelPoint(item);
    ua::Press(at);
    // Four pixels along both axes at once are still within the limit. The tree keeps the capture
    // and goes on waiting.
    ua::MoveMouse({ at.x + 4, at.y - 4 });
    ua::Pump();
    EXPECT_TRUE(f.tree.drags.empty());
    EXPECT_EQ(GetCapture(), f.tree.m_hWnd);
    // Five pixels along one axis are enough, even with none along the other.
    ua::MoveMouse({ at.x, at.y + 5 });
    ua::Pump();
    ASSERT_EQ(f.tree.drags.size(), 1u);
    EXPECT_EQ(f.tree.drags[0].hwndFrom, f.tree.m_hWnd);
    // The header carries 0 here and not the 9 the tree was created with, so hwndFrom is what
    // identifies the sender.
    EXPECT_EQ(f.tree.drags[0].idFrom, 0u);
    EXPECT_EQ(GetCapture(), nullptr);
    ua::MoveMouse({ at.x, at.y + 20 });
    ua::Release({ at.x, at.y + 20 });
    ua::Pump();
    // Moving on with the button down does not start a second drag.
    EXPECT_EQ(f.tree.drags.size(), 1u);
}

TEST(TreeCtrlData, SlowSecondClickRenamesWithAcceleratorsOff)
{
    Settings settings;
    TestApplication application;
    const UINT doubleClick = GetDoubleClickTime();
    // With a double-click time of 500 ms the delays are 250, 750 and 2500. Only 750 lies between
    // 500 and 2000, so only the middle row opens the edit box.
    const struct {
        const char* name;
        UINT delay;
        bool edits;
    } rows[] = {
        { "a double click", doubleClick / 2, false },
        { "between the double-click time and four times it", doubleClick * 3 / 2, true },
        { "later than four double-click times", doubleClick * 5, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.tree.SetMultiSelect(ETreeCtrl::MULTISELECT_FREE);
        Counters counters;
        HTREEITEM item = f.tree.InsertItem(new Item(counters, "Intro", 0, false, true));
        ua::Pump();
        const POINT at = f.LabelPoint(item);
        ua::Click(at);
        ua::Pump();
        ASSERT_EQ(f.tree.GetSelectedItem(), item);
        display::Current().AdvanceClock(row.delay);
        ua::Press(at);
        ua::Pump();
        // On the press the tree cannot yet tell a rename from the start of a drag, so the edit box
        // may only open on the release.
        EXPECT_EQ(f.tree.GetEditControl(), nullptr); // not before the release
        ua::Release(at);
        ua::Pump();
        CEdit* edit = f.tree.GetEditControl();
        EXPECT_EQ(edit != nullptr, row.edits);
        EXPECT_EQ(application.m_bAccelerator, row.edits ? FALSE : TRUE);
        // Ctrl+S as the application's loop offers it before the edit box
        // sees it: no accelerator while the label is edited.
        application.m_pMainWnd = &f.host;
        ua::KeyDown(VK_CONTROL);
        ua::Pump();
        // The key goes to the window that would have the focus, the edit box if there is one and
        // otherwise the tree. Ctrl is held down for real because the message does not carry it.
        MSG save { edit ? edit->m_hWnd : f.tree.m_hWnd, WM_KEYDOWN, 'S', 0, 0, {} };
        EXPECT_EQ(application.PreTranslateMessage(&save), edit ? FALSE : TRUE);
        EXPECT_EQ(f.host.saves, edit ? 0 : 1);
        if (edit) {
            edit->SetWindowText("Opening");
            // FALSE means the edit is not cancelled, so the text set above goes to the item's
            // Rename.
            f.tree.EndEditLabelNow(FALSE);
            ua::Pump();
            EXPECT_EQ(counters.renamed, "Opening");
            EXPECT_TRUE(application.m_bAccelerator);
            // The edit box is gone by now, so the message is aimed at the tree. The same key
            // counts as an accelerator again and brings saves from 0 to 1.
            save.hwnd = f.tree.m_hWnd;
            EXPECT_TRUE(application.PreTranslateMessage(&save));
            EXPECT_EQ(f.host.saves, 1);
        }
        ua::KeyUp(VK_CONTROL);
        ua::Pump();
        // The host dies with this row's fixture while the application lives on to the next, so it
        // must not keep the pointer.
        application.m_pMainWnd = nullptr;
    }
}

TEST(TreeCtrlData, ThousandItemsAskOnlyTheDrawnOnes)
{
    Fixture f;
    Counters counters;
    for (int i = 0; i < 1000; ++i)
        f.tree.InsertItem(new Item(counters, "item " + std::to_string(i)));
    f.tree.Invalidate();
    f.tree.UpdateWindow();
    ua::Pump();
    EXPECT_GT(counters.asked.size(), 0u);
    // Only rows in view may be asked for their text. The 2 leaves room for rows that
    // GetVisibleCount does not include, such as one cut off at the bottom edge.
    EXPECT_LE(counters.asked.size(), size_t(f.tree.GetVisibleCount()) + 2);
    // The last item lies far below the 240 pixels of the tree, so a request for its text would
    // mean that items out of view are asked too.
    EXPECT_EQ(counters.asked.count("item 999"), 0u);
}

} // namespace
