#include "recorder/swf/FlashDisplayTags.h"

#include <cstring>
#include <sstream>

using namespace swfio;

// ---- colour transform ---------------------------------------------------

std::ostream& operator<<(std::ostream& out, FlashColorTransform& t)
{
    bool alpha = t.GetVersion() > 1;
    t.m_add.SetAlphaWriteMode(alpha);
    t.m_mult.SetAlphaWriteMode(alpha);
    int nbits = 0;
    for (const FlashRGB* c : { &t.m_mult, &t.m_add }) {
        nbits = std::max({ nbits, SignedBitCount(c->GetR()), SignedBitCount(c->GetG()), SignedBitCount(c->GetB()) });
        if (alpha)
            nbits = std::max(nbits, SignedBitCount(c->GetA()));
    }
    if (nbits > 15) {
        // The 4-bit width field cannot describe such a channel.
        out.setstate(std::ios::failbit);
        return out;
    }
    FlashBitWriter w;
    w.WriteBits(t.m_hasAdd, 1);
    w.WriteBits(t.m_hasMult, 1);
    w.WriteBits(nbits, 4);
    auto terms = [&](const FlashRGB& c) {
        w.WriteBits(c.GetR(), nbits);
        w.WriteBits(c.GetG(), nbits);
        w.WriteBits(c.GetB(), nbits);
        if (alpha)
            w.WriteBits(c.GetA(), nbits);
    };
    if (t.m_hasMult)
        terms(t.m_mult);
    if (t.m_hasAdd)
        terms(t.m_add);
    return out << w;
}

std::istream& operator>>(std::istream& in, FlashColorTransform& t)
{
    bool alpha = t.GetVersion() > 1;
    t.m_add.SetAlphaWriteMode(alpha);
    t.m_mult.SetAlphaWriteMode(alpha);
    FlashBitReader r(in);
    std::uint32_t hasAdd = 0, hasMult = 0, nbits = 0;
    r.ReadBits(hasAdd, 1);
    r.ReadBits(hasMult, 1);
    r.ReadBits(nbits, 4);
    t.m_hasAdd = hasAdd;
    t.m_hasMult = hasMult;
    auto terms = [&](FlashRGB& c) {
        std::int16_t v[4] = { c.GetR(), c.GetG(), c.GetB(), c.GetA() };
        for (int i = 0; i < (alpha ? 4 : 3); ++i) {
            std::uint16_t u = 0;
            r.ReadBits(u, static_cast<int>(nbits));
            v[i] = SignExtend(u, static_cast<int>(nbits));
        }
        c.Set(v[0], v[1], v[2], v[3]);
    };
    if (t.m_hasMult)
        terms(t.m_mult);
    if (t.m_hasAdd)
        terms(t.m_add);
    r.Align();
    return in;
}

// ---- PlaceObject2 -------------------------------------------------------

void FlashTagPlaceObject2::WriteFields(std::ostream& body, bool hasClipActions)
{
    std::uint8_t flags
        = static_cast<std::uint8_t>(hasClipActions << 7 | m_hasClipDepth << 6 | m_hasName << 5 | m_hasRatio << 4
                                    | m_hasColorTransform << 3 | m_hasMatrix << 2 | m_hasCharacter << 1 | m_move);
    PutU8(body, flags);
    PutU16(body, m_depth);
    if (m_hasCharacter)
        PutU16(body, m_characterId);
    if (m_hasMatrix)
        body << m_matrix;
    if (m_hasColorTransform) {
        m_colorTransform.SetVersion(2); // with alpha
        body << m_colorTransform;
    }
    if (m_hasRatio)
        PutU16(body, m_ratio);
    if (m_hasName)
        PutString(body, m_name.c_str());
    if (m_hasClipDepth)
        PutU16(body, m_clipDepth);
}

std::ostream& FlashTagPlaceObject2::Write(std::ostream& out)
{
    std::ostringstream body;
    WriteFields(body, false);
    if (!body)
        out.setstate(std::ios::failbit);
    WriteTag(out, 26, body.str());
    return out;
}

