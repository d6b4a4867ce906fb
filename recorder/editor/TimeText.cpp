#include "recorder/editor/TimeText.h"

#include <cmath>

CString FormatFrameTime(LONG frame, double rate)
{
    long long ms = 0;
    if (rate > 0 && frame > 0) {
        // A whole rate divides exactly; otherwise a hair above the true
        // value keeps 0.29 s from reading 289 ms.
        const double whole = std::floor(rate);
        ms = whole == rate ? (long long)frame * 1000 / (long long)whole
                           : (long long)std::floor(double(frame) * 1000.0 / rate + 1e-7);
    }
    CString text;
    text.Format("%.2d:%.2d.%.3d", int(ms / 60000), int(ms / 1000 % 60), int(ms % 1000));
    return text;
}
