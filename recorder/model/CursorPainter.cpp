/*
 * Turns cursor records into an icon and draws it, with optional click marks, on a device context.
 * PaintFrame fetches a record through ReadFrameCursorRecord and passes it to Paint, which draws
 * the marks and lets TakeShape replace the icon. TakeShape makes bitmaps only from headers and
 * bits that ReadCursorImages has found to lie inside the record. Icon and position persist between
 * calls, so a record without pictures depends on the records painted before it.
 */
#include "recorder/model/CursorPainter.h"

#include "recorder/model/CursorRecord.h"
#include "recorder/model/MediaStream.h"

#include <cstring>
#include <vector>

namespace {

constexpr LONG kMaxIconWidth = 256;
constexpr LONG kMaxIconHeight = 256;

template <typename T>
T Get(const BYTE* data, int offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

bool AllowedDepth(WORD bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Bytes per line of a device bitmap: rows padded to 16 bits.
LONG DeviceStride(LONG width, WORD bits)
{
    // CreateBitmap expects this layout. The product is taken in 64 bits and rounded up: 33 pixels
    // at 1 bit give (33 + 15) / 16 * 2 = 6 bytes.
    return static_cast<LONG>((static_cast<long long>(width) * bits + 15) / 16 * 2);
}

bool ReadHeader(const BYTE* data, DWORD size, StoredBitmapHeader& header)
{
    if (size < kStoredBitmapHeaderMinSize)
        return false;
    header.type = Get<LONG>(data, 0);
    header.width = Get<LONG>(data, 4);
    header.height = Get<LONG>(data, 8);
    header.widthBytes = Get<LONG>(data, 12);
    header.planes = Get<WORD>(data, 16);
    header.bitsPixel = Get<WORD>(data, 18);
    return true;
}

// Whether a bitmap of the width and the header's height and depth fits the
// bits: each line at least as long as the device stride, all lines within.
bool Fits(const StoredBitmapHeader& header, LONG width, LONG maxHeight, DWORD bitsSize)
{
    if (header.planes != 1 || !AllowedDepth(header.bitsPixel))
        return false;
    // These limits come before the products below: with at most 256 pixels at 32 bits a stride is
    // at most 1024, so nothing here can overflow.
    if (width < 1 || width > kMaxIconWidth || header.height < 1 || header.height > maxHeight)
        return false;
    // The stride is at least 2 here, so this also turns away a zero or negative widthBytes before
    // it is cast to unsigned.
    if (header.widthBytes < DeviceStride(width, header.bitsPixel))
        return false;
    return static_cast<unsigned long long>(header.widthBytes) * static_cast<unsigned long long>(header.height)
        <= bitsSize;
}

// A device bitmap from stored lines of widthBytes bytes each.
HBITMAP MakeBitmap(LONG width, const StoredBitmapHeader& header, const BYTE* bits)
{
    const LONG stride = DeviceStride(width, header.bitsPixel);
    if (stride == header.widthBytes)
        return CreateBitmap(width, header.height, header.planes, header.bitsPixel, bits);
    // Stored lines may be longer than the device stride, for example 8 bytes where 33 monochrome
    // pixels need 6. The header must have passed Fits: widthBytes is then no smaller than stride,
    // and each copy stays inside its source line.
    std::vector<BYTE> lines(static_cast<size_t>(stride) * header.height);
    for (LONG y = 0; y < header.height; ++y)
        std::memcpy(lines.data() + static_cast<size_t>(y) * stride, bits + static_cast<size_t>(y) * header.widthBytes,
                    static_cast<size_t>(stride));
    return CreateBitmap(width, header.height, header.planes, header.bitsPixel, lines.data());
}

void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

} // namespace

bool ReadCursorImages(const BYTE* record, LONG size, CursorImages& images)
{
    images = {};
    CursorRecordHead head;
    if (!ParseCursorRecord(record, size, head) || head.blockLengths[0] == 0)
        return false;
    // ParseCursorRecord has shown that the head and the four lengths together stay within size, so
    // each step of this pointer lands inside the record or at its end.
    const BYTE* at = record + kCursorRecordHeadSize;
    if (!ReadHeader(at, head.blockLengths[0], images.mask))
        return false;
    at += head.blockLengths[0];
    const BYTE* maskBits = at;
    at += head.blockLengths[1];
    const bool colour = head.blockLengths[2] != 0;
    const LONG width = images.mask.width;
    if (!Fits(images.mask, width, colour ? kMaxIconHeight : 2 * kMaxIconHeight, head.blockLengths[1]))
        return false;
    images.maskBits = maskBits;
    if (!colour)
        return true;
    if (!ReadHeader(at, head.blockLengths[2], images.colour))
        return false;
    at += head.blockLengths[2];
    if (!Fits(images.colour, width, images.mask.height, head.blockLengths[3]))
        return false;
    images.colourBits = at;
    return true;
}

void DrawClickMark(HDC dc, int x, int y, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    Line(dc, x - 3, y - 3, x + 4, y + 4);
    Line(dc, x - 3, y + 3, x + 4, y - 4);
    Line(dc, x, y - 4, x, y + 5);
    Line(dc, x - 4, y, x + 5, y);
    // A pen must not be deleted while it is selected into a device context, so the old object goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(pen);
}

CCursorPainter::~CCursorPainter()
{
    if (m_icon)
        DestroyIcon(m_icon);
}

bool CCursorPainter::TakeShape(const BYTE* record, LONG size)
{
    CursorImages images;
    if (!ReadCursorImages(record, size, images))
        return false;
    CursorRecordHead head;
    ParseCursorRecord(record, size, head);
    const LONG width = images.mask.width;
    HBITMAP mask = MakeBitmap(width, images.mask, images.maskBits);
    HBITMAP colour = images.colourBits ? MakeBitmap(width, images.colour, images.colourBits) : nullptr;
    HICON icon = nullptr;
    // A record with a colour bitmap needs both bitmaps; when the colour one could not be made, no
    // icon is built from the mask alone.
    if (mask && (colour || !images.colourBits)) {
        ICONINFO info { TRUE, static_cast<DWORD>(LONG { head.imageX }), static_cast<DWORD>(LONG { head.imageY }), mask,
                        colour };
        icon = CreateIconIndirect(&info);
    }
    // CreateIconIndirect copies the bitmaps, so both still belong to this method and are deleted
    // whether or not an icon came out.
    if (mask)
        DeleteObject(mask);
    if (colour)
        DeleteObject(colour);
    if (!icon)
        return false;
    if (m_icon)
        DestroyIcon(m_icon);
    m_icon = icon;
    return true;
}

void CCursorPainter::DrawIconAt(HDC dc, int x, int y) const
{
    if (m_icon)
        DrawIcon(dc, x, y, m_icon);
}

void CCursorPainter::Paint(HDC dc, const BYTE* record, LONG size, bool markRight, bool markLeft)
{
    CursorRecordHead head;
    if (record && size > 0 && ParseCursorRecord(record, size, head)) {
        if (markRight && (head.flags & kCursorSecondDown))
            DrawClickMark(dc, head.x, head.y, kRightClickMarkColour);
        if (markLeft && (head.flags & kCursorFirstDown))
            DrawClickMark(dc, head.x, head.y, kLeftClickMarkColour);
        if (head.blockLengths[0] != 0)
            TakeShape(record, size);
        m_position = { head.imageX, head.imageY };
    }
    DrawIconAt(dc, m_position.x, m_position.y);
}

const BYTE* ReadFrameCursorRecord(IMediaStream* cursor, LONG frame, LONG* size)
{
    *size = 0;
    if (!cursor)
        return nullptr;
    LONG samples = 0, bytes = 0;
    BYTE* data = cursor->Read(frame, 1, &samples, &bytes);
    // Read can succeed with 0 bytes for an empty record, as CCursorStream's does, so that case
    // leads to the previous sample just as a null does. Only one step back is tried.
    if (!data || bytes <= 0) {
        const LONG previous = cursor->GetPrevSample(frame);
        if (previous == -1)
            return nullptr;
        samples = bytes = 0;
        data = cursor->Read(previous, 1, &samples, &bytes);
        if (!data || bytes <= 0)
            return nullptr;
    }
    *size = bytes;
    return data;
}

void CCursorPainter::PaintFrame(HDC dc, IMediaStream* cursor, LONG frame, bool markRight, bool markLeft)
{
    LONG size = 0;
    const BYTE* record = ReadFrameCursorRecord(cursor, frame, &size);
    Paint(dc, record, size, markRight, markLeft);
}
