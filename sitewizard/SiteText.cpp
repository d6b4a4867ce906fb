/*
 * Turns text of any bytes into forms that can stand inside markup or a script string, and offers
 * small helpers for replacing, trimming, counting and cutting it. HtmlEncodeText, CountCharacters
 * and FirstCharacters step through the text with the same UTF-8 check and take one byte where it
 * fails, so they agree on where a character ends. No state is kept between calls.
 */
#include "sitewizard/SiteText.h"

namespace {

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte
// starts none (overlong forms, surrogates and codes past U+10FFFF are no
// valid sequences).
size_t Utf8SequenceLength(std::string_view text, size_t at)
{
    // `at` must lie inside the text; the caller's loop condition sees to that.
    unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    size_t length;
    unsigned code;
    // The smallest code that needs this length. C3 A9 gives 0xE9 and passes; C0 AF gives 0x2F,
    // below 0x80, and is refused.
    unsigned minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A continuation byte without a lead, or a byte from F8 up.
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// The characters that mean something to HTML, as entities; any other
// character as itself.
std::string_view EntityFor(const char& ch)
{
    static const struct {
        char ch;
        const char* entity;
    } entities[] = { { '&', "&amp;" }, { '<', "&lt;" }, { '>', "&gt;" }, { '"', "&quot;" }, { '\'', "&#39;" } };
    for (const auto& entry : entities)
        if (entry.ch == ch)
            return entry.entity;
    // The view points at the caller's character, hence the reference parameter: a copy would be
    // gone on return.
    return std::string_view(&ch, 1);
}

} // namespace

std::string HtmlEncodeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t at = 0; at < text.size();) {
        size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Moves one byte only, so a valid character right after a damaged one survives.
            ++at;
            continue;
        }
        if (length == 1)
            out += EntityFor(text[at]);
        else
            out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

std::string ScriptEncodeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t at = 0; at < text.size(); ++at) {
        char ch = text[at];
        switch (ch) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '<':
            // Only the backslash is added here; the next pass copies the slash itself.
            out += at + 1 < text.size() && text[at + 1] == '/' ? "<\\" : "<";
            break;
        default:
            out += ch;
            break;
        }
    }
    return out;
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with)
{
    if (what.empty())
        return;
    // Matches are sought in the untouched original, so inserted text is never searched again:
    // "aaa" with "aa" replaced by "b" becomes "ba".
    std::string out;
    size_t at = 0;
    for (size_t found; (found = text.find(what, at)) != std::string::npos; at = found + what.size()) {
        out.append(text, at, found - at);
        out.append(with);
    }
    // `what` is not empty, so `at` is still 0 only when nothing matched.
    if (at == 0)
        return;
    out.append(text, at, std::string::npos);
    text = std::move(out);
}

std::string TrimBlanks(std::string_view text)
{
    size_t begin = text.find_first_not_of(" \t");
    // Without this return, substr would throw on text that is all blanks.
    if (begin == std::string_view::npos)
        return {};
    size_t end = text.find_last_not_of(" \t");
    return std::string(text.substr(begin, end - begin + 1));
}

size_t CountCharacters(std::string_view text)
{
    size_t count = 0;
    for (size_t at = 0; at < text.size(); ++count) {
        size_t length = Utf8SequenceLength(text, at);
        at += length ? length : 1;
    }
    return count;
}

std::string FirstCharacters(std::string_view text, size_t count)
{
    size_t at = 0;
    for (size_t n = 0; n < count && at < text.size(); ++n) {
        size_t length = Utf8SequenceLength(text, at);
        // Whole sequences are taken, so the cut never splits a valid character.
        at += length ? length : 1;
    }
    return std::string(text.substr(0, at));
}
