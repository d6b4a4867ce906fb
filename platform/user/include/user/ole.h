// OLE drag and drop within the window system.
//
// A window takes drops by registering an IDropTarget (RegisterDragDrop; one
// target per window, which the registration holds a reference to until
// RevokeDragDrop or the window's destruction). DoDragDrop runs a modal loop
// on the calling thread with the mouse captured:
//
// - The target is the registered window nearest the window under the
//   pointer, up the parent chain; crossing from one to another gives the
//   old one DragLeave and the new one DragEnter, moving within one gives
//   DragOver, each with the key state (MK_LBUTTON, MK_RBUTTON, MK_MBUTTON,
//   MK_SHIFT, MK_CONTROL, MK_ALT) and the point on the screen.
// - Each change of a key or button asks the source's QueryContinueDrag
//   (escape_pressed for the Escape key): S_OK goes on, DRAGDROP_S_DROP drops
//   and DRAGDROP_S_CANCEL cancels. Releasing the button that started the
//   drag drops and Escape cancels, as a source that uses the default rules
//   answers.
// - The effect is agreed from the target's answer within the effects the
//   source allows: with Ctrl alone copy, with Shift alone move, when the
//   target offers it; else the target's choice (move before copy before
//   link when it offers several). The source's GiveFeedback gets it after
//   each move; DRAGDROP_S_USEDEFAULTCURSORS shows our no-drop, move or copy
//   cursor.
// - A drop with an effect calls the target's Drop and answers
//   DRAGDROP_S_DROP with the effect the target gave; a drop where no target
//   takes it, Escape, a cancelling source, a target or window destroyed on
//   the way, or the loop losing the capture answer DRAGDROP_S_CANCEL with
//   DROPEFFECT_NONE (the target, if any, gets DragLeave). A target that
//   fails ends the drag with its result. The capture is released in every
//   case.
#pragma once

#include <user/winuser.h>
#include <win32/com.h>

#include <string>
#include <vector>

#define MK_ALT 0x0020

// OLE for the calling thread, counted like CoInitialize, which it also
// does (S_FALSE when OLE was initialised already).
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();

// DRAGDROP_E_INVALIDHWND for a handle that is no window, E_INVALIDARG for a
// null target, DRAGDROP_E_ALREADYREGISTERED when the window has one.
HRESULT RegisterDragDrop(HWND window, LPDROPTARGET target);
// DRAGDROP_E_NOTREGISTERED when the window has none.
HRESULT RevokeDragDrop(HWND window);
HRESULT DoDragDrop(LPDATAOBJECT data, LPDROPSOURCE source, DWORD allowed_effects, LPDWORD effect);

namespace lintavo::user {

// A data object of global memory blocks (TYMED_HGLOBAL, DVASPECT_CONTENT):
// SetData takes a block (and, with release, ownership of it; else a copy),
// GetData hands out a copy, GetDataHere copies into the caller's block when
// it is large enough, EnumFormatEtc lists the formats in the order they
// were set. Format ids are those of RegisterClipboardFormatA. It starts
// with one reference.
IDataObject* CreateDataObject();

// IDataObject::EnumFormatEtc over a list of formats: an enumerator with
// one reference for DATADIR_GET, E_NOTIMPL for setting.
HRESULT EnumerateFormats(std::vector<FORMATETC> formats, DWORD direction, IEnumFORMATETC** enumerator);

// A copy of a global memory block (GMEM_MOVEABLE), or null; and the same
// handed out as a TYMED_HGLOBAL medium the receiver frees (E_OUTOFMEMORY).
HGLOBAL CopyGlobalBlock(HGLOBAL block);
HRESULT HandOutCopy(HGLOBAL block, STGMEDIUM* medium);

// A data object holding CF_HDROP for `paths` (the block of BuildDropFiles):
// what a drop of files from another program hands a target. Null when the
// block cannot be built.
IDataObject* CreateFileDataObject(const std::vector<std::string>& paths);

// The target registered for `window` or its nearest ancestor, with the
// window it belongs to, AddRef'd for the caller; null when there is none.
// Drags that come from other programs deliver to it.
IDropTarget* DropTargetFor(HWND window, HWND* owner = nullptr);

// The MK_ buttons and keys (MK_ALT for Alt) as the messages the calling
// thread has taken leave them: what a drag's key state starts from.
DWORD DragKeyState();

// Drops files on the drop target for `window` (or its nearest registered
// ancestor) at a screen point, as a drop from another program arrives: the
// target gets DragEnter, DragOver and, when it takes the drop, Drop with a
// data object holding CF_HDROP for `paths` (else DragLeave). Copy is
// offered, with link and move. The effect the drop ended with, or
// DROPEFFECT_NONE when no target is there or it refused.
DWORD DropFilesOnTarget(HWND window, POINT screen_point, const std::vector<std::string>& paths, DWORD key_state = 0);

// A window being destroyed drops its registration (window system only).
void ForgetDropTarget(HWND window);

// The effect agreed from what a target answered, the effects a source
// allows and the key state (the rule above).
DWORD AgreeDropEffect(DWORD target_effect, DWORD allowed_effects, DWORD key_state);

} // namespace lintavo::user
