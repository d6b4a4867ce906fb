// The state of an "Edit" control and how its text is laid out (internal):
// the lines it is broken into, the x of each character, and the moves of
// the caret by characters, words and points.
#pragma once

#include "control_util.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace lintavo::user::controls::edit {

// What the user may type before EM_SETLIMITTEXT says otherwise.
constexpr size_t kDefaultLimit = 0x7FFF;

// A line as shown: its first byte, the bytes shown, and where the next line
// begins (after the "\r\n" of a hard break; the same as start + length for a
// wrapped line and for the last line).
struct Line {
    size_t start { 0 };
    size_t length { 0 };
    size_t next { 0 };
};

enum class UndoRun { None, Typing, Deleting };
enum class Undoable { No, Yes };

// One control's state, made at WM_NCCREATE and kept in its extra bytes.
struct Edit {
    HWND hwnd { nullptr };
    std::string text;
    size_t anchor { 0 }; // the fixed end of the selection
    size_t caret { 0 };  // the moving end, where the caret is
    size_t limit { kDefaultLimit };
    HFONT font { nullptr }; // as WM_SETFONT gave it
    int line_height { 13 };
    int average_width { 6 };
    char password { 0 };
    int left_margin { 1 };
    int right_margin { 1 };
    int x_offset { 0 };    // pixels scrolled to the left
    size_t top_line { 0 }; // the first line shown (multi-line)
    bool modified { false };
    bool can_undo { false };
    std::string undo_text;
    size_t undo_anchor { 0 };
    size_t undo_caret { 0 };
    UndoRun run { UndoRun::None };
    bool focused { false };
    bool tracking { false }; // selecting with the mouse
    int desired_x { -1 };    // kept while the caret goes up and down
    // The caret stands at the end of a wrapped line rather than at the
    // start of the next, the same position (after End, or a click there).
    bool at_wrap_end { false };
    std::string pending; // the first bytes of a character being typed
    std::vector<Line> lines;
    std::unordered_map<char32_t, int> widths;
    // WS_HSCROLL and WS_VSCROLL as the edit was made with: the window's own
    // bits come and go as its bars are shown, but the edit keeps its bars
    // (greyed while there is nothing to scroll) and its way of scrolling.
    DWORD scroll_bars { 0 };
};

// Text: UTF-8 sequences, and the blanks between words.
bool IsContinuation(char c);
bool IsBlank(char c);
// The number of bytes of the UTF-8 sequence a lead byte starts.
size_t SequenceLength(unsigned char lead);
char32_t DecodeAt(const std::string& text, size_t at, size_t* length);
// Styles, read from the window each time (programs change them).
DWORD StyleOf(const Edit& e);
bool Multiline(const Edit& e);
bool ReadOnly(const Edit& e);
// A multi-line control with a horizontal scroll bar scrolls as if it had
// ES_AUTOHSCROLL, and one with a vertical bar as if it had ES_AUTOVSCROLL.
bool ScrollsHorizontally(const Edit& e);
bool ScrollsVertically(const Edit& e);
bool Wraps(const Edit& e);
// Password characters hide the text of a single-line control only.
char ShownPassword(const Edit& e);
HFONT FontOf(const Edit& e);
// The x of every byte offset of text[start, start + length), from the
// start of that text: a continuation byte gets the x of its character.
std::vector<int> Offsets(Edit& e, size_t start, size_t length);
RECT FormatRect(const Edit& e);
size_t VisibleLines(const Edit& e);
void Relayout(Edit& e);
// The line a position lies on; a position where a wrapped line ends belongs
// to the line after it.
size_t LineOf(const Edit& e, size_t position);
size_t LineEnd(const Edit& e, size_t line);
int LineWidth(Edit& e, size_t line);
// Where a line's text begins, in client coordinates.
int LineLeft(Edit& e, size_t line);
int LineTop(const Edit& e, size_t line);
// Whether a position is where a wrapped line ends and the next begins.
bool AtWrap(const Edit& e, size_t line, size_t position);
size_t CaretLine(const Edit& e);
POINT PointOn(Edit& e, size_t position, size_t line);
POINT PointOf(Edit& e, size_t position);
// The position nearest to a client point: the line under it (the first or
// last when above or below), the character boundary nearest in x.
// `wrap_end` tells whether the point was past the end of a wrapped line.
size_t PositionFromPoint(Edit& e, POINT point, bool* wrap_end = nullptr);
size_t PreviousCharacter(const Edit& e, size_t position);
size_t NextCharacter(const Edit& e, size_t position);
// Words are runs of characters other than blanks.
size_t PreviousWord(const Edit& e, size_t position);
size_t NextWord(const Edit& e, size_t position);
// A position moved back to the start of the character it falls in.
size_t Snap(const Edit& e, size_t position);
size_t SelectionStart(const Edit& e);
size_t SelectionEnd(const Edit& e);
bool HasSelection(const Edit& e);

// A DC of the control with its font chosen, for measuring.
class MeasuringDC {
public:
    explicit MeasuringDC(const Edit& e)
        : m_hwnd(e.hwnd)
        , m_dc(GetDC(e.hwnd))
    {
        m_old = SelectObject(m_dc, FontOf(e));
    }
    ~MeasuringDC()
    {
        SelectObject(m_dc, m_old);
        ReleaseDC(m_hwnd, m_dc);
    }
    MeasuringDC(const MeasuringDC&) = delete;
    MeasuringDC& operator=(const MeasuringDC&) = delete;
    HDC dc() const { return m_dc; }

private:
    HWND m_hwnd;
    HDC m_dc;
    HGDIOBJ m_old;
};

} // namespace lintavo::user::controls::edit
