// Message boxes through the process's responder.
#include <win32/msgbox.h>

#include "hook_slot.h"

#include <cstdio>

using Responders = lintavo::win32::HookSlot<MessageBoxResponder>;

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder)
{
    return Responders::Instance().Set(std::move(responder));
}

MessageBoxResponder GetMessageBoxResponder()
{
    return Responders::Instance().Get();
}

int MessageBoxButtons(UINT type, int* buttons)
{
    static const int sets[][3] = {
        { IDOK, 0, 0 },                       // MB_OK
        { IDOK, IDCANCEL, 0 },                // MB_OKCANCEL
        { IDABORT, IDRETRY, IDIGNORE },       // MB_ABORTRETRYIGNORE
        { IDYES, IDNO, IDCANCEL },            // MB_YESNOCANCEL
        { IDYES, IDNO, 0 },                   // MB_YESNO
        { IDRETRY, IDCANCEL, 0 },             // MB_RETRYCANCEL
        { IDCANCEL, IDTRYAGAIN, IDCONTINUE }, // MB_CANCELTRYCONTINUE
    };
    UINT set = type & MB_TYPEMASK;
    if (set >= sizeof sets / sizeof sets[0])
        set = 0; // an unknown set shows OK, as the original does
    int count = 0;
    for (int id : sets[set])
        if (id) {
            if (buttons)
                buttons[count] = id;
            ++count;
        }
    return count;
}

int MessageBoxDefaultButton(UINT type)
{
    int buttons[3];
    int count = MessageBoxButtons(type, buttons);
    int wanted = int((type & MB_DEFMASK) >> 8);
    return buttons[wanted < count ? wanted : 0];
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const char* shown_text = text ? text : "";
    const char* shown_caption = caption ? caption : "Error";
    if (MessageBoxResponder responder = GetMessageBoxResponder())
        return responder(owner, shown_text, shown_caption, type);
    std::fprintf(stderr, "%s: %s\n", shown_caption, shown_text);
    return MessageBoxDefaultButton(type);
}
