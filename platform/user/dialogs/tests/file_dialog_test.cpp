// The file dialogs driven as a user would, over a scratch tree: folders
// entered by double click and by a typed path, filters, the default
// extension, the prompts, multiple choice, a buffer too small and names in
// UTF-8; then a child template with its placeholder and a hook.
#include "../template_builder.h"

#include "testing/DialogPump.h"
#include "testing/ScratchFolder.h"
#include <commctrl.h>
#include <commdlg.h>
#include <display/presenter.h>
#include <user/automation.h>
#include <win32/msgbox.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <sys/time.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;
using lintavo::user::dialogs::ControlClass;
using lintavo::user::dialogs::TemplateBuilder;

namespace {

// The list's item of this name, or -1.
int FindItem(HWND dialog, const char* name)
{
    // The search starts before the first item, and LVFI_STRING without the partial flag matches
    // whole names, so "a.txt" would not find "a.txt.bak".
    LVFINDINFOA find {};
    find.flags = LVFI_STRING;
    find.psz = name;
    return int(SendDlgItemMessageA(dialog, lst1, LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&find)));
}

std::vector<std::string> ListedNames(HWND dialog)
{
    // Names come back in the order the list shows them, so a comparison with a vector checks the
    // sorting as well as the contents.
    std::vector<std::string> names;
    int count = int(SendDlgItemMessageA(dialog, lst1, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[260] = {};
        LVITEMA item {};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendDlgItemMessageA(dialog, lst1, LVM_GETITEMTEXTA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        names.push_back(text);
    }
    return names;
}

void DoubleClickItem(HWND dialog, const char* name)
{
    HWND list = GetDlgItem(dialog, lst1);
    int index = FindItem(dialog, name);
    // A failed assertion returns from this helper alone; the calling scenario carries on with its
    // next step.
    ASSERT_GE(index, 0) << name;
    RECT r {};
    // LVM_GETITEMRECT reads the wanted part from the left field and then overwrites it with the
    // rectangle, so this must be set again before each request. The click lands 6 pixels into the
    // label, at half the row's height.
    r.left = LVIR_LABEL;
    SendMessageA(list, LVM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    ua::DoubleClick(ua::ClientPoint(list, r.left + 6, (r.top + r.bottom) / 2));
    PumpDialog(dialog);
}

// Types into the name edit, replacing what it holds, and presses Enter.
void Enter(HWND dialog, const std::string& text)
{
    SetDlgItemTextA(dialog, edt1, text.c_str());
    // A pressed key goes to the window with the focus, so the name edit must have it before Enter
    // is pressed.
    SetFocus(GetDlgItem(dialog, edt1));
    ua::PressKey(VK_RETURN);
    PumpDialog(dialog);
}

std::string Folder(HWND dialog)
{
    char path[1024] = {};
    SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof path, reinterpret_cast<LPARAM>(path));
    return path;
}

// One row of the table in the Scenarios test: how the call is set up, what the user does, and what
// must come back. The flags are joined there with a common set, and buffer becomes both the size
// of the file buffer and nMaxFile.
struct Scenario {
    const char* name;
    bool save;
    DWORD flags;
    DWORD buffer;
    // Drives the dialog; `root` is the scratch tree.
    std::function<void(HWND dialog, const std::string& root)> drive;
    // A cancelled dialog gives FALSE with error 0, while a failed one gives FALSE with an error
    // code, so both fields are needed to tell the two apart.
    BOOL result;
    DWORD error;
    // What lpstrFile holds afterwards, relative parts joined to the root
    // (several zero-ended parts for a multiple choice).
    std::vector<std::string> file;
    // The message box texts shown, in part.
    std::vector<std::string> prompts;
};

TEST(FileDialog, Scenarios)
{
    ScratchFolder tree("filedialog");
    const std::string root = tree.path();
    // The folders must exist before the loop below, because an ofstream creates a file but not the
    // folder it lies in.
    std::filesystem::create_directories(root + "/Projects/Old");
    std::filesystem::create_directories(root + "/.hidden");
    for (const char* name : { "a.txt", "b.png", "c.txt", "Projects/inner.txt", "Müll ñ.txt", ".secret.txt" })
        std::ofstream(root + "/" + name) << "x";

    std::vector<Scenario> scenarios = {
        { "a folder entered by double click",
          false,
          OFN_FILEMUSTEXIST,
          1024,
          [](HWND d, const std::string&) {
              // ".secret.txt" matches the *.txt filter and folders are listed whatever the filter,
              // so both names are missing because of their leading dot.
              EXPECT_EQ(FindItem(d, ".secret.txt"), -1);
              EXPECT_EQ(FindItem(d, ".hidden"), -1);
              DoubleClickItem(d, "Projects");
              // The bare name is taken relative to the folder just entered, so the result is
              // Projects/inner.txt under the root.
              Enter(d, "inner.txt");
          },
          TRUE,
          0,
          { "Projects/inner.txt" },
          {} },
        { "a folder entered by its typed path",
          false,
          OFN_FILEMUSTEXIST,
          1024,
          [](HWND d, const std::string& r) {
              // A typed folder is opened instead of being returned as the choice, and the name
              // edit is emptied, ready for the next name. ".." then climbs from Projects/Old to
              // Projects.
              Enter(d, r + "/Projects/Old");
              EXPECT_EQ(Folder(d), r + "/Projects/Old");
              EXPECT_EQ(ua::TextOf(GetDlgItem(d, edt1)), "");
              Enter(d, "..");
              EXPECT_EQ(Folder(d), r + "/Projects");
              Enter(d, "inner.txt");
          },
          TRUE,
          0,
          { "Projects/inner.txt" },
          {} },
        { "a filter switch changes the list",
          false,
          0,
          1024,
          [](HWND d, const std::string&) {
              EXPECT_GE(FindItem(d, "a.txt"), 0);
              EXPECT_EQ(FindItem(d, "b.png"), -1);
              EXPECT_GE(FindItem(d, "Projects"), 0);
              // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice
              // would cause is sent by hand. Item 1 counts from zero and is "Pictures".
              SendDlgItemMessageA(d, cmb1, CB_SETCURSEL, 1, 0);
              SendMessageA(d, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), LPARAM(GetDlgItem(d, cmb1)));
              EXPECT_EQ(FindItem(d, "a.txt"), -1);
              EXPECT_GE(FindItem(d, "b.png"), 0);
              // A typed pattern filters too.
              Enter(d, "c*");
              // "Pictures" is still selected, yet c.txt is listed: the typed pattern takes the
              // place of the chosen filter. Projects stays because folders are not filtered.
              EXPECT_EQ(ListedNames(d), (std::vector<std::string> { "Projects", "c.txt" }));
              ua::PressKey(VK_ESCAPE);
          },
          FALSE,
          0,
          {},
          {} },
        { "save appends the default extension",
          true,
          OFN_OVERWRITEPROMPT,
          1024,
          [](HWND d, const std::string&) { Enter(d, "movie"); },
          TRUE,
          0,
          { "movie.ltpr" },
          {} },
        { "the overwrite prompt answered No keeps the dialog",
          true,
          OFN_OVERWRITEPROMPT,
          1024,
          [](HWND d, const std::string&) {
              // The file exists, so the prompt appears and the test's responder answers No. The
              // dialog then needs Escape, or the modal call would never return.
              Enter(d, "a.txt");
              EXPECT_TRUE(IsWindowVisible(d));
              ua::PressKey(VK_ESCAPE);
          },
          FALSE,
          0,
          {},
          { "a.txt already exists." } },
        { "must exist refuses a missing name",
          false,
          OFN_FILEMUSTEXIST,
          1024,
          [](HWND d, const std::string&) {
              // The message box merely reports the missing file; the dialog stays open behind it
              // and is cancelled by Escape, which is why the expected error is 0.
              Enter(d, "missing.txt");
              EXPECT_TRUE(IsWindowVisible(d));
              ua::PressKey(VK_ESCAPE);
          },
          FALSE,
          0,
          {},
          { "missing.txt\nFile not found." } },
        { "create prompt answered No keeps the dialog",
          false,
          OFN_CREATEPROMPT,
          1024,
          [](HWND d, const std::string&) {
              Enter(d, "new.txt");
              EXPECT_TRUE(IsWindowVisible(d));
              ua::PressKey(VK_ESCAPE);
          },
          FALSE,
          0,
          {},
          { "new.txt does not exist." } },
        { "a multiple choice gives the folder and three names",
          false,
          OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
          1024,
          [](HWND d, const std::string&) {
              // Chosen in the list: the name edit follows.
              HWND list = GetDlgItem(d, lst1);
              for (const char* name : { "a.txt", "c.txt", "Müll ñ.txt" }) {
                  LVITEMA state {};
                  // The mask limits the change to the selected bit, so each call adds one item to
                  // the selection and leaves the other state bits alone.
                  state.stateMask = LVIS_SELECTED;
                  state.state = LVIS_SELECTED;
                  SendMessageA(list, LVM_SETITEMSTATE, WPARAM(FindItem(d, name)), reinterpret_cast<LPARAM>(&state));
              }
              // With several items chosen, each name is put in quotes, which keeps the space
              // inside "Müll ñ.txt" from reading as a separator.
              EXPECT_EQ(ua::TextOf(GetDlgItem(d, edt1)), "\"a.txt\" \"c.txt\" \"Müll ñ.txt\"");
              SetFocus(GetDlgItem(d, edt1));
              ua::PressKey(VK_RETURN);
          },
          TRUE,
          0,
          { "", "a.txt", "c.txt", "Müll ñ.txt" },
          {} },
        { "a buffer too small",
          false,
          0,
          8,
          [](HWND d, const std::string&) { Enter(d, "a.txt"); },
          FALSE,
          FNERR_BUFFERTOOSMALL,
          {},
          {} },
        { "a resizable dialog keeps its controls anchored",
          false,
          OFN_ENABLESIZING,
          1024,
          [](HWND d, const std::string&) {
              RECT list_before {}, ok_before {}, window {};
              GetWindowRect(GetDlgItem(d, lst1), &list_before);
              GetWindowRect(GetDlgItem(d, IDOK), &ok_before);
              GetWindowRect(d, &window);
              // The window grows by 100 by 80 without moving, so screen positions before and after
              // can be compared directly. The list must take up the whole growth, while the OK
              // button must shift by the same amounts.
              SetWindowPos(d, nullptr, 0, 0, window.right - window.left + 100, window.bottom - window.top + 80,
                           SWP_NOMOVE | SWP_NOZORDER);
              RECT list_after {}, ok_after {};
              GetWindowRect(GetDlgItem(d, lst1), &list_after);
              GetWindowRect(GetDlgItem(d, IDOK), &ok_after);
              EXPECT_EQ(list_after.right - list_after.left, list_before.right - list_before.left + 100);
              EXPECT_EQ(list_after.bottom - list_after.top, list_before.bottom - list_before.top + 80);
              EXPECT_EQ(ok_after.left - ok_before.left, 100);
              EXPECT_EQ(ok_after.top - ok_before.top, 80);
              ua::PressKey(VK_ESCAPE);
          },
          FALSE,
          0,
          {},
          {} },
        { "a name in UTF-8 comes back unchanged",
          false,
          OFN_FILEMUSTEXIST,
          1024,
          [](HWND d, const std::string&) { DoubleClickItem(d, "Müll ñ.txt"); },
          TRUE,
          0,
          { "Müll ñ.txt" },
          {} },
    };

    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        std::vector<std::string> prompts;
        // Answers each message box with No and keeps its text. It lives for one pass of the loop,
        // so the prompts of one scenario do not reach the next.
        ScopedMessageBoxResponder answer([&](HWND, LPCSTR text, LPCSTR, UINT) {
            prompts.push_back(text);
            return IDNO;
        });
        // The zeroed buffer means the dialog starts with no proposed name, and a fresh one is made
        // for each scenario.
        std::vector<char> file(s.buffer, '\0');
        OPENFILENAMEA ofn {};
        ofn.lStructSize = sizeof ofn;
        // Pairs of label and pattern, each ended by a zero. The list ends with an empty string,
        // whose zero is the literal's own terminator.
        ofn.lpstrFilter = "Text files (*.txt)\0*.txt\0Pictures\0*.png;*.bmp\0All files\0*.*\0";
        // This index counts from one, unlike the combo box items: 3 is "All files" for saving and
        // 1 is "Text files" for opening.
        ofn.nFilterIndex = s.save ? 3 : 1;
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = s.buffer;
        ofn.lpstrInitialDir = root.c_str();
        // Used when the typed name has no extension: "movie" becomes "movie.ltpr", while "a.txt"
        // is kept and so meets the existing file.
        ofn.lpstrDefExt = s.save ? "ltpr" : nullptr;
        ofn.Flags = s.flags | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
        ua::AnswerNextModal([&](HWND dialog) {
            ua::Pump();
            s.drive(dialog, root);
        });
        BOOL result = s.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
        EXPECT_EQ(result, s.result);
        EXPECT_EQ(CommDlgExtendedError(), s.error);
        // The sizes must be equal before the loop, which indexes both vectors with the same
        // counter.
        ASSERT_EQ(prompts.size(), s.prompts.size());
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test; the wording after the expected part is free.
        for (size_t i = 0; i < prompts.size(); ++i)
            EXPECT_EQ(prompts[i].rfind(s.prompts[i], 0), 0u) << prompts[i];
        if (s.error == FNERR_BUFFERTOOSMALL) {
            // When the buffer is too small its first two bytes hold the size needed, low byte
            // first. The BYTE casts stop a byte above 127 from turning negative. A root of 20
            // characters needs 20 + 6 + 2 = 28.
            size_t needed = BYTE(file[0]) | (BYTE(file[1]) << 8);
            EXPECT_EQ(needed, root.size() + std::strlen("/a.txt") + 2);
        }
        // An empty list skips the buffer checks. For "Projects/inner.txt" the last slash is at 8,
        // so the name starts at 9; with no slash, npos + 1 wraps to 0 and the whole string is
        // taken.
        if (s.file.size() == 1) {
            EXPECT_EQ(std::string(file.data()), root + "/" + s.file[0]);
            EXPECT_EQ(std::string(file.data() + ofn.nFileOffset), s.file[0].substr(s.file[0].rfind('/') + 1));
        } else if (s.file.size() > 1) {
            // A multiple choice is the folder, then each name, all ended by a zero, with an empty
            // string closing the list. The pointer steps over one part and its zero at a time;
            // entry 0 of the table stands for the root, hence the loop from 1.
            const char* p = file.data();
            EXPECT_EQ(std::string(p), root);
            EXPECT_EQ(ofn.nFileOffset, root.size() + 1);
            p += std::strlen(p) + 1;
            for (size_t i = 1; i < s.file.size(); ++i, p += std::strlen(p) + 1)
                EXPECT_EQ(std::string(p), s.file[i]);
            EXPECT_EQ(*p, '\0');
        }
    }
}

