// The framework objects of the standard controls: thin wrappers that send
// the controls' own messages. Each is a CWnd and is attached the usual ways
// (Create, SubclassDlgItem, DDX_Control).
//
// Owner-drawn buttons, statics, list boxes and combo boxes draw and measure
// their items in the object's virtual DrawItem, MeasureItem, CompareItem
// and DeleteItem: the parent reflects those messages to the object, which
// answers them for good.
#pragma once

#include <afx/wnd.h>
#include <commctrl.h>

#ifndef IMAGE_BITMAP
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#endif

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton() = default;
    BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    UINT GetState() const { return static_cast<UINT>(Send(BM_GETSTATE)); }
    void SetState(BOOL highlight) { Send(BM_SETSTATE, highlight); }
    int GetCheck() const { return static_cast<int>(Send(BM_GETCHECK)); }
    void SetCheck(int check) { Send(BM_SETCHECK, static_cast<WPARAM>(check)); }
    UINT GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFF); }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { Send(BM_SETSTYLE, style, redraw); }
    HBITMAP SetBitmap(HBITMAP bitmap)
    {
        return reinterpret_cast<HBITMAP>(Send(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(Send(BM_GETIMAGE, IMAGE_BITMAP)); }
    HICON SetIcon(HICON icon)
    {
        return reinterpret_cast<HICON>(Send(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
    }
    HICON GetIcon() const { return reinterpret_cast<HICON>(Send(BM_GETIMAGE, IMAGE_ICON)); }
    void Click() { Send(BM_CLICK); }

    // An owner-drawn button's face (BS_OWNERDRAW).
    virtual void DrawItem(LPDRAWITEMSTRUCT item) { }

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic() = default;
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);

    HBITMAP SetBitmap(HBITMAP bitmap)
    {
        return reinterpret_cast<HBITMAP>(
            ::SendMessageA(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
    HBITMAP GetBitmap() const
    {
        return reinterpret_cast<HBITMAP>(::SendMessageA(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
    }
    HICON SetIcon(HICON icon)
    {
        return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
    }
    HICON GetIcon() const { return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, STM_GETICON, 0, 0)); }

    // An owner-drawn static's picture (SS_OWNERDRAW).
    virtual void DrawItem(LPDRAWITEMSTRUCT item) { }

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void LimitText(int maxChars = 0) { Send(EM_LIMITTEXT, static_cast<WPARAM>(maxChars)); }
    void SetLimitText(UINT maxChars) { Send(EM_SETLIMITTEXT, maxChars); }
    UINT GetLimitText() const { return static_cast<UINT>(Send(EM_GETLIMITTEXT)); }
    // The selection's start and end (the character after it).
    void GetSel(int& start, int& end) const;
    DWORD GetSel() const { return static_cast<DWORD>(Send(EM_GETSEL)); }
    // -1 for start takes the selection away; (0, -1) selects everything.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void SetSel(DWORD selection, BOOL noScroll = FALSE)
    {
        SetSel(static_cast<short>(LOWORD(selection)), static_cast<short>(HIWORD(selection)), noScroll);
    }
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) { Send(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(Send(EM_SETREADONLY, readOnly)); }
    BOOL GetModify() const { return static_cast<BOOL>(Send(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { Send(EM_SETMODIFY, modified); }
    int GetLineCount() const { return static_cast<int>(Send(EM_GETLINECOUNT)); }
    int LineIndex(int line = -1) const { return static_cast<int>(Send(EM_LINEINDEX, static_cast<WPARAM>(line))); }
    int LineLength(int charIndex = -1) const
    {
        return static_cast<int>(Send(EM_LINELENGTH, static_cast<WPARAM>(charIndex)));
    }
    int LineFromChar(int charIndex = -1) const
    {
        return static_cast<int>(Send(EM_LINEFROMCHAR, static_cast<WPARAM>(charIndex)));
    }
    // Copies line `line` into buffer (at most maxLength characters, no
    // terminator added); answers the characters copied.
    int GetLine(int line, LPSTR buffer, int maxLength) const;
    int GetFirstVisibleLine() const { return static_cast<int>(Send(EM_GETFIRSTVISIBLELINE)); }
    void LineScroll(int lines, int chars = 0) { Send(EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }
    BOOL CanUndo() const { return static_cast<BOOL>(Send(EM_CANUNDO)); }
    BOOL Undo() { return static_cast<BOOL>(Send(EM_UNDO)); }
    void EmptyUndoBuffer() { Send(EM_EMPTYUNDOBUFFER); }
    void SetPasswordChar(char c) { Send(EM_SETPASSWORDCHAR, static_cast<unsigned char>(c)); }
    char GetPasswordChar() const { return static_cast<char>(Send(EM_GETPASSWORDCHAR)); }
    void SetMargins(UINT left, UINT right)
    {
        Send(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(left, right));
    }
    DWORD GetMargins() const { return static_cast<DWORD>(Send(EM_GETMARGINS)); }
    void GetRect(LPRECT rect) const { Send(EM_GETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
    void SetRect(LPCRECT rect) { Send(EM_SETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
    CPoint PosFromChar(UINT charIndex) const;
    int CharFromPos(CPoint point) const
    {
        return static_cast<int>(Send(EM_CHARFROMPOS, 0, MAKELPARAM(point.x, point.y)));
    }
    void Clear() { Send(WM_CLEAR); }
    void Copy() { Send(WM_COPY); }
    void Cut() { Send(WM_CUT); }
    void Paste() { Send(WM_PASTE); }

protected:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCount() const { return Int(LB_GETCOUNT); }
    int AddString(LPCSTR text) { return Int(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
    int InsertString(int index, LPCSTR text) { return Int(LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text)); }
    int DeleteString(UINT index) { return Int(LB_DELETESTRING, index); }
    void ResetContent() { Int(LB_RESETCONTENT); }
    int GetCurSel() const { return Int(LB_GETCURSEL); }
    int SetCurSel(int index) { return Int(LB_SETCURSEL, index); }
    int GetText(int index, LPSTR buffer) const { return Int(LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer)); }
    // LB_ERR for an index outside the list (the text is then empty).
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const { return Int(LB_GETTEXTLEN, index); }
    int FindString(int startAfter, LPCSTR text) const
    {
        return Int(LB_FINDSTRING, startAfter, reinterpret_cast<LPARAM>(text));
    }
    int FindStringExact(int startAfter, LPCSTR text) const
    {
        return Int(LB_FINDSTRINGEXACT, startAfter, reinterpret_cast<LPARAM>(text));
    }
    int SelectString(int startAfter, LPCSTR text)
    {
        return Int(LB_SELECTSTRING, startAfter, reinterpret_cast<LPARAM>(text));
    }
    DWORD_PTR GetItemData(int index) const
    {
        return static_cast<DWORD_PTR>(::SendMessageA(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    }
    int SetItemData(int index, DWORD_PTR data) { return Int(LB_SETITEMDATA, index, static_cast<LPARAM>(data)); }
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
    // Multiple-selection lists.
    int GetSel(int index) const { return Int(LB_GETSEL, index); }
    int SetSel(int index, BOOL select = TRUE) { return Int(LB_SETSEL, select, index); }
    int GetSelCount() const { return Int(LB_GETSELCOUNT); }
    int GetSelItems(int maxItems, LPINT items) const
    {
        return Int(LB_GETSELITEMS, maxItems, reinterpret_cast<LPARAM>(items));
    }
    int GetTopIndex() const { return Int(LB_GETTOPINDEX); }
    int SetTopIndex(int index) { return Int(LB_SETTOPINDEX, index); }
    int GetCaretIndex() const { return Int(LB_GETCARETINDEX); }
    int SetCaretIndex(int index, BOOL scroll = TRUE) { return Int(LB_SETCARETINDEX, index, scroll); }
    int GetItemRect(int index, LPRECT rect) const { return Int(LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect)); }
    int GetItemHeight(int index) const { return Int(LB_GETITEMHEIGHT, index); }
    int SetItemHeight(int index, UINT height) { return Int(LB_SETITEMHEIGHT, index, MAKELPARAM(height, 0)); }
    void SetHorizontalExtent(int extent) { Int(LB_SETHORIZONTALEXTENT, extent); }
    int GetHorizontalExtent() const { return Int(LB_GETHORIZONTALEXTENT); }
    // The item nearest to the point (client coordinates); outside is TRUE
    // when the point lies beyond the items.
    UINT ItemFromPoint(CPoint point, BOOL& outside) const;

    virtual void DrawItem(LPDRAWITEMSTRUCT item) { }
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item) { }
    virtual int CompareItem(LPCOMPAREITEMSTRUCT item) { return 0; }
    virtual void DeleteItem(LPDELETEITEMSTRUCT item) { }

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return static_cast<int>(::SendMessageA(m_hWnd, message, wParam, lParam));
    }
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCount() const { return Int(CB_GETCOUNT); }
    int AddString(LPCSTR text) { return Int(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
    int InsertString(int index, LPCSTR text) { return Int(CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text)); }
    int DeleteString(UINT index) { return Int(CB_DELETESTRING, index); }
    void ResetContent() { Int(CB_RESETCONTENT); }
    int GetCurSel() const { return Int(CB_GETCURSEL); }
    int SetCurSel(int index) { return Int(CB_SETCURSEL, index); }
    int GetLBText(int index, LPSTR buffer) const { return Int(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer)); }
    // CB_ERR for an index outside the list (the text is then empty).
    int GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const { return Int(CB_GETLBTEXTLEN, index); }
    int FindString(int startAfter, LPCSTR text) const
    {
        return Int(CB_FINDSTRING, startAfter, reinterpret_cast<LPARAM>(text));
    }
    int FindStringExact(int startAfter, LPCSTR text) const
    {
        return Int(CB_FINDSTRINGEXACT, startAfter, reinterpret_cast<LPARAM>(text));
    }
    int SelectString(int startAfter, LPCSTR text)
    {
        return Int(CB_SELECTSTRING, startAfter, reinterpret_cast<LPARAM>(text));
    }
    DWORD_PTR GetItemData(int index) const
    {
        return static_cast<DWORD_PTR>(::SendMessageA(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    }
    int SetItemData(int index, DWORD_PTR data) { return Int(CB_SETITEMDATA, index, static_cast<LPARAM>(data)); }
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
    void ShowDropDown(BOOL show = TRUE) { Int(CB_SHOWDROPDOWN, show); }
    BOOL GetDroppedState() const { return Int(CB_GETDROPPEDSTATE); }
    void GetDroppedControlRect(LPRECT rect) const { Int(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(rect)); }
    int SetDroppedWidth(UINT width) { return Int(CB_SETDROPPEDWIDTH, width); }
    int GetDroppedWidth() const { return Int(CB_GETDROPPEDWIDTH); }
    BOOL LimitText(int maxChars) { return Int(CB_LIMITTEXT, maxChars); }
    DWORD GetEditSel() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, CB_GETEDITSEL, 0, 0)); }
    BOOL SetEditSel(int start, int end) { return Int(CB_SETEDITSEL, 0, MAKELPARAM(start, end)); }
    int GetItemHeight(int index) const { return Int(CB_GETITEMHEIGHT, index); }
    int SetItemHeight(int index, UINT height) { return Int(CB_SETITEMHEIGHT, index, static_cast<LPARAM>(height)); }
    int SetExtendedUI(BOOL extended = TRUE) { return Int(CB_SETEXTENDEDUI, extended); }
    BOOL GetExtendedUI() const { return Int(CB_GETEXTENDEDUI); }
    int GetTopIndex() const { return Int(CB_GETTOPINDEX); }
    int SetTopIndex(int index) { return Int(CB_SETTOPINDEX, index); }
    void Clear() { Int(WM_CLEAR); }
    void Copy() { Int(WM_COPY); }
    void Cut() { Int(WM_CUT); }
    void Paste() { Int(WM_PASTE); }

    virtual void DrawItem(LPDRAWITEMSTRUCT item) { }
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item) { }
    virtual int CompareItem(LPCOMPAREITEMSTRUCT item) { return 0; }
    virtual void DeleteItem(LPDELETEITEMSTRUCT item) { }

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return static_cast<int>(::SendMessageA(m_hWnd, message, wParam, lParam));
    }
};

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int position, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, position, redraw); }
    void GetScrollRange(LPINT minimum, LPINT maximum) const { ::GetScrollRange(m_hWnd, SB_CTL, minimum, maximum); }
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, SB_CTL, minimum, maximum, redraw);
    }
    void ShowScrollBar(BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, show); }
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, arrows); }
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL) const;
    // The largest position the thumb can reach: the maximum less the page
    // (plus one), not below the minimum.
    int GetScrollLimit() const;
};

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    BOOL SetAccel(int count, UDACCEL* accel)
    {
        return static_cast<BOOL>(Send(UDM_SETACCEL, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(accel)));
    }
    UINT GetAccel(int count, UDACCEL* accel) const
    {
        return static_cast<UINT>(Send(UDM_GETACCEL, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(accel)));
    }
    int SetBase(int base) { return static_cast<int>(Send(UDM_SETBASE, static_cast<WPARAM>(base))); }
    UINT GetBase() const { return static_cast<UINT>(Send(UDM_GETBASE)); }
    CWnd* SetBuddy(CWnd* buddy)
    {
        return FromHandle(
            reinterpret_cast<HWND>(Send(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
    }
    CWnd* GetBuddy() const { return FromHandle(reinterpret_cast<HWND>(Send(UDM_GETBUDDY))); }
    int SetPos(int position) { return static_cast<short>(LOWORD(Send(UDM_SETPOS, 0, MAKELPARAM(position, 0)))); }
    // The position; the high word is non-zero when the buddy's text is not
    // a number in range.
    int GetPos() const { return static_cast<int>(Send(UDM_GETPOS)); }
    int SetPos32(int position) { return static_cast<int>(Send(UDM_SETPOS32, 0, position)); }
    int GetPos32(LPBOOL error = nullptr) const
    {
        return static_cast<int>(Send(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error)));
    }
    void SetRange(short lower, short upper) { Send(UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
    void SetRange32(int lower, int upper) { Send(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    // The range as MAKELONG(upper, lower).
    DWORD GetRange() const { return static_cast<DWORD>(Send(UDM_GETRANGE)); }
    void GetRange(int& lower, int& upper) const;
    void GetRange32(int& lower, int& upper) const
    {
        Send(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    }

protected:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetRange(short lower, short upper) { Send(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
    void SetRange32(int lower, int upper) { Send(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    void GetRange(int& lower, int& upper) const;
    // Each answers the position before.
    int GetPos() const { return static_cast<int>(Send(PBM_GETPOS)); }
    int SetPos(int position) { return static_cast<int>(Send(PBM_SETPOS, static_cast<WPARAM>(position))); }
    int OffsetPos(int delta) { return static_cast<int>(Send(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
    int SetStep(int step) { return static_cast<int>(Send(PBM_SETSTEP, static_cast<WPARAM>(step))); }
    int StepIt() { return static_cast<int>(Send(PBM_STEPIT)); }
    COLORREF SetBarColor(COLORREF color) { return static_cast<COLORREF>(Send(PBM_SETBARCOLOR, 0, color)); }
    COLORREF SetBkColor(COLORREF color) { return static_cast<COLORREF>(Send(PBM_SETBKCOLOR, 0, color)); }

protected:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
};

class CHotKeyCtrl : public CWnd {
    DECLARE_DYNAMIC(CHotKeyCtrl)
public:
    CHotKeyCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The modifiers are the control's HOTKEYF_* flags.
    void SetHotKey(WORD virtualKey, WORD modifiers)
    {
        ::SendMessageA(m_hWnd, HKM_SETHOTKEY, MAKEWORD(virtualKey, modifiers), 0);
    }
    DWORD GetHotKey() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, HKM_GETHOTKEY, 0, 0)); }
    void GetHotKey(WORD& virtualKey, WORD& modifiers) const;
    // Combinations (HKCOMB_*) the control refuses, and the modifiers it
    // puts in their place.
    void SetRules(WORD invalidCombinations, WORD modifiers)
    {
        ::SendMessageA(m_hWnd, HKM_SETRULES, invalidCombinations, MAKELPARAM(modifiers, 0));
    }
};

// A push button drawn from up to four bitmaps: up, down (pressed), focused
// and disabled. The button must have BS_OWNERDRAW; a state without a bitmap
// of its own shows the up one.
class CBitmapButton : public CButton {
    DECLARE_DYNAMIC(CBitmapButton)
public:
    CBitmapButton() = default;

    // Loads the bitmaps from the resources by id (0: none) or name (NULL:
    // none); FALSE when the up bitmap cannot be loaded.
    BOOL LoadBitmaps(UINT up, UINT down = 0, UINT focus = 0, UINT disabled = 0);
    BOOL LoadBitmaps(LPCSTR up, LPCSTR down = nullptr, LPCSTR focus = nullptr, LPCSTR disabled = nullptr);
    // Takes over the dialog's button `id` and loads the bitmaps named after
    // its text with "U", "D", "F" and "X" added, then sizes the button to
    // them. FALSE when there is no such button or no up bitmap.
    BOOL AutoLoad(UINT id, CWnd* parent);
    // Gives the button the size of its up bitmap.
    void SizeToContent();

    void DrawItem(LPDRAWITEMSTRUCT item) override;

    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};
