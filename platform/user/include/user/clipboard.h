// The clipboard, within this process.
//
// Data handed to SetClipboardData belongs to the clipboard from then on:
// global memory blocks (every format but CF_BITMAP, CF_PALETTE and
// CF_ENHMETAFILE) are freed with GlobalFree, bitmaps and palettes with
// DeleteObject, metafiles with DeleteEnhMetaFile, when the clipboard is
// emptied or the format is set again. GetClipboardData answers the clipboard's own
// handle, which the caller reads and must not free. CF_TEXT and
// CF_UNICODETEXT are each made from the other when only one was set
// (UTF-8 and UTF-16). Delayed rendering (a null data handle) is not
// provided: SetClipboardData refuses it.
#pragma once

#include <win32/base.h>

#include <functional>
#include <string>

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14
#define CF_HDROP 15
#define CF_LOCALE 16
#define CF_DIBV5 17

#define ERROR_CLIPBOARD_NOT_OPEN 1418L

// The header of a CF_HDROP block: the file names follow at `pFiles`, each
// ending in a zero, the list ending in one more (UTF-16 when fWide).
typedef struct _DROPFILES {
    DWORD pFiles;
    POINT pt;
    BOOL fNC;
    BOOL fWide;
} DROPFILES, *LPDROPFILES;
static_assert(sizeof(DROPFILES) == 20);

// Fails with ERROR_ACCESS_DENIED while another window or thread has the
// clipboard open; opening it again from the same window and thread succeeds.
BOOL OpenClipboard(HWND window);
BOOL CloseClipboard();
// Frees every format and makes the window that opened the clipboard its
// owner. After EmptyClipboard on a clipboard opened with a null window,
// SetClipboardData fails, as the clipboard then has no owner.
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// The format after `format` (0: the first), in the order they were set, the
// made ones last; 0 at the end with ERROR_SUCCESS.
UINT EnumClipboardFormats(UINT format);
// Names are compared without regard to case; the same name always answers
// the same format, from 0xC000 up.
UINT RegisterClipboardFormatA(LPCSTR name);
int GetClipboardFormatNameA(UINT format, LPSTR name, int size);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
DWORD GetClipboardSequenceNumber();
inline constexpr auto& RegisterClipboardFormat = RegisterClipboardFormatA;
inline constexpr auto& GetClipboardFormatName = GetClipboardFormatNameA;

namespace user {

// The window system tells the clipboard which windows exist, so that
// OpenClipboard refuses a handle that is not a window
// (ERROR_INVALID_WINDOW_HANDLE). Without a check every handle passes.
void SetClipboardWindowCheck(std::function<bool(HWND)> isWindow);
// A window being destroyed closes the clipboard if it had it open and stops
// being its owner; the data stays.
void ClipboardWindowDestroyed(HWND window);
// Empties and closes the clipboard (between tests).
void ResetClipboard();
// Another program's picture (a BMP file, as the display's "image/bmp"
// holds it) as a CF_DIB block: the header and colour table followed at once
// by the pixels. Null for bytes that are not a BMP file whose pixels are
// all there.
HGLOBAL DibFromBmpFile(const std::string& file);

} // namespace user
