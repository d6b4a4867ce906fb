// The headless presenter.
#include "headless.h"

#include <display/keytable.h>
#include <gdi/internal.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <utility>

namespace display {
namespace {

// COLORREF keeps red in its lowest byte while the screen buffer keeps blue there, so the channels
// swap places and the top byte is set to opaque. The colour 0x00A56E3A becomes 0xFF3A6EA5.
uint32_t PixelOfColor(COLORREF color)
{
    return 0xFF000000u | (uint32_t)GetRValue(color) << 16 | (uint32_t)GetGValue(color) << 8 | GetBValue(color);
}

// Shared edges count as inside, so a work area may equal its monitor. An inverted rectangle could
// pass this test, which is why CheckMonitors tests Empty first.
bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

// Inverted rectangles count as empty too, so code past this check can rely on a positive width and
// height.
bool Empty(const RECT& rect)
{
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// The result indexes m_keys, so a held mouse button is kept in the same table as the keys. A value
// outside the enum gives 0.
int VirtualKeyOfButton(MouseButton button)
{
    switch (button) {
    case MouseButton::Left:
        return 0x01; // VK_LBUTTON
    case MouseButton::Right:
        return 0x02; // VK_RBUTTON
    case MouseButton::Middle:
        return 0x04; // VK_MBUTTON
    case MouseButton::X1:
        return 0x05; // VK_XBUTTON1
    case MouseButton::X2:
        return 0x06; // VK_XBUTTON2
    }
    return 0;
}

// The monitors as given, checked, named and with the primary first; one
// primary covering the screen when none are given.
bool CheckMonitors(ScreenConfig& config, std::string* error)
{
    auto fail = [&](const std::string& message) {
        if (error)
            *error = message;
        return false;
    };
    // The upper limit also keeps later arithmetic in range: a row is at most 16384 * 4 = 65536
    // bytes, which fits an int.
    if (config.width < 1 || config.width > 16384 || config.height < 1 || config.height > 16384)
        return fail("the screen size must be 1 to 16384 pixels each way");
    if (config.depth != 32 && config.depth != 24 && config.depth != 16 && config.depth != 8)
        return fail("the screen depth must be 32, 24, 16 or 8 bits");
    RECT screen { 0, 0, config.width, config.height };
    // An empty list means one monitor over the whole screen. It is added before the checks below,
    // so it passes through them like a given one.
    if (config.monitors.empty()) {
        Monitor monitor;
        monitor.bounds = screen;
        monitor.workArea = screen;
        monitor.primary = true;
        config.monitors.push_back(monitor);
    }
    // Counted here but judged after the loops, so a bad rectangle or an overlap is reported before
    // a wrong number of primaries.
    int primaries = 0;
    for (const Monitor& monitor : config.monitors) {
        if (Empty(monitor.bounds) || !Inside(monitor.bounds, screen))
            return fail("a monitor's rectangle must be non-empty and inside the screen");
        if (Empty(monitor.workArea) || !Inside(monitor.workArea, monitor.bounds))
            return fail("a monitor's work area must be non-empty and inside the monitor");
        if (monitor.primary) {
            ++primaries;
            // Since monitors must also lie inside the screen, no monitor can have negative
            // coordinates.
            if (monitor.bounds.left != 0 || monitor.bounds.top != 0)
                return fail("the primary monitor must start at (0, 0)");
        }
    }
    for (size_t i = 0; i < config.monitors.size(); ++i)
        for (size_t j = i + 1; j < config.monitors.size(); ++j) {
            RECT overlap;
            // IntersectRect succeeds only for a shared area, so monitors that merely touch pass:
            // one ending at x = 800 and the next starting at x = 800 do not overlap.
            if (IntersectRect(&overlap, &config.monitors[i].bounds, &config.monitors[j].bounds))
                return fail("monitors must not overlap");
        }
    if (primaries != 1)
        return fail("exactly one monitor must be the primary");
    // The stable form keeps the other monitors in the order given. This must come before the
    // naming, so that an unnamed primary gets number 1 wherever it stood in the list.
    std::stable_partition(config.monitors.begin(), config.monitors.end(),
                          [](const Monitor& monitor) { return monitor.primary; });
    for (size_t i = 0; i < config.monitors.size(); ++i)
        if (config.monitors[i].name.empty())
            config.monitors[i].name = "\\\\.\\DISPLAY" + std::to_string(i + 1);
    return true;
}

// 0..255 to the nearest of the six levels of the 8-bit palette's cube.
uint32_t CubeLevel(uint32_t value)
{
    // Adding 127 before dividing by 255 rounds to the nearest level, and levels are 51 apart. 25
    // gives 252 / 255 = 0 and so 0; 26 gives 257 / 255 = 1 and so 51; 128 gives 767 / 255 = 3 and
    // so 153. A level maps to itself.
    return (value * 5 + 127) / 255 * 51;
}

} // namespace

// Leaves the presenter with a default screen, so the buffer and the monitor list are filled before
// a caller configures its own.
HeadlessPresenter::HeadlessPresenter(BindGdiScreen bind)
    : m_bind(bind)
{
    // Manual reset and initially unsignalled: the event stays set across several waits until
    // TakeInput finds or leaves the queue empty.
    m_wake = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    Configure(ScreenConfig {}, nullptr);
}

HeadlessPresenter::~HeadlessPresenter()
{
    if (m_wake)
        CloseHandle(m_wake);
}

// Replaces the screen as a whole. A rejected configuration leaves the old screen untouched,
// because the checks work on a copy and run before any member changes. Success fills the buffer
// with the desktop colour; foreign windows stay in their list and show again when their area is
// next painted.
bool HeadlessPresenter::Configure(const ScreenConfig& requested, std::string* error)
{
    ScreenConfig config = requested;
    if (!CheckMonitors(config, error))
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    m_config = config;
    // The assignment may move the buffer, so a pointer from an earlier Pixels call must be fetched
    // again after Configure.
    m_pixels.assign((size_t)config.width * config.height, m_desktop);
    // The old bounds may lie outside the new screen, so they are dropped. The count still rises,
    // which lets a caller comparing counts notice the new screen.
    m_changed = RECT {};
    m_changeCount++;
    if (m_bind == BindGdiScreen::Yes) {
        // GDI draws straight into m_pixels, so it must be given the address and size again after
        // each reallocation. The surface stays 32 bits deep; the configured depth is merely
        // reported, and reduceDepth imitates it in the pixel values.
        gdi::SetScreenSurface(config.width, config.height, 32, (BYTE*)m_pixels.data(), config.width * 4);
        gdi::SetScreenReportedDepth(config.depth);
    }
    return true;
}

ScreenConfig HeadlessPresenter::Config() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_config;
}

int HeadlessPresenter::Width() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_config.width;
}

