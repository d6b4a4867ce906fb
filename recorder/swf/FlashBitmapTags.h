#pragma once
// Bitmap, text field and video stream tags. Pixel data given for writing
// stays the caller's; data read is the tag's own.

#include "recorder/swf/FlashRecords.h"

#include <string>
#include <vector>

// Pixels of a lossless bitmap, laid out as the format defines them (format 5:
// four bytes per pixel, alpha first; formats 3 and 4: rows padded to 32 bits).
class FlashBitmapData {
public:
    FlashBitmapData() = default;
    FlashBitmapData(const std::uint8_t* pixels, std::uint32_t length)
        : m_pixels(pixels)
        , m_length(length)
    {
    }
    // A copy of read data points into the copy's own buffer.
    FlashBitmapData(const FlashBitmapData& o) { *this = o; }
    FlashBitmapData& operator=(const FlashBitmapData& o)
    {
        if (this == &o)
            return *this;
        m_alpha = o.m_alpha;
        m_palette = o.m_palette;
        m_owned = o.m_owned;
        m_length = o.m_length;
        m_pixels = o.m_owned.empty() ? o.m_pixels : m_owned.data() + (o.m_pixels - o.m_owned.data());
        return *this;
    }
    void AddPaletteColor(const FlashRGB& c) { m_palette.push_back(c); }
    void SetAlpha(bool alpha) { m_alpha = alpha; }
    bool GetAlpha() const { return m_alpha; }
    const std::vector<FlashRGB>& GetPalette() const { return m_palette; }
    const std::uint8_t* GetPixels() const { return m_pixels; }
    std::uint32_t GetLength() const { return m_length; }

private:
    friend class FlashTagDefineBitsLosslessBase;
    bool m_alpha = false;
    std::vector<FlashRGB> m_palette;
    const std::uint8_t* m_pixels = nullptr;
    std::uint32_t m_length = 0;
    std::vector<std::uint8_t> m_owned;
};

class FlashTagDefineBitsLosslessBase : public FlashTag, public FlashIDEnabled {
public:
    enum Format : std::uint8_t { Colormapped8 = 3, Rgb15 = 4, Rgb32 = 5 };

    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;

    std::uint8_t GetFormat() const { return m_format; }
    std::uint16_t GetWidth() const { return m_width; }
    std::uint16_t GetHeight() const { return m_height; }
    const FlashBitmapData& GetBitmapData() const { return m_data; }

    // Bytes of pixel data the format needs for the size, rows padded as
    // the format pads them.
    static std::uint64_t PixelBytes(std::uint8_t format, std::uint16_t width, std::uint16_t height);

protected:
    FlashTagDefineBitsLosslessBase(std::uint16_t code, bool alpha, std::uint8_t format, std::uint16_t width,
                                   std::uint16_t height, const FlashBitmapData& data)
        : m_code(code)
        , m_withAlpha(alpha)
        , m_format(format)
        , m_width(width)
        , m_height(height)
        , m_data(data)
    {
    }

private:
    std::uint16_t m_code;
    bool m_withAlpha;
    std::uint8_t m_format;
    std::uint16_t m_width, m_height;
    FlashBitmapData m_data;
};

class FlashTagDefineBitsLossless2 : public FlashTagDefineBitsLosslessBase {
public:
    FlashTagDefineBitsLossless2(std::uint8_t format = 0, std::uint16_t width = 0, std::uint16_t height = 0,
                                const FlashBitmapData& data = {})
        : FlashTagDefineBitsLosslessBase(36, true, format, width, height, data)
    {
    }
};

class FlashTagDefineBitsLossless : public FlashTagDefineBitsLosslessBase {
public:
    FlashTagDefineBitsLossless(std::uint8_t format = 0, std::uint16_t width = 0, std::uint16_t height = 0,
                               const FlashBitmapData& data = {})
        : FlashTagDefineBitsLosslessBase(20, false, format, width, height, data)
    {
    }
};

class FlashTagDefineEditBox : public FlashTag, public FlashIDEnabled {
public:
    enum Flags : std::uint16_t {
        HasText = 0x8000,
        WordWrap = 0x4000,
        Multiline = 0x2000,
        Password = 0x1000,
        ReadOnly = 0x0800,
        HasTextColor = 0x0400,
        HasMaxLength = 0x0200,
        HasFont = 0x0100,
        AutoSize = 0x0040,
        HasLayout = 0x0020,
        NoSelect = 0x0010,
        Border = 0x0008,
        HTML = 0x0002,
        UseOutlines = 0x0001,
    };

    FlashTagDefineEditBox()
        : m_bounds(&m_readBounds)
    {
    }
    FlashTagDefineEditBox(const FlashTagDefineEditBox&) = delete;
    FlashTagDefineEditBox& operator=(const FlashTagDefineEditBox&) = delete;
    FlashTagDefineEditBox(FlashRect* bounds, std::uint16_t flags, std::uint16_t fontId, std::uint16_t fontHeight,
                          const FlashRGB& textColor, std::uint16_t maxLength, std::uint8_t alignment,
                          std::uint16_t leftMargin, std::uint16_t rightMargin, std::uint16_t indent,
                          std::uint16_t leading, const char* variableName, const char* initialText)
        : m_bounds(bounds)
        , m_flags(flags)
        , m_fontId(fontId)
        , m_fontHeight(fontHeight)
        , m_color(textColor)
        , m_maxLength(maxLength)
        , m_alignment(alignment)
        , m_leftMargin(leftMargin)
        , m_rightMargin(rightMargin)
        , m_indent(indent)
        , m_leading(leading)
        , m_variableName(variableName)
        , m_initialText(initialText)
    {
    }

    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;

