// Metafiles: Windows metafiles (with or without the 22-byte placeable
// header) and enhanced metafiles, checked record by record against the
// bytes there when they are created, and players for the records that
// ordinary clip art uses. Text records are drawn by metafile_text.cpp.
#include "dc.h"
#include "dib.h"
#include "metafile_text.h"

#include <gdi/imagefile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

using namespace gdi;

namespace {

constexpr DWORD kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;
constexpr size_t kWmfHeaderSize = 18;
// The part of an EMF header that both checkEmf and the EmfPlayer constructor rely on: the last
// field read there starts at byte 84 and ends at 88.
constexpr size_t kEmfHeaderSize = 88;

// Reads a T from raw file bytes in the machine's own byte order. It copies instead of casting the
// pointer because WMF records are only 2-byte aligned, so a DWORD in them may sit at an address
// that is not a multiple of four. It makes no range check: the caller has to know that sizeof(T)
// bytes are there.
template <class T>
T rd(const BYTE* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// One loaded metafile of either kind; its address doubles as the handle given to the program. The
// creating functions store bytes only after checkWmf or checkEmf has accepted them, so the code
// below can read the fixed header fields without testing the length again.
struct Metafile {
    bool enhanced = false;   // EMF bytes; else Windows metafile bits
    std::vector<BYTE> bytes; // WMF: without the placeable header
    bool placeable = false;
    RECT bbox { 0, 0, 0, 0 }; // placeable: the picture in logical units
    int inch = 1440;          // placeable: logical units per inch
    // Set when SetWinMetaFileBits was given a METAFILEPICT; picture means nothing while this is
    // false.
    bool hasPicture = false;
    METAFILEPICT picture {};
};

// The set of handles currently valid. It is allocated once and not deleted, so it can still be
// used while static destructors run at exit. Touch it only with gdiLock held, as the three
// functions below do.
std::unordered_set<Metafile*>& liveMetafiles()
{
    static auto* set = new std::unordered_set<Metafile*>;
    return *set;
}

// Turns a handle from the program into a Metafile, or null for a null, foreign or already deleted
// one. The pointer is only compared with the set's entries and not dereferenced, so a stale value
// is simply not found.
Metafile* lookupMetafile(void* h)
{
    std::lock_guard<std::recursive_mutex> guard(gdiLock());
    auto* m = static_cast<Metafile*>(h);
    return h && liveMetafiles().count(m) ? m : nullptr;
}

// Hands ownership of m to the live set and returns the same pointer as the handle. From here on it
// is freed through deleteMetafile.
void* registerMetafile(Metafile* m)
{
    std::lock_guard<std::recursive_mutex> guard(gdiLock());
    liveMetafiles().insert(m);
    return m;
}

// Removes the handle from the set before freeing it, so a second delete of the same handle fails
// the lookup and returns false. It accepts both kinds of metafile; DeleteMetaFile adds its own
// test of the kind.
bool deleteMetafile(void* h)
{
    Metafile* m = lookupMetafile(h);
    if (!m)
        return false;
    std::lock_guard<std::recursive_mutex> guard(gdiLock());
    liveMetafiles().erase(m);
    delete m;
    return true;
}

// Checks a Windows metafile: the header, then every record inside the data,
// up to the end-of-file record.
bool checkWmf(const BYTE* p, size_t n)
{
    if (n < kWmfHeaderSize)
        return false;
    WORD type = rd<WORD>(p), headerWords = rd<WORD>(p + 2);
    // The header gives its own length in 16-bit words: 9 words are the 18 bytes of kWmfHeaderSize.
    if ((type != 1 && type != 2) || headerWords != 9)
        return false;
    size_t pos = kWmfHeaderSize;
    while (pos + 6 <= n) {
        DWORD words = rd<DWORD>(p + pos);
        WORD function = rd<WORD>(p + pos + 4);
        // A record's size is in words and includes the size (2 words) and the function (1 word),
        // hence the minimum of 3. The minimum also guarantees progress, since a size of 0 would
        // keep pos in place for good. Comparing with (n - pos) / 2 avoids doubling a large size
        // before it has been checked.
        if (words < 3 || words > (n - pos) / 2)
            return false;
        // Function 0 ends the metafile. Bytes after it are accepted and ignored, here as in
        // playback.
        if (function == 0)
            return true;
        pos += (size_t)words * 2;
    }
    return false; // no end record: cut short
}

// Checks an enhanced metafile the same way: header type and signature first, then the chain of
// records up to the end record. Sizes here are in bytes, must be multiples of four, and include
// the 8 bytes of type and size.
bool checkEmf(const BYTE* p, size_t n)
{
    if (n < kEmfHeaderSize || rd<DWORD>(p) != EMR_HEADER || rd<DWORD>(p + 40) != ENHMETA_SIGNATURE)
        return false;
    size_t pos = 0;
    while (pos + 8 <= n) {
        DWORD type = rd<DWORD>(p + pos), size = rd<DWORD>(p + pos + 4);
        if (size < 8 || size % 4 || size > n - pos)
            return false;
        // The first record is the header, and its declared size has to cover the fixed fields too,
        // not just the data as a whole.
        if (pos == 0 && size < kEmfHeaderSize)
            return false;
        if (type == 14) // EMR_EOF
            return true;
        pos += size;
    }
    return false;
}

// Builds a Metafile from WMF bytes, or returns null if data is null or the check fails. The result
// is not yet in the live set: the caller owns it until it passes it to registerMetafile.
Metafile* wmfFrom(const BYTE* data, size_t size)
{
    if (!data)
        return nullptr;
    auto m = std::make_unique<Metafile>();
    if (size >= kPlaceableSize && rd<DWORD>(data) == kPlaceableKey) {
        m->placeable = true;
        m->bbox = RECT { rd<SHORT>(data + 6), rd<SHORT>(data + 8), rd<SHORT>(data + 10), rd<SHORT>(data + 12) };
        // A stored 0 would later be a divisor when GetEnhMetaFileHeader works out the physical
        // size, so it becomes 1440.
        m->inch = rd<WORD>(data + 14) ? rd<WORD>(data + 14) : 1440;
        // Step past the placeable header, so that offsets in the stored bytes count from the
        // standard header, whichever form the file had.
        data += kPlaceableSize;
        size -= kPlaceableSize;
    }
    if (!checkWmf(data, size))
        return nullptr;
    m->bytes.assign(data, data + size);
    return m.release();
}

// ---------------------------------------------------------------------------
// Playback.

// The objects a metafile creates, by table index.
struct ObjectTable {
    std::vector<HGDIOBJ> slots;
    std::vector<bool> used;
    explicit ObjectTable(size_t n)
        : slots(n, nullptr)
        , used(n, false)
    {
    }
    ~ObjectTable()
    {
        for (HGDIOBJ h : slots)
            if (h)
                DeleteObject(h);
    }
    // WMF: the lowest free index.
    void add(HGDIOBJ h)
    {
        for (size_t i = 0; i < slots.size(); ++i)
            if (!used[i]) {
                slots[i] = h;
                used[i] = true;
                return;
            }
        // More objects than the header announced: the table grows instead of dropping the object.
        slots.push_back(h);
        used.push_back(true);
    }
    // EMF: the index the record names.
    void put(size_t i, HGDIOBJ h)
    {
        // An index beyond the table cannot be stored, so the new object is deleted at once. Either
        // way the caller has given the handle away and must not use it afterwards.
        if (i >= slots.size())
            return void(h ? DeleteObject(h) : 0);
        if (slots[i])
            DeleteObject(slots[i]);
        slots[i] = h;
        used[i] = true;
    }
    // Null stands for an index out of range, a free slot and a placeholder alike; the select
    // records skip all three.
    HGDIOBJ get(size_t i) const { return i < slots.size() ? slots[i] : nullptr; }
    // Frees an index for reuse by add. A placeholder has nothing to delete, but its slot still
    // becomes free, which keeps the numbering in step with the file.
    void remove(HDC dc, size_t i)
    {
        if (i >= slots.size() || !used[i])
            return;
        if (HGDIOBJ h = slots[i]) {
            // A selected object is replaced by the stock one first.
            if (GetCurrentObject(dc, OBJ_PEN) == h)
                SelectObject(dc, GetStockObject(BLACK_PEN));
            if (GetCurrentObject(dc, OBJ_BRUSH) == h)
                SelectObject(dc, GetStockObject(WHITE_BRUSH));
            if (GetCurrentObject(dc, OBJ_FONT) == h)
                SelectObject(dc, GetStockObject(SYSTEM_FONT));
            DeleteObject(h);
        }
        slots[i] = nullptr;
        used[i] = false;
    }
};

// A brush from a file's LOGBRUSH. Only solid, null and hatched styles are
// made: in the other styles the third field is a handle or a pointer of the
// program that wrote the file, which must never be followed here. A null
// brush comes back as the stock one, which deleting leaves alone.
HBRUSH logicalBrush(UINT style, COLORREF color, ULONG_PTR hatch)
{
    switch (style) {
    case BS_NULL:
        return (HBRUSH)GetStockObject(NULL_BRUSH);
    case BS_HATCHED:
        // If the hatch value is refused, a solid brush of the same color stands in, so shapes are
        // still filled.
        if (HBRUSH b = CreateHatchBrush((int)hatch, color))
            return b;
        return CreateSolidBrush(color);
    default:
        return CreateSolidBrush(color);
    }
}

// A packed DIB inside a record: [offset, offset + size) must lie in it.
bool packedDib(const BYTE* rec, size_t recSize, size_t offBmi, size_t cbBmi, size_t offBits, size_t cbBits,
               const BITMAPINFO*& info, const void*& bits, DibInfo& d)
{
    // Each offset is tested before it is subtracted, so the subtraction cannot wrap, and no sum of
    // two file values is formed that could overflow. With a record of 100 bytes, offset 80 and
    // size 30 fail because 30 > 20. The 12 is the size of the smallest DIB header,
    // BITMAPCOREHEADER.
    if (offBmi > recSize || cbBmi > recSize - offBmi || offBits > recSize || cbBits > recSize - offBits || cbBmi < 12)
        return false;
    size_t used = 0;
    // The header's own idea of the pixel size has to fit in the bytes the record sets aside for
    // them, since the drawing call goes by the header.
    if (!parseDib(rec + offBmi, cbBmi, d, used) || d.imageBytes() > cbBits)
        return false;
    info = reinterpret_cast<const BITMAPINFO*>(rec + offBmi);
    bits = rec + offBits;
    return true;
}

// The WMF player. Records apply to the DC itself; when playing into a
// rectangle the viewport is fixed to it and the records' own viewport and
// mapping mode settings are passed over.
class WmfPlayer {
public:
    // The object count is the word at byte 10 of the WMF header. The player keeps a reference to
    // the metafile, which must outlive it.
    WmfPlayer(HDC dc, const Metafile& m, bool intoRect)
        : m_dc(dc)
        , m_m(m)
        , m_rect(intoRect)
        , m_objects(rd<WORD>(m.bytes.data() + 10))
    {
    }

    // Walks the records and passes each to record() through m_rec and m_params. A record that
    // cannot be drawn is skipped and playback goes on; false is returned only when the chain
    // itself is broken or has no end record.
    bool play()
    {
        const BYTE* p = m_m.bytes.data();
        size_t n = m_m.bytes.size(), pos = kWmfHeaderSize;
        while (pos + 6 <= n) {
            DWORD words = rd<DWORD>(p + pos);
            WORD fn = rd<WORD>(p + pos + 4);
            if (words < 3 || words > (n - pos) / 2)
                return false;
            if (fn == 0)
                return true;
            // m_rec points past the size and function words, so parameter 0 is the first word
            // after them. A record of 5 words has m_params = 2, and pos then moves on by 10 bytes.
            m_rec = p + pos + 6;
            m_params = (words - 3);
            record(fn);
            pos += (size_t)words * 2;
        }
        return false;
    }

private:
    // Parameter i as a signed 16-bit value; 0 when the record is too short.
    int s(size_t i) const { return i < m_params ? rd<SHORT>(m_rec + 2 * i) : 0; }
    WORD w(size_t i) const { return i < m_params ? rd<WORD>(m_rec + 2 * i) : 0; }
    // A 32-bit value such as a color or raster operation is stored low word first and occupies
    // parameters i and i + 1.
    DWORD dw(size_t i) const { return (DWORD)w(i) | ((DWORD)w(i + 1) << 16); }
    bool has(size_t count) const { return m_params >= count; }

    // Reads count points stored x first, unlike the reversed scalar parameters. Callers check with
    // has() first; a point beyond the record would come back as (0, 0).
    std::vector<POINT> points(size_t first, size_t count) const
    {
        std::vector<POINT> pts;
        for (size_t i = 0; i < count; ++i)
            pts.push_back(POINT { s(first + 2 * i), s(first + 2 * i + 1) });
        return pts;
    }

    // Draws a bitmap whose header starts at parameter dibWord and whose pixels follow directly
    // after the header and color table, at dib + used. With no bytes left for a bitmap, the record
    // is a plain pattern fill.
    void dibRecord(size_t dibWord, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, DWORD rop,
                   UINT usage)
    {
        size_t offset = dibWord * 2, bytes = m_params * 2;
        if (offset >= bytes) {
            PatBlt(m_dc, xd, yd, wd, hd, rop);
            return;
        }
        DibInfo d;
        size_t used = 0;
        const BYTE* dib = m_rec + offset;
        if (!parseDib(dib, bytes - offset, d, used) || d.imageBytes() > bytes - offset - used)
            return;
        StretchDIBits(m_dc, xd, yd, wd, hd, xs, ys, ws, hs, dib + used, reinterpret_cast<const BITMAPINFO*>(dib), usage,
                      rop);
    }

    // Carries out one record. WMF stores the arguments of most calls in reverse order, last
    // argument first, so a LineTo has y in s(0) and x in s(1), and a rectangle has bottom, right,
    // top, left in s(0) to s(3). Keep this in mind when adding a case: the indices normally count
    // down.
    void record(WORD fn)
    {
        HDC dc = m_dc;
        switch (fn) {
        case 0x0201:
            SetBkColor(dc, dw(0));
            break;
        case 0x0102:
            SetBkMode(dc, w(0));
            break;
        // Like the viewport records below, this is skipped when playing into a rectangle.
        // PlayEnhMetaFile has set an anisotropic mapping onto the target, and a change of mode or
        // viewport would move the picture out of it. Window records still apply, as they only
        // choose the logical coordinates.
        case 0x0103:
            if (!m_rect)
                SetMapMode(dc, w(0));
            break;
        case 0x0104:
            SetROP2(dc, w(0));
            break;
        case 0x0106:
            SetPolyFillMode(dc, w(0));
            break;
        case 0x0107:
            SetStretchBltMode(dc, w(0));
            break;
        case 0x0209:
            SetTextColor(dc, dw(0));
            break;
        case 0x012E:
            SetTextAlign(dc, w(0));
            break;
        case 0x0108:
            // No public setter exists yet; the text functions read the DC's
            // extra spacing, in logical units.
            if (DC* d = lookupDC(dc))
                d->s.textCharExtra = s(0);
            break;
        case 0x0521:
            wmfTextOut(dc, m_rec, m_params * 2);
            break;
        case 0x0A32:
            wmfExtTextOut(dc, m_rec, m_params * 2);
            break;
        case 0x020B:
            SetWindowOrgEx(dc, s(1), s(0), nullptr);
            break;
        case 0x020C:
            SetWindowExtEx(dc, s(1), s(0), nullptr);
            break;
        case 0x020D:
            if (!m_rect)
                SetViewportOrgEx(dc, s(1), s(0), nullptr);
            break;
        case 0x020E:
            if (!m_rect)
                SetViewportExtEx(dc, s(1), s(0), nullptr);
            break;
        case 0x020F:
            OffsetWindowOrgEx(dc, s(1), s(0), nullptr);
            break;
        case 0x0211:
            if (!m_rect)
                OffsetViewportOrgEx(dc, s(1), s(0), nullptr);
            break;
        case 0x0410:
            ScaleWindowExtEx(dc, s(3), s(2), s(1), s(0), nullptr);
            break;
        case 0x0412:
            if (!m_rect)
                ScaleViewportExtEx(dc, s(3), s(2), s(1), s(0), nullptr);
            break;
        case 0x0213:
            LineTo(dc, s(1), s(0));
            break;
        case 0x0214:
            MoveToEx(dc, s(1), s(0), nullptr);
            break;
        case 0x0415:
            ExcludeClipRect(dc, s(3), s(2), s(1), s(0));
            break;
        case 0x0416:
            IntersectClipRect(dc, s(3), s(2), s(1), s(0));
            break;
        case 0x0220:
            OffsetClipRgn(dc, s(1), s(0));
            break;
        case 0x0817:
            Arc(dc, s(7), s(6), s(5), s(4), s(3), s(2), s(1), s(0));
            break;
        case 0x081A:
            Pie(dc, s(7), s(6), s(5), s(4), s(3), s(2), s(1), s(0));
            break;
        case 0x0830:
            Chord(dc, s(7), s(6), s(5), s(4), s(3), s(2), s(1), s(0));
            break;
        case 0x0418:
            Ellipse(dc, s(3), s(2), s(1), s(0));
            break;
        case 0x041B:
            Rectangle(dc, s(3), s(2), s(1), s(0));
            break;
        case 0x061C:
            RoundRect(dc, s(5), s(4), s(3), s(2), s(1), s(0));
            break;
        // The raster operation fills the first two words, so height, width, y and x follow from
        // index 2.
        case 0x061D:
            PatBlt(dc, s(5), s(4), s(3), s(2), dw(0));
            break;
        case 0x041F:
            SetPixelV(dc, s(3), s(2), dw(0));
            break;
        case 0x001E:
            SaveDC(dc);
            ++m_depth;
            break;
        case 0x0127:
            // Only states the metafile saved itself can be restored.
            if (s(0) < 0 && -s(0) <= m_depth) {
                // The value is relative: with three states saved, -2 goes back two and leaves
                // m_depth at 1. A request for more than m_depth is ignored, because it would pop
                // the state that the play function saved for the caller.
                RestoreDC(dc, s(0));
                m_depth += s(0);
            }
            break;
        case 0x0324:
        case 0x0325: {
            size_t count = w(0);
            // A polygon needs its count word plus two words per point: 4 points take 9 words.
            // Fewer than two points draw nothing.
            if (!has(1 + 2 * count) || count < 2)
                break;
            auto pts = points(1, count);
            if (fn == 0x0324)
                Polygon(dc, pts.data(), (int)count);
            else
                Polyline(dc, pts.data(), (int)count);
            break;
        }
        case 0x0538: {
            size_t polys = w(0);
            if (!has(1 + polys))
                break;
            std::vector<INT> counts;
            size_t total = 0;
            for (size_t i = 0; i < polys; ++i) {
                counts.push_back(w(1 + i));
                total += counts.back();
            }
            // Layout is the number of polygons, all their point counts, then all the points. Two
            // polygons of 3 and 4 points need 1 + 2 + 14 = 17 words, with the points starting at
            // word 3.
            if (!has(1 + polys + 2 * total) || polys == 0)
                break;
            auto pts = points(1 + polys, total);
            PolyPolygon(dc, pts.data(), counts.data(), (int)polys);
            break;
        }
        case 0x02FA: {
            if (!has(5))
                break;
            // The width is stored as a point, of which only x is used; its y in word 2 is why the
            // color starts at word 3.
            m_objects.add(CreatePen(w(0), s(1), dw(3)));
            break;
        }
        case 0x02FC: {
            if (!has(4))
                break;
            m_objects.add(logicalBrush(w(0), dw(1), w(3)));
            break;
        }
        case 0x0142: {
            // A pattern brush from a packed DIB after the style and usage words.
            size_t offset = 4, bytes = m_params * 2;
            if (bytes <= offset)
                break;
            DibInfo d;
            size_t used = 0;
            if (!parseDib(m_rec + offset, bytes - offset, d, used) || d.imageBytes() > bytes - offset - used) {
                // An unreadable bitmap still has to take an index in the table, so a black brush
                // fills the place.
                m_objects.add(CreateSolidBrush(0));
                break;
            }
            m_objects.add(CreateDIBPatternBrushPt(m_rec + offset, DIB_RGB_COLORS));
            break;
        }
        case 0x02FB:
            // A font that cannot be made still takes its index.
            m_objects.add(wmfCreateFont(m_rec, m_params * 2));
            break;
        case 0x00F7: // palette: a placeholder keeps the table indices right
        case 0x06FF: // region
        case 0x01F9:
            m_objects.add(nullptr);
            break;
        case 0x012D: {
            // Placeholders give null here, and the current object then stays selected.
            if (HGDIOBJ h = m_objects.get(w(0)))
                SelectObject(dc, h);
            break;
        }
        case 0x01F0:
            m_objects.remove(dc, w(0));
            break;
        case 0x0F43: // STRETCHDIB
            if (has(11))
                dibRecord(11, s(10), s(9), s(8), s(7), s(6), s(5), s(4), s(3), dw(0), w(2));
            break;
        case 0x0B41: // DIBSTRETCHBLT
            if (m_params == 10)
                PatBlt(dc, s(9), s(8), s(7), s(6), dw(0));
            else if (has(10))
                dibRecord(10, s(9), s(8), s(7), s(6), s(5), s(4), s(3), s(2), dw(0), DIB_RGB_COLORS);
            break;
        case 0x0940: // DIBBITBLT
            // Nine words are the form without a bitmap. It has a spare word before the height, so
            // height, width, y and x sit one place higher, at 5 to 8, than the 4 to 7 used when a
            // bitmap follows.
            if (m_params == 9)
                PatBlt(dc, s(8), s(7), s(6), s(5), dw(0));
            else if (has(8))
                dibRecord(8, s(7), s(6), s(5), s(4), s(3), s(2), s(5), s(4), dw(0), DIB_RGB_COLORS);
            break;
        default:
            break; // palettes, escapes and the rest draw nothing here
        }
    }

    HDC m_dc;
    const Metafile& m_m;
    bool m_rect;
    ObjectTable m_objects;
    int m_depth = 0; // SaveDC records not yet restored
    const BYTE* m_rec = nullptr;
    size_t m_params = 0;
};

// The EMF player: records' logical coordinates map through the metafile's
// own page transform to the reference device, then onto the target
// rectangle; the composition is set on the DC as one anisotropic mapping.
class EmfPlayer {
public:
    // Works out the base mapping, from reference device pixels to target pixels. It needs at least
    // kEmfHeaderSize bytes at p, and keeps the pointer, so the bytes must outlive the player. The
    // DC must already be in plain device pixels, since target is in device units.
    EmfPlayer(HDC dc, const BYTE* p, size_t n, const RECT& target)
        : m_dc(dc)
        , m_p(p)
        , m_n(n)
        , m_objects(rd<WORD>(p + 48))
    {
        RECT frame { rd<LONG>(p + 24), rd<LONG>(p + 28), rd<LONG>(p + 32), rd<LONG>(p + 36) };
        SIZE dev { rd<LONG>(p + 72), rd<LONG>(p + 76) }, mm { rd<LONG>(p + 80), rd<LONG>(p + 84) };
        // Pixels per millimeter of the device the picture was recorded on. Without usable sizes in
        // the header, 96 pixels per inch is assumed.
        m_pxPerMmX = dev.cx > 0 && mm.cx > 0 ? (double)dev.cx / mm.cx : 96 / 25.4;
        m_pxPerMmY = dev.cy > 0 && mm.cy > 0 ? (double)dev.cy / mm.cy : 96 / 25.4;
        // The frame is in 0.01 mm, so dividing by 100 gives mm and the factor gives reference
        // pixels. On a device of 1024 pixels and 271 mm, a frame 27100 wide is 1024 pixels; played
        // into a target 512 wide, m_scaleX is 0.5.
        double fl = frame.left * m_pxPerMmX / 100, ft = frame.top * m_pxPerMmY / 100;
        double fw = ((double)frame.right - frame.left) * m_pxPerMmX / 100;
        double fh = ((double)frame.bottom - frame.top) * m_pxPerMmY / 100;
        m_scaleX = fw != 0 ? ((double)target.right - target.left) / fw : 1;
        m_scaleY = fh != 0 ? ((double)target.bottom - target.top) / fh : 1;
        // Chosen so that the frame's left edge lands on target.left: fl * m_scaleX + m_offX =
        // target.left. The next line does the same for the top.
        m_offX = target.left - fl * m_scaleX;
        m_offY = target.top - ft * m_scaleY;
        apply();
    }

    // Walks the records as checkEmf did. Unlike in the WMF player, m_rec points at the record's
    // type field, so the byte offsets used below include the 8 bytes of type and size and the
    // first parameter is at 8.
    bool play()
    {
        size_t pos = 0;
        while (pos + 8 <= m_n) {
            DWORD type = rd<DWORD>(m_p + pos), size = rd<DWORD>(m_p + pos + 4);
            if (size < 8 || size % 4 || size > m_n - pos)
                return false;
            if (type == 14)
                return true;
            m_rec = m_p + pos;
            m_size = size;
            record(type);
            pos += size;
        }
        return false;
    }

private:
    // The page transform as the metafile believes it to be. It is kept here and not read back from
    // the DC, because the DC holds the combination with the base mapping. Every change to it has
    // to be followed by apply().
    struct Page {
        int mode = MM_TEXT;
        POINT wOrg { 0, 0 }, vOrg { 0, 0 };
        SIZE wExt { 1, 1 }, vExt { 1, 1 };
    };

    // Field at byte offset `o` of the record; 0 when the record is shorter.
    LONG l(size_t o) const { return o + 4 <= m_size ? rd<LONG>(m_rec + o) : 0; }
    DWORD u(size_t o) const { return (DWORD)l(o); }
    bool has(size_t bytes) const { return m_size >= bytes; }

    // Sets the DC's mapping to page then base.
    void apply()
    {
        double sx = 1, sy = 1;
        const Page& g = m_page;
        double mmPerUnit = 0;
        switch (g.mode) {
        case MM_LOMETRIC:
            mmPerUnit = 0.1;
            break;
        case MM_HIMETRIC:
            mmPerUnit = 0.01;
            break;
        case MM_LOENGLISH:
            mmPerUnit = 0.254;
            break;
        case MM_HIENGLISH:
            mmPerUnit = 0.0254;
            break;
        case MM_TWIPS:
            mmPerUnit = 25.4 / 1440;
            break;
        default:
            break;
        }
        if (mmPerUnit) {
            sx = mmPerUnit * m_pxPerMmX;
            // In the metric and English modes y grows upwards, hence the minus sign. In MM_TWIPS,
            // 1440 units come to 25.4 mm, so one inch of reference pixels.
            sy = -mmPerUnit * m_pxPerMmY;
        } else if (g.mode == MM_ANISOTROPIC || g.mode == MM_ISOTROPIC) {
            sx = g.wExt.cx ? (double)g.vExt.cx / g.wExt.cx : 1;
            sy = g.wExt.cy ? (double)g.vExt.cy / g.wExt.cy : 1;
            if (g.mode == MM_ISOTROPIC) {
                // Isotropic mapping uses the smaller of the two scales for both axes and keeps
                // each sign. Window extents of 100 by 100 and viewport extents of 200 by 50 give 2
                // and 0.5, so both become 0.5.
                double m = std::min(std::fabs(sx), std::fabs(sy));
                sx = sx < 0 ? -m : m;
                sy = sy < 0 ? -m : m;
            }
        }
        // The DC takes integer extents only, so a scale is given as a fraction over 4096: 0.5
        // becomes 2048 / 4096. A larger K gives finer steps but reaches the clamp sooner.
        const double K = 4096;
        // The mode has to come first, because extents are ignored in the fixed mapping modes.
        SetMapMode(m_dc, MM_ANISOTROPIC);
        SetWindowExtEx(m_dc, (int)K, (int)K, nullptr);
        auto ext = [&](double v) {
            // The clamp keeps the value inside 32 bits, and a scale that rounds to 0 becomes 1,
            // since a zero extent is not valid.
            long r = std::lround(std::clamp(v * K, -2e9, 2e9));
            return (int)(r == 0 ? 1 : r);
        };
        SetViewportExtEx(m_dc, ext(sx * m_scaleX), ext(sy * m_scaleY), nullptr);
        SetWindowOrgEx(m_dc, g.wOrg.x, g.wOrg.y, nullptr);
        // Limits an origin to 2^30 either way, so that converting the double to int stays in
        // range.
        auto org = [](double v) { return (int)std::clamp(v, -1073741824.0, 1073741824.0); };
        SetViewportOrgEx(m_dc, org(std::round(g.vOrg.x * m_scaleX + m_offX)),
                         org(std::round(g.vOrg.y * m_scaleY + m_offY)), nullptr);
    }

    // Reads count points of 4 bytes (16-bit coordinates) or 8 bytes (32-bit). If they do not all
    // fit in the record the result is empty, not cut short, so callers compare its size with the
    // count they asked for.
    std::vector<POINT> pts(size_t offset, size_t count, bool shorts) const
    {
        std::vector<POINT> out;
        size_t each = shorts ? 4 : 8;
        if (offset > m_size || count > (m_size - offset) / each)
            return out;
        for (size_t i = 0; i < count; ++i) {
            const BYTE* q = m_rec + offset + i * each;
            out.push_back(shorts ? POINT { rd<SHORT>(q), rd<SHORT>(q + 2) } : POINT { rd<LONG>(q), rd<LONG>(q + 4) });
        }
        return out;
    }

    // Finds the object for a select record. With the top bit set the rest is a stock object
    // number: 0x80000007 is GetStockObject(7), the black pen. Other values index the table.
    HGDIOBJ object(DWORD index) const
    {
        if (index & 0x80000000)
            return GetStockObject((int)(index & 0x7FFFFFFF));
        return m_objects.get(index);
    }

    void poly(DWORD type, bool shorts)
    {
        // bounds (16 bytes), count, points
        if (!has(28))
            return;
        auto p = pts(28, u(24), shorts);
        // Empty although the count is not zero means the points did not fit, so the record is
        // skipped.
        if (p.empty() && u(24))
            return;
        int n = (int)p.size();
        switch (type) {
        case 2:
        case 85:
            PolyBezier(m_dc, p.data(), n);
            break;
        case 3:
        case 86:
            if (n >= 2)
                Polygon(m_dc, p.data(), n);
            break;
        case 4:
        case 87:
            if (n >= 2)
                Polyline(m_dc, p.data(), n);
            break;
        case 5:
        case 88:
            PolyBezierTo(m_dc, p.data(), n);
            break;
        case 6:
        case 89:
            PolylineTo(m_dc, p.data(), n);
            break;
        default:
            break;
        }
    }

    void polyPoly(DWORD type, bool shorts)
    {
        if (!has(32))
            return;
        size_t polys = u(24), total = u(28);
        // Bounds the number of polygons by the space for their counts before the loop runs, so a
        // huge value cannot make it allocate or read past the record.
        if (polys > (m_size - 32) / 4)
            return;
        std::vector<INT> counts;
        size_t sum = 0;
        for (size_t i = 0; i < polys; ++i) {
            counts.push_back((INT)u(32 + 4 * i));
            // Added up as unsigned, so a count above INT_MAX cannot become negative and cancel
            // others in the sum.
            sum += (DWORD)counts.back();
        }
        // The drawing calls trust the counts to say how many points to read from p, so they must
        // add up to exactly the number loaded. Counts 3 and 4 need a total of 7, and the points
        // then start at byte 32 + 8 = 40.
        if (sum != total)
            return;
        auto p = pts(32 + 4 * polys, total, shorts);
        if (p.size() != total || polys == 0)
            return;
        if (type == 8 || type == 91) {
            PolyPolygon(m_dc, p.data(), counts.data(), (int)polys);
        } else {
            std::vector<DWORD> dcounts(counts.begin(), counts.end());
            PolyPolyline(m_dc, p.data(), dcounts.data(), (DWORD)polys);
        }
    }

    void bitmapRecord(DWORD type)
    {
        const BITMAPINFO* info = nullptr;
        const void* bits = nullptr;
        DibInfo d;
        if (type == 81) { // STRETCHDIBITS
            if (!has(80))
                return;
            if (!packedDib(m_rec, m_size, u(48), u(52), u(56), u(60), info, bits, d))
                return;
            StretchDIBits(m_dc, l(24), l(28), l(72), l(76), l(32), l(36), l(40), l(44), bits, info, u(64), u(68));
        } else if (type == 80) { // SETDIBITSTODEVICE
            if (!has(76) || !packedDib(m_rec, m_size, u(48), u(52), u(56), u(60), info, bits, d))
                return;
            // The destination gets the source's size in logical units, so the image is scaled by
            // the current mapping together with the rest of the picture.
            StretchDIBits(m_dc, l(24), l(28), l(40), l(44), l(32), l(36), l(40), l(44), bits, info, u(64), SRCCOPY);
        } else { // BITBLT (76), STRETCHBLT (77)
            size_t need = type == 77 ? 108 : 100;
            if (!has(need))
                return;
            LONG x = l(24), y = l(28), w = l(32), h = l(36);
            DWORD rop = u(40);
            if (u(88) == 0 || u(80) == 0) {
                PatBlt(m_dc, x, y, w, h, rop);
                return;
            }
            if (!packedDib(m_rec, m_size, u(80), u(84), u(88), u(92), info, bits, d))
                return;
            // Only STRETCHBLT has a source size of its own, in its last two fields; BITBLT uses
            // the destination's.
            LONG sw = type == 77 ? l(100) : w, sh = type == 77 ? l(104) : h;
            StretchDIBits(m_dc, x, y, w, h, l(44), l(48), sw, sh, bits, info, u(76), rop);
        }
    }

    // Carries out one record. Arguments are in call order here, mostly from byte 8. Records that
    // change the page go through m_page and apply() and must not call the DC's mapping functions
    // directly, as that would lose the base mapping to the target.
    void record(DWORD type)
    {
        HDC dc = m_dc;
        switch (type) {
        case 1:
            break;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            poly(type, false);
            break;
        case 85:
        case 86:
        case 87:
        case 88:
        case 89:
            poly(type, true);
            break;
        case 7:
        case 8:
            polyPoly(type, false);
            break;
        case 90:
        case 91:
            polyPoly(type, true);
            break;
        case 9:
            m_page.wExt = SIZE { l(8), l(12) };
            // A zero extent would be a divisor in apply(), so the pair falls back to 1 by 1.
            if (m_page.wExt.cx == 0 || m_page.wExt.cy == 0)
                m_page.wExt = { 1, 1 };
            apply();
            break;
        case 10:
            m_page.wOrg = POINT { l(8), l(12) };
            apply();
            break;
        case 11:
            m_page.vExt = SIZE { l(8), l(12) };
            if (m_page.vExt.cx == 0 || m_page.vExt.cy == 0)
                m_page.vExt = { 1, 1 };
            apply();
            break;
        case 12:
            m_page.vOrg = POINT { l(8), l(12) };
            apply();
            break;
        case 13:
            SetBrushOrgEx(dc, l(8), l(12), nullptr);
            break;
        case 15:
            SetPixelV(dc, l(8), l(12), u(16));
            break;
        case 17:
            // Values outside the defined mapping modes are ignored and the previous mode stays.
            if (l(8) >= MM_TEXT && l(8) <= MM_ANISOTROPIC) {
                m_page.mode = l(8);
                apply();
            }
            break;
        case 18:
            SetBkMode(dc, l(8));
            break;
        case 19:
            SetPolyFillMode(dc, l(8));
            break;
        case 20:
            SetROP2(dc, l(8));
            break;
        case 21:
            SetStretchBltMode(dc, l(8));
            break;
        case 22:
            SetTextAlign(dc, u(8));
            break;
        case 24:
            SetTextColor(dc, u(8));
            break;
        case 25:
            SetBkColor(dc, u(8));
            break;
        case 27:
            MoveToEx(dc, l(8), l(12), nullptr);
            break;
        case 54:
            LineTo(dc, l(8), l(12));
            break;
        case 29:
            ExcludeClipRect(dc, l(8), l(12), l(16), l(20));
            break;
        case 30:
            IntersectClipRect(dc, l(8), l(12), l(16), l(20));
            break;
        case 31:
        case 32: {
            SIZE& e = type == 31 ? m_page.vExt : m_page.wExt;
            // Numerator and denominator pairs: an extent of 100 scaled by 3 / 2 becomes 150. A
            // zero denominator skips the record, and the 64-bit product keeps large extents from
            // overflowing before the division.
            if (l(12) && l(20)) {
                e.cx = (LONG)((int64_t)e.cx * l(8) / l(12));
                e.cy = (LONG)((int64_t)e.cy * l(16) / l(20));
                if (!e.cx || !e.cy)
                    e = { 1, 1 };
                apply();
            }
            break;
        }
        case 33:
            SaveDC(dc);
            // m_saved has to stay level with the DC's own stack, one entry per SaveDC, because
            // RestoreDC does not know about m_page.
            m_saved.push_back(m_page);
            break;
        case 34: {
            int rel = l(8);
            // Only relative values that stay within the metafile's own saves are accepted. With
            // three saved, -2 takes back m_saved[1] and leaves one entry. The 64-bit negation also
            // copes with the most negative 32-bit value, which has no positive counterpart in 32
            // bits.
            if (rel < 0 && -(int64_t)rel <= (int64_t)m_saved.size()) {
                RestoreDC(dc, rel);
                m_page = m_saved[m_saved.size() + rel];
                m_saved.resize(m_saved.size() + rel);
                apply();
            }
            break;
        }
        case 35:
        case 36: {
            // The matrix takes bytes 8 to 31; only the modify record has a mode after it, at 32.
            if (!has(type == 35 ? 32 : 36))
                break;
            XFORM x;
            std::memcpy(&x, m_rec + 8, sizeof(x));
            // World transforms are accepted only in advanced mode, and enterPlayback has left the
            // DC in compatible mode. The world transform comes before the page mapping, so the
            // mapping set by apply() stays valid.
            SetGraphicsMode(dc, GM_ADVANCED);
            if (type == 35)
                SetWorldTransform(dc, &x);
            else
                ModifyWorldTransform(dc, &x, u(32));
            break;
        }
        case 37:
            if (HGDIOBJ h = object(u(8)))
                SelectObject(dc, h);
            break;
        case 38:
            if (has(28))
                m_objects.put(u(8), CreatePen(l(12), l(16), u(24)));
            break;
        case 39:
            if (has(24)) {
                m_objects.put(u(8), logicalBrush(u(12), u(16), u(20)));
            }
            break;
        case 95:
            if (has(52)) {
                LOGBRUSH lb { u(32), u(36), u(40) };
                HPEN pen = ExtCreatePen(u(24), u(28), &lb, 0, nullptr);
                m_objects.put(u(8), pen ? pen : CreatePen(u(24) & PS_STYLE_MASK, l(28), u(36)));
            }
            break;
        case 94: {
            const BITMAPINFO* info = nullptr;
            const void* bits = nullptr;
            DibInfo d;
            if (has(32) && packedDib(m_rec, m_size, u(16), u(20), u(24), u(28), info, bits, d)) {
                // The brush wants the header and the pixels together.
                std::vector<BYTE> packed(m_rec + u(16), m_rec + u(16) + u(20));
                packed.insert(packed.end(), (const BYTE*)bits, (const BYTE*)bits + d.imageBytes());
                m_objects.put(u(8), CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS));
            }
            break;
        }
        case 40:
            m_objects.remove(dc, u(8));
            break;
        case 42:
            Ellipse(dc, l(8), l(12), l(16), l(20));
            break;
        case 43:
            Rectangle(dc, l(8), l(12), l(16), l(20));
            break;
        case 44:
            RoundRect(dc, l(8), l(12), l(16), l(20), l(24), l(28));
            break;
        case 45:
            Arc(dc, l(8), l(12), l(16), l(20), l(24), l(28), l(32), l(36));
            break;
        case 46:
            Chord(dc, l(8), l(12), l(16), l(20), l(24), l(28), l(32), l(36));
            break;
        case 47:
            Pie(dc, l(8), l(12), l(16), l(20), l(24), l(28), l(32), l(36));
            break;
        case 57:
            SetArcDirection(dc, l(8));
            break;
        case 59:
            BeginPath(dc);
            break;
        case 60:
            EndPath(dc);
            break;
        case 61:
            CloseFigure(dc);
            break;
        case 62:
            FillPath(dc);
            break;
        case 63:
            StrokeAndFillPath(dc);
            break;
        case 64:
            StrokePath(dc);
            break;
        case 67:
            SelectClipPath(dc, l(8));
            break;
        case 68:
            AbortPath(dc);
            break;
        case 75: {
            // Region data in reference device pixels, mapped by the base.
            if (!has(16))
                break;
            DWORD bytes = u(8);
            int mode = l(12);
            if (bytes == 0 && mode == RGN_COPY) {
                SelectClipRgn(dc, nullptr);
                break;
            }
            if (bytes > m_size - 16)
                break;
            // Clip regions skip the page mapping, so m_page plays no part here. A scale of 0.5 and
            // offset of 10 take a region edge at 100 to 60.
            XFORM base { (FLOAT)m_scaleX, 0, 0, (FLOAT)m_scaleY, (FLOAT)m_offX, (FLOAT)m_offY };
            HRGN rgn = ExtCreateRegion(&base, bytes, reinterpret_cast<const RGNDATA*>(m_rec + 16));
            if (rgn) {
                ExtSelectClipRgn(dc, rgn, mode);
                // Selecting a clip region copies it, so the region made here is deleted
                // afterwards.
                DeleteObject(rgn);
            }
            break;
        }
        case 76:
        case 77:
        case 80:
        case 81:
            bitmapRecord(type);
            break;
        case 82: // EXTCREATEFONTINDIRECTW
            if (has(12))
                m_objects.put(u(8), emfCreateFont(m_rec, m_size));
            break;
        case 83: // EXTTEXTOUTA
        case 84: // EXTTEXTOUTW
            emfExtTextOut(dc, m_rec, m_size, type == 84);
            break;
        case 96: // POLYTEXTOUTA
        case 97: // POLYTEXTOUTW
            emfPolyTextOut(dc, m_rec, m_size, type == 97);
            break;
        case 108: // SMALLTEXTOUT
            emfSmallTextOut(dc, m_rec, m_size);
            break;
        default:
            break; // palettes, comments and the rest draw nothing here
        }
    }

    HDC m_dc;
    const BYTE* m_p;
    size_t m_n;
    ObjectTable m_objects;
    Page m_page;
    std::vector<Page> m_saved;
    double m_pxPerMmX = 1, m_pxPerMmY = 1, m_scaleX = 1, m_scaleY = 1, m_offX = 0, m_offY = 0;
    const BYTE* m_rec = nullptr;
    size_t m_size = 0;
};

// Puts a DC into plain device pixels for playback; undone by RestoreDC.
int enterPlayback(HDC dc)
{
    int saved = SaveDC(dc);
    // The order matters: the world transform can be changed only in advanced mode, and compatible
    // mode can be set again only once the transform is the identity.
    SetGraphicsMode(dc, GM_ADVANCED);
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SetGraphicsMode(dc, GM_COMPATIBLE);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    return saved;
}

// The picture of a Windows metafile in 0.01 mm, and its window in logical
// units, for playing it into a rectangle.
RECT wmfWindow(const Metafile& m)
{
    if (m.placeable)
        return m.bbox;
    // The first window origin and extent records say where the picture is.
    RECT r { 0, 0, 0, 0 };
    const BYTE* p = m.bytes.data();
    size_t pos = kWmfHeaderSize, n = m.bytes.size();
    bool ext = false;
    while (pos + 6 <= n) {
        DWORD words = rd<DWORD>(p + pos);
        WORD fn = rd<WORD>(p + pos + 4);
        if (fn == 0 || words < 3)
            break;
        // Five words are the 3 of the record header and 2 parameters, y at byte 6 and x at byte 8.
        // The size known so far is carried over to the new origin, so origin and extent may come
        // in either order.
        if (words >= 5 && fn == 0x020B) {
            LONG x = rd<SHORT>(p + pos + 8), y = rd<SHORT>(p + pos + 6);
            r = RECT { x, y, x + (r.right - r.left), y + (r.bottom - r.top) };
        } else if (words >= 5 && fn == 0x020C && !ext) {
            r.right = r.left + rd<SHORT>(p + pos + 8);
            r.bottom = r.top + rd<SHORT>(p + pos + 6);
            ext = true;
        }
        pos += (size_t)words * 2;
    }
    // Without an extent record, the size given to SetWinMetaFileBits is used, raised to at least 1
    // so the window is not empty. If that is missing too, the rectangle stays empty and
    // PlayEnhMetaFile sets no window.
    if (!ext && m.hasPicture) {
        r.right = r.left + std::max<LONG>(1, m.picture.xExt);
        r.bottom = r.top + std::max<LONG>(1, m.picture.yExt);
    }
    return r;
}

} // namespace

