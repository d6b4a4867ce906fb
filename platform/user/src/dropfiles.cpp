// Reading the file lists of WM_DROPFILES.
#include <user/dropfiles.h>

#include <win32/global_memory.h>
#include <win32/unicode.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The names of a CF_HDROP block, read within the block's own size; false
// when the header or the list does not fit.
bool ReadDrop(HDROP drop, std::vector<std::string>* names, DROPFILES* header)
{
    HGLOBAL block = reinterpret_cast<HGLOBAL>(drop);
    SIZE_T size = GlobalSize(block);
    // The fixed header must fit before it is copied. The copy in `h` outlives the unlock below.
    if (size < sizeof(DROPFILES))
        return false;
    auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
    if (!bytes)
        return false;
    DROPFILES h;
    std::memcpy(&h, bytes, sizeof h);
    // pFiles is an offset from the start of the block. An offset equal to the size passes here but
    // fails in the loop, where no terminator can be found.
    bool ok = h.pFiles >= sizeof(DROPFILES) && h.pFiles <= size;
    SIZE_T at = h.pFiles;
    // Only an empty name ends the loop with `ok` still true. Names read before a damaged spot stay
    // in `names`, so callers must heed the result.
    while (ok) {
        std::string name;
        if (h.fWide) {
            std::u16string wide;
            for (;; at += 2) {
                if (at + 2 > size) {
                    ok = false;
                    break;
                }
                char16_t c;
                // Copied bytewise because the offset may be odd.
                std::memcpy(&c, bytes + at, 2);
                if (!c)
                    break;
                wide += c;
            }
            if (!ok)
                break;
            at += 2;
            if (wide.empty())
                break;
            // The first call measures and the second converts. The end of the list was decided on
            // the wide text, so a failed conversion adds an empty name instead of stopping the
            // walk.
            int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
            name.resize(size_t(n > 0 ? n : 0));
            if (n > 0)
                WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), name.data(), n, nullptr, nullptr);
        } else {
            const void* end = at < size ? std::memchr(bytes + at, 0, size - at) : nullptr;
            if (!end) {
                ok = false;
                break;
            }
            // With "a" and "bc" after a 20-byte header, the names start at 20 and 22, and the
            // empty one at 25 ends the list.
            SIZE_T length = SIZE_T(static_cast<const BYTE*>(end) - (bytes + at));
            name.assign(reinterpret_cast<const char*>(bytes + at), length);
            at += length + 1;
            if (name.empty())
                break;
        }
        if (names)
            names->push_back(std::move(name));
    }
    GlobalUnlock(block);
    if (header)
        *header = h;
    return ok;
}

} // namespace

namespace lintavo::user {

// Returns an unlocked block that the caller owns until it is passed on, or null with the last
// error set. "a" and "bc" need 2 + 3 + 1 bytes after the header.
HGLOBAL BuildDropFiles(const std::vector<std::string>& paths, POINT point, BOOL nonclient)
{
    SIZE_T names = 1; // the zero that ends the list
    for (const std::string& path : paths) {
        // An empty path would read back as the end of the list, and an embedded zero would split
        // one path in two.
        if (path.empty() || path.find('\0') != std::string::npos) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        names += path.size() + 1;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names);
    auto* bytes = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!bytes) {
        if (block)
            GlobalFree(block);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    DROPFILES header {};
    header.pFiles = sizeof(DROPFILES);
    header.pt = point;
    header.fNC = nonclient;
    header.fWide = FALSE;
    std::memcpy(bytes, &header, sizeof header);
    char* at = bytes + sizeof header;
    for (const std::string& path : paths) {
        std::memcpy(at, path.c_str(), path.size() + 1);
        at += path.size() + 1;
    }
    // The final zero is there already: the block was zeroed.
    GlobalUnlock(block);
    return block;
}

} // namespace lintavo::user

void DragAcceptFiles(HWND window, BOOL accept)
{
    LONG_PTR ex_style = GetWindowLongPtrA(window, GWL_EXSTYLE);
    SetWindowLongPtrA(window, GWL_EXSTYLE,
                      accept ? (ex_style | WS_EX_ACCEPTFILES) : (ex_style & ~LONG_PTR(WS_EX_ACCEPTFILES)));
}

// Each call parses the whole block again, and a damaged list yields 0 even for names that were
// readable.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size)
{
    std::vector<std::string> names;
    if (!ReadDrop(drop, &names, nullptr))
        return 0;
    if (index == 0xFFFFFFFF)
        return UINT(names.size());
    if (index >= names.size())
        return 0;
    const std::string& name = names[index];
    // The length leaves out the terminator, so the caller's buffer needs one byte more.
    if (!file)
        return UINT(name.size());
    // Keeps `size - 1` below from wrapping round.
    if (!size)
        return 0;
    // A long name is cut to fit: "abcdef" with a size of 4 stores "abc" and a zero, and returns 3.
    size_t n = std::min(name.size(), size_t(size) - 1);
    std::memcpy(file, name.data(), n);
    file[n] = 0;
    return UINT(n);
}

// FALSE means either a failure or a drop outside the client area; `point` is written only in the
// second case. The names are walked too, so a damaged list also fails here.
BOOL DragQueryPoint(HDROP drop, LPPOINT point)
{
    DROPFILES header {};
    if (!point || !ReadDrop(drop, nullptr, &header))
        return FALSE;
    *point = header.pt;
    return !header.fNC;
}

void DragFinish(HDROP drop)
{
    GlobalFree(reinterpret_cast<HGLOBAL>(drop));
}