int HeadlessPresenter::Height() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_config.height;
}

int HeadlessPresenter::Depth() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_config.depth;
}

std::vector<Monitor> HeadlessPresenter::Monitors() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_config.monitors;
}

// The pointer leads into the live buffer and is used outside m_lock. Drawing through it is not
// noticed until ScreenChanged is called for the area.
uint32_t* HeadlessPresenter::Pixels()
{
    return m_pixels.data();
}

// In bytes, not pixels: a screen 800 wide has a stride of 3200. Rows carry no padding.
int HeadlessPresenter::Stride() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_config.width * 4;
}

// Stores the colour without repainting. It appears where PaintDesktop next runs, or everywhere
// after the next Configure.
void HeadlessPresenter::SetDesktopColor(COLORREF color)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_desktop = PixelOfColor(color);
}

// The caller must hold m_lock, since the screen size is read here. An area wholly off the screen
// comes back as the zero rectangle, which Empty recognises.
RECT HeadlessPresenter::clipToScreen(const RECT& area) const
{
    RECT screen { 0, 0, m_config.width, m_config.height };
    RECT clipped {};
    if (!IntersectRect(&clipped, &area, &screen))
        return RECT {};
    return clipped;
}

// Draws the windows of one layer in list order, bottom to top, so later ones cover earlier ones.
// The caller must hold m_lock and pass an area already clipped to the screen, because the row
// offsets are not checked again here. The change is not recorded; that is left to noteChanged.
void HeadlessPresenter::paintLayer(const RECT& area, Layer layer)
{
    const int width = m_config.width;
    for (const ForeignWindow& window : m_foreign) {
        if (window.layer != layer)
            continue;
        RECT part;
        if (!IntersectRect(&part, &area, &window.rect))
            continue;
        // The pixel rows are as wide as the whole window, not as the visible part, so this is the
        // step from one source row to the next.
        const int windowWidth = window.rect.right - window.rect.left;
        const uint32_t fill = PixelOfColor(window.color);
        for (int y = part.top; y < part.bottom; ++y) {
            uint32_t* row = m_pixels.data() + (size_t)y * width;
            if (window.pixels.empty()) {
                std::fill(row + part.left, row + part.right, fill);
                continue;
            }
            // Placement made every pixel opaque, so rows copy as they are.
            const uint32_t* source = window.pixels.data() + (size_t)(y - window.rect.top) * windowWidth;
            // The source starts at the column where the visible part begins. For a window at x =
            // 100 and a part starting at x = 120, copying begins at source column 20. A window
            // partly left of the screen works the same way.
            std::memcpy(row + part.left, source + (part.left - window.rect.left),
                        (size_t)(part.right - part.left) * sizeof(uint32_t));
        }
    }
}

