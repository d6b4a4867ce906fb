// The context-help mode of SC_CONTEXTHELP: the mouse is captured with the
// help cursor until a click; a click on one of the window's controls sends
// WM_HELP for that control, Escape or a click elsewhere leaves.
#include "menu.h"

#include "frame.h"

namespace lintavo::user {

namespace {

const LPCSTR kHelpCursor = MAKEINTRESOURCEA(32651);

void ShowHelpCursor()
{
    HCURSOR cursor = LoadCursorA(nullptr, kHelpCursor);
    // FIXME: GDI draws no help cursor among its standard ones yet; the
    // arrow stands in.
    SetCursor(cursor ? cursor : LoadCursorA(nullptr, IDC_ARROW));
}

} // namespace

void ContextHelpLoop(HWND window)
{
    SetCapture(window);
    ShowHelpCursor();
    MSG m;
    bool done = false;
    while (!done && GetCapture() == window) {
        BOOL got = GetMessageA(&m, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0)
                PostQuitMessage(int(m.wParam));
            break;
        }
        switch (m.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            done = m.wParam == VK_ESCAPE;
            continue;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
            continue;
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            ShowHelpCursor();
            continue;
        case WM_LBUTTONDOWN:
        case WM_NCLBUTTONDOWN: {
            done = true;
            HWND target = WindowFromPoint(m.pt);
            if (!target || (target != window && !IsChild(window, target)))
                break; // a click elsewhere only leaves
            HELPINFO help { sizeof help, HELPCTX_WINDOW, GetDlgCtrlID(target), target, 0, m.pt };
            if (GetCapture() == window)
                ReleaseCapture();
            SendMessageA(target, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
            continue;
        }
        case WM_RBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_MBUTTONDOWN:
            done = true;
            continue;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_NCLBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_NCLBUTTONDBLCLK:
            continue;
        }
        if (!done)
            DispatchMessageA(&m);
    }
    if (GetCapture() == window)
        ReleaseCapture();
}

} // namespace lintavo::user
