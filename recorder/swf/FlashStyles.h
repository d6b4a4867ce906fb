#pragma once
// Fill and line styles and the style arrays a shape carries. A style's
// version is the DefineShape version of the tag it ends up in; colours carry
// alpha when it is greater than 2.
//
// Arrays refer to the styles a caller added without owning them; styles an
// array created while reading are owned. Ownership of read styles is shared
// between an array and its copies, so a style-change record that read new
// styles keeps them alive inside every shape that copied it, and each style
// is deleted exactly once, with the last copy.

#include "recorder/swf/FlashRecords.h"

#include <memory>
#include <vector>

class FlashFillStyle : public FlashVersionEnabled {
public:
    ~FlashFillStyle() override = default;
    virtual std::ostream& Write(std::ostream& out) { return out; }
    virtual std::istream& Read(std::istream& in) { return in; }
    std::uint8_t GetType() const { return m_type; }

protected:
    std::uint8_t m_type = 0;
};
std::ostream& operator<<(std::ostream& out, FlashFillStyle& s);
std::istream& operator>>(std::istream& in, FlashFillStyle& s);

class FlashFillStyleSolid : public FlashFillStyle {
public:
    FlashFillStyleSolid() = default;
    explicit FlashFillStyleSolid(const FlashRGB& c)
        : m_color(c)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    const FlashRGB& GetColor() const { return m_color; }

private:
    FlashRGB m_color;
};

class FlashFillStyleBitmap : public FlashFillStyle {
public:
    FlashFillStyleBitmap() = default;
    FlashFillStyleBitmap(std::uint16_t bitmapId, const FlashMatrix& matrix, bool repeating)
        : m_bitmapId(bitmapId)
        , m_matrix(matrix)
        , m_repeating(repeating)
    {
        m_type = repeating ? 0x40 : 0x41;
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    std::uint16_t GetBitmapID() const { return m_bitmapId; }
    const FlashMatrix& GetMatrix() const { return m_matrix; }
    bool IsRepeating() const { return m_repeating; }

private:
    std::uint16_t m_bitmapId = 0;
    FlashMatrix m_matrix;
    bool m_repeating = false;
};

class FlashGradientRecord : public FlashVersionEnabled {
public:
    void Add(std::uint8_t ratio, const FlashRGB& color)
    {
        m_ratios.push_back(ratio);
        m_colors.push_back(color);
    }
    std::size_t GetCount() const { return m_ratios.size(); }
    std::uint8_t GetRatio(std::size_t i) const { return m_ratios[i]; }
    const FlashRGB& GetColor(std::size_t i) const { return m_colors[i]; }

    friend std::ostream& operator<<(std::ostream& out, FlashGradientRecord& g);
    friend std::istream& operator>>(std::istream& in, FlashGradientRecord& g);

private:
    std::vector<std::uint8_t> m_ratios;
    std::vector<FlashRGB> m_colors;
};

class FlashFillStyleGradient : public FlashFillStyle {
public:
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    const FlashMatrix& GetMatrix() const { return m_matrix; }
    const FlashGradientRecord& GetGradient() const { return m_gradient; }

private:
    FlashMatrix m_matrix;
    FlashGradientRecord m_gradient;
};

class FlashLineStyle : public FlashVersionEnabled {
public:
    FlashLineStyle() = default;
    FlashLineStyle(std::uint16_t width, const FlashRGB& color)
        : m_width(width)
        , m_color(color)
    {
    }
    std::uint16_t GetWidth() const { return m_width; }
    const FlashRGB& GetColor() const { return m_color; }

    friend std::ostream& operator<<(std::ostream& out, FlashLineStyle& s);
    friend std::istream& operator>>(std::istream& in, FlashLineStyle& s);

private:
    std::uint16_t m_width = 0;
    FlashRGB m_color;
};

class FlashFillStyleArray : public FlashVersionEnabled {
public:
    // Returns the new number of styles: the index style-change records use.
    int AddFillStyle(FlashFillStyle* style)
    {
        m_styles.push_back(style);
        return static_cast<int>(m_styles.size());
    }
    std::size_t GetCount() const { return m_styles.size(); }
    FlashFillStyle* GetStyle(std::size_t i) const { return m_styles[i]; }

    friend std::ostream& operator<<(std::ostream& out, FlashFillStyleArray& a);
    friend std::istream& operator>>(std::istream& in, FlashFillStyleArray& a);

private:
    std::vector<FlashFillStyle*> m_styles;
    std::vector<std::shared_ptr<FlashFillStyle>> m_owned;
};

class FlashLineStyleArray : public FlashVersionEnabled {
public:
    int AddLineStyle(FlashLineStyle* style)
    {
        m_styles.push_back(style);
        return static_cast<int>(m_styles.size());
    }
    std::size_t GetCount() const { return m_styles.size(); }
    FlashLineStyle* GetStyle(std::size_t i) const { return m_styles[i]; }

    friend std::ostream& operator<<(std::ostream& out, FlashLineStyleArray& a);
    friend std::istream& operator>>(std::istream& in, FlashLineStyleArray& a);

private:
    std::vector<FlashLineStyle*> m_styles;
    std::vector<std::shared_ptr<FlashLineStyle>> m_owned;
};
