// What the common-control wrappers share (internal): the framework object
// of a child window the control made (its edit box, its header), and
// handing an image list over.
#pragma once

#include <afx/controls.h>
#include <afx/imagelist.h>

// The object of `window`: its permanent one when the program attached a T,
// else a temporary T of this thread.
template <class T>
T* WrapperOf(HWND window)
{
    return lintavo::mfc::FromHandle<T>(
        lintavo::mfc::HandleMap::Windows, window,
        [](HWND handle) {
            auto* wrapper = new T;
            wrapper->m_hWnd = handle;
            return wrapper;
        },
        [](CObject* wrapper) {
            auto* wnd = static_cast<T*>(wrapper);
            wnd->m_hWnd = nullptr;
            delete wnd;
        });
}

inline CEdit* EditOfHandle(HWND box)
{
    return WrapperOf<CEdit>(box);
}

// Sends `message` (LVM_SETIMAGELIST, TVM_SETIMAGELIST) with the list's
// handle; answers the list the control had.
inline CImageList* SendImageList(HWND control, UINT message, int which, CImageList* images)
{
    HIMAGELIST list = images ? images->GetSafeHandle() : nullptr;
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        ::SendMessageA(control, message, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list))));
}
