// The clipboard within this process, shared with other programs through
// the display: when this process closes a clipboard it changed, the display
// offers its formats to other programs (text as UTF-8, registered formats
// under their names); while another program holds the display's clipboard,
// reading asks that program. The display is never called with the
// clipboard's lock held, since it answers other programs on its own thread
// through that lock.
#include <user/clipboard.h>

#include <display/presenter.h>

#include <gdi/imagefile.h>
#include <gdi/wingdi.h>
#include <win32/global_memory.h>
#include <win32/sync.h>
#include <win32/unicode.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// Holds one clipboard per process: a list of format and handle pairs, guarded by one mutex and
// tied to the thread that opened it. Writing runs OpenClipboard, EmptyClipboard, SetClipboardData,
// CloseClipboard; closing after a change gives the display the target names and Provide, which
// later produces the bytes on request. Reading first asks ForeignFormats whether another program
// holds the display's clipboard and otherwise looks at the local entries, where MakeText fills in
// missing text formats. Handles in the list belong to the clipboard and are freed through
// FreeData.
constexpr UINT kFirstRegisteredFormat = 0xC000;
// Registered names map by position: names[i] has format 0xC000 + i, so the range holds 16384
// names.
constexpr UINT kLastRegisteredFormat = 0xFFFF;

struct Entry {
    UINT format;
    HANDLE data;
    // Also true for data fetched from another program, so ListedFormats does not report it as set
    // here.
    bool made; // made from another text format, not set by anyone
};

struct Clipboard {
    std::mutex lock;
    bool open = false;
    HWND openWindow = nullptr;
    DWORD openThread = 0;
    bool ownerless = false; // emptied while opened with a null window
    HWND owner = nullptr;
    std::vector<Entry> entries;
    std::vector<std::string> names; // registered formats from 0xC000
    DWORD sequence = 1;
    // Compared with sequence on closing to tell a read from a change.
    DWORD openedAt = 0; // the sequence when opened
    std::function<bool(HWND)> isWindow;
};

// The text targets other programs know, each holding UTF-8.
const char* const g_textTargets[] = { "UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT" };

Clipboard& clipboard()
{
    // Never deleted, so the display's thread can still call Provide while static objects are being
    // destroyed at exit.
    static Clipboard* board = new Clipboard;
    return *board;
}

bool IsTextFormat(UINT format)
{
    return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT;
}

// Formats whose data is a GDI object rather than a global memory block.
bool IsGdiFormat(UINT format)
{
    return format == CF_BITMAP || format == CF_PALETTE || format == CF_ENHMETAFILE;
}

void FreeData(UINT format, HANDLE data)
{
    if (!data)
        return;
    if (format == CF_ENHMETAFILE)
        DeleteEnhMetaFile((HENHMETAFILE)data);
    else if (IsGdiFormat(format))
        DeleteObject((HGDIOBJ)data);
    else
        GlobalFree(data);
}

void FreeMadeEntries(Clipboard& board)
{
    std::erase_if(board.entries, [](const Entry& entry) {
        if (entry.made)
            FreeData(entry.format, entry.data);
        return entry.made;
    });
}

void FreeAll(Clipboard& board)
{
    for (const Entry& entry : board.entries)
        FreeData(entry.format, entry.data);
    board.entries.clear();
}

bool OpenedByCaller(const Clipboard& board)
{
    return board.open && board.openThread == GetCurrentThreadId();
}

Entry* FindEntry(Clipboard& board, UINT format)
{
    for (Entry& entry : board.entries)
        if (entry.format == format)
            return &entry;
    return nullptr;
}

// The text of a block up to its first zero, never past the block's end.
std::optional<std::string> ReadNarrow(HANDLE block)
{
    const SIZE_T size = GlobalSize(block);
    const char* bytes = (const char*)GlobalLock(block);
    if (!bytes)
        return std::nullopt;
    // GlobalSize can exceed what was asked for, so the zero ends the text; without one the whole
    // block is taken.
    const char* end = (const char*)std::memchr(bytes, 0, size);
    std::string text(bytes, end ? (size_t)(end - bytes) : size);
    GlobalUnlock(block);
    return text;
}

