/*
 * Turns vector shapes into the SWF bit stream and back. On writing, a tag hands its version to the
 * shape, which passes it to the style arrays and to each record, and the record bits gather in one
 * FlashBitWriter before reaching the stream. On reading, ReadRecords consumes the leading type
 * bits and lets the matching record take the rest. The index widths in FlashShapeContext are
 * shared by the records of one pass and can change midway, so records must be handled strictly in
 * order.
 */
#include "recorder/swf/FlashShapes.h"

#include <cstdlib>
#include <sstream>

using namespace swfio;

// ---- records ------------------------------------------------------------

void FlashShapeRecordChange::Write(FlashBitWriter& w, FlashShapeContext& ctx)
{
    w.WriteBits(0, 1); // not an edge
    w.WriteBits(m_newStyles, 1);
    w.WriteBits(m_lineStyle, 1);
    w.WriteBits(m_fillStyle1, 1);
    w.WriteBits(m_fillStyle0, 1);
    w.WriteBits(m_moveTo, 1);
    if (m_moveTo) {
        // Both coordinates share the width of the wider one, stored ahead of them so the reader
        // knows how much to take.
        int bits = std::max(SignedBitCount(m_moveX), SignedBitCount(m_moveY));
        w.WriteBits(bits, 5);
        w.WriteBits(m_moveX, bits);
        w.WriteBits(m_moveY, bits);
    }
    // Indices use the widths in force before this record's own new styles, whose widths come later
    // in the record. Fill 0 precedes fill 1, the reverse of the flag order.
    if (m_fillStyle0)
        w.WriteBits(m_fill0, ctx.fillBits);
    if (m_fillStyle1)
        w.WriteBits(m_fill1, ctx.fillBits);
    if (m_lineStyle)
        w.WriteBits(m_line, ctx.lineBits);
    if (m_newStyles) {
        // The style arrays are whole bytes, so the bit position first moves to a byte boundary;
        // Read makes the same jump.
        w.Align();
        m_fills.SetVersion(GetVersion());
        m_lines.SetVersion(GetVersion());
        std::ostringstream s;
        s << m_fills << m_lines;
        // An index runs from 0 to the count, so the count itself sets the width: 3 fills need 2
        // bits, 4 need 3. With 3 fills and 1 line the byte is 0x21.
        int fillBits = UnsignedBitCount(static_cast<std::int32_t>(m_fills.GetCount()));
        int lineBits = UnsignedBitCount(static_cast<std::int32_t>(m_lines.GetCount()));
        PutU8(s, static_cast<std::uint8_t>(fillBits << 4 | lineBits));
        std::string bytes = s.str();
        w.WriteBytes(bytes.data(), bytes.size());
        ctx.fillBits = fillBits;
        ctx.lineBits = lineBits;
    }
}

// Expects ReadRecords to have consumed the edge bit and the five flag bits and left the flags in
// ctx.flags.
void FlashShapeRecordChange::Read(FlashBitReader& r, FlashShapeContext& ctx)
{
    m_newStyles = ctx.flags & 0x10;
    m_lineStyle = ctx.flags & 0x08;
    m_fillStyle1 = ctx.flags & 0x04;
    m_fillStyle0 = ctx.flags & 0x02;
    m_moveTo = ctx.flags & 0x01;
    if (m_moveTo) {
        // ReadBits leaves its target alone when it fails, hence the zero starting values.
        std::uint32_t bits = 0, x = 0, y = 0;
        r.ReadBits(bits, 5);
        r.ReadBits(x, static_cast<int>(bits));
        r.ReadBits(y, static_cast<int>(bits));
        // The bits arrive unsigned: at a width of 5, the value 29 becomes -3.
        m_moveX = SignExtend(x, static_cast<int>(bits));
        m_moveY = SignExtend(y, static_cast<int>(bits));
    }
    if (m_fillStyle0)
        r.ReadBits(m_fill0, ctx.fillBits);
    if (m_fillStyle1)
        r.ReadBits(m_fill1, ctx.fillBits);
    if (m_lineStyle)
        r.ReadBits(m_line, ctx.lineBits);
    if (m_newStyles) {
        // The arrays read from the stream the bit reader stands on. Without aligning, a partly
        // used byte would be taken as the first byte of the fill array.
        r.Align();
        std::istream& in = r.GetStream();
        m_fills.SetVersion(GetVersion());
        m_lines.SetVersion(GetVersion());
        in >> m_fills >> m_lines;
        std::uint8_t bits;
        // The old widths stay in force when the arrays or this byte cannot be read.
        if (in && GetU8(in, bits)) {
            ctx.fillBits = bits >> 4;
            ctx.lineBits = bits & 0x0F;
        }
    }
}

