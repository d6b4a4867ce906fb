// The common controls' gallery: one dialog with tab strips on top, at the
// bottom and in two rows, a track bar with ticks, a report list with
// selection, focus, small and state images, and an expanded tree with lines
// and buttons, and a tooltip shown over a tab strip; its picture compared
// with the one stored beside this test.
// Run with LINTAVO_UPDATE_PICTURES set to store a new picture after a
// wanted change.
#include <commctrl.h>
#include <display/presenter.h>
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ua = lintavo::user::automation;

namespace {

// A 16 by 16 picture on a magenta key: a folder, or a page with lines.
HBITMAP Picture(bool folder)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto fill = [&](RECT r, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    };
    fill({ 0, 0, 16, 16 }, RGB(255, 0, 255));
    if (folder) {
        fill({ 1, 3, 7, 5 }, RGB(128, 128, 0));
        fill({ 1, 5, 15, 14 }, RGB(128, 128, 0));
        fill({ 2, 6, 14, 13 }, RGB(255, 255, 0));
    } else {
        fill({ 3, 1, 13, 15 }, RGB(0, 0, 0));
        fill({ 4, 2, 12, 14 }, RGB(255, 255, 255));
        for (int y = 4; y < 13; y += 2)
            fill({ 5, y, 11, y + 1 }, RGB(0, 0, 128));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

struct Images {
    HIMAGELIST small_images = nullptr;
    HIMAGELIST checks = nullptr;
    Images()
    {
        small_images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 2);
        for (bool folder : { true, false }) {
            HBITMAP picture = Picture(folder);
            ImageList_AddMasked(small_images, picture, RGB(255, 0, 255));
            DeleteObject(picture);
        }
        // The check boxes of the system's bitmap (empty, then checked),
        // masked on black over a grey background, as the quiz pages make
        // them.
        checks = ImageList_Create(13, 13, ILC_COLOR4 | ILC_MASK, 2, 10);
        ImageList_SetBkColor(checks, RGB(132, 132, 132));
        HBITMAP boxes = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES));
        ImageList_AddMasked(checks, boxes, RGB(0, 0, 0));
        DeleteObject(boxes);
    }
    ~Images()
    {
        ImageList_Destroy(small_images);
        ImageList_Destroy(checks);
    }
};

void Tabs(HWND dialog, int id, std::initializer_list<const char*> names, int selected)
{
    int index = 0;
    for (const char* name : names) {
        TCITEMA item {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(name);
        SendDlgItemMessageA(dialog, id, TCM_INSERTITEMA, WPARAM(index++), reinterpret_cast<LPARAM>(&item));
    }
    SendDlgItemMessageA(dialog, id, TCM_SETCURSEL, WPARAM(selected), 0);
}

void FillList(HWND list, const Images& images)
{
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images.small_images));
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(images.checks));
    struct Column {
        const char* title;
        int width, fmt;
    } columns[] = { { "Name", 130, LVCFMT_LEFT }, { "Size", 70, LVCFMT_RIGHT }, { "Kind", 80, LVCFMT_LEFT } };
    for (int i = 0; i < 3; ++i) {
        LVCOLUMNA c {};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        c.pszText = const_cast<char*>(columns[i].title);
        c.cx = columns[i].width;
        c.fmt = columns[i].fmt;
        SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(i), reinterpret_cast<LPARAM>(&c));
    }
    struct Row {
        const char* name;
        const char* size;
        int image;
        bool checked;
    } rows[] = {
        { "Lessons", "", 0, true },        { "Introduction.avi", "12 MB", 1, false },
        { "Quiz.swf", "340 KB", 1, true }, { "Recording with a long name.avi", "1.2 GB", 1, false },
        { "Music", "", 0, false },         { "Notes.txt", "2 KB", 1, true },
    };
    for (int i = 0; i < 6; ++i) {
        LVITEMA item {};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
        item.iItem = i;
        item.pszText = const_cast<char*>(rows[i].name);
        item.iImage = rows[i].image;
        item.state = INDEXTOSTATEIMAGEMASK(rows[i].checked ? 2 : 1);
        item.stateMask = LVIS_STATEIMAGEMASK;
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        item.mask = LVIF_TEXT;
        item.iSubItem = 1;
        item.pszText = const_cast<char*>(rows[i].size);
        SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        item.iSubItem = 2;
        item.pszText = const_cast<char*>(rows[i].image ? "File" : "Folder");
        SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Two selected rows, the focus on the second.
    LVITEMA state {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
}

HTREEITEM Node(HWND tree, HTREEITEM parent, const char* text, int image)
{
    TVINSERTSTRUCTA insert {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<char*>(text);
    insert.item.iImage = insert.item.iSelectedImage = image;
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

void FillTree(HWND tree, const Images& images)
{
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images.small_images));
    HTREEITEM site = Node(tree, TVI_ROOT, "ftp.example.org", 0);
    HTREEITEM lessons = Node(tree, site, "lessons", 0);
    Node(tree, lessons, "first.swf", 1);
    HTREEITEM second = Node(tree, lessons, "second.swf", 1);
    HTREEITEM media = Node(tree, site, "media", 0);
    Node(tree, media, "intro.flv", 1);
    Node(tree, site, "index.html", 1);
    Node(tree, TVI_ROOT, "backup", 0);
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(site));
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(lessons));
    // The selection shown without the focus.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(second));
}

