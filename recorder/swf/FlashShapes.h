/*
 * Holds a shape as an ordered sequence of change, straight and curved records and carries it to
 * and from SWF tags. A caller adds records and style arrays to a FlashShapeWithStyle and hands it
 * to one of the tags, whose Write and Read drive everything below. The version flows from the tag
 * through the shape to its arrays and records, while a FlashShapeContext carries the state that
 * one record leaves for the next.
 */
#pragma once
// Shape records, the two shape containers and the DefineShape2/3 tags.
// A shape keeps its own copy of every record added to it, in the order of
// adding; the shape with styles carries its own fill and line style arrays
// (which refer to the caller's styles: they must outlive the writing).

#include "recorder/swf/FlashRecords.h"
#include "recorder/swf/FlashStyles.h"

#include <utility>
#include <vector>

// The running state of one shape being written or read.
struct FlashShapeContext {
    // Widths in bits of the style indices; a change record with new styles replaces both for the
    // records after it.
    int fillBits = 0;
    int lineBits = 0;
    // Given to each record by a shape with styles; stays 1 for a plain shape.
    int version = 1;
    int flags = 0; // the five flag bits of the style-change record being read
};

// The two directions are not symmetric: Write emits the record's leading type bits itself, while
// Read expects its caller to have consumed them.
class FlashShapeRecord : public FlashVersionEnabled {
public:
    ~FlashShapeRecord() override = default;
    virtual void Write(FlashBitWriter& w, FlashShapeContext& ctx) = 0;
    virtual void Read(FlashBitReader& r, FlashShapeContext& ctx) = 0;
};

// Changes any mix of pen position, selected styles and style arrays. Each has its own flag and
// only flagged values are written, so selecting index 0 differs from leaving the style alone.
class FlashShapeRecordChange : public FlashShapeRecord {
public:
    FlashShapeRecordChange() = default;
    // The position is absolute within the shape, not relative to the pen.
    FlashShapeRecordChange(std::int32_t x, std::int32_t y)
        : m_moveTo(true)
        , m_moveX(x)
        , m_moveY(y)
    {
    }

    // The index must fit the fill width in force where the record is written. Returning the record
    // lets calls be chained.
    FlashShapeRecordChange& ChangeFillStyle0(std::uint16_t index)
    {
        m_fillStyle0 = true;
        m_fill0 = index;
        return *this;
    }
    FlashShapeRecordChange& ChangeFillStyle1(std::uint16_t index)
    {
        m_fillStyle1 = true;
        m_fill1 = index;
        return *this;
    }
    FlashShapeRecordChange& ChangeLineStyle(std::uint16_t index)
    {
        m_lineStyle = true;
        m_line = index;
        return *this;
    }
    // The widths derived from these arrays apply from the next record on; indices set in this one
    // are still written with the earlier widths.
    void SetNewStyles(const FlashFillStyleArray& fills, const FlashLineStyleArray& lines)
    {
        m_newStyles = true;
        m_fills = fills;
        m_lines = lines;
    }

    void Write(FlashBitWriter& w, FlashShapeContext& ctx) override;
    void Read(FlashBitReader& r, FlashShapeContext& ctx) override;

    bool StateNewStyles() const { return m_newStyles; }
    bool StateLineStyle() const { return m_lineStyle; }
    bool StateFillStyle1() const { return m_fillStyle1; }
    bool StateFillStyle0() const { return m_fillStyle0; }
    bool StateMoveTo() const { return m_moveTo; }
    std::uint16_t GetFillStyle0() const { return m_fill0; }
    std::uint16_t GetFillStyle1() const { return m_fill1; }
    std::uint16_t GetLineStyle() const { return m_line; }
    std::int32_t GetMoveX() const { return m_moveX; }
    std::int32_t GetMoveY() const { return m_moveY; }
    const FlashFillStyleArray& GetFillStyles() const { return m_fills; }
    const FlashLineStyleArray& GetLineStyles() const { return m_lines; }

private:
    bool m_newStyles = false, m_lineStyle = false, m_fillStyle1 = false, m_fillStyle0 = false, m_moveTo = false;
    std::uint16_t m_fill0 = 0, m_fill1 = 0, m_line = 0;
    std::int32_t m_moveX = 0, m_moveY = 0;
    FlashFillStyleArray m_fills;
    FlashLineStyleArray m_lines;
};

