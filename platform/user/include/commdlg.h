// The common dialogs: opening and saving files, and choosing a colour.
//
// Every dialog is the window system's own, made of its controls. Each can
// be answered without showing anything by a process-wide responder
// (user/common_dialogs.h), which tests install.
//
// GetOpenFileNameA and GetSaveFileNameA take an OPENFILENAMEA of its full
// size or of the size without its last three members
// (OPENFILENAME_SIZE_VERSION_400A); any other size fails with
// CDERR_STRUCTSIZE. The dialog is always of the Explorer kind: the folder
// with an Up button, a report list of the folder's folders and the files
// the chosen filter matches (names beginning with "." are not listed), the
// name edit (edt1) and the type combo (cmb1). A folder typed into the name
// edit, or double-clicked, is entered instead of closing the dialog; a name
// with wildcards filters the list. Names and paths are UTF-8.
//
// With OFN_ENABLEHOOK or a child template (OFN_ENABLETEMPLATE,
// OFN_ENABLETEMPLATEHANDLE) the dialog gets a child dialog whose procedure
// is the hook: it gets WM_INITDIALOG with the OPENFILENAMEA, then WM_NOTIFY
// with an OFNOTIFYA (CDN_*), and sends CDM_* to its parent, the file dialog.
// The standard controls lie in the rectangle of the template's control stc32
// when it has one, else above the template's own controls.
#pragma once

#include <user/winuser.h>

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFNA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
} OPENFILENAMEA, *LPOPENFILENAMEA;
typedef OPENFILENAMEA OPENFILENAME;
typedef LPOPENFILENAMEA LPOPENFILENAME;

#define OPENFILENAME_SIZE_VERSION_400A offsetof(OPENFILENAMEA, pvReserved)
#define OPENFILENAME_SIZE_VERSION_400 OPENFILENAME_SIZE_VERSION_400A

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_SHAREAWARE 0x00004000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_NONETWORKBUTTON 0x00020000
#define OFN_NOLONGNAMES 0x00040000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLEINCLUDENOTIFY 0x00400000
#define OFN_ENABLESIZING 0x00800000
#define OFN_DONTADDTORECENT 0x02000000
#define OFN_FORCESHOWHIDDEN 0x10000000

typedef struct _OFNOTIFYA {
    NMHDR hdr;
    LPOPENFILENAMEA lpOFN;
    LPSTR pszFile;
} OFNOTIFYA, *LPOFNOTIFYA;
typedef OFNOTIFYA OFNOTIFY;
typedef LPOFNOTIFYA LPOFNOTIFY;

#define CDN_FIRST (0U - 601U)
#define CDN_LAST (0U - 699U)
#define CDN_INITDONE (CDN_FIRST - 0x0000)
#define CDN_SELCHANGE (CDN_FIRST - 0x0001)
#define CDN_FOLDERCHANGE (CDN_FIRST - 0x0002)
#define CDN_SHAREVIOLATION (CDN_FIRST - 0x0003)
#define CDN_HELP (CDN_FIRST - 0x0004)
#define CDN_FILEOK (CDN_FIRST - 0x0005)
#define CDN_TYPECHANGE (CDN_FIRST - 0x0006)
#define CDN_INCLUDEITEM (CDN_FIRST - 0x0007)

#define CDM_FIRST (WM_USER + 100)
#define CDM_LAST (WM_USER + 200)
#define CDM_GETSPEC (CDM_FIRST + 0x0000)
#define CDM_GETFILEPATH (CDM_FIRST + 0x0001)
#define CDM_GETFOLDERPATH (CDM_FIRST + 0x0002)
#define CDM_GETFOLDERIDLIST (CDM_FIRST + 0x0003)
#define CDM_SETCONTROLTEXT (CDM_FIRST + 0x0004)
#define CDM_HIDECONTROL (CDM_FIRST + 0x0005)
#define CDM_SETDEFEXT (CDM_FIRST + 0x0006)

#define CommDlg_OpenSave_GetSpec(d, s, m) (int)SendMessageA(d, CDM_GETSPEC, (WPARAM)(m), (LPARAM)(s))
#define CommDlg_OpenSave_GetFilePath(d, s, m) (int)SendMessageA(d, CDM_GETFILEPATH, (WPARAM)(m), (LPARAM)(s))
#define CommDlg_OpenSave_GetFolderPath(d, s, m) (int)SendMessageA(d, CDM_GETFOLDERPATH, (WPARAM)(m), (LPARAM)(s))
#define CommDlg_OpenSave_SetControlText(d, id, t) (void)SendMessageA(d, CDM_SETCONTROLTEXT, (WPARAM)(id), (LPARAM)(t))
#define CommDlg_OpenSave_HideControl(d, id) (void)SendMessageA(d, CDM_HIDECONTROL, (WPARAM)(id), 0)
#define CommDlg_OpenSave_SetDefExt(d, e) (void)SendMessageA(d, CDM_SETDEFEXT, 0, (LPARAM)(e))

// The file dialog's controls.
#define chx1 0x0410
#define stc2 0x0441
#define stc3 0x0442
#define stc4 0x0443
#define stc32 0x045f
#define lst1 0x0460
#define cmb1 0x0470
#define cmb2 0x0471
#define edt1 0x0480

// CommDlgExtendedError's answers.
#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_GENERALCODES 0x0000
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_LOADSTRFAILURE 0x0005
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_LOADRESFAILURE 0x0007
#define CDERR_LOCKRESFAILURE 0x0008
#define CDERR_MEMALLOCFAILURE 0x0009
#define CDERR_MEMLOCKFAILURE 0x000A
#define CDERR_NOHOOK 0x000B
#define FNERR_FILENAMECODES 0x3000
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003
#define CCERR_CHOOSECOLORCODES 0x5000

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
inline constexpr auto& GetOpenFileName = GetOpenFileNameA;
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
inline constexpr auto& GetSaveFileName = GetSaveFileNameA;
// The error of the last common dialog call on this thread (0 after a
// Cancel).
DWORD CommDlgExtendedError();

// ChooseColorA: 48 basic colours, the 16 custom colours of lpCustColors
// (written back only on OK) and, opened in full, a hue and saturation field,
// a luminosity bar and edits for red, green, blue (0 to 255) and hue,
// saturation and luminosity (0 to 240). The swatches are drawn by the
// dialog window itself, whose class has CS_DBLCLKS.
typedef struct tagCHOOSECOLORA {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
} CHOOSECOLORA, *LPCHOOSECOLORA;
typedef CHOOSECOLORA CHOOSECOLOR;
typedef LPCHOOSECOLORA LPCHOOSECOLOR;

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_ENABLETEMPLATE 0x00000020
#define CC_ENABLETEMPLATEHANDLE 0x00000040
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

// The colour dialog's controls.
#define COLOR_ADD 712
#define COLOR_MIX 719
#define COLOR_HUE 703
#define COLOR_SAT 704
#define COLOR_LUM 705
#define COLOR_RED 706
#define COLOR_GREEN 707
#define COLOR_BLUE 708
#define COLOR_CURRENT 709

BOOL ChooseColorA(LPCHOOSECOLORA cc);
inline constexpr auto& ChooseColor = ChooseColorA;

#if __has_include(<user/common_dialogs.h>)
#include <user/common_dialogs.h>
#endif