std::optional<std::u16string> ReadWide(HANDLE block)
{
    const SIZE_T units = GlobalSize(block) / sizeof(char16_t);
    const char16_t* text = (const char16_t*)GlobalLock(block);
    if (!text)
        return std::nullopt;
    size_t length = 0;
    while (length < units && text[length] != 0)
        ++length;
    std::u16string out(text, length);
    GlobalUnlock(block);
    return out;
}

HANDLE BlockOf(const void* bytes, size_t size)
{
    HANDLE block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return nullptr;
    void* data = GlobalLock(block);
    std::memcpy(data, bytes, size);
    GlobalUnlock(block);
    return block;
}

// Pictures pass between programs as BMP files: a packed DIB behind a
// 14-byte file header that says where the pixels begin.
constexpr const char* kBmpTarget = "image/bmp";
constexpr size_t kFileHeader = sizeof(BITMAPFILEHEADER);

bool IsPictureFormat(UINT format)
{
    return format == CF_DIB || format == CF_BITMAP;
}

// Bytes from the start of a packed DIB to its pixels (the header, the masks
// of a BI_BITFIELDS info header and the colour table); 0 for a header no
// DIB block holds or one longer than the block.
size_t PixelOffsetOf(const BYTE* dib, size_t size)
{
    BITMAPINFOHEADER header;
    if (size < sizeof header)
        return 0;
    std::memcpy(&header, dib, sizeof header);
    if (header.biSize < sizeof header || header.biSize > size)
        return 0;
    size_t offset = header.biSize;
    // Only the 40-byte header is followed by separate masks; longer headers contain them. A 32-bit
    // BI_BITFIELDS image without colours thus gives 40 + 12 = 52.
    if (header.biSize == sizeof header && header.biCompression == BI_BITFIELDS)
        offset += 3 * sizeof(DWORD);
    size_t colors = header.biClrUsed;
    // With biClrUsed 0 a palette image has a full table: 8 bits give 256 entries, so the pixels
    // begin at 40 + 256 * 4 = 1064. At 24 bits there is no table and the offset is 40.
    if (colors == 0 && header.biBitCount <= 8)
        colors = size_t(1) << header.biBitCount;
    // Bounding the count first keeps the multiplication below from overflowing on a damaged
    // header.
    if (colors > size / sizeof(RGBQUAD))
        return 0;
    offset += colors * sizeof(RGBQUAD);
    return offset <= size ? offset : 0;
}

std::string FileHeaderFor(size_t dibSize, size_t pixelOffset)
{
    BITMAPFILEHEADER file {};
    file.bfType = 0x4D42; // "BM"
    file.bfSize = DWORD(kFileHeader + dibSize);
    // Counts from the start of the file: a 40-byte info header without a colour table puts the
    // pixels at 14 + 40 = 54.
    file.bfOffBits = DWORD(kFileHeader + pixelOffset);
    return std::string(reinterpret_cast<const char*>(&file), sizeof file);
}

// A CF_DIB block as a BMP file.
std::optional<std::string> BmpOfDib(HANDLE block)
{
    const SIZE_T size = GlobalSize(block);
    const BYTE* dib = (const BYTE*)GlobalLock(block);
    if (!dib)
        return std::nullopt;
    std::optional<std::string> file;
    if (const size_t offset = PixelOffsetOf(dib, size))
        file = FileHeaderFor(size, offset) + std::string(reinterpret_cast<const char*>(dib), size);
    GlobalUnlock(block);
    return file;
}

