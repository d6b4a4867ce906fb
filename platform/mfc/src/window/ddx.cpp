// Dialog data exchange and validation.
#include <afx.h>
#include <afx/ddx.h>
#include <afx/winapp.h>

#include "text_number.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

using lintavo::mfc::ReadInteger;
using lintavo::mfc::ReadReal;

namespace {

// The framework's texts for refused values.
constexpr char kParseInt[] = "Please enter an integer.";
constexpr char kParseUInt[] = "Please enter a positive integer.";
constexpr char kParseReal[] = "Please enter a number.";
constexpr char kIntRange[] = "Please enter an integer between %1 and %2.";
constexpr char kRealRange[] = "Please enter a number between %1 and %2.";
constexpr char kMaxChars[] = "Enter no more than %1 characters.";

// The text with %1 and %2 replaced.
CString Fill(const char* text, const CString& first, const CString& second = CString())
{
    CString out(text);
    out.Replace("%1", first);
    out.Replace("%2", second);
    return out;
}

[[noreturn]] void Refuse(CDataExchange* pDX, const CString& message)
{
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

CString ControlText(HWND control)
{
    CString text;
    CWnd::FromHandle(control)->GetWindowText(text);
    return text;
}

// Sets a control's text only when it differs, so an unchanged control is
// not redrawn.
void SetControlText(HWND control, const CString& text)
{
    if (ControlText(control) != text)
        ::SetWindowTextA(control, text);
}

CString Number(long long value)
{
    CString text;
    text.Format("%lld", value);
    return text;
}

CString Number(double value, int digits)
{
    CString text;
    text.Format("%.*g", digits, value);
    return text;
}

} // namespace

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!control)
        AfxThrowNotSupportedException();
    m_hWndLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND control = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    try {
        DoDataExchange(&exchange);
        return TRUE;
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    }
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    if (control.m_hWnd)
        return;
    HWND window = pDX->PrepareCtrl(id);
    if (!control.SubclassWindow(window))
        AfxThrowNotSupportedException();
}

namespace {

void ExchangeInteger(CDataExchange* pDX, int id, long long& value, long long lowest, long long highest,
                     const char* refusal)
{
    HWND control = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        long long read = 0;
        if (!ReadInteger(ControlText(control), read) || read < lowest || read > highest)
            Refuse(pDX, refusal);
        value = read;
    } else {
        SetControlText(control, Number(value));
    }
}

} // namespace

namespace {

// A value a control answers to one message and takes with another, in the
// wParam or (with redraw TRUE in the wParam) in the lParam.
enum class ValueIn { WParam, LParam };

void ExchangeByMessages(CDataExchange* pDX, int id, int& value, UINT get, UINT set, ValueIn where)
{
    HWND control = pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(control, get, 0, 0));
    else if (where == ValueIn::WParam)
        ::SendMessageA(control, set, static_cast<WPARAM>(value), 0);
    else
        ::SendMessageA(control, set, TRUE, value);
}

} // namespace

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    long long wide = value;
    ExchangeInteger(pDX, id, wide, INT32_MIN, INT32_MAX, kParseInt);
    value = static_cast<int>(wide);
}

void DDX_Text(CDataExchange* pDX, int id, UINT& value)
{
    long long wide = value;
    ExchangeInteger(pDX, id, wide, 0, UINT32_MAX, kParseUInt);
    value = static_cast<UINT>(wide);
}

void DDX_Text(CDataExchange* pDX, int id, double& value)
{
    HWND control = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        if (!ReadReal(ControlText(control), value))
            Refuse(pDX, kParseReal);
    } else {
        SetControlText(control, Number(value, 15));
    }
}

void DDX_Text(CDataExchange* pDX, int id, float& value)
{
    HWND control = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        double read = 0;
        if (!ReadReal(ControlText(control), read) || std::fabs(read) > 3.402823466e38)
            Refuse(pDX, kParseReal);
        value = static_cast<float>(read);
    } else {
        SetControlText(control, Number(static_cast<double>(value), 6));
    }
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    HWND control = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(control);
    else
        SetControlText(control, value);
}

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    ExchangeByMessages(pDX, id, value, BM_GETCHECK, BM_SETCHECK, ValueIn::WParam);
}

void DDX_Radio(CDataExchange* pDX, int id, int& index)
{
    HWND control = pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate)
        index = -1;
    int position = 0;
    // The group: this button and the ones after it up to the next that
    // starts a group of its own.
    for (HWND button = control; button; button = ::GetWindow(button, GW_HWNDNEXT)) {
        if (button != control && (::GetWindowLongA(button, GWL_STYLE) & WS_GROUP))
            break;
        if (!(::SendMessageA(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED && index < 0)
                index = position;
        } else {
            ::SendMessageA(button, BM_SETCHECK, position == index ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++position;
    }
}

void DDX_CBString(CDataExchange* pDX, int id, CString& value)
{
    HWND control = pDX->PrepareCtrl(id);
    bool list = (::GetWindowLongA(control, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST;
    if (pDX->m_bSaveAndValidate) {
        auto selected = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
        if (list && selected != CB_ERR) {
            auto length = static_cast<int>(::SendMessageA(control, CB_GETLBTEXTLEN, selected, 0));
            std::string text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
            if (length > 0)
                ::SendMessageA(control, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text.data()));
            value = text.c_str();
        } else {
            value = ControlText(control);
        }
    } else if (::SendMessageA(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value)))
               == CB_ERR) {
        // Not among the items: an editable box shows the text itself.
        if (!list)
            SetControlText(control, value);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index)
{
    ExchangeByMessages(pDX, id, index, CB_GETCURSEL, CB_SETCURSEL, ValueIn::WParam);
}

void DDX_LBIndex(CDataExchange* pDX, int id, int& index)
{
    ExchangeByMessages(pDX, id, index, LB_GETCURSEL, LB_SETCURSEL, ValueIn::WParam);
}

void DDX_Slider(CDataExchange* pDX, int id, int& value)
{
    ExchangeByMessages(pDX, id, value, TBM_GETPOS, TBM_SETPOS, ValueIn::LParam);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue)
{
    if (pDX->m_bSaveAndValidate && (value < minValue || value > maxValue))
        Refuse(pDX,
               Fill(kIntRange, Number(static_cast<long long>(minValue)), Number(static_cast<long long>(maxValue))));
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue)
{
    if (pDX->m_bSaveAndValidate && (value < minValue || value > maxValue))
        Refuse(pDX,
               Fill(kIntRange, Number(static_cast<long long>(minValue)), Number(static_cast<long long>(maxValue))));
}

void DDV_MinMaxLong(CDataExchange* pDX, LONG value, LONG minValue, LONG maxValue)
{
    DDV_MinMaxInt(pDX, value, minValue, maxValue);
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minValue, double maxValue)
{
    if (pDX->m_bSaveAndValidate && (value < minValue || value > maxValue))
        Refuse(pDX, Fill(kRealRange, Number(minValue, 15), Number(maxValue, 15)));
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars)
{
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > maxChars)
            Refuse(pDX, Fill(kMaxChars, Number(static_cast<long long>(maxChars))));
    } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
        ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
    }
}
