#include "recorder/editor/FreezeFrameDlg.h"

#include <win32/locale_info.h>

#include <cstdlib>

namespace {

constexpr UINT kProductName = 101;
constexpr UINT kDurationOutOfRange = 253;

} // namespace

CFreezeFrameDlg::CFreezeFrameDlg(CWnd* pParent)
    : CCustomBackgroundDlg(IDD, pParent)
{
    // Read as the property list's rows read it.
    char separator[2] = "";
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) > 0 && separator[0])
        m_strDecimalSeparator = separator;
    else
        m_strDecimalSeparator = ".";
}

CFreezeFrameDlg::~CFreezeFrameDlg() = default;

CString CFreezeFrameDlg::SecondsText(double seconds) const
{
    CString text;
    text.Format("%.3f", seconds);
    text.Replace(".", m_strDecimalSeparator);
    return text;
}

bool CFreezeFrameDlg::ReadSeconds(const CString& text, double& seconds) const
{
    CString plain = text;
    plain.Replace(m_strDecimalSeparator, ".");
    plain.Trim();
    const char* begin = plain;
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin)
        return false;
    seconds = value;
    return true;
}

BOOL CFreezeFrameDlg::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    SetDlgItemText(kSecondsEdit, SecondsText(m_dSeconds));
    return TRUE;
}

void CFreezeFrameDlg::OnOK()
{
    CString text;
    GetDlgItemText(kSecondsEdit, text);
    double seconds = 0;
    if (!ReadSeconds(text, seconds) || !(seconds > 0) || seconds > kMaxSeconds) {
        CString message, caption;
        message.Format(kDurationOutOfRange, 0, 10000);
        caption.LoadString(kProductName);
        MessageBox(message, caption, MB_OK | MB_ICONWARNING);
        if (CWnd* edit = GetDlgItem(kSecondsEdit))
            edit->SetFocus();
        return;
    }
    m_dSeconds = seconds;
    CCustomBackgroundDlg::OnOK();
}