// A bitmap (CF_BITMAP) as a 24-bit BMP file, the depth every reader takes.
std::optional<std::string> BmpOfBitmap(HBITMAP bitmap)
{
    BITMAP shape {};
    if (!GetObjectA(bitmap, sizeof shape, &shape) || shape.bmWidth <= 0 || shape.bmHeight <= 0)
        return std::nullopt;
    BITMAPINFOHEADER header {};
    header.biSize = sizeof header;
    header.biWidth = shape.bmWidth;
    header.biHeight = shape.bmHeight; // bottom-up, as files mostly are
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // Rows are padded to four bytes: a width of 5 needs 15 bytes and takes 16, so 10 rows fill
    // 160.
    const size_t stride = (size_t(shape.bmWidth) * 3 + 3) & ~size_t(3);
    header.biSizeImage = DWORD(stride * size_t(shape.bmHeight));
    std::string dib(reinterpret_cast<const char*>(&header), sizeof header);
    // GetDIBits writes straight into the string, so it must have room for all rows before the
    // call.
    dib.resize(sizeof header + header.biSizeImage);
    HDC dc = CreateCompatibleDC(nullptr);
    const int rows = GetDIBits(dc, bitmap, 0, (UINT)shape.bmHeight, dib.data() + sizeof header,
                               reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    DeleteDC(dc);
    if (rows != shape.bmHeight)
        return std::nullopt;
    return FileHeaderFor(dib.size(), sizeof header) + dib;
}

// A text format made from whichever text format was set.
HANDLE MakeText(Clipboard& board, UINT format)
{
    // Takes the first text entry a caller set, never a made one, so conversions do not build on
    // each other. Callers look for the format itself first; a CF_UNICODETEXT request therefore
    // finds its source among the narrow formats. The lock must be held.
    const Entry* source = nullptr;
    for (const Entry& entry : board.entries)
        if (IsTextFormat(entry.format) && !entry.made) {
            source = &entry;
            break;
        }
    if (!source || !source->data)
        return nullptr;
    HANDLE made = nullptr;
    if (format == CF_UNICODETEXT) {
        auto narrow = ReadNarrow(source->data);
        if (!narrow)
            return nullptr;
        const int units = MultiByteToWideChar(CP_UTF8, 0, narrow->data(), (int)narrow->size(), nullptr, 0);
        // One extra unit holds the terminator. The text "ab" gives 2 units and a block of 6 bytes;
        // empty text gives 0 units and a block with just the terminator.
        std::u16string wide((size_t)units + 1, u'\0');
        if (units > 0)
            MultiByteToWideChar(CP_UTF8, 0, narrow->data(), (int)narrow->size(), wide.data(), units);
        made = BlockOf(wide.data(), wide.size() * sizeof(char16_t));
    } else if (source->format == CF_UNICODETEXT) {
        auto wide = ReadWide(source->data);
        if (!wide)
            return nullptr;
        const int bytes
            = WideCharToMultiByte(CP_UTF8, 0, wide->data(), (int)wide->size(), nullptr, 0, nullptr, nullptr);
        std::string narrow((size_t)bytes + 1, '\0');
        if (bytes > 0)
            WideCharToMultiByte(CP_UTF8, 0, wide->data(), (int)wide->size(), narrow.data(), bytes, nullptr, nullptr);
        made = BlockOf(narrow.data(), narrow.size());
    } else {
        // CF_TEXT and CF_OEMTEXT share the code page here.
        auto narrow = ReadNarrow(source->data);
        if (!narrow)
            return nullptr;
        made = BlockOf(narrow->c_str(), narrow->size() + 1);
    }
    // Storing the block gives it to the clipboard, so the next request finds it and FreeAll
    // releases it. The sequence stays as it is, since what was set has not changed.
    if (made)
        board.entries.push_back(Entry { format, made, true });
    return made;
}

// The formats as EnumClipboardFormats lists them: those set, then the text
// formats that can be made.
std::vector<UINT> ListedFormats(const Clipboard& board)
{
    std::vector<UINT> formats;
    bool text = false;
    for (const Entry& entry : board.entries)
        if (!entry.made) {
            formats.push_back(entry.format);
            text = text || IsTextFormat(entry.format);
        }
    // With only CF_UNICODETEXT set the list is CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT.
    if (text)
        for (UINT format : { CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT })
            if (std::find(formats.begin(), formats.end(), format) == formats.end())
                formats.push_back(format);
    return formats;
}

bool IsTextTarget(const std::string& target)
{
    return std::find(std::begin(g_textTargets), std::end(g_textTargets), target) != std::end(g_textTargets);
}

// What the display offers for our formats.
std::vector<std::string> TargetsOf(const Clipboard& board)
{
    std::vector<std::string> targets;
    bool text = false;
    bool picture = false;
    for (const Entry& entry : board.entries) {
        text = text || IsTextFormat(entry.format);
        picture = picture || IsPictureFormat(entry.format);
        if (entry.format >= kFirstRegisteredFormat && entry.format - kFirstRegisteredFormat < board.names.size())
            targets.push_back(board.names[entry.format - kFirstRegisteredFormat]);
    }
    // Inserted at the front before the text targets go in front of it, so the final order is text,
    // picture, registered names.
    if (picture)
        targets.insert(targets.begin(), kBmpTarget);
    if (text)
        targets.insert(targets.begin(), std::begin(g_textTargets), std::end(g_textTargets));
    return targets;
}

// A target's bytes for another program (on the display's thread).
std::optional<std::string> Provide(const std::string& target)
{
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> guard(board.lock);
    if (IsTextTarget(target)) {
        // Each text target gets the UTF-8 of CF_TEXT, without its terminating zero; a clipboard
        // holding only CF_UNICODETEXT is converted here.
        Entry* entry = FindEntry(board, CF_TEXT);
        HANDLE block = entry ? entry->data : MakeText(board, CF_TEXT);
        return block ? ReadNarrow(block) : std::nullopt;
    }
    if (target == kBmpTarget) {
        // A DIB is preferred because it goes out at its own depth, while a bitmap is read back at
        // 24 bits.
        if (Entry* dib = FindEntry(board, CF_DIB))
            return BmpOfDib(dib->data);
        if (Entry* bitmap = FindEntry(board, CF_BITMAP))
            return BmpOfBitmap((HBITMAP)bitmap->data);
        return std::nullopt;
    }
    for (size_t i = 0; i < board.names.size(); ++i)
        if (board.names[i] == target)
            if (Entry* entry = FindEntry(board, kFirstRegisteredFormat + (UINT)i)) {
                const char* bytes = (const char*)GlobalLock(entry->data);
                if (!bytes)
                    return std::nullopt;
                // Registered formats have no known terminator, so the full GlobalSize is sent,
                // which may be more than the setter asked for.
                std::string out(bytes, GlobalSize(entry->data));
                GlobalUnlock(entry->data);
                return out;
            }
    return std::nullopt;
}

// The formats of another program holding the display's clipboard (nullopt
// when none does); registered names that we do not know yet are registered.
std::optional<std::vector<UINT>> ForeignFormats()
{
    // Must run without the lock held: RegisterClipboardFormatA takes it, and std::mutex does not
    // allow the same thread to lock twice.
    display::Presenter* presenter = display::Open();
    std::optional<std::vector<std::string>> targets = presenter ? presenter->ForeignClipboard() : std::nullopt;
    if (!targets)
        return std::nullopt;
    std::vector<UINT> formats;
    bool text = false;
    for (const std::string& target : *targets) {
        if (IsTextTarget(target)) {
            text = true;
            continue;
        }
        if (target == kBmpTarget) {
            if (std::find(formats.begin(), formats.end(), CF_DIB) == formats.end())
                formats.insert(formats.end(), { CF_DIB, CF_BITMAP });
            continue;
        }
        // TARGETS, TIMESTAMP and MULTIPLE are X11 selection requests rather than data. Names with
        // a slash are taken for MIME types, and names over 255 characters would be refused by the
        // registration.
        if (target.empty() || target == "TARGETS" || target == "TIMESTAMP" || target == "MULTIPLE"
            || target.find('/') != std::string::npos || target.size() > 255)
            continue;
        if (UINT format = RegisterClipboardFormatA(target.c_str()))
            formats.push_back(format);
    }
    // Text goes first whatever its place among the targets, and only once however many text
    // targets there are.
    if (text)
        formats.insert(formats.begin(), { CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT });
    return formats;
}

bool SameNameIgnoringCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    // The casts matter because std::tolower is undefined for negative values other than EOF.
    for (size_t i = 0; i < length; ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    return true;
}

} // namespace

