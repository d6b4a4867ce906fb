// The colour dialog's model of colours: hue, saturation and luminosity on
// the scale of 0 to 240 the dialog's edits show.
#pragma once

#include <user/winuser.h>

namespace lintavo::user::dialogs {

struct Hsl {
    int hue;
    int sat;
    int lum;
};

// A grey has no hue; it is given 160, as the dialog shows it.
Hsl RgbToHsl(COLORREF colour);
COLORREF HslToRgb(Hsl hsl);

} // namespace lintavo::user::dialogs