namespace {
// The 4-bit size field holds the width less 2, so deltas needing 4 bits store 2.
void WriteOneStraight(FlashBitWriter& w, std::int32_t dx, std::int32_t dy)
{
    int c = std::max(SignedBitCount(dx), SignedBitCount(dy));
    int numBits = std::max(c - 2, 1); // values are never narrower than 3 bits
    w.WriteBits(1, 1);                // edge
    w.WriteBits(1, 1);                // straight
    w.WriteBits(numBits, 4);
    // An edge along one axis stores a single delta. A zero-length edge takes this branch too, with
    // dy 0.
    if (dx == 0) {
        w.WriteBits(0, 1); // not general
        w.WriteBits(1, 1); // vertical
        w.WriteBits(dy, numBits + 2);
    } else if (dy == 0) {
        w.WriteBits(0, 1);
        w.WriteBits(0, 1); // horizontal
        w.WriteBits(dx, numBits + 2);
    } else {
        w.WriteBits(1, 1);
        w.WriteBits(dx, numBits + 2);
        w.WriteBits(dy, numBits + 2);
    }
}
} // namespace

void FlashShapeRecordStraight::Write(FlashBitWriter& w, FlashShapeContext&)
{
    // One edge record holds deltas of at most 16 bits each way; a longer
    // edge goes out as equal pieces that end exactly where it ends.
    const std::int64_t limit = 32767;
    std::int64_t longest = std::max(std::llabs(m_dx), std::llabs(m_dy));
    // Rounds up, so a dx of 70000 gives 3 pieces; the minimum of 1 lets a zero-length edge still
    // yield a record.
    std::int64_t pieces = std::max<std::int64_t>(1, (longest + limit - 1) / limit);
    std::int64_t doneX = 0, doneY = 0;
    for (std::int64_t i = 1; i <= pieces; ++i) {
        // Each end point is computed from the full delta, so rounding errors do not add up: 70000
        // in 3 pieces ends at 23333, 46666 and 70000, written as 23333, 23333 and 23334.
        std::int64_t toX = static_cast<std::int64_t>(m_dx) * i / pieces;
        std::int64_t toY = static_cast<std::int64_t>(m_dy) * i / pieces;
        WriteOneStraight(w, static_cast<std::int32_t>(toX - doneX), static_cast<std::int32_t>(toY - doneY));
        doneX = toX;
        doneY = toY;
    }
}

// Starts at the size field, since ReadRecords has taken the edge and straight bits. An edge that
// Write split comes back as one record per piece.
void FlashShapeRecordStraight::Read(FlashBitReader& r, FlashShapeContext&)
{
    std::uint32_t numBits = 0, general = 0, vertical = 0, x = 0, y = 0;
    r.ReadBits(numBits, 4);
    int n = static_cast<int>(numBits) + 2;
    r.ReadBits(general, 1);
    m_dx = m_dy = 0;
    if (general) {
        r.ReadBits(x, n);
        r.ReadBits(y, n);
        m_dx = SignExtend(x, n);
        m_dy = SignExtend(y, n);
    } else {
        r.ReadBits(vertical, 1);
        if (vertical) {
            r.ReadBits(y, n);
            m_dy = SignExtend(y, n);
        } else {
            r.ReadBits(x, n);
            m_dx = SignExtend(x, n);
        }
    }
}