// A straight edge. Its deltas are kept 32-bit: an edge longer than the
// 16-bit range of one edge record is written as several edge records in a
// row that together cover it.
class FlashShapeRecordStraight : public FlashShapeRecord {
public:
    FlashShapeRecordStraight() = default;
    FlashShapeRecordStraight(std::int32_t dx, std::int32_t dy)
        : m_dx(dx)
        , m_dy(dy)
    {
    }
    void Write(FlashBitWriter& w, FlashShapeContext& ctx) override;
    void Read(FlashBitReader& r, FlashShapeContext& ctx) override;
    std::int32_t GetDX() const { return m_dx; }
    std::int32_t GetDY() const { return m_dy; }

private:
    std::int32_t m_dx = 0, m_dy = 0;
};

// A quadratic curve. The control point is relative to the pen and the anchor is relative to the
// control point, so the pen ends at the sum of both.
class FlashShapeRecordCurved : public FlashShapeRecord {
public:
    FlashShapeRecordCurved() = default;
    void Set(std::int16_t controlDX, std::int16_t controlDY, std::int16_t anchorDX, std::int16_t anchorDY)
    {
        m_controlDX = controlDX;
        m_controlDY = controlDY;
        m_anchorDX = anchorDX;
        m_anchorDY = anchorDY;
    }
    void Write(FlashBitWriter& w, FlashShapeContext& ctx) override;
    void Read(FlashBitReader& r, FlashShapeContext& ctx) override;
    std::int16_t GetAnchorDX() const { return m_anchorDX; }
    std::int16_t GetAnchorDY() const { return m_anchorDY; }
    std::int16_t GetControlDX() const { return m_controlDX; }
    std::int16_t GetControlDY() const { return m_controlDY; }

private:
    std::int16_t m_anchorDX = 0, m_anchorDY = 0, m_controlDX = 0, m_controlDY = 0;
};

// Not stored in a shape: WriteRecords emits one after the last record. Read is empty because
// ReadRecords recognises the end by its zero flags.
class FlashShapeRecordEnd : public FlashShapeRecord {
public:
    void Write(FlashBitWriter& w, FlashShapeContext& ctx) override;
    void Read(FlashBitReader&, FlashShapeContext&) override { }
};

// Each kind of record lives in its own vector, and m_order alone keeps the sequence, so every
// addition must update both.
class FlashShape {
public:
    enum Kind { Change = 0, Straight = 1, Curved = 2 };

    void AddShapeRecordChange(const FlashShapeRecordChange& r)
    {
        m_changes.push_back(r);
        m_order.emplace_back(Change, static_cast<int>(m_changes.size() - 1));
    }
    void AddShapeRecordStraight(const FlashShapeRecordStraight& r)
    {
        m_straights.push_back(r);
        m_order.emplace_back(Straight, static_cast<int>(m_straights.size() - 1));
    }
    void AddShapeRecordCurved(const FlashShapeRecordCurved& r)
    {
        m_curves.push_back(r);
        m_order.emplace_back(Curved, static_cast<int>(m_curves.size() - 1));
    }
    FlashRect GetBounds() const;

