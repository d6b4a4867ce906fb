// The font choosers.
#include "recorder/controls/FontComboBoxes.h"

#include "recorder/resources/resource.h"

#include <cerrno>
#include <cstdlib>

namespace {

int CALLBACK AddFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM param)
{
    auto* box = reinterpret_cast<CFontFaceComboBox*>(param);
    // A family enumerated again (under another character set) is listed once.
    if (box->FindStringExact(-1, font->lfFaceName) == CB_ERR)
        box->AddString(font->lfFaceName);
    return 1;
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

void CFontFaceComboBox::FillFontList(CString face)
{
    CClientDC dc(this);
    LOGFONTA wanted {};
    wanted.lfCharSet = ANSI_CHARSET;
    ::EnumFontFamiliesExA(dc.GetSafeHdc(), &wanted, AddFace, reinterpret_cast<LPARAM>(this), 0);
    int index = FindStringExact(-1, face);
    SetCurSel(index == CB_ERR ? 0 : index);
}

BEGIN_MESSAGE_MAP(CFontSizeComboBox, CComboBox)
ON_CONTROL_REFLECT_EX(CBN_EDITCHANGE, OnEditChange)
ON_CONTROL_REFLECT_EX(CBN_KILLFOCUS, OnKillFocus)
END_MESSAGE_MAP()

void CFontSizeComboBox::FillSizes(int size)
{
    static const char* const kSizes[]
        = { "10", "12", "14", "16", "20", "25", "30", "40", "50", "75", "100", "150", "200", "250" };
    for (const char* s : kSizes)
        AddString(s);
    m_lastValidText.Format("%d", size);
    int index = FindStringExact(-1, m_lastValidText);
    if (index != CB_ERR) {
        SetCurSel(index);
    } else {
        SetCurSel(-1);
        SetWindowText(m_lastValidText);
    }
}

bool CFontSizeComboBox::IsValidSize(const CString& text)
{
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    return errno == 0 && *end == '\0' && value >= kMinimumSize && value <= kMaximumSize;
}

BOOL CFontSizeComboBox::OnEditChange()
{
    CString text;
    GetWindowText(text);
    // Erasing is allowed while typing; leaving the box puts the size back.
    if (!text.IsEmpty() && !IsValidSize(text)) {
        ::MessageBoxA(m_hWnd, LoadText(IDS_FONT_SIZE_WARNING), "", MB_ICONWARNING);
        SetWindowText(m_lastValidText);
        SetEditSel(0, -1);
    } else {
        CString trimmed = text;
        trimmed.Trim();
        if (!trimmed.IsEmpty())
            m_lastValidText = trimmed;
    }
    // The owner hears of the change too.
    return FALSE;
}

BOOL CFontSizeComboBox::OnKillFocus()
{
    CString text;
    GetWindowText(text);
    text.Trim();
    if (text.IsEmpty())
        SetWindowText(m_lastValidText);
    return FALSE;
}

void CFontStyleComboBox::FillStyles(BOOL bold, BOOL italic, BOOL underline)
{
    CString regular = LoadText(IDS_FONT_STYLE_REGULAR);
    CString words[3]
        = { LoadText(IDS_FONT_STYLE_BOLD), LoadText(IDS_FONT_STYLE_ITALIC), LoadText(IDS_FONT_STYLE_UNDERLINE) };
    for (int index = 0; index < 8; ++index) {
        CString entry;
        for (int bit = 0; bit < 3; ++bit) {
            if (!(index & (1 << bit)))
                continue;
            if (entry.IsEmpty())
                entry = words[bit];
            else
                entry.Format("%s + %s", static_cast<const char*>(entry), static_cast<const char*>(words[bit]));
        }
        AddString(entry.IsEmpty() ? regular : entry);
    }
    SetCurSel((bold ? 1 : 0) + (italic ? 2 : 0) + (underline ? 4 : 0));
}
