// Choosing the process's presenter, and what every presenter shares: the
// injection shorthands and screenshots.
#include "headless.h"
#include "x11.h"

#include <gdi/imagefile.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace display {

namespace {

// Fills in the kind and place; the injection shorthands add what their kind needs. The time and
// the held buttons are left to Inject, which overwrites them in the headless presenter.
InputEvent MakeEvent(InputEvent::Kind kind, POINT point)
{
    InputEvent event;
    event.kind = kind;
    event.point = point;
    return event;
}

} // namespace

// The empty bodies from here on are defaults for presenters with no outside display to talk to.
// HeadlessPresenter inherits them, so these calls have no effect there.
void Presenter::PresentWindows(const std::vector<TopLevelWindow>&, const RECT&)
{
}

void Presenter::ReadScreen(const RECT&)
{
}

void Presenter::ShowScreenDrawing()
{
}

void Presenter::SetCapture(uint64_t)
{
}

void Presenter::AnswerDrag(DWORD)
{
}

void Presenter::Activate(uint64_t)
{
}

void Presenter::OwnClipboard(std::vector<std::string>, ClipboardProvider)
{
}

// No value means that no other program's clipboard is present, which differs from a clipboard with
// an empty list of formats.
std::optional<std::vector<std::string>> Presenter::ForeignClipboard()
{
    return std::nullopt;
}

std::optional<ForeignWindow> Presenter::ActiveForeignWindow() const
{
    return std::nullopt;
}

void Presenter::ConfineCursor(const RECT*)
{
}

std::optional<CursorImage> Presenter::ScreenCursor(unsigned long*)
{
    return std::nullopt;
}

std::optional<std::string> Presenter::FetchClipboard(const std::string&)
{
    return std::nullopt;
}

void Presenter::ShowCursor(uint64_t, const std::function<CursorImage()>&)
{
}

// Reports success without reserving anything, so a caller can go on as if the key were granted;
// InjectHotKey can then supply the event.
bool Presenter::GrabHotKey(UINT, UINT)
{
    return true;
}

void Presenter::UngrabHotKey(UINT, UINT)
{
}

void Presenter::InjectMouseMove(POINT point)
{
    Inject(MakeEvent(InputEvent::Kind::MouseMove, point));
}

void Presenter::InjectMouseButton(POINT point, MouseButton button, bool down)
{
    InputEvent event = MakeEvent(InputEvent::Kind::MouseButton, point);
    event.button = button;
    event.down = down;
    Inject(event);
}

void Presenter::InjectWheel(POINT point, int delta, bool horizontal)
{
    InputEvent event = MakeEvent(InputEvent::Kind::Wheel, point);
    event.wheelDelta = delta;
    event.horizontal = horizontal;
    Inject(event);
}

// A key event carries the current cursor position, so the cursor stays where it is. The scan code
// is not set here; HeadlessPresenter's Inject looks it up when it is 0.
void Presenter::InjectKey(UINT virtualKey, bool down, bool extended)
{
    InputEvent event = MakeEvent(InputEvent::Kind::Key, CursorPos());
    event.virtualKey = virtualKey;
    event.down = down;
    event.extended = extended;
    Inject(event);
}

// Queues the hot key event itself. Unlike InjectKey it presses no keys, so the key state stays as
// it was.
void Presenter::InjectHotKey(UINT modifiers, UINT virtualKey)
{
    InputEvent event = MakeEvent(InputEvent::Kind::HotKey, CursorPos());
    event.modifiers = modifiers;
    event.virtualKey = virtualKey;
    Inject(event);
}

