// The "Edit" control: a single-line or multi-line text box.
//
// The text is kept as UTF-8 bytes, and every position the control answers
// (EM_GETSEL, EM_LINEINDEX, ...) is a byte offset into it; the caret and the
// selection only ever stop between whole characters. A multi-line control
// breaks its text into lines at "\r\n" (or a lone "\n") and, unless it
// scrolls horizontally, wraps long lines at blanks to the width of its
// formatting rectangle (the client area less the margins).
//
// Changes made by the user (and by EM_REPLACESEL, WM_CUT, WM_PASTE,
// WM_CLEAR, WM_UNDO) go through one path: the limit is applied (the rest is
// cut off, with EN_MAXTEXT), the undo buffer remembers the text before the
// change (consecutive typing counts as one change), then EN_UPDATE is sent,
// the control is drawn again, and EN_CHANGE follows. Undo swaps the text
// with the remembered one, so that a second undo restores the change.
//
// Widths of characters are measured once per font and the text is drawn
// with exactly those advances, so that the caret, the selection and clicks
// always agree with what is on the screen.
#include "edit_state.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace lintavo::user::controls::edit {

// The context menu of a right click, the Apps key or Shift+F10
// (edit_menu.cpp).
void ShowContextMenu(HWND edit, LPARAM where);