// Lays down the bottom of the picture: the desktop colour, then the foreign windows below the
// program's own. It records no change, so the caller draws on top and then calls ScreenChanged.
void HeadlessPresenter::PaintDesktop(const RECT& requested)
{
    std::lock_guard<std::mutex> guard(m_lock);
    RECT area = clipToScreen(requested);
    if (Empty(area))
        return;
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = m_pixels.data() + (size_t)y * m_config.width;
        std::fill(row + area.left, row + area.right, m_desktop);
    }
    paintLayer(area, Layer::Below);
}

// The last drawing step, to run after the program's own windows are painted; otherwise they would
// cover the foreign windows meant to lie above them.
void HeadlessPresenter::PaintForeignAbove(const RECT& requested)
{
    std::lock_guard<std::mutex> guard(m_lock);
    RECT area = clipToScreen(requested);
    if (!Empty(area))
        paintLayer(area, Layer::Above);
}

// Rounds finished pixels to colours the configured depth could show, in place; depths 24 and 32
// are left alone. Areas are reduced again whenever they are reported, which is harmless because an
// already reduced pixel keeps its value. The caller must hold m_lock and pass a clipped area.
void HeadlessPresenter::reduceDepth(const RECT& area)
{
    const int depth = m_config.depth;
    if (depth >= 24)
        return;
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = m_pixels.data() + (size_t)y * m_config.width;
        if (depth == 16) {
            // Keep the top 5, 6 and 5 bits of red, green and blue, and widen
            // each back to 8 bits by repeating its top bits below it.
            for (int x = area.left; x < area.right; ++x) {
                const uint32_t kept = row[x] & 0x00F8FCF8u;
                // The shift by 5 brings the top three bits of red and blue below their kept five;
                // the shift by 6 brings the top two of green below its kept six. Red 0x88 becomes
                // 0x88 | 4 = 0x8C, and green 0x85 becomes 0x84 | 2 = 0x86. Full white stays 0xFF
                // in each channel.
                row[x] = 0xFF000000u | kept | (kept >> 5 & 0x00070007u) | (kept >> 6 & 0x00000300u);
            }
            continue;
        }
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t r = CubeLevel(row[x] >> 16 & 0xFF), g = CubeLevel(row[x] >> 8 & 0xFF),
                           b = CubeLevel(row[x] & 0xFF);
            row[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
}

// Expects m_lock held and a clipped, non-empty area whose drawing is finished, because the depth
// reduction works on what is in the buffer now.
void HeadlessPresenter::noteChanged(const RECT& area)
{
    reduceDepth(area);
    if (Empty(m_changed))
        m_changed = area;
    else
        UnionRect(&m_changed, &m_changed, &area);
    m_changeCount++;
}

// Call this after drawing into the buffer. An area wholly off the screen neither reduces pixels
// nor raises the count.
void HeadlessPresenter::ScreenChanged(const RECT& requested)
{
    std::lock_guard<std::mutex> guard(m_lock);
    RECT area = clipToScreen(requested);
    if (!Empty(area))
        noteChanged(area);
}

// Reading and clearing happen under one lock, so a change made meanwhile falls into this result or
// the next. The result is empty when nothing changed, and ChangeCount is not reset.
RECT HeadlessPresenter::TakeChangedBounds()
{
    std::lock_guard<std::mutex> guard(m_lock);
    RECT changed = m_changed;
    m_changed = RECT {};
    return changed;
}

uint64_t HeadlessPresenter::ChangeCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_changeCount;
}

