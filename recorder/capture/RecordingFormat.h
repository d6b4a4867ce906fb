// What a recording takes from the settings record's texts and area: the
// sample rate in hertz behind the rate text, the rate the sound input really
// records at, and whether a capture area lies in the screen's ranges.
#pragma once

#include <afxwin.h>

// "11kHz" 11025, "22kHz" 22050, "44kHz" 44100, "48kHz" 48000; 0 for any
// other text. Nothing divides by the text itself.
int SampleRateFromText(const CString& text);

// The rate a recording of 16-bit sound with channels takes: the text's rate
// when the sound input accepts that format, else the first of the four rates
// it accepts, else 22050.
int RecordingSampleRate(const CString& text, int channels);

// The bounds a capture area is checked against: the virtual screen when
// several monitors share one display format, else 0, 0 and the primary
// screen's size.
CRect CaptureScreenBounds();

// The Video page's ranges: x from the bounds' left to their right, y from
// their top to their bottom, width and height from 1 to the bounds' width
// and height.
bool IsCaptureAreaInRange(int x, int y, int width, int height);