const Images* g_images = nullptr;
HWND g_tip = nullptr;

// A tip for the first tab strip's page, shown when the pointer rests there.
void AddTip(HWND dialog)
{
    g_tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, dialog,
                            nullptr, nullptr, nullptr);
    TOOLINFOA tool {};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, 4001));
    tool.lpszText = const_cast<char*>("The settings of the recording");
    SendMessageA(g_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

// Lets the fake clock run, in steps as a clock does, so that the tip's
// timers see it pass.
void Wait(DWORD milliseconds)
{
    while (milliseconds) {
        DWORD step = milliseconds < 50 ? milliseconds : 50;
        lintavo::user::AdvanceFakeClock(step);
        ua::Pump();
        milliseconds -= step;
    }
}

INT_PTR CALLBACK Gallery(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        Tabs(dialog, 4001, { "General", "Video", "Audio" }, 0);
        Tabs(dialog, 4002, { "Question", "Answers", "Score" }, 1);
        Tabs(dialog, 4003, { "Recording", "Cursor", "Sound", "Camera", "Hot keys", "Notices" }, 2);
        SendDlgItemMessageA(dialog, 4004, TBM_SETRANGE, TRUE, MAKELPARAM(0, 20));
        SendDlgItemMessageA(dialog, 4004, TBM_SETTICFREQ, 2, 0);
        SendDlgItemMessageA(dialog, 4004, TBM_SETPOS, TRUE, 6);
        FillList(GetDlgItem(dialog, 4101), *g_images);
        FillTree(GetDlgItem(dialog, 4102), *g_images);
        AddTip(dialog);
        SetFocus(GetDlgItem(dialog, 4101));
        return FALSE; // the focus is set
    case WM_COMMAND:
        if (LOWORD(wparam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

TEST(CommonControlsGallery, EveryControlInItsStatesLooksAsTheStoredPicture)
{
    display::Presenter& screen = display::Current();
    screen.SetDesktopColor(RGB(0, 128, 128));
    std::string picture
        = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/platform/user/controls/tests/commonctl_gallery.png";
    lintavo::user::UseFakeClock(true);
    ua::MoveMouse(POINT { 0, 0 });
    Images images;
    g_images = &images;
    bool matches = false;
    std::string difference;
    ua::AnswerNextModal([&](HWND dialog) {
        ua::Pump(); // painted
        // The pointer rests on the first tab strip's page until its tip shows.
        RECT page {};
        GetWindowRect(GetDlgItem(dialog, 4001), &page);
        ua::MoveMouse(POINT { page.left + 30, page.bottom - 20 });
        ua::Pump();
        Wait(1000);
        EXPECT_TRUE(IsWindowVisible(g_tip));
        RECT area {};
        GetWindowRect(dialog, &area);
        if (std::getenv("LINTAVO_UPDATE_PICTURES"))
            screen.SaveScreenshot(picture.c_str(), &area);
        matches = screen.MatchesPicture(picture.c_str(), &area, 8, &difference);
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(400), nullptr, Gallery, 0), IDOK);
    EXPECT_TRUE(matches) << difference;
    g_images = nullptr;
    g_tip = nullptr; // it went with the dialog
    lintavo::user::UseFakeClock(false);
}

} // namespace