TEST(FileDialog, StructureSizes)
{
    char file[260] = {};
    OPENFILENAMEA ofn {};
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lStructSize = 76;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
    // The shorter size of the older structure is taken.
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    // Both calls of this test return FALSE, so it is the error of 0 after this cancel that shows
    // the shorter size was accepted and the earlier error cleared.
    ua::AnswerNextModal([](HWND dialog) { EndDialog(dialog, IDCANCEL); });
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST(FileDialog, ResponderAnswersWithoutShowing)
{
    char file[64] = {};
    OPENFILENAMEA ofn {};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.Flags = OFN_NOCHANGEDIR;
    lintavo::user::ScopedFileDialogResponder answer([](const lintavo::user::FileDialogRequest& request) {
        EXPECT_TRUE(request.save);
        return std::optional<std::vector<std::string>>({ "/tmp/x/clip.avi" });
    });
    EXPECT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_STREQ(file, "/tmp/x/clip.avi");
    // "/tmp/x/" is 7 characters, so the name starts at 7; "clip." adds 5, so the extension starts
    // at 12, after the dot.
    EXPECT_EQ(ofn.nFileOffset, 7);
    EXPECT_EQ(ofn.nFileExtension, 12);
}

// The hook's view of a dialog with a child template.
struct HookRecord {
    std::vector<UINT> codes;
    // How many CDN_FILEOK notifications are still to be refused; Hook counts it down, so with 1
    // the first is refused and the second let through.
    int refusals = 1;
    RECT static_before {};
    HWND child = nullptr;
};

UINT_PTR CALLBACK Hook(HWND child, UINT message, WPARAM, LPARAM lparam)
{
    // WM_INITDIALOG alone carries the OPENFILENAMEA directly, so the record is remembered here for
    // later notifications. Until then it is null, which the test for WM_NOTIFY checks.
    static HookRecord* record = nullptr;
    if (message == WM_INITDIALOG) {
        auto* ofn = reinterpret_cast<OPENFILENAMEA*>(lparam);
        record = reinterpret_cast<HookRecord*>(ofn->lCustData);
        record->child = child;
        GetWindowRect(GetDlgItem(child, 1200), &record->static_before);
        // Converts the rectangle's two corners from the screen to the child's own coordinates, so
        // a later move of the dialog does not count as a move of the label.
        MapWindowPoints(nullptr, child, reinterpret_cast<POINT*>(&record->static_before), 2);
        return TRUE;
    }
    if (message == WM_NOTIFY && record) {
        auto* notify = reinterpret_cast<OFNOTIFYA*>(lparam);
        record->codes.push_back(notify->hdr.code);
        EXPECT_EQ(notify->hdr.hwndFrom, GetParent(child));
        if (notify->hdr.code == CDN_FILEOK && record->refusals > 0) {
            --record->refusals;
            // The refusal needs both steps: the message result set to nonzero, and TRUE returned
            // to say that the notification was handled and that result counts.
            SetWindowLongPtrA(child, DWLP_MSGRESULT, 1);
            return TRUE;
        }
    }
    return FALSE;
}

bool Inside(RECT outer, RECT inner)
{
    // Shared edges count as inside, so a control that exactly fills the placeholder passes.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

TEST(FileDialog, ChildTemplateWithPlaceholderAndHook)
{
    ScratchFolder tree("filedialog");
    const std::string root = tree.path();
    std::filesystem::create_directories(root + "/Sub");
    // Fixed times, shown in UTC, for the stored picture.
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed TZ, which the dialog's displayed times depend on.
    tzset();
    const struct timeval when[2] = { { 1700000000, 0 }, { 1700000000, 0 } };
    // "Sub" comes last because creating Sub/three.ltpr changes the folder's own modification time;
    // stamping it earlier would leave the current time in the picture.
    for (const char* name : { "one.ltpr", "two.ltpr", "notes.txt", "Sub/three.ltpr", "Sub" }) {
        if (std::string(name) != "Sub")
            std::ofstream(root + "/" + name) << "x";
        utimes((root + "/" + name).c_str(), when);
    }
    TemplateBuilder child(WS_CHILD | DS_CONTROL | WS_CLIPSIBLINGS, 380, 200, "");
    // The stc32 static is the placeholder for the standard controls. It is 300 units wide, and the
    // label 1200 starts at 305, so the label belongs to the strip the template adds on the right.
    child.Add(ControlClass::Static, SS_LEFT, 0, 0, 300, 200, stc32);
    child.Add(ControlClass::Static, SS_LEFT | WS_BORDER, 305, 10, 70, 40, 1200, "Preview");

    HookRecord record;
    char file[260] = {};
    OPENFILENAMEA ofn {};
    ofn.lStructSize = sizeof ofn;
    // With OFN_ENABLETEMPLATEHANDLE this field carries the template in memory instead of a module,
    // so the builder must live until the dialog has closed.
    ofn.hInstance = reinterpret_cast<HINSTANCE>(const_cast<DLGTEMPLATE*>(child.Get()));
    ofn.lpstrFilter = "Projects (*.ltpr)\0*.ltpr\0All files\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = root.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST;
    ofn.lpfnHook = Hook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&record);
    display::Presenter& screen = display::Current();
    std::string picture
        = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/platform/user/dialogs/tests/file_dialog.png";
    ua::AnswerNextModal([&](HWND dialog) {
        ua::Pump();
        ASSERT_TRUE(record.child);
        EXPECT_EQ(GetParent(record.child), dialog);
        RECT place {}, edit {}, list {}, label {};
        GetWindowRect(GetDlgItem(record.child, stc32), &place);
        GetWindowRect(GetDlgItem(dialog, edt1), &edit);
        GetWindowRect(GetDlgItem(dialog, lst1), &list);
        EXPECT_TRUE(Inside(place, edit));
        EXPECT_TRUE(Inside(place, list));
        GetWindowRect(GetDlgItem(record.child, 1200), &label);
        MapWindowPoints(nullptr, record.child, reinterpret_cast<POINT*>(&label), 2);
        EXPECT_TRUE(EqualRect(&label, &record.static_before));
        // The placeholder starts at the child's left edge, so its width is also its right edge in
        // child coordinates, and the label must not begin before it.
        EXPECT_GE(label.left, place.right - place.left);
        EXPECT_EQ(record.codes, (std::vector<UINT> { CDN_INITDONE, CDN_FOLDERCHANGE }));

        // A selection in the list, then another: each is told.
        record.codes.clear();
        // The first click of the pair selects the folder and the second enters it, which gives the
        // two notifications in this order.
        DoubleClickItem(dialog, "Sub");
        EXPECT_EQ(record.codes, (std::vector<UINT> { CDN_SELCHANGE, CDN_FOLDERCHANGE }));
        record.codes.clear();
        SendMessageA(dialog, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(root.c_str()));
        HWND ok = GetDlgItem(dialog, IDOK);
        // A button click needs both the press and the release. As the name edit holds a folder, OK
        // goes there without a CDN_FILEOK, so the single refusal is still unspent.
        SendMessageA(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageA(ok, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        PumpDialog(dialog);
        EXPECT_EQ(Folder(dialog), root);
        EXPECT_EQ(record.codes, (std::vector<UINT> { CDN_FOLDERCHANGE }));
        record.codes.clear();
        HWND listview = GetDlgItem(dialog, lst1);
        for (const char* name : { "one.ltpr", "two.ltpr" }) {
            RECT r {};
            r.left = LVIR_LABEL;
            SendMessageA(listview, LVM_GETITEMRECT, WPARAM(FindItem(dialog, name)), reinterpret_cast<LPARAM>(&r));
            ua::Click(ua::ClientPoint(listview, r.left + 6, (r.top + r.bottom) / 2));
            PumpDialog(dialog);
            EXPECT_EQ(ua::TextOf(GetDlgItem(dialog, edt1)), name);
        }
        // Moving the selection from one file to the other is told once, not as a loss followed by
        // a gain.
        EXPECT_EQ(record.codes, (std::vector<UINT> { CDN_SELCHANGE, CDN_SELCHANGE }));
        char spec[64] = {};
        // The returned length counts the ending zero: 8 characters of "two.ltpr" plus 1.
        EXPECT_EQ(SendMessageA(dialog, CDM_GETSPEC, sizeof spec, reinterpret_cast<LPARAM>(spec)), 9);
        EXPECT_STREQ(spec, "two.ltpr");

        // The picture leaves out the row of the folder, whose name differs
        // from run to run.
        RECT area {}, list_rect {};
        GetWindowRect(dialog, &area);
        GetWindowRect(GetDlgItem(dialog, lst1), &list_rect);
        area.top = list_rect.top - 2;
        if (std::getenv("LINTAVO_UPDATE_PICTURES"))
            screen.SaveScreenshot(picture.c_str(), &area);
        std::string difference;
        EXPECT_TRUE(screen.MatchesPicture(picture.c_str(), &area, 8, &difference)) << difference;

        // Another type, and a standard control hidden by the hook's side.
        record.codes.clear();
        SendDlgItemMessageA(dialog, cmb1, CB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), LPARAM(GetDlgItem(dialog, cmb1)));
        EXPECT_EQ(record.codes, (std::vector<UINT> { CDN_TYPECHANGE }));
        // The caller's structure is updated while the dialog is still open: combo item 1, counted
        // from zero, becomes filter 2.
        EXPECT_EQ(ofn.nFilterIndex, 2u);
        EXPECT_GE(FindItem(dialog, "notes.txt"), 0);
        SendMessageA(dialog, CDM_HIDECONTROL, stc2, 0);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, stc2)));

        // The first CDN_FILEOK is refused: the dialog stays.
        record.codes.clear();
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(record.codes, (std::vector<UINT> { CDN_FILEOK }));
        // The refusal count is now 0, so this second OK goes through and closes the dialog with
        // "two.ltpr", still the name in the edit.
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(std::string(file), root + "/two.ltpr");
}

} // namespace
