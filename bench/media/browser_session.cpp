/*
 * Simulates someone reading a documentation page in a browser and renders it with GDI, one 32-bit
 * bottom-up frame per call of Next. The constructor lays out the whole page, paints it into a tall
 * bitmap of its own and draws the tabs, tool bar and task bar into the screen bitmap. From the
 * second frame on, Step advances a randomly chosen action and repaints just the page lines it
 * changes. DrawViewport then copies the visible slice of the page to the screen, and the pointer
 * is added to the caller's copy alone. Every random choice advances one shared seed.
 */
#include "browser_session.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <string>
#include <tuple>

namespace bench_media {
namespace {

// Screen layout, top-down: tab strip, tool bar with the address field, the
// page's viewport (section list on the left, page, scroll bar) and the task
// bar with a clock.
constexpr int kChrome = 85, kTaskBar = 40, kViewport = BrowserSession::kHeight - kChrome - kTaskBar;
constexpr int kSideList = 300, kScrollBar = 15;
constexpr int kPageWidth = BrowserSession::kWidth - kSideList - kScrollBar;
// The text column in page pixels: Layout wraps paragraphs at kTextRight, 954 pixels after
// kTextLeft.
constexpr int kTextLeft = 56, kTextRight = 1010;
// Smooth scrolling spreads one wheel notch over five frames.
constexpr int kNotch[] = { 48, 36, 22, 10, 4 };

constexpr COLORREF kWhite = RGB(255, 255, 255), kInk = RGB(32, 33, 36), kLink = RGB(26, 92, 200),
                   kCodeBack = RGB(246, 248, 250), kSelection = RGB(179, 215, 254);

// Layout and Step index this with a literal Random(72), the number of entries here, and section
// titles take entries 14 to 53 ("returns" to "null"), so a change of length or order has to be
// matched there.
const char* const kWords[] = {
    "the",       "a",        "of",       "to",      "and",        "is",       "in",       "for",      "with",
    "that",      "this",     "be",       "can",     "when",       "returns",  "value",    "buffer",   "stream",
    "handle",    "request",  "optional", "default", "string",     "number",   "object",   "callback", "error",
    "parameter", "function", "method",   "option",  "client",     "server",   "response", "header",   "field",
    "timeout",   "retry",    "set",      "called",  "instead",    "before",   "after",    "each",     "every",
    "list",      "item",     "key",      "index",   "connection", "returned", "passed",   "empty",    "null",
    "example",   "see",      "also",     "note",    "only",       "if",       "not",      "or",       "as",
    "an",        "by",       "on",       "from",    "its",        "are",      "may",      "must",     "will",
};
// Layout picks with Random(10), so at least ten entries must remain.
const char* const kCode[] = {
    "const client = new LedgerClient({ endpoint: url, timeout: 30000 });",
    "const page = await client.entries.list({ limit: 50, cursor });",
    "for (const entry of page.items) {",
    "    console.log(entry.id, entry.amount, entry.currency);",
    "}",
    "if (!response.ok) throw new LedgerError(response.status, body);",
    "await client.accounts.update(id, { name: 'Savings', frozen: false });",
    "// Retries back off exponentially, up to five attempts.",
    "const { data, next } = await stream.read();",
    "return entries.filter((e) => e.posted && e.amount > 0);",
};

enum class Kind { Heading, Subheading, Text, Code };

struct Run {
    std::string text;
    COLORREF colour;
};

// y is a row of the page bitmap and does not change with scrolling. Typing appends to runs.back(),
// so a text line needs at least one run.
struct Line {
    Kind kind;
    int y, height;
    std::vector<Run> runs;
    int width = 0;
    bool selected = false;
};

enum class Action { Scroll, Type, Idle, Select, Point };

} // namespace

// Lines and sections are kept in page rows, the cursor and its target in screen pixels. Page row y
// appears at screen row kChrome + y - scroll: with scroll at 500, a line at 900 shows at 85 + 400
// = 485.
struct BrowserSession::State {
    uint32_t seed;
    HDC screen = nullptr, page = nullptr, side = nullptr;
    HBITMAP screen_bitmap = nullptr, page_bitmap = nullptr, side_bitmap = nullptr;
    // What each DC held before its bitmap was selected; the destructor puts these back so that the
    // bitmaps can be deleted.
    HGDIOBJ screen_old = nullptr, page_old = nullptr, side_old = nullptr;
    // The pixel memory of screen_bitmap, which owns it; the pointer is valid only as long as that
    // bitmap.
    uint8_t* screen_bits = nullptr;
    HFONT text_font = nullptr, bold_font = nullptr, heading_font = nullptr, code_font = nullptr, ui_font = nullptr;
    std::vector<Line> lines;
    std::vector<std::pair<int, std::string>> sections; // page y, title
    int page_height = 0;

