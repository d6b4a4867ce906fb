// Reading DIALOG and DIALOGEX templates.
#include "dialog_template.h"
#include "byte_reader.h"

#include <win32/unicode.h>

namespace lintavo::user {

namespace {

// Items are limited so that a damaged count cannot make a dialog of
// millions of windows.
constexpr size_t kMaxItems = 4096;

// The template reader: the bounded reader with the templates' name-or-
// ordinal fields.
class Reader : public ByteReader {
public:
    using ByteReader::ByteReader;

    // Tells the three forms of the field apart by its first word: FFFF 0080 is ordinal 0x80, a
    // lone 0000 is an empty text, and any other word is already the first character of a text.
    bool Id(TemplateId* id)
    {
        const ByteReader start = *this;
        WORD first;
        if (!Word(&first))
            return false;
        if (first == 0xFFFF) {
            id->is_ordinal = true;
            return Word(&id->ordinal);
        }
        id->is_ordinal = false;
        if (!first) {
            id->text.clear();
            return true;
        }
        // Only the base part is put back to the saved position. Without the rewind, Text would
        // lose the character taken as `first`.
        static_cast<ByteReader&>(*this) = start;
        return Text(&id->text);
    }
};

bool ReadItem(Reader& r, bool extended, TemplateItem* item)
{
    // Each item starts on a four-byte boundary, while the texts and creation data before it may
    // end anywhere.
    if (!r.Align4())
        return false;
    // The two layouts order the styles differently: extended items put the extended style first,
    // classic ones the plain style.
    if (extended) {
        if (!r.Dword(&item->help_id) || !r.Dword(&item->ex_style) || !r.Dword(&item->style))
            return false;
    } else if (!r.Dword(&item->style) || !r.Dword(&item->ex_style)) {
        return false;
    }
    if (!r.Short(&item->x) || !r.Short(&item->y) || !r.Short(&item->cx) || !r.Short(&item->cy))
        return false;
    if (extended) {
        if (!r.Dword(&item->id))
            return false;
    } else {
        WORD id;
        if (!r.Word(&id))
            return false;
        // A classic id has 16 bits and is widened; an extended one fills all 32.
        item->id = id;
    }
    WORD count;
    if (!r.Id(&item->class_id) || !r.Id(&item->title) || !r.Word(&count))
        return false;
    // The count of the creation data includes itself in neither layout.
    return r.Bytes(count, &item->data);
}

} // namespace

bool ParseDialogTemplate(const BYTE* bytes, size_t size, DialogTemplate* out, std::string* error)
{
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        return false;
    };
    if (!bytes)
        return fail("no template");
    Reader r(bytes, size);
    // Filled locally and moved to `out` only at the end, so a refused template leaves the caller's
    // object untouched.
    DialogTemplate t;
    WORD version = 0, signature = 0;
    // Peeks at the bytes without moving the reader: 01 00 FF FF means extended. Fewer than four
    // bytes leave both words zero, and the classic header read then fails.
    if (size >= 4) {
        version = WORD(bytes[0] | bytes[1] << 8);
        signature = WORD(bytes[2] | bytes[3] << 8);
    }
    t.extended = version == 1 && signature == 0xFFFF;
    WORD count = 0;
    if (t.extended) {
        WORD skip;
        if (!r.Word(&skip) || !r.Word(&skip) || !r.Dword(&t.help_id) || !r.Dword(&t.ex_style) || !r.Dword(&t.style))
            return fail("the template's header is cut short");
    } else if (!r.Dword(&t.style) || !r.Dword(&t.ex_style)) {
        return fail("the template's header is cut short");
    }
    if (!r.Word(&count) || !r.Short(&t.x) || !r.Short(&t.y) || !r.Short(&t.cx) || !r.Short(&t.cy) || !r.Id(&t.menu)
        || !r.Id(&t.class_id) || !r.Text(&t.title))
        return fail("the template's header is cut short");
    // The font fields exist only when the style says so; a wrong decision here would shift every
    // item after them. Bit 0x8 alone counts only in an extended template.
    if (t.style & (0x40 | (t.extended ? 0x8 : 0))) { // DS_SETFONT, DS_FIXEDSYS
        t.has_font = true;
        if (!r.Word(&t.point_size))
            return fail("the template's font is cut short");
        if (t.extended && (!r.Word(&t.weight) || !r.Byte(&t.italic) || !r.Byte(&t.charset)))
            return fail("the template's font is cut short");
        if (!r.Text(&t.face))
            return fail("the template's font is cut short");
    }
    // Checked before the resize, since a WORD count can reach 65535.
    if (count > kMaxItems)
        return fail("the template has too many items");
    t.items.resize(count);
    for (auto& item : t.items)
        if (!ReadItem(r, t.extended, &item))
            return fail("an item of the template is cut short");
    *out = std::move(t);
    return true;
}

} // namespace lintavo::user
