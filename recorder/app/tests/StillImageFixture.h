// A generated still image of 32 x 16 pixels at 10 frames a second, held by
// the caller (one reference taken).
#pragma once

#include "recorder/model/SolidBackgroundStream.h"

#include <gtest/gtest.h>

inline CSolidBackgroundStream* MakeStillImage(CPOM& pom, LONG frames, COLORREF colour = RGB(0, 0, 0))
{
    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = 32;
    format.bmiHeader.biHeight = 16;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 24;
    AVISTREAMINFOA info {};
    info.fccType = streamtypeVIDEO;
    info.dwRate = 10;
    info.dwScale = 1;
    auto* still = new CSolidBackgroundStream(&pom);
    still->AddRef();
    EXPECT_TRUE(still->Init(frames, &format, info));
    still->SetColor(colour);
    return still;
}
