// Reading DIALOG and DIALOGEX templates.
#include "dialog_template.h"

#include <win32/unicode.h>

namespace lintavo::user {

namespace {

// Items are limited so that a damaged count cannot make a dialog of
// millions of windows.
constexpr size_t kMaxItems = 4096;

class Reader {
public:
    Reader(const BYTE* bytes, size_t size)
        : m_bytes(bytes)
        , m_size(size)
    {
    }

    bool Word(WORD* value)
    {
        if (m_at > m_size || m_size - m_at < 2)
            return false;
        *value = WORD(m_bytes[m_at] | m_bytes[m_at + 1] << 8);
        m_at += 2;
        return true;
    }
    bool Dword(DWORD* value)
    {
        WORD lo, hi;
        if (!Word(&lo) || !Word(&hi))
            return false;
        *value = DWORD(lo) | DWORD(hi) << 16;
        return true;
    }
    bool Short(short* value)
    {
        WORD w;
        if (!Word(&w))
            return false;
        *value = short(w);
        return true;
    }
    bool Byte(BYTE* value)
    {
        if (m_at >= m_size)
            return false;
        *value = m_bytes[m_at++];
        return true;
    }
    // A zero-terminated UTF-16 text, as UTF-8.
    bool Text(std::string* out)
    {
        std::u16string units;
        for (;;) {
            WORD unit;
            if (!Word(&unit))
                return false;
            if (!unit)
                break;
            units.push_back(char16_t(unit));
        }
        out->clear();
        if (units.empty())
            return true;
        int n = WideCharToMultiByte(CP_UTF8, 0, units.data(), int(units.size()), nullptr, 0, nullptr, nullptr);
        if (n <= 0)
            return false;
        out->resize(size_t(n));
        WideCharToMultiByte(CP_UTF8, 0, units.data(), int(units.size()), out->data(), n, nullptr, nullptr);
        return true;
    }
    bool Id(TemplateId* id)
    {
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
        m_at -= 2;
        return Text(&id->text);
    }
    bool Bytes(size_t count, std::vector<BYTE>* out)
    {
        if (count > m_size - m_at)
            return false;
        out->assign(m_bytes + m_at, m_bytes + m_at + count);
        m_at += count;
        return true;
    }
    bool Align4()
    {
        size_t aligned = (m_at + 3) & ~size_t(3);
        if (aligned > m_size) {
            m_at = m_size;
            return false;
        }
        m_at = aligned;
        return true;
    }

private:
    const BYTE* m_bytes;
    size_t m_size;
    size_t m_at { 0 };
};

bool ReadItem(Reader& r, bool extended, TemplateItem* item)
{
    if (!r.Align4())
        return false;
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
    DialogTemplate t;
    WORD version = 0, signature = 0;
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
    if (t.style & (0x40 | (t.extended ? 0x8 : 0))) { // DS_SETFONT, DS_FIXEDSYS
        t.has_font = true;
        if (!r.Word(&t.point_size))
            return fail("the template's font is cut short");
        if (t.extended && (!r.Word(&t.weight) || !r.Byte(&t.italic) || !r.Byte(&t.charset)))
            return fail("the template's font is cut short");
        if (!r.Text(&t.face))
            return fail("the template's font is cut short");
    }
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
