// DrawText: lines, word wrapping, tab expansion, "&" prefixes, ellipses and
// alignment inside a rectangle, measured with the DC's font and drawn with
// ExtTextOut.
#include "fontengine.h"

#include <win32/rect.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace gdi {
// DrawTextA turns a string into lines in stages: it splits at line breaks, strips prefixes, wraps
// at spaces and shortens with ellipses, then either measures the result or draws it. The stages
// share one Layout, whose width() gives the text extents for wrapping, shortening and alignment,
// so a line is placed by the same rules that broke it. Prefixes go before wrapping because the "&"
// must not count towards the width. The underline position travels with its line as a byte offset
// and becomes pixels at drawing time.
void fillTextRect(HDC hdc, const RECT& r, COLORREF color);
}

namespace {

struct Line {
    std::string text;
    int underline = -1; // byte offset of the prefixed character, or -1
};

struct Layout {
    HDC dc;
    UINT format;
    int tabWidth;

    // The width is summed per run between tabs, with one extra pass at i == s.size() to close the
    // last run. draw() repeats the same walk, so a change to the tab rule belongs in both.
    int width(const std::string& s) const
    {
        int x = 0;
        size_t start = 0;
        for (size_t i = 0; i <= s.size(); ++i) {
            if (i == s.size() || (s[i] == '\t' && (format & DT_EXPANDTABS))) {
                SIZE sz { 0, 0 };
                GetTextExtentPoint32A(dc, s.data() + start, (int)(i - start), &sz);
                x += sz.cx;
                // A tab moves to the next stop strictly to the right: with tabWidth 48, x = 50
                // gives (50 / 48 + 1) * 48 = 96, and x = 48 also gives 96.
                if (i < s.size() && tabWidth > 0)
                    x = (x / tabWidth + 1) * tabWidth;
                start = i + 1;
            }
        }
        return x;
    }

    void draw(int x, int y, const std::string& s, const RECT* clip) const
    {
        UINT options = clip ? ETO_CLIPPED : 0;
        int pos = 0;
        size_t start = 0;
        for (size_t i = 0; i <= s.size(); ++i) {
            if (i == s.size() || (s[i] == '\t' && (format & DT_EXPANDTABS))) {
                int n = (int)(i - start);
                // An empty run, as between two tabs, draws nothing but still advances to the next
                // stop below.
                if (n > 0)
                    ExtTextOutA(dc, x + pos, y, options, clip, s.data() + start, (UINT)n, nullptr);
                SIZE sz { 0, 0 };
                GetTextExtentPoint32A(dc, s.data() + start, n, &sz);
                pos += sz.cx;
                if (i < s.size() && tabWidth > 0)
                    pos = (pos / tabWidth + 1) * tabWidth;
                start = i + 1;
            }
        }
    }
};

// Removes "&" prefixes: "&&" is a literal "&", "&x" underlines x.
Line stripPrefix(const std::string& s, bool keep)
{
    Line line;
    if (keep) {
        line.text = s;
        return line;
    }
    // "&Save && exit" becomes "Save & exit" with underline 0. The first prefixed character wins,
    // and a lone "&" at the very end is dropped.
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != '&' && line.underline < 0)
                line.underline = (int)line.text.size();
        } else if (s[i] == '&') {
            continue;
        }
        line.text.push_back(s[i]);
    }
    return line;
}

// The byte length of the UTF-8 character that ends at `end`.
size_t lastCharLength(const std::string& s, size_t end)
{
    size_t n = 1;
    // Steps back over continuation bytes (10xxxxxx), so shortening cannot cut a character in half.
    // For "é" (C3 A9) the last byte is a continuation and n ends at 2.
    while (n < end && n < 4 && ((unsigned char)s[end - n] & 0xC0) == 0x80)
        ++n;
    return n;
}

// Drops whole characters from the end until the text fits together with the dots. When nothing of
// the text fits, "..." is returned even if it is wider than the limit.
std::string endEllipsis(const Layout& l, const std::string& s, int limit)
{
    if (l.width(s) <= limit)
        return s;
    std::string head = s;
    while (!head.empty() && l.width(head + "...") > limit)
        head.erase(head.size() - lastCharLength(head, head.size()));
    return head + "...";
}

// Keeps the last path component and shortens what comes before it, so "C:\folder\a.txt" may become
// "C:\fo...\a.txt". With no separator, or just a leading one, there is no head to shorten and the
// end is cut instead.
std::string pathEllipsis(const Layout& l, const std::string& s, int limit)
{
    if (l.width(s) <= limit)
        return s;
    size_t sep = s.find_last_of("\\/");
    if (sep == std::string::npos || sep == 0)
        return endEllipsis(l, s, limit);
    std::string head = s.substr(0, sep), tail = s.substr(sep);
    while (!head.empty() && l.width(head + "..." + tail) > limit)
        head.erase(head.size() - lastCharLength(head, head.size()));
    std::string out = head + "..." + tail;
    return l.width(out) <= limit ? out : endEllipsis(l, out, limit);
}