    // section starts at -1, which matches no index, so the first DrawViewport is certain to draw
    // the side list.
    int scroll = 0, shown_scroll = -1, section = -1, frame = 0;
    std::deque<int> pending_scroll; // rows still to scroll, one entry a frame
    Action action = Action::Idle;
    int left = 0; // frames left in the action
    int cursor_x = 1100, cursor_y = 600, target_x = 1100, target_y = 600;
    // Indices into lines, -1 for none. The selection includes both ends; select_to = select_from -
    // 1 means that nothing is selected yet.
    int typing_line = -1, select_from = -1, select_to = -1;
    bool caret = false;

    // A linear congruential generator modulo 2^32. Its low bits repeat after short periods, so the
    // lowest eight are dropped before the modulo. n must not be 0. One call more or fewer anywhere
    // shifts all later choices and so changes the rest of the session.
    uint32_t Random(uint32_t n)
    {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    }

    HFONT Font(Kind kind) const
    {
        switch (kind) {
        case Kind::Heading:
            return heading_font;
        case Kind::Subheading:
            return bold_font;
        case Kind::Code:
            return code_font;
        case Kind::Text:
            break;
        }
        return text_font;
    }

    int TextWidth(HDC dc, const std::string& s)
    {
        SIZE size {};
        GetTextExtentPoint32A(dc, s.c_str(), int(s.size()), &size);
        return size.cx;
    }

    void Fill(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour)
    {
        RECT r { x0, y0, x1, y1 };
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }

    void Text(HDC dc, int x, int y, const std::string& s, COLORREF colour)
    {
        SetTextColor(dc, colour);
        TextOutA(dc, x, y, s.c_str(), int(s.size()));
    }

    // Lays the page out: headings, wrapped paragraphs with links, code blocks.
    void Layout()
    {
        // Only body text is measured for wrapping, so the text font has to be in the DC here.
        // Headings and code lines are placed without measuring.
        SelectObject(page, text_font);
        int y = 40;
        auto add = [&](Kind kind, int height, std::vector<Run> runs) {
            lines.push_back({ kind, y, height, std::move(runs) });
            y += height;
        };
        for (int s = 0; s < 24; ++s) {
            std::string title = std::string(s == 0 ? "Ledger API reference" : kWords[Random(72)]);
            title[0] = char(std::toupper(title[0]));
            title += " " + std::string(kWords[14 + Random(40)]) + "s";
            sections.push_back({ y, title });
            add(s == 0 ? Kind::Heading : Kind::Subheading, s == 0 ? 56 : 44, { { title, kInk } });
            y += 8;
            for (int p = 0, paragraphs = 2 + int(Random(3)); p < paragraphs; ++p) {
                int words = 40 + int(Random(70));
                std::vector<Run> runs;
                int x = kTextLeft;
                for (int w = 0; w < words; ++w) {
                    bool link = Random(14) == 0;
                    std::string word = std::string(kWords[Random(72)]) + (Random(9) == 0 ? ", " : " ");
                    int width = TextWidth(page, word);
                    // The width includes the word's trailing space or comma, so a word can wrap
                    // although its letters alone would still fit.
                    if (x + width > kTextRight) {
                        add(Kind::Text, 26, std::move(runs));
                        // The vector was moved into the line above; clearing it gives the next
                        // line a known empty start.
                        runs.clear();
                        x = kTextLeft;
                    }
                    COLORREF colour = link ? kLink : kInk;
                    // Neighbouring words of one colour share a run, so a new run starts only where
                    // link and plain text meet.
                    if (runs.empty() || runs.back().colour != colour)
                        runs.push_back({ word, colour });
                    else
                        runs.back().text += word;
                    x += width;
                }
                add(Kind::Text, 26, std::move(runs));
                y += 14;
                if (Random(2) == 0) {
                    y += 6;
                    for (int c = 0, n = 3 + int(Random(6)); c < n; ++c)
                        add(Kind::Code, 22, { { kCode[Random(10)], RGB(36, 41, 47) } });
                    y += 20;
                }
            }
            y += 20;
        }
        // The page must be taller than the viewport, since DrawViewport divides by the difference.
        // Each section adds at least 44 + 8 + 2 * (26 + 14) + 20 = 152 rows, so the 24 sections
        // alone give 3648.
        page_height = y + 200;
    }

