/*
 * Asks for a duration in seconds: m_dSeconds is shown when the dialog opens and is replaced only
 * when OK accepts the edit's text. Formatting and reading share the separator fetched in the
 * constructor, so the number shown can be read back the same way.
 */
#include "recorder/editor/FreezeFrameDlg.h"

#include "recorder/controls/DecimalText.h"

#include <cstdlib>

namespace {

constexpr UINT kProductName = 101;
constexpr UINT kDurationOutOfRange = 253;

} // namespace

CFreezeFrameDlg::CFreezeFrameDlg(CWnd* pParent)
    : CCustomBackgroundDlg(IDD, pParent)
{
    // Read as the property list's rows read it.
    m_strDecimalSeparator = UserDecimalSeparator();
}

CFreezeFrameDlg::~CFreezeFrameDlg() = default;

CString CFreezeFrameDlg::SecondsText(double seconds) const
{
    return FormatDecimal(seconds, m_strDecimalSeparator);
}

bool CFreezeFrameDlg::ReadSeconds(const CString& text, double& seconds) const
{
    return ReadLeadingDecimal(text, m_strDecimalSeparator, seconds);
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
    // Written as !(seconds > 0), the test also refuses a NaN. 9999.999 passes and 10000 does not.
    // A refusal keeps the dialog open with the focus in the edit and leaves m_dSeconds as it was.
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
