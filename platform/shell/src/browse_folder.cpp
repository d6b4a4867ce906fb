// SHBrowseForFolderA: the folder browser dialog over the window system's
// tree view, item-id lists of paths, and the task allocator.
#include "platform/user/dialogs/responder_slot.h"
#include "platform/user/dialogs/template_builder.h"

#include <commctrl.h>
#include <shell/browse_folder.h>
#include <shlobj.h>
#include <win32/msgbox.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <vector>

namespace fs = std::filesystem;
using lintavo::user::dialogs::AnswerWith;
using lintavo::user::dialogs::ControlClass;
using lintavo::user::dialogs::ObjectProcedure;
using lintavo::user::dialogs::ResponderSlot;
using lintavo::user::dialogs::TemplateBuilder;

namespace lintavo::shell {

LPITEMIDLIST IdListFromPath(const std::string& path)
{
    // One item holding the path and its terminator, then the zero that ends
    // the list.
    size_t item = sizeof(USHORT) + path.size() + 1;
    // The item's length is stored in a USHORT, so a path longer than 65532 bytes cannot be held
    // and gives null.
    if (item > 0xFFFF)
        return nullptr;
    // For "/tmp" the item takes 2 + 4 + 1 = 7 bytes and the block 9: the count, the path with its
    // terminator, then two zero bytes. The caller owns the block.
    auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(item + sizeof(USHORT)));
    if (!bytes)
        return nullptr;
    USHORT cb = USHORT(item);
    std::memcpy(bytes, &cb, sizeof cb);
    std::memcpy(bytes + sizeof cb, path.c_str(), path.size() + 1);
    // The end mark follows the text directly and may fall on an odd address, as at offset 7 for
    // "/tmp", so it is written as bytes and not through a USHORT pointer.
    std::memset(bytes + item, 0, sizeof(USHORT));
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}

namespace {

// The path an item-id list holds, or nothing.
std::optional<std::string> PathOf(LPCITEMIDLIST pidl)
{
    if (!pidl)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const BYTE*>(pidl);
    USHORT cb = 0;
    std::memcpy(&cb, bytes, sizeof cb);
    // The count includes its own two bytes, so 0 is the end of an empty list and 2 an item without
    // data; neither holds a path.
    if (cb <= sizeof cb)
        return std::nullopt;
    const char* text = reinterpret_cast<const char*>(bytes + sizeof cb);
    // The search for the terminator stays inside the item: with cb 7 at most 5 bytes are read, and
    // "/tmp" gives length 4. Only the first item of a list is looked at.
    size_t length = strnlen(text, cb - sizeof cb);
    if (length == cb - sizeof cb)
        return std::nullopt; // not ended within its item
    return std::string(text, length);
}

constexpr int kTitle = 0x3742;
constexpr int kTree = 0x3741;
constexpr int kEdit = 0x3744;
constexpr int kNewFolder = 0x3746;
constexpr int kStatus = 0x3743;

// Decides both what Subfolders lists and which new names Rename accepts, so a folder cannot be
// given a name that the tree would leave out.
bool IsHidden(const std::string& name)
{
    return name.empty() || name[0] == '.';
}

// The names, not paths, of a folder's visible subfolders. A limit stops the reading early: with 1
// the answer only tells whether there is a subfolder, without going through a large folder to its
// end.
std::vector<std::string> Subfolders(const std::string& folder, size_t limit = SIZE_MAX)
{
    std::vector<std::string> names;
    std::error_code error;
    // Errors come back in the error code instead of as exceptions, which must not pass through the
    // window procedure. A folder that cannot be read gives an empty list, and an error on the way
    // keeps the names found so far.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end && names.size() < limit; it.increment(error)) {
        std::string name = it->path().filename().string();
        std::error_code ignored;
        // is_directory follows symbolic links, so a link to a folder is listed as a folder, and a
        // broken link is passed over.
        if (!IsHidden(name) && it->is_directory(ignored))
            names.push_back(name);
    }
    // Sorted without regard to ASCII case. The limit has already been applied, so a limited answer
    // is the first names met, not the first in the alphabet.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    return names;
}

