// System metrics, system parameters and monitors.
#include <user/sysmetrics.h>

#include <display/presenter.h>
#include <gdi/internal.h>
#include <win32/rect.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Answers questions about system metrics, system parameters and monitors from one locked set of
// values, combined with the monitor list that is read afresh from the display. A metric is looked
// up first among the overrides, then computed from the non-client metrics and monitor rectangles,
// and last taken from a fixed table. ChangeSystemValues replaces stored values and then tells the
// broadcaster; ResetSystemValues brings back the defaults and the saved colors. The lock is not
// recursive, so callbacks and color changes run only after it is released.
constexpr UINT kSettingChange = 0x001A; // WM_SETTINGCHANGE

// A negative height asks for a character height rather than a full cell height. Fields not set
// here stay zero, so the font is upright, without underline or strikeout.
LOGFONTA MakeFont(LONG height, LONG weight)
{
    LOGFONTA font {};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = 1;           // DEFAULT_CHARSET
    font.lfQuality = 0;           // DEFAULT_QUALITY
    font.lfPitchAndFamily = 0x20; // FF_SWISS, DEFAULT_PITCH
    std::strcpy(font.lfFaceName, "Tahoma");
    return font;
}

// Used at first use and again by ResetSystemValues. Caption and menu heights are kept without
// their dividing line, which GetSystemMetrics adds: a caption of 18 here is reported as 19.
NONCLIENTMETRICSA DefaultNonClientMetrics()
{
    NONCLIENTMETRICSA metrics {};
    metrics.cbSize = sizeof metrics;
    metrics.iBorderWidth = 1;
    metrics.iScrollWidth = 16;
    metrics.iScrollHeight = 16;
    metrics.iCaptionWidth = 18;
    metrics.iCaptionHeight = 18;
    metrics.lfCaptionFont = MakeFont(-11, 700);
    metrics.iSmCaptionWidth = 12;
    metrics.iSmCaptionHeight = 15;
    metrics.lfSmCaptionFont = MakeFont(-11, 700);
    metrics.iMenuWidth = 18;
    metrics.iMenuHeight = 18;
    metrics.lfMenuFont = MakeFont(-11, 400);
    metrics.lfStatusFont = MakeFont(-11, 400);
    metrics.lfMessageFont = MakeFont(-11, 400);
    metrics.iPaddedBorderWidth = 0;
    return metrics;
}

struct SystemValues {
    // The fields below are read and written under this lock. A thread that holds it must not call
    // a function that takes it again, such as GetSystemMetrics, or it blocks on itself.
    std::mutex lock;
    NONCLIENTMETRICSA nonClient = DefaultNonClientMetrics();
    LOGFONTA iconTitleFont = MakeFont(-11, 400);
    // Keyed by metric index; an entry wins over the computed and the fixed value alike.
    std::map<int, int> overrides;
    // Empty means that the display's own work area counts. When set, it applies to the primary
    // monitor only.
    std::optional<RECT> workArea;
    std::map<int, COLORREF> originalColors; // before the first change of each
    user::WindowRectSource windowRects;
    user::SettingBroadcaster broadcaster;
};

SystemValues& values()
{
    // Allocated once and not deleted, so calls that arrive while statics are being destroyed still
    // find it.
    static SystemValues* all = new SystemValues;
    return *all;
}

// Metrics that follow nothing else.
int FixedMetric(int index)
{
    switch (index) {
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 16;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMINTRACK:
        return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXMINIMIZED:
        return 160;
    case SM_CYMINIMIZED:
        return 24;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    case SM_MOUSEWHEELPRESENT:
        return 1;
    case SM_SAMEDISPLAYFORMAT:
        return 1;
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER:
        return 1;
    // An index that neither this table nor GetSystemMetrics knows yields 0, and no error is set.
    default:
        return 0;
    }
}

std::vector<display::Monitor> Monitors()
{
    display::Presenter* presenter = display::Open();
    // Without a presenter the list is empty. Callers must allow for that before they use front().
    return presenter ? presenter->Monitors() : std::vector<display::Monitor> {};
}

RECT VirtualScreen(const std::vector<display::Monitor>& monitors)
{
    // UnionRect ignores an empty rectangle, so the zero start adds nothing: a lone monitor
    // spanning 1024 to 2048 gives 1024 to 2048, not 0 to 2048.
    RECT all {};
    for (const display::Monitor& monitor : monitors)
        UnionRect(&all, &all, &monitor.bounds);
    return all;
}

RECT PrimaryWorkArea(const std::vector<display::Monitor>& monitors, const std::optional<RECT>& override)
{
    if (override)
        return *override;
    // Relies on the primary monitor being first in the list.
    return monitors.empty() ? RECT {} : monitors.front().workArea;
}