namespace {

// The screen's pixels in `area` (the whole screen when null), opaque.
bool CopyScreen(Presenter& presenter, const RECT* area, gdi::ImageData& image, std::string* error)
{
    const int width = presenter.Width(), height = presenter.Height();
    RECT part = area ? *area : RECT { 0, 0, width, height };
    // A rectangle reaching outside is refused rather than clipped, so the picture always has
    // exactly the size asked for.
    if (part.right <= part.left || part.bottom <= part.top || part.left < 0 || part.top < 0 || part.right > width
        || part.bottom > height) {
        if (error)
            *error = "the rectangle must be non-empty and inside the screen";
        return false;
    }
    image.width = part.right - part.left;
    image.height = part.bottom - part.top;
    image.pixels.resize((size_t)image.width * image.height);
    // Rows are read as width pixels apart, and the area's corner is added to each position. The
    // top byte is forced to opaque, since drawing may leave other values there.
    const uint32_t* pixels = presenter.Pixels();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[(size_t)y * image.width + x]
                = pixels[(size_t)(part.top + y) * width + part.left + x] | 0xFF000000u;
    return true;
}

// The largest difference among red, green and blue; the top byte is ignored. 0x102030 and 0x122033
// differ by 2, 0 and 3, which gives 3.
int ChannelDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        most = std::max(most, std::abs((int)(a >> shift & 0xFF) - (int)(b >> shift & 0xFF)));
    return most;
}

} // namespace

bool Presenter::SaveScreenshot(const char* path, const RECT* area, std::string* error)
{
    gdi::ImageData image;
    if (!CopyScreen(*this, area, image, error))
        return false;
    if (!gdi::WritePngFile(path, image)) {
        if (error)
            *error = std::string("cannot write the screenshot to ") + path;
        return false;
    }
    return true;
}

// Compares without scaling: the sizes must be equal, and each channel may differ by up to the
// tolerance, so 0 asks for exact colours. Failing to read the screen or the file also counts as a
// mismatch, with the reason in the difference text.
bool Presenter::MatchesPicture(const char* path, const RECT* area, int tolerance, std::string* difference)
{
    auto differ = [&](const std::string& message) {
        if (difference)
            *difference = message;
        return false;
    };
    gdi::ImageData shown, expected;
    std::string error;
    if (!CopyScreen(*this, area, shown, &error))
        return differ(error);
    if (!gdi::ReadImageFile(path, expected, &error))
        return differ(std::string("cannot read ") + path + ": " + error);
    if (shown.width != expected.width || shown.height != expected.height)
        return differ("the screen part is " + std::to_string(shown.width) + "x" + std::to_string(shown.height)
                      + ", the picture " + std::to_string(expected.width) + "x" + std::to_string(expected.height));
    size_t count = 0, first = 0;
    // The count rises only for pixels over the tolerance, and the old value is 0 just once, so
    // first keeps the earliest such pixel.
    for (size_t i = 0; i < shown.pixels.size(); ++i)
        if (ChannelDistance(shown.pixels[i], expected.pixels[i]) > tolerance && count++ == 0)
            first = i;
    if (count == 0)
        return true;
    char where[200];
    // The index is turned back into a position within the compared area, not the screen: at width
    // 100, index 250 is (50, 2).
    std::snprintf(where, sizeof where,
                  "%zu pixels differ, the first at (%zu, %zu): 0x%06X where the picture has 0x%06X", count,
                  first % (size_t)shown.width, first / (size_t)shown.width, shown.pixels[first] & 0xFFFFFF,
                  expected.pixels[first] & 0xFFFFFF);
    return differ(where);
}

// LINTAVO_DISPLAY wins when it is set and not empty, and is returned unchecked; MakeChosen rejects
// unknown names. Otherwise a non-empty DISPLAY selects X11.
std::string ChosenDisplayName()
{
    const char* chosen = std::getenv("LINTAVO_DISPLAY");
    if (chosen && *chosen)
        return chosen;
    const char* x = std::getenv("DISPLAY");
    return x && *x ? "x11" : "headless";
}

