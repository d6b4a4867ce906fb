// The message-map shape of objects that take part in another window's
// message handling without being windows: ProcessWindowMessage answers
// TRUE when it handled the message and then leaves the message's answer in
// `result`. `msgMapId` selects one of an object's alternate maps (0 the
// default one).
#pragma once

#include <windows.h>

namespace ATL {

class CMessageMap {
public:
    virtual BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                      DWORD msgMapId)
        = 0;
};

} // namespace ATL