// The bytes are copied, so the caller may free data afterwards. Returns null for data that is not
// a complete Windows metafile.
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data)
{
    Metafile* m = wmfFrom(data, size);
    return m ? (HMETAFILE)registerMetafile(m) : nullptr;
}

HMETAFILE GetMetaFileA(LPCSTR path)
{
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, bytes))
        return nullptr;
    Metafile* m = wmfFrom(bytes.data(), bytes.size());
    return m ? (HMETAFILE)registerMetafile(m) : nullptr;
}

BOOL DeleteMetaFile(HMETAFILE h)
{
    Metafile* m = lookupMetafile(h);
    // Refuses enhanced metafiles, so one opened through the other interface is not freed here by
    // mistake.
    return m && !m->enhanced && deleteMetafile(h);
}

// Plays with the caller's own mapping, and the records may change mode and viewport. The DC is
// restored even if playback stops halfway; what was drawn by then remains.
BOOL PlayMetaFile(HDC dc, HMETAFILE h)
{
    Metafile* m = lookupMetafile(h);
    if (!lookupDC(dc) || !m || m->enhanced)
        return FALSE;
    int saved = SaveDC(dc);
    bool ok = WmfPlayer(dc, *m, false).play();
    RestoreDC(dc, saved);
    return ok;
}

