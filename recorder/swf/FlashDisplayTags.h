/*
 * Keeps the fields of each movie tag in an object, writes them through the virtual Write and
 * parses them back through Read where a class overrides it. Tags that derive from
 * FlashSpriteEnabled can be handed to a FlashTagSprite, which stores pointers to them and counts
 * frames; tags that derive from FlashTag directly cannot. Optional fields travel with a flag that
 * says whether they are present, and the getters return the stored value either way, so callers
 * test the flag first. Tag and asset name pointers handed in for writing are borrowed and have to
 * live until Write has run.
 */
#pragma once
// Display list and movie control tags: placing, moving and removing
// characters, frames, sprites, the background colour, exported and imported
// names, labels, and the colour transform placements carry.

#include "recorder/swf/FlashRecords.h"

#include <memory>
#include <string>
#include <vector>

// Add and mult terms are optional and independent: setting one leaves the other's flag as it was,
// and a default object has neither.
class FlashColorTransform : public FlashVersionEnabled {
public:
    void SetAddTerms(const FlashRGB& c)
    {
        m_hasAdd = true;
        m_add = c;
    }
    void SetMultTerms(const FlashRGB& c)
    {
        m_hasMult = true;
        m_mult = c;
    }
    bool HasAddTerms() const { return m_hasAdd; }
    bool HasMultTerms() const { return m_hasMult; }
    const FlashRGB& GetAddTerms() const { return m_add; }
    const FlashRGB& GetMultTerms() const { return m_mult; }

    // Both operators take a non-const reference, so a const transform, such as the one a
    // placement's GetColorTransform returns, has to be copied before it can be streamed.
    friend std::ostream& operator<<(std::ostream& out, FlashColorTransform& t);
    friend std::istream& operator>>(std::istream& in, FlashColorTransform& t);

private:
    // The flags tell an absent set of terms from one that was set to default values; the FlashRGB
    // alone cannot show the difference.
    bool m_hasAdd = false;
    bool m_hasMult = false;
    FlashRGB m_add, m_mult;
};

// Depth is the one field without a flag, as a placement needs it in any case. Each optional field
// has a flag that its setter raises and no setter lowers, so an object reused for a second
// placement still carries the optional fields of the first.
class FlashTagPlaceObject2 : public FlashSpriteEnabled {
public:
    FlashTagPlaceObject2() = default;
    // Depth comes first here, while FlashTagPlaceObject takes the character id first. Both are
    // u16, so swapped arguments compile silently.
    FlashTagPlaceObject2(std::uint16_t depth, std::uint16_t characterId)
        : m_hasCharacter(true)
        , m_depth(depth)
        , m_characterId(characterId)
    {
    }
    FlashTagPlaceObject2(std::uint16_t depth, std::uint16_t characterId, const FlashMatrix& matrix)
        : m_hasCharacter(true)
        , m_hasMatrix(true)
        , m_depth(depth)
        , m_characterId(characterId)
        , m_matrix(matrix)
    {
    }

    // In the SWF format a clip depth turns the placed character into a mask for the depths above
    // its own, up to and including this one.
    void SetClipDepth(std::uint16_t depth)
    {
        m_hasClipDepth = true;
        m_clipDepth = depth;
    }
    // Null is stored as an empty name, yet HasName() is true afterwards; leave the call out to
    // place without a name.
    void SetName(const char* name)
    {
        m_hasName = true;
        m_name = name ? name : "";
    }
    void SetCharacterId(std::uint16_t id)
    {
        m_hasCharacter = true;
        m_characterId = id;
    }
    void SetMatrix(const FlashMatrix& m)
    {
        m_hasMatrix = true;
        m_matrix = m;
    }
    void SetColorTransform(const FlashColorTransform& t)
    {
        m_hasColorTransform = true;
        m_colorTransform = t;
    }
    void SetRatio(std::uint16_t ratio)
    {
        m_hasRatio = true;
        m_ratio = ratio;
    }
    // In the SWF format a move without a character changes what already stands at the depth, a
    // move with one replaces it, and a character without a move places a new one. Nothing here
    // couples the two, so the caller has to set the right pair.
    void SetMove(bool move) { m_move = move; }
    void SetDepth(std::uint16_t depth) { m_depth = depth; }