// Monitor handles are 1-based positions in the display's list (the primary
// first), shifted so that they are not small integers.
HMONITOR HandleOf(size_t index)
{
    // Index 0 becomes 0x10000 and index 1 becomes 0x10001. A handle is only a position, so it
    // means something only against the current list.
    return (HMONITOR)(uintptr_t)(0x10000 + index);
}

std::optional<size_t> IndexOf(HMONITOR monitor, size_t count)
{
    const uintptr_t value = (uintptr_t)monitor;
    // The lower bound is tested first because the unsigned subtraction would wrap for smaller
    // values. With two monitors 0x10001 gives index 1 and 0x10002 gives nothing.
    if (value < 0x10000 || value - 0x10000 >= count)
        return std::nullopt;
    return value - 0x10000;
}

// The squared gap between two rectangles; 0 when they overlap.
long long Distance(const RECT& a, const RECT& b)
{
    // Right and bottom edges are exclusive, so the last column is right - 1. If a ends at 1024 and
    // b starts at 1030, dx is 1030 - 1023 = 7; rectangles that only touch give 1.
    const long long dx = std::max({ 0LL, (long long)a.left - (b.right - 1), (long long)b.left - (a.right - 1) });
    const long long dy = std::max({ 0LL, (long long)a.top - (b.bottom - 1), (long long)b.top - (a.bottom - 1) });
    return dx * dx + dy * dy;
}

HMONITOR Fallback(const std::vector<display::Monitor>& monitors, DWORD flags, const RECT& near)
{
    if (monitors.empty())
        return nullptr;
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return HandleOf(0);
    // Any flag other than the primary and nearest ones, MONITOR_DEFAULTTONULL included, gives
    // null.
    if (flags != MONITOR_DEFAULTTONEAREST)
        return nullptr;
    // The monitor closest to the rectangle.
    size_t best = 0;
    long long bestDistance = LLONG_MAX;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const long long distance = Distance(monitors[i].bounds, near);
        // The strict comparison leaves a tie with the monitor that comes earlier in the list.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return HandleOf(best);
}

} // namespace

int GetSystemMetrics(int index)
{
    SystemValues& all = values();
    std::lock_guard<std::mutex> guard(all.lock);
    // Overrides are checked before the display is asked, so an overridden index needs no monitor
    // at all.
    auto overridden = all.overrides.find(index);
    if (overridden != all.overrides.end())
        return overridden->second;
    const NONCLIENTMETRICSA& nc = all.nonClient;
    const auto monitors = Monitors();
    const RECT primary = monitors.empty() ? RECT {} : monitors.front().bounds;
    const RECT work = PrimaryWorkArea(monitors, all.workArea);
    const RECT virtualScreen = VirtualScreen(monitors);
    // With the default border width of 1 this is 4, which adds 8 to the maximized and maximum
    // tracking sizes.
    const int frame = 3 + nc.iBorderWidth;
    switch (index) {
    case SM_CXSCREEN:
        return primary.right - primary.left;
    case SM_CYSCREEN:
        return primary.bottom - primary.top;
    case SM_CXVSCROLL:
    case SM_CXHSCROLL:
        return nc.iScrollWidth;
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
        return nc.iScrollHeight;
    case SM_CYCAPTION:
        return nc.iCaptionHeight + 1;
    case SM_CYMENU:
        return nc.iMenuHeight + 1;
    case SM_CXFULLSCREEN:
        return work.right - work.left;
    case SM_CYFULLSCREEN:
        // The work area less one caption with its line: 740 rows leave 740 - 19 = 721 by default.
        return work.bottom - work.top - (nc.iCaptionHeight + 1);
    case SM_CXSIZE:
        return nc.iCaptionWidth;
    case SM_CYSIZE:
        return nc.iCaptionHeight;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return frame;
    case SM_CYSMCAPTION:
        return nc.iSmCaptionHeight + 1;
    case SM_CXSMSIZE:
        return nc.iSmCaptionWidth;
    case SM_CYSMSIZE:
        return nc.iSmCaptionHeight;
    case SM_CXMENUSIZE:
        return nc.iMenuWidth;
    case SM_CYMENUSIZE:
        return nc.iMenuHeight;
    case SM_CXMAXTRACK:
        // The tracking limit spans all monitors together, while the maximized size below follows
        // the primary work area.
        return virtualScreen.right - virtualScreen.left + 2 * frame;
    case SM_CYMAXTRACK:
        return virtualScreen.bottom - virtualScreen.top + 2 * frame;
    case SM_CXMAXIMIZED:
        return work.right - work.left + 2 * frame;
    case SM_CYMAXIMIZED:
        return work.bottom - work.top + 2 * frame;
    case SM_XVIRTUALSCREEN:
        return virtualScreen.left;
    case SM_YVIRTUALSCREEN:
        return virtualScreen.top;
    case SM_CXVIRTUALSCREEN:
        return virtualScreen.right - virtualScreen.left;
    case SM_CYVIRTUALSCREEN:
        return virtualScreen.bottom - virtualScreen.top;
    case SM_CMONITORS:
        return (int)monitors.size();
    default:
        return FixedMetric(index);
    }
}