// The result is an enhanced metafile handle, but the bits are not converted: enhanced stays false,
// and the functions that take such a handle choose the WMF path by that flag.
HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* data, HDC reference, const METAFILEPICT* picture)
{
    Metafile* m = wmfFrom(data, size);
    if (!m)
        return nullptr;
    if (picture) {
        m->hasPicture = true;
        m->picture = *picture;
    }
    return (HENHMETAFILE)registerMetafile(m);
}

// Takes EMF bytes only; a Windows metafile fails the header check in checkEmf and gives null.
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data)
{
    if (!data || !checkEmf(data, size))
        return nullptr;
    auto* m = new Metafile;
    m->enhanced = true;
    m->bytes.assign(data, data + size);
    return (HENHMETAFILE)registerMetafile(m);
}

HENHMETAFILE GetEnhMetaFileA(LPCSTR path)
{
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, bytes))
        return nullptr;
    // Placeable Windows metafiles open here too, as clip art often comes so.
    if (bytes.size() >= 4 && rd<DWORD>(bytes.data()) == kPlaceableKey)
        return SetWinMetaFileBits((UINT)bytes.size(), bytes.data(), nullptr, nullptr);
    return SetEnhMetaFileBits((UINT)bytes.size(), bytes.data());
}

// The kind is not tested, since SetWinMetaFileBits hands out handles of this type for Windows
// metafiles.
BOOL DeleteEnhMetaFile(HENHMETAFILE h)
{
    return deleteMetafile(h);
}

