// The tree ("SysTreeView32"): its messages, callback items asked only when
// drawn or read, expanding (refused, reset), the caret by mouse and keys
// with its notifications, hit tests, drags, several items painted
// selected, and label editing.
#include <commctrl.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include "testing/MessageRows.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// The state is static because a window procedure is a plain function with no object behind it. One
// copy serves all tests, so the fixture resets it.
struct Owner {
    // One line per notification in order of arrival, naming items by their lParam, so a test can
    // compare the sequence as well as the contents.
    static inline std::vector<std::string> log;
    // A test's own reply to notifications; while it is empty the owner answers 0, which lets
    // things go on as usual.
    static inline std::function<LRESULT(NMHDR*)> answer;
    // A set, so an item asked about again on a repaint still counts once.
    static inline std::set<LPARAM> asked; // items TVN_GETDISPINFO asked about

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
    {
        if (message != WM_NOTIFY)
            return DefWindowProcA(hwnd, message, wparam, lparam);
        auto* h = reinterpret_cast<NMHDR*>(lparam);
        // Both notification structures begin with an NMHDR, so the code decides which cast is
        // valid. This pointer is read only in the cases that carry an NMTREEVIEW.
        auto* tv = reinterpret_cast<NMTREEVIEWA*>(lparam);
        // A zeroed item reads as "0", which is how "selchanging 0>1" shows that there was no caret
        // before.
        auto text_of = [](const TVITEMA& item) { return std::to_string(item.lParam); };
        switch (h->code) {
        case TVN_GETDISPINFOA: {
            auto* info = reinterpret_cast<NMTVDISPINFOA*>(lparam);
            asked.insert(info->item.lParam);
            // Written into the buffer the control offers and cut at its size; the item with value
            // 500 becomes "Callback 500".
            if (info->item.mask & TVIF_TEXT)
                snprintf(info->item.pszText, size_t(info->item.cchTextMax), "Callback %d", int(info->item.lParam));
            // Claims a child for the item without inserting one.
            if (info->item.mask & TVIF_CHILDREN)
                info->item.cChildren = 1;
            break;
        }
        case TVN_SELCHANGINGA:
            // The action tells what moved the caret: 1 is the mouse (TVC_BYMOUSE), 2 the keyboard
            // (TVC_BYKEYBOARD).
            log.push_back("selchanging " + text_of(tv->itemOld) + ">" + text_of(tv->itemNew) + " by "
                          + std::to_string(tv->action));
            break;
        case TVN_SELCHANGEDA:
            log.push_back("selchanged " + text_of(tv->itemOld) + ">" + text_of(tv->itemNew));
            break;
        case TVN_ITEMEXPANDINGA:
            // The action here is the TVE_ code: 1 for a collapse, 2 for an expansion.
            log.push_back("expanding " + text_of(tv->itemNew) + " " + std::to_string(tv->action));
            break;
        case TVN_ITEMEXPANDEDA:
            log.push_back("expanded " + text_of(tv->itemNew) + " " + std::to_string(tv->action));
            break;
        case TVN_DELETEITEMA:
            // A deletion describes its item in itemOld; itemNew is not used for it.
            log.push_back("delete " + text_of(tv->itemOld));
            break;
        case TVN_BEGINDRAGA:
            log.push_back("begindrag " + text_of(tv->itemNew));
            break;
        case TVN_KEYDOWN:
            log.push_back("key " + std::to_string(reinterpret_cast<NMTVKEYDOWN*>(lparam)->wVKey));
            break;
        case TVN_BEGINLABELEDITA:
            log.push_back("begin");
            break;
        case TVN_ENDLABELEDITA: {
            auto* info = reinterpret_cast<NMTVDISPINFOA*>(lparam);
            // A cancelled edit carries a null text. Logging it as "(null)" keeps it apart from a
            // label edited to nothing, and keeps a null out of std::string.
            log.push_back(std::string("end ") + (info->item.pszText ? info->item.pszText : "(null)"));
            break;
        }
        case NM_CLICK:
            log.push_back("click");
            break;
        case NM_DBLCLK:
            log.push_back("dblclk");
            break;
        }
        // Asked after the logging, so refused notifications are in the log too. What a nonzero
        // reply means depends on the code: it refuses a caret change, an expansion or the start of
        // an edit, but accepts the text at an edit's end.
        return answer ? answer(h) : 0;
    }
};

