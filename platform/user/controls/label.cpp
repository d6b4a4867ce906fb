// The text of buttons and static controls.
#include "label.h"

#include "control_util.h"

#include <algorithm>
#include <vector>

namespace lintavo::user::controls {

namespace {

constexpr UINT kVertical = DT_VCENTER | DT_BOTTOM;

int TextWidth(HDC dc, const std::string& text)
{
    SIZE size {};
    GetTextExtentPoint32A(dc, text.data(), int(text.size()), &size);
    return size.cx;
}

// Drops whole words from the end, then "..." after what is left; a first
// word that does not fit on its own is cut as the end ellipsis cuts.
std::string WordEllipsis(HDC dc, const std::string& text, int limit, UINT* format)
{
    if (TextWidth(dc, text) <= limit)
        return text;
    std::vector<size_t> ends; // where each word but the last ends
    for (size_t i = 1; i < text.size(); ++i)
        if (text[i] == ' ' && text[i - 1] != ' ')
            ends.push_back(i);
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
        std::string shorter = text.substr(0, *it) + "...";
        if (TextWidth(dc, shorter) <= limit)
            return shorter;
    }
    *format |= DT_END_ELLIPSIS;
    return text;
}

struct Prepared {
    std::string text;
    UINT format;
};

Prepared Prepare(HDC dc, const Label& label, const RECT& box)
{
    Prepared p { label.text, label.format & ~(kWordEllipsis | DT_CALCRECT) };
    bool strip = label.mnemonics == Mnemonics::Hidden || (label.format & kWordEllipsis);
    if (label.mnemonics != Mnemonics::None && strip)
        p.text = StripMnemonic(p.text);
    if (label.mnemonics == Mnemonics::None || strip)
        p.format |= DT_NOPREFIX;
    if (label.format & kWordEllipsis) {
        p.format |= DT_SINGLELINE;
        p.text = WordEllipsis(dc, p.text, box.right - box.left, &p.format);
    }
    return p;
}

RECT Place(HDC dc, const Prepared& p, const RECT& box)
{
    RECT calc = box;
    DrawTextA(dc, p.text.c_str(), int(p.text.size()), &calc, (p.format & ~kVertical) | DT_CALCRECT);
    int width = calc.right - calc.left;
    int height = calc.bottom - calc.top;
    if (p.format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS))
        width = std::min<int>(width, box.right - box.left);
    int x = box.left;
    if (p.format & DT_CENTER)
        x = (box.left + box.right - width) / 2;
    else if (p.format & DT_RIGHT)
        x = box.right - width;
    int y = box.top;
    if (p.format & DT_VCENTER)
        y = (box.top + box.bottom - height) / 2;
    else if (p.format & DT_BOTTOM)
        y = box.bottom - height;
    return RECT { x, y, x + width, y + height };
}

} // namespace

RECT MeasureLabel(HDC dc, const Label& label, const RECT& box)
{
    return Place(dc, Prepare(dc, label, box), box);
}

RECT DrawLabel(HDC dc, const Label& label, const RECT& box)
{
    Prepared p = Prepare(dc, label, box);
    RECT at = Place(dc, p, box);
    if (p.text.empty())
        return at;
    DcSaver saver(dc);
    IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
    // The lines are laid out across the box's width, from the top found
    // above, so that several lines centre vertically as one does.
    RECT lines { box.left, at.top, box.right, std::max(at.bottom, box.bottom) };
    UINT format = p.format & ~kVertical;
    if (label.look == Look::Embossed) {
        SetBkMode(dc, TRANSPARENT);
        RECT light = lines;
        OffsetRect(&light, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, p.text.c_str(), int(p.text.size()), &light, format);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    }
    DrawTextA(dc, p.text.c_str(), int(p.text.size()), &lines, format);
    return at;
}

HFONT FontOfControl(HWND control)
{
    auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    return font ? font : DefaultControlFont();
}

SIZE ImageSize(HANDLE image, UINT type)
{
    SIZE size {};
    if (!image)
        return size;
    if (type == IMAGE_BITMAP) {
        BITMAP bm {};
        if (GetObject(image, sizeof bm, &bm))
            size = SIZE { bm.bmWidth, bm.bmHeight };
        return size;
    }
    ICONINFO info {};
    if (type != IMAGE_ICON || !GetIconInfo(static_cast<HICON>(image), &info))
        return size;
    BITMAP bm {};
    GetObject(info.hbmMask, sizeof bm, &bm);
    // Without a colour bitmap the mask holds the AND and the XOR halves.
    size = SIZE { bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2 };
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return size;
}

bool IsHollow(HBRUSH brush)
{
    if (!brush || brush == GetStockObject(NULL_BRUSH))
        return true;
    LOGBRUSH info {};
    return GetObject(brush, sizeof info, &info) && info.lbStyle == BS_NULL;
}

void RedrawParentBeneath(HWND control)
{
    HWND parent = GetParent(control);
    if (!parent) {
        InvalidateRect(control, nullptr, TRUE);
        return;
    }
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void AskParentToDraw(HWND control, HDC dc, UINT type, UINT action, UINT state, const RECT& rect)
{
    DRAWITEMSTRUCT item {};
    item.CtlType = type;
    item.CtlID = UINT(GetDlgCtrlID(control));
    item.itemAction = action;
    item.itemState = state;
    item.hwndItem = control;
    item.hDC = dc;
    item.rcItem = rect;
    if (HWND parent = GetParent(control))
        SendMessageA(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

WORD ApplyUiState(WORD* state, WPARAM wparam)
{
    WORD flags = HIWORD(wparam) & (UISF_HIDEFOCUS | UISF_HIDEACCEL);
    WORD before = *state;
    if (LOWORD(wparam) == UIS_SET)
        *state |= flags;
    else if (LOWORD(wparam) == UIS_CLEAR || LOWORD(wparam) == UIS_INITIALIZE)
        *state &= WORD(~flags);
    return WORD(*state ^ before);
}

} // namespace lintavo::user::controls
