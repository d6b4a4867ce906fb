// Fitting a video's title to its menu button: the longest beginning that
// fits the style's button width, followed by "...", measured in the style's
// button font on a display device context.
#pragma once

#include <windows.h>

#include <string>

struct ButtonStyle {
    int width;
    const char* face;
    int weight;
};

// The button width and font of a template style; any style not in the
// table gets 112 pixels of Arial.
ButtonStyle ButtonStyleFor(const std::string& style);

class ButtonTitleFitter {
public:
    explicit ButtonTitleFitter(const std::string& style);
    ~ButtonTitleFitter();
    ButtonTitleFitter(const ButtonTitleFitter&) = delete;
    ButtonTitleFitter& operator=(const ButtonTitleFitter&) = delete;

    // The title whole when it fits, else its first n characters and "..."
    // for the largest n that fits (at least one character). The title is
    // trimmed of blanks first.
    std::string Fit(const std::string& title) const;
    // The width of the text in the button's font, in pixels.
    int Measure(const std::string& text) const;

private:
    ButtonStyle m_style;
    HDC m_dc;
};
