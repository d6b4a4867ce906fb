// Files dropped from the shell: a window that accepts them
// (DragAcceptFiles, or WS_EX_ACCEPTFILES) gets WM_DROPFILES with an HDROP,
// a global memory block laid out as CF_HDROP (a DROPFILES header and the
// names), which it reads with DragQueryFileA and frees with DragFinish.
#pragma once

#include <user/winuser.h>

#include <string>
#include <vector>

// Sets or clears WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND window, BOOL accept);
// With index 0xFFFFFFFF the number of files; with a null buffer the length
// of the file's name; else copies the name (cut to size - 1 characters) and
// answers the characters copied. 0 for a block that is not a valid list or
// an index past its end.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size);
inline constexpr auto& DragQueryFile = DragQueryFileA;
// Where the files were dropped, in the client coordinates of the window that
// got them; TRUE when that was in the client area.
BOOL DragQueryPoint(HDROP drop, LPPOINT point);
void DragFinish(HDROP drop);

namespace lintavo::user {

// A CF_HDROP block (GMEM_MOVEABLE) naming `paths`, UTF-8 as they stand: a
// DROPFILES header with pFiles 20, the point, fNC and fWide 0, then each
// path with its zero and one zero more. Whoever drops files builds the
// block with this; DragQueryFileA reads it and DragFinish frees it. Null
// with ERROR_NOT_ENOUGH_MEMORY when it cannot be allocated, and with
// ERROR_INVALID_PARAMETER for an empty path, which would end the list early.
HGLOBAL BuildDropFiles(const std::vector<std::string>& paths, POINT point = {}, BOOL nonclient = FALSE);

} // namespace lintavo::user