    // Repaints one line in the page bitmap from its current state. The background goes first
    // because text is drawn transparently; it also wipes the old text, selection and caret. The
    // line must be an element of lines, not a copy, because the caret test takes its index from
    // its address.
    void DrawLine(const Line& line)
    {
        HFONT font = Font(line.kind);
        SelectObject(page, font);
        int x = line.kind == Kind::Code ? kTextLeft + 16 : kTextLeft;
        COLORREF back = line.kind == Kind::Code ? kCodeBack : kWhite;
        // Typed text is not wrapped again and can pass kTextRight, so text lines are cleared to
        // the page's right edge. Code lines keep the width of their grey block.
        Fill(page, kTextLeft - 4, line.y, line.kind == Kind::Code ? kTextRight : kPageWidth, line.y + line.height,
             back);
        // The full width is needed before any text is drawn, as the selection lies behind all runs
        // and ends where the text ends.
        int width = 0;
        for (const Run& run : line.runs)
            width += TextWidth(page, run.text);
        if (line.selected)
            Fill(page, x, line.y, x + width, line.y + line.height, kSelection);
        for (const Run& run : line.runs) {
            Text(page, x, line.y + 3, run.text, run.colour);
            x += TextWidth(page, run.text);
        }
        if (&line - lines.data() == typing_line && caret)
            Fill(page, x + 1, line.y + 3, x + 2, line.y + line.height - 3, kInk);
    }

    // Paints into a surface of its own, which DrawViewport copies each frame, so this runs only
    // when the current section changes.
    void DrawSideList()
    {
        Fill(side, 0, 0, kSideList, kViewport, RGB(247, 247, 249));
        Fill(side, kSideList - 1, 0, kSideList, kViewport, RGB(218, 220, 224));
        SelectObject(side, ui_font);
        for (size_t s = 0; s < sections.size(); ++s) {
            int y = 24 + 30 * int(s);
            if (int(s) == section) {
                Fill(side, 12, y - 4, kSideList - 12, y + 24, RGB(232, 240, 254));
                Fill(side, 12, y - 4, 15, y + 24, kLink);
            }
            Text(side, 26, y, sections[s].second, int(s) == section ? kLink : RGB(60, 64, 67));
        }
    }

