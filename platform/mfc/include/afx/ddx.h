// Dialog data exchange: moving values between a window's controls and the
// members of its object (UpdateData calls DoDataExchange with a
// CDataExchange), and validating them on the way in.
//
// When saving, a text that does not read as the member's type, or a value
// outside the range a DDV_ call names, is told to the user in a message box
// with the framework's own text ("Please enter an integer between 1 and
// 10."), the control in question gets the focus (an edit has its text
// selected), and the exchange stops: UpdateData answers FALSE and the
// members after the failing one keep their values.
#pragma once

#include <afx/wnd.h>

// The trackbar's messages (its control comes with the common controls).
#ifndef TBM_GETPOS
#define TBM_GETPOS (WM_USER)
#define TBM_SETPOS (WM_USER + 5)
#endif

class CDataExchange {
public:
    CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate)
        , m_pDlgWnd(dlgWnd)
    {
    }

    // The control with this id, remembered for Fail; throws
    // CNotSupportedException when the window has no such control.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Focuses the last control prepared and ends the exchange (throws
    // CUserException, which UpdateData catches).
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// LONG is int here, so the int form serves both.
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Text(CDataExchange* pDX, int id, float& value);
void DDX_Text(CDataExchange* pDX, int id, CString& value);
// 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* pDX, int id, int& value);
// The index of the checked button of the radio group that starts at id
// (the buttons up to the next WS_GROUP), -1 for none.
void DDX_Radio(CDataExchange* pDX, int id, int& index);
void DDX_CBString(CDataExchange* pDX, int id, CString& value);
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
void DDX_LBIndex(CDataExchange* pDX, int id, int& index);
void DDX_Slider(CDataExchange* pDX, int id, int& value);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue);
void DDV_MinMaxLong(CDataExchange* pDX, LONG value, LONG minValue, LONG maxValue);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minValue, double maxValue);
// When saving, refuses a longer text; when loading, limits the edit to it.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars);