    std::size_t GetRecordCount() const { return m_order.size(); }
    Kind GetKind(std::size_t i) const { return static_cast<Kind>(m_order[i].first); }
    // The record at position i of the record sequence.
    FlashShapeRecord& GetRecord(std::size_t i);
    // Here i is a position in the whole sequence, not among the changes, and is not range-checked.
    // GetKind(i) must be Change, or the index would be applied to the wrong vector; the next two
    // getters work alike.
    const FlashShapeRecordChange& GetChange(std::size_t i) const { return m_changes[m_order[i].second]; }
    const FlashShapeRecordStraight& GetStraight(std::size_t i) const { return m_straights[m_order[i].second]; }
    const FlashShapeRecordCurved& GetCurved(std::size_t i) const { return m_curves[m_order[i].second]; }

    // The overload is chosen by static type: a shape with styles passed as FlashShape& is written
    // without its style arrays.
    friend std::ostream& operator<<(std::ostream& out, FlashShape& s);
    friend std::istream& operator>>(std::istream& in, FlashShape& s);

protected:
    // With setVersions, each record takes ctx.version just before it is written; otherwise records
    // keep their own.
    void WriteRecords(FlashBitWriter& w, FlashShapeContext& ctx, bool setVersions);
    void ReadRecords(FlashBitReader& r, FlashShapeContext& ctx);

private:
    std::vector<FlashShapeRecordChange> m_changes;
    std::vector<FlashShapeRecordStraight> m_straights;
    std::vector<FlashShapeRecordCurved> m_curves;
    // Pairs of kind and index into that kind's vector. A change, two straights and a curve give
    // (0,0), (1,0), (1,1), (2,0).
    std::vector<std::pair<int, int>> m_order;
};

// The version must be set before writing or reading, because both operators pass it on to the
// arrays and records.
class FlashShapeWithStyle : public FlashVersionEnabled, public FlashShape {
public:
    // Returns the stored copy, so changes made through the reference affect this shape and not the
    // argument.
    FlashFillStyleArray& SetFillStyleArray(const FlashFillStyleArray& a)
    {
        m_fills = a;
        return m_fills;
    }
    FlashLineStyleArray& SetLineStyleArray(const FlashLineStyleArray& a)
    {
        m_lines = a;
        return m_lines;
    }
    const FlashFillStyleArray& GetFillStyles() const { return m_fills; }
    const FlashLineStyleArray& GetLineStyles() const { return m_lines; }

    friend std::ostream& operator<<(std::ostream& out, FlashShapeWithStyle& s);
    friend std::istream& operator>>(std::istream& in, FlashShapeWithStyle& s);

private:
    FlashFillStyleArray m_fills;
    FlashLineStyleArray m_lines;
};

// Shared body of the shape tags; a derived class contributes just its version and tag code.
class FlashTagDefineShapeBase : public FlashTag, public FlashIDEnabled {
public:
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;

    // The bounds found in the tag by Read, all zeros before that.
    const FlashRect& GetStoredBounds() const { return m_bounds; }
    FlashShapeWithStyle& GetShape() { return m_shape; }
    std::uint16_t GetTagCode() const { return m_code; }

protected:
    // The shape is copied, so later changes must go through GetShape. Version and code must match,
    // since the code tells a reader which layout the body has.
    FlashTagDefineShapeBase(const FlashShapeWithStyle& shape, int version, std::uint16_t code)
        : m_shape(shape)
        , m_version(version)
        , m_code(code)
    {
    }

private:
    FlashRect m_bounds;
    FlashShapeWithStyle m_shape;
    int m_version;
    std::uint16_t m_code;
};

// The default empty shape suits a tag built for reading, which Read then fills.
class FlashTagDefineShape2 : public FlashTagDefineShapeBase {
public:
    explicit FlashTagDefineShape2(const FlashShapeWithStyle& shape = {})
        : FlashTagDefineShapeBase(shape, 2, 22)
    {
    }
};

// In SWF, version 3 is the shape variant whose colours carry alpha.
class FlashTagDefineShape3 : public FlashTagDefineShapeBase {
public:
    explicit FlashTagDefineShape3(const FlashShapeWithStyle& shape = {})
        : FlashTagDefineShapeBase(shape, 3, 32)
    {
    }
};