BOOL SystemParametersInfoA(UINT action, UINT uiParam, PVOID pvParam, UINT winIni)
{
    // Tested before the action, so an unknown action with a null buffer fails here too.
    if (!pvParam) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SystemValues& all = values();
    switch (action) {
    case SPI_GETNONCLIENTMETRICS: {
        auto* out = (NONCLIENTMETRICSA*)pvParam;
        const UINT size = out->cbSize;
        // The structure takes 340 bytes without its last member, iPaddedBorderWidth, and 344 with
        // it; both forms are served. uiParam may be 0 but must otherwise repeat cbSize.
        if ((size != 340 && size != 344) || (uiParam != 0 && uiParam != size)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        std::lock_guard<std::mutex> guard(all.lock);
        std::memcpy(out, &all.nonClient, size);
        // The copy has just overwritten cbSize with the stored 344, so a caller with the 340-byte
        // form gets its own size put back.
        out->cbSize = size;
        return TRUE;
    }
    case SPI_GETWORKAREA: {
        const auto monitors = Monitors();
        std::lock_guard<std::mutex> guard(all.lock);
        *(RECT*)pvParam = PrimaryWorkArea(monitors, all.workArea);
        return TRUE;
    }
    case SPI_GETICONTITLELOGFONT: {
        if (uiParam != 0 && uiParam != sizeof(LOGFONTA)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        std::lock_guard<std::mutex> guard(all.lock);
        *(LOGFONTA*)pvParam = all.iconTitleFont;
        return TRUE;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    const auto monitors = Monitors();
    for (size_t i = 0; i < monitors.size(); ++i)
        if (PtInRect(&monitors[i].bounds, point))
            return HandleOf(i);
    // A rectangle of one pixel, so that Distance measures from exactly this point: its last
    // column, right - 1, is point.x again.
    RECT near { point.x, point.y, point.x + 1, point.y + 1 };
    return Fallback(monitors, flags, near);
}

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags)
{
    if (!rect)
        return nullptr;
    const auto monitors = Monitors();
    size_t best = 0;
    long long bestArea = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        RECT part;
        // An empty rectangle meets no monitor, so it ends up in Fallback, as one that lies off
        // every monitor does.
        if (!IntersectRect(&part, rect, &monitors[i].bounds))
            continue;
        const long long area = (long long)(part.right - part.left) * (part.bottom - part.top);
        // The largest share wins, and an equal one stays with the earlier monitor. A rectangle
        // with 300 columns on the first and 500 on the second, at equal height, belongs to the
        // second.
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    if (bestArea > 0)
        return HandleOf(best);
    return Fallback(monitors, flags, *rect);
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags)
{
    user::WindowRectSource source;
    {
        SystemValues& all = values();
        std::lock_guard<std::mutex> guard(all.lock);
        // Copied so that the source can run with the lock free; it is outside code and may ask for
        // metrics itself.
        source = all.windowRects;
    }
    RECT rect {};
    if (window && source && source(window, &rect))
        return MonitorFromRect(&rect, flags);
    // With no rectangle to measure from, the nearest monitor cannot be told, so that flag gives
    // the first monitor as well.
    const auto monitors = Monitors();
    if (flags == MONITOR_DEFAULTTONULL || monitors.empty())
        return nullptr;
    return HandleOf(0);
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info)
{
    // cbSize tells which of the two layouts the caller has, and the device name is written only
    // for the larger one.
    if (!info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXA))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto monitors = Monitors();
    const auto index = IndexOf(monitor, monitors.size());
    if (!index) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const display::Monitor& m = monitors[*index];
    info->rcMonitor = m.bounds;
    {
        SystemValues& all = values();
        std::lock_guard<std::mutex> guard(all.lock);
        // The stored work area replaces that of the primary monitor only; the others report the
        // display's own.
        info->rcWork = m.primary && all.workArea ? *all.workArea : m.workArea;
    }
    info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
    if (info->cbSize == sizeof(MONITORINFOEXA)) {
        auto* extended = (MONITORINFOEXA*)info;
        // Clearing the field and copying at most one byte less than its size keeps a long name
        // terminated.
        std::memset(extended->szDevice, 0, sizeof extended->szDevice);
        std::strncpy(extended->szDevice, m.name.c_str(), sizeof extended->szDevice - 1);
    }
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC callback, LPARAM data)
{
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    POINT origin {};
    // Halved limits keep the width within an int: 1073741823 + 1073741824 = 2147483647.
    RECT limit { INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2 };
    if (dc) {
        if (!gdi::GetDCOrigin(dc, &origin) || GetClipBox(dc, &limit) == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    // With a dc, clip and limit are both in its coordinates. No overlap is a success without
    // callbacks.
    if (clip && !IntersectRect(&limit, &limit, clip))
        return TRUE;
    const auto monitors = Monitors();
    for (size_t i = 0; i < monitors.size(); ++i) {
        RECT rect = monitors[i].bounds;
        // Moves the bounds into the dc's coordinates: with the origin at (100, 50), a monitor from
        // (0, 0) to (1024, 768) becomes (-100, -50) to (924, 718).
        OffsetRect(&rect, -origin.x, -origin.y);
        if (!IntersectRect(&rect, &rect, &limit))
            continue;
        if (!callback(HandleOf(i), dc, &rect, data))
            break;
    }
    return TRUE;
}

namespace {

// Both arrays are filled in the same pass, so each color stands at the position of its index, and
// one SetSysColors call changes them together.
void SetColors(const std::map<int, COLORREF>& colors)
{
    if (colors.empty())
        return;
    std::vector<INT> indices;
    std::vector<COLORREF> values;
    for (const auto& [index, color] : colors) {
        indices.push_back(index);
        values.push_back(color);
    }
    SetSysColors((int)indices.size(), indices.data(), values.data());
}

} // namespace

namespace user {

void SetWindowRectSource(WindowRectSource source)
{
    SystemValues& all = values();
    std::lock_guard<std::mutex> guard(all.lock);
    all.windowRects = std::move(source);
}

void SetSettingBroadcaster(SettingBroadcaster broadcaster)
{
    SystemValues& all = values();
    std::lock_guard<std::mutex> guard(all.lock);
    all.broadcaster = std::move(broadcaster);
}

void ChangeSystemValues(const SystemValueChange& change)
{
    SettingBroadcaster broadcaster;
    {
        SystemValues& all = values();
        std::lock_guard<std::mutex> guard(all.lock);
        for (const auto& [index, value] : change.metrics)
            all.overrides[index] = value;
        if (change.nonClientMetrics) {
            all.nonClient = *change.nonClientMetrics;
            // The stored size is the full one whatever the change carried.
            all.nonClient.cbSize = sizeof all.nonClient;
        }
        if (change.iconTitleFont)
            all.iconTitleFont = *change.iconTitleFont;
        // An absent part leaves the current value alone, so only ResetSystemValues can clear a
        // work area.
        if (change.workArea)
            all.workArea = change.workArea;
        // emplace leaves an existing entry alone: after changes from A to B to C, A is still the
        // saved color. This must come before SetColors, after which GetSysColor would report the
        // new one.
        for (const auto& [index, color] : change.colors)
            all.originalColors.emplace(index, GetSysColor(index));
        broadcaster = all.broadcaster;
    }
    SetColors(change.colors);
    if (!broadcaster)
        return;
    // Static, so the address stays good for a receiver that reads it after this function has
    // returned.
    static const char windowMetrics[] = "WindowMetrics";
    // One message covers any mix of metrics, non-client values and icon font; the work area has
    // its own. A change of colors alone sends neither.
    if (!change.metrics.empty() || change.nonClientMetrics || change.iconTitleFont)
        broadcaster(kSettingChange, SPI_SETNONCLIENTMETRICS, (LPARAM)windowMetrics);
    if (change.workArea)
        broadcaster(kSettingChange, SPI_SETWORKAREA, 0);
}

void ResetSystemValues()
{
    SystemValues& all = values();
    std::map<int, COLORREF> colors;
    {
        std::lock_guard<std::mutex> guard(all.lock);
        // Swapping empties the saved map, so a second reset finds no colors to put back and the
        // next change saves them afresh.
        colors.swap(all.originalColors);
    }
    SetColors(colors);
    std::lock_guard<std::mutex> guard(all.lock);
    all.nonClient = DefaultNonClientMetrics();
    all.iconTitleFont = MakeFont(-11, 400);
    // The window rectangle source and the broadcaster are not values and stay installed.
    all.overrides.clear();
    all.workArea.reset();
}

} // namespace user