// The members are public because the actions in the last test are lambdas that work on the fixture
// from outside.
class TreeViewTest : public ::testing::Test {
public:
    void SetUp() override
    {
        lintavo::user::UseFakeClock(true);
        // A function-local static, so the class is registered once per process; registering the
        // same name again for each test would fail.
        static ATOM atom = [] {
            WNDCLASSA wc {};
            wc.lpfnWndProc = Owner::Proc;
            wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            wc.lpszClassName = "TreeViewOwner";
            return RegisterClassA(&wc);
        }();
        (void)atom;
        Owner::log.clear();
        Owner::asked.clear();
        Owner::answer = nullptr;
        m_owner = CreateWindowExA(0, "TreeViewOwner", "", WS_POPUP | WS_VISIBLE, 40, 40, 400, 300, nullptr, nullptr,
                                  nullptr, nullptr);
        // Keys reach the tree through the focus, which needs an active top-level window.
        SetActiveWindow(m_owner);
    }
    void TearDown() override
    {
        // Dropped before the window goes: destroying the tree can still notify the owner, and the
        // answer may hold references to locals of a test body that has already returned.
        Owner::answer = nullptr;
        DestroyWindow(m_owner);
        ua::Pump();
        lintavo::user::UseFakeClock(false);
    }
    HWND Tree(DWORD style)
    {
        // m_tree always names the newest tree, and the helpers below work on that one. An earlier
        // tree is not destroyed by this call.
        m_tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, 250, 200,
                                 m_owner, reinterpret_cast<HMENU>(9), nullptr, nullptr);
        return m_tree;
    }
    // An item whose value is `param` (the log names items by it).
    HTREEITEM Add(HTREEITEM parent, const char* text, LPARAM param, HTREEITEM after = TVI_LAST)
    {
        TVINSERTSTRUCTA insert {};
        insert.hParent = parent;
        insert.hInsertAfter = after;
        // Neither children nor image are in the mask, so an item made here has a button only
        // through children really inserted under it.
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<char*>(text);
        insert.item.lParam = param;
        return reinterpret_cast<HTREEITEM>(SendMessageA(m_tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    HTREEITEM Next(HTREEITEM item, UINT code)
    {
        // The relation goes in wParam and the item in lParam; the root, first visible and caret
        // queries start from no item, so callers pass null.
        return reinterpret_cast<HTREEITEM>(SendMessageA(m_tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    std::string Text(HTREEITEM item)
    {
        // Empty to begin with, so a failed read gives an empty string. Reading a callback item
        // makes the tree ask the owner for its text.
        char buffer[64] = "";
        TVITEMA tv {};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = buffer;
        tv.cchTextMax = sizeof buffer;
        SendMessageA(m_tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
        return buffer;
    }
    UINT State(HTREEITEM item)
    {
        // The mask takes the low 16 bits: selected, bold, expanded and the state image index.
        // Callers pick out the bits they mean.
        return UINT(SendMessageA(m_tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), 0xFFFF));
    }
    RECT Label(HTREEITEM item)
    {
        // This message takes the item's handle in the first bytes of the rectangle it then
        // overwrites with its answer. TRUE asks for the label alone and not the whole row.
        RECT r {};
        *reinterpret_cast<HTREEITEM*>(&r) = item;
        SendMessageA(m_tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // In the coordinates the mouse helpers take. The rectangle is only good until rows move, so
    // tests measure again after expanding.
    POINT Middle(const RECT& r) { return ua::ClientPoint(m_tree, (r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    LRESULT Expand(HTREEITEM item, UINT code)
    {
        return SendMessageA(m_tree, TVM_EXPAND, code, reinterpret_cast<LPARAM>(item));
    }

    HWND m_owner {};
    HWND m_tree {};
};

TEST_F(TreeViewTest, MessagesKeepTheItemsInTheirPlaces)
{
    Tree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    HTREEITEM b = Add(TVI_ROOT, "Bravo", 2);
    HTREEITEM a = Add(TVI_ROOT, "Alpha", 1, TVI_FIRST);
    HTREEITEM d = Add(TVI_ROOT, "Delta", 4);
    // Lands between Bravo and Delta; a byte-wise comparison would put the lower-case "c" after
    // "Delta".
    HTREEITEM c = Add(TVI_ROOT, "charlie", 3, TVI_SORT); // sorted without case
    HTREEITEM c1 = Add(c, "Two", 32);
    HTREEITEM c0 = Add(c, "One", 31, TVI_FIRST);
    struct Row {
        const char* name;
        UINT code;
        HTREEITEM from, answer;
    };
    // The top level now reads Alpha, Bravo, charlie, Delta, though inserted in another order, and
    // charlie holds One and Two but is still collapsed.
    Row rows[] = {
        { "root", TVGN_ROOT, nullptr, a },
        { "next", TVGN_NEXT, a, b },
        { "sorted in", TVGN_NEXT, b, c },
        { "after it", TVGN_NEXT, c, d },
        { "none after the last", TVGN_NEXT, d, nullptr },
        { "previous", TVGN_PREVIOUS, b, a },
        { "child", TVGN_CHILD, c, c0 },
        { "parent", TVGN_PARENT, c1, c },
        { "no parent at the top", TVGN_PARENT, a, nullptr },
        { "collapsed children are not visible", TVGN_NEXTVISIBLE, c, d },
        { "first visible", TVGN_FIRSTVISIBLE, nullptr, a },
        { "previous visible", TVGN_PREVIOUSVISIBLE, b, a },
        { "no caret yet", TVGN_CARET, nullptr, nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Next(row.from, row.code), row.answer);
    }
    EXPECT_EQ(SendMessageA(m_tree, TVM_GETCOUNT, 0, 0), 6);
    EXPECT_EQ(Text(c), "charlie");
    EXPECT_TRUE(Expand(c, TVE_EXPAND));
    // The same question answered Delta while charlie was collapsed.
    EXPECT_EQ(Next(c, TVGN_NEXTVISIBLE), c0);
    // The second bit remembers that the item has been opened before; a later collapse without a
    // reset leaves it set.
    EXPECT_EQ(State(c) & (TVIS_EXPANDED | TVIS_EXPANDEDONCE), UINT(TVIS_EXPANDED | TVIS_EXPANDEDONCE));
    // Items keep their values and take new ones.
    TVITEMA item {};
    item.mask = TVIF_TEXT | TVIF_STATE;
    item.hItem = b;
    item.pszText = const_cast<char*>("Beta");
    // Only bits in stateMask change, so setting bold leaves the item's other state as it was.
    item.state = item.stateMask = TVIS_BOLD;
    EXPECT_TRUE(SendMessageA(m_tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(Text(b), "Beta");
    EXPECT_TRUE(State(b) & TVIS_BOLD);
    // Sorting the children by their texts.
    SendMessageA(m_tree, TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(c));
    // "One" already stood before "Two", so sorting must leave the order alone.
    EXPECT_EQ(Next(c, TVGN_CHILD), c0);
    // Deleting an item deletes its children, each told.
    Owner::log.clear();
    EXPECT_TRUE(SendMessageA(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(c)));
    // The parent is reported before its children, and the children in their order.
    EXPECT_EQ(Owner::log, (std::vector<std::string> { "delete 3", "delete 31", "delete 32" }));
    EXPECT_EQ(SendMessageA(m_tree, TVM_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(Next(b, TVGN_NEXT), d);
    // A handle that is gone answers nothing.
    EXPECT_FALSE(Next(c, TVGN_CHILD));
    EXPECT_FALSE(Expand(c, TVE_EXPAND));
    // TVI_ROOT stands for the whole tree, so this one call empties it.
    EXPECT_TRUE(SendMessageA(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
    EXPECT_EQ(SendMessageA(m_tree, TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(TreeViewTest, CallbackItemsAreAskedOnlyWhenDrawnOrRead)
{
    Tree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    std::vector<HTREEITEM> items;
    // Far more items than fit the window, so asking for all of them instead of those in view would
    // be plain from the count.
    for (int i = 0; i < 1000; ++i) {
        TVINSERTSTRUCTA insert {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE;
        insert.item.pszText = LPSTR_TEXTCALLBACKA;
        insert.item.cChildren = I_CHILDRENCALLBACK;
        insert.item.iImage = I_IMAGECALLBACK;
        insert.item.lParam = i;
        items.push_back(
            reinterpret_cast<HTREEITEM>(SendMessageA(m_tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert))));
    }
    EXPECT_TRUE(Owner::asked.empty()); // inserting asks nothing
    ua::Pump();                        // drawn
    // Counts the rows that fit completely; one more may be partly in view at the bottom and is
    // drawn too, hence the bound of page + 1.
    int page = int(SendMessageA(m_tree, TVM_GETVISIBLECOUNT, 0, 0));
    ASSERT_GT(page, 5);
    EXPECT_GE(int(Owner::asked.size()), page);
    EXPECT_LE(int(Owner::asked.size()), page + 1);
    EXPECT_TRUE(Owner::asked.count(0));
    EXPECT_FALSE(Owner::asked.count(500));
    // Read: asked then.
    EXPECT_EQ(Text(items[500]), "Callback 500");
    EXPECT_TRUE(Owner::asked.count(500));
    // The drawn rows, at most page + 1, and the single item just read.
    EXPECT_EQ(int(Owner::asked.size()) <= page + 2, true);
}

TEST_F(TreeViewTest, ExpandingMayBeRefusedAndACollapseResetAsksAgain)
{
    Tree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    HTREEITEM folder = Add(TVI_ROOT, "Folder", 1);
    // The owner fills the children when the folder first opens, as a
    // browser of remote folders does with a placeholder child.
    Add(folder, "", 0);
    int fills = 0;
    HWND tree = m_tree;
    // Changes the tree from inside its own notification, so the tree must look at the children
    // again after the owner returns and not rely on what it saw before asking.
    Owner::answer = [&](NMHDR* h) -> LRESULT {
        auto* tv = reinterpret_cast<NMTREEVIEWA*>(h);
        // Collapses send the same code with TVE_COLLAPSE and must not fill the folder again.
        if (h->code == TVN_ITEMEXPANDINGA && tv->action == TVE_EXPAND) {
            // 99 is the value given to the item "Locked" further down.
            if (tv->itemNew.lParam == 99)
                return TRUE; // refused
            HTREEITEM first = reinterpret_cast<HTREEITEM>(
                SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(tv->itemNew.hItem)));
            // On the first fill this removes the placeholder. After a collapse with reset the
            // folder has no child left, so there is nothing to delete.
            if (first)
                SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(first));
            ++fills;
            for (int i = 0; i < 3; ++i) {
                TVINSERTSTRUCTA insert {};
                insert.hParent = tv->itemNew.hItem;
                insert.hInsertAfter = TVI_LAST;
                insert.item.mask = TVIF_TEXT | TVIF_PARAM;
                insert.item.pszText = const_cast<char*>("Sub");
                insert.item.lParam = 10 + i;
                SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
            }
        }
        return 0;
    };
    // A click on the button opens it.
    RECT label = Label(folder);
    // Root items have buttons because of TVS_LINESATROOT; 14 pixels left of the label falls on
    // this one.
    ua::Click(ua::ClientPoint(m_tree, label.left - 14, (label.top + label.bottom) / 2));
    ua::Pump();
    EXPECT_EQ(fills, 1);
    EXPECT_TRUE(State(folder) & TVIS_EXPANDED);
    // The folder and its three new children; the placeholder is gone.
    EXPECT_EQ(SendMessageA(m_tree, TVM_GETCOUNT, 0, 0), 4);
    // Collapsing with a reset deletes the children, each told, and clears
    // "expanded once"; the next expansion asks the owner again.
    Owner::log.clear();
    EXPECT_TRUE(Expand(folder, TVE_COLLAPSE | TVE_COLLAPSERESET));
    // The deletions fall between the two collapse notifications. The action is reported as plain
    // TVE_COLLAPSE, 1, without the reset flag.
    EXPECT_EQ(Owner::log,
              (std::vector<std::string> { "expanding 1 1", "delete 10", "delete 11", "delete 12", "expanded 1 1" }));
    EXPECT_EQ(State(folder) & (TVIS_EXPANDED | TVIS_EXPANDEDONCE), 0u);
    EXPECT_FALSE(Next(folder, TVGN_CHILD));
    // With no children and no child count, there is nothing to expand;
    // with a child count the owner is asked.
    EXPECT_FALSE(Expand(folder, TVE_EXPAND));
    TVITEMA item {};
    item.mask = TVIF_CHILDREN;
    item.hItem = folder;
    // Claims a child that does not exist yet, which is enough for the tree to ask the owner to
    // supply it.
    item.cChildren = 1;
    SendMessageA(m_tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_TRUE(Expand(folder, TVE_EXPAND));
    EXPECT_EQ(fills, 2);
    // Once expanded, TVM_EXPAND does not ask again until a reset.
    Expand(folder, TVE_COLLAPSE);
    Expand(folder, TVE_EXPAND);
    EXPECT_EQ(fills, 2);

    // A refused expansion keeps the item collapsed.
    HTREEITEM locked = Add(TVI_ROOT, "Locked", 99);
    Add(locked, "Hidden", 100);
    EXPECT_FALSE(Expand(locked, TVE_EXPAND));
    EXPECT_FALSE(State(locked) & TVIS_EXPANDED);
    // The same refusal by the keyboard: with the caret on the item, Right takes the expanding path
    // and must respect the answer too.
    SendMessageA(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(locked));
    SetFocus(m_tree);
    ua::PressKey(VK_RIGHT);
    ua::Pump();
    EXPECT_FALSE(State(locked) & TVIS_EXPANDED);
}

TEST_F(TreeViewTest, MouseAndKeysMoveTheCaretWithItsNotifications)
{
    Tree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
    HTREEITEM a = Add(TVI_ROOT, "Alpha", 1);
    HTREEITEM b = Add(TVI_ROOT, "Bravo", 2);
    HTREEITEM b1 = Add(b, "Bee one", 21);
    HTREEITEM b2 = Add(b, "Bee two", 22);
    HTREEITEM c = Add(TVI_ROOT, "Charlie", 3);
    ua::Pump();
    ua::Click(Middle(Label(a)));
    ua::Pump();
    // The caret has already moved by the time NM_CLICK arrives, and an owner handling the click
    // can rely on that.
    EXPECT_EQ(Owner::log, (std::vector<std::string> { "selchanging 0>1 by 1", "selchanged 0>1", "click" }));
    EXPECT_EQ(Next(nullptr, TVGN_CARET), a);
    EXPECT_TRUE(State(a) & TVIS_SELECTED);
    // The owner may refuse a change of the caret.
    Owner::answer = [](NMHDR* h) { return LRESULT(h->code == TVN_SELCHANGINGA); };
    ua::Click(Middle(Label(c)));
    ua::Pump();
    EXPECT_EQ(Next(nullptr, TVGN_CARET), a);
    Owner::answer = nullptr;

    struct Row {
        const char* name;
        UINT key;
        HTREEITEM caret;
        bool b_expanded;
    };
    // The rows chain, starting with the caret on Alpha. Right on a closed item opens it without
    // moving, and on an open one goes to its first child; Left undoes these in reverse, first out
    // to the parent, then closing it. The last column is Bravo's state after the key.
    Row rows[] = {
        { "Down", VK_DOWN, b, false },
        { "Right opens", VK_RIGHT, b, true },
        { "Right again goes in", VK_RIGHT, b1, true },
        { "Down to the sibling", VK_DOWN, b2, true },
        { "Left goes out", VK_LEFT, b, true },
        { "Left closes", VK_LEFT, b, false },
        { "Plus opens", VK_ADD, b, true },
        { "Minus closes", VK_SUBTRACT, b, false },
        { "End", VK_END, c, false },
        { "Home", VK_HOME, a, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Owner::log.clear();
        ua::PressKey(row.key);
        ua::Pump();
        // The key itself is reported before anything it causes.
        EXPECT_EQ(Owner::log.front(), "key " + std::to_string(row.key));
        EXPECT_EQ(Next(nullptr, TVGN_CARET), row.caret);
        EXPECT_EQ((State(b) & TVIS_EXPANDED) != 0, row.b_expanded);
    }
    Owner::log.clear();
    ua::PressKey(VK_DOWN);
    ua::Pump();
    // Home left the caret on Alpha, so Down moves 1 to 2; 40 is VK_DOWN and "by 2" means the
    // keyboard.
    EXPECT_EQ(Owner::log, (std::vector<std::string> { "key 40", "selchanging 1>2 by 2", "selchanged 1>2" }));
    // Type-ahead.
    ua::Type("ch");
    ua::Pump();
    EXPECT_EQ(Next(nullptr, TVGN_CARET), c);
    // A double click on a label opens or closes the item.
    ua::DoubleClick(Middle(Label(b)));
    ua::Pump();
    EXPECT_TRUE(State(b) & TVIS_EXPANDED);
    // A collapse that hides the caret brings it to the collapsed item.
    SendMessageA(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b2));
    Expand(b, TVE_COLLAPSE);
    EXPECT_EQ(Next(nullptr, TVGN_CARET), b);
    // Selecting a hidden item opens its parents.
    SendMessageA(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b1));
    EXPECT_TRUE(State(b) & TVIS_EXPANDED);

    // A press on an item moved past the drag distance starts a drag.
    Owner::log.clear();
    // Measured only now, because Charlie's row moved down when Bravo opened.
    RECT r = Label(c);
    ua::Drag(Middle(r), ua::ClientPoint(m_tree, r.left + 40, r.top + 30));
    ua::Pump();
    // Searched for rather than compared whole, since the press may log caret changes as well.
    EXPECT_NE(std::find(Owner::log.begin(), Owner::log.end(), "begindrag 3"), Owner::log.end());
}

TEST_F(TreeViewTest, HitTestsNameThePartsOfARow)
{
    Tree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    HTREEITEM a = Add(TVI_ROOT, "Alpha", 1);
    HTREEITEM a1 = Add(a, "Inside", 11);
    Expand(a, TVE_EXPAND);
    RECT label = Label(a1);
    int y = (label.top + label.bottom) / 2;
    RECT parent_label = Label(a);
    int parent_y = (parent_label.top + parent_label.bottom) / 2;
    struct Row {
        const char* name;
        POINT point;
        UINT flags;
        HTREEITEM item;
    };
    // The points are taken from measured labels, so they hold for any font. The child's indent is
    // tested at x = 2, under its parent's level, and the button on the parent's row, since the
    // child has none of its own.
    Row rows[] = {
        { "label", { label.left + 5, y }, TVHT_ONITEMLABEL, a1 },
        { "right of the label", { label.right + 20, y }, TVHT_ONITEMRIGHT, a1 },
        { "indent", { 2, y }, TVHT_ONITEMINDENT, a1 },
        { "button", { parent_label.left - 10, parent_y }, TVHT_ONITEMBUTTON, a },
        { "below the items", { 20, 150 }, TVHT_NOWHERE, nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TVHITTESTINFO hit {};
        hit.pt = row.point;
        SendMessageA(m_tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        EXPECT_EQ(hit.flags, row.flags);
        EXPECT_EQ(hit.hItem, row.item);
    }
    EXPECT_GT(label.left, parent_label.left); // indented a level

    // With state images, the item's state image comes before its label.
    HIMAGELIST states = ImageList_Create(13, 13, ILC_COLOR24 | ILC_MASK, 2, 2);
    HDC screen = GetDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(screen, 26, 13);
    ReleaseDC(nullptr, screen);
    ImageList_AddMasked(states, picture, RGB(255, 0, 255));
    // The image list keeps its own copy of the pixels, so the bitmap can go at once.
    DeleteObject(picture);
    SendMessageA(m_tree, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(states));
    TVITEMA item {};
    item.mask = TVIF_STATE;
    item.hItem = a1;
    // The index sits in bits 12 to 15 of the state, so 1 becomes 0x1000. The mask on the next line
    // limits the change to those bits.
    item.state = INDEXTOSTATEIMAGEMASK(1);
    item.stateMask = TVIS_STATEIMAGEMASK;
    SendMessageA(m_tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    RECT moved = Label(a1);
    // The label gives way by exactly the image's width.
    EXPECT_EQ(moved.left, label.left + 13);
    TVHITTESTINFO hit {};
    // Six pixels left of the moved label is within the 13 the image takes up.
    hit.pt = { moved.left - 6, y };
    SendMessageA(m_tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.flags, UINT(TVHT_ONITEMSTATEICON));
    EXPECT_EQ(hit.hItem, a1);
    // Taken away from the tree before it is destroyed, so the tree is not left holding a dead
    // list.
    SendMessageA(m_tree, TVM_SETIMAGELIST, TVSIL_STATE, 0);
    ImageList_Destroy(states);
}

TEST_F(TreeViewTest, EachItemIsPaintedByItsOwnSelection)
{
    Tree(TVS_SHOWSELALWAYS);
    HTREEITEM items[3] = { Add(TVI_ROOT, "One", 1), Add(TVI_ROOT, "Two", 2), Add(TVI_ROOT, "Three", 3) };
    // The owner keeps the first and the last selected, as a tree with
    // several selected items does.
    for (HTREEITEM item : { items[0], items[2] }) {
        TVITEMA tv {};
        tv.mask = TVIF_STATE;
        tv.hItem = item;
        tv.state = tv.stateMask = TVIS_SELECTED;
        SendMessageA(m_tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    }
    // With the focus the selected rows use COLOR_HIGHLIGHT, the colour compared below; an
    // unfocused tree may show them in another.
    SetFocus(m_tree);
    ua::Pump();
    HDC dc = GetDC(m_tree);
    for (int i = 0; i < 3; ++i) {
        RECT r = Label(items[i]);
        // Looks one pixel in from the label's corner, at background rather than letters. Only the
        // middle item, index 1, must lack the highlight.
        EXPECT_EQ(GetPixel(dc, r.left + 1, r.top + 1) == GetSysColor(COLOR_HIGHLIGHT), i != 1) << i;
    }
    ReleaseDC(m_tree, dc);
}

TEST_F(TreeViewTest, ASlowSecondClickOnTheCaretsLabelEdits)
{
    Tree(TVS_EDITLABELS);
    HTREEITEM a = Add(TVI_ROOT, "Alpha", 1);
    ua::Pump();
    POINT label = Middle(Label(a));
    // This first click only makes the item the caret. Editing needs a later click on a label that
    // already has it.
    ua::Click(label);
    ua::Pump();
    // Long enough that the next click counts as a second single click and not as the other half of
    // a double click.
    lintavo::user::AdvanceFakeClock(GetDoubleClickTime() + 100);
    ua::Click(label);
    ua::Pump();
    // The tree waits because a double click may still follow, so the box must not be there yet.
    EXPECT_FALSE(SendMessageA(m_tree, TVM_GETEDITCONTROL, 0, 0)); // not before the double-click time
    // Runs out that wait with no further click, and the box opens.
    lintavo::user::AdvanceFakeClock(GetDoubleClickTime() + 10);
    ua::Pump();
    HWND box = reinterpret_cast<HWND>(SendMessageA(m_tree, TVM_GETEDITCONTROL, 0, 0));
    ASSERT_TRUE(box);
    EXPECT_EQ(ua::TextOf(box), "Alpha");
    ua::PressKey(VK_ESCAPE);
    ua::Pump();
    // Escape still ends the edit with a notification, but with no text.
    EXPECT_EQ(Owner::log.back(), "end (null)");
}

TEST_F(TreeViewTest, LabelEditingKeepsTheTextTheOwnerAccepts)
{
    Tree(TVS_EDITLABELS);
    HTREEITEM a = Add(TVI_ROOT, "Alpha", 1);
    // The reply is 1 for the edit's end, which accepts the text, and 0 for its beginning, which
    // allows it.
    Owner::answer = [](NMHDR* h) { return LRESULT(h->code == TVN_ENDLABELEDITA); };
    HWND box = reinterpret_cast<HWND>(SendMessageA(m_tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(a)));
    ASSERT_TRUE(box);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(m_tree, TVM_GETEDITCONTROL, 0, 0)), box);
    EXPECT_EQ(ua::TextOf(box), "Alpha");
    // Typed without setting the focus first: the box has it once the edit starts, with the old
    // text selected, so typing replaces "Alpha". The newline acts as Enter and commits.
    ua::Type("Omega\n");
    ua::Pump();
    EXPECT_EQ(Text(a), "Omega");
    EXPECT_EQ(Owner::log, (std::vector<std::string> { "begin", "end Omega" }));
    // TVM_ENDEDITLABELNOW with TRUE cancels.
    SendMessageA(m_tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(a));
    SendMessageA(m_tree, TVM_ENDEDITLABELNOW, TRUE, 0);
    // The owner would still accept here, so it is the null text that marks the edit as cancelled.
    EXPECT_EQ(Owner::log.back(), "end (null)");
    // A refused start makes no box.
    Owner::answer = [](NMHDR* h) { return LRESULT(h->code == TVN_BEGINLABELEDITA); };
    EXPECT_FALSE(SendMessageA(m_tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(a)));
}

} // namespace

namespace {

// An owner may destroy the tree in answer to any notification; the tree
// then touches nothing it freed (the sanitizer sees it if it does).
TEST_F(TreeViewTest, AnOwnerMayDestroyTheTreeInsideANotification)
{
    // Each row pairs the notification that kills the tree with an action that provokes it. The
    // actions capture nothing and get the fixture and the folder item passed in.
    struct Row {
        const char* name;
        UINT code;
        std::function<void(TreeViewTest&, HTREEITEM)> act;
    };
    Row rows[] = {
        { "caret changed by a click", TVN_SELCHANGEDA,
          [](TreeViewTest& t, HTREEITEM item) { ua::Click(t.Middle(t.Label(item))); } },
        { "expanding by the keyboard", TVN_ITEMEXPANDINGA,
          [](TreeViewTest& t, HTREEITEM item) {
              // Moves the caret to the folder first, so that Right has a closed item with a child
              // to open.
              SendMessageA(t.m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
              SetFocus(t.m_tree);
              ua::PressKey(VK_RIGHT);
          } },
        { "a key", TVN_KEYDOWN,
          [](TreeViewTest& t, HTREEITEM) {
              SetFocus(t.m_tree);
              ua::PressKey(VK_DOWN);
          } },
        { "an edit ending", TVN_ENDLABELEDITA,
          [](TreeViewTest& t, HTREEITEM item) {
              // The edit starts undisturbed, as the owner waits for another code; Enter then ends
              // it and the tree dies while its edit box is closing.
              SendMessageA(t.m_tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item));
              ua::PressKey(VK_RETURN);
          } },
        { "a callback text asked while painting", TVN_GETDISPINFOA,
          [](TreeViewTest& t, HTREEITEM) { InvalidateRect(t.m_tree, nullptr, TRUE); } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The previous row's tree is destroyed, so each row starts with a new one.
        HWND tree = Tree(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS);
        HTREEITEM folder = Add(TVI_ROOT, "Folder", 1);
        Add(folder, "Inside", 2);
        TVINSERTSTRUCTA insert {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        // Gives each tree a text it must ask for when painting, which the last row relies on.
        insert.item.pszText = LPSTR_TEXTCALLBACKA;
        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
        // Paints the tree while no answer is set, so the text requests of the first drawing do not
        // destroy it before the row's action.
        ua::Pump();
        UINT code = row.code;
        // The handle and code are captured by value, so the answer does not depend on m_tree or
        // the loop variable.
        Owner::answer = [tree, code](NMHDR* h) -> LRESULT {
            // Once the tree is gone, a later notification with the same code must not try to
            // destroy it again.
            if (h->code == code && IsWindow(tree))
                DestroyWindow(tree);
            return 0;
        };
        row.act(*this, folder);
        // Input that is still queued is handled here, and so is the painting the last row only
        // asks for with InvalidateRect.
        ua::Pump();
        EXPECT_FALSE(IsWindow(tree));
        // Cleared so that the next tree can be built and drawn without being destroyed.
        Owner::answer = nullptr;
    }
}

} // namespace