namespace {

// Runs the "Edit" window class: EditProc finds the window's Edit state and passes messages to
// handlers that work on it. Text changes go through Replace, apart from SetText and Undo, which
// exchange the whole text; caret moves by key or mouse end in Select. The usual order after a
// change is Relayout, ScrollToCaret, UpdateScrollBars, UpdateCaret, as the later steps read what
// the earlier ones set. Notifications run the parent's code at once and it may destroy the window,
// so a handler that goes on afterwards first looks at the answer of Notify or TakeFocus.
constexpr UINT_PTR kAutoScrollTimer = 0x4544;
constexpr UINT kAutoScrollInterval = 100;
// EM_SETLIMITTEXT 0: as much as a single-line and a multi-line control can
// hold.
constexpr size_t kSingleLineMaximum = 0x7FFFFFFE;
constexpr size_t kMultiLineMaximum = 0xFFFFFFFF;
constexpr int kWheelLines = 3;

void Redraw(const Edit& e)
{
    // No erase is asked for: OnPaint fills the client area itself, and a separate erase would only
    // flicker.
    InvalidateRect(e.hwnd, nullptr, FALSE);
}

// Gives the bars their range, page and position after a layout or a scroll. Vertical positions are
// lines and horizontal ones pixels, and OnVScroll and OnHScroll take the thumb back in the same
// units.
void UpdateScrollBars(Edit& e)
{
    DWORD style = StyleOf(e);
    if (!(style & ES_MULTILINE))
        return;
    if (e.scroll_bars & WS_VSCROLL) {
        // The bar stops at nMax - nPage + 1: 100 lines with 10 in view give 99 - 10 + 1 = 90, the
        // line LastTopLine answers. SIF_DISABLENOSCROLL greys a bar that is not needed instead of
        // hiding it, so the client area and the wrapping stay put.
        SCROLLINFO info { sizeof(info),
                          SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                          0,
                          int(e.lines.size()) - 1,
                          UINT(VisibleLines(e)),
                          int(e.top_line),
                          0 };
        SetScrollInfo(e.hwnd, SB_VERT, &info, TRUE);
    }
    if (e.scroll_bars & WS_HSCROLL) {
        int widest = 0;
        for (size_t i = 0; i < e.lines.size(); ++i)
            widest = std::max(widest, LineWidth(e, i));
        RECT format = FormatRect(e);
        // The range 0..widest spans widest + 1 pixels, which leaves room for the one-pixel caret
        // after the last character; ScrollPixels stops at the same end.
        SCROLLINFO info { sizeof(info),
                          SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                          0,
                          widest,
                          UINT(std::max<LONG>(1, format.right - format.left)),
                          e.x_offset,
                          0 };
        SetScrollInfo(e.hwnd, SB_HORZ, &info, TRUE);
    }
}

void UpdateCaret(Edit& e)
{
    // A thread has one caret for all its windows, so without the focus SetCaretPos could move
    // another control's.
    if (!e.focused)
        return;
    POINT p = PointOn(e, e.caret, CaretLine(e));
    SetCaretPos(p.x, p.y);
}

// The highest first line that still fills the view: 30 lines with 8 visible give 22. A text that
// fits gives 0, since the unsigned difference would wrap.
size_t LastTopLine(const Edit& e)
{
    size_t visible = VisibleLines(e);
    return e.lines.size() > visible ? e.lines.size() - visible : 0;
}

// Scrolls so that the caret is in view: a whole line at a time vertically,
// a third of the width at a time horizontally.
void ScrollToCaret(Edit& e)
{
    size_t old_top = e.top_line;
    int old_offset = e.x_offset;
    if (Multiline(e)) {
        size_t line = CaretLine(e);
        size_t visible = VisibleLines(e);
        if (line < e.top_line)
            e.top_line = line;
        else if (line >= e.top_line + visible)
            e.top_line = line - visible + 1;
        // Limits the top once more, because a deletion or a new layout may have left fewer lines
        // than when it was set.
        e.top_line = std::min(e.top_line, LastTopLine(e));
    }
    if (ScrollsHorizontally(e)) {
        RECT format = FormatRect(e);
        int width = std::max<LONG>(1, format.right - format.left);
        size_t line = CaretLine(e);
        const Line& l = e.lines[line];
        std::vector<int> x = Offsets(e, l.start, l.length);
        // A caret beyond the line's last character, within its line break, counts as standing at
        // the line's end.
        int caret_x = x[std::min(e.caret, l.start + l.length) - l.start];
        // Going a third of the width further than needed spares a scroll at the next few
        // characters: with a width of 90 and the caret at 200, the offset becomes 200 - 90 + 30 =
        // 140 and the caret shows at 60.
        if (caret_x < e.x_offset)
            e.x_offset = std::max(0, caret_x - width / 3);
        else if (caret_x >= e.x_offset + width)
            e.x_offset = caret_x - width + width / 3;
        // A single line that fits again, after a deletion for instance, returns to its start, so
        // that nothing stays hidden on the left.
        if (!Multiline(e) && x.back() < width)
            e.x_offset = 0;
    } else {
        e.x_offset = 0;
    }
    if (old_top != e.top_line || old_offset != e.x_offset) {
        UpdateScrollBars(e);
        Redraw(e);
    }
}

// Sends a notification; false when the parent's answer destroyed the
// control, which must then not be touched.
bool Notify(Edit& e, UINT code)
{
    // Both are copied first, since `e` may be freed by the time NotifyParent comes back. Comparing
    // the state as well as the handle also catches a handle that now belongs to a new window.
    HWND hwnd = e.hwnd;
    Edit* state = &e;
    NotifyParent(hwnd, code);
    return IsWindow(hwnd) && StateOf<Edit>(hwnd) == state;
}

std::string Converted(const Edit& e, std::string text)
{
    DWORD style = StyleOf(e);
    for (char& c : text)
        if ((style & ES_UPPERCASE) && c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        else if ((style & ES_LOWERCASE) && c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// The longest start of `text` of at most `bytes` bytes that ends between
// characters.
std::string Shortened(const std::string& text, size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    // Looks at the first byte to be cut: a continuation byte there means the cut would split a
    // character, so it moves back to the lead byte. An "a" followed by a two-byte character, cut
    // at 2, keeps just the "a".
    while (bytes > 0 && IsContinuation(text[bytes]))
        --bytes;
    return text.substr(0, bytes);
}

// Whether the text, as laid out now, still fits a control that may not
// scroll to show more of it.
bool Fits(Edit& e)
{
    if (!Multiline(e)) {
        if (ScrollsHorizontally(e))
            return true;
        RECT format = FormatRect(e);
        // Strictly less, so that at least one pixel is left for the caret after the last
        // character.
        return LineWidth(e, 0) < format.right - format.left;
    }
    return ScrollsVertically(e) || e.lines.size() <= VisibleLines(e);
}

// The path of every change: replaces text[from, to) with `insert`, leaves
// the caret after it, and tells the parent. Answers false when nothing
// changed (the limit, or a control that cannot show more) or the control
// went away while the parent was told.
bool Replace(Edit& e, size_t from, size_t to, std::string insert, Undoable undoable, UndoRun run)
{
    // Both ends move to character boundaries, and `to` is kept from falling below `from`, because
    // the lengths computed from them are unsigned.
    from = Snap(e, from);
    to = std::max(from, Snap(e, to));
    size_t kept = e.text.size() - (to - from);
    bool truncated = false;
    // With a limit of 10, 8 bytes kept and 5 to insert, the first 2 at most go in. When the kept
    // text alone is past the limit the room is 0, not an unsigned wrap.
    if (kept + insert.size() > e.limit) {
        insert = Shortened(insert, e.limit > kept ? e.limit - kept : 0);
        truncated = true;
    }
    // With nothing to insert or remove, the text, the undo memory and the run all stay as they
    // were.
    if (insert.empty() && from == to) {
        if (truncated)
            Notify(e, EN_MAXTEXT);
        return false;
    }
    // The old text is copied up front because Fits can judge only a finished layout; the copy then
    // serves to roll back or becomes the undo text.
    std::string before = e.text;
    size_t before_anchor = e.anchor;
    size_t before_caret = e.caret;
    e.text.replace(from, to - from, insert);
    Relayout(e);
    // A control that may not scroll refuses the change as a whole. Caret, selection and undo
    // memory are still untouched here, so restoring the text and its layout is enough.
    if (!Fits(e)) {
        e.text = std::move(before);
        Relayout(e);
        Notify(e, EN_MAXTEXT);
        return false;
    }
    // Undoing to the remembered text would also throw away this untracked change, so the memory is
    // dropped.
    if (undoable == Undoable::No) {
        e.can_undo = false;
        e.undo_text.clear();
        e.run = UndoRun::None;
    } else if (run == UndoRun::None || run != e.run || !e.can_undo) {
        // Reached at the start of a run and skipped while it continues, so the memory stays at the
        // text before the first letter: typing "abc" and undoing once removes all three.
        e.undo_text = std::move(before);
        e.undo_anchor = before_anchor;
        e.undo_caret = before_caret;
        e.can_undo = true;
        e.run = run;
    }
    e.anchor = e.caret = from + insert.size();
    e.at_wrap_end = false;
    e.modified = true;
    e.desired_x = -1;
    ScrollToCaret(e);
    // ScrollToCaret touches the bars only when the view moved; the number or width of lines may
    // have changed without that.
    UpdateScrollBars(e);
    UpdateCaret(e);
    if (truncated && !Notify(e, EN_MAXTEXT))
        return false;
    if (!Notify(e, EN_UPDATE))
        return false;
    Redraw(e);
    // Paints now rather than when the queue runs empty, so the new text is on the screen when
    // EN_CHANGE reaches the parent.
    UpdateWindow(e.hwnd);
    return Notify(e, EN_CHANGE);
}

// Makes the next typed or deleted character a new undo step, since Replace joins a change only to
// a run of the same kind.
void EndRun(Edit& e)
{
    e.run = UndoRun::None;
}

// Sets both ends of the selection; equal ends are a bare caret, and `caret` may lie before
// `anchor`. An unchanged pair returns early, which keeps the undo run going and saves a repaint,
// but also leaves at_wrap_end as it was. Callers that know the flag therefore set it after this
// call.
void Select(Edit& e, size_t anchor, size_t caret)
{
    anchor = Snap(e, anchor);
    caret = Snap(e, caret);
    if (anchor == e.anchor && caret == e.caret)
        return;
    e.anchor = anchor;
    e.caret = caret;
    e.at_wrap_end = false;
    EndRun(e);
    Redraw(e);
    UpdateCaret(e);
}

// Moves the caret as a key or the mouse does; `extend` keeps the anchor.
void MoveCaret(Edit& e, size_t position, bool extend)
{
    Select(e, extend ? e.anchor : position, position);
    ScrollToCaret(e);
    // Select placed the caret for the old view, which ScrollToCaret may have moved.
    UpdateCaret(e);
}

// Exchanges text, anchor and caret with the remembered ones and leaves can_undo set. Nothing
// happens on a read-only control, even if a change is remembered.
bool Undo(Edit& e)
{
    if (!e.can_undo || ReadOnly(e))
        return false;
    std::string text = e.undo_text;
    size_t anchor = e.undo_anchor, caret = e.undo_caret;
    e.undo_text = e.text;
    e.undo_anchor = e.anchor;
    e.undo_caret = e.caret;
    e.text = std::move(text);
    e.anchor = std::min(anchor, e.text.size());
    e.at_wrap_end = false;
    e.caret = std::min(caret, e.text.size());
    // Without this, letters typed after the undo would join the old run and Replace would not
    // remember the text before them.
    e.run = UndoRun::None;
    e.modified = true;
    Relayout(e);
    ScrollToCaret(e);
    UpdateScrollBars(e);
    UpdateCaret(e);
    // Still answers true when the parent destroyed the control, because the undo itself took
    // place.
    if (!Notify(e, EN_UPDATE))
        return true;
    Redraw(e);
    UpdateWindow(e.hwnd);
    Notify(e, EN_CHANGE);
    return true;
}

// Starts afresh with the program's text: no undo, not modified, caret and view at the start; null
// gives an empty text. The limit is not applied. It sends no notification and does not redraw,
// which is left to the caller.
void SetText(Edit& e, const char* text)
{
    e.text = text ? text : "";
    e.anchor = e.caret = 0;
    e.at_wrap_end = false;
    e.top_line = 0;
    e.x_offset = 0;
    e.modified = false;
    e.can_undo = false;
    e.undo_text.clear();
    e.run = UndoRun::None;
    e.desired_x = -1;
    Relayout(e);
    UpdateScrollBars(e);
    UpdateCaret(e);
}

// ---------------------------------------------------------------------------
// The clipboard.

void Copy(Edit& e)
{
    if (!HasSelection(e) || ShownPassword(e))
        return; // a password is never handed out
    std::string chosen = e.text.substr(SelectionStart(e), SelectionEnd(e) - SelectionStart(e));
    if (!OpenClipboard(e.hwnd))
        return;
    // Emptying makes this window the clipboard's owner and has to come before SetClipboardData.
    // The block is movable, as that call demands, and has one byte more for CF_TEXT's terminator.
    EmptyClipboard();
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, chosen.size() + 1)) {
        char* bytes = static_cast<char*>(GlobalLock(block));
        std::memcpy(bytes, chosen.c_str(), chosen.size() + 1);
        GlobalUnlock(block);
        // After a success the block belongs to the system and must not be freed here; after a
        // failure it is still ours.
        if (!SetClipboardData(CF_TEXT, block))
            GlobalFree(block);
    }
    CloseClipboard();
}

// False means that nothing was selected, the control is read-only, or Replace answered false, in
// which case the control may be gone.
bool ClearSelection(Edit& e, UndoRun run = UndoRun::None)
{
    if (!HasSelection(e) || ReadOnly(e))
        return false;
    return Replace(e, SelectionStart(e), SelectionEnd(e), "", Undoable::Yes, run);
}

// A password field is refused here as well as in Copy, or the selection would be deleted without
// having been copied.
void Cut(Edit& e)
{
    if (ReadOnly(e) || ShownPassword(e))
        return;
    Copy(e);
    ClearSelection(e);
}

void Paste(Edit& e)
{
    if (ReadOnly(e) || !OpenClipboard(e.hwnd))
        return;
    std::string pasted;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        // The block may lack its terminator: read no further than it goes.
        const char* bytes = static_cast<const char*>(GlobalLock(block));
        size_t size = GlobalSize(block);
        if (bytes)
            pasted.assign(bytes, strnlen(bytes, size));
        GlobalUnlock(block);
    }
    // Closed before Replace, whose notifications run the parent's code, which may want the
    // clipboard itself.
    CloseClipboard();
    // A single line takes what stands before the first line break: "one\r\ntwo" pastes "one".
    if (!Multiline(e)) {
        size_t end = pasted.find_first_of("\r\n");
        if (end != std::string::npos)
            pasted.resize(end);
    }
    // A paste that comes to nothing leaves the selection in place instead of deleting it.
    if (pasted.empty())
        return;
    Replace(e, SelectionStart(e), SelectionEnd(e), Converted(e, pasted), Undoable::Yes, UndoRun::None);
}

// ---------------------------------------------------------------------------
// Keyboard.

bool KeyIsDown(int key)
{
    // The high bit of the SHORT marks a key that is down, hence the sign test. GetKeyState reports
    // the keyboard as of the message being handled, not as of this instant.
    return GetKeyState(key) < 0;
}

// Typing replaces the selection and joins the current typing run. A caret move in between ends the
// run through Select, so the next letter starts a new undo step.
void Type(Edit& e, const std::string& typed)
{
    if (ReadOnly(e))
        return;
    Replace(e, SelectionStart(e), SelectionEnd(e), Converted(e, typed), Undoable::Yes, UndoRun::Typing);
}

void Backspace(Edit& e)
{
    if (ReadOnly(e))
        return;
    // A selection is removed as an undo step of its own, outside the run of deleted characters.
    if (HasSelection(e)) {
        ClearSelection(e);
        return;
    }
    if (e.caret == 0)
        return;
    // Shares the Deleting run with DeleteForward, so several presses of either key undo together.
    Replace(e, PreviousCharacter(e, e.caret), e.caret, "", Undoable::Yes, UndoRun::Deleting);
}

// The forward twin of Backspace: the caret stays where it is, because Replace leaves it after an
// empty insert at `from`.
void DeleteForward(Edit& e)
{
    if (ReadOnly(e))
        return;
    if (HasSelection(e)) {
        ClearSelection(e);
        return;
    }
    if (e.caret >= e.text.size())
        return;
    Replace(e, e.caret, NextCharacter(e, e.caret), "", Undoable::Yes, UndoRun::Deleting);
}

// Handles WM_CHAR in three stages: control codes that act as commands, bytes of 0x80 and up that
// are gathered into one character, and plain ASCII.
void OnChar(Edit& e, WPARAM code)
{
    unsigned char c = static_cast<unsigned char>(code);
    switch (c) {
    case 0x03: // Ctrl+C
        Copy(e);
        return;
    case 0x16: // Ctrl+V
        Paste(e);
        return;
    case 0x18: // Ctrl+X
        Cut(e);
        return;
    case 0x1A: // Ctrl+Z
        Undo(e);
        return;
    case '\b':
        Backspace(e);
        return;
    case '\r':
        if (Multiline(e))
            Type(e, "\r\n");
        return;
    case '\t':
        if (Multiline(e))
            Type(e, "\t");
        return;
    }
    // Drops the remaining control codes, such as 0x1B from Escape, and the 0x7F that
    // Ctrl+Backspace gives.
    if (c < 0x20 || c == 0x7F)
        return;
    if (c >= 0x80) {
        // A character of several bytes comes one byte at a time.
        if (!IsContinuation(char(c)))
            e.pending.clear();
        else if (e.pending.empty())
            return;
        // `pending` starts with the byte that tells the length, since stray continuation bytes
        // were turned away above. For E2 82 AC the first two bytes wait here and the third
        // completes the character.
        e.pending += char(c);
        if (e.pending.size() < SequenceLength(static_cast<unsigned char>(e.pending[0])))
            return;
        std::string whole;
        // Emptied before Type, because the parent may destroy the control, and `e` with it, during
        // the change.
        whole.swap(e.pending);
        if (StyleOf(e) & ES_NUMBER)
            MessageBeep(MB_OK); // no digit
        else
            Type(e, whole);
        return;
    }
    // An ASCII character in the middle of a sequence abandons the unfinished one.
    e.pending.clear();
    if ((StyleOf(e) & ES_NUMBER) && (c < '0' || c > '9')) {
        // Only digits go into a number field; the refusal is heard.
        MessageBeep(MB_OK);
        return;
    }
    Type(e, std::string(1, char(c)));
}

// The caret one line up or down, at the x it had when it began to move.
size_t VerticalMove(Edit& e, long lines, bool* wrap_end)
{
    size_t line = CaretLine(e);
    long target = std::clamp<long>(long(line) + lines, 0, long(e.lines.size()) - 1);
    // -1 means that no vertical move is under way. The first one records the caret's x and later
    // ones reuse it, so passing a short line does not pull the caret left for good.
    if (e.desired_x < 0)
        e.desired_x = PointOn(e, e.caret, line).x;
    int keep = e.desired_x;
    POINT p { keep, LineTop(e, size_t(target)) };
    size_t top = e.top_line;
    // The target line may be outside the view; measure as if it were in it.
    if (size_t(target) < e.top_line || size_t(target) >= e.top_line + VisibleLines(e)) {
        e.top_line = size_t(target);
        p.y = LineTop(e, size_t(target));
    }
    size_t position = PositionFromPoint(e, p, wrap_end);
    // The view was moved only to measure; how far it really scrolls is for the caller to decide.
    e.top_line = top;
    return position;
}

void OnKeyDown(Edit& e, WPARAM key)
{
    bool shift = KeyIsDown(VK_SHIFT);
    bool control = KeyIsDown(VK_CONTROL);
    bool multiline = Multiline(e);
    int keep_x = e.desired_x;
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT: {
        bool back = key == VK_LEFT;
        size_t position;
        // Ctrl goes by words. Otherwise, without Shift, an arrow collapses the selection to the
        // end it points at: with 3 to 7 selected, Left gives 3 and Right gives 7.
        if (control)
            position = back ? PreviousWord(e, e.caret) : NextWord(e, e.caret);
        else if (HasSelection(e) && !shift)
            position = back ? SelectionStart(e) : SelectionEnd(e);
        else
            position = back ? PreviousCharacter(e, e.caret) : NextCharacter(e, e.caret);
        // A sideways move forgets the x kept for Up and Down.
        e.desired_x = -1;
        MoveCaret(e, position, shift);
        return;
    }
    case VK_UP:
    case VK_DOWN:
        // In a single line Up and Down act as Left and Right; the inner call reads Shift and Ctrl
        // again, so they keep their effect.
        if (!multiline) {
            OnKeyDown(e, key == VK_UP ? VK_LEFT : VK_RIGHT);
            return;
        }
        {
            bool wrap_end = false;
            size_t position = VerticalMove(e, key == VK_UP ? -1 : 1, &wrap_end);
            keep_x = e.desired_x;
            MoveCaret(e, position, shift);
            e.desired_x = keep_x;
            // Set after MoveCaret, because Select clears the flag when the position changes; the
            // caret is then placed once more for the line it selects.
            e.at_wrap_end = wrap_end;
            UpdateCaret(e);
        }
        return;
    case VK_PRIOR:
    case VK_NEXT:
        if (!multiline)
            return;
        {
            long page = long(VisibleLines(e));
            long direction = key == VK_PRIOR ? -1 : 1;
            bool wrap_end = false;
            size_t position = VerticalMove(e, direction * page, &wrap_end);
            keep_x = e.desired_x;
            long top = std::clamp<long>(long(e.top_line) + direction * page, 0, long(LastTopLine(e)));
            if (size_t(top) != e.top_line) {
                e.top_line = size_t(top);
                UpdateScrollBars(e);
                Redraw(e);
            }
            MoveCaret(e, position, shift);
            e.desired_x = keep_x;
            e.at_wrap_end = wrap_end;
            UpdateCaret(e);
        }
        return;
    case VK_HOME:
    case VK_END: {
        size_t position;
        if (control || !multiline)
            position = key == VK_HOME ? 0 : e.text.size();
        else {
            size_t line = CaretLine(e);
            position = key == VK_HOME ? e.lines[line].start : LineEnd(e, line);
        }
        e.desired_x = -1;
        MoveCaret(e, position, shift);
        // At a wrap one offset can stand for the end of a line or the start of the next. End wants
        // the former, so the flag is set after MoveCaret and the view and caret are worked out
        // again.
        if (key == VK_END && !control && multiline) {
            e.at_wrap_end = true;
            ScrollToCaret(e);
            UpdateCaret(e);
        }
        return;
    }
    case VK_DELETE:
        if (shift)
            Cut(e);
        else
            DeleteForward(e);
        return;
    case VK_INSERT:
        if (shift)
            Paste(e);
        else if (control)
            Copy(e);
        return;
    case VK_RETURN:
        // Ctrl+Enter gives no character; it breaks the line all the same.
        if (control && multiline)
            Type(e, "\r\n");
        return;
    case VK_TAB:
        if (control && multiline)
            Type(e, "\t");
        return;
    }
}

