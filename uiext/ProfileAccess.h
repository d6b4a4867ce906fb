// The profile reader of the library's dialogs and controls: the
// EApplication's (current user, then the machine) when the application is
// one, else the framework application's own (the current user only).
// Writing always goes through the framework's writers, which both have.
#pragma once

#include "uiext/Application.h"

#include <afxwin.h>

inline CString ReadHalvexProfileString(const char* section, const char* entry)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return CString();
    if (app->IsKindOf(RUNTIME_CLASS(EApplication)))
        return static_cast<EApplication*>(app)->GetProfileString(section, entry, "");
    return app->GetProfileString(section, entry, "");
}

inline UINT ReadHalvexProfileInt(const char* section, const char* entry, int def)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return UINT(def);
    if (app->IsKindOf(RUNTIME_CLASS(EApplication)))
        return static_cast<EApplication*>(app)->GetProfileInt(section, entry, def);
    return app->GetProfileInt(section, entry, def);
}