    const FlashRect& GetBounds() const { return *m_bounds; }
    std::uint16_t GetFlags() const { return m_flags; }
    std::uint16_t GetFontID() const { return m_fontId; }
    std::uint16_t GetFontHeight() const { return m_fontHeight; }
    const FlashRGB& GetTextColor() const { return m_color; }
    std::uint16_t GetMaxLength() const { return m_maxLength; }
    std::uint8_t GetAlignment() const { return m_alignment; }
    std::uint16_t GetLeftMargin() const { return m_leftMargin; }
    std::uint16_t GetRightMargin() const { return m_rightMargin; }
    std::uint16_t GetIndent() const { return m_indent; }
    std::uint16_t GetLeading() const { return m_leading; }
    const char* GetVariableName() const { return m_variableName ? m_variableName : ""; }
    const char* GetInitialText() const { return m_initialText ? m_initialText : ""; }

private:
    FlashRect m_readBounds;
    FlashRect* m_bounds;
    std::uint16_t m_flags = 0, m_fontId = 0, m_fontHeight = 0;
    FlashRGB m_color;
    std::uint16_t m_maxLength = 0;
    std::uint8_t m_alignment = 0;
    std::uint16_t m_leftMargin = 0, m_rightMargin = 0, m_indent = 0, m_leading = 0;
    const char* m_variableName = nullptr;
    const char* m_initialText = nullptr;
    std::string m_readVariableName, m_readInitialText;
};

class FlashTagDefineVideoStream : public FlashTag, public FlashIDEnabled {
public:
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;

    std::uint16_t frameCount = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t deblocking = 0;
    bool smoothing = false;
    std::uint8_t codecId = 0;
};

// Bytes kept as given (JPEG data and tables are neither encoded nor checked).
class FlashByteBlock {
public:
    FlashByteBlock() = default;
    FlashByteBlock(const std::uint8_t* data, std::uint32_t length)
        : m_data(data)
        , m_length(length)
    {
    }
    FlashByteBlock(const FlashByteBlock& o) { *this = o; }
    FlashByteBlock& operator=(const FlashByteBlock& o)
    {
        if (this == &o)
            return *this;
        m_owned = o.m_owned;
        m_length = o.m_length;
        m_data = o.m_owned.empty() ? o.m_data : m_owned.data();
        return *this;
    }
    const std::uint8_t* GetData() const { return m_data; }
    std::uint32_t GetLength() const { return m_length; }
    void Put(std::ostream& out) const { swfio::PutBytes(out, m_data, m_length); }
    bool Get(std::istream& in, std::uint64_t length);

private:
    const std::uint8_t* m_data = nullptr;
    std::uint32_t m_length = 0;
    std::vector<std::uint8_t> m_owned;
};

class FlashTagDefineBits : public FlashTag, public FlashIDEnabled {
public:
    FlashTagDefineBits(const std::uint8_t* data = nullptr, std::uint32_t length = 0)
        : m_jpeg(data, length)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    const FlashByteBlock& GetJPEG() const { return m_jpeg; }

protected:
    FlashTagDefineBits(std::uint16_t code, const std::uint8_t* data, std::uint32_t length)
        : m_code(code)
        , m_jpeg(data, length)
    {
    }

private:
    std::uint16_t m_code = 6;
    FlashByteBlock m_jpeg;
};

class FlashTagDefineBitsJPEG2 : public FlashTagDefineBits {
public:
    FlashTagDefineBitsJPEG2(const std::uint8_t* data = nullptr, std::uint32_t length = 0)
        : FlashTagDefineBits(21, data, length)
    {
    }
};

class FlashTagJPEGTables : public FlashTag {
public:
    FlashTagJPEGTables(const std::uint8_t* data = nullptr, std::uint32_t length = 0)
        : m_tables(data, length)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    const FlashByteBlock& GetTables() const { return m_tables; }

private:
    FlashByteBlock m_tables;
};

class FlashTagDefineBitsJPEG3 : public FlashTag, public FlashIDEnabled {
public:
    FlashTagDefineBitsJPEG3(const std::uint8_t* jpeg = nullptr, std::uint32_t jpegLength = 0,
                            const std::uint8_t* alpha = nullptr, std::uint32_t alphaLength = 0)
        : m_jpeg(jpeg, jpegLength)
        , m_alpha(alpha, alphaLength)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    const FlashByteBlock& GetJPEG() const { return m_jpeg; }
    const FlashByteBlock& GetAlpha() const { return m_alpha; }

private:
    FlashByteBlock m_jpeg, m_alpha;
};
