// The report list ("SysListView32") and its header: messages, hit tests,
// selection and focus by mouse and keyboard with their notifications in
// order, owner drawing, scrolling, resizing a column by its divider, and
// label editing (placed through SetWindowPos so that a subclass may move
// it; Enter, Escape, focus loss; an owner that refuses, and one that
// destroys the list while the edit ends).
#include <commctrl.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include "testing/MessageRows.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// The child id of the lists, passed as the menu argument when one is created. The edit box of a
// label edit carries the same id, so Owner::Proc picks out both by this number in WM_COMMAND.
constexpr int kListId = 7;

// The owner of the lists: it logs their notifications and answers them as
// a test says.
struct Owner {
    // These records are static because a window procedure has no object to keep them in. They
    // outlive a test, so SetUp empties them, and List empties the log once more after building a
    // list.
    static inline std::vector<std::string> log;
    // Copies of the structures sent with WM_DRAWITEM. The device context in a copy is of no use
    // after the message returns, so the tests read only the ids, the state and the rectangle.
    static inline std::vector<DRAWITEMSTRUCT> drawn;
    // The result of WM_NOTIFY while set. Empty means 0, which lets a change, a drag or a label
    // edit begin, but turns down the new text at LVN_ENDLABELEDIT.
    static inline std::function<LRESULT(NMHDR*)> answer;
    static inline std::vector<std::string> ended; // LVN_ENDLABELEDIT texts, "(null)" when cancelled
    static inline std::vector<UINT> commands;     // HIWORD of WM_COMMAND from the list's id

    // Gives the short name used in the log. A code not listed gives an empty string and stays out
    // of the log, so exact comparisons of the log do not depend on it; `answer` still sees it.
    static std::string Name(const NMHDR* h)
    {
        switch (h->code) {
        case LVN_ITEMCHANGING:
            return "changing";
        case LVN_ITEMCHANGED:
            return "changed";
        case LVN_DELETEITEM:
            return "delete";
        case LVN_DELETEALLITEMS:
            return "deleteall";
        case LVN_BEGINLABELEDITA:
            return "begin";
        case LVN_ENDLABELEDITA:
            return "end";
        case LVN_COLUMNCLICK:
            return "columnclick";
        case LVN_KEYDOWN:
            return "key";
        case NM_CLICK:
            return "click";
        case NM_DBLCLK:
            return "dblclk";
        case NM_RCLICK:
            return "rclick";
        case NM_RETURN:
            return "return";
        case HDN_BEGINTRACKA:
            return "hdn-begintrack";
        case HDN_TRACKA:
            return "hdn-track";
        case HDN_ENDTRACKA:
            return "hdn-endtrack";
        case HDN_ITEMCHANGINGA:
            return "hdn-changing";
        case HDN_ITEMCHANGEDA:
            return "hdn-changed";
        case HDN_ITEMCLICKA:
            return "hdn-click";
        }
        return {};
    }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
    {
        switch (message) {
        case WM_NOTIFY: {
            auto* h = reinterpret_cast<NMHDR*>(lparam);
            std::string name = Name(h);
            if (h->code == LVN_ITEMCHANGING || h->code == LVN_ITEMCHANGED) {
                auto* nm = reinterpret_cast<NMLISTVIEW*>(lparam);
                // Written as "item old>new" in LVIS bits, where focused is 1 and selected is 2. An
                // item gaining both reads "changed 2 0>3", and one losing both "changed 2 3>0".
                name += " " + std::to_string(nm->iItem) + " " + std::to_string(nm->uOldState) + ">"
                    + std::to_string(nm->uNewState);
            } else if (h->code == NM_CLICK || h->code == NM_DBLCLK || h->code == NM_RCLICK) {
                auto* nm = reinterpret_cast<NMITEMACTIVATE*>(lparam);
                name += " " + std::to_string(nm->iItem) + "," + std::to_string(nm->iSubItem);
            } else if (h->code == LVN_COLUMNCLICK) {
                name += " " + std::to_string(reinterpret_cast<NMLISTVIEW*>(lparam)->iSubItem);
            } else if (h->code == LVN_ENDLABELEDITA) {
                auto* nm = reinterpret_cast<NMLVDISPINFOA*>(lparam);
                // The text is copied here, since the pointer belongs to the sender and need not
                // outlast the notification. A null pointer means the edit was cancelled, and must
                // not reach the string's constructor.
                ended.push_back(nm->item.pszText ? nm->item.pszText : "(null)");
            } else if (h->code == HDN_ENDTRACKA || h->code == HDN_ITEMCHANGEDA) {
                auto* nm = reinterpret_cast<NMHEADERA*>(lparam);
                // The new width follows the name, so a column set to 95 logs "hdn-changed 95".
                // HDN_ITEMCHANGING is logged without a width, and -1 stands for a notification
                // that brings no item.
                name += " " + std::to_string(nm->pitem ? nm->pitem->cxy : -1);
            } else if (h->code == LVN_KEYDOWN) {
                name += " " + std::to_string(reinterpret_cast<NMLVKEYDOWN*>(lparam)->wVKey);
            }
            // HDN_TRACK repeats while the divider is dragged, so its count depends on the mouse
            // moves; it is left out to keep the log predictable.
            if (!name.empty() && h->code != HDN_TRACKA)
                log.push_back(name);
            // The answer runs last because it may destroy the list that sent the notification. By
            // then the log entry is written, and the structure is not read again here.
            return answer ? answer(h) : 0;
        }
        case WM_DRAWITEM:
            drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lparam));
            return TRUE;
        case WM_COMMAND:
            // The low word is the sender's id and the high word the notification code, such as
            // EN_CHANGE from the box of a label edit.
            if (LOWORD(wparam) == kListId)
                commands.push_back(HIWORD(wparam));
            return 0;
        }
        return DefWindowProcA(hwnd, message, wparam, lparam);
    }
};