// Tells a dialog which keys to leave to the control. DLGC_HASSETSEL marks it as one whose text can
// be selected by EM_SETSEL. A multi-line control also claims Enter, with ES_WANTRETURN or Ctrl,
// and Ctrl+Tab; a plain Tab is not claimed, so the dialog can move the focus with it.
LRESULT OnGetDlgCode(Edit& e, LPARAM lparam)
{
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    DWORD style = StyleOf(e);
    if (!(style & ES_MULTILINE))
        return code;
    const MSG* message = reinterpret_cast<const MSG*>(lparam);
    // Without a message the question is general and not about one key, so the style alone decides.
    if (!message)
        return (style & ES_WANTRETURN) ? code | DLGC_WANTALLKEYS : code;
    if (message->message == WM_KEYDOWN || message->message == WM_CHAR) {
        WPARAM key = message->wParam;
        bool control = KeyIsDown(VK_CONTROL);
        if (key == VK_RETURN && ((style & ES_WANTRETURN) || control))
            code |= DLGC_WANTALLKEYS;
        // Claimed at the key press, since OnKeyDown is what types the tab.
        if (key == VK_TAB && control && message->message == WM_KEYDOWN)
            code |= DLGC_WANTALLKEYS;
    }
    return code;
}

// ---------------------------------------------------------------------------
// Mouse.

