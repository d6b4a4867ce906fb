// How the text of an "Edit" control is laid out: measuring with the
// control's font, breaking into lines, and finding positions and points.
#include "edit_state.h"

#include <algorithm>

namespace lintavo::user::controls::edit {

namespace {

int CharWidth(Edit& e, const char* bytes, size_t length, char32_t c)
{
    auto found = e.widths.find(c);
    if (found != e.widths.end())
        return found->second;
    MeasuringDC measuring(e);
    SIZE size {};
    GetTextExtentPoint32A(measuring.dc(), bytes, int(length), &size);
    e.widths.emplace(c, int(size.cx));
    return int(size.cx);
}

int TabWidth(const Edit& e)
{
    return std::max(1, e.average_width * 8);
}

} // namespace

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

size_t SequenceLength(unsigned char lead)
{
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

char32_t DecodeAt(const std::string& text, size_t at, size_t* length)
{
    unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t n = std::min(SequenceLength(lead), text.size() - at);
    for (size_t i = 1; i < n; ++i)
        if (!IsContinuation(text[at + i]))
            n = i;
    *length = n;
    if (n == 1)
        return lead;
    char32_t c = lead & (0xFF >> (n + 1));
    for (size_t i = 1; i < n; ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return c;
}

DWORD StyleOf(const Edit& e)
{
    return DWORD(GetWindowLongPtrA(e.hwnd, GWL_STYLE));
}

bool Multiline(const Edit& e)
{
    return StyleOf(e) & ES_MULTILINE;
}

bool ReadOnly(const Edit& e)
{
    return StyleOf(e) & ES_READONLY;
}

bool ScrollsHorizontally(const Edit& e)
{
    DWORD style = StyleOf(e);
    return (style & ES_AUTOHSCROLL) || ((style & ES_MULTILINE) && (e.scroll_bars & WS_HSCROLL));
}

bool ScrollsVertically(const Edit& e)
{
    return (StyleOf(e) & ES_AUTOVSCROLL) || (e.scroll_bars & WS_VSCROLL);
}

bool Wraps(const Edit& e)
{
    return Multiline(e) && !ScrollsHorizontally(e);
}

char ShownPassword(const Edit& e)
{
    return Multiline(e) ? 0 : e.password;
}

HFONT FontOf(const Edit& e)
{
    return e.font ? e.font : DefaultControlFont();
}

std::vector<int> Offsets(Edit& e, size_t start, size_t length)
{
    std::vector<int> x(length + 1, 0);
    char password = ShownPassword(e);
    int password_width = password ? CharWidth(e, &password, 1, char32_t(static_cast<unsigned char>(password))) : 0;
    int at = 0;
    size_t i = 0;
    while (i < length) {
        size_t n = 1;
        char32_t c = DecodeAt(e.text, start + i, &n);
        n = std::min(n, length - i);
        for (size_t k = 0; k < n; ++k)
            x[i + k] = at;
        if (password)
            at += password_width;
        else if (c == '\t' && Multiline(e))
            at = (at / TabWidth(e) + 1) * TabWidth(e);
        else
            at += CharWidth(e, e.text.data() + start + i, n, c);
        i += n;
    }
    x[length] = at;
    return x;
}

RECT FormatRect(const Edit& e)
{
    RECT r;
    GetClientRect(e.hwnd, &r);
    r.left += e.left_margin;
    r.right -= e.right_margin;
    r.top += 1;
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

size_t VisibleLines(const Edit& e)
{
    RECT r = FormatRect(e);
    return size_t(std::max<LONG>(1, (r.bottom - r.top) / std::max(1, e.line_height)));
}

void Relayout(Edit& e)
{
    e.lines.clear();
    if (!Multiline(e)) {
        e.lines.push_back({ 0, e.text.size(), e.text.size() });
        return;
    }
    RECT format = FormatRect(e);
    int width = std::max<LONG>(1, format.right - format.left);
    bool wrap = Wraps(e);
    size_t at = 0;
    for (;;) {
        size_t newline = e.text.find('\n', at);
        size_t end = newline == std::string::npos ? e.text.size() : newline;
        size_t next = newline == std::string::npos ? end : newline + 1;
        if (end > at && e.text[end - 1] == '\r' && newline != std::string::npos)
            --end;
        if (wrap && end > at) {
            std::vector<int> x = Offsets(e, at, end - at);
            size_t from = 0;
            size_t length = end - at;
            while (from < length) {
                size_t fit = from;
                while (fit < length && x[fit + 1] - x[from] <= width)
                    ++fit;
                while (fit > from && fit < length && IsContinuation(e.text[at + fit]))
                    --fit;
                if (fit >= length) {
                    e.lines.push_back({ at + from, length - from, next });
                    break;
                }
                // Blanks at the break stay on the line, beyond its edge.
                size_t cut = fit;
                while (cut < length && e.text[at + cut] == ' ')
                    ++cut;
                if (cut == fit) {
                    size_t back = fit;
                    while (back > from && e.text[at + back - 1] != ' ')
                        --back;
                    cut = back > from ? back : fit;
                }
                if (cut == from) { // not even one character fits
                    size_t n = 1;
                    DecodeAt(e.text, at + from, &n);
                    cut = from + n;
                }
                if (cut >= length) {
                    e.lines.push_back({ at + from, length - from, next });
                    break;
                }
                e.lines.push_back({ at + from, cut - from, at + cut });
                from = cut;
            }
        } else {
            e.lines.push_back({ at, end - at, next });
        }
        if (newline == std::string::npos)
            break;
        at = next;
    }
}

size_t LineOf(const Edit& e, size_t position)
{
    auto after = std::upper_bound(e.lines.begin(), e.lines.end(), position,
                                  [](size_t p, const Line& line) { return p < line.start; });
    size_t index = size_t(after - e.lines.begin());
    return index ? index - 1 : 0;
}

size_t LineEnd(const Edit& e, size_t line)
{
    return e.lines[line].start + e.lines[line].length;
}

int LineWidth(Edit& e, size_t line)
{
    return Offsets(e, e.lines[line].start, e.lines[line].length).back();
}

int LineLeft(Edit& e, size_t line)
{
    RECT format = FormatRect(e);
    int room = int(format.right - format.left) - 1;
    int width = LineWidth(e, line);
    int shift = 0;
    DWORD style = StyleOf(e);
    if (width < room) {
        if (style & ES_CENTER)
            shift = (room - width) / 2;
        else if (style & ES_RIGHT)
            shift = room - width;
    }
    return int(format.left) + shift - e.x_offset;
}

int LineTop(const Edit& e, size_t line)
{
    return int(FormatRect(e).top) + (int(line) - int(e.top_line)) * e.line_height;
}

bool AtWrap(const Edit& e, size_t line, size_t position)
{
    return line > 0 && e.lines[line].start == position && e.lines[line - 1].next == position
        && e.lines[line - 1].start + e.lines[line - 1].length == position;
}

size_t CaretLine(const Edit& e)
{
    size_t line = LineOf(e, e.caret);
    return e.at_wrap_end && AtWrap(e, line, e.caret) ? line - 1 : line;
}

POINT PointOn(Edit& e, size_t position, size_t line)
{
    const Line& l = e.lines[line];
    size_t in_line = std::min(position, l.start + l.length) - l.start;
    std::vector<int> x = Offsets(e, l.start, l.length);
    return { LineLeft(e, line) + x[in_line], LineTop(e, line) };
}

POINT PointOf(Edit& e, size_t position)
{
    return PointOn(e, position, LineOf(e, position));
}

size_t PositionFromPoint(Edit& e, POINT point, bool* wrap_end)
{
    RECT format = FormatRect(e);
    int row = point.y < format.top ? -1 : int((point.y - format.top) / std::max(1, e.line_height));
    long target = long(e.top_line) + row;
    size_t line = size_t(std::clamp<long>(target, 0, long(e.lines.size()) - 1));
    const Line& l = e.lines[line];
    std::vector<int> x = Offsets(e, l.start, l.length);
    int left = LineLeft(e, line);
    size_t best = 0;
    for (size_t i = 1; i <= l.length; ++i) {
        if (i < l.length && IsContinuation(e.text[l.start + i]))
            continue;
        int middle = left + (x[best] + x[i]) / 2;
        if (point.x < middle)
            break;
        best = i;
    }
    if (wrap_end)
        *wrap_end = best == l.length && line + 1 < e.lines.size() && AtWrap(e, line + 1, l.start + best);
    return l.start + best;
}

size_t PreviousCharacter(const Edit& e, size_t position)
{
    if (position == 0)
        return 0;
    if (position >= 2 && e.text.compare(position - 2, 2, "\r\n") == 0)
        return position - 2;
    size_t p = position - 1;
    while (p > 0 && IsContinuation(e.text[p]))
        --p;
    return p;
}

size_t NextCharacter(const Edit& e, size_t position)
{
    if (position >= e.text.size())
        return e.text.size();
    if (e.text.compare(position, 2, "\r\n") == 0)
        return position + 2;
    size_t n = 1;
    DecodeAt(e.text, position, &n);
    return position + n;
}

size_t PreviousWord(const Edit& e, size_t position)
{
    size_t p = position;
    while (p > 0 && IsBlank(e.text[p - 1]))
        --p;
    while (p > 0 && !IsBlank(e.text[p - 1]))
        --p;
    return p;
}

size_t NextWord(const Edit& e, size_t position)
{
    size_t p = position;
    while (p < e.text.size() && !IsBlank(e.text[p]))
        ++p;
    while (p < e.text.size() && IsBlank(e.text[p]))
        ++p;
    return p;
}

size_t Snap(const Edit& e, size_t position)
{
    position = std::min(position, e.text.size());
    while (position > 0 && position < e.text.size() && IsContinuation(e.text[position]))
        --position;
    return position;
}

size_t SelectionStart(const Edit& e)
{
    return std::min(e.anchor, e.caret);
}

size_t SelectionEnd(const Edit& e)
{
    return std::max(e.anchor, e.caret);
}

bool HasSelection(const Edit& e)
{
    return e.anchor != e.caret;
}

} // namespace lintavo::user::controls::edit