    bool HasName() const { return m_hasName; }
    bool HasCharacter() const { return m_hasCharacter; }
    bool IsMove() const { return m_move; }
    bool HasMatrix() const { return m_hasMatrix; }
    bool HasColorTransform() const { return m_hasColorTransform; }
    bool HasRatio() const { return m_hasRatio; }
    bool HasClipDepth() const { return m_hasClipDepth; }
    std::uint16_t GetDepth() const { return m_depth; }
    const std::string& GetName() const { return m_name; }
    // Returns 0 when no id was set, so HasCharacter() decides whether the value means anything.
    std::uint16_t GetCharacterId() const { return m_characterId; }
    const FlashMatrix& GetMatrix() const { return m_matrix; }
    const FlashColorTransform& GetColorTransform() const { return m_colorTransform; }
    std::uint16_t GetRatio() const { return m_ratio; }
    std::uint16_t GetClipDepth() const { return m_clipDepth; }

    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;

protected:
    // Writes the flags and the fields up to the clip depth; the ex form
    // adds its clip actions behind them.
    void WriteFields(std::ostream& body, bool hasClipActions);

private:
    // All flags start false: a default object holds nothing but depth 0 until setters or Read fill
    // it.
    bool m_hasName = false, m_hasCharacter = false, m_move = false, m_hasMatrix = false, m_hasColorTransform = false,
         m_hasRatio = false, m_hasClipDepth = false;
    std::uint16_t m_depth = 0;
    std::string m_name;
    std::uint16_t m_characterId = 0;
    FlashMatrix m_matrix;
    FlashColorTransform m_colorTransform;
    std::uint16_t m_ratio = 0;
    std::uint16_t m_clipDepth = 0;
};

// Depth alone is enough, since a display list holds at most one character at a depth;
// FlashTagRemoveObject names the character as well.
class FlashTagRemoveObject2 : public FlashSpriteEnabled {
public:
    explicit FlashTagRemoveObject2(std::uint16_t depth = 0)
        : m_depth(depth)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    std::uint16_t GetDepth() const { return m_depth; }

private:
    std::uint16_t m_depth;
};

// Answers true to IsShowFrame so that code holding just a FlashSpriteEnabled pointer can tell
// where a frame ends without knowing the class.
class FlashTagShowFrame : public FlashSpriteEnabled {
public:
    std::ostream& Write(std::ostream& out) override;
    bool IsShowFrame() override { return true; }
};

// Closes a list of tags, so it has to be the last one written; WriteFontMovie in the font manager
// ends its movie with it.
class FlashTagEnd : public FlashSpriteEnabled {
public:
    std::ostream& Write(std::ostream& out) override;
};

// A movie clip. The control tags stay the caller's; the tags the sprite read
// are its own.
class FlashTagSprite : public FlashTag, public FlashIDEnabled {
public:
    // Returns the new frame count when the tag ends a frame, else 0.
    int AddFlashTag(FlashSpriteEnabled* tag);
    std::uint16_t GetFrameCount() const { return m_frameCount; }
    std::size_t GetTagCount() const { return m_tags.size(); }
    // The pointer stays with its owner, and `i` is not checked: it must be below GetTagCount().
    FlashSpriteEnabled* GetTag(std::size_t i) const { return m_tags[i]; }

    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;

private:
    // Borrowed and owned tags stand side by side here in playing order, so nothing may be deleted
    // through this list.
    std::vector<FlashSpriteEnabled*> m_tags;
    // Holds the tags that were read and frees them with the sprite. The unique_ptrs also make a
    // sprite impossible to copy, so two sprites cannot end up owning the same tags.
    std::vector<std::unique_ptr<FlashSpriteEnabled>> m_owned;
    std::uint16_t m_frameCount = 0;
};

// Derives from FlashTag alone, so AddFlashTag does not take it: the colour belongs to the whole
// movie and not to a clip.
class FlashTagBackgroundColor : public FlashTag {
public:
    // Without arguments the colour is black (0, 0, 0).
    FlashTagBackgroundColor(std::uint8_t r = 0, std::uint8_t g = 0, std::uint8_t b = 0)
        : m_r(r)
        , m_g(g)
        , m_b(b)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    std::uint8_t GetR() const { return m_r; }
    std::uint8_t GetG() const { return m_g; }
    std::uint8_t GetB() const { return m_b; }

private:
    std::uint8_t m_r, m_g, m_b;
};

// Names and ids of exported (or imported) characters. Names given for
// writing stay the caller's; names read are the tag's own.
class FlashAssetList {
public:
    // Stores the pointer and not the text, so the name must stay alive and unchanged until the tag
    // has been written.
    void AddAsset(const char* name, std::uint16_t characterId)
    {
        m_names.push_back(name);
        m_ids.push_back(characterId);
    }
    std::size_t GetAssetCount() const { return m_ids.size(); }
    // For a name that was read, the pointer is valid only as long as this list; `i` must be below
    // GetAssetCount().
    const char* GetAssetName(std::size_t i) const { return m_names[i]; }
    std::uint16_t GetAssetID(std::size_t i) const { return m_ids[i]; }

protected:
    void WriteAssets(std::ostream& body) const;
    void ReadAssets(std::istream& in);

private:
    // Parallel to m_ids: entry i of both describes one asset, so the two must grow together.
    std::vector<const char*> m_names;
    std::vector<std::uint16_t> m_ids;
    // Backs the names that were read. When this vector grows, the unique_ptrs move but the char
    // arrays stay where they are, so the pointers in m_names remain valid.
    std::vector<std::unique_ptr<char[]>> m_buffers;
};

