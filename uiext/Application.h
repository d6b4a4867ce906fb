// EApplication: the application base of the suite's programs. It adds to
// the framework's application a registry profile that falls back from the
// current user to the machine, a language resource module chosen by the
// profile, sounds of the user's sound scheme and a switch that turns
// keyboard accelerators (and all pre-translation) off.
//
// A derived application calls, in InitInstance: SetRegistryKey (the maker's
// key), SetAppRegEntry where the profile name differs from the program's
// name, then InitLanguageModule before any window or resource string is
// loaded. The profile path of a section is
// "Software/<registry key>/<profile name>/<section>"; writing goes through
// the framework's WriteProfileString and WriteProfileInt (current user).
//
// Language modules: the profile value "Options"/"Language" names a folder
// "Lan<Language>" beside the program; InitLanguageModule(name) loads
// "<that folder>/<name>.so" by its full path and makes it the resource
// module, so dialogs, menus, strings and bitmaps come from it. Only a plain
// name (letters, digits, "_", "-") counts as a language: a value that could
// reach another folder is treated as no language at all.
//
// The class's own virtual operations keep this order: a program derived
// from the library's build repeats it in its own virtual table.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxwin.h>

class HALVEX_API EApplication : public CWinApp {
    DECLARE_DYNCREATE(EApplication)
protected:
    explicit EApplication(const char* appName = nullptr);

public:
    ~EApplication() override;
    // FALSE at once while accelerators are off.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // A second call puts the program's own resources back and frees the
    // module loaded before, then loads anew.
    virtual void InitLanguageModule(const char* name);

public:
    // The program's folder, ending with "/".
    virtual CString GetApplicationDir();
    // Replaces the profile name (the last component of every profile path
    // and the sound scheme's application key).
    virtual void SetAppRegEntry(const char* name);
    // Plays the file the user's scheme names for the event under
    // "AppEvents/Schemes/Apps/<profile name>/<event>/.current", without
    // waiting and without interrupting a sound that plays; nothing when the
    // scheme names none.
    virtual void PlaySound(const char* event, DWORD flags);
    virtual void EnableAccelerator(BOOL enable);
    // The current user's value; when that is missing or empty, the
    // machine's, else the default (at most 4,000 bytes).
    virtual CString GetProfileString(const char* section, const char* entry, const char* def = nullptr);
    // The current user's value; when that equals the default (missing or
    // stored so), the machine's, else the default.
    virtual UINT GetProfileInt(const char* section, const char* entry, int def);
    // The section's key opened for reading under the current user, else
    // under the machine; NULL when neither exists. The caller closes it.
    virtual HKEY GetProfileKey(const char* section);
    // "<program folder>Lan<Language>", or the empty text when no (or no
    // plain) language is set.
    virtual CString GetLanguageDir();

    HINSTANCE m_hLanguageModule = nullptr;
    BOOL m_bAccelerator = TRUE;

private:
    CString ProfilePath(const char* section) const;

    DECLARE_MESSAGE_MAP()
};