namespace {

// "WIDTHxHEIGHT" or "WIDTHxHEIGHTxDEPTH" from LINTAVO_SCREEN.
bool ParseScreen(const char* text, ScreenConfig& config)
{
    int width = 0, height = 0, depth = 32, used = 0;
    // %n stores how many characters were read and is not counted in the result, hence 2. For
    // "800x600x16" used is 7, the place of the second x.
    if (std::sscanf(text, "%dx%d%n", &width, &height, &used) != 2)
        return false;
    if (text[used] == 'x') {
        int more = 0;
        if (std::sscanf(text + used + 1, "%d%n", &depth, &more) != 1)
            return false;
        // Skips the x and the depth's digits: 7 + 1 + 2 = 10, the end of "800x600x16". Any text
        // left over fails the next check.
        used += 1 + more;
    }
    if (text[used] != '\0')
        return false;
    // Written only once the whole text has been read, so a failure leaves config alone. Ranges are
    // not checked here; Configure does that.
    config.width = width;
    config.height = height;
    config.depth = depth;
    return true;
}

// Either the presenter is set, or it is null and the error says why.
struct Chosen {
    Presenter* presenter = nullptr;
    std::string error;
};

Chosen MakeChosen()
{
    Chosen chosen;
    const std::string name = ChosenDisplayName();
    if (name == "headless") {
        // Lives as long as the process: GDI's screen surface is its memory.
        auto* presenter = new HeadlessPresenter(BindGdiScreen::Yes);
        const char* screen = std::getenv("LINTAVO_SCREEN");
        if (screen && *screen) {
            ScreenConfig config;
            std::string why;
            // Configure runs only if the text parsed, so why stays empty for bad syntax and adds a
            // reason to the message when the numbers are out of range.
            if (!ParseScreen(screen, config) || !presenter->Configure(config, &why)) {
                chosen.error = "LINTAVO_SCREEN=\"" + std::string(screen)
                    + "\" is not a screen (WIDTHxHEIGHT or WIDTHxHEIGHTxDEPTH)" + (why.empty() ? "" : ": " + why);
                delete presenter;
                return chosen;
            }
        }
        chosen.presenter = presenter;
    } else if (name == "x11") {
        // Lives as long as the process, like the headless one.
        chosen.presenter = OpenX11(&chosen.error);
    } else {
        chosen.error = "LINTAVO_DISPLAY=\"" + name + "\" names no display (headless or x11)";
    }
    return chosen;
}

} // namespace

namespace {
// Kept apart from the static in Open so that Existing can look without creating a presenter.
std::atomic<Presenter*> g_existing { nullptr };
} // namespace

Presenter* Open(std::string* error)
{
    // Initialised once, even with several threads calling. A failure is kept too, so changing the
    // environment later and calling again gives the same result.
    static Chosen chosen = MakeChosen();
    if (!chosen.presenter && error)
        *error = chosen.error;
    // Release here pairs with acquire in Existing, so a thread that sees the pointer also sees the
    // finished presenter. Repeated calls store the same value.
    g_existing.store(chosen.presenter, std::memory_order_release);
    return chosen.presenter;
}

// Null until Open has run, and also after it has failed.
Presenter* Existing()
{
    return g_existing.load(std::memory_order_acquire);
}

// For callers that cannot go on without a display: failure prints the reason and ends the process,
// so the reference is always valid.
Presenter& Current()
{
    std::string error;
    Presenter* presenter = Open(&error);
    if (!presenter) {
        std::fprintf(stderr, "lintavo: no display: %s\n", error.c_str());
        std::abort();
    }
    return *presenter;
}

// Makes a separate screen owned by the caller, leaving GDI's surface and the process's presenter
// alone. An invalid configuration gives null without a reason.
std::unique_ptr<Presenter> MakeHeadless(const ScreenConfig& config)
{
    auto presenter = std::make_unique<HeadlessPresenter>(BindGdiScreen::No);
    if (!presenter->Configure(config, nullptr))
        return nullptr;
    return presenter;
}

} // namespace display