// While selecting with the mouse outside the text, the text scrolls toward
// the mouse, a line or a few characters at a time.
void FollowMouse(Edit& e, POINT point)
{
    RECT format = FormatRect(e);
    bool scrolled = false;
    if (Multiline(e)) {
        // One line per call: mouse moves and the 100 ms timer both lead here, so the scrolling
        // goes on while the mouse rests outside.
        if (point.y < format.top && e.top_line > 0) {
            --e.top_line;
            scrolled = true;
        } else if (point.y >= format.bottom && e.top_line < LastTopLine(e)) {
            ++e.top_line;
            scrolled = true;
        }
    }
    if (ScrollsHorizontally(e)) {
        int step = std::max(1, e.average_width * 2);
        if (point.x < format.left && e.x_offset > 0) {
            e.x_offset = std::max(0, e.x_offset - step);
            scrolled = true;
        } else if (point.x >= format.right) {
            int widest = LineWidth(e, CaretLine(e));
            int room = int(format.right - format.left);
            // Measured on the caret's line, with one pixel more for the caret: a line of 130 in a
            // room of 100 scrolls to 31 at most.
            if (e.x_offset + room < widest + 1) {
                e.x_offset = std::min(e.x_offset + step, widest + 1 - room);
                scrolled = true;
            }
        }
    }
    if (scrolled) {
        UpdateScrollBars(e);
        Redraw(e);
    }
    bool wrap_end = false;
    // The anchor stays and the caret end follows the mouse, over text that may just have scrolled
    // under it.
    Select(e, e.anchor, PositionFromPoint(e, point, &wrap_end));
    e.at_wrap_end = wrap_end;
    UpdateCaret(e);
}