// The root is the one folder whose path ends in "/": "/" and "tmp" give "/tmp", where the general
// form would give "//tmp". Reveal and MakeNewFolder compare paths as text and rely on one
// spelling.
std::string Join(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// One showing of the dialog. Run builds the template and blocks in the modal loop, Handle receives
// the messages, and Finish leaves the answer in m_chosen before it closes the dialog. Tree items
// refer to m_nodes by index, and subfolders are read from the disk only when an item is opened,
// revealed or given a new folder.
class FolderBrowser {
public:
    explicit FolderBrowser(const BROWSEINFOA& info)
        : m_info(info)
    {
    }

    std::optional<std::string> Run()
    {
        bool edit = m_info.ulFlags & BIF_EDITBOX;
        bool new_folder = (m_info.ulFlags & BIF_NEWDIALOGSTYLE) && !(m_info.ulFlags & BIF_NONEWFOLDERBUTTON);
        // With the edit the tree ends at 168 to leave room for the row at 172; without it the tree
        // reaches 186, just above the buttons at 190.
        int tree_top = 30, tree_bottom = edit ? 168 : 186;
        TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 220, 210,
                          "Browse for Folder");
        t.Add(ControlClass::Static, SS_LEFT, 8, 6, 204, 20, kTitle, m_info.lpszTitle ? m_info.lpszTitle : "");
        t.Add(WC_TREEVIEWA,
              TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_EDITLABELS | WS_BORDER
                  | WS_TABSTOP,
              8, tree_top, 204, tree_bottom - tree_top, kTree);
        if (edit) {
            t.Add(ControlClass::Static, SS_LEFT, 8, 174, 30, 9, -1, "F&older:");
            t.Add(ControlClass::Edit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 40, 172, 172, 12, kEdit);
        }
        if (new_folder)
            t.Add(ControlClass::Button, BS_PUSHBUTTON | WS_TABSTOP, 8, 190, 80, 14, kNewFolder, "&Make New Folder");
        t.Add(ControlClass::Button, BS_DEFPUSHBUTTON | WS_TABSTOP, 110, 190, 50, 14, IDOK, "OK");
        t.Add(ControlClass::Button, BS_PUSHBUTTON | WS_TABSTOP, 164, 190, 50, 14, IDCANCEL, "Cancel");
        // An owner handle that no longer names a window is replaced by none, so the dialog can
        // still open.
        HWND owner = m_info.hwndOwner && IsWindow(m_info.hwndOwner) ? m_info.hwndOwner : nullptr;
        INT_PTR result = DialogBoxIndirectParamA(nullptr, t.Get(), owner, ObjectProcedure<FolderBrowser>,
                                                 reinterpret_cast<LPARAM>(this));
        // Cancel and a dialog that could not be created both end here, since neither gives IDOK.
        if (result != IDOK)
            return std::nullopt;
        return m_chosen;
    }

private:
    // The shared dialog procedure is handed this object as its parameter and needs access to the
    // private Handle.
    template <typename Object>
    friend INT_PTR CALLBACK lintavo::user::dialogs::ObjectProcedure(HWND, UINT, WPARAM, LPARAM);

    // What a tree item stands for. The item's lParam is the index of its Node in m_nodes, and
    // listed tells that its subfolders have already been put in the tree.
    struct Node {
        std::string path;
        std::string label;
        bool listed = false;
    };

    // A dialog procedure's return value only says whether the message was handled; a result meant
    // for the sender has to go through AnswerWith.
    INT_PTR Answer(LRESULT value) { return AnswerWith(m_dialog, value); }

    INT_PTR Handle(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
    {
        switch (message) {
        case WM_INITDIALOG:
            // m_dialog and m_tree must be set before FillRoots and Call use them. The callback
            // hears BFFM_INITIALIZED only once the roots are in, so it can send BFFM_SETSELECTION
            // at once and Reveal finds a root to start from.
            m_dialog = dialog;
            m_tree = GetDlgItem(dialog, kTree);
            FillRoots();
            Call(BFFM_INITIALIZED, 0);
            SetFocus(m_tree);
            // FALSE keeps the focus just set on the tree; TRUE would let the dialog manager move
            // it to its default control.
            return FALSE;
        case WM_NOTIFY:
            return OnNotify(reinterpret_cast<NMHDR*>(lparam));
        case WM_COMMAND:
            switch (LOWORD(wparam)) {
            case IDOK:
                Finish();
                return TRUE;
            case IDCANCEL:
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            case kNewFolder:
                MakeNewFolder();
                return TRUE;
            }
            return FALSE;
        case BFFM_SETSELECTIONA: {
            // wparam tells the two forms of the message apart: nonzero for a path as text, zero
            // for an item-id list.
            std::optional<std::string> path = wparam ? std::optional<std::string>(reinterpret_cast<LPCSTR>(lparam))
                                                     : PathOf(reinterpret_cast<LPCITEMIDLIST>(lparam));
            return Answer(path && Reveal(*path) ? TRUE : FALSE);
        }
        case BFFM_ENABLEOK:
            EnableWindow(GetDlgItem(dialog, IDOK), lparam != 0);
            return Answer(0);
        case BFFM_SETSTATUSTEXTA:
            return Answer(0);
        }
        return FALSE;
    }

    // Without a callback the answer is 0, which Finish takes as leave to close when validation
    // fails.
    int Call(UINT message, LPARAM lparam)
    {
        return m_info.lpfn ? m_info.lpfn(m_dialog, message, lparam, m_info.lParam) : 0;
    }

    // Adds a folder as the last child of parent. The push_back may move m_nodes, so a Node pointer
    // taken earlier must not be used after this call.
    HTREEITEM Insert(HTREEITEM parent, const std::string& path, const std::string& label)
    {
        // The node comes first, so that its index is already valid if the tree asks about the item
        // during the insertion.
        m_nodes.push_back({ path, label });
        TVINSERTSTRUCTA insert {};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
        insert.item.pszText = const_cast<LPSTR>(m_nodes.back().label.c_str());
        // The tree asks by TVN_GETDISPINFO whether there are children when it needs to know, which
        // spares a disk read for each folder inserted.
        insert.item.cChildren = I_CHILDRENCALLBACK;
        insert.item.lParam = LPARAM(m_nodes.size() - 1);
        return reinterpret_cast<HTREEITEM>(SendMessageA(m_tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }

    void FillRoots()
    {
        if (std::optional<std::string> root = PathOf(m_info.pidlRoot)) {
            std::string label = fs::path(*root).filename().string();
            // A path such as "/" has no last part, so the whole path serves as its label.
            Insert(TVI_ROOT, *root, label.empty() ? *root : label);
            return;
        }
        const char* home = getenv("HOME");
        if (home && *home)
            Insert(TVI_ROOT, fs::path(home).lexically_normal().string(), "Home");
        const std::pair<int, const char*> special[]
            = { { CSIDL_PERSONAL, "Documents" }, { CSIDL_MYVIDEO, "Videos" }, { CSIDL_DESKTOPDIRECTORY, "Desktop" } };
        for (const auto& [csidl, label] : special) {
            char path[MAX_PATH] = {};
            // Asked for without the create flag, so a folder that does not exist fails here and
            // gets no root.
            if (SUCCEEDED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
                Insert(TVI_ROOT, path, label);
        }
        Insert(TVI_ROOT, "/", "File System");
    }

    // Null for no item, a failed query or an index out of range. The pointer is good only until
    // the next Insert.
    Node* NodeOf(HTREEITEM item)
    {
        TVITEMA query {};
        query.mask = TVIF_PARAM;
        query.hItem = item;
        if (!item || !SendMessageA(m_tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query)))
            return nullptr;
        return size_t(query.lParam) < m_nodes.size() ? &m_nodes[size_t(query.lParam)] : nullptr;
    }

    // A folder's subfolders, listed the first time it opens.
    void List(HTREEITEM item)
    {
        Node* node = NodeOf(item);
        if (!node || node->listed)
            return;
        // Set even when nothing is found, so the folder is not read again and its children are not
        // inserted twice.
        node->listed = true;
        // A copy, because Insert may move m_nodes and leave node dangling inside the loop.
        std::string path = node->path;
        for (const std::string& name : Subfolders(path))
            Insert(item, Join(path, name), name);
    }

    INT_PTR OnNotify(NMHDR* header)
    {
        if (!header || header->idFrom != UINT_PTR(kTree))
            return FALSE;
        switch (header->code) {
        case TVN_GETDISPINFOA: {
            auto* info = reinterpret_cast<NMTVDISPINFOA*>(header);
            if (info->item.mask & TVIF_CHILDREN) {
                Node* node = size_t(info->item.lParam) < m_nodes.size() ? &m_nodes[size_t(info->item.lParam)] : nullptr;
                // One visible subfolder is enough for the expand button, hence the limit of 1.
                info->item.cChildren = node && !Subfolders(node->path, 1).empty() ? 1 : 0;
            }
            return TRUE;
        }
        case TVN_ITEMEXPANDINGA: {
            auto* view = reinterpret_cast<NMTREEVIEWA*>(header);
            if (view->action & TVE_EXPAND)
                List(view->itemNew.hItem);
            // FALSE lets the expansion go on; the children have been inserted by now.
            return Answer(FALSE);
        }
        case TVN_SELCHANGEDA: {
            auto* view = reinterpret_cast<NMTREEVIEWA*>(header);
            Node* node = NodeOf(view->itemNew.hItem);
            if (!node)
                return TRUE;
            std::string path = node->path;
            // The edit exists only with BIF_EDITBOX. For "/" the last part is empty and clears it,
            // and Finish then takes the selected folder itself.
            if (GetDlgItem(m_dialog, kEdit))
                SetDlgItemTextA(m_dialog, kEdit, fs::path(path).filename().string().c_str());
            // Enabled before the callback runs, so that the callback can still disable OK for this
            // folder with BFFM_ENABLEOK.
            EnableWindow(GetDlgItem(m_dialog, IDOK), TRUE);
            LPITEMIDLIST pidl = IdListFromPath(path);
            Call(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(pidl));
            // The list belongs to this handler and lasts only for the call; a callback that needs
            // the path later must copy it.
            CoTaskMemFree(pidl);
            return TRUE;
        }
        case TVN_ENDLABELEDITA: {
            auto* edit = reinterpret_cast<NMTVDISPINFOA*>(header);
            // TRUE makes the tree keep the typed label and FALSE restores the old one. The text is
            // null when the edit was cancelled, which Rename refuses.
            return Answer(Rename(edit->item.hItem, edit->item.pszText) ? TRUE : FALSE);
        }
        }
        return FALSE;
    }

    // Opens the tree down to a folder and selects it.
    bool Reveal(const std::string& wanted)
    {
        std::error_code error;
        // Brought to the spelling the nodes use: "/home/u/../v/" becomes "/home/v/" here and
        // "/home/v" once the closing "/" is taken off. Symbolic links are not resolved.
        fs::path target = fs::absolute(wanted, error).lexically_normal();
        std::string text = target.string();
        if (text.size() > 1 && text.back() == '/')
            text.pop_back();
        if (!fs::is_directory(text, error))
            return false;
        // The root holding the folder most closely.
        HTREEITEM best = nullptr;
        size_t best_length = 0;
        for (HTREEITEM root = Next(nullptr, TVGN_ROOT); root; root = Next(root, TVGN_NEXT)) {
            Node* node = NodeOf(root);
            if (!node)
                continue;
            const std::string& p = node->path;
            // The added "/" keeps "/home/u" from holding "/home/u2". For "/home/u/Documents/a" the
            // roots "/", "/home/u" and "/home/u/Documents" would all hold it, and the longest
            // wins, which makes the shortest walk.
            bool holds = text == p || p == "/" || (text.rfind(p + "/", 0) == 0);
            if (holds && (p.size() > best_length || !best)) {
                best = root;
                best_length = p == "/" ? 1 : p.size();
            }
        }
        if (!best)
            return false;
        HTREEITEM at = best;
        // A copy, since List below may move m_nodes.
        std::string at_path = NodeOf(at)->path;
        while (at_path != text) {
            // The children must be in the tree before it can expand the item or the search below
            // can find the next one.
            List(at);
            SendMessageA(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(at));
            // The next step of the walk: from "/home/u" towards "/home/u/a/b" the rest is "a/b"
            // and the name "a". Under "/" only one character is skipped, as there is no further
            // separator.
            std::string rest = text.substr(at_path == "/" ? 1 : at_path.size() + 1);
            std::string name = rest.substr(0, rest.find('/'));
            HTREEITEM next = nullptr;
            for (HTREEITEM child = Next(at, TVGN_CHILD); child; child = Next(child, TVGN_NEXT))
                if (Node* node = NodeOf(child); node && node->path == Join(at_path, name)) {
                    next = child;
                    break;
                }
            if (!next)
                return false; // a hidden folder on the way
            at = next;
            at_path = NodeOf(at)->path;
        }
        // Selecting raises TVN_SELCHANGED, which fills the edit and tells the callback, just as a
        // click would.
        SendMessageA(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(at));
        SendMessageA(m_tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(at));
        return true;
    }

    HTREEITEM Next(HTREEITEM item, UINT relation) const
    {
        return reinterpret_cast<HTREEITEM>(
            SendMessageA(m_tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    }

    HTREEITEM Selected() const
    {
        return reinterpret_cast<HTREEITEM>(SendMessageA(m_tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    }

    void MakeNewFolder()
    {
        HTREEITEM parent = Selected();
        Node* node = NodeOf(parent);
        if (!node)
            return;
        std::string folder = node->path;
        std::string name = "New Folder";
        std::error_code error;
        // Tries "New Folder", then "New Folder (2)", "New Folder (3)" and so on until a name is
        // free.
        for (int n = 2; fs::exists(Join(folder, name), error); ++n)
            name = "New Folder (" + std::to_string(n) + ")";
        if (!fs::create_directory(Join(folder, name), error)) {
            std::string message = "The folder cannot be made in " + folder + ": " + error.message() + ".";
            MessageBoxA(m_dialog, message.c_str(), "Browse for Folder", MB_OK | MB_ICONWARNING);
            return;
        }
        // If the parent was not listed yet, this reads the disk and already brings in the new
        // folder. The search below finds it then, and only an earlier listed parent needs an
        // Insert, which puts it last and not in sorted order.
        List(parent);
        HTREEITEM item = nullptr;
        for (HTREEITEM child = Next(parent, TVGN_CHILD); child; child = Next(child, TVGN_NEXT))
            if (Node* n = NodeOf(child); n && n->path == Join(folder, name))
                item = child;
        if (!item)
            item = Insert(parent, Join(folder, name), name);
        SendMessageA(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
        SendMessageA(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        // Editing a label needs the focus on the tree, which the button had taken. The name typed
        // then arrives as TVN_ENDLABELEDIT and goes to Rename.
        SetFocus(m_tree);
        SendMessageA(m_tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item));
    }

    // A new name typed for a folder renames it on the disk.
    bool Rename(HTREEITEM item, const char* text)
    {
        Node* node = NodeOf(item);
        if (!node || !text || !*text || std::strchr(text, '/') || IsHidden(text))
            return false;
        std::string from = node->path;
        std::string to = Join(fs::path(from).parent_path().string(), text);
        if (to == from)
            return true;
        std::error_code error;
        // A rename on the file system can replace an empty folder of that name, so an existing
        // target is refused first.
        if (fs::exists(to, error)) {
            return false;
        }
        fs::rename(from, to, error);
        if (error) {
            std::string message = "The folder cannot be renamed: " + error.message() + ".";
            MessageBoxA(m_dialog, message.c_str(), "Browse for Folder", MB_OK | MB_ICONWARNING);
            return false;
        }
        node->path = to;
        node->label = text;
        node->listed = false;
        // The edit has to follow the new name: Finish would take a leftover old name as typed and
        // look for it inside the renamed folder.
        if (item == Selected() && GetDlgItem(m_dialog, kEdit))
            SetDlgItemTextA(m_dialog, kEdit, text);
        return true;
    }

    void Finish()
    {
        Node* node = NodeOf(Selected());
        std::string path = node ? node->path : "";
        if (HWND edit = GetDlgItem(m_dialog, kEdit)) {
            char text[MAX_PATH] = {};
            GetWindowTextA(edit, text, sizeof text);
            std::string typed = text;
            // Text that differs from the selected folder's name was typed by the user. With
            // "/home/u" selected, "Work" means "/home/u/Work", while "/tmp" stands by itself; "u"
            // is just the selection.
            if (!typed.empty() && typed != fs::path(path).filename().string()) {
                path = typed[0] == '/' ? typed : Join(path.empty() ? "/" : path, typed);
                std::error_code error;
                if (!fs::is_directory(path, error)) {
                    // With BIF_VALIDATE the callback decides: 0 closes the dialog as Cancel,
                    // another value goes on to the message and leaves it open.
                    if ((m_info.ulFlags & BIF_VALIDATE)
                        && Call(BFFM_VALIDATEFAILEDA, reinterpret_cast<LPARAM>(typed.c_str())) == 0) {
                        EndDialog(m_dialog, IDCANCEL);
                        return;
                    }
                    std::string message = typed + "\nThe folder does not exist.";
                    MessageBoxA(m_dialog, message.c_str(), "Browse for Folder", MB_OK | MB_ICONWARNING);
                    return;
                }
                path = fs::path(path).lexically_normal().string();
            }
        }
        // Nothing selected and nothing typed: OK does nothing and the dialog stays.
        if (path.empty())
            return;
        m_chosen = path;
        EndDialog(m_dialog, IDOK);
    }

    // Held by reference, so the caller's structure must outlive the browser; Run is modal and
    // returns before the caller can let go of it.
    const BROWSEINFOA& m_info;
    HWND m_dialog = nullptr;
    HWND m_tree = nullptr;
    // Only ever grows while the dialog lives, which keeps the indices stored in the tree items
    // valid.
    std::vector<Node> m_nodes;
    std::string m_chosen;
};

std::optional<std::string> ShowFolderBrowser(const BROWSEINFOA& info)
{
    FolderBrowser browser(info);
    return browser.Run();
}

// Starts with the real dialog as the responder; SHBrowseForFolderA calls whichever one is
// installed at the time.
ResponderSlot<FolderBrowserResponder> g_responder(ShowFolderBrowser);

class TaskAllocator final : public IMalloc {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        return lintavo::win32::QueryOneInterface<IMalloc>(this, IID_IMalloc, iid, object);
    }
    // One allocator for the process, never freed.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    // The count is not kept: the object is a static of SHGetMalloc, so a Release too many or too
    // few has no effect.
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    void* STDMETHODCALLTYPE Alloc(SIZE_T size) override { return CoTaskMemAlloc(size); }
    void* STDMETHODCALLTYPE Realloc(void* block, SIZE_T size) override { return CoTaskMemRealloc(block, size); }
    void STDMETHODCALLTYPE Free(void* block) override { CoTaskMemFree(block); }
    SIZE_T STDMETHODCALLTYPE GetSize(void*) override { return SIZE_T(-1); }
    // -1 is COM's answer for an allocator that cannot tell whether a block is its own.
    int STDMETHODCALLTYPE DidAlloc(void*) override { return -1; }
    void STDMETHODCALLTYPE HeapMinimize() override { }
};

} // namespace

FolderBrowserResponder SetFolderBrowserResponder(FolderBrowserResponder responder)
{
    return g_responder.Exchange(std::move(responder));
}

} // namespace lintavo::shell

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA bi)
{
    using namespace lintavo::shell;
    if (!bi)
        return nullptr;
    // A responder gets the caller's structure as it is. On Cancel pszDisplayName is left
    // unwritten.
    std::optional<std::string> chosen = g_responder.Get()(*bi);
    if (!chosen)
        return nullptr;
    if (bi->pszDisplayName) {
        std::string name = fs::path(*chosen).filename().string();
        if (name.empty())
            name = *chosen;
        // The caller's buffer is taken to hold MAX_PATH characters; a longer name is cut to leave
        // room for the terminator.
        size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
        std::memcpy(bi->pszDisplayName, name.data(), n);
        bi->pszDisplayName[n] = '\0';
    }
    // Also null when the path is too long for a list, which the caller cannot tell from Cancel.
    return IdListFromPath(*chosen);
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR path)
{
    if (!path)
        return FALSE;
    std::optional<std::string> text = lintavo::shell::PathOf(pidl);
    // The terminator needs a place too, so the longest path that fits has MAX_PATH - 1 characters.
    // On failure the buffer is made an empty string, so the caller never reads old contents.
    if (!text || text->size() >= MAX_PATH) {
        path[0] = '\0';
        return FALSE;
    }
    std::memcpy(path, text->c_str(), text->size() + 1);
    return TRUE;
}

HRESULT SHGetMalloc(IMalloc** malloc)
{
    // Made on the first call and kept until the program ends, so the pointer handed out stays
    // valid whether or not the caller releases it.
    static lintavo::shell::TaskAllocator allocator;
    if (!malloc)
        return E_INVALIDARG;
    *malloc = &allocator;
    return S_OK;
}