    // Called once, by the constructor. Later frames paint over just the viewport and the clock, so
    // whatever else is drawn on the screen bitmap outside those areas would stay there.
    void DrawChrome()
    {
        Fill(screen, 0, 0, kWidth, 40, RGB(222, 225, 230));
        SelectObject(screen, ui_font);
        const char* tabs[] = { "Ledger API reference", "Release notes - Ledger", "Issue 4121: retries" };
        for (int t = 0; t < 3; ++t) {
            int x = 8 + 250 * t;
            if (t == 0)
                Fill(screen, x, 6, x + 244, 40, kWhite);
            Text(screen, x + 16, 14, tabs[t], kInk);
            Text(screen, x + 222, 13, "x", RGB(95, 99, 104));
        }
        Fill(screen, 0, 40, kWidth, kChrome - 1, kWhite);
        Fill(screen, 0, kChrome - 1, kWidth, kChrome, RGB(218, 220, 224));
        Text(screen, 18, 52, "<   >   C", RGB(95, 99, 104));
        Fill(screen, 140, 46, 1500, 78, RGB(241, 243, 244));
        Text(screen, 160, 54, "https://docs.example.org/ledger/reference/client.html", kInk);
        Fill(screen, 0, kHeight - kTaskBar, kWidth, kHeight, RGB(32, 32, 36));
        for (int b = 0; b < 6; ++b)
            Fill(screen, 60 + 56 * b, kHeight - 34, 100 + 56 * b, kHeight - 6, RGB(70, 70, 78));
    }

    void DrawClock()
    {
        // Frames 0 to 149 show 14:41 and frames 150 to 299 show 14:42, so a run of 300 frames has
        // one clock change.
        int minute = 41 + frame / 150; // the session is 30 s at 10 frames a second
        Fill(screen, kWidth - 90, kHeight - kTaskBar, kWidth, kHeight, RGB(32, 32, 36));
        SelectObject(screen, ui_font);
        Text(screen, kWidth - 70, kHeight - 30, "14:" + std::to_string(minute), RGB(230, 230, 230));
    }

    void DrawViewport()
    {
        BitBlt(screen, kSideList, kChrome, kPageWidth, kViewport, page, 0, scroll, SRCCOPY);
        int at = 0;
        // The current section is the last one whose title has come within 40 rows of the
        // viewport's top: a title at page row 900 takes over at scroll 860. Before that the first
        // section stands.
        while (at + 1 < int(sections.size()) && sections[size_t(at) + 1].first <= scroll + 40)
            ++at;
        if (at != section) {
            section = at;
            DrawSideList();
        }
        BitBlt(screen, 0, kChrome, kSideList, kViewport, side, 0, 0, SRCCOPY);
        int x = kWidth - kScrollBar;
        Fill(screen, x, kChrome, kWidth, kChrome + kViewport, RGB(241, 241, 241));
        // The thumb has the same share of the track as the viewport has of the page. With a
        // viewport of 955 rows and a page of 9550, it is 95 rows high and travels 860; at the
        // largest scroll, 8595, it ends exactly at the task bar.
        int thumb = kViewport * kViewport / page_height;
        int top = kChrome + int(int64_t(scroll) * (kViewport - thumb) / (page_height - kViewport));
        Fill(screen, x + 3, top, kWidth - 3, top + thumb, RGB(193, 193, 193));
    }

    // The mouse pointer, an outlined arrow, drawn on the frame's copy.
    void DrawCursor(std::vector<uint8_t>& bits)
    {
        // Row dy is min(dy, 11) + 1 pixels wide, so the arrow widens to 12 pixels and then keeps
        // that width. Only the right and bottom edges are clipped, so the cursor position must not
        // be negative.
        for (int dy = 0; dy < 19; ++dy) {
            for (int dx = 0; dx <= std::min(dy, 11); ++dx) {
                int x = cursor_x + dx, y = cursor_y + dy;
                if (x >= kWidth || y >= kHeight)
                    continue;
                bool edge = dx == 0 || dx == std::min(dy, 11) || dy == 18;
                uint32_t c = edge ? 0x00000000u : 0x00FFFFFFu;
                // The buffer is bottom-up, so screen row 0 is its last row.
                std::memcpy(&bits[(size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4], &c, 4);
            }
        }
    }

    // The first line whose top lies in the viewport at least `from` rows down.
    int VisibleLine(int from, Kind kind)
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            // The 40 rows of margin keep the whole line above the viewport's lower edge. Callers
            // must expect -1, when no line of this kind fits.
            if (lines[i].kind == kind && lines[i].y >= scroll + from && lines[i].y + 40 < scroll + kViewport)
                return int(i);
        }
        return -1;
    }

