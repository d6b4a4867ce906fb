#pragma once
// Glyph shapes and embedded fonts: GDI glyph outlines turned into SWF shape
// records, DefineFont2 tags with layout and kerning, and the per-movie table
// of embedded fonts with their font movie files.

#include "recorder/base/AutoDelPtr.h"
#include "recorder/swf/FlashShapes.h"

#include <gdi/wingdi.h>

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// One glyph of a GDI font as SWF shape records (units of a 1024 em).
class CShapeGlyph : public FlashShape, public CBank {
public:
    CShapeGlyph() = default;
    ~CShapeGlyph() override = default;

    // Adds the outline of `ch` (0..255) in the font selected into `dc`; false
    // (nothing added, bounds untouched) when GDI has no outline for it or it
    // holds curves other than lines and quadratic splines.
    virtual bool LoadOutline(HDC dc, unsigned char ch, GLYPHMETRICS& metrics, bool superscript, bool subscript,
                             FlashRect& bounds);

    // The same conversion from a GGO_NATIVE buffer already in memory.
    bool LoadNative(const void* buffer, std::size_t size, bool superscript, FlashRect& bounds);
};

class FlashKerningRecord : public FlashVersionEnabled {
public:
    FlashKerningRecord(std::uint16_t first, std::uint16_t second, std::int16_t adjustment)
        : m_first(first)
        , m_second(second)
        , m_adjustment(adjustment)
    {
    }
    std::uint16_t GetFirst() const { return m_first; }
    std::uint16_t GetSecond() const { return m_second; }
    std::int16_t GetAdjustment() const { return m_adjustment; }
    // Codes as single bytes below version 2, else as u16; then the adjustment.
    friend std::ostream& operator<<(std::ostream& out, const FlashKerningRecord& r);

private:
    std::uint16_t m_first, m_second;
    std::int16_t m_adjustment;
};

class FlashTagDefineFont2ex : public FlashTag, public FlashIDEnabled {
public:
    // `name` stays the caller's.
    FlashTagDefineFont2ex(std::uint8_t flags, const char* name)
        : m_flags(flags)
        , m_name(name ? name : "")
    {
    }

    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override { return in; }

    void AddGlyph(std::uint16_t code, const FlashShape& shape)
    {
        m_codes.push_back(code);
        m_shapes.push_back(shape);
    }
    void SetLayout(std::uint16_t ascent, std::uint16_t descent, std::int16_t leading)
    {
        m_hasLayout = true;
        m_ascent = ascent;
        m_descent = descent;
        m_leading = leading;
    }
    void AddAdvance(std::int16_t a) { m_advances.push_back(a); }
    void AddBounds(const FlashRect& r) { m_bounds.push_back(r); }
    void AddKerning(const FlashKerningRecord& k) { m_kerning.push_back(k); }

    std::uint8_t GetFlags() const { return m_flags; }
    const char* GetName() const { return m_name; }
    bool HasLayout() const { return m_hasLayout; }
    const std::vector<std::uint16_t>& GetCodes() const { return m_codes; }
    const std::vector<FlashShape>& GetShapes() const { return m_shapes; }
    const std::vector<std::int16_t>& GetAdvances() const { return m_advances; }
    const std::vector<FlashRect>& GetBoundsList() const { return m_bounds; }
    const std::vector<FlashKerningRecord>& GetKerning() const { return m_kerning; }
    std::uint16_t GetAscent() const { return m_ascent; }
    std::uint16_t GetDescent() const { return m_descent; }
    std::int16_t GetLeading() const { return m_leading; }

protected:
    // The DefineFont2 body with codes of two bytes (and the wide-codes flag)
    // or of one byte each.
    std::ostream& WriteFont2(std::ostream& out, bool wideCodes, std::uint8_t language);

private:
    std::uint8_t m_flags;
    const char* m_name;
    bool m_hasLayout = false;
    std::vector<std::uint16_t> m_codes;
    std::vector<FlashShape> m_shapes;
    std::uint16_t m_ascent = 0, m_descent = 0;
    std::int16_t m_leading = 0;
    std::vector<std::int16_t> m_advances;
    std::vector<FlashRect> m_bounds;
    std::vector<FlashKerningRecord> m_kerning;
};

// DefineFont2 with one-byte codes, the wide-codes flag clear and language
// code 0.
class FlashTagDefineFont2 : public FlashTagDefineFont2ex {
public:
    FlashTagDefineFont2(std::uint8_t flags, const char* name)
        : FlashTagDefineFont2ex(flags, name)
    {
    }
    std::ostream& Write(std::ostream& out) override { return WriteFont2(out, false, 0); }
};

class CEmbeddedFont : public CBank {
public:
    struct Glyph {
        bool hasBounds = false;
        std::int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
        std::int16_t advance = 0;
    };

    CEmbeddedFont() = default;
    ~CEmbeddedFont() override;

    void AddChar(char ch);
    void AddChars(const char* text);
    bool CreateFont(const char* faceName, BYTE charSet, bool italic, bool bold);
    bool CreateDeviceFont(const char* name, bool italic, bool bold);

    FlashTagDefineFont2ex* GetFontTag() const { return m_tag; }
    std::uint16_t GetFontId() const { return m_tag ? m_tag->GetID() : 0; }
    bool GetGlyphBounds(char ch, FlashRect& bounds) const;
    bool GetAdvance(char ch, std::int16_t& advance) const;
    const TEXTMETRICA& GetTextMetrics() const { return m_metrics; }
    std::size_t GetCharCount() const { return m_chars.size(); }

    // The wide code of a single-byte character (bytes 0x80 to 0xFF as
    // Windows-1252).
    static std::uint16_t WideCode(unsigned char ch);

private:
    bool StartTag(const char* name, bool italic, bool bold);

    std::map<std::uint16_t, unsigned char> m_chars; // wide code -> ANSI character
    std::map<std::uint16_t, Glyph> m_glyphs;
    TEXTMETRICA m_metrics {};
    FlashTagDefineFont2ex* m_tag = nullptr;
};

class CFontManager {
public:
    CFontManager() = default;
    virtual ~CFontManager();
    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;

    void SetOutputFolder(const std::string& folder) { m_folder = folder; }
    bool AddFont(HFONT font, const char* faceName, const char* characters);
    bool AddDeviceFont(const char* name, bool bold, bool italic);
    CEmbeddedFont* FindFont(const char* face, bool italic, bool bold) const;
    bool SetFontCharacterId(const char* face, bool italic, bool bold, std::uint16_t id);
    std::optional<std::uint16_t> GetFontCharacterId(const char* face, bool italic, bool bold) const;
    void ClearCharacterIds();
    std::string GetFileName(const char* face, bool italic, bool bold) const;
    std::string GetExportName(const char* face, bool italic, bool bold) const;
    bool WriteFontMovie(const char* face, bool italic, bool bold);

    // The face name without spaces, with "_italic" and "_bold" as asked.
    static std::string FontKey(const char* face, bool italic, bool bold);
    // The key made safe as a file name: letters, digits, "_" and "-" kept,
    // every other character replaced by "_".
    static std::string SafeFileKey(const std::string& key);

private:
    struct Entry {
        std::string fileName;
        std::string key;
        bool idRecorded = false;
        std::uint16_t id = 0;
        CEmbeddedFont* font = nullptr;
    };
    struct NoCase {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    bool Insert(const std::string& key, CEmbeddedFont* font);

    std::string m_folder;
    std::map<std::string, Entry, NoCase> m_fonts;
};
