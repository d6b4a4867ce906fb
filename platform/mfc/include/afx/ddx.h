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

// The messages of the standard controls the exchange speaks to.
#ifndef BM_SETCHECK
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#endif
#ifndef BST_CHECKED
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#endif
#ifndef EM_SETSEL
#define EM_SETSEL 0x00B1
#endif
#ifndef EM_LIMITTEXT
#define EM_LIMITTEXT 0x00C5
#endif
#ifndef CB_GETCURSEL
#define CB_ERR (-1)
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#endif
#ifndef LB_GETCURSEL
#define LB_ERR (-1)
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#endif
#ifndef TBM_GETPOS
#define TBM_GETPOS (WM_USER)
#define TBM_SETPOS (WM_USER + 5)
#endif
#ifndef DLGC_RADIOBUTTON
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000
#endif
#ifndef WM_GETDLGCODE
#define WM_GETDLGCODE 0x0087
#endif
#ifndef CBS_DROPDOWNLIST
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#endif

class CDataExchange {
public:
    CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd) {}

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