// Rebuilds an area from the bottom up: desktop and lower foreign windows, the program's windows
// through the callback, then the upper foreign windows. It must be called without m_lock, which it
// takes itself.
void HeadlessPresenter::recompose(const RECT& requested)
{
    RECT area;
    RepaintCallback repaint;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        area = clipToScreen(requested);
        // The callback is copied so that it can run unlocked. m_lock is not recursive, and both
        // PaintDesktop and a callback that calls back into the presenter need to take it.
        repaint = m_repaint;
    }
    if (Empty(area))
        return;
    PaintDesktop(area);
    if (repaint)
        repaint(area);
    // The upper layer and the change record share one lock, so the depth is reduced and the count
    // raised only once the layer is drawn.
    std::lock_guard<std::mutex> guard(m_lock);
    paintLayer(area, Layer::Above);
    noteChanged(area);
}

// Returns the new window's id, or 0 on failure; ids start at 1. Without pixels the window is a
// flat area of its colour. The rectangle may reach beyond the screen, since painting clips it.
uint32_t HeadlessPresenter::PlaceForeignWindow(ForeignWindow window, std::string* error)
{
    auto fail = [&](const char* message) {
        if (error)
            *error = message;
        return 0u;
    };
    if (Empty(window.rect))
        return fail("a foreign window needs a non-empty rectangle");
    const size_t count = (size_t)(window.rect.right - window.rect.left) * (window.rect.bottom - window.rect.top);
    if (!window.pixels.empty() && window.pixels.size() != count)
        return fail("a foreign window's pixels must fill its rectangle exactly");
    // paintLayer copies rows without blending, so the top byte is made opaque once here instead of
    // at each paint.
    for (uint32_t& pixel : window.pixels)
        pixel |= 0xFF000000u;
    RECT rect = window.rect;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The id is set before the copy goes into the list, so the stored window carries it.
        // Appending puts the window on top of its layer.
        window.id = m_nextForeignId++;
        m_foreign.push_back(window);
    }
    // The inner block has released m_lock by now, as recompose requires.
    recompose(rect);
    return window.id;
}

// Keeps the id and the place in the stacking order. Returns false, changing nothing, for an empty
// rectangle, an unknown id or a new size for a window with pixels; a flat-coloured window may
// change size.
bool HeadlessPresenter::MoveForeignWindow(uint32_t id, const RECT& rect)
{
    if (Empty(rect))
        return false;
    RECT old;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = std::find_if(m_foreign.begin(), m_foreign.end(), [&](const ForeignWindow& w) { return w.id == id; });
        if (it == m_foreign.end())
            return false;
        // Pixels keep their size: a window with pixels moves, it is not stretched.
        if (!it->pixels.empty()
            && (rect.right - rect.left != it->rect.right - it->rect.left
                || rect.bottom - rect.top != it->rect.bottom - it->rect.top))
            return false;
        old = it->rect;
        it->rect = rect;
    }
    // The stored rectangle is already the new one, so composing the old place uncovers what was
    // beneath. Both areas are composed even if they overlap, and the count rises once for each
    // that touches the screen.
    recompose(old);
    recompose(rect);
    return true;
}