// Gives each test a fresh owner window on a fake clock, and helpers that wrap the list's messages.
// The helpers work on m_list, so List must run before them, and a later call of List turns them to
// the newer list.
class ListViewTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The tests step the time themselves with AdvanceFakeClock, so double clicks, type-ahead
        // and the delayed label edit do not hang on the speed of the machine.
        lintavo::user::UseFakeClock(true);
        // A static initialiser runs once for the process, while SetUp runs for each test.
        // Registering the same class name a second time would fail.
        static ATOM atom = [] {
            WNDCLASSA wc {};
            wc.lpfnWndProc = Owner::Proc;
            wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            wc.lpszClassName = "ListViewOwner";
            return RegisterClassA(&wc);
        }();
        (void)atom;
        Owner::log.clear();
        Owner::drawn.clear();
        Owner::ended.clear();
        Owner::commands.clear();
        Owner::answer = nullptr;
        // A popup without a border, so its client area starts at 40,40 on the screen, and a list
        // placed at 10,10 has its window corner at 50,50.
        m_owner = CreateWindowExA(0, "ListViewOwner", "", WS_POPUP | WS_VISIBLE, 40, 40, 400, 300, nullptr, nullptr,
                                  nullptr, nullptr);
        SetActiveWindow(m_owner);
    }
    void TearDown() override
    {
        // The answer goes first. Destroying the owner destroys its lists, whose last notifications
        // still reach Proc, and an answer may hold references to locals of a test body that has
        // already ended.
        Owner::answer = nullptr;
        DestroyWindow(m_owner);
        for (HIMAGELIST list : m_images)
            ImageList_Destroy(list);
        ua::Pump();
        lintavo::user::UseFakeClock(false);
    }

    // A report list of 300 by 200 with columns "Name" (120) and "Size" (80)
    // and `rows` items "Item n" / "n KB".
    HWND List(DWORD style, int rows)
    {
        // A list made earlier in the same test is not destroyed here; it stays a child of the
        // owner until the owner goes. m_list must be set before the calls below, which send their
        // messages to it.
        m_list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | style, 10, 10,
                                 300, 200, m_owner, reinterpret_cast<HMENU>(kListId), nullptr, nullptr);
        Column(0, "Name", 120);
        Column(1, "Size", 80, LVCFMT_RIGHT);
        for (int i = 0; i < rows; ++i) {
            std::string name = "Item " + std::to_string(i);
            std::string size = std::to_string(i) + " KB";
            Insert(i, name.c_str());
            SetText(i, 1, size.c_str());
        }
        // Pumping first lets pending messages of the set-up run, so that what they log is cleared
        // too and a test starts from an empty log. Only the log is cleared: `drawn`, `ended` and
        // `commands` keep what they hold.
        ua::Pump();
        Owner::log.clear();
        return m_list;
    }
    void Column(int index, const char* title, int width, int fmt = LVCFMT_LEFT)
    {
        LVCOLUMNA column {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        // The structure serves for reading and writing, hence its non-const pointer; an insertion
        // only reads the text.
        column.pszText = const_cast<char*>(title);
        column.cx = width;
        column.fmt = fmt;
        SendMessageA(m_list, LVM_INSERTCOLUMNA, WPARAM(index), reinterpret_cast<LPARAM>(&column));
    }
    // Returns the index the item received, which differs from `index` when that lies past the end,
    // or -1 on failure.
    LRESULT Insert(int index, const char* text, LPARAM param = 0)
    {
        LVITEMA item {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = index;
        item.pszText = const_cast<char*>(text);
        item.lParam = param;
        return SendMessageA(m_list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    void SetText(int index, int subitem, const char* text)
    {
        // LVM_SETITEMTEXT takes the row from wParam and needs no mask, so the sub-item and the
        // text are enough.
        LVITEMA item {};
        item.iSubItem = subitem;
        item.pszText = const_cast<char*>(text);
        SendMessageA(m_list, LVM_SETITEMTEXTA, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    }
    std::string Text(int index, int subitem = 0)
    {
        // Holds 63 characters and the terminating null; a longer text comes back cut. It starts
        // empty, so an item without text gives an empty string.
        char buffer[64] = "";
        LVITEMA item {};
        item.iSubItem = subitem;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        SendMessageA(m_list, LVM_GETITEMTEXTA, WPARAM(index), reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
    // With the default mask the result is 0 for a plain item, 1 for focused, 2 for selected and 3
    // for both. State image bits show only when the mask asks for them.
    UINT State(int index, UINT mask = LVIS_SELECTED | LVIS_FOCUSED)
    {
        return UINT(SendMessageA(m_list, LVM_GETITEMSTATE, WPARAM(index), mask));
    }
    // Bits outside `mask` keep their value, so an item can gain the focus without losing its
    // selection. Index -1 addresses all items.
    void SetState(int index, UINT state, UINT mask)
    {
        LVITEMA item {};
        item.state = state;
        item.stateMask = mask;
        SendMessageA(m_list, LVM_SETITEMSTATE, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    }
    RECT ItemRect(int index, int code)
    {
        RECT r {};
        // LVM_GETITEMRECT reads the wanted part (LVIR_ICON, LVIR_LABEL or LVIR_BOUNDS) from
        // `left`, then overwrites the rectangle with client coordinates.
        r.left = code;
        SendMessageA(m_list, LVM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // A point of the list's client area on the screen.
    POINT At(int x, int y) { return ua::ClientPoint(m_list, x, y); }
    // Takes a rectangle in the list's client coordinates, as ItemRect gives it, and returns a
    // screen point for the mouse helpers.
    POINT Middle(const RECT& r) { return At((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    // An image list of `count` images of one colour each.
    HIMAGELIST Images(int cx, int cy, std::initializer_list<COLORREF> colours)
    {
        HIMAGELIST list = ImageList_Create(cx, cy, ILC_COLOR24 | ILC_MASK, 4, 4);
        HDC screen = GetDC(nullptr);
        for (COLORREF colour : colours) {
            // Made from the screen's device context: a new memory context holds a monochrome
            // bitmap, and a bitmap compatible with that would have no colours.
            HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
            HDC dc = CreateCompatibleDC(screen);
            HGDIOBJ old = SelectObject(dc, bitmap);
            RECT r { 0, 0, cx, cy };
            HBRUSH brush = CreateSolidBrush(colour);
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            // The bitmap must be out of the device context before the image list takes it, since a
            // bitmap still selected there cannot be used elsewhere.
            SelectObject(dc, old);
            DeleteDC(dc);
            // Magenta is the transparent colour here, so an image filled with it would not show at
            // all. The image list copies the pixels, which lets the bitmap be deleted afterwards.
            ImageList_AddMasked(list, bitmap, RGB(255, 0, 255));
            DeleteObject(bitmap);
        }
        ReleaseDC(nullptr, screen);
        m_images.push_back(list);
        return list;
    }

    HWND m_owner {};
    HWND m_list {};
    std::vector<HIMAGELIST> m_images;
};

TEST_F(ListViewTest, MessagesKeepItemsColumnsAndStates)
{
    List(0, 3);
    LVITEMA fourth {};
    fourth.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    fourth.iItem = 99; // past the end: appended
    fourth.pszText = const_cast<char*>("Fourth");
    fourth.lParam = 44;
    // The state applies only to bits named in stateMask, so both get the same value: the item
    // enters the list selected.
    fourth.state = fourth.stateMask = LVIS_SELECTED;
    // List inserts its items with the value 0, so 44 matches just the item inserted by the first
    // row below.
    LVFINDINFOA by_param { LVFI_PARAM, nullptr, 44 };
    // A partial search matches the start of a text without regard to case, so "item 1" finds "Item
    // 1".
    LVFINDINFOA by_text { LVFI_STRING | LVFI_PARTIAL, "item 1" };
    // Each row holds a message, its result and the item count after it. The rows build on each
    // other: the item appended at 3 is found selected there, and at 2 once item 0 is deleted. In
    // the log, that deletion gives one "delete", the missing item 7 none, and deleting all gives
    // "deleteall" and three times "delete".
    ExpectMessageRows(
        m_list,
        {
            { "insert past the end appends", LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&fourth), 3, 4 },
            { "selected count", LVM_GETSELECTEDCOUNT, 0, 0, 1, 4 },
            { "next selected from the start", LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED, 3, 4 },
            { "next selected after it", LVM_GETNEXTITEM, 3, LVNI_SELECTED, -1, 4 },
            { "next below", LVM_GETNEXTITEM, 1, LVNI_BELOW, 2, 4 },
            { "next above", LVM_GETNEXTITEM, 1, LVNI_ABOVE, 0, 4 },
            { "no focused item", LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED, -1, 4 },
            { "find by value", LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&by_param), 3, 4 },
            { "find by text start", LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&by_text), 1, 4 },
            { "column width", LVM_GETCOLUMNWIDTH, 1, 0, 80, 4 },
            { "set column width", LVM_SETCOLUMNWIDTH, 1, 95, TRUE, 4 },
            { "column width after", LVM_GETCOLUMNWIDTH, 1, 0, 95, 4 },
            { "delete an item", LVM_DELETEITEM, 0, 0, TRUE, 3 },
            { "delete one that is not there", LVM_DELETEITEM, 7, 0, FALSE, 3 },
            { "the selection moved up with it", LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED, 2, 3 },
            { "delete all", LVM_DELETEALLITEMS, 0, 0, TRUE, 0 },
        },
        LVM_GETITEMCOUNT);
    // The header told of the new width, and the items of their going.
    EXPECT_EQ(Owner::log,
              (std::vector<std::string> { "hdn-changing", "hdn-changed 95", "delete", "deleteall", "delete", "delete",
                                          "delete" }));

    // The rows above emptied the first list, so the rest works on a new one with a cleared log.
    List(0, 2);
    EXPECT_EQ(Text(1), "Item 1");
    EXPECT_EQ(Text(1, 1), "1 KB");
    SetText(1, 1, "2 MB");
    EXPECT_EQ(Text(1, 1), "2 MB");
    char title[16] = "";
    LVCOLUMNA column {};
    column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    // The mask names what to fetch, and the text goes into the buffer given. The checks below read
    // what this fills in, so a failure stops the test here.
    ASSERT_TRUE(SendMessageA(m_list, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&column)));
    EXPECT_STREQ(title, "Size");
    EXPECT_EQ(column.fmt, LVCFMT_RIGHT);
    EXPECT_EQ(column.cx, 80);
    // The header holds the columns' titles.
    HWND header = reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);

    // A state change asks first and tells after; a refused one does not
    // happen. Focus moves: one item holds it.
    SetState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    // Focused (1) and selected (2) set in one call make one pair of notifications, 0>3, not a pair
    // for each bit.
    EXPECT_EQ(Owner::log, (std::vector<std::string> { "changing 0 0>3", "changed 0 0>3" }));
    Owner::log.clear();
    // A nonzero answer to LVN_ITEMCHANGING refuses the change; the comparison turns into 1 for
    // that code and 0 for the others.
    Owner::answer = [](NMHDR* h) { return LRESULT(h->code == LVN_ITEMCHANGING); };
    SetState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(State(1), 0u);
    // The refusal has to end first, or the focus change below would be turned down as well.
    Owner::answer = nullptr;
    SetState(1, LVIS_FOCUSED, LVIS_FOCUSED);
    // Item 0 gives up the focus bit and keeps its selection, 3 to 2, while item 1 goes from 0 to
    // 1: focus and selection move apart.
    EXPECT_EQ(State(0), UINT(LVIS_SELECTED));
    EXPECT_EQ(State(1), UINT(LVIS_FOCUSED));
    // The state image index lives in the state's top bits.
    SetState(1, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
    // INDEXTOSTATEIMAGEMASK shifts the index up by 12 bits, so index 2 reads back as 0x2000.
    EXPECT_EQ(State(1, LVIS_STATEIMAGEMASK), UINT(INDEXTOSTATEIMAGEMASK(2)));
    // Index -1 sets every item.
    SetState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(SendMessageA(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, CallbackTextsAreAskedOfTheOwner)
{
    List(0, 0);
    LVITEMA item {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // A marker value in place of a pointer: the list stores no text for the item and asks by
    // LVN_GETDISPINFO when it needs one.
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.lParam = 5;
    SendMessageA(m_list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    int asked = 0;
    // Set after the insertion, so the count starts with the request below. `asked` is held by
    // reference, which is why TearDown must drop this answer before it destroys the owner.
    Owner::answer = [&](NMHDR* h) -> LRESULT {
        if (h->code == LVN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMLVDISPINFOA*>(h);
            ++asked;
            // The list supplies the buffer and its size; the answer is written into it and must
            // stay within cchTextMax. The item's own value, 5, comes along and makes the text
            // "value 5".
            snprintf(info->item.pszText, size_t(info->item.cchTextMax), "value %d", int(info->item.lParam));
        }
        return 0;
    };
    EXPECT_EQ(Text(0), "value 5");
    // One request for the text asks the owner once. No messages are pumped in between, so painting
    // the item cannot add to the count.
    EXPECT_EQ(asked, 1);
}

TEST_F(ListViewTest, HitTestsFindTheStateImageTheImageAndTheLabel)
{
    List(0, 3);
    SendMessageA(m_list, LVM_SETIMAGELIST, LVSIL_STATE,
                 reinterpret_cast<LPARAM>(Images(13, 13, { RGB(255, 255, 255), RGB(0, 0, 0) })));
    SendMessageA(m_list, LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(Images(16, 16, { RGB(0, 160, 0), RGB(0, 0, 200) })));
    // State images count from 1, with 0 for none, so index 1 shows the first image of the state
    // list, the white one.
    SetState(1, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
    RECT icon = ItemRect(1, LVIR_ICON);
    RECT label = ItemRect(1, LVIR_LABEL);
    RECT bounds = ItemRect(1, LVIR_BOUNDS);
    EXPECT_EQ(icon.right - icon.left, 16);
    EXPECT_EQ(label.left, icon.right);
    EXPECT_EQ(label.right, 120); // the end of column 0
    EXPECT_EQ(bounds.right, 200);
    // LVM_GETSUBITEMRECT takes the wanted part in `left` and the sub-item, counted from 1, in
    // `top`; the row is in wParam. The answer is the second column's cell, from 120 to 120 + 80 =
    // 200.
    RECT cell { LVIR_BOUNDS, 1 };
    cell.top = 1;
    ASSERT_TRUE(SendMessageA(m_list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&cell)));
    EXPECT_EQ(cell.left, 120);
    EXPECT_EQ(cell.right, 200);
    struct Row {
        const char* name;
        POINT point;
        UINT flags;
        int item;
        int subitem;
    };
    int y = (label.top + label.bottom) / 2;
    // The points are taken from the measured rectangles where the font or the images could shift
    // them. The fixed ones rest on the columns ending at 200: x = 150 lies in "Size" and 250
    // beyond it. Such a cell has its row and column reported although the flags say LVHT_NOWHERE.
    Row rows[] = {
        { "state image", { icon.left - 6, y }, LVHT_ONITEMSTATEICON, 1, 0 },
        { "small image", { icon.left + 8, y }, LVHT_ONITEMICON, 1, 0 },
        { "label", { label.left + 10, y }, LVHT_ONITEMLABEL, 1, 0 },
        { "a sub-item's cell", { 150, y }, LVHT_NOWHERE, 1, 1 },
        { "right of the columns", { 250, y }, LVHT_NOWHERE, -1, 0 },
        { "below the items", { 50, 180 }, LVHT_NOWHERE, -1, 0 },
        { "over the header", { 50, 2 }, LVHT_ABOVE, -1, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh structure for each row, so that no field can carry over from the point before.
        LVHITTESTINFO hit {};
        hit.pt = row.point;
        SendMessageA(m_list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        EXPECT_EQ(hit.flags, row.flags);
        EXPECT_EQ(hit.iItem, row.item);
        EXPECT_EQ(hit.iSubItem, row.subitem);
    }
    // Full-row selection makes the whole row the label.
    SendMessageA(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    LVHITTESTINFO hit {};
    // The same point gave LVHT_NOWHERE above; with full-row selection it counts as the label, and
    // LVM_HITTEST returns its row, 1.
    hit.pt = { 150, y };
    EXPECT_EQ(SendMessageA(m_list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, UINT(LVHT_ONITEMLABEL));

    // The images are drawn: the state image, then the small one.
    ua::Pump();
    // The pixels are read from the list's window itself, so the painting must be done first; that
    // is what the Pump before is for.
    HDC dc = GetDC(m_list);
    EXPECT_EQ(GetPixel(dc, icon.left - 6, y), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, icon.left + 8, y), RGB(0, 160, 0));
    ReleaseDC(m_list, dc);
}

TEST_F(ListViewTest, ClicksAndKeysMoveSelectionAndFocusInOrder)
{
    List(0, 30);
    // The rectangle is fetched at each click, so scrolling since the last one is taken into
    // account. The Pump lets the click be handled before the log or the state is checked.
    auto click = [&](int index) {
        ua::Click(Middle(ItemRect(index, LVIR_LABEL)));
        ua::Pump();
    };
    click(2);
    // The state changes before NM_CLICK is sent, so an owner that handles the click finds the item
    // already selected and focused.
    EXPECT_EQ(Owner::log, (std::vector<std::string> { "changing 2 0>3", "changed 2 0>3", "click 2,0" }));
    EXPECT_EQ(GetFocus(), m_list);
    Owner::log.clear();
    click(4);
    // The old item is cleared, with both its notifications, before the new one is set. An owner
    // following them sees a moment with nothing selected.
    EXPECT_EQ(Owner::log,
              (std::vector<std::string> { "changing 2 3>0", "changed 2 3>0", "changing 4 0>3", "changed 4 0>3",
                                          "click 4,0" }));
    // Shift and Ctrl extend the selection.
    Owner::log.clear();
    ua::KeyDown(VK_SHIFT);
    click(6);
    ua::KeyUp(VK_SHIFT);
    // Shift selects from item 4, the last one clicked plainly, to item 6: three items.
    EXPECT_EQ(SendMessageA(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 3);
    ua::KeyDown(VK_CONTROL);
    click(5);
    ua::KeyUp(VK_CONTROL);
    // Ctrl toggles the clicked item and moves the focus to it. Item 5 was in the range, so it ends
    // focused but not selected, leaving 4 and 6.
    EXPECT_EQ(State(5), UINT(LVIS_FOCUSED));
    EXPECT_EQ(SendMessageA(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 2);

    // Keys: each tells LVN_KEYDOWN first; Down selects the next item alone.
    click(4);
    // The plain click before this cut the selection back to item 4, so Down has just one item to
    // clear. VK_DOWN is the 40 in the log.
    Owner::log.clear();
    ua::PressKey(VK_DOWN);
    ua::Pump();
    EXPECT_EQ(
        Owner::log,
        (std::vector<std::string> { "key 40", "changing 4 3>0", "changed 4 3>0", "changing 5 0>3", "changed 5 0>3" }));
    // `focus` is the index expected to hold the focus after the key; -1 stands for the item that
    // was at the top of the view before it.
    struct Row {
        const char* name;
        UINT key;
        int focus;
    };
    // The rows per page depend on the font, so the targets are computed. With a page of 10, Page
    // Down goes from 0 to the foot at 9 and then to 18, which puts 9 at the top; Up gives 17, and
    // Page Up returns to 9.
    int page = int(SendMessageA(m_list, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(page, 3);
    Row rows[] = {
        { "End", VK_END, 29 },
        { "Home", VK_HOME, 0 },
        { "Page Down to the page's foot", VK_NEXT, page - 1 },
        { "Page Down again", VK_NEXT, 2 * page - 2 },
        { "Up", VK_UP, 2 * page - 3 },
        { "Page Up to the page's head", VK_PRIOR, -1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Read before the key is pressed, because Page Up is measured against the view as it was
        // then.
        int top_before = int(SendMessageA(m_list, LVM_GETTOPINDEX, 0, 0));
        ua::PressKey(row.key);
        ua::Pump();
        int focus = row.focus < 0 ? top_before : row.focus;
        EXPECT_EQ(SendMessageA(m_list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), focus);
        EXPECT_EQ(SendMessageA(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
        // The focused item is in view.
        int top = int(SendMessageA(m_list, LVM_GETTOPINDEX, 0, 0));
        EXPECT_GE(focus, top);
        EXPECT_LT(focus, top + page);
    }
    // Type-ahead: letters typed together name the item, from the focused
    // one on.
    ua::PressKey(VK_HOME);
    // The search takes the first match from item 0 on, so "item 2" stops at Item 2 and not at Item
    // 20.
    ua::Type("item 2");
    ua::Pump();
    EXPECT_EQ(SendMessageA(m_list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 2);
    // Lets the letters typed so far lapse. Without the pause the next ones would be added to them,
    // and "item 2item 27" names no item.
    lintavo::user::AdvanceFakeClock(2000);
    ua::Type("item 27");
    ua::Pump();
    EXPECT_EQ(SendMessageA(m_list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 27);
    // The typing has logged its own keys and changes. Return, logged as key 13, is to be seen
    // alone, with LVN_KEYDOWN ahead of NM_RETURN.
    Owner::log.clear();
    ua::PressKey(VK_RETURN);
    ua::Pump();
    EXPECT_EQ(Owner::log, (std::vector<std::string> { "key 13", "return" }));
    // A click beside the items clears the selection.
    ua::Click(At(250, 150));
    ua::Pump();
    EXPECT_EQ(SendMessageA(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    // A refused change keeps the state.
    Owner::answer = [](NMHDR* h) { return LRESULT(h->code == LVN_ITEMCHANGING); };
    click(0);
    EXPECT_EQ(State(0), 0u);
}

TEST_F(ListViewTest, SingleSelectionKeepsOneAndTheMouseTellsOfClicks)
{
    List(LVS_SINGLESEL | LVS_SHOWSELALWAYS, 5);
    SetState(1, LVIS_SELECTED, LVIS_SELECTED);
    // With LVS_SINGLESEL, selecting item 3 takes the selection from item 1, though the message
    // does not name item 1.
    SetState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(State(1), 0u);
    EXPECT_EQ(State(3), UINT(LVIS_SELECTED));
    Owner::log.clear();
    RECT label = ItemRect(2, LVIR_LABEL);
    ua::DoubleClick(Middle(label));
    ua::Pump();
    // Only the last entry is compared: the first click of the pair logs its own entries ahead of
    // it.
    EXPECT_EQ(Owner::log.back(), "dblclk 2,0");
    Owner::log.clear();
    // The 1 chooses the right button, as the "rclick" below shows. A right click selects and
    // focuses its item too.
    ua::Click(Middle(ItemRect(4, LVIR_LABEL)), 1);
    ua::Pump();
    EXPECT_EQ(Owner::log.back(), "rclick 4,0");
    EXPECT_EQ(State(4), UINT(LVIS_SELECTED | LVIS_FOCUSED));
    // A click on a sub-item's cell names the row and the cell, and selects
    // nothing: only the label does, without full-row selection.
    RECT row = ItemRect(1, LVIR_BOUNDS);
    ua::Click(At(150, (row.top + row.bottom) / 2));
    ua::Pump();
    EXPECT_EQ(Owner::log.back(), "click 1,1");
    // Item 4 was selected by the right click, so the click on the cell has cleared that selection
    // as well.
    EXPECT_EQ(SendMessageA(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, WithoutAColumnHeaderTheRowsStartAtTheTop)
{
    List(LVS_NOCOLUMNHEADER, 2);
    HWND header = reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(header); // there, but not shown
    EXPECT_FALSE(IsWindowVisible(header));
    // The coordinates are those of the client area, so a hidden header takes no room; in the list
    // below, a visible one pushes the first row down.
    EXPECT_EQ(ItemRect(0, LVIR_BOUNDS).top, 0);
    List(0, 2);
    EXPECT_GT(ItemRect(0, LVIR_BOUNDS).top, 10);
}

TEST_F(ListViewTest, AnOwnerDrawnListHasEachVisibleItemDrawn)
{
    List(LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, 40);
    // One selected item among the rest, so that the loop below can tell whether ODS_SELECTED goes
    // to that item alone.
    SetState(2, LVIS_SELECTED, LVIS_SELECTED);
    Owner::drawn.clear();
    InvalidateRect(m_list, nullptr, TRUE);
    ua::Pump();
    // Counts the rows that fit completely; one more may be drawn in the space left under them.
    int page = int(SendMessageA(m_list, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(page, 5);
    ASSERT_GE(int(Owner::drawn.size()), page);
    ASSERT_LE(int(Owner::drawn.size()), page + 1); // and a part-shown last row
    // The list stands at its top and draws downwards, so the position in `drawn` equals the item's
    // index.
    for (size_t i = 0; i < Owner::drawn.size(); ++i) {
        const DRAWITEMSTRUCT& d = Owner::drawn[i];
        EXPECT_EQ(d.CtlType, UINT(ODT_LISTVIEW));
        EXPECT_EQ(d.itemID, UINT(i));
        EXPECT_EQ(d.hwndItem, m_list);
        EXPECT_EQ(d.rcItem.right, 200); // the row across every column
        EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, i == 2);
    }
    // Scrolled down by the wheel, the owner draws the items now shown.
    Owner::drawn.clear();
    // Wheel messages go to the window with the focus, so the list must have it before the wheel is
    // turned.
    SetFocus(m_list);
    ua::Wheel(At(50, 100), -WHEEL_DELTA);
    ua::Pump();
    // One notch of the wheel scrolls three rows. The first item drawn is then 3, so the view is
    // redrawn from its top and not merely where new rows came in.
    EXPECT_EQ(SendMessageA(m_list, LVM_GETTOPINDEX, 0, 0), 3);
    ASSERT_FALSE(Owner::drawn.empty());
    EXPECT_EQ(Owner::drawn.front().itemID, 3u);
    // FALSE asks for the item to be wholly visible. Item 39, the last of 40, lands at the foot, so
    // a page of 10 would have 30 at its top.
    SendMessageA(m_list, LVM_ENSUREVISIBLE, 39, FALSE);
    EXPECT_EQ(SendMessageA(m_list, LVM_GETTOPINDEX, 0, 0), 40 - page);
}

TEST_F(ListViewTest, TheHeaderResizesAColumnByItsDividerAndReportsClicks)
{
    List(0, 3);
    HWND header = reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETHEADER, 0, 0));
    RECT title {};
    SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&title));
    int y = (title.top + title.bottom) / 2;
    HDHITTESTINFO hit {};
    // x = 120 is the right edge of column 0. A divider belongs to the column on its left, so the
    // hit names item 0.
    hit.pt = { 120, y };
    SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.flags, UINT(HHT_ONDIVIDER));
    EXPECT_EQ(hit.iItem, 0);
    // A drag 40 to the right widens the column from 120 to 160, and the label's rectangle in the
    // rows follows.
    ua::Drag(ua::ClientPoint(header, 120, y), ua::ClientPoint(header, 160, y));
    ua::Pump();
    EXPECT_EQ(SendMessageA(m_list, LVM_GETCOLUMNWIDTH, 0, 0), 160);
    EXPECT_EQ(ItemRect(0, LVIR_LABEL).right, 160);
    // front() and back() need entries in the log. The width change is looked for anywhere between,
    // as the number of such notifications depends on how the drag is tracked.
    ASSERT_GE(Owner::log.size(), 3u);
    EXPECT_EQ(Owner::log.front(), "hdn-begintrack");
    EXPECT_NE(std::find(Owner::log.begin(), Owner::log.end(), "hdn-changed 160"), Owner::log.end());
    EXPECT_EQ(Owner::log.back(), "hdn-endtrack 160");
    // An owner refusing the drag keeps the width.
    Owner::answer = [](NMHDR* h) { return LRESULT(h->code == HDN_BEGINTRACKA); };
    // The divider now stands at 160. Were the drag let through, this would leave a width of 100.
    ua::Drag(ua::ClientPoint(header, 160, y), ua::ClientPoint(header, 100, y));
    ua::Pump();
    EXPECT_EQ(SendMessageA(m_list, LVM_GETCOLUMNWIDTH, 0, 0), 160);
    Owner::answer = nullptr;
    Owner::log.clear();
    // Column 1 now runs from 160 to 240, so 190 is well away from both dividers and counts as a
    // click on the title.
    ua::Click(ua::ClientPoint(header, 190, y));
    ua::Pump();
    // The header's own notification comes first, then the list's LVN_COLUMNCLICK with the column's
    // index. Both reach the owner, though the header is a child of the list.
    EXPECT_EQ(Owner::log, (std::vector<std::string> { "hdn-click", "columnclick 1" }));
}

// --- Label editing.

struct MovedBox {
    // The box's own procedure, saved when Proc is installed. Proc passes on to it whatever
    // arrives, so the box keeps working as an edit control.
    static inline WNDPROC previous = nullptr;
    // In the list's client coordinates, as the box is its child: inside the "Size" column, which
    // spans 120 to 200.
    static inline POINT held { 130, 40 };
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        // This message comes before a move or resize takes effect, and changes to its structure
        // are obeyed. Only the position is replaced; the size passes through, so the box can still
        // grow.
        if (m == WM_WINDOWPOSCHANGING) {
            auto* pos = reinterpret_cast<WINDOWPOS*>(l);
            pos->x = held.x;
            pos->y = held.y;
        }
        return CallWindowProcA(previous, h, m, w, l);
    }
};

TEST_F(ListViewTest, LabelEditingEndsWithEnterEscapeOrTheFocusGoing)
{
    List(LVS_EDITLABELS, 3);
    // The box stands over the label with the label's text; Enter keeps the
    // new text when the owner accepts it.
    Owner::answer = [](NMHDR* h) { return LRESULT(h->code == LVN_ENDLABELEDITA); };
    HWND box = reinterpret_cast<HWND>(SendMessageA(m_list, LVM_EDITLABELA, 1, 0));
    ASSERT_TRUE(box);
    // The handle returned and the one the list reports must agree while the edit lasts; later
    // checks use LVM_GETEDITCONTROL to see whether an edit is running.
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETEDITCONTROL, 0, 0)), box);
    EXPECT_EQ(ua::TextOf(box), "Item 1");
    EXPECT_EQ(GetFocus(), box);
    EXPECT_EQ(GetDlgCtrlID(box), kListId);
    RECT label = ItemRect(1, LVIR_LABEL);
    RECT r;
    GetWindowRect(box, &r);
    // The rectangle is mapped as two points, from the screen to the list's client area, to be
    // compared with the label's rectangle.
    MapWindowPoints(nullptr, m_list, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, label.left);
    EXPECT_LE(r.top, label.top);
    EXPECT_GE(r.bottom, label.bottom);
    // The line feed stands for Enter. The typed text replaces the label rather than adding to it,
    // so the box must open with its text selected.
    ua::Type("Renamed\n");
    ua::Pump();
    EXPECT_EQ(Owner::ended, (std::vector<std::string> { "Renamed" }));
    EXPECT_EQ(Text(1), "Renamed");
    EXPECT_FALSE(SendMessageA(m_list, LVM_GETEDITCONTROL, 0, 0));
    EXPECT_FALSE(IsWindow(box));
    // The list takes the focus back after the box is gone, so the keyboard goes on working in it.
    EXPECT_EQ(GetFocus(), m_list);
    // The box's text changes reached the owner under the list's id.
    EXPECT_NE(std::find(Owner::commands.begin(), Owner::commands.end(), UINT(EN_CHANGE)), Owner::commands.end());

    // Escape ends with no text, and the label stays.
    SendMessageA(m_list, LVM_EDITLABELA, 2, 0);
    ua::Type("Lost");
    // The answer still accepts every ended edit here; the label stays because a cancelled edit
    // brings no text to accept.
    ua::PressKey(VK_ESCAPE);
    ua::Pump();
    EXPECT_EQ(Owner::ended.back(), "(null)");
    EXPECT_EQ(Text(2), "Item 2");

    // The focus going elsewhere keeps the text; an owner answering FALSE
    // keeps the label as it was.
    Owner::answer = nullptr;
    SendMessageA(m_list, LVM_EDITLABELA, 0, 0);
    ua::Type("Elsewhere");
    // The typed letters must reach the box before the focus leaves it, or the edit would end with
    // less text.
    ua::Pump();
    SetFocus(m_owner);
    ua::Pump();
    EXPECT_EQ(Owner::ended.back(), "Elsewhere");
    EXPECT_EQ(Text(0), "Item 0");

    // LVN_BEGINLABELEDIT answered TRUE refuses: no box.
    Owner::answer = [](NMHDR* h) { return LRESULT(h->code == LVN_BEGINLABELEDITA); };
    // A refused edit returns a null handle and must leave no edit control among the list's
    // children.
    EXPECT_FALSE(SendMessageA(m_list, LVM_EDITLABELA, 0, 0));
    ua::Pump();
    EXPECT_FALSE(ua::FindDescendant(m_list, "Edit", nullptr));
    Owner::answer = nullptr;
    // LVM_CANCELEDITLABEL ends with no text.
    SendMessageA(m_list, LVM_EDITLABELA, 0, 0);
    // The edit ends inside this message, so the result is checked without pumping.
    SendMessageA(m_list, LVM_CANCELEDITLABEL, 0, 0);
    EXPECT_EQ(Owner::ended.back(), "(null)");
}

TEST_F(ListViewTest, ASubclassMayHoldTheBoxOverAnotherCell)
{
    List(LVS_EDITLABELS, 3);
    // The owner takes the box over while LVN_BEGINLABELEDIT is asked, as a
    // list that edits any cell does.
    Owner::answer = [](NMHDR* h) -> LRESULT {
        if (h->code == LVN_BEGINLABELEDITA) {
            // The box exists and can be fetched while the owner is still being asked. The subclass
            // is therefore in place before the list positions the box.
            HWND box = reinterpret_cast<HWND>(SendMessageA(h->hwndFrom, LVM_GETEDITCONTROL, 0, 0));
            MovedBox::previous = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MovedBox::Proc)));
        }
        // 0 lets the edit begin. The same answer serves the other notifications, where it refuses
        // nothing but the new text at the end.
        return 0;
    };
    HWND box = reinterpret_cast<HWND>(SendMessageA(m_list, LVM_EDITLABELA, 1, 0));
    ASSERT_TRUE(box);
    RECT r;
    GetWindowRect(box, &r);
    MapWindowPoints(nullptr, m_list, reinterpret_cast<POINT*>(&r), 2);
    // The list placed the box for the label of item 1, yet it stands at 130,40: the placing passed
    // through the subclass.
    EXPECT_EQ(r.left, MovedBox::held.x);
    EXPECT_EQ(r.top, MovedBox::held.y);
    EXPECT_TRUE(IsWindowVisible(box));
    // Typing grows the box, which still stays where the subclass holds it.
    ua::Type("a much longer text than before");
    ua::Pump();
    GetWindowRect(box, &r);
    MapWindowPoints(nullptr, m_list, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, MovedBox::held.x);
    EXPECT_EQ(r.top, MovedBox::held.y);
    SendMessageA(m_list, LVM_CANCELEDITLABEL, 0, 0);
}

TEST_F(ListViewTest, ASlowSecondClickOnTheSelectedLabelEdits)
{
    List(LVS_EDITLABELS, 3);
    POINT label = Middle(ItemRect(1, LVIR_LABEL));
    ua::Click(label);
    ua::Pump();
    // Moves past the double-click time, so the next click on the same spot is a second single
    // click and not a double click.
    lintavo::user::AdvanceFakeClock(GetDoubleClickTime() + 100);
    ua::Click(label);
    ua::Pump();
    EXPECT_FALSE(SendMessageA(m_list, LVM_GETEDITCONTROL, 0, 0)); // not before the double-click time
    // The edit waits for the double-click time after the second click, as a further click could
    // still make it a double click. Advancing the clock and pumping lets that wait run out.
    lintavo::user::AdvanceFakeClock(GetDoubleClickTime() + 10);
    ua::Pump();
    HWND box = reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETEDITCONTROL, 0, 0));
    ASSERT_TRUE(box);
    EXPECT_EQ(ua::TextOf(box), "Item 1");
    // Clicking another item ends the edit with its text and selects that item.
    ua::Click(Middle(ItemRect(2, LVIR_LABEL)));
    ua::Pump();
    // The box ends through losing its focus, which hands over its text even though nothing was
    // typed; Escape would have given "(null)".
    EXPECT_EQ(Owner::ended, (std::vector<std::string> { "Item 1" }));
    EXPECT_EQ(State(2), UINT(LVIS_SELECTED | LVIS_FOCUSED));
}

TEST_F(ListViewTest, AnOwnerMayDestroyTheListWhenTheEditEnds)
{
    // Both endings: Enter, and the focus going elsewhere. The sanitizer
    // sees any use of what the list freed.
    for (bool by_enter : { true, false }) {
        SCOPED_TRACE(by_enter ? "Enter" : "focus loss");
        // Each round needs its own list, as the answer below destroys it.
        List(LVS_EDITLABELS, 3);
        HWND list = m_list;
        Owner::answer = [list](NMHDR* h) -> LRESULT {
            if (h->code != LVN_ENDLABELEDITA)
                return 0;
            // Destroys the list while it is still waiting for the reply. The TRUE below then
            // accepts a text for a label that no longer exists, and the list must not store it.
            DestroyWindow(list);
            return TRUE;
        };
        ASSERT_TRUE(SendMessageA(list, LVM_EDITLABELA, 0, 0));
        if (by_enter)
            ua::PressKey(VK_RETURN);
        else
            SetFocus(m_owner);
        ua::Pump();
        EXPECT_FALSE(IsWindow(list));
        // Destroying the list takes the box along, and with Enter the box still had the focus.
        // That must not report the end a second time.
        EXPECT_EQ(Owner::ended.size(), 1u);
        Owner::answer = nullptr;
        Owner::ended.clear();
    }
}

} // namespace

namespace {

// An owner may destroy the list in answer to any notification; the list
// then touches nothing it freed (the sanitizer sees it if it does).
TEST_F(ListViewTest, AnOwnerMayDestroyTheListInsideANotification)
{
    // `code` is the notification in whose answer the list is destroyed, and `act` is the input
    // that brings it about. `act` gets the fixture as an argument, so the table's functions need
    // no capture.
    struct Row {
        const char* name;
        UINT code;
        std::function<void(ListViewTest&)> act;
    };
    Row rows[] = {
        { "a change asked by a click", LVN_ITEMCHANGING,
          [](ListViewTest& t) { ua::Click(t.Middle(t.ItemRect(1, LVIR_LABEL))); } },
        { "a change told after a key", LVN_ITEMCHANGED,
          [](ListViewTest& t) {
              // The key goes to the window with the focus, which a newly created list does not
              // have.
              SetFocus(t.m_list);
              ua::PressKey(VK_END);
          } },
        { "a click told", NM_CLICK, [](ListViewTest& t) { ua::Click(t.Middle(t.ItemRect(0, LVIR_LABEL))); } },
        { "a key told", LVN_KEYDOWN,
          [](ListViewTest& t) {
              SetFocus(t.m_list);
              ua::PressKey(VK_DOWN);
          } },
        { "a column click", LVN_COLUMNCLICK,
          [](ListViewTest& t) {
              HWND header = reinterpret_cast<HWND>(SendMessageA(t.m_list, LVM_GETHEADER, 0, 0));
              // x = 40 is in the middle part of the first title, 120 wide, so this clicks the
              // column and does not grip its divider.
              ua::Click(ua::ClientPoint(header, 40, 5));
          } },
        { "an edit beginning", LVN_BEGINLABELEDITA,
          [](ListViewTest& t) { SendMessageA(t.m_list, LVM_EDITLABELA, 0, 0); } },
        { "an item deleted", LVN_DELETEITEM,
          [](ListViewTest& t) { SendMessageA(t.m_list, LVM_DELETEALLITEMS, 0, 0); } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HWND list = List(LVS_EDITLABELS, 4);
        UINT code = row.code;
        Owner::answer = [list, code](NMHDR* h) -> LRESULT {
            // Destroying the list can itself send more notifications, among them the same code for
            // other items. IsWindow keeps the answer from destroying a list that is already gone.
            if (h->code == code && IsWindow(list))
                DestroyWindow(list);
            return 0;
        };
        row.act(*this);
        ua::Pump();
        // Also shows that `act` did cause the notification: without it the list would still be
        // there.
        EXPECT_FALSE(IsWindow(list));
        Owner::answer = nullptr;
    }
}

} // namespace