void FlashShapeRecordCurved::Write(FlashBitWriter& w, FlashShapeContext&)
{
    // The four deltas share the width of the widest. As 16-bit values they need no splitting,
    // unlike those of a straight edge.
    int c = std::max({ SignedBitCount(m_controlDX), SignedBitCount(m_controlDY), SignedBitCount(m_anchorDX),
                       SignedBitCount(m_anchorDY) });
    int numBits = std::max(c - 2, 1);
    w.WriteBits(1, 1);
    w.WriteBits(0, 1);
    w.WriteBits(numBits, 4);
    for (std::int16_t v : { m_controlDX, m_controlDY, m_anchorDX, m_anchorDY })
        w.WriteBits(v, numBits + 2);
}

void FlashShapeRecordCurved::Read(FlashBitReader& r, FlashShapeContext&)
{
    std::uint32_t numBits = 0;
    r.ReadBits(numBits, 4);
    int n = static_cast<int>(numBits) + 2;
    // Control before anchor, as Write puts them; the class declares them the other way round.
    std::int16_t* fields[] = { &m_controlDX, &m_controlDY, &m_anchorDX, &m_anchorDY };
    for (std::int16_t* f : fields) {
        std::uint32_t v = 0;
        r.ReadBits(v, n);
        *f = static_cast<std::int16_t>(SignExtend(v, n));
    }
}

void FlashShapeRecordEnd::Write(FlashBitWriter& w, FlashShapeContext&)
{
    w.WriteBits(0, 6);
}

// ---- shapes -------------------------------------------------------------

FlashShapeRecord& FlashShape::GetRecord(std::size_t i)
{
    // The kind picks the vector, the index the place in it. Adding a record can reallocate that
    // vector, so the returned reference must not be kept across an Add call.
    auto [kind, index] = m_order[i];
    if (kind == Change)
        return m_changes[index];
    if (kind == Straight)
        return m_straights[index];
    return m_curves[index];
}

// Follows the pen: moves are absolute, edges relative. Control points count too, so the box
// encloses each curve but may be larger than it. A move to (100, 200), a line (50, 0) and a curve
// with control (10, 30) and anchor (-10, 20) give 100, 200, 160, 250. An empty shape gives all
// zeros.
FlashRect FlashShape::GetBounds() const
{
    bool any = false;
    std::int64_t x = 0, y = 0;
    std::int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    auto add = [&] {
        if (!any) {
            x1 = x2 = x;
            y1 = y2 = y;
            any = true;
        } else {
            x1 = std::min(x1, x);
            y1 = std::min(y1, y);
            x2 = std::max(x2, x);
            y2 = std::max(y2, y);
        }
    };
    for (auto [kind, index] : m_order) {
        if (kind == Change) {
            const auto& c = m_changes[index];
            if (c.StateMoveTo()) {
                x = c.GetMoveX();
                y = c.GetMoveY();
                add();
            }
        } else if (kind == Straight) {
            x += m_straights[index].GetDX();
            y += m_straights[index].GetDY();
            add();
        } else {
            const auto& c = m_curves[index];
            x += c.GetControlDX();
            y += c.GetControlDY();
            add();
            x += c.GetAnchorDX();
            y += c.GetAnchorDY();
            add();
        }
    }
    return FlashRect(static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1), static_cast<std::int32_t>(x2),
                     static_cast<std::int32_t>(y2));
}

void FlashShape::WriteRecords(FlashBitWriter& w, FlashShapeContext& ctx, bool setVersions)
{
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        FlashShapeRecord& r = GetRecord(i);
        if (setVersions)
            r.SetVersion(ctx.version);
        r.Write(w, ctx);
    }
    // The end record is not part of m_order, so it is added here.
    FlashShapeRecordEnd end;
    end.Write(w, ctx);
}

// Appends to the records the shape already holds, until the end record or a stream failure.
void FlashShape::ReadRecords(FlashBitReader& r, FlashShapeContext& ctx)
{
    std::istream& in = r.GetStream();
    while (in) {
        std::uint32_t edge = 0;
        r.ReadBits(edge, 1);
        // A failed read leaves edge at 0, which would otherwise pass for a change record.
        if (!in)
            break;
        if (!edge) {
            std::uint32_t flags = 0;
            r.ReadBits(flags, 5);
            // Zero flags are the end record.
            if (!in || flags == 0)
                break;
            FlashShapeRecordChange rec;
            rec.SetVersion(ctx.version);
            ctx.flags = static_cast<int>(flags);
            rec.Read(r, ctx);
            if (in)
                AddShapeRecordChange(rec);
        } else {
            std::uint32_t straight = 0;
            r.ReadBits(straight, 1);
            if (straight) {
                FlashShapeRecordStraight rec;
                rec.SetVersion(ctx.version);
                rec.Read(r, ctx);
                if (in)
                    AddShapeRecordStraight(rec);
            } else {
                FlashShapeRecordCurved rec;
                rec.SetVersion(ctx.version);
                rec.Read(r, ctx);
                if (in)
                    AddShapeRecordCurved(rec);
            }
        }
    }
    r.Align();
}

