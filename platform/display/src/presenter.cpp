// Choosing the process's presenter, and what every presenter shares: the
// injection shorthands and screenshots.
#include "headless.h"

#include <gdi/imagefile.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace display {

namespace {

InputEvent MakeEvent(InputEvent::Kind kind, POINT point)
{
    InputEvent event;
    event.kind = kind;
    event.point = point;
    return event;
}

} // namespace

void Presenter::InjectMouseMove(POINT point) { Inject(MakeEvent(InputEvent::Kind::MouseMove, point)); }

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

void Presenter::InjectKey(UINT virtualKey, bool down, bool extended)
{
    InputEvent event = MakeEvent(InputEvent::Kind::Key, CursorPos());
    event.virtualKey = virtualKey;
    event.down = down;
    event.extended = extended;
    Inject(event);
}

void Presenter::InjectHotKey(UINT modifiers, UINT virtualKey)
{
    InputEvent event = MakeEvent(InputEvent::Kind::HotKey, CursorPos());
    event.modifiers = modifiers;
    event.virtualKey = virtualKey;
    Inject(event);
}

bool Presenter::SaveScreenshot(const char* path, const RECT* area, std::string* error)
{
    auto fail = [&](const std::string& message) {
        if (error)
            *error = message;
        return false;
    };
    const int width = Width(), height = Height();
    RECT screen { 0, 0, width, height };
    RECT part = area ? *area : screen;
    if (part.right <= part.left || part.bottom <= part.top || part.left < 0 || part.top < 0 || part.right > width
        || part.bottom > height)
        return fail("the screenshot's rectangle must be non-empty and inside the screen");
    gdi::ImageData image;
    image.width = part.right - part.left;
    image.height = part.bottom - part.top;
    image.pixels.resize((size_t)image.width * image.height);
    const uint32_t* pixels = Pixels();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[(size_t)y * image.width + x]
                = pixels[(size_t)(part.top + y) * width + part.left + x] | 0xFF000000u;
    if (!gdi::WritePngFile(path, image))
        return fail(std::string("cannot write the screenshot to ") + path);
    return true;
}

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
    if (std::sscanf(text, "%dx%d%n", &width, &height, &used) != 2)
        return false;
    if (text[used] == 'x') {
        int more = 0;
        if (std::sscanf(text + used + 1, "%d%n", &depth, &more) != 1)
            return false;
        used += 1 + more;
    }
    if (text[used] != '\0')
        return false;
    config.width = width;
    config.height = height;
    config.depth = depth;
    return true;
}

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
            if (!ParseScreen(screen, config) || !presenter->Configure(config, &why)) {
                chosen.error = "LINTAVO_SCREEN=\"" + std::string(screen)
                    + "\" is not a screen (WIDTHxHEIGHT or WIDTHxHEIGHTxDEPTH)" + (why.empty() ? "" : ": " + why);
                delete presenter;
                return chosen;
            }
        }
        chosen.presenter = presenter;
    } else if (name == "x11") {
        chosen.error = "the X11 display is not part of this build; set LINTAVO_DISPLAY=headless to use the in-memory screen";
    } else {
        chosen.error = "LINTAVO_DISPLAY=\"" + name + "\" names no display (headless or x11)";
    }
    return chosen;
}

} // namespace

Presenter* Open(std::string* error)
{
    static Chosen chosen = MakeChosen();
    if (!chosen.presenter && error)
        *error = chosen.error;
    return chosen.presenter;
}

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

std::unique_ptr<Presenter> MakeHeadless(const ScreenConfig& config)
{
    auto presenter = std::make_unique<HeadlessPresenter>(BindGdiScreen::No);
    if (!presenter->Configure(config, nullptr))
        return nullptr;
    return presenter;
}

} // namespace display
