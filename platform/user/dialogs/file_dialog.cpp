// The file dialogs: GetOpenFileNameA and GetSaveFileNameA, the dialog of the
// Explorer kind that answers them, and the process's file dialog responder.
#include "dialog_error.h"
#include "responder_slot.h"
#include "template_builder.h"

#include <commctrl.h>
#include <commdlg.h>
#include <user/common_dialogs.h>
#include <win32/msgbox.h>
#include <win32/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace lintavo::user::dialogs {

namespace {

// Ids of the controls that Run adds besides the usual list, edits, combo and buttons. They are
// ordinary dialog item ids, so a hook can reach the labels through CDM_SETCONTROLTEXT and
// CDM_HIDECONTROL.
constexpr int kUpButton = 0x4a0;
constexpr int kFolderLabel = stc4;
constexpr int kNameLabel = stc3;
constexpr int kTypeLabel = stc2;

// The least room of the standard controls, in pixels.
constexpr int kMinWidth = 440;
constexpr int kMinHeight = 290;

// One row of a folder listing. A folder has size 0, and both its size and an unknown time are
// shown as blank cells.
struct Entry {
    std::string name;
    bool folder;
    uintmax_t size;
    // Seconds since the epoch, or 0 when stat failed.
    time_t modified;
};

// One pair from lpstrFilter. An empty pattern list lets every name through.
struct Filter {
    std::string name;
    std::vector<std::string> patterns;
};

// Cuts a filter's pattern text at semicolons and trims the spaces: "*.cpp; *.h" gives "*.cpp" and
// "*.h". Empty pieces are dropped, so "" or ";;" gives an empty list.
std::vector<std::string> SplitPatterns(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // The last piece sets start to size + 1, which ends the loop. With <= an empty text still
    // makes one pass, whose empty piece is then dropped.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        std::string one = text.substr(start, end - start);
        // For a piece made only of spaces the search gives npos, and erase then clears the whole
        // string.
        one.erase(0, one.find_first_not_of(' '));
        while (!one.empty() && one.back() == ' ')
            one.pop_back();
        if (!one.empty())
            out.push_back(one);
        start = end + 1;
    }
    return out;
}

bool Matches(const std::vector<std::string>& patterns, const std::string& name)
{
    if (patterns.empty())
        return true;
    for (const std::string& pattern : patterns) {
        // "*.*" matches names without a dot as well, as users expect.
        if (pattern == "*.*" || pattern == "*")
            return true;
        // fnmatch answers 0 for a match. Case is folded, so "*.TXT" accepts "notes.txt".
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
    }
    return false;
}

bool HasWildcard(const std::string& text)
{
    return text.find_first_of("*?") != std::string::npos;
}

// The names of a multiple choice typed as "a" "b" "c"; a name without
// quotes stands alone.
std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    // Without any quote the whole text is one name, so a name with spaces needs no quotes when it
    // stands alone.
    if (text.find('"') == std::string::npos) {
        if (!text.empty())
            names.push_back(text);
        return names;
    }
    size_t i = 0;
    while ((i = text.find('"', i)) != std::string::npos) {
        size_t end = text.find('"', i + 1);
        // A missing closing quote lets the last name run to the end of the text.
        if (end == std::string::npos)
            end = text.size();
        std::string name = text.substr(i + 1, end - i - 1);
        if (!name.empty())
            names.push_back(name);
        // Goes on behind the closing quote, so what stands between two quoted names is skipped. In
        // "a.txt" "b.txt" the first pair closes at 6, i becomes 7 and the next search finds the
        // quote at 8.
        i = end + 1;
        if (i >= text.size())
            break;
    }
    return names;
}