std::ostream& operator<<(std::ostream& out, FlashShape& s)
{
    FlashBitWriter w;
    // There are no style arrays to derive widths from, so both are fixed at 1 bit and records can
    // select index 0 or 1.
    w.WriteBits(1, 4);
    w.WriteBits(1, 4);
    FlashShapeContext ctx;
    ctx.fillBits = 1;
    ctx.lineBits = 1;
    s.WriteRecords(w, ctx, false);
    return out << w;
}

std::istream& operator>>(std::istream& in, FlashShape& s)
{
    FlashBitReader r(in);
    std::uint32_t fillBits = 0, lineBits = 0;
    r.ReadBits(fillBits, 4);
    r.ReadBits(lineBits, 4);
    FlashShapeContext ctx;
    ctx.fillBits = static_cast<int>(fillBits);
    ctx.lineBits = static_cast<int>(lineBits);
    s.ReadRecords(r, ctx);
    return in;
}

std::ostream& operator<<(std::ostream& out, FlashShapeWithStyle& s)
{
    s.m_fills.SetVersion(s.GetVersion());
    s.m_lines.SetVersion(s.GetVersion());
    // The arrays go straight to the stream and must precede the record bits, which stay in w until
    // the end.
    out << s.m_fills << s.m_lines;
    FlashBitWriter w;
    FlashShapeContext ctx;
    ctx.fillBits = UnsignedBitCount(static_cast<std::int32_t>(s.m_fills.GetCount()));
    ctx.lineBits = UnsignedBitCount(static_cast<std::int32_t>(s.m_lines.GetCount()));
    ctx.version = s.GetVersion();
    w.WriteBits(ctx.fillBits, 4);
    w.WriteBits(ctx.lineBits, 4);
    s.WriteRecords(w, ctx, true);
    return out << w;
}

std::istream& operator>>(std::istream& in, FlashShapeWithStyle& s)
{
    s.m_fills.SetVersion(s.GetVersion());
    s.m_lines.SetVersion(s.GetVersion());
    in >> s.m_fills >> s.m_lines;
    if (!in)
        return in;
    FlashBitReader r(in);
    std::uint32_t fillBits = 0, lineBits = 0;
    r.ReadBits(fillBits, 4);
    r.ReadBits(lineBits, 4);
    FlashShapeContext ctx;
    ctx.fillBits = static_cast<int>(fillBits);
    ctx.lineBits = static_cast<int>(lineBits);
    ctx.version = s.GetVersion();
    s.ReadRecords(r, ctx);
    return in;
}

// ---- DefineShape --------------------------------------------------------

std::ostream& FlashTagDefineShapeBase::Write(std::ostream& out)
{
    if (!CheckID(out))
        return out;
    // The body is built in memory because the header in front of it needs its length.
    std::ostringstream body;
    PutU16(body, GetID());
    // Computed afresh from the records; the m_bounds filled by Read is not used.
    body << m_shape.GetBounds();
    m_shape.SetVersion(m_version);
    body << m_shape;
    // A failure inside the string stream would go unnoticed unless carried over to the caller's
    // stream.
    if (!body)
        out.setstate(std::ios::failbit);
    WriteTag(out, m_code, body.str());
    return out;
}

std::istream& FlashTagDefineShapeBase::Read(std::istream& in)
{
    std::uint16_t id;
    if (!GetU16(in, id))
        return in;
    // Replaces the id the constructor took from the counter.
    SetID(id);
    in >> m_bounds;
    // Must come before the shape reads itself, since it passes the version on to its style arrays.
    m_shape.SetVersion(m_version);
    return in >> m_shape;
}