// The window leaves the list before its area is composed again; otherwise it would be painted
// straight back.
bool HeadlessPresenter::RemoveForeignWindow(uint32_t id)
{
    RECT old;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = std::find_if(m_foreign.begin(), m_foreign.end(), [&](const ForeignWindow& w) { return w.id == id; });
        if (it == m_foreign.end())
            return false;
        old = it->rect;
        m_foreign.erase(it);
    }
    recompose(old);
    return true;
}

// Searches from the end of the list, so the topmost window of the layer wins. PtInRect leaves out
// the right and bottom edges: a window from x = 0 to 100 is hit at 99 but not at 100.
std::optional<ForeignWindow> HeadlessPresenter::ForeignWindowAt(POINT point, Layer layer) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_foreign.rbegin(); it != m_foreign.rend(); ++it)
        if (it->layer == layer && PtInRect(&it->rect, point))
            return *it;
    return std::nullopt;
}

// Returns a copy, which stays valid once the lock is released; changing it does not alter the
// window on the screen.
std::optional<ForeignWindow> HeadlessPresenter::FindForeignWindow(uint32_t id) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (const ForeignWindow& window : m_foreign)
        if (window.id == id)
            return window;
    return std::nullopt;
}

std::vector<ForeignWindow> HeadlessPresenter::ForeignWindows() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_foreign;
}

void HeadlessPresenter::SetRepaintCallback(RepaintCallback callback)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_repaint = std::move(callback);
}

// Stamps the event, brings cursor and key state up to date, queues it and wakes the reader. The
// state changes here, at injection, so IsKeyDown and CursorPos can be ahead of the events
// TakeInput has handed out.
void HeadlessPresenter::Inject(InputEvent event)
{
    std::function<void()> notify;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Narrowed to 32 bits, so the stamp wraps after about 49.7 days of milliseconds.
        event.time = (DWORD)nowLocked();
        switch (event.kind) {
        case InputEvent::Kind::MouseMove:
        case InputEvent::Kind::Wheel:
            m_cursor = event.point;
            break;
        case InputEvent::Kind::MouseButton:
            m_cursor = event.point;
            m_keys[VirtualKeyOfButton(event.button)] = event.down;
            break;
        case InputEvent::Kind::Key: {
            // Messages carry the generic code of a modifier; the scan code
            // and the extended flag tell its side.
            const KeyInfo* key = KeyByVirtualKey(event.virtualKey);
            if (key && event.extended) {
                // The extended twin of the key, where there is one: right Ctrl
                // and Alt, the keypad's Enter.
                const KeyInfo* twin = KeyByScanCode(key->scanCode, true);
                // The generic codes must agree because a scan code's extended twin can be a
                // different key. Code 0x11 with the flag finds 0xA2, then 0xA3, both generic 0x11,
                // and so right Ctrl. Num 1 with the flag would find End, so the swap is refused.
                if (twin && GenericVirtualKey(twin->virtualKey) == GenericVirtualKey(key->virtualKey))
                    key = twin;
            }
            if (key) {
                // A scan code given by the caller is kept, but the extended flag follows the
                // table: an arrow key injected without it is queued with it. A key missing from
                // the table keeps both as given.
                if (event.scanCode == 0)
                    event.scanCode = key->scanCode;
                event.extended = key->extended;
            }
            const UINT sided = key ? key->virtualKey : event.virtualKey;
            const UINT generic = GenericVirtualKey(sided);
            event.virtualKey = generic;
            // The mask keeps the index within the 256 entries whatever code was injected.
            m_keys[sided & 0xFF] = event.down;
            if (generic != sided) {
                // The generic modifier is down while either side is.
                const UINT left = generic == 0x10 ? 0xA0 : generic == 0x11 ? 0xA2 : 0xA4;
                // Each right-hand code is one above its left-hand code. With both Shift keys down,
                // releasing 0xA0 leaves 0xA1 set, so 0x10 still reads as down.
                m_keys[generic] = m_keys[left] || m_keys[left + 1];
            }
            break;
        }
        case InputEvent::Kind::HotKey:
        case InputEvent::Kind::Close:
        case InputEvent::Kind::CaptureLost:
        case InputEvent::Kind::Drag:
            break;
        }
        // VK_LBUTTON, VK_RBUTTON, VK_SHIFT, VK_CONTROL, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2
        static const UINT heldKeys[] = { 0x01, 0x02, 0x10, 0x11, 0x04, 0x05, 0x06 };
        // Worked out after the switch, so a button press already includes its own button and a
        // release no longer does.
        event.held = 0;
        for (size_t i = 0; i < std::size(heldKeys); ++i)
            if (m_keys[heldKeys[i]])
                event.held |= (WORD)(1u << i);
        m_input.push_back(event);
        // Set under the same lock as the push, so TakeInput cannot reset the event between the two
        // and leave a queued event without a wake.
        SetEvent(m_wake);
        notify = m_notify;
    }
    // Called after the lock is released, so that the callback may itself call TakeInput or other
    // methods here.
    if (notify)
        notify();
}

