// DIALOGEX templates written in memory, for the dialogs this area shows.
#pragma once

#include <user/winuser.h>
#include <win32/unicode.h>

#include <string>
#include <vector>

namespace lintavo::user::dialogs {

// Predefined control classes by their ordinals.
enum class ControlClass : WORD { Button = 0x80, Edit = 0x81, Static = 0x82, ListBox = 0x83, ComboBox = 0x85 };

class TemplateBuilder {
public:
    // The dialog itself; its item count is set as items are added.
    // A window class may be named for the dialog instead of the dialog
    // manager's own.
    TemplateBuilder(DWORD style, int cx, int cy, const std::string& caption, const char* class_name = nullptr)
    {
        Word(1), Word(0xFFFF), Dword(0), Dword(0);
        Dword(style | DS_SETFONT);
        m_count_at = m_bytes.size();
        Word(0);
        Word(0), Word(0), Word(WORD(cx)), Word(WORD(cy));
        Word(0);
        if (class_name)
            Text(class_name);
        else
            Word(0);
        Text(caption);
        Word(8), Word(FW_NORMAL), m_bytes.push_back(0), m_bytes.push_back(DEFAULT_CHARSET), Text("MS Shell Dlg");
    }
    void Add(ControlClass kind, DWORD style, int x, int y, int cx, int cy, int id, const std::string& text = {})
    {
        Item(style, x, y, cx, cy, id, text);
        Word(0xFFFF), Word(WORD(kind));
        Text(text);
        Word(0);
    }
    // A control of a registered class, by name.
    void Add(const char* class_name, DWORD style, int x, int y, int cx, int cy, int id, const std::string& text = {})
    {
        Item(style, x, y, cx, cy, id, text);
        Text(class_name);
        Text(text);
        Word(0);
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_bytes.data()); }

private:
    void Word(WORD w)
    {
        m_bytes.push_back(BYTE(w));
        m_bytes.push_back(BYTE(w >> 8));
    }
    void Dword(DWORD d)
    {
        Word(WORD(d));
        Word(WORD(d >> 16));
    }
    void Text(const std::string& s)
    {
        std::vector<WCHAR> wide(s.size() + 1);
        int n
            = s.empty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, s.c_str(), int(s.size()), wide.data(), int(wide.size()));
        for (int i = 0; i < n; ++i)
            Word(WORD(wide[size_t(i)]));
        Word(0);
    }
    void Item(DWORD style, int x, int y, int cx, int cy, int id, const std::string&)
    {
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        Dword(0), Dword(0), Dword(style | WS_CHILD | WS_VISIBLE);
        Word(WORD(x)), Word(WORD(y)), Word(WORD(cx)), Word(WORD(cy));
        Dword(DWORD(id));
        WORD count = WORD(m_bytes[m_count_at] | (m_bytes[m_count_at + 1] << 8)) + 1;
        m_bytes[m_count_at] = BYTE(count);
        m_bytes[m_count_at + 1] = BYTE(count >> 8);
    }

    std::vector<BYTE> m_bytes;
    size_t m_count_at = 0;
};

// The dialog procedure of an object whose pointer the dialog is created
// with: every message from WM_INITDIALOG on goes to the object's public
// Handle(dialog, message, wparam, lparam).
template <typename Object>
INT_PTR CALLBACK ObjectProcedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_INITDIALOG)
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
    auto* self = reinterpret_cast<Object*>(GetWindowLongPtrA(dialog, DWLP_USER));
    return self ? self->Handle(dialog, message, wparam, lparam) : FALSE;
}

// Answers a message sent to a dialog with a value, as its procedure must.
inline INT_PTR AnswerWith(HWND dialog, LRESULT value)
{
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, value);
    return TRUE;
}

} // namespace lintavo::user::dialogs