    // Unmarks and repaints the selected lines. With nothing selected, select_from is -1 and the
    // loop does not run. Only typing and a new selection call this, so a selection survives
    // scrolling, idling and pointing.
    void ClearSelection()
    {
        for (int i = select_from; i >= 0 && i <= select_to; ++i) {
            lines[size_t(i)].selected = false;
            DrawLine(lines[size_t(i)]);
        }
        select_from = select_to = -1;
    }

    void StartAction()
    {
        // Out of 100 picks, 47 scroll, 17 type, 13 idle, 13 select and 10 move the pointer. Each
        // branch must set left to at least 1, the number of frames the action lasts.
        uint32_t pick = Random(100);
        if (pick < 47) {
            action = Action::Scroll;
            int notches = 1 + int(Random(5)), sign = Random(5) == 0 ? -1 : 1;
            pending_scroll.clear();
            for (int n = 0; n < notches; ++n) {
                for (size_t k = 0; k < std::size(kNotch); ++k) {
                    // Each notch starts two frames after the one before, so their rows overlap and
                    // add up. Two notches give 48, 36, 70, 46, 26, 10, 4: seven frames and 240
                    // rows.
                    size_t at = size_t(2 * n) + k;
                    if (pending_scroll.size() <= at)
                        pending_scroll.resize(at + 1, 0);
                    pending_scroll[at] += sign * kNotch[k];
                }
            }
            left = int(pending_scroll.size());
        } else if (pick < 64) {
            action = Action::Type;
            ClearSelection();
            typing_line = VisibleLine(200, Kind::Text);
            left = 8 + int(Random(13));
        } else if (pick < 77) {
            action = Action::Idle;
            left = 3 + int(Random(10));
        } else if (pick < 90) {
            action = Action::Select;
            ClearSelection();
            select_from = VisibleLine(100 + int(Random(300)), Kind::Text);
            // Starts with an empty range; Step adds the first line on the action's first frame.
            select_to = select_from - 1;
            left = 5 + int(Random(8));
        } else {
            action = Action::Point;
            target_x = 400 + int(Random(1400));
            target_y = 120 + int(Random(880));
            left = 4 + int(Random(7));
        }
    }

    // Advances the session by one frame; true when the page scrolled.
    bool Step()
    {
        if (left <= 0)
            StartAction();
        // Counted down before the action runs, so inside the switch left is the number of frames
        // that follow this one.
        --left;
        bool moved = false;
        switch (action) {
        case Action::Scroll: {
            int rows = pending_scroll.empty() ? 0 : pending_scroll.front();
            if (!pending_scroll.empty())
                pending_scroll.pop_front();
            // At either end of the page the clamp can swallow the whole step. moved then stays
            // false, and the caller does not count the frame as scrolled.
            int to = std::clamp(scroll + rows, 0, page_height - kViewport);
            moved = to != scroll;
            scroll = to;
            break;
        }
        case Action::Type:
            if (typing_line >= 0) {
                Line& line = lines[size_t(typing_line)];
                const char* word = kWords[Random(72)];
                // Adds one character a frame, at a position given by the run's length. With 12
                // characters the position is 5: "buffer" gives "r", while "value" is too short and
                // gives a space.
                size_t at = line.runs.back().text.size() % 7;
                line.runs.back().text += at < std::strlen(word) ? word[at] : ' ';
                caret = true;
                DrawLine(line);
            }
            break;
        case Action::Idle:
            // The caret blinks every fifth frame of the session, in the line typed into last, even
            // if that line has been scrolled out of view.
            if (typing_line >= 0 && frame % 5 == 0) {
                caret = !caret;
                DrawLine(lines[size_t(typing_line)]);
            }
            break;
        case Action::Select:
            // Adds the next line of whatever kind, one a frame, until the action or the page ends.
            // If StartAction found no line, select_from is -1 and the frames pass without a
            // change.
            if (select_from >= 0 && size_t(select_to + 1) < lines.size()) {
                Line& line = lines[size_t(++select_to)];
                line.selected = true;
                DrawLine(line);
                cursor_x = std::min(kWidth - 20, kSideList + kTextLeft + 300 + int(Random(500)));
                // The page does not scroll along, so a selection can run below the screen; the
                // clamp keeps the 19-row pointer visible.
                cursor_y = std::clamp(kChrome + line.y + 12 - scroll, 0, kHeight - 20);
            }
            break;
        case Action::Point:
            // Covers an equal share of the remaining distance each frame: 100 pixels in four
            // frames go as 100/4, 75/3, 50/2, 25/1. The last divisor is 1, so rounding never
            // leaves the pointer short of its target.
            cursor_x += (target_x - cursor_x) / std::max(1, left + 1);
            cursor_y += (target_y - cursor_y) / std::max(1, left + 1);
            break;
        }
        return moved;
    }
};