UINT GetEnhMetaFileHeader(HENHMETAFILE h, UINT size, LPENHMETAHEADER header)
{
    Metafile* m = lookupMetafile(h);
    if (!m)
        return 0;
    // A null header asks for the size needed. A buffer smaller than the structure gets nothing and
    // the result is 0.
    if (!header)
        return (UINT)sizeof(ENHMETAHEADER);
    if (size < sizeof(ENHMETAHEADER))
        return 0;
    if (m->enhanced) {
        std::memcpy(header, m->bytes.data(), sizeof(ENHMETAHEADER));
        return (UINT)sizeof(ENHMETAHEADER);
    }
    // A Windows metafile described as an enhanced one at 96 pixels per inch.
    ENHMETAHEADER e {};
    e.iType = EMR_HEADER;
    e.nSize = sizeof(ENHMETAHEADER);
    e.dSignature = ENHMETA_SIGNATURE;
    e.nVersion = 0x10000;
    e.nBytes = (DWORD)m->bytes.size();
    e.nHandles = rd<WORD>(m->bytes.data() + 10);
    // 1024 pixels over 271 mm, and 768 over 203, both come to about 96 pixels per inch, which
    // matches the 96 used for the bounds below.
    e.szlDevice = SIZE { 1024, 768 };
    e.szlMillimeters = SIZE { 271, 203 };
    RECT win = wmfWindow(*m);
    double w = win.right - win.left, hgt = win.bottom - win.top;
    double mmW, mmH; // in 0.01 mm
    if (m->placeable) {
        // Logical units to 0.01 mm, with 2540 to the inch: 2880 units at 1440 per inch are 2
        // inches, so 5080.
        mmW = w * 2540.0 / m->inch;
        mmH = hgt * 2540.0 / m->inch;
    } else if (m->hasPicture && m->picture.xExt > 0 && m->picture.yExt > 0) {
        mmW = m->picture.xExt;
        mmH = m->picture.yExt;
    } else {
        // With no physical size known, a logical unit is taken as one pixel at 96 per inch.
        mmW = w * 2540.0 / 96;
        mmH = hgt * 2540.0 / 96;
    }
    // Extents can be negative when an axis is flipped, so the absolute size is reported.
    e.rclFrame = RECT { 0, 0, (LONG)std::lround(std::fabs(mmW)), (LONG)std::lround(std::fabs(mmH)) };
    // Bounds are in pixels and include the last one, hence the -1: a width of 5080 is 192 pixels,
    // so right is 191.
    e.rclBounds = RECT { 0, 0, (LONG)std::lround(std::fabs(mmW) * 96 / 2540) - 1,
                         (LONG)std::lround(std::fabs(mmH) * 96 / 2540) - 1 };
    std::memcpy(header, &e, sizeof(e));
    return (UINT)sizeof(ENHMETAHEADER);
}

