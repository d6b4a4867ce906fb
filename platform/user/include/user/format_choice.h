// acmFormatChooseA: the user's choice of a sound format, over the media
// layer's conversion tables. msacm.h includes this header when the window
// system is present; a caller of the chooser links lintavo_user.
//
// A format-tag combo and an attributes combo list the tables' formats; with
// ACM_FORMATENUMF_CONVERT only those pwfxEnum converts to are offered, and
// with ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT the format in pwfx is chosen
// first. OK copies the chosen format into pwfx (ACMERR_NOTPOSSIBLE when
// cbwfx cannot hold it) with its tag's and its own names; Cancel answers
// ACMERR_CANCELED.
#pragma once

#include <msacm.h>

#include <functional>
#include <optional>
#include <vector>

#define ACMFORMATCHOOSE_STYLEF_SHOWHELP 0x00000004L
#define ACMFORMATCHOOSE_STYLEF_ENABLEHOOK 0x00000008L
#define ACMFORMATCHOOSE_STYLEF_ENABLETEMPLATE 0x00000010L
#define ACMFORMATCHOOSE_STYLEF_ENABLETEMPLATEHANDLE 0x00000020L
#define ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT 0x00000040L
#define ACMFORMATCHOOSE_STYLEF_CONTEXTHELP 0x00000080L

#ifndef ACM_FORMATENUMF_CONVERT
#define ACM_FORMATENUMF_CONVERT 0x00100000L
#define ACM_FORMATENUMF_SUGGEST 0x00200000L
#define ACM_FORMATENUMF_HARDWARE 0x00400000L
#define ACM_FORMATENUMF_INPUT 0x00800000L
#define ACM_FORMATENUMF_OUTPUT 0x01000000L
#endif

typedef UINT(CALLBACK* ACMFORMATCHOOSEHOOKPROCA)(HWND, UINT, WPARAM, LPARAM);

typedef struct tACMFORMATCHOOSEA {
    DWORD cbStruct;
    DWORD fdwStyle;
    HWND hwndOwner;
    LPWAVEFORMATEX pwfx;
    DWORD cbwfx;
    LPCSTR pszTitle;
    CHAR szFormatTag[ACMFORMATTAGDETAILS_FORMATTAG_CHARS];
    CHAR szFormat[ACMFORMATDETAILS_FORMAT_CHARS];
    LPSTR pszName;
    DWORD cchName;
    DWORD fdwEnum;
    LPWAVEFORMATEX pwfxEnum;
    HINSTANCE hInstance;
    LPCSTR pszTemplateName;
    LPARAM lCustData;
    ACMFORMATCHOOSEHOOKPROCA pfnHook;
} ACMFORMATCHOOSEA, *LPACMFORMATCHOOSEA;
typedef ACMFORMATCHOOSEA ACMFORMATCHOOSE;

MMRESULT acmFormatChooseA(LPACMFORMATCHOOSEA pafmtc);
inline constexpr auto& acmFormatChoose = acmFormatChooseA;

namespace lintavo::user {

// The chooser's answer without showing it: the chosen format's bytes (a
// WAVEFORMATEX and its extra bytes), or nothing for Cancel.
using FormatResponder = std::function<std::optional<std::vector<BYTE>>(const ACMFORMATCHOOSEA&)>;
FormatResponder SetFormatResponder(FormatResponder responder);

} // namespace lintavo::user