// Strips blanks and tabs at both ends; a text of nothing else becomes empty, which OnOk and
// Resolve each treat as a case of its own.
std::string Trimmed(std::string text)
{
    text.erase(0, text.find_first_not_of(" \t"));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

std::string TextOfWindow(HWND window)
{
    int length = GetWindowTextLengthA(window);
    // One byte more than the length for the terminator; max keeps a negative length from turning
    // into a huge size.
    std::string text(size_t(std::max(length, 0)) + 1, '\0');
    GetWindowTextA(window, text.data(), int(text.size()));
    // Cuts the string at the first zero, so that neither the terminator nor unused room stays part
    // of it.
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Rounds up to whole KB, so one byte shows as "1 KB" and only an empty file as "0 KB". 1234567
// bytes give 1206 and the text "1,206 KB".
std::string SizeText(uintmax_t size)
{
    uintmax_t kb = (size + 1023) / 1024;
    std::string digits = std::to_string(kb);
    // Commas go in from the right, so the positions still to come, which lie further left, are not
    // shifted by those already inserted.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(size_t(i), ",");
    return digits + " KB";
}

std::string TimeText(time_t when)
{
    struct tm local { };
    // localtime_r fills the caller's own structure instead of a shared static one. The time shown
    // is local time.
    localtime_r(&when, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// Copies a text out as CDM_GET* do: the size needed with its terminator,
// the text copied only when it fits.
LRESULT CopyOut(const std::string& text, WPARAM size, LPARAM buffer)
{
    if (buffer && text.size() + 1 <= size_t(size))
        std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    // The answer is the same whether or not the text was copied: "a.txt" answers 6. A caller can
    // pass a null buffer to learn the size, or compare the answer with its own size to see whether
    // the text arrived.
    return LRESULT(text.size() + 1);
}

// One showing of the dialog. It works directly on the caller's structure, which must outlive it:
// the filter index and, before the hook is asked, the result are written there while the dialog is
// still open. Navigate fills m_all, Refill filters that into m_shown and the list, and OnOk turns
// the name edit into m_chosen.
class FileDialog {
public:
    FileDialog(OPENFILENAMEA& ofn, bool save)
        : m_ofn(ofn)
        , m_save(save)
    {
        // Without a default extension the member stays empty and Check appends nothing.
        // CDM_SETDEFEXT can replace it while the dialog runs.
        if (ofn.lpstrDefExt)
            m_default_extension = ofn.lpstrDefExt;
    }

    // Builds the template in memory, runs the dialog modally and answers the paths left by OnOk.
    // Cancel and failure both give nullopt; only a failure records an error, so after a cancel the
    // zero set by Choose remains.
    std::optional<std::vector<std::string>> Run()
    {
        DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | WS_CLIPCHILDREN;
        if (m_ofn.Flags & OFN_ENABLESIZING)
            style |= WS_THICKFRAME;
        std::string title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (m_save ? "Save As" : "Open");
        // This size and the 10 by 10 controls below are only provisional. LayOut and
        // PlaceStandardControls give the real positions in pixels before the dialog is used.
        TemplateBuilder t(style, 280, 190, title);
        t.Add(ControlClass::Static, SS_LEFT, 0, 0, 10, 10, kFolderLabel, "Look &in:");
        t.Add(ControlClass::Edit, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 0, 10, 10, cmb2);
        t.Add(ControlClass::Button, BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 10, 10, kUpButton, "Up");
        DWORD list_style = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | WS_BORDER | WS_TABSTOP;
        if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT))
            list_style |= LVS_SINGLESEL;
        t.Add(WC_LISTVIEWA, list_style, 0, 0, 10, 10, lst1);
        t.Add(ControlClass::Static, SS_LEFT, 0, 0, 10, 10, kNameLabel, "File &name:");
        t.Add(ControlClass::Edit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 0, 10, 10, edt1);
        t.Add(ControlClass::Static, SS_LEFT, 0, 0, 10, 10, kTypeLabel, "Files of &type:");
        t.Add(ControlClass::ComboBox, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 0, 10, 80, cmb1);
        t.Add(ControlClass::Button, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 0, 10, 10, IDOK, m_save ? "&Save" : "&Open");
        t.Add(ControlClass::Button, BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 10, 10, IDCANCEL, "Cancel");
        // A handle that is no longer a window counts as no owner, so a stale one does not keep the
        // dialog from opening.
        HWND owner = m_ofn.hwndOwner && IsWindow(m_ofn.hwndOwner) ? m_ofn.hwndOwner : nullptr;
        INT_PTR result = DialogBoxIndirectParamA(nullptr, t.Get(), owner, ObjectProcedure<FileDialog>,
                                                 reinterpret_cast<LPARAM>(this));
        // Covers a dialog that could not be created and one that WM_INITDIALOG ended with -1. An
        // error already set by CreateChild is more exact and is kept.
        if (result == -1 && !m_error)
            m_error = CDERR_DIALOGFAILURE;
        if (m_error)
            SetDialogError(m_error);
        if (result != IDOK)
            return std::nullopt;
        return m_chosen;
    }

private:
    // Run passes this function as the dialog procedure; friendship lets it reach the private
    // members of the object handed over as the LPARAM.
    template <typename Object>
    friend INT_PTR CALLBACK lintavo::user::dialogs::ObjectProcedure(HWND, UINT, WPARAM, LPARAM);

    // Stands in as the child's procedure when the caller gave a template but no hook. It leaves
    // every later message to the default handling.
    static INT_PTR CALLBACK EmptyChildProcedure(HWND, UINT message, WPARAM, LPARAM)
    {
        return message == WM_INITDIALOG ? TRUE : FALSE;
    }

    // What a dialog procedure returns normally tells only whether it handled the message, so the
    // results of the CDM_ messages go through AnswerWith.
    INT_PTR Answer(LRESULT value) { return AnswerWith(m_dialog, value); }

    INT_PTR Handle(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
    {
        switch (message) {
        case WM_INITDIALOG:
            // Must come before Initialise, because nearly all other methods find their controls
            // through m_dialog.
            m_dialog = dialog;
            if (!Initialise()) {
                EndDialog(dialog, -1);
                return FALSE;
            }
            // FALSE because Initialise has already put the focus on the name edit; TRUE would let
            // the dialog manager move it to the first tab stop.
            return FALSE;
        case WM_SIZE:
            // Sizes that arrive while LayOut is still working are ignored; LayOut places the
            // controls itself at its end.
            if (m_laid_out)
                Resized();
            return FALSE;
        case WM_GETMINMAXINFO:
            // Zero until LayOut has measured the dialog. Earlier requests leave the system's
            // default minimum in place.
            if (m_min_window.cx) {
                auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
                info->ptMinTrackSize.x = m_min_window.cx;
                info->ptMinTrackSize.y = m_min_window.cy;
            }
            return TRUE;
        case WM_NOTIFY:
            return OnNotify(reinterpret_cast<NMHDR*>(lparam));
        case WM_COMMAND:
            switch (LOWORD(wparam)) {
            case IDOK:
                OnOk();
                return TRUE;
            case IDCANCEL:
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            case kUpButton:
                // The root has no parent to go to.
                if (m_folder != "/")
                    Navigate(fs::path(m_folder).parent_path().string());
                return TRUE;
            case cmb1:
                if (HIWORD(wparam) == CBN_SELCHANGE) {
                    m_filter = int(SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0));
                    // Typed wildcards take precedence in Patterns, so they must be gone before
                    // Refill or the newly picked filter would have no effect.
                    m_typed_patterns.clear();
                    // The structure counts filters from 1, the combo from 0. It is written before
                    // the notification so that the hook already reads the new index.
                    m_ofn.nFilterIndex = DWORD(m_filter + 1);
                    Refill();
                    Notify(CDN_TYPECHANGE);
                }
                return TRUE;
            }
            return FALSE;
        case CDM_GETSPEC:
            return Answer(CopyOut(TextOfWindow(GetDlgItem(dialog, edt1)), wparam, lparam));
        case CDM_GETFILEPATH:
            // An empty name edit answers the current folder, since Resolve gives that for an empty
            // name.
            return Answer(CopyOut(Resolve(Trimmed(TextOfWindow(GetDlgItem(dialog, edt1)))), wparam, lparam));
        case CDM_GETFOLDERPATH:
            return Answer(CopyOut(m_folder, wparam, lparam));
        case CDM_SETCONTROLTEXT:
            SetDlgItemTextA(dialog, int(wparam), reinterpret_cast<LPCSTR>(lparam));
            return Answer(0);
        case CDM_HIDECONTROL:
            ShowWindow(GetDlgItem(dialog, int(wparam)), SW_HIDE);
            return Answer(0);
        case CDM_SETDEFEXT:
            // A null pointer clears the default extension. Otherwise the text is copied, so the
            // sender need not keep its buffer.
            m_default_extension = lparam ? reinterpret_cast<LPCSTR>(lparam) : "";
            return Answer(0);
        }
        return FALSE;
    }

    // The order matters: filters come before the first Navigate, whose Refill asks for patterns,
    // and the child comes before LayOut, which measures it. False is answered only when the child
    // dialog could not be set up.
    bool Initialise()
    {
        HWND list = GetDlgItem(m_dialog, lst1);
        SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        const char* titles[] = { "Name", "Size", "Modified" };
        int widths[] = { 220, 80, 120 };
        for (int i = 0; i < 3; ++i) {
            LVCOLUMNA column {};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            column.fmt = i == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
            column.cx = widths[i];
            column.pszText = const_cast<LPSTR>(titles[i]);
            SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(i), reinterpret_cast<LPARAM>(&column));
        }
        ReadFilters();
        if (!CreateChild())
            return false;
        LayOut();
        std::string folder, name;
        StartingPoint(folder, name);
        SetDlgItemTextA(m_dialog, edt1, name.c_str());
        // Both calls hold back the folder notification, so that the hook hears CDN_INITDONE first
        // and CDN_FOLDERCHANGE once, for the folder finally shown.
        if (!Navigate(folder, false))
            Navigate(fs::current_path().string(), false);
        Notify(CDN_INITDONE);
        Notify(CDN_FOLDERCHANGE);
        SetFocus(GetDlgItem(m_dialog, edt1));
        // Selects the whole name, so that typing replaces it.
        SendDlgItemMessageA(m_dialog, edt1, EM_SETSEL, 0, -1);
        return true;
    }

    // lpstrFilter is a run of zero-terminated pairs, a name and then its patterns, closed by an
    // empty string. "Text\0*.txt;*.log\0\0" gives one filter called "Text" with two patterns.
    void ReadFilters()
    {
        const char* p = m_ofn.lpstrFilter;
        while (p && *p) {
            Filter filter;
            filter.name = p;
            // Steps over the name and its zero to the patterns; the same step below reaches the
            // next pair or the final zero.
            p += std::strlen(p) + 1;
            filter.patterns = SplitPatterns(p);
            p += std::strlen(p) + 1;
            m_filters.push_back(filter);
        }
        HWND combo = GetDlgItem(m_dialog, cmb1);
        for (const Filter& filter : m_filters)
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.name.c_str()));
        m_filter = 0;
        // nFilterIndex counts from 1: with three filters, 2 becomes m_filter 1. Zero or a number
        // past the end falls back to the first filter.
        if (m_ofn.nFilterIndex >= 1 && m_ofn.nFilterIndex <= m_filters.size())
            m_filter = int(m_ofn.nFilterIndex) - 1;
        if (!m_filters.empty())
            SendMessageA(combo, CB_SETCURSEL, WPARAM(m_filter), 0);
        EnableWindow(combo, !m_filters.empty());
    }

    // The folder to start in and the name to show: the initial folder, or
    // the folder of the path given in lpstrFile, else the current folder.
    void StartingPoint(std::string& folder, std::string& name)
    {
        // The length is bounded by nMaxFile, so a buffer without a terminator is not read past its
        // end.
        std::string given = m_ofn.lpstrFile && m_ofn.nMaxFile
            ? std::string(m_ofn.lpstrFile, strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile))
            : "";
        std::error_code error;
        // Only a text with a slash can name a folder. "/tmp/a.txt" gives "/tmp" and "a.txt", an
        // existing folder gives no name, and a bare "a.txt" is the name alone.
        if (!given.empty() && given.find('/') != std::string::npos) {
            if (fs::is_directory(given, error)) {
                folder = given;
            } else {
                fs::path path(given);
                folder = path.parent_path().string();
                name = path.filename().string();
            }
        } else {
            name = given;
        }
        // A folder taken from lpstrFile wins; lpstrInitialDir counts only when there was none.
        if (folder.empty() && m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir)
            folder = m_ofn.lpstrInitialDir;
        if (folder.empty())
            folder = fs::current_path(error).string();
    }

    // Makes the caller's dialog inside this one, from a template, a hook or both. With neither it
    // succeeds and leaves m_child null, which the other methods take as "no hook to tell". When a
    // template cannot be had, the reason is left in m_error.
    bool CreateChild()
    {
        bool hook = (m_ofn.Flags & OFN_ENABLEHOOK) && m_ofn.lpfnHook;
        const DLGTEMPLATE* child_template = nullptr;
        if (m_ofn.Flags & OFN_ENABLETEMPLATEHANDLE) {
            // Under this flag hInstance is not a module but the template itself in memory.
            child_template = reinterpret_cast<const DLGTEMPLATE*>(m_ofn.hInstance);
            if (!child_template) {
                m_error = CDERR_NOTEMPLATE;
                return false;
            }
        } else if (m_ofn.Flags & OFN_ENABLETEMPLATE) {
            if (!m_ofn.lpTemplateName) {
                m_error = CDERR_NOTEMPLATE;
                return false;
            }
            HRSRC found = FindResourceA(m_ofn.hInstance, m_ofn.lpTemplateName, RT_DIALOG);
            if (!found) {
                m_error = CDERR_FINDRESFAILURE;
                return false;
            }
            HGLOBAL loaded = LoadResource(m_ofn.hInstance, found);
            child_template = loaded ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
            if (!child_template) {
                m_error = CDERR_LOADRESFAILURE;
                return false;
            }
        }
        if (!hook && !child_template)
            return true;
        DLGPROC procedure = hook ? reinterpret_cast<DLGPROC>(m_ofn.lpfnHook) : EmptyChildProcedure;
        if (child_template) {
            m_child = CreateDialogIndirectParamA(m_ofn.hInstance, child_template, m_dialog, procedure,
                                                 reinterpret_cast<LPARAM>(&m_ofn));
        } else {
            // A hook without a template still needs a window to receive its messages, so it gets
            // an empty child of size zero.
            TemplateBuilder empty(WS_CHILD | DS_CONTROL | WS_CLIPSIBLINGS, 0, 0, "");
            m_child = CreateDialogIndirectParamA(nullptr, empty.Get(), m_dialog, procedure,
                                                 reinterpret_cast<LPARAM>(&m_ofn));
        }
        if (!m_child) {
            // A hook that ended the dialog in WM_INITDIALOG is no failure.
            if (!IsWindow(m_dialog))
                return false;
            m_error = CDERR_DIALOGFAILURE;
            return false;
        }
        LONG_PTR style = GetWindowLongPtrA(m_child, GWL_STYLE);
        // The template may describe a popup with a caption. Inside the dialog it has to be a plain
        // child, and WS_CLIPSIBLINGS keeps it from painting over the standard controls.
        SetWindowLongPtrA(m_child, GWL_STYLE, (style | WS_CHILD | WS_CLIPSIBLINGS) & ~LONG_PTR(WS_POPUP | WS_CAPTION));
        return true;
    }

    // Places the child dialog and the standard controls, and sizes the
    // dialog around them.
    void LayOut()
    {
        SIZE client { kMinWidth, kMinHeight };
        // Without a child dialog the area of the standard controls is the whole client area.
        m_area = { 0, 0, kMinWidth, kMinHeight };
        if (m_child) {
            RECT child {};
            GetWindowRect(m_child, &child);
            int cw = child.right - child.left, ch = child.bottom - child.top;
            // A control with the id stc32 marks where in the template the standard controls
            // belong. Without it the child goes below them.
            HWND placeholder = GetDlgItem(m_child, stc32);
            if (placeholder) {
                RECT place {};
                GetWindowRect(placeholder, &place);
                // The rectangle is mapped as two points, from the screen to the child's client
                // area.
                MapWindowPoints(nullptr, m_child, reinterpret_cast<POINT*>(&place), 2);
                int width = std::max<int>(kMinWidth, place.right - place.left);
                int height = std::max<int>(kMinHeight, place.bottom - place.top);
                // How much the placeholder has to grow; it is never shrunk. One of 300 by 200
                // becomes 440 by 290, so dx is 140 and dy is 90.
                int dx = width - (place.right - place.left), dy = height - (place.bottom - place.top);
                // The template's controls right of and below the placeholder
                // move by what the standard controls need beyond it.
                for (HWND item = GetWindow(m_child, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT)) {
                    if (item == placeholder)
                        continue;
                    RECT r {};
                    GetWindowRect(item, &r);
                    MapWindowPoints(nullptr, m_child, reinterpret_cast<POINT*>(&r), 2);
                    // A control moves sideways only if it starts at or beyond the placeholder's
                    // right edge, and down only if it starts at or below its bottom edge. One
                    // beyond the corner does both.
                    int mx = r.left >= place.right ? dx : 0, my = r.top >= place.bottom ? dy : 0;
                    if (mx || my)
                        SetWindowPos(item, nullptr, r.left + mx, r.top + my, 0, 0,
                                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                }
                SetWindowPos(placeholder, nullptr, place.left, place.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
                ShowWindow(placeholder, SW_HIDE);
                m_area = { place.left, place.top, place.left + width, place.top + height };
                client = { cw + dx, ch + dy };
                // The child fills the dialog here and lies beneath the standard controls, so it
                // goes to the bottom of the z-order and does not cover them.
                SetWindowPos(m_child, HWND_BOTTOM, 0, 0, client.cx, client.cy, SWP_NOACTIVATE);
                m_child_below = false;
            } else {
                // A child of 500 by 100 gives a client area of 500 by 390, with the child starting
                // at 290.
                client = { std::max(kMinWidth, cw), kMinHeight + ch };
                SetWindowPos(m_child, HWND_BOTTOM, 0, kMinHeight, client.cx, ch, SWP_NOACTIVATE);
                m_area.right = client.cx;
                m_child_below = true;
            }
            ShowWindow(m_child, SW_SHOWNA);
        }
        RECT window {}, inner {};
        GetWindowRect(m_dialog, &window);
        GetClientRect(m_dialog, &inner);
        // What the frame and caption add to the client area, since SetWindowPos takes outer sizes.
        int extra_x = (window.right - window.left) - inner.right, extra_y = (window.bottom - window.top) - inner.bottom;
        // The first size is also the smallest the user can drag to, through WM_GETMINMAXINFO.
        m_min_window = { client.cx + extra_x, client.cy + extra_y };
        // The room right of and below the standard controls. Resized keeps it constant, so the
        // area takes all that the window gains. With a child below, its height is the child's
        // height.
        m_margin = { client.cx - m_area.right, client.cy - m_area.bottom };
        SetWindowPos(m_dialog, nullptr, 0, 0, m_min_window.cx, m_min_window.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Centred again over its owner or the screen at its new size.
        RECT work {};
        HWND owner = GetWindow(m_dialog, GW_OWNER);
        if (owner)
            GetWindowRect(owner, &work);
        else
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // In 1000 pixels a dialog 456 wide starts at 272. When the dialog is wider than its owner
        // the middle would lie left of it, and max then keeps the owner's left edge; the next line
        // does the same for the top.
        int x = std::max<int>(work.left, work.left + (work.right - work.left - m_min_window.cx) / 2);
        int y = std::max<int>(work.top, work.top + (work.bottom - work.top - m_min_window.cy) / 2);
        SetWindowPos(m_dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PlaceStandardControls();
        // From here on WM_SIZE leads to Resized, and Navigate may show its message.
        m_laid_out = true;
    }

    void Resized()
    {
        RECT inner {};
        GetClientRect(m_dialog, &inner);
        // The minimum is held here too, so the controls never get less than their least room even
        // if the window is smaller.
        m_area.right = std::max<LONG>(m_area.left + kMinWidth, inner.right - m_margin.cx);
        m_area.bottom = std::max<LONG>(m_area.top + kMinHeight, inner.bottom - m_margin.cy);
        if (m_child) {
            // A child below keeps to the strip under the area; one with a placeholder covers the
            // whole client area.
            if (m_child_below)
                SetWindowPos(m_child, nullptr, 0, m_area.bottom, inner.right, inner.bottom - m_area.bottom,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            else
                SetWindowPos(m_child, nullptr, 0, 0, inner.right, inner.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        PlaceStandardControls();
    }

    // The standard controls anchored in m_area: the list takes what the
    // area gains, the fields their rows' width.
    void PlaceStandardControls()
    {
        const RECT& a = m_area;
        auto place = [&](int id, int x, int y, int cx, int cy) {
            SetWindowPos(GetDlgItem(m_dialog, id), nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
        };
        // An 8 pixel margin on both sides. In the least area, 440 by 290, left is 8 and right 432,
        // and the list gets 424 by 176.
        int right = a.right - 8, left = a.left + 8;
        place(kFolderLabel, left, a.top + 11, 80, 16);
        place(cmb2, left + 84, a.top + 8, right - 40 - (left + 84), 22);
        place(kUpButton, right - 32, a.top + 8, 32, 22);
        place(lst1, left, a.top + 38, right - left, a.bottom - 76 - (a.top + 38));
        place(kNameLabel, left, a.bottom - 64, 80, 16);
        place(edt1, left + 84, a.bottom - 67, right - 96 - (left + 84), 22);
        place(IDOK, right - 88, a.bottom - 68, 88, 24);
        place(kTypeLabel, left, a.bottom - 32, 80, 16);
        // For a combo box this height includes the dropped list, not just the visible field.
        place(cmb1, left + 84, a.bottom - 35, right - 96 - (left + 84), 160);
        place(IDCANCEL, right - 88, a.bottom - 36, 88, 24);
        InvalidateRect(m_dialog, nullptr, TRUE);
    }

    // Sends a CDN_ notification to the child dialog and answers its result.
    LRESULT Notify(UINT code, LPSTR file = nullptr)
    {
        // Without a child there is nobody to object. Zero means no objection, so OnOk goes on.
        if (!m_child || !IsWindow(m_child))
            return 0;
        OFNOTIFYA notify {};
        notify.hdr.hwndFrom = m_dialog;
        notify.hdr.idFrom = 0;
        notify.hdr.code = code;
        notify.lpOFN = &m_ofn;
        notify.pszFile = file;
        return SendMessageA(m_child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    }

    // Patterns typed into the name edit come first, then the chosen filter, then the empty list,
    // which matches everything. The answer is a reference, so the empty list has to be static.
    const std::vector<std::string>& Patterns() const
    {
        static const std::vector<std::string> all;
        if (!m_typed_patterns.empty())
            return m_typed_patterns;
        if (m_filter >= 0 && size_t(m_filter) < m_filters.size())
            return m_filters[size_t(m_filter)].patterns;
        return all;
    }

    // Shows a folder's contents. An unreadable folder is reported and the
    // dialog stays where it was.
    bool Navigate(const std::string& folder, bool notify = true)
    {
        std::error_code error;
        fs::path path = fs::absolute(folder, error).lexically_normal();
        std::string text = path.string();
        // m_folder never ends in a slash unless it is the root. The test for "/" and the
        // comparison with parent_path in OnOk rely on this.
        if (text.size() > 1 && text.back() == '/')
            text.pop_back();
        // Read into a local list first; the members change only after the folder has been opened.
        std::vector<Entry> entries;
        fs::directory_iterator it(text, fs::directory_options::skip_permission_denied, error);
        if (error) {
            std::string message = text + "\n\nThe folder cannot be opened: " + error.message() + ".";
            // The first Navigate runs after LayOut, so a bad starting folder is also reported here
            // before Initialise tries the current one.
            if (m_laid_out)
                MessageBoxA(m_dialog, message.c_str(), TextOfWindow(m_dialog).c_str(), MB_OK | MB_ICONWARNING);
            return false;
        }
        for (; it != fs::directory_iterator(); it.increment(error)) {
            // An error while reading ends the listing, and the entries found until then are shown.
            if (error)
                break;
            std::string name = it->path().filename().string();
            // Names that start with a dot are left out of the list. They can still be typed, as
            // Resolve and Check do not look at the list.
            if (name.empty() || name[0] == '.')
                continue;
            std::error_code ignored;
            bool is_folder = it->is_directory(ignored);
            // Devices, sockets and the like are left out. Links are followed, so a link to a
            // folder counts as a folder.
            if (!is_folder && !it->is_regular_file(ignored))
                continue;
            Entry entry { name, is_folder, is_folder ? 0 : it->file_size(ignored), 0 };
            struct stat status { };
            if (stat(it->path().c_str(), &status) == 0)
                entry.modified = status.st_mtime;
            entries.push_back(entry);
        }
        m_folder = text;
        m_all = std::move(entries);
        SetDlgItemTextA(m_dialog, cmb2, m_folder.c_str());
        EnableWindow(GetDlgItem(m_dialog, kUpButton), m_folder != "/");
        Refill();
        if (notify)
            Notify(CDN_FOLDERCHANGE);
        return true;
    }

    // Rebuilds the list from m_all without reading the folder again. Pointers from EntryAt or
    // Selected are void afterwards, because m_shown is filled anew.
    void Refill()
    {
        HWND list = GetDlgItem(m_dialog, lst1);
        // Deleting and inserting rows can raise LVN_ITEMCHANGED; the flag keeps OnNotify from
        // taking this for a choice by the user.
        m_refilling = true;
        SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
        m_shown.clear();
        // Folders pass whatever the patterns are, or the user could not move into them.
        for (const Entry& entry : m_all)
            if (entry.folder || Matches(Patterns(), entry.name))
                m_shown.push_back(entry);
        for (size_t i = 0; i < m_shown.size(); ++i) {
            const Entry& entry = m_shown[i];
            LVITEMA item {};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = int(i);
            item.pszText = const_cast<LPSTR>(entry.name.c_str());
            // Each row carries its index in m_shown. Sorting moves the rows but not m_shown, so a
            // row number alone does not lead to its entry; EntryAt goes through this value.
            item.lParam = LPARAM(i);
            // The list answers where the row really went, and the size and time have to be set on
            // that row.
            int at = int(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
            std::string size = entry.folder ? "" : SizeText(entry.size);
            std::string when = entry.modified ? TimeText(entry.modified) : "";
            SetText(list, at, 1, size);
            SetText(list, at, 2, when);
        }
        Sort();
        m_refilling = false;
    }

    static void SetText(HWND list, int item, int column, const std::string& text)
    {
        LVITEMA sub {};
        sub.iSubItem = column;
        sub.pszText = const_cast<LPSTR>(text.c_str());
        SendMessageA(list, LVM_SETITEMTEXTA, WPARAM(item), reinterpret_cast<LPARAM>(&sub));
    }

    // Folders first, then files, by the chosen column.
    static int CALLBACK Compare(LPARAM first, LPARAM second, LPARAM self_pointer)
    {
        auto* self = reinterpret_cast<FileDialog*>(self_pointer);
        const Entry& a = self->m_shown[size_t(first)];
        const Entry& b = self->m_shown[size_t(second)];
        // Returns before the direction is applied, so folders stay on top in descending order as
        // well.
        if (a.folder != b.folder)
            return a.folder ? -1 : 1;
        int order = 0;
        if (self->m_sort_column == 1)
            order = a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
        else if (self->m_sort_column == 2)
            order = a.modified < b.modified ? -1 : a.modified > b.modified ? 1 : 0;
        // Equal sizes or times, and the name column itself, are ordered by name without regard to
        // case.
        if (order == 0)
            order = strcasecmp(a.name.c_str(), b.name.c_str());
        // Names that differ only in case, such as "a.txt" and "A.txt", still get a definite order.
        if (order == 0)
            order = std::strcmp(a.name.c_str(), b.name.c_str());
        return self->m_sort_descending ? -order : order;
    }

    void Sort()
    {
        // The list calls Compare with the lParam of two rows, which are indices into m_shown, and
        // passes this object on as the third argument.
        SendDlgItemMessageA(m_dialog, lst1, LVM_SORTITEMS, reinterpret_cast<WPARAM>(this),
                            reinterpret_cast<LPARAM>(Compare));
    }

    // The entry behind a row, or null when the row does not exist or its index is out of range.
    // The pointer holds until the next Refill.
    const Entry* EntryAt(int item) const
    {
        LVITEMA query {};
        query.mask = LVIF_PARAM;
        query.iItem = item;
        if (!SendDlgItemMessageA(m_dialog, lst1, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query)))
            return nullptr;
        if (query.lParam < 0 || size_t(query.lParam) >= m_shown.size())
            return nullptr;
        return &m_shown[size_t(query.lParam)];
    }

    std::vector<const Entry*> Selected() const
    {
        std::vector<const Entry*> out;
        int item = -1;
        // Starting from -1 searches from the first row, and the list answers -1 when no selected
        // row is left. Entries come in the order shown.
        while ((item = int(SendDlgItemMessageA(m_dialog, lst1, LVM_GETNEXTITEM, WPARAM(item), LVNI_SELECTED))) >= 0)
            if (const Entry* entry = EntryAt(item))
                out.push_back(entry);
        return out;
    }

    INT_PTR OnNotify(NMHDR* header)
    {
        if (!header || header->idFrom != lst1)
            return FALSE;
        switch (header->code) {
        case LVN_ITEMCHANGED: {
            auto* change = reinterpret_cast<NMLISTVIEW*>(header);
            if (m_refilling || !(change->uChanged & LVIF_STATE))
                return FALSE;
            // The exclusive or keeps only a change of the selected bit, so a mere move of the
            // focus does nothing.
            if ((change->uNewState ^ change->uOldState) & LVIS_SELECTED)
                SelectionChanged(change->uNewState & LVIS_SELECTED);
            return FALSE;
        }
        case NM_DBLCLK: {
            auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
            // A double click on the empty part of the list has no row and is ignored.
            const Entry* entry = activate->iItem >= 0 ? EntryAt(activate->iItem) : nullptr;
            if (!entry)
                return FALSE;
            if (entry->folder)
                Navigate((fs::path(m_folder) / entry->name).string());
            else
                OnOk();
            return TRUE;
        }
        case LVN_COLUMNCLICK: {
            auto* click = reinterpret_cast<NMLISTVIEW*>(header);
            // A second click on the same column turns the order round; another column starts
            // ascending.
            if (click->iSubItem == m_sort_column)
                m_sort_descending = !m_sort_descending;
            else
                m_sort_column = click->iSubItem, m_sort_descending = false;
            Sort();
            return TRUE;
        }
        }
        return FALSE;
    }

    // The name edit follows the chosen files: one name, or several in
    // quotes. Every new selection is told to the hook.
    void SelectionChanged(bool selected)
    {
        std::vector<std::string> names;
        // Folders do not go into the name edit. If only folders are selected, the edit keeps its
        // text.
        for (const Entry* entry : Selected())
            if (!entry->folder)
                names.push_back(entry->name);
        if (names.size() == 1) {
            SetDlgItemTextA(m_dialog, edt1, names[0].c_str());
        } else if (names.size() > 1) {
            std::string text;
            // Builds the quoted form that SplitNames takes apart again: "a.txt" "b.txt".
            for (const std::string& name : names)
                text += (text.empty() ? "\"" : " \"") + name + "\"";
            SetDlgItemTextA(m_dialog, edt1, text.c_str());
        }
        // A row that loses its selection updates the edit but sends no notification, so replacing
        // one choice by another is told once.
        if (selected)
            Notify(CDN_SELCHANGE);
    }

    // A typed name as a path: absolute as it stands, else in the folder.
    std::string Resolve(const std::string& name) const
    {
        if (name.empty())
            return m_folder;
        fs::path path(name);
        // Only "~" alone or followed by a slash means the home folder; "~notes" is an ordinary
        // file name.
        if (name[0] == '~' && (name.size() == 1 || name[1] == '/')) {
            const char* home = getenv("HOME");
            // Skips "~/" when it is there: "~/x" leaves "x", and "~" alone leaves nothing, since
            // min keeps the start within the text.
            path = fs::path(home ? home : "/") / name.substr(std::min<size_t>(2, name.size()));
        }
        if (!path.is_absolute())
            path = fs::path(m_folder) / path;
        // Takes out "." and ".." by text alone, without looking at the disk: "../b.txt" in
        // "/data/in" becomes "/data/b.txt".
        std::string text = path.lexically_normal().string();
        if (text.size() > 1 && text.back() == '/')
            text.pop_back();
        return text;
    }

    // True only for Yes; No and a message box that failed both count as refusal.
    bool Ask(const std::string& text, UINT flags)
    {
        return MessageBoxA(m_dialog, text.c_str(), TextOfWindow(m_dialog).c_str(), flags) == IDYES;
    }

    void Warn(const std::string& text)
    {
        MessageBoxA(m_dialog, text.c_str(), TextOfWindow(m_dialog).c_str(), MB_OK | MB_ICONWARNING);
    }

    // Decides in stages what the name edit means: a folder to open, a wildcard to filter by, or
    // files to accept. Only the last closes the dialog, and only after Check has passed every name
    // and the hook has not objected.
    void OnOk()
    {
        std::string text = Trimmed(TextOfWindow(GetDlgItem(m_dialog, edt1)));
        // Enter on a folder chosen in the list opens it.
        if (GetFocus() == GetDlgItem(m_dialog, lst1) || text.empty()) {
            std::vector<const Entry*> chosen = Selected();
            if (chosen.size() == 1 && chosen[0]->folder) {
                Navigate((fs::path(m_folder) / chosen[0]->name).string());
                return;
            }
        }
        if (text.empty())
            return;
        // Only a dialog for several files reads quotes as separators; otherwise the whole text is
        // one name.
        std::vector<std::string> names
            = (m_ofn.Flags & OFN_ALLOWMULTISELECT) ? SplitNames(text) : std::vector<std::string> { text };
        if (names.size() == 1) {
            const std::string& name = names[0];
            std::string path = Resolve(name);
            if (HasWildcard(name)) {
                fs::path pattern(path);
                std::string folder = pattern.parent_path().string();
                if (folder != m_folder && !Navigate(folder))
                    return;
                // Set after Navigate, which has refilled the list with the previous patterns, so
                // the list has to be filled once more.
                m_typed_patterns = SplitPatterns(pattern.filename().string());
                Refill();
                return;
            }
            std::error_code error;
            if (fs::is_directory(path, error)) {
                // The typed folder has been used up. Left in the edit, it would be resolved again
                // inside the new folder.
                if (Navigate(path))
                    SetDlgItemTextA(m_dialog, edt1, "");
                return;
            }
        }
        std::vector<std::string> paths;
        for (const std::string& name : names) {
            std::string path = Resolve(name);
            // One refused name keeps the whole dialog open, so the caller never gets part of a
            // choice.
            if (!Check(path))
                return;
            // Check may have appended the default extension, so its path is taken rather than the
            // resolved one.
            paths.push_back(m_last_checked);
        }
        m_ofn.nFilterIndex = m_filters.empty() ? m_ofn.nFilterIndex : DWORD(m_filter + 1);
        // The caller's structure holds the choice when the hook is asked.
        if (m_child && FillFileResult(m_ofn, paths)) {
            // A nonzero answer from the hook rejects the choice and the dialog stays open.
            if (Notify(CDN_FILEOK))
                return;
        }
        m_chosen = paths;
        EndDialog(m_dialog, IDOK);
    }

    // Whether a chosen path may be taken under the dialog's flags (asking
    // the user where they ask for it). The path taken, with its default
    // extension, is left in m_last_checked.
    bool Check(std::string path)
    {
        fs::path p(path);
        std::string name = p.filename().string();
        // Any dot in the name counts as an extension: with "txt", "report" becomes "report.txt"
        // while "report.v2" stays as it is.
        if (!m_default_extension.empty() && name.find('.') == std::string::npos) {
            // Accepts the default extension with or without its leading dot.
            std::string extension = m_default_extension[0] == '.' ? m_default_extension.substr(1) : m_default_extension;
            if (!extension.empty()) {
                path += "." + extension;
                name += "." + extension;
            }
        }
        // Set before the tests, so it holds a path even after a refusal. OnOk reads it only when
        // Check answers true.
        m_last_checked = path;
        std::error_code error;
        bool exists = fs::exists(path, error);
        std::string folder = fs::path(path).parent_path().string();
        // Saving needs an existing folder whatever the flags are; opening needs it only under one
        // of these two.
        if ((m_ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST) || m_save) && !fs::is_directory(folder, error)) {
            Warn(folder + "\nThe path does not exist.\nCheck the path and try again.");
            return false;
        }
        // OnOk opens a folder typed alone, but one can still turn up here among several names or
        // once the default extension is added.
        if (exists && fs::is_directory(path, error)) {
            Warn(name + "\nThis is a folder, not a file.");
            return false;
        }
        if (!exists && (m_ofn.Flags & OFN_FILEMUSTEXIST)) {
            Warn(name + "\nFile not found.\nCheck the file name and try again.");
            return false;
        }
        // Reached only without OFN_FILEMUSTEXIST, which has already refused a missing file. With
        // neither flag a missing file is accepted without a question.
        if (!exists && (m_ofn.Flags & OFN_CREATEPROMPT)) {
            if (!Ask(name + " does not exist.\nDo you want to create it?", MB_YESNO | MB_ICONQUESTION))
                return false;
        }
        if (exists && m_save && (m_ofn.Flags & OFN_OVERWRITEPROMPT)) {
            if (!Ask(name + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONWARNING))
                return false;
        }
        return true;
    }

    OPENFILENAMEA& m_ofn;
    bool m_save;
    HWND m_dialog = nullptr;
    HWND m_child = nullptr;
    bool m_child_below = false;
    bool m_laid_out = false;
    bool m_refilling = false;
    // The part of the client area given to the standard controls.
    RECT m_area {};
    SIZE m_margin {};
    // An outer window size, frame and caption included.
    SIZE m_min_window {};
    DWORD m_error = 0;
    std::string m_default_extension;
    std::string m_folder;
    std::vector<Filter> m_filters;
    int m_filter = 0;
    // From a wildcard typed into the name edit. They stay in force until a filter is picked or
    // another wildcard is typed.
    std::vector<std::string> m_typed_patterns;
    // All listed entries of m_folder before filtering, so a change of filter needs no new read.
    std::vector<Entry> m_all;
    std::vector<Entry> m_shown;
    int m_sort_column = 0;
    bool m_sort_descending = false;
    std::string m_last_checked;
    std::optional<std::vector<std::string>> m_chosen;
};

std::optional<std::vector<std::string>> ShowFileDialog(const FileDialogRequest& request)
{
    FileDialog dialog(request.ofn, request.save);
    return dialog.Run();
}

// Answers the file dialogs of the whole process and starts out with the built-in dialog.
// SetFileDialogResponder puts another in its place.
ResponderSlot<FileDialogResponder> g_responder(ShowFileDialog);

// Checks the structure, asks the current responder for paths and writes them back. A responder
// only has to deliver paths; the buffer, the offsets and the change of folder are dealt with here.
bool Choose(LPOPENFILENAMEA ofn, bool save)
{
    // Clears what an earlier call left, so that FALSE with an error of 0 means the user cancelled.
    SetDialogError(0);
    // Accepts the full structure and the shorter one of the older layout.
    if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A)) {
        SetDialogError(CDERR_STRUCTSIZE);
        return false;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        SetDialogError(CDERR_INITIALIZATION);
        return false;
    }
    FileDialogResponder responder = g_responder.Get();
    std::optional<std::vector<std::string>> paths = responder(FileDialogRequest { *ofn, save });
    // An empty list counts as a cancel. It must not reach FillFileResult, which reads the first
    // path.
    if (!paths || paths->empty())
        return false;
    if (!FillFileResult(*ofn, *paths))
        return false;
    if (!(ofn->Flags & OFN_NOCHANGEDIR)) {
        // Moves the current folder of the whole process to that of the first chosen file, unless
        // the caller set OFN_NOCHANGEDIR.
        std::string folder = fs::path(paths->front()).parent_path().string();
        if (!folder.empty() && chdir(folder.c_str()) != 0) {
            // The choice stands; the current folder stays where it was.
        }
    }
    return true;
}

} // namespace

// Writes the chosen paths into lpstrFile and its companions: one path as it
// stands, several as their folder, a zero, each name and a zero, and a final
// zero. A buffer too small gets the size it needs in its first two bytes.
bool FillFileResult(OPENFILENAMEA& ofn, const std::vector<std::string>& paths)
{
    // The paths must not be empty. Everything is built here first, so a buffer that is too small
    // leaves the offsets, the title and the flags untouched.
    std::string out;
    WORD offset = 0, extension = 0;
    if (paths.size() == 1 || !(ofn.Flags & OFN_ALLOWMULTISELECT)) {
        const std::string& path = paths.front();
        out = path;
        out.push_back('\0');
        size_t slash = path.rfind('/');
        // For "/tmp/a.txt" the last slash is at 4 and the dot at 6, so the name starts at 5 and
        // the extension at 7.
        offset = WORD(slash == std::string::npos ? 0 : slash + 1);
        size_t dot = path.rfind('.');
        // A dot before the name belongs to a folder: "/a.d/file" has no extension, and the offset
        // then points at the terminator.
        extension = WORD(dot != std::string::npos && dot >= offset ? dot + 1 : path.size());
    } else {
        std::string folder = fs::path(paths.front()).parent_path().string();
        out = folder;
        out.push_back('\0');
        // Points at the first name, just behind the folder's zero. "/tmp" with "a.txt" and "b.txt"
        // becomes "/tmp\0a.txt\0b.txt\0\0" with offset 5.
        offset = WORD(out.size());
        for (const std::string& path : paths) {
            fs::path p(path);
            // A path from another folder is written in full, as its name alone would be looked for
            // in the wrong place.
            out += p.parent_path().string() == folder ? p.filename().string() : path;
            out.push_back('\0');
        }
    }
    // The final zero is also added for a single path, so "/tmp/a.txt" with its 10 characters needs
    // a buffer of 12.
    out.push_back('\0');
    if (out.size() > ofn.nMaxFile) {
        if (ofn.nMaxFile >= 2) {
            // The size goes in low byte first and is capped at what two bytes hold: 300 is written
            // as 0x2C, 0x01.
            WORD needed = WORD(std::min<size_t>(out.size(), 0xFFFF));
            ofn.lpstrFile[0] = char(needed & 0xFF);
            ofn.lpstrFile[1] = char(needed >> 8);
        }
        SetDialogError(FNERR_BUFFERTOOSMALL);
        return false;
    }
    std::memcpy(ofn.lpstrFile, out.data(), out.size());
    ofn.nFileOffset = offset;
    ofn.nFileExtension = extension;
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle) {
        // Several files have no common title, so it becomes empty. A title too long is cut to
        // leave room for the terminator.
        std::string title = paths.size() == 1 ? fs::path(paths.front()).filename().string() : "";
        size_t n = std::min<size_t>(title.size(), ofn.nMaxFileTitle - 1);
        std::memcpy(ofn.lpstrFileTitle, title.data(), n);
        ofn.lpstrFileTitle[n] = '\0';
    }
    // Both flags are cleared first, so a value left from an earlier call or set by the caller does
    // not pass as a result.
    ofn.Flags &= ~DWORD(OFN_EXTENSIONDIFFERENT | OFN_READONLY);
    if (ofn.lpstrDefExt && paths.size() == 1) {
        std::string ext = extension < paths.front().size() ? paths.front().substr(extension) : "";
        // Case does not count: "a.TXT" with the default "txt" leaves the flag clear, while "a.log"
        // sets it.
        if (strcasecmp(ext.c_str(), ofn.lpstrDefExt) != 0)
            ofn.Flags |= OFN_EXTENSIONDIFFERENT;
    }
    return true;
}

} // namespace lintavo::user::dialogs

namespace lintavo::user {

FileDialogResponder SetFileDialogResponder(FileDialogResponder responder)
{
    return dialogs::g_responder.Exchange(std::move(responder));
}

} // namespace lintavo::user

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn)
{
    return lintavo::user::dialogs::Choose(ofn, false);
}

// Differs from opening only in the save flag, which changes the title and the button, makes an
// existing folder compulsory and lets OFN_OVERWRITEPROMPT ask before a file is replaced.
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn)
{
    return lintavo::user::dialogs::Choose(ofn, true);
}