// Plays either kind into rect, given in the caller's logical units. The result is false for a bad
// handle, a null rect or a broken record chain.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE h, const RECT* rect)
{
    Metafile* m = lookupMetafile(h);
    DC* d = lookupDC(dc);
    if (!d || !m || !rect)
        return FALSE;
    // Has to come before enterPlayback, which discards the mapping that gives rect its meaning.
    RECT target = toDeviceRect(d, rect->left, rect->top, rect->right, rect->bottom);
    int saved = enterPlayback(dc);
    // Drawing stays inside the rectangle's device area and the caller's clip.
    bool ok;
    if (m->enhanced) {
        ok = EmfPlayer(dc, m->bytes.data(), m->bytes.size(), target).play();
    } else {
        RECT win = wmfWindow(*m);
        SetMapMode(dc, MM_ANISOTROPIC);
        // An empty window would give zero extents, so it is left alone and the metafile's own
        // window records have to set it.
        if (win.right != win.left && win.bottom != win.top) {
            SetWindowOrgEx(dc, win.left, win.top, nullptr);
            SetWindowExtEx(dc, win.right - win.left, win.bottom - win.top, nullptr);
        }
        SetViewportOrgEx(dc, target.left, target.top, nullptr);
        // Together with the window this scales the picture to the target: a window 1000 wide on a
        // target 200 wide maps x = 500 to 100 pixels from its left edge. An empty or reversed
        // target is raised to 1 pixel.
        SetViewportExtEx(dc, std::max<LONG>(1, target.right - target.left),
                         std::max<LONG>(1, target.bottom - target.top), nullptr);
        ok = WmfPlayer(dc, *m, true).play();
    }
    RestoreDC(dc, saved);
    return ok;
}
