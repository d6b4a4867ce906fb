// What the standard controls share.
#include "control_util.h"

#include "frame.h"

#include <cctype>

namespace lintavo::user::controls {

// Registers control classes and gives their window procedures common help with parents, fonts and
// labels. Registration reserves the extra bytes in which the header's state templates keep their
// pointer, at index 0. Notifications and colour requests go to the parent by SendMessage, so its
// handler has finished before the control goes on. MnemonicOf builds on StripMnemonic, so the key
// and the underlined character agree.
ATOM RegisterControlClass(const char* name, WNDPROC procedure, UINT style, HBRUSH background)
{
    WNDCLASSA wc {};
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = kStateBytes;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterSystemClass(wc);
}

void NotifyParent(HWND control, UINT code)
{
    if (HWND parent = GetParent(control))
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

HFONT DefaultControlFont()
{
    // One font for the life of the program, as the system's own stock font.
    static HFONT font = [] {
        LOGFONTA lf {};
        lf.lfHeight = -11;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        lstrcpynA(lf.lfFaceName, "MS Shell Dlg", LF_FACESIZE);
        return CreateFontIndirectA(&lf);
    }();
    return font;
}

HBRUSH ControlColor(HWND control, HDC dc, UINT message)
{
    HWND parent = GetParent(control);
    LRESULT brush = 0;
    if (parent)
        brush = SendMessageA(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    if (!brush)
        brush = DefWindowProcA(parent ? parent : control, message, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(control));
    return reinterpret_cast<HBRUSH>(brush);
}

std::string StripMnemonic(const std::string& text, int* underline)
{
    std::string shown;
    if (underline)
        *underline = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            // The first mnemonic wins: "&Save &As" shows "Save As" with `underline` 0, while
            // "A&&B" shows "A&B" and leaves it at -1.
            if (text[i] != '&' && underline && *underline < 0)
                *underline = int(shown.size());
        } else if (text[i] == '&') {
            continue; // a lone '&' at the end shows nothing
        }
        shown += text[i];
    }
    return shown;
}

std::string ControlText(HWND control)
{
    int length = GetWindowTextLengthA(control);
    // One byte more than the length, for the terminator that GetWindowTextA writes; the resize
    // below cuts it off again.
    std::string text(size_t(length) + 1, '\0');
    int got = GetWindowTextA(control, text.data(), length + 1);
    text.resize(size_t(got > 0 ? got : 0));
    return text;
}

char MnemonicOf(const std::string& text)
{
    int underline = -1;
    std::string shown = StripMnemonic(text, &underline);
    // toupper is defined for unsigned char values, so a negative char must be cast first.
    return underline < 0 ? 0 : char(std::toupper(static_cast<unsigned char>(shown[size_t(underline)])));
}

int TextHeight(HWND control, HFONT font)
{
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm {};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    // A failed measurement leaves `tm` zeroed, and the answer is then 1.
    return tm.tmHeight > 0 ? int(tm.tmHeight) : 1;
}

} // namespace lintavo::user::controls