BOOL OpenClipboard(HWND window)
{
    Clipboard& board = clipboard();
    std::function<bool(HWND)> isWindow;
    {
        std::lock_guard<std::mutex> guard(board.lock);
        // The check is copied out and called without the lock, so it may use clipboard functions
        // itself.
        isWindow = board.isWindow;
    }
    if (window && isWindow && !isWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(board.lock);
    const DWORD thread = GetCurrentThreadId();
    // Reopening with the same thread and window succeeds without restarting openedAt, so earlier
    // changes still count at closing. Opens do not nest: one CloseClipboard ends them all.
    if (board.open) {
        if (board.openThread == thread && board.openWindow == window)
            return TRUE;
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    board.open = true;
    board.openWindow = window;
    board.openThread = thread;
    board.ownerless = false;
    board.openedAt = board.sequence;
    return TRUE;
}

BOOL CloseClipboard()
{
    Clipboard& board = clipboard();
    std::vector<std::string> targets;
    bool changed;
    {
        std::lock_guard<std::mutex> guard(board.lock);
        if (!OpenedByCaller(board)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return FALSE;
        }
        board.open = false;
        board.openWindow = nullptr;
        board.openThread = 0;
        // Opened at sequence 1, emptied (2) and set once (3), the clipboard has 3 != 1 and its
        // content is offered. A session that only read leaves the numbers equal, and another
        // program's hold on the display's clipboard is not disturbed.
        changed = board.sequence != board.openedAt;
        if (changed)
            targets = TargetsOf(board);
    }
    // What this process put there is now what other programs paste.
    if (changed)
        if (display::Presenter* presenter = display::Open())
            presenter->OwnClipboard(std::move(targets), Provide);
    return TRUE;
}

BOOL EmptyClipboard()
{
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> guard(board.lock);
    if (!OpenedByCaller(board)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    FreeAll(board);
    // The window that opened the clipboard becomes its owner. Opened with a null window there is
    // none, and SetClipboardData then refuses data until the clipboard is closed and opened again.
    board.owner = board.openWindow;
    board.ownerless = board.openWindow == nullptr;
    board.sequence++;
    return TRUE;
}

// On success the clipboard owns data and the caller must not free it; on a null return it still
// belongs to the caller.
HANDLE SetClipboardData(UINT format, HANDLE data)
{
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> guard(board.lock);
    if (!OpenedByCaller(board)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    if (board.ownerless) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    if (format == 0 || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!IsGdiFormat(format) && GlobalFlags(data) == GMEM_INVALID_HANDLE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Text made from the old text no longer matches.
    if (IsTextFormat(format))
        FreeMadeEntries(board);
    if (Entry* entry = FindEntry(board, format)) {
        // Setting the handle that is already stored must not free it.
        if (entry->data != data)
            FreeData(format, entry->data);
        entry->data = data;
        entry->made = false;
    } else {
        board.entries.push_back(Entry { format, data, false });
    }
    board.sequence++;
    return data;
}

// The returned handle stays the clipboard's, and the caller must not free it.
HANDLE GetClipboardData(UINT format)
{
    Clipboard& board = clipboard();
    std::string target;
    {
        std::lock_guard<std::mutex> guard(board.lock);
        if (!OpenedByCaller(board)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return nullptr;
        }
        // Picks the name under which another program would offer this format. It stays empty for
        // formats such as CF_PALETTE, which are then looked up only in the local entries.
        if (IsTextFormat(format))
            target = g_textTargets[0];
        else if (IsPictureFormat(format))
            target = kBmpTarget;
        else if (format >= kFirstRegisteredFormat && format - kFirstRegisteredFormat < board.names.size())
            target = board.names[format - kFirstRegisteredFormat];
    }
    // Another program holds the display's clipboard: its data, kept until
    // the clipboard is emptied.
    if (!target.empty() && ForeignFormats()) {
        display::Presenter* presenter = display::Open();
        std::optional<std::string> bytes = presenter ? presenter->FetchClipboard(target) : std::nullopt;
        if (!bytes && IsTextFormat(format) && presenter)
            bytes = presenter->FetchClipboard("STRING");
        if (!bytes)
            return nullptr;
        HANDLE block = nullptr;
        if (format == CF_UNICODETEXT) {
            const int units = MultiByteToWideChar(CP_UTF8, 0, bytes->data(), (int)bytes->size(), nullptr, 0);
            std::u16string wide((size_t)std::max(units, 0) + 1, u'\0');
            if (units > 0)
                MultiByteToWideChar(CP_UTF8, 0, bytes->data(), (int)bytes->size(), wide.data(), units);
            block = BlockOf(wide.data(), wide.size() * sizeof(char16_t));
        } else if (format == CF_BITMAP) {
            block = gdi::DibSectionFromBmp(reinterpret_cast<const BYTE*>(bytes->data()), bytes->size(), false);
        } else if (format == CF_DIB) {
            block = user::DibFromBmpFile(*bytes);
        } else {
            // CF_TEXT must end in a zero, which the fetched bytes need not have.
            if (IsTextFormat(format))
                bytes->push_back('\0');
            block = BlockOf(bytes->data(), bytes->size());
        }
        std::lock_guard<std::mutex> guard(board.lock);
        if (block) {
            if (Entry* old = FindEntry(board, format)) {
                FreeData(old->format, old->data);
                old->data = block;
                old->made = true;
            } else {
                board.entries.push_back(Entry { format, block, true });
            }
        }
        return block;
    }
    std::lock_guard<std::mutex> guard(board.lock);
    if (Entry* entry = FindEntry(board, format))
        return entry->data;
    // MakeText comes last because it supposes that the format is absent; asking for CF_OEMTEXT
    // when only CF_TEXT is set makes a copy as a second entry.
    if (IsTextFormat(format))
        return MakeText(board, format);
    return nullptr;
}

// Unlike GetClipboardData this query needs no open clipboard; while another program holds the
// display's clipboard, local entries are ignored.
BOOL IsClipboardFormatAvailable(UINT format)
{
    if (std::optional<std::vector<UINT>> foreign = ForeignFormats())
        return std::find(foreign->begin(), foreign->end(), format) != foreign->end();
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> guard(board.lock);
    const auto formats = ListedFormats(board);
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

int CountClipboardFormats()
{
    if (std::optional<std::vector<UINT>> foreign = ForeignFormats())
        return (int)foreign->size();
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> guard(board.lock);
    return (int)ListedFormats(board).size();
}

UINT EnumClipboardFormats(UINT format)
{
    Clipboard& board = clipboard();
    {
        std::lock_guard<std::mutex> guard(board.lock);
        if (!OpenedByCaller(board)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return 0;
        }
    }
    // The lock has been given up here and is taken again after ForeignFormats, which may register
    // names.
    std::optional<std::vector<UINT>> foreign = ForeignFormats();
    std::lock_guard<std::mutex> guard(board.lock);
    const auto formats = foreign ? *foreign : ListedFormats(board);
    auto next = formats.begin();
    // Zero starts the list, and a format from it gives its successor. An unlisted format leaves
    // next at the end and returns 0, just as the last one does.
    if (format != 0) {
        next = std::find(formats.begin(), formats.end(), format);
        if (next != formats.end())
            ++next;
    }
    // Clearing the error lets a caller tell the end of the list from a failure, as both return 0.
    SetLastError(ERROR_SUCCESS);
    return next == formats.end() ? 0 : *next;
}

UINT RegisterClipboardFormatA(LPCSTR name)
{
    if (!name || !*name || std::strlen(name) > 255) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> guard(board.lock);
    // The same name in another case gives the same number. Numbers stay valid because names are
    // never removed, not even by ResetClipboard.
    for (size_t i = 0; i < board.names.size(); ++i)
        if (SameNameIgnoringCase(board.names[i], name))
            return kFirstRegisteredFormat + (UINT)i;
    // Full when 0x4000 names exist: 0xC000 + 0x4000 is 0x10000, above the last number.
    if (kFirstRegisteredFormat + board.names.size() > kLastRegisteredFormat) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    board.names.push_back(name);
    return kFirstRegisteredFormat + (UINT)(board.names.size() - 1);
}

int GetClipboardFormatNameA(UINT format, LPSTR name, int size)
{
    if (!name || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> guard(board.lock);
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= board.names.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string& text = board.names[format - kFirstRegisteredFormat];
    // One byte is kept for the terminator: a name of 11 characters in a buffer of 5 is cut to 4,
    // and 4 is returned.
    const int length = std::min<int>((int)text.size(), size - 1);
    std::memcpy(name, text.data(), (size_t)length);
    name[length] = '\0';
    return length;
}

HWND GetClipboardOwner()
{
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> guard(board.lock);
    return board.owner;
}

HWND GetOpenClipboardWindow()
{
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> guard(board.lock);
    // Null has two meanings: nobody has it open, or it was opened with a null window.
    return board.open ? board.openWindow : nullptr;
}

DWORD GetClipboardSequenceNumber()
{
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> guard(board.lock);
    return board.sequence;
}

namespace user {

void SetClipboardWindowCheck(std::function<bool(HWND)> isWindow)
{
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> guard(board.lock);
    board.isWindow = std::move(isWindow);
}

void ClipboardWindowDestroyed(HWND window)
{
    if (!window)
        return;
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> guard(board.lock);
    // Without this a window destroyed between open and close would keep the clipboard shut to
    // other windows.
    if (board.open && board.openWindow == window) {
        board.open = false;
        board.openWindow = nullptr;
        board.openThread = 0;
    }
    // The contents outlive their owner; only the handle to the window is dropped.
    if (board.owner == window)
        board.owner = nullptr;
}

void ResetClipboard()
{
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> guard(board.lock);
    FreeAll(board);
    board.open = false;
    board.openWindow = nullptr;
    board.openThread = 0;
    board.owner = nullptr;
    board.ownerless = false;
    // Goes on counting, so a reader comparing numbers sees the reset as a change.
    board.sequence++;
}

HGLOBAL DibFromBmpFile(const std::string& file)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(file.data());
    // Decoding serves only as a test of the file; the bitmap is discarded and the block is built
    // from the file's own bytes, which keeps depth and colour table.
    HBITMAP check = gdi::DibSectionFromBmp(bytes, file.size(), false);
    if (!check)
        return nullptr;
    DeleteObject(check);
    // The reader took it, so the headers are there; the pixels follow the
    // colour table at once in a DIB block.
    BITMAPFILEHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    const size_t offset = PixelOffsetOf(bytes + kFileHeader, file.size() - kFileHeader);
    // bfOffBits may lie past the headers but not inside them or beyond the file, where substr
    // would throw.
    if (!offset || header.bfOffBits < kFileHeader + offset || header.bfOffBits > file.size())
        return nullptr;
    // With a 40-byte header, no colour table and bfOffBits 70, the headers end at 54 and leave a
    // gap of 16 bytes. The gap is dropped: bytes 14 to 53 are joined to those from 70 on.
    std::string dib = file.substr(kFileHeader, offset) + file.substr(header.bfOffBits);
    return BlockOf(dib.data(), dib.size());
}

} // namespace user
