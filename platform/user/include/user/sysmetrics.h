// System values: metrics, system parameters and monitors.
//
// The metrics are those of a classic 96-dpi desktop; the screen, virtual
// screen and monitors come from the display. Tests change values through
// user::ChangeSystemValues, which stores them and has the window system
// broadcast WM_SETTINGCHANGE, as a change in the system's settings would.
#pragma once

#include <win32/base.h>

#include <functional>
#include <map>
#include <optional>

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYKANJIWINDOW 18
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_MENUDROPALIGNMENT 40
#define SM_CMOUSEBUTTONS 43
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CYSMCAPTION 51
#define SM_CXSMSIZE 52
#define SM_CYSMSIZE 53
#define SM_CXMENUSIZE 54
#define SM_CYMENUSIZE 55
#define SM_CXMINIMIZED 57
#define SM_CYMINIMIZED 58
#define SM_CXMAXTRACK 59
#define SM_CYMAXTRACK 60
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72
#define SM_MOUSEWHEELPRESENT 75
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
#define SM_SAMEDISPLAYFORMAT 81
#define SM_CXFOCUSBORDER 83
#define SM_CYFOCUSBORDER 84
#define SM_CXPADDEDBORDER 92
#define SM_REMOTESESSION 0x1000

// Unknown indices answer 0.
int GetSystemMetrics(int index);

#define SPI_GETICONTITLELOGFONT 0x001F
#define SPI_GETNONCLIENTMETRICS 0x0029
#define SPI_SETNONCLIENTMETRICS 0x002A
#define SPI_SETWORKAREA 0x002F
#define SPI_GETWORKAREA 0x0030
#define SPIF_UPDATEINIFILE 0x0001
#define SPIF_SENDCHANGE 0x0002

typedef struct tagNONCLIENTMETRICSA {
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONTA lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONTA lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONTA lfMenuFont;
    LOGFONTA lfStatusFont;
    LOGFONTA lfMessageFont;
    int iPaddedBorderWidth;
} NONCLIENTMETRICSA, *LPNONCLIENTMETRICSA, NONCLIENTMETRICS, *LPNONCLIENTMETRICS;
static_assert(sizeof(NONCLIENTMETRICSA) == 344);

// The "get" actions only (the three above). SPI_GETNONCLIENTMETRICS takes
// the structure with cbSize 340 (without iPaddedBorderWidth) or 344 in
// both `uiParam` and cbSize; anything else fails with
// ERROR_INVALID_PARAMETER, as do actions this system does not have.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);
inline constexpr auto& SystemParametersInfo = SystemParametersInfoA;

#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001
#define CCHDEVICENAME 32

typedef struct tagMONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
} MONITORINFO, *LPMONITORINFO;
// Passed where a MONITORINFO is taken, as callers written for the original
// expect.
typedef struct tagMONITORINFOEXA : public tagMONITORINFO {
    CHAR szDevice[CCHDEVICENAME];
} MONITORINFOEXA, *LPMONITORINFOEXA, MONITORINFOEX, *LPMONITORINFOEX;
static_assert(sizeof(MONITORINFO) == 40 && sizeof(MONITORINFOEXA) == 72);
typedef BOOL(CALLBACK* MONITORENUMPROC)(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM data);

HMONITOR MonitorFromPoint(POINT point, DWORD flags);
// The monitor the rectangle overlaps most.
HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags);
// The monitor the window's rectangle overlaps most; a window the window
// system does not know is treated as overlapping none.
HMONITOR MonitorFromWindow(HWND window, DWORD flags);
// cbSize is sizeof(MONITORINFO) or sizeof(MONITORINFOEXA).
BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);
inline constexpr auto& GetMonitorInfo = GetMonitorInfoA;
// With a DC, rectangles are in the DC's coordinates and limited to its clip
// box; `clip` (in the same coordinates) limits them further.
BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC callback, LPARAM data);

namespace user {

// The window system gives MonitorFromWindow the window rectangles.
using WindowRectSource = std::function<bool(HWND window, RECT* rect)>;
void SetWindowRectSource(WindowRectSource source);

// The test hook for changed settings. Given values replace the current
// ones (metrics by SM_ index); then the broadcaster (set by the window
// system) sends WM_SETTINGCHANGE to every top-level window with the
// action that names the change (SPI_SETNONCLIENTMETRICS for metrics and
// fonts, SPI_SETWORKAREA for the work area), once per action. Colours go
// through SetSysColors, whose GDI hook the window system turns into the
// WM_SYSCOLORCHANGE broadcast, as for any other caller of SetSysColors.
struct SystemValueChange {
    std::map<int, COLORREF> colors; // by COLOR_ index
    std::map<int, int> metrics;
    std::optional<NONCLIENTMETRICSA> nonClientMetrics;
    std::optional<LOGFONTA> iconTitleFont;
    std::optional<RECT> workArea; // of the primary monitor
};
using SettingBroadcaster = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;
void SetSettingBroadcaster(SettingBroadcaster broadcaster);
void ChangeSystemValues(const SystemValueChange& change);
// Back to the built-in values (between tests), colours included.
void ResetSystemValues();

} // namespace user