// Hands out events in the order injected, and resets the wake event with the last one so that
// waiters sleep again.
std::optional<InputEvent> HeadlessPresenter::TakeInput()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_input.empty()) {
        // The event can be set with nothing queued, because AdvanceClock sets it too. Resetting it
        // here stops a waiter from spinning.
        ResetEvent(m_wake);
        return std::nullopt;
    }
    InputEvent event = m_input.front();
    m_input.pop_front();
    if (m_input.empty())
        ResetEvent(m_wake);
    return event;
}

bool HeadlessPresenter::HasInput() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_input.empty();
}

void HeadlessPresenter::SetInputNotify(std::function<void()> notify)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_notify = std::move(notify);
}

// Codes of 256 and above read as up. Mouse buttons and both sided and generic modifiers can be
// asked for.
bool HeadlessPresenter::IsKeyDown(UINT virtualKey) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return virtualKey < 256 && m_keys[virtualKey];
}

POINT HeadlessPresenter::CursorPos() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_cursor;
}

// Moves the stored position without queuing a mouse move.
void HeadlessPresenter::SetCursorPos(POINT point)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_cursor = point;
}

// The caller must hold m_lock. The real time comes from the steady clock, so it suits measuring
// intervals but is not the time of day.
uint64_t HeadlessPresenter::nowLocked() const
{
    if (m_fakeClock)
        return m_fakeNow;
    using namespace std::chrono;
    return (uint64_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

uint64_t HeadlessPresenter::NowMs() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return nowLocked();
}

void HeadlessPresenter::UseFakeClock(uint64_t startMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_fakeClock = true;
    m_fakeNow = startMs;
}

// Time jumps from the fake value to the steady clock's, so times taken before and after the switch
// are not comparable.
void HeadlessPresenter::UseRealClock()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_fakeClock = false;
}

bool HeadlessPresenter::IsFakeClock() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_fakeClock;
}

// Does nothing on the real clock. On the fake one, time moves only through this call or a new
// UseFakeClock.
void HeadlessPresenter::AdvanceClock(uint64_t milliseconds)
{
    std::function<void()> notify;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_fakeClock)
            return;
        m_fakeNow += milliseconds;
        // No input has arrived, but a thread waiting on the event must wake to see that its
        // deadline may have passed.
        SetEvent(m_wake);
        notify = m_notify;
    }
    if (notify)
        notify();
}

void HeadlessPresenter::Bell(UINT sound)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bells.push_back(sound);
}

// Returns the sounds in the order they were rung and leaves the list empty, so each is reported
// once.
std::vector<UINT> HeadlessPresenter::TakeBells()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_bells, {});
}

} // namespace display