// Takes the focus for a click; false when the control went away meanwhile
// (its parent may do anything on EN_SETFOCUS).
bool TakeFocus(Edit& e)
{
    // Copied before SetFocus, which sends WM_KILLFOCUS and WM_SETFOCUS before it returns; `e` must
    // not be read after that until the check has passed.
    HWND hwnd = e.hwnd;
    Edit* state = &e;
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    return IsWindow(hwnd) && StateOf<Edit>(hwnd) == state;
}

void OnLButtonDown(Edit& e, LPARAM lparam, WPARAM keys)
{
    if (!TakeFocus(e))
        return;
    HWND hwnd = e.hwnd;
    POINT point { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
    bool wrap_end = false;
    size_t position = PositionFromPoint(e, point, &wrap_end);
    e.desired_x = -1;
    MoveCaret(e, position, (keys & MK_SHIFT) != 0);
    e.at_wrap_end = wrap_end;
    UpdateCaret(e);
    // The capture brings mouse moves from outside the window, and the timer keeps scrolling while
    // the mouse is still. StopTracking ends all three.
    e.tracking = true;
    SetCapture(hwnd);
    SetTimer(hwnd, kAutoScrollTimer, kAutoScrollInterval, nullptr);
}

// Does nothing unless a selection is being dragged, so that WM_LBUTTONUP, WM_KILLFOCUS and
// WM_DESTROY can all call it.
void StopTracking(Edit& e)
{
    if (!e.tracking)
        return;
    // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED to this window before it
    // returns.
    e.tracking = false;
    KillTimer(e.hwnd, kAutoScrollTimer);
    if (GetCapture() == e.hwnd)
        ReleaseCapture();
}

void OnDoubleClick(Edit& e, LPARAM lparam)
{
    if (!TakeFocus(e))
        return;
    POINT point { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
    size_t position = PositionFromPoint(e, point);
    size_t start = position;
    // The search for the word's start does not go back beyond the line clicked.
    size_t line_start = e.lines[LineOf(e, position)].start;
    while (start > line_start && !IsBlank(e.text[start - 1]))
        --start;
    size_t end = position;
    while (end < e.text.size() && !IsBlank(e.text[end]))
        ++end;
    // A word is taken with the blanks after it on its line.
    while (end < e.text.size() && (e.text[end] == ' ' || e.text[end] == '\t'))
        ++end;
    // In "one two  three" a double-click on the "w" selects 4 to 9, the word and both blanks after
    // it.
    Select(e, start, end);
    ScrollToCaret(e);
    UpdateCaret(e);
}

// ---------------------------------------------------------------------------
// Scrolling by the scroll bars and the wheel.

void ScrollLines(Edit& e, long lines)
{
    // Scrolls the view and leaves caret and selection alone, so the caret may go out of sight.
    // Callers may ask for more lines than there are, as SB_BOTTOM does.
    long top = std::clamp<long>(long(e.top_line) + lines, 0, long(LastTopLine(e)));
    if (size_t(top) == e.top_line)
        return;
    e.top_line = size_t(top);
    UpdateScrollBars(e);
    UpdateCaret(e);
    Redraw(e);
}

// Moves the view sideways between 0 and the end of the widest line plus a pixel for the caret: a
// widest line of 250 in a view of 100 stops at 151.
void ScrollPixels(Edit& e, int dx)
{
    int widest = 0;
    for (size_t i = 0; i < e.lines.size(); ++i)
        widest = std::max(widest, LineWidth(e, i));
    RECT format = FormatRect(e);
    int most = std::max<int>(0, widest + 1 - int(format.right - format.left));
    int offset = std::clamp(e.x_offset + dx, 0, most);
    if (offset == e.x_offset)
        return;
    e.x_offset = offset;
    UpdateScrollBars(e);
    UpdateCaret(e);
    Redraw(e);
}

// WM_VSCROLL's codes; answers the lines scrolled, as EM_SCROLL does.
long OnVScroll(Edit& e, WORD code, int thumb)
{
    if (!Multiline(e))
        return 0;
    size_t before = e.top_line;
    long page = long(VisibleLines(e));
    switch (code) {
    case SB_LINEUP:
        ScrollLines(e, -1);
        break;
    case SB_LINEDOWN:
        ScrollLines(e, 1);
        break;
    case SB_PAGEUP:
        ScrollLines(e, -page);
        break;
    case SB_PAGEDOWN:
        ScrollLines(e, page);
        break;
    case SB_TOP:
        ScrollLines(e, -long(e.top_line));
        break;
    case SB_BOTTOM:
        ScrollLines(e, long(e.lines.size()));
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        ScrollLines(e, long(thumb) - long(e.top_line));
        break;
    default:
        return 0;
    }
    // Taken from the real positions, so a page down close to the end reports the few lines that
    // were left.
    return long(e.top_line) - long(before);
}

// Works in pixels: a step is the average character width and a page the width of the formatting
// rectangle. ScrollPixels limits the result.
void OnHScroll(Edit& e, WORD code, int thumb)
{
    RECT format = FormatRect(e);
    int page = std::max<int>(1, int(format.right - format.left));
    int line = std::max(1, e.average_width);
    switch (code) {
    case SB_LINELEFT:
        ScrollPixels(e, -line);
        break;
    case SB_LINERIGHT:
        ScrollPixels(e, line);
        break;
    case SB_PAGELEFT:
        ScrollPixels(e, -page);
        break;
    case SB_PAGERIGHT:
        ScrollPixels(e, page);
        break;
    case SB_LEFT:
        ScrollPixels(e, -e.x_offset);
        break;
    case SB_RIGHT:
        // A large distance that ScrollPixels cuts back to the end of the widest line.
        ScrollPixels(e, 1 << 24);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        ScrollPixels(e, thumb - e.x_offset);
        break;
    }
}

// ---------------------------------------------------------------------------
// Painting.

void DrawRun(Edit& e, HDC dc, size_t line, int left, int top, size_t from, size_t to, const std::vector<int>& x)
{
    // `from` and `to` are byte offsets within the line, and `x` gives the pixel offset at each of
    // them, with one entry past the last byte.
    const Line& l = e.lines[line];
    char password = ShownPassword(e);
    // Each run between tabs is drawn with the advances measured.
    size_t i = from;
    while (i < to) {
        size_t end = i;
        std::string shown;
        std::vector<INT> dx;
        while (end < to) {
            size_t n = 1;
            char32_t c = DecodeAt(e.text, l.start + end, &n);
            // Keeps a character from reaching beyond `to`, so that x[end + n] stays inside the
            // vector.
            n = std::min(n, to - end);
            // A tab is not drawn: it ends the run before it, and the next pass, which starts on
            // the tab, steps over it. The text after it then begins at its own x, so the gap comes
            // from the measured offsets.
            if (c == '\t' && !password) {
                if (end == i)
                    end += n;
                break;
            }
            if (password)
                shown += password;
            else
                shown.append(e.text, l.start + end, n);
            dx.push_back(x[end + n] - x[end]);
            end += n;
        }
        if (!shown.empty())
            ExtTextOutA(dc, left + x[i], top, 0, nullptr, shown.data(), UINT(dx.size()), dx.data());
        i = end;
    }
}

// Fills the background, then draws each visible line as the text before the selection, the text
// after it, and the selected part on a highlight band. The parent may set colours and modes on the
// DC when asked for the brush, so the DC is saved before that and restored at the end.
void OnPaint(Edit& e)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(e.hwnd, &ps);
    if (!dc)
        return;
    RECT client;
    GetClientRect(e.hwnd, &client);
    bool enabled = IsWindowEnabled(e.hwnd);
    int saved = SaveDC(dc);
    SelectObject(dc, FontOf(e));
    HBRUSH brush = ControlColor(e.hwnd, dc, (ReadOnly(e) || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    // Set after the parent was asked, so disabled text is grey whatever colour the parent chose.
    if (!enabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    FillRect(dc, &client, brush);
    RECT format = FormatRect(e);
    // Keeps text that is scrolled sideways out of the margins.
    IntersectClipRect(dc, format.left, client.top, format.right, client.bottom);
    bool show_selection = HasSelection(e) && (e.focused || (StyleOf(e) & ES_NOHIDESEL));
    size_t selection_start = SelectionStart(e), selection_end = SelectionEnd(e);
    // One line more than VisibleLines, for a line that is cut off at the bottom.
    size_t last = std::min(e.lines.size(), e.top_line + VisibleLines(e) + 1);
    for (size_t line = e.top_line; line < last; ++line) {
        const Line& l = e.lines[line];
        int top = LineTop(e, line);
        int left = LineLeft(e, line);
        std::vector<int> x = Offsets(e, l.start, l.length);
        size_t from = l.length, to = l.length; // the selected part of the line
        // Without a selection both stay at the line's length, so the first DrawRun takes the whole
        // line and the others nothing. A selection of 5 to 12 on a line that starts at 10 gives 0
        // and 2.
        if (show_selection && selection_start < l.start + l.length && selection_end > l.start) {
            from = std::max(selection_start, l.start) - l.start;
            to = std::min(selection_end, l.start + l.length) - l.start;
        }
        DrawRun(e, dc, line, left, top, 0, from, x);
        DrawRun(e, dc, line, left, top, to, l.length, x);
        if (from < to) {
            RECT band { left + x[from], top, left + x[to], top + e.line_height };
            FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
            COLORREF text = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            // Transparent, so that the characters do not paint a background of their own over the
            // band.
            int mode = SetBkMode(dc, TRANSPARENT);
            DrawRun(e, dc, line, left, top, from, to, x);
            SetBkMode(dc, mode);
            SetTextColor(dc, text);
        }
    }
    RestoreDC(dc, saved);
    EndPaint(e.hwnd, &ps);
}

// ---------------------------------------------------------------------------
// Font and margins.

void MarginsFromFont(Edit& e)
{
    // A quarter of the average width, at least a pixel: 7 gives 1 and 12 gives 3.
    int margin = std::max(1, e.average_width / 4);
    e.left_margin = e.right_margin = margin;
}

// Keeps the handle as given, null included, as WM_GETFONT answers it unchanged, and never deletes
// it. The margins are set anew from the font, replacing those of EM_SETMARGINS. The caller lays
// out the text afterwards, as its widths have changed.
void TakeFont(Edit& e, HFONT font)
{
    e.font = font;
    // Widths measured with the old font must go before the new one is used.
    e.widths.clear();
    MeasuringDC measuring(e);
    TEXTMETRICA metrics {};
    if (GetTextMetricsA(measuring.dc(), &metrics)) {
        e.line_height = std::max<int>(1, metrics.tmHeight);
        e.average_width = std::max<int>(1, metrics.tmAveCharWidth);
    }
    MarginsFromFont(e);
}

void ResetCaretShape(Edit& e)
{
    if (!e.focused)
        return;
    // A caret cannot be resized: CreateCaret replaces the old one, and the new one stays hidden
    // until ShowCaret.
    CreateCaret(e.hwnd, nullptr, 1, e.line_height);
    UpdateCaret(e);
    ShowCaret(e.hwnd);
}

// ---------------------------------------------------------------------------
// The line queries.

LRESULT LineIndex(Edit& e, WPARAM wparam)
{
    // Through int, so that a -1 passed as 32 bits is still negative when WPARAM has 64. A negative
    // value asks for the caret's line.
    long line = long(int(wparam));
    if (line < 0)
        line = long(LineOf(e, e.caret));
    if (size_t(line) >= e.lines.size())
        return -1;
    return LRESULT(e.lines[size_t(line)].start);
}

// `wparam` is an offset into the text, not a line number; a single-line control ignores it.
LRESULT LineLength(Edit& e, WPARAM wparam)
{
    if (!Multiline(e))
        return LRESULT(e.text.size());
    long index = long(int(wparam));
    if (index < 0) {
        // The characters of the selected lines that are not selected.
        if (!HasSelection(e))
            return LRESULT(e.lines[LineOf(e, e.caret)].length);
        size_t first = LineOf(e, SelectionStart(e)), last = LineOf(e, SelectionEnd(e));
        // In "hello\r\nworld" with 2 to 9 selected, "he" before and "rld" after the selection give
        // 2 + 3 = 5.
        return LRESULT((SelectionStart(e) - e.lines[first].start)
                       + (LineEnd(e, last) - std::min(LineEnd(e, last), SelectionEnd(e))));
    }
    return LRESULT(e.lines[LineOf(e, std::min(size_t(index), e.text.size()))].length);
}

LRESULT GetLine(Edit& e, WPARAM wparam, LPARAM lparam)
{
    char* buffer = reinterpret_cast<char*>(lparam);
    if (!buffer)
        return 0;
    // The caller stores the buffer's size in its first two bytes, so it has to be read before the
    // text overwrites it.
    WORD room = 0;
    std::memcpy(&room, buffer, sizeof(room));
    size_t line = Multiline(e) ? size_t(wparam) : 0;
    if (line >= e.lines.size())
        return 0;
    const Line& l = e.lines[line];
    size_t n = std::min<size_t>(room, l.length);
    std::memcpy(buffer, e.text.data() + l.start, n);
    // A line that fills the buffer gets no terminator, and the caller must go by the count.
    if (n < room)
        buffer[n] = 0;
    return LRESULT(n);
}

// A multi-line control answers a line, a single-line one the first offset at or right of the
// scrolled edge: with characters at 0, 7, 14 and 21 and an x_offset of 10 that is 2.
LRESULT FirstVisible(Edit& e)
{
    if (Multiline(e))
        return LRESULT(e.top_line);
    std::vector<int> x = Offsets(e, 0, e.text.size());
    size_t i = 0;
    while (i < e.text.size() && x[i] < e.x_offset)
        ++i;
    return LRESULT(i);
}

// The end of the text has no character and answers -1. A point left of or above the view is
// negative and keeps its sign in the 16-bit halves.
LRESULT PositionOf(Edit& e, WPARAM index)
{
    if (index >= e.text.size())
        return -1;
    POINT p = PointOf(e, Snap(e, index));
    return LRESULT(MAKELONG(WORD(short(p.x)), WORD(short(p.y))));
}

LRESULT CharFromPoint(Edit& e, LPARAM lparam)
{
    POINT point { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
    size_t position = PositionFromPoint(e, point);
    size_t line = LineOf(e, position);
    // Both halves hold 16 bits, so larger values saturate: offset 70000 is reported as 65535
    // rather than as 4464.
    return LRESULT(MAKELONG(WORD(std::min<size_t>(position, 0xFFFF)), WORD(std::min<size_t>(line, 0xFFFF))));
}

// A negative start drops the selection at the caret, and a negative end stands for the end of the
// text. `start` becomes the anchor even when it is the larger, so a later Shift+arrow moves the
// other end. The view does not scroll; EM_SCROLLCARET is there for that.
void SetSelection(Edit& e, WPARAM wparam, LPARAM lparam)
{
    long start = long(int(wparam));
    long end = long(int(lparam));
    if (start < 0) {
        Select(e, e.caret, e.caret);
        return;
    }
    size_t size = e.text.size();
    size_t anchor = std::min(size_t(start), size);
    size_t caret = end < 0 ? size : std::min(size_t(end), size);
    if (start == 0 && end < 0)
        caret = size;
    e.desired_x = -1;
    Select(e, anchor, caret);
}

// The pointers receive 32-bit offsets. The packed answer has 16 bits for each and is -1 when
// either does not fit, so with a long text the caller needs the pointers.
LRESULT GetSelection(Edit& e, WPARAM wparam, LPARAM lparam)
{
    DWORD start = DWORD(SelectionStart(e)), end = DWORD(SelectionEnd(e));
    if (wparam)
        *reinterpret_cast<DWORD*>(wparam) = start;
    if (lparam)
        *reinterpret_cast<DWORD*>(lparam) = end;
    if (start > 0xFFFF || end > 0xFFFF)
        return -1;
    return LRESULT(MAKELONG(WORD(start), WORD(end)));
}

void SetMargins(Edit& e, WPARAM which, LPARAM lparam)
{
    // Tested before the flags because EC_USEFONTINFO has both of their bits set.
    if (which == EC_USEFONTINFO) {
        MarginsFromFont(e);
    } else {
        if (which & EC_LEFTMARGIN)
            e.left_margin = LOWORD(lparam);
        if (which & EC_RIGHTMARGIN)
            e.right_margin = HIWORD(lparam);
    }
    Relayout(e);
    ScrollToCaret(e);
    UpdateScrollBars(e);
    UpdateCaret(e);
    Redraw(e);
}

// Columns become pixels by the average width: 3 columns of 7 pixels scroll by 21. The casts to int
// let negative counts scroll back.
void LineScroll(Edit& e, LPARAM lines, WPARAM characters)
{
    if (ScrollsHorizontally(e))
        ScrollPixels(e, int(characters) * e.average_width);
    ScrollLines(e, long(int(lines)));
}

void OnCreate(Edit& e, const CREATESTRUCTA* create)
{
    DWORD style = DWORD(create->style);
    if (style & ES_MULTILINE)
        e.scroll_bars = style & (WS_HSCROLL | WS_VSCROLL);
    if ((style & ES_PASSWORD) && !(style & ES_MULTILINE))
        e.password = '*';
    // The font comes before the text, because SetText lays out the lines with its widths and
    // margins.
    TakeFont(e, nullptr);
    const char* name = create->lpszName;
    // A value of at most 0xFFFF is a number rather than a pointer and must not be read as a
    // string.
    bool text = name && reinterpret_cast<uintptr_t>(name) > 0xFFFF;
    SetText(e, text ? name : "");
}

// Finds the state and passes the message on. Before WM_NCCREATE and at WM_NCDESTROY there is none,
// and the default procedure answers, as it does for messages that break out of the switch.
LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    Edit* state = AttachState<Edit>(hwnd, message);
    if (!state)
        return DefWindowProcA(hwnd, message, wparam, lparam);
    Edit& e = *state;
    // AttachState makes the state without a handle, so it is filled in before a handler needs it.
    e.hwnd = hwnd;
    switch (message) {
    case WM_CREATE:
        OnCreate(e, reinterpret_cast<const CREATESTRUCTA*>(lparam));
        return 0;
    case WM_DESTROY:
        StopTracking(e);
        if (e.focused)
            DestroyCaret();
        break;
    case WM_GETDLGCODE:
        return OnGetDlgCode(e, lparam);
    case WM_SETTEXT:
        DefWindowProcA(hwnd, message, wparam, lparam);
        SetText(e, reinterpret_cast<LPCSTR>(lparam));
        ScrollToCaret(e);
        Redraw(e);
        // Only a single-line control reports a text set by the program, and EN_CHANGE follows only
        // if the control outlived EN_UPDATE.
        if (!Multiline(e) && Notify(e, EN_UPDATE))
            Notify(e, EN_CHANGE);
        return TRUE;
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lparam);
        // A size of 0 has no room even for the terminator, and wparam - 1 would wrap.
        if (!buffer || !wparam)
            return 0;
        // The size counts the terminator: "hello" with a size of 4 gives "hel" and answers 3.
        size_t n = std::min(e.text.size(), size_t(wparam) - 1);
        std::memcpy(buffer, e.text.data(), n);
        buffer[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(e.text.size());
    case WM_SETFONT:
        TakeFont(e, reinterpret_cast<HFONT>(wparam));
        Relayout(e);
        ScrollToCaret(e);
        UpdateScrollBars(e);
        // The caret is as high as a line, so a new font needs a new caret.
        ResetCaretShape(e);
        if (LOWORD(lparam))
            Redraw(e);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(e.font);
    case WM_SIZE:
        Relayout(e);
        e.top_line = std::min(e.top_line, LastTopLine(e));
        ScrollToCaret(e);
        UpdateScrollBars(e);
        UpdateCaret(e);
        Redraw(e);
        return 0;
    case WM_STYLECHANGED:
        Relayout(e);
        UpdateCaret(e);
        Redraw(e);
        return 0;
    case WM_ENABLE:
        Redraw(e);
        return 0;
    case WM_ERASEBKGND:
        return 1; // WM_PAINT fills the whole client area
    case WM_PAINT:
        OnPaint(e);
        return 0;
    case WM_SETFOCUS:
        // The flag comes first because UpdateCaret does nothing without it, and the caret must
        // exist before it is placed. The redraw brings back a selection that was hidden without
        // the focus.
        e.focused = true;
        CreateCaret(hwnd, nullptr, 1, e.line_height);
        UpdateCaret(e);
        ShowCaret(hwnd);
        Redraw(e);
        Notify(e, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        StopTracking(e);
        e.focused = false;
        // The rest of a half-received character will not follow once the focus is gone.
        e.pending.clear();
        DestroyCaret();
        Redraw(e);
        Notify(e, EN_KILLFOCUS);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lparam) == HTCLIENT && reinterpret_cast<HWND>(wparam) == hwnd) {
            SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
            return TRUE;
        }
        break;
    case WM_CHAR:
        OnChar(e, wparam);
        return 0;
    case WM_KEYDOWN:
        if (wparam == VK_F1) // help is the default procedure's
            return DefWindowProcA(hwnd, message, wparam, lparam);
        OnKeyDown(e, wparam);
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(e, lparam, wparam);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(e, lparam);
        return 0;
    case WM_MOUSEMOVE:
        if (e.tracking)
            FollowMouse(e, POINT { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) });
        return 0;
    case WM_TIMER:
        if (wparam == kAutoScrollTimer && e.tracking) {
            POINT point;
            // WM_TIMER carries no mouse position, so the present one is fetched.
            GetCursorPos(&point);
            ScreenToClient(hwnd, &point);
            FollowMouse(e, point);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        StopTracking(e);
        return 0;
    case WM_CAPTURECHANGED:
        // A capture that passes to this same window leaves the tracking on; released or taken by
        // another window, it ends the drag.
        if (reinterpret_cast<HWND>(lparam) != hwnd) {
            e.tracking = false;
            KillTimer(hwnd, kAutoScrollTimer);
        }
        return 0;
    case WM_MOUSEWHEEL:
        if (Multiline(e)) {
            int notches = GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA;
            // The wheel counts up as positive and ScrollLines down, hence the minus: one notch up
            // goes three lines back.
            if (notches && Notify(e, EN_VSCROLL))
                ScrollLines(e, -notches * kWheelLines);
            return 0;
        }
        break;
    case WM_VSCROLL:
        // The parent hears of the scroll before the view moves, and a control it destroys is not
        // touched again.
        if (Notify(e, EN_VSCROLL))
            OnVScroll(e, LOWORD(wparam), short(HIWORD(wparam)));
        return 0;
    case WM_HSCROLL:
        if (Notify(e, EN_HSCROLL))
            OnHScroll(e, LOWORD(wparam), short(HIWORD(wparam)));
        return 0;
    case WM_CONTEXTMENU:
        ShowContextMenu(hwnd, lparam);
        return 0;
    case WM_CUT:
        Cut(e);
        return 0;
    case WM_COPY:
        Copy(e);
        return 0;
    case WM_PASTE:
        Paste(e);
        return 0;
    case WM_CLEAR:
        ClearSelection(e);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        return Undo(e);
    case EM_CANUNDO:
        return e.can_undo;
    case EM_EMPTYUNDOBUFFER:
        e.can_undo = false;
        e.undo_text.clear();
        e.run = UndoRun::None;
        return 0;
    case EM_GETSEL:
        return GetSelection(e, wparam, lparam);
    case EM_SETSEL:
        SetSelection(e, wparam, lparam);
        return 0;
    case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(lparam);
        // Works on a read-only control too, as that is tested in the user's own paths and not in
        // Replace. With wParam 0 the earlier undo memory is lost as well.
        Replace(e, SelectionStart(e), SelectionEnd(e), Converted(e, text ? text : ""),
                wparam ? Undoable::Yes : Undoable::No, UndoRun::None);
        return 0;
    }
    case EM_SCROLLCARET:
        ScrollToCaret(e);
        UpdateCaret(e);
        return TRUE;
    case EM_SCROLL: {
        long lines = OnVScroll(e, LOWORD(wparam), 0);
        // The low word is the signed number of lines really moved, the high word TRUE for a
        // multi-line control.
        return Multiline(e) ? LRESULT(MAKELONG(WORD(short(lines)), TRUE)) : FALSE;
    }
    case EM_LINESCROLL:
        if (!Multiline(e))
            return FALSE;
        LineScroll(e, lparam, wparam);
        return TRUE;
    case EM_LIMITTEXT:
        // Text already longer than the new limit is not cut; the limit applies to later changes
        // through Replace.
        e.limit = wparam ? size_t(wparam) : (Multiline(e) ? kMultiLineMaximum : kSingleLineMaximum);
        return 0;
    case EM_GETLIMITTEXT:
        return LRESULT(e.limit);
    case EM_GETLINECOUNT:
        return LRESULT(e.lines.size());
    case EM_LINEINDEX:
        return LineIndex(e, wparam);
    case EM_LINELENGTH:
        return LineLength(e, wparam);
    case EM_LINEFROMCHAR: {
        long index = long(int(wparam));
        size_t position
            = index < 0 ? (HasSelection(e) ? SelectionStart(e) : e.caret) : std::min(size_t(index), e.text.size());
        return LRESULT(LineOf(e, position));
    }
    case EM_GETLINE:
        return GetLine(e, wparam, lparam);
    case EM_GETFIRSTVISIBLELINE:
        return FirstVisible(e);
    case EM_POSFROMCHAR:
        return PositionOf(e, wparam);
    case EM_CHARFROMPOS:
        return CharFromPoint(e, lparam);
    case EM_SETREADONLY: {
        LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
        style = wparam ? (style | ES_READONLY) : (style & ~LONG_PTR(ES_READONLY));
        SetWindowLongPtrA(hwnd, GWL_STYLE, style);
        Redraw(e);
        return TRUE;
    }
    case EM_GETMODIFY:
        return e.modified;
    case EM_SETMODIFY:
        e.modified = wparam != 0;
        return 0;
    case EM_SETPASSWORDCHAR: {
        if (Multiline(e))
            return 0;
        // 0 shows the text itself again. Either way the characters drawn have other widths, so the
        // layout, view and caret follow.
        e.password = char(wparam);
        LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
        style = wparam ? (style | ES_PASSWORD) : (style & ~LONG_PTR(ES_PASSWORD));
        SetWindowLongPtrA(hwnd, GWL_STYLE, style);
        Relayout(e);
        ScrollToCaret(e);
        UpdateCaret(e);
        Redraw(e);
        return 0;
    }
    case EM_GETPASSWORDCHAR:
        // Through unsigned char, so that a character of 0x80 or more is not answered as a negative
        // number.
        return static_cast<unsigned char>(e.password);
    case EM_SETMARGINS:
        SetMargins(e, wparam, lparam);
        return 0;
    case EM_GETMARGINS:
        return LRESULT(MAKELONG(WORD(e.left_margin), WORD(e.right_margin)));
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

// Registers the class in its constructor, which the global below runs during static
// initialisation, so no set-up call is needed before an "Edit" window is made.
struct EditClass {
    EditClass() { RegisterControlClass("Edit", EditProc, CS_DBLCLKS | CS_PARENTDC); }
};
EditClass g_edit_class;

} // namespace

} // namespace lintavo::user::controls::edit
