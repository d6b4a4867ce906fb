// The width a text takes in the bold weight of a window's font: what a tab
// that draws its selected title in bold needs, measured before the tab is
// sized (measured in the normal weight, the title runs over both ends).
#pragma once

#include <afxwin.h>

#include <string>

inline int BoldTextWidth(CWnd& window, const char* text)
{
    CClientDC dc(&window);
    LOGFONTA description {};
    if (CFont* base = dc.GetCurrentFont())
        base->GetLogFont(&description);
    description.lfWeight = FW_BOLD;
    CFont bold;
    bold.CreateFontIndirect(&description);
    CFont* old = dc.SelectObject(&bold);
    const int width = dc.GetTextExtent(text, int(std::char_traits<char>::length(text))).cx;
    dc.SelectObject(old);
    return width;
}
