// The recorded mouse cursor drawn over a frame: the click marks of the held
// buttons, then the cursor's icon at its picture corner. The main window's
// preview, the snapshot pictures and every movie writer draw it this way.
//
// A cursor record that carries pictures (see CursorRecord.h) gives the
// painter a new icon; records without pictures keep the last one, which is
// drawn at the last picture corner. That state belongs to one painter: the
// main window keeps one, each export makes its own.
//
// The pictures come from a recording that may have been made elsewhere, so
// each stored bitmap header is checked against the bits behind it: widths 1
// to 256, heights 1 to 256 (up to 512 for a monochrome mask that holds the
// AND half above the XOR half), 1 plane, 1, 4, 8, 16, 24 or 32 bits per
// pixel, and bytes per line times height within the bits. A record that
// fails is taken as one without pictures.
#pragma once

#include <windows.h>

class IMediaStream;

// A stored bitmap header (the 32-bit BITMAP record: type, width, height,
// bytes per line, planes, bits per pixel, then a pointer that is not used).
struct StoredBitmapHeader {
    LONG type = 0;
    LONG width = 0;
    LONG height = 0;
    LONG widthBytes = 0;
    WORD planes = 0;
    WORD bitsPixel = 0;
};
// The stored header's fields need this many bytes (the pointer may be cut).
inline constexpr DWORD kStoredBitmapHeaderMinSize = 20;

// The icon's bitmaps of a record, checked: the mask's header and bits, and
// the colour bitmap's when the record has one (colourBits null otherwise).
// Both use the mask's width.
struct CursorImages {
    StoredBitmapHeader mask;
    const BYTE* maskBits = nullptr;
    StoredBitmapHeader colour;
    const BYTE* colourBits = nullptr;
};

// True when the record parses and carries pictures that pass the checks
// above; images then points into the record.
bool ReadCursorImages(const BYTE* record, LONG size, CursorImages& images);

// The star the painter marks a held button with: four 1-pixel lines in the
// pen colour, each without its end point, around the point (x, y).
void DrawClickMark(HDC dc, int x, int y, COLORREF colour);
inline constexpr COLORREF kRightClickMarkColour = RGB(0, 255, 0);
inline constexpr COLORREF kLeftClickMarkColour = RGB(255, 0, 0);

class CCursorPainter {
public:
    CCursorPainter() = default;
    ~CCursorPainter();
    CCursorPainter(const CCursorPainter&) = delete;
    CCursorPainter& operator=(const CCursorPainter&) = delete;

    // One frame's cursor from its record (data, size bytes; null or 0 for
    // none): the right button's green mark, then the left button's red one,
    // each when the button is held and its switch is on, at the record's
    // pointer; a new icon from the record's pictures; the picture corner as
    // the new position. Then the kept icon, if any, at the kept position. A
    // damaged record counts as none.
    void Paint(HDC dc, const BYTE* record, LONG size, bool markRight, bool markLeft);

    // Paint with the cursor stream's record of the frame, or, when that one
    // is empty, with the stream's previous record that holds data.
    void PaintFrame(HDC dc, IMediaStream* cursor, LONG frame, bool markRight, bool markLeft);

    // Takes the record's pictures as the kept icon without drawing; false
    // (and the old icon kept) when the record carries none that pass.
    bool TakeShape(const BYTE* record, LONG size);
    // The kept icon at (x, y), nothing without one.
    void DrawIconAt(HDC dc, int x, int y) const;

    HICON Icon() const { return m_icon; }
    POINT Position() const { return m_position; }

private:
    HICON m_icon = nullptr;
    POINT m_position {};
};

// The record the painter reads for a frame: the frame's own, or the
// previous one with data when that is empty. Null (size 0) when there is
// none; the buffer belongs to the stream until its next Read.
const BYTE* ReadFrameCursorRecord(IMediaStream* cursor, LONG frame, LONG* size);