BrowserSession::BrowserSession(uint32_t seed)
    : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.seed = seed;
    auto font = [](int height, int weight, const char* face) {
        // A negative height asks GDI for the character height rather than the cell height.
        return CreateFontA(-height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           ANTIALIASED_QUALITY, DEFAULT_PITCH, face);
    };
    s.text_font = font(17, FW_NORMAL, "DejaVu Sans");
    s.bold_font = font(26, FW_BOLD, "DejaVu Sans");
    s.heading_font = font(36, FW_BOLD, "DejaVu Sans");
    s.code_font = font(15, FW_NORMAL, "DejaVu Sans Mono");
    s.ui_font = font(14, FW_NORMAL, "DejaVu Sans");
    auto surface = [](int width, int height, HDC& dc, HBITMAP& bitmap, HGDIOBJ& old, void** bits) {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height; // bottom-up, as the recorder captures
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
        SetBkMode(dc, TRANSPARENT);
    };
    void* bits = nullptr;
    surface(kWidth, kHeight, s.screen, s.screen_bitmap, s.screen_old, &bits);
    s.screen_bits = static_cast<uint8_t*>(bits);
    // The page bitmap's height is known only after Layout, which needs a DC to measure text. A
    // temporary one stands in as page until the real surface is made. Fonts and seed must be set
    // by then.
    HDC probe = CreateCompatibleDC(nullptr);
    s.page = probe;
    s.Layout();
    s.page = nullptr;
    DeleteDC(probe);
    surface(kPageWidth, s.page_height, s.page, s.page_bitmap, s.page_old, &bits);
    // DrawLine paints only the strips of the lines themselves, so the margins and the gaps between
    // paragraphs get their white here.
    s.Fill(s.page, 0, 0, kPageWidth, s.page_height, kWhite);
    for (const Line& line : s.lines)
        s.DrawLine(line);
    surface(kSideList, kViewport, s.side, s.side_bitmap, s.side_old, &bits);
    s.DrawChrome();
}

BrowserSession::~BrowserSession()
{
    State& s = *m_state;
    for (auto [dc, bitmap, old] :
         { std::tuple { s.screen, s.screen_bitmap, s.screen_old }, std::tuple { s.page, s.page_bitmap, s.page_old },
           std::tuple { s.side, s.side_bitmap, s.side_old } }) {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // The fonts come after the DCs, which still had some of them selected.
    for (HFONT f : { s.text_font, s.bold_font, s.heading_font, s.code_font, s.ui_font })
        DeleteObject(f);
}

bool BrowserSession::Next(std::vector<uint8_t>& bits)
{
    State& s = *m_state;
    // The first frame shows the untouched page; no action starts before the second.
    bool moved = s.frame > 0 && s.Step();
    s.DrawViewport();
    s.DrawClock();
    // The pointer goes on the copy because the task bar is not repainted each frame, and a pointer
    // drawn on the screen bitmap would leave a trail there.
    bits.assign(s.screen_bits, s.screen_bits + size_t(kWidth) * kHeight * 4);
    s.DrawCursor(bits);
    // Counted last, since Step and DrawClock read the number of the frame being drawn.
    ++s.frame;
    return moved;
}

} // namespace bench_media