std::istream& FlashTagPlaceObject2::Read(std::istream& in)
{
    std::uint8_t flags;
    if (!GetU8(in, flags) || !GetU16(in, m_depth))
        return in;
    m_hasClipDepth = flags & 0x40;
    m_hasName = flags & 0x20;
    m_hasRatio = flags & 0x10;
    m_hasColorTransform = flags & 0x08;
    m_hasMatrix = flags & 0x04;
    m_hasCharacter = flags & 0x02;
    m_move = flags & 0x01;
    if (m_hasCharacter && !GetU16(in, m_characterId))
        return in;
    if (m_hasMatrix)
        in >> m_matrix;
    if (m_hasColorTransform) {
        m_colorTransform.SetVersion(2);
        in >> m_colorTransform;
    }
    if (m_hasRatio)
        GetU16(in, m_ratio);
    if (m_hasName)
        GetString(in, m_name);
    if (m_hasClipDepth)
        GetU16(in, m_clipDepth);
    return in;
}

// ---- RemoveObject2, ShowFrame, End --------------------------------------

std::ostream& FlashTagRemoveObject2::Write(std::ostream& out)
{
    out << FlashTagHeader(28, 2);
    PutU16(out, m_depth);
    return out;
}

std::istream& FlashTagRemoveObject2::Read(std::istream& in)
{
    GetU16(in, m_depth);
    return in;
}

std::ostream& FlashTagShowFrame::Write(std::ostream& out)
{
    return out << FlashTagHeader(1, 0);
}
std::ostream& FlashTagEnd::Write(std::ostream& out)
{
    return out << FlashTagHeader(0, 0);
}

// ---- DefineSprite -------------------------------------------------------

int FlashTagSprite::AddFlashTag(FlashSpriteEnabled* tag)
{
    m_tags.push_back(tag);
    if (tag->IsShowFrame())
        return ++m_frameCount;
    return 0;
}

std::ostream& FlashTagSprite::Write(std::ostream& out)
{
    if (!CheckID(out))
        return out;
    std::ostringstream tags;
    for (FlashSpriteEnabled* t : m_tags)
        t->Write(tags);
    FlashTagEnd().Write(tags);
    if (!tags)
        out.setstate(std::ios::failbit);
    std::string bytes = tags.str();
    out << FlashTagHeader(39, static_cast<std::uint32_t>(bytes.size() + 4));
    PutU16(out, GetID());
    PutU16(out, m_frameCount);
    PutBytes(out, bytes.data(), bytes.size());
    return out;
}

std::istream& FlashTagSprite::Read(std::istream& in)
{
    std::uint16_t id, frames;
    if (!GetU16(in, id) || !GetU16(in, frames))
        return in;
    SetID(id);
    m_frameCount = frames;
    for (;;) {
        FlashTagHeader header;
        std::string body;
        if (!ReadTag(in, header, body))
            return in; // a sprite must end with its End tag
        if (header.GetTagCode() == 0)
            return in;
        std::unique_ptr<FlashSpriteEnabled> tag = CreateSpriteTag(header.GetTagCode());
        if (!tag)
            continue;
        if (!ReadTagBody(*tag, header, body)) {
            Fail(in);
            return in;
        }
        m_tags.push_back(tag.get());
        m_owned.push_back(std::move(tag));
    }
}

// ---- SetBackgroundColor -------------------------------------------------

std::ostream& FlashTagBackgroundColor::Write(std::ostream& out)
{
    out << FlashTagHeader(9, 3);
    PutU8(out, m_r);
    PutU8(out, m_g);
    PutU8(out, m_b);
    return out;
}

std::istream& FlashTagBackgroundColor::Read(std::istream& in)
{
    GetU8(in, m_r) && GetU8(in, m_g) && GetU8(in, m_b);
    return in;
}

// ---- ExportAssets, ImportAssets -----------------------------------------

void FlashAssetList::WriteAssets(std::ostream& body) const
{
    PutU16(body, static_cast<std::uint16_t>(m_ids.size()));
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        PutU16(body, m_ids[i]);
        PutString(body, m_names[i]);
    }
}