class FlashTagExportAssets : public FlashTag, public FlashAssetList {
public:
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
};

// The URL tells the player which movie exports the listed names. Unlike those names it is copied,
// so the caller's string may go away after construction; null becomes an empty URL.
class FlashTagImportAssets : public FlashTag, public FlashAssetList {
public:
    explicit FlashTagImportAssets(const char* url = "")
        : m_url(url ? url : "")
    {
    }
    const std::string& GetURL() const { return m_url; }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;

private:
    std::string m_url;
};

// Character, depth and matrix are mandatory in this older form and have no flags; just the colour
// transform is optional.
class FlashTagPlaceObject : public FlashSpriteEnabled {
public:
    FlashTagPlaceObject() = default;
    FlashTagPlaceObject(std::uint16_t characterId, std::uint16_t depth, const FlashMatrix& matrix)
        : m_characterId(characterId)
        , m_depth(depth)
        , m_matrix(matrix)
    {
    }
    // There is no setter for the transform: a caller who wants one written has to pass it here.
    FlashTagPlaceObject(std::uint16_t characterId, std::uint16_t depth, const FlashMatrix& matrix,
                        const FlashColorTransform& transform)
        : m_characterId(characterId)
        , m_depth(depth)
        , m_matrix(matrix)
        , m_hasColorTransform(true)
        , m_colorTransform(transform)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    std::uint16_t GetCharacterId() const { return m_characterId; }
    std::uint16_t GetDepth() const { return m_depth; }
    const FlashMatrix& GetMatrix() const { return m_matrix; }
    bool HasColorTransform() const { return m_hasColorTransform; }
    const FlashColorTransform& GetColorTransform() const { return m_colorTransform; }

private:
    std::uint16_t m_characterId = 0;
    std::uint16_t m_depth = 0;
    FlashMatrix m_matrix;
    bool m_hasColorTransform = false;
    FlashColorTransform m_colorTransform;
};

class FlashTagRemoveObject : public FlashSpriteEnabled {
public:
    // Character id first, then depth, as in FlashTagPlaceObject; the RemoveObject2 form takes a
    // depth only.
    FlashTagRemoveObject(std::uint16_t characterId = 0, std::uint16_t depth = 0)
        : m_characterId(characterId)
        , m_depth(depth)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    std::uint16_t GetCharacterId() const { return m_characterId; }
    std::uint16_t GetDepth() const { return m_depth; }

private:
    std::uint16_t m_characterId, m_depth;
};

class FlashTagFreeCharacter : public FlashTag {
public:
    explicit FlashTagFreeCharacter(std::uint16_t characterId = 0)
        : m_characterId(characterId)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    std::uint16_t GetCharacterId() const { return m_characterId; }

private:
    std::uint16_t m_characterId;
};

// In the SWF format a label names the frame whose tags it stands among, so it has to be written
// before that frame's ShowFrame. The text is copied, and null counts as empty.
class FlashTagFrameLabel : public FlashTag {
public:
    explicit FlashTagFrameLabel(const char* label = "")
        : m_label(label ? label : "")
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    const std::string& GetLabel() const { return m_label; }

private:
    std::string m_label;
};

// Protect and EnableDebugger: an optional text (a password hash, as given).
class FlashTagOptionalText : public FlashTag {
public:
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    bool HasText() const { return m_hasText; }
    const std::string& GetText() const { return m_text; }

protected:
    // Null and an empty string differ: null means the tag has no text, while "" makes HasText()
    // true with an empty GetText(). Protected, because the tag code has to come from a subclass.
    FlashTagOptionalText(std::uint16_t code, const char* text)
        : m_code(code)
        , m_hasText(text != nullptr)
        , m_text(text ? text : "")
    {
    }

private:
    std::uint16_t m_code;
    bool m_hasText;
    std::string m_text;
};

// 24 is the Protect code of the format. The default null gives the tag without a password.
class FlashTagProtect : public FlashTagOptionalText {
public:
    explicit FlashTagProtect(const char* text = nullptr)
        : FlashTagOptionalText(24, text)
    {
    }
};

// Same content as Protect under code 58, with the same difference between null and an empty text.
class FlashTagEnableDebugger : public FlashTagOptionalText {
public:
    explicit FlashTagEnableDebugger(const char* text = nullptr)
        : FlashTagOptionalText(58, text)
    {
    }
};

class FlashTagDefineBitsPointer : public FlashTag {
public:
    explicit FlashTagDefineBitsPointer(std::uint32_t value = 0)
        : m_value(value)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    std::uint32_t GetValue() const { return m_value; }

private:
    std::uint32_t m_value;
};

// The tag classes that may stand inside a sprite, by tag code; null for a
// code that has none (the sprite reader skips such tags).
std::unique_ptr<FlashSpriteEnabled> CreateSpriteTag(std::uint16_t code);
