// The cursor record of a recording: one per recorded frame in the file's
// cursor stream. A 24-byte head, then the picture blocks one after another
// (the mask bitmap's header and bits, then the colour bitmap's header and
// bits when there is one). A record whose first block length is 0 keeps the
// picture of the record before it.
//
// Head: byte 0 button flags; 16-bit cursor x and y at 2 and 4 (-100 when
// there is no cursor); 16-bit picture corner x and y at 6 and 8; 32-bit
// length of the first block at 12; 16-bit lengths of the second and third
// blocks at 16 and 18; 32-bit length of the fourth block at 20, written with
// its high half 0. Bytes 1, 10 and 11 carry nothing.
#pragma once

#include <windows.h>

#include <vector>

inline constexpr LONG kCursorRecordHeadSize = 24;
// The largest record a cursor stream hands out; callers size buffers by it.
inline constexpr LONG kMaxCursorRecordSize = 132632;

enum CursorButtonFlags : BYTE {
    kCursorFirstDown = 0x01,
    kCursorSecondDown = 0x02,
    kCursorFirstPressed = 0x04,
    kCursorSecondPressed = 0x08,
};

struct CursorRecordHead {
    BYTE flags { 0 };
    SHORT x { -100 };
    SHORT y { -100 };
    SHORT imageX { 0 };
    SHORT imageY { 0 };
    DWORD blockLengths[4] {};
};

// Reads the head and checks that the blocks it declares lie within size
// bytes; false for a damaged record. An empty record (size 0) is not one.
bool ParseCursorRecord(const BYTE* data, LONG size, CursorRecordHead& head);
// A record of the head and the blocks (whose lengths replace the head's);
// empty when a block is longer than its field or the record too large.
std::vector<BYTE> BuildCursorRecord(CursorRecordHead head, const std::vector<std::vector<BYTE>>& blocks);