// Greedy wrapping at spaces; a word wider than the line stays whole.
std::vector<std::string> wrap(const Layout& l, const std::string& para, int limit)
{
    std::vector<std::string> out;
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
        size_t end = para.find(' ', i);
        if (end == std::string::npos)
            end = para.size();
        std::string word = para.substr(i, end - i);
        // Two blanks in a row yield an empty word, which adds one blank to the line, so "a  b"
        // keeps both blanks when it fits.
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && l.width(candidate) > limit) {
            out.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        i = end + 1;
        if (end == para.size())
            break;
    }
    out.push_back(line);
    return out;
}

} // namespace

// Returns the text height, or 0 for a null argument or when the DC has no metrics. A negative
// count means a null-terminated string. With DT_CALCRECT the rectangle is written and nothing is
// drawn.
int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format)
{
    if (!text || !rect)
        return 0;
    if (count < 0)
        count = (int)std::strlen(text);
    TEXTMETRICA tm {};
    if (!GetTextMetricsA(dc, &tm))
        return 0;
    Layout l { dc, format, 8 * std::max<int>(1, tm.tmAveCharWidth) };
    std::string all(text, (size_t)count);
    int limit = rect->right - rect->left;

    std::vector<std::string> paragraphs;
    if (format & DT_SINGLELINE) {
        std::string s;
        for (char c : all)
            if (c != '\r' && c != '\n')
                s.push_back(c);
        paragraphs.push_back(s);
    } else {
        std::string cur;
        for (size_t i = 0; i < all.size(); ++i) {
            // "\r\n" is one break, while a lone "\r" or "\n" is a break of its own. "a\n\nb" gives
            // three paragraphs, the middle one empty, which still takes up a line.
            if (all[i] == '\r' || all[i] == '\n') {
                paragraphs.push_back(cur);
                cur.clear();
                if (all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n')
                    ++i;
            } else {
                cur.push_back(all[i]);
            }
        }
        paragraphs.push_back(cur);
    }

    std::vector<Line> lines;
    for (const auto& para : paragraphs) {
        Line stripped = stripPrefix(para, (format & DT_NOPREFIX) != 0);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            // The pieces are the paragraph's own text in order, less the
            // blanks where it broke, so the underline goes to the piece
            // that holds it.
            size_t at = 0;
            for (auto& piece : wrap(l, stripped.text, limit)) {
                // Searching from the end of the previous piece keeps repeated words apart. "Open
                // &file" is stripped with underline 5; split into "Open" and "file", the second
                // piece is found at 5 and gets underline 0.
                at = std::min(stripped.text.find(piece, at), stripped.text.size());
                int underline = stripped.underline >= (int)at && stripped.underline < (int)(at + piece.size())
                    ? stripped.underline - (int)at
                    : -1;
                lines.push_back(Line { piece, underline });
                at += piece.size();
            }
        } else {
            lines.push_back(stripped);
        }
    }
    for (auto& line : lines) {
        if (format & DT_PATH_ELLIPSIS)
            line.text = pathEllipsis(l, line.text, limit);
        else if (format & DT_END_ELLIPSIS)
            line.text = endEllipsis(l, line.text, limit);
        if (line.underline >= (int)line.text.size())
            line.underline = -1;
    }

    int lineHeight = tm.tmHeight;
    int total = lineHeight * (int)lines.size();
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const auto& line : lines)
            widest = std::max(widest, l.width(line.text));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }

    int y = rect->top;
    // Vertical alignment applies to single-line text; wrapped or multi-line text starts at the
    // top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    // The coordinates below are the top left corner of a line, so the DC's own alignment is set
    // aside here and put back after the loop.
    UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    for (const auto& line : lines) {
        int w = l.width(line.text);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (limit - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        l.draw(x, y, line.text, clip);
        if (line.underline >= 0) {
            // The underline runs between the widths of the text before and after its character, so
            // tabs and multi-byte characters are accounted for.
            int from = l.width(line.text.substr(0, (size_t)line.underline));
            size_t n = 1;
            while (line.underline + n < line.text.size()
                   && ((unsigned char)line.text[line.underline + n] & 0xC0) == 0x80)
                ++n;
            int to = l.width(line.text.substr(0, line.underline + n));
            RECT u { x + from, y + tm.tmAscent + 1, x + to, y + tm.tmAscent + 2 };
            if (clip)
                IntersectRect(&u, &u, clip);
            gdi::fillTextRect(dc, u, GetTextColor(dc));
        }
        y += lineHeight;
    }
    SetTextAlign(dc, oldAlign);
    // For aligned single lines the result is the distance from the top of the rectangle to the
    // bottom of the text. A height of 40 and a line of 16, centred, start at 12 and return 28, not
    // 16.
    return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? (y - rect->top) : total;
}