void FlashAssetList::ReadAssets(std::istream& in)
{
    std::uint16_t count;
    if (!GetU16(in, count))
        return;
    // Each asset takes at least its id and the name's 0 byte.
    if (count * 3ull > Remaining(in)) {
        Fail(in);
        return;
    }
    for (int i = 0; i < count; ++i) {
        std::uint16_t id;
        std::string name;
        if (!GetU16(in, id))
            return;
        GetString(in, name);
        auto buffer = std::make_unique<char[]>(name.size() + 1);
        std::memcpy(buffer.get(), name.c_str(), name.size() + 1);
        AddAsset(buffer.get(), id);
        m_buffers.push_back(std::move(buffer));
    }
}

std::ostream& FlashTagExportAssets::Write(std::ostream& out)
{
    std::ostringstream body;
    WriteAssets(body);
    WriteTag(out, 56, body.str());
    return out;
}

std::istream& FlashTagExportAssets::Read(std::istream& in)
{
    ReadAssets(in);
    return in;
}

std::ostream& FlashTagImportAssets::Write(std::ostream& out)
{
    std::ostringstream body;
    PutString(body, m_url.c_str());
    WriteAssets(body);
    WriteTag(out, 57, body.str());
    return out;
}

std::istream& FlashTagImportAssets::Read(std::istream& in)
{
    GetString(in, m_url);
    ReadAssets(in);
    return in;
}

// ---- PlaceObject, RemoveObject, FreeCharacter ---------------------------

std::ostream& FlashTagPlaceObject::Write(std::ostream& out)
{
    std::ostringstream body;
    PutU16(body, m_characterId);
    PutU16(body, m_depth);
    body << m_matrix;
    if (m_hasColorTransform)
        body << m_colorTransform;
    if (!body)
        out.setstate(std::ios::failbit);
    WriteTag(out, 4, body.str());
    return out;
}

std::istream& FlashTagPlaceObject::Read(std::istream& in)
{
    // The body has no flag for the colour transform: it is there when bytes
    // are left after the matrix.
    std::streampos start = in.tellg();
    if (!GetU16(in, m_characterId) || !GetU16(in, m_depth))
        return in;
    in >> m_matrix;
    if (!in)
        return in;
    std::streampos here = in.tellg();
    if (start != std::streampos(-1) && here != std::streampos(-1)
        && here - start < static_cast<std::streamoff>(m_length)) {
        m_hasColorTransform = true;
        in >> m_colorTransform;
    }
    return in;
}

std::ostream& FlashTagRemoveObject::Write(std::ostream& out)
{
    out << FlashTagHeader(5, 4);
    PutU16(out, m_characterId);
    PutU16(out, m_depth);
    return out;
}

std::istream& FlashTagRemoveObject::Read(std::istream& in)
{
    GetU16(in, m_characterId) && GetU16(in, m_depth);
    return in;
}

std::ostream& FlashTagFreeCharacter::Write(std::ostream& out)
{
    out << FlashTagHeader(3, 2);
    PutU16(out, m_characterId);
    return out;
}

std::istream& FlashTagFreeCharacter::Read(std::istream& in)
{
    GetU16(in, m_characterId);
    return in;
}

// ---- FrameLabel, Protect, EnableDebugger, DefineBitsPointer -------------

std::ostream& FlashTagFrameLabel::Write(std::ostream& out)
{
    std::ostringstream body;
    PutString(body, m_label.c_str());
    WriteTag(out, 43, body.str());
    return out;
}

std::istream& FlashTagFrameLabel::Read(std::istream& in)
{
    GetString(in, m_label);
    return in;
}

std::ostream& FlashTagOptionalText::Write(std::ostream& out)
{
    std::ostringstream body;
    if (m_hasText)
        PutString(body, m_text.c_str());
    WriteTag(out, m_code, body.str());
    return out;
}

std::istream& FlashTagOptionalText::Read(std::istream& in)
{
    m_hasText = Remaining(in) > 0;
    if (m_hasText)
        GetString(in, m_text);
    return in;
}

std::ostream& FlashTagDefineBitsPointer::Write(std::ostream& out)
{
    out << FlashTagHeader(1023, 4);
    PutU32(out, m_value);
    return out;
}

std::istream& FlashTagDefineBitsPointer::Read(std::istream& in)
{
    GetU32(in, m_value);
    return in;
}
