// The rows of a property list and their editors.
#include "recorder/controls/PropItemWnd.h"

#include "recorder/controls/ButtonCustom.h"
#include "recorder/controls/ColorPickButton.h"
#include "recorder/controls/DecimalText.h"
#include "recorder/controls/FontComboBoxes.h"
#include "recorder/controls/ImageFileBrowseDialog.h"

#include <afxdlgs.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// The browse button's and the angle buttons' pictures.
constexpr UINT kBrowseBitmap = 330;
constexpr UINT kMinusBitmap = 332;
constexpr UINT kPlusBitmap = 333;
constexpr COLORREF kButtonKey = RGB(255, 0, 255);
constexpr char kImageFilter[] = "*.bmp;*.jpg;*.jpeg;*.gif;*.png|*.bmp;*.jpg;*.jpeg;*.gif;*.png||";

bool HasValueLabel(int kind)
{
    return kind != kPropMultiLineText && kind != kPropCheck && kind != kPropColor && kind >= 0 && kind <= kPropAngle;
}

bool IsEditKind(int kind)
{
    return kind >= kPropInteger && kind <= kPropImageFile;
}
bool IsComboKind(int kind)
{
    return kind >= kPropChoice && kind <= kPropFontStyle;
}

CButtonCustom* PictureButton(UINT bitmap)
{
    return new CButtonCustom(bitmap, bitmap, bitmap, bitmap, bitmap, kButtonKey, FALSE, TRUE);
}

CString Number(long value)
{
    CString text;
    text.Format("%d", static_cast<int>(value));
    return text;
}

} // namespace

CPropertyItem::CPropertyItem(CPropItemWnd& row, int kind)
    : m_kind(kind)
{
    m_font.CreateFont(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "MS Sans Serif");
    const CRect zero(0, 0, 0, 0);
    const DWORD child = WS_CHILD | WS_VISIBLE;
    m_pNameLabel = new CStaticWithColor;
    m_pNameLabel->Create(row.m_name, child, zero, &row, kPropNameLabelId);
    m_pNameLabel->SetFont(&m_font);
    m_pNameLabel->SetColors(0, 0, TRUE);

    auto makeEdit = [&](DWORD style) {
        auto* edit = new CEdit;
        edit->Create(child | style, zero, &row, kPropEditorId);
        m_pEditor = edit;
    };
    auto makeCombo = [&](CComboBox* box, DWORD style) {
        box->Create(child | WS_VSCROLL | style, zero, &row, kPropEditorId);
        m_pEditor = box;
    };
    switch (kind) {
    case kPropInteger:
    case kPropReal: {
        makeEdit(kind == kPropInteger ? ES_NUMBER : 0);
        auto* spin = new CSpinButtonCtrl;
        spin->Create(child | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_HOTTRACK, zero, &row, kPropSecondId);
        spin->SetBuddy(m_pEditor);
        m_pSecond = spin;
        break;
    }
    case kPropText:
        makeEdit(ES_AUTOHSCROLL);
        break;
    case kPropMultiLineText:
        makeEdit(ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL);
        break;
    case kPropImageFile: {
        makeEdit(ES_AUTOHSCROLL);
        CButtonCustom* browse = PictureButton(kBrowseBitmap);
        browse->Create("", child | BS_PUSHBUTTON, zero, &row, kPropSecondId);
        m_pSecond = browse;
        break;
    }
    case kPropCheck: {
        auto* check = new CButton;
        check->Create("", child | BS_AUTOCHECKBOX, zero, &row, kPropEditorId);
        m_pEditor = check;
        break;
    }
    case kPropColor: {
        auto* button = new CColorPickButton(FALSE);
        button->Create("", child | BS_PUSHBUTTON, zero, &row, kPropEditorId);
        m_pEditor = button;
        break;
    }
    case kPropChoice:
        makeCombo(new CComboBox, CBS_DROPDOWNLIST);
        break;
    case kPropFontFace:
        makeCombo(new CFontFaceComboBox, CBS_DROPDOWNLIST);
        static_cast<CComboBox*>(m_pEditor)->SetDroppedWidth(150);
        break;
    case kPropFontSize:
        makeCombo(new CFontSizeComboBox, CBS_DROPDOWN);
        break;
    case kPropFontStyle:
        makeCombo(new CFontStyleComboBox, CBS_DROPDOWNLIST);
        static_cast<CComboBox*>(m_pEditor)->SetDroppedWidth(150);
        break;
    case kPropAngle: {
        CButtonCustom* minus = PictureButton(kMinusBitmap);
        minus->Create("", child | BS_PUSHBUTTON, zero, &row, kPropEditorId);
        CButtonCustom* plus = PictureButton(kPlusBitmap);
        plus->Create("", child | BS_PUSHBUTTON, zero, &row, kPropSecondId);
        m_pEditor = minus;
        m_pSecond = plus;
        break;
    }
    default:
        break; // an unknown kind shows its name only
    }
    if (m_pEditor)
        m_pEditor->SetFont(&m_font);
    if (m_pSecond)
        m_pSecond->SetFont(&m_font);

    // Initial values.
    if (IsEditKind(kind)) {
        CString text;
        if (row.m_pText)
            text = *row.m_pText;
        else if (row.m_pReal)
            text = row.FormatReal(*row.m_pReal);
        else if (row.m_pNumber)
            text = Number(*row.m_pNumber);
        m_pEditor->SetWindowText(text);
    }
    switch (kind) {
    case kPropCheck:
        static_cast<CButton*>(m_pEditor)->SetCheck(row.m_pNumber && *row.m_pNumber ? BST_CHECKED : BST_UNCHECKED);
        break;
    case kPropColor:
        if (row.m_pColor) {
            auto* button = static_cast<CColorPickButton*>(m_pEditor);
            button->m_crColor = *row.m_pColor;
            button->m_bColorSet = TRUE;
        }
        break;
    case kPropChoice:
        if (row.m_pText) {
            auto* box = static_cast<CComboBox*>(m_pEditor);
            int index = box->FindStringExact(-1, *row.m_pText);
            if (index != CB_ERR)
                box->SetCurSel(index);
        }
        break;
    case kPropFontFace:
        static_cast<CFontFaceComboBox*>(m_pEditor)->FillFontList(row.m_pText ? *row.m_pText : CString("Arial"));
        break;
    case kPropFontSize:
        static_cast<CFontSizeComboBox*>(m_pEditor)->FillSizes(row.m_pNumber ? *row.m_pNumber : 14);
        break;
    case kPropFontStyle: {
        int bits = row.m_pNumber ? *row.m_pNumber : 0;
        static_cast<CFontStyleComboBox*>(m_pEditor)->FillStyles(bits & 1, (bits >> 1) & 1, (bits >> 2) & 1);
        break;
    }
    default:
        break;
    }
    // The labelled kinds start with the editor hidden.
    if (IsEditKind(kind) && kind != kPropMultiLineText)
        m_pEditor->ShowWindow(SW_HIDE);
    if (IsComboKind(kind))
        m_pEditor->ShowWindow(SW_HIDE);
    if (m_pSecond && (kind == kPropInteger || kind == kPropReal))
        m_pSecond->ShowWindow(SW_HIDE);

    if (HasValueLabel(kind)) {
        m_pValueLabel = new CStaticWithColor;
        m_pValueLabel->Create(row.m_name, child | SS_NOTIFY | (kind == kPropImageFile ? SS_PATHELLIPSIS : 0), zero,
                              &row, kPropValueLabelId);
        m_pValueLabel->SetFont(&m_font);
        m_pValueLabel->SetColors(0, 0, TRUE);
        CString text;
        if (kind == kPropAngle) {
            if (row.m_pNumber)
                text = Number(*row.m_pNumber);
        } else {
            m_pEditor->GetWindowText(text);
        }
        m_pValueLabel->SetWindowText(text);
    }
}

CPropertyItem::~CPropertyItem()
{
    CWnd* windows[] = { m_pNameLabel, m_pValueLabel, m_pEditor, m_pSecond, m_pExtra };
    for (CWnd* w : windows) {
        if (!w)
            continue;
        if (w->m_hWnd)
            w->DestroyWindow();
        delete w;
    }
}

BEGIN_MESSAGE_MAP(CPropItemWnd, CWnd)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CPropItemWnd::CPropItemWnd(int kind, CString name, CString* text, int* number, double* real, COLORREF* color)
    : m_kind(kind)
    , m_name(name)
    , m_pText(text)
    , m_pNumber(number)
    , m_pReal(real)
    , m_pColor(color)
{
    m_decimalSeparator = UserDecimalSeparator();
}

CPropItemWnd::~CPropItemWnd()
{
    delete m_pItem;
    if (m_hWnd)
        DestroyWindow();
}

BOOL CPropItemWnd::Create(CWnd* parent)
{
    if (!CreateEx(WS_EX_TRANSPARENT, "STATIC", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, kPropNameLabelId))
        return FALSE;
    m_pItem = new CPropertyItem(*this, m_kind);
    return TRUE;
}

CString CPropItemWnd::FormatReal(double value) const
{
    return FormatDecimal(value, m_decimalSeparator);
}

void CPropItemWnd::SetSuffix(CString suffix)
{
    m_suffix = suffix;
    if (m_pItem && m_pItem->m_pValueLabel) {
        CString text;
        m_pItem->m_pValueLabel->GetWindowText(text);
        m_pItem->m_pValueLabel->SetWindowText(text + suffix);
    }
}

void CPropItemWnd::EnableItem(BOOL enable)
{
    if (!m_pItem)
        return;
    CWnd* windows[] = { m_pItem->m_pNameLabel, m_pItem->m_pValueLabel, m_pItem->m_pEditor, m_pItem->m_pSecond };
    for (CWnd* w : windows) {
        if (w && w->m_hWnd)
            w->EnableWindow(enable);
    }
}

BOOL CPropItemWnd::SetIntegerRange(int minimum, int maximum)
{
    if (minimum > maximum)
        return FALSE;
    m_minimum = minimum;
    m_maximum = maximum;
    return TRUE;
}

BOOL CPropItemWnd::SetRealRange(double minimum, double maximum)
{
    if (!(minimum <= maximum))
        return FALSE; // also refuses NaN
    m_realMinimum = minimum;
    m_realMaximum = maximum;
    return TRUE;
}

void CPropItemWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    Layout(cx, cy);
}

BOOL CPropItemWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CPropItemWnd::OnPaint()
{
    ValidateRect(nullptr);
}

LRESULT CPropItemWnd::OnNcHitTest(CPoint)
{
    // A static answers that the pointer passes through it, which would pass
    // it by the row's controls too: the row takes it, and so its controls.
    return HTCLIENT;
}

void CPropItemWnd::Layout(int W, int H)
{
    if (!m_pItem)
        return;
    int h = W / 2;
    auto place = [](CWnd* w, int x, int y, int width, int height) {
        if (w && w->m_hWnd)
            w->SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    CPropertyItem& item = *m_pItem;
    place(item.m_pNameLabel, 4, 2, h - 6, H - 2);
    if (m_kind == kPropImageFile)
        place(item.m_pValueLabel, h + 5, 2, h - 27, H - 2);
    else if (m_kind == kPropAngle)
        place(item.m_pValueLabel, h + 5, 2, 30, H - 2);
    else
        place(item.m_pValueLabel, h + 5, 2, h, H - 2);
    switch (m_kind) {
    case kPropInteger:
    case kPropReal:
        place(item.m_pEditor, h + 4, 1, h - 25, H - 2);
        place(item.m_pSecond, W - 21, -1, 20, 20);
        break;
    case kPropText:
    case kPropMultiLineText:
        place(item.m_pEditor, h + 4, 1, h - 5, H - 2);
        break;
    case kPropImageFile:
        place(item.m_pEditor, h + 4, 1, h - 32, H - 2);
        place(item.m_pSecond, W - 23, 2, 22, 13);
        break;
    case kPropCheck:
        place(item.m_pEditor, h + 4, 2, 14, H - 4);
        break;
    case kPropColor:
        place(item.m_pEditor, h + 4, 2, 32, H - 4);
        break;
    case kPropChoice:
    case kPropFontFace:
    case kPropFontSize:
    case kPropFontStyle:
        // The height holds the dropped list.
        place(item.m_pEditor, h + 4, -1, h - 5, 200);
        break;
    case kPropAngle:
        place(item.m_pEditor, h + 34, 2, 14, 13);
        place(item.m_pSecond, h + 50, 2, 14, 13);
        break;
    default:
        break;
    }
}

void CPropItemWnd::Notify()
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(kPropertyChanged, 0, 0);
}

void CPropItemWnd::RepaintDialog()
{
    if (CWnd* parent = GetParent())
        ::RedrawWindow(parent->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

CString CPropItemWnd::EditText() const
{
    CString text;
    m_pItem->m_pEditor->GetWindowText(text);
    return text;
}

void CPropItemWnd::SetEditText(const CString& text)
{
    m_rewriting = true;
    m_pItem->m_pEditor->SetWindowText(text);
    m_rewriting = false;
}

void CPropItemWnd::CommitEditText()
{
    CString text = EditText();
    if (m_kind == kPropInteger && m_pNumber) {
        // A run of digits too long for any integer stops at the bound it
        // passed, as does any value outside the row's range.
        errno = 0;
        long long value = std::strtoll(text, nullptr, 10);
        if (value < m_minimum || value > m_maximum) {
            *m_pNumber = value < m_minimum ? m_minimum : m_maximum;
            SetEditText(Number(*m_pNumber));
        } else {
            *m_pNumber = static_cast<int>(value);
        }
    } else if (m_kind == kPropReal && m_pReal) {
        CString plain = text;
        plain.Replace(m_decimalSeparator, ".");
        char* end = nullptr;
        double value = std::strtod(plain, &end);
        if (*end != '\0' || std::isnan(value)) {
            SetEditText(FormatReal(*m_pReal)); // not a number: the previous value comes back
        } else if (value < m_realMinimum || value > m_realMaximum) {
            *m_pReal = value < m_realMinimum ? m_realMinimum : m_realMaximum;
            SetEditText(FormatReal(*m_pReal));
        } else {
            *m_pReal = value;
        }
    }
    if (m_pText)
        *m_pText = EditText();
}

void CPropItemWnd::OpenEditor()
{
    m_pItem->m_pValueLabel->ShowWindow(SW_HIDE);
    m_pItem->m_pEditor->ShowWindow(SW_SHOW);
    if ((m_kind == kPropInteger || m_kind == kPropReal) && m_pItem->m_pSecond)
        m_pItem->m_pSecond->ShowWindow(SW_SHOW);
    m_pItem->m_pEditor->SetFocus();
}

void CPropItemWnd::CloseEditor()
{
    if (m_pItem->m_pValueLabel)
        m_pItem->m_pValueLabel->ShowWindow(SW_SHOW);
    if (m_kind != kPropMultiLineText)
        m_pItem->m_pEditor->ShowWindow(SW_HIDE);
    if ((m_kind == kPropInteger || m_kind == kPropReal) && m_pItem->m_pSecond)
        m_pItem->m_pSecond->ShowWindow(SW_HIDE);
    RepaintDialog();
}

void CPropItemWnd::StepUpDown(int delta)
{
    if (m_kind == kPropInteger) {
        if (!m_pNumber)
            return;
        long long value = *m_pNumber;
        if (delta > 0 && value - m_minimum < delta)
            value = m_minimum;
        else if (delta < 0 && m_maximum - value < -static_cast<long long>(delta))
            value = m_maximum;
        else
            value -= delta;
        *m_pNumber = static_cast<int>(value);
        SetEditText(Number(*m_pNumber));
    } else {
        if (m_pReal) {
            double value = *m_pReal;
            if (delta > 0 && value - m_realMinimum < delta)
                value = m_realMinimum;
            else if (delta < 0 && m_realMaximum - value < -delta)
                value = m_realMaximum;
            else
                value -= delta;
            *m_pReal = value;
            SetEditText(FormatReal(value));
        }
    }
    if (m_pText)
        *m_pText = EditText();
    Notify();
}

void CPropItemWnd::CommitCombo(bool fromSelection)
{
    auto* box = static_cast<CComboBox*>(m_pItem->m_pEditor);
    CString text;
    int selected = box->GetCurSel();
    if (m_kind == kPropFontSize && fromSelection && selected != CB_ERR)
        box->GetLBText(selected, text);
    else
        box->GetWindowText(text);
    m_pItem->m_pValueLabel->SetWindowText(text);
    if (m_kind == kPropFontSize && m_pNumber && CFontSizeComboBox::IsValidSize(text))
        *m_pNumber = static_cast<int>(std::strtol(text, nullptr, 10));
    if (m_kind == kPropFontStyle && m_pNumber && selected != CB_ERR)
        *m_pNumber = selected & 7;
    if (m_pText)
        *m_pText = text;
    m_pItem->m_pValueLabel->ShowWindow(SW_SHOW);
    box->ShowWindow(SW_HIDE);
    RepaintDialog();
    Notify();
}

void CPropItemWnd::Browse()
{
    // Runs the picture file dialog with the image filter over the current path.
    CImageFileBrowseDialog dialog(EditText(), kImageFilter, this);
    dialog.m_ofn.Flags |= OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    if (dialog.DoModal() != IDOK)
        return;
    CString path = dialog.GetPathName();
    m_pItem->m_pValueLabel->SetWindowText(path);
    if (m_pText)
        *m_pText = path;
    // The edit's change notification commits and notifies.
    m_pItem->m_pEditor->SetWindowText(path);
    Invalidate();
    RepaintDialog();
}

BOOL CPropItemWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_pItem) {
        UINT id = LOWORD(wParam);
        UINT code = HIWORD(wParam);
        if (id == kPropValueLabelId && code == STN_CLICKED
            && (m_kind == kPropInteger || m_kind == kPropReal || m_kind == kPropText || m_kind == kPropImageFile
                || IsComboKind(m_kind))) {
            OpenEditor();
        } else if (id == kPropEditorId && IsEditKind(m_kind) && code == EN_CHANGE) {
            if (!m_rewriting) {
                CommitEditText();
                Notify();
            }
        } else if (id == kPropEditorId && IsEditKind(m_kind) && code == EN_KILLFOCUS) {
            if (m_pItem->m_pValueLabel)
                m_pItem->m_pValueLabel->SetWindowText(EditText() + m_suffix);
            CommitEditText();
            CloseEditor();
            Notify();
        } else if (id == kPropSecondId && m_kind == kPropImageFile && code == BN_CLICKED) {
            Browse();
        } else if (id == kPropEditorId && m_kind == kPropColor && code == BN_CLICKED) {
            if (m_pColor)
                *m_pColor = static_cast<CColorPickButton*>(m_pItem->m_pEditor)->m_crColor;
            Notify();
        } else if (id == kPropEditorId && m_kind == kPropCheck && code == BN_CLICKED) {
            if (m_pNumber)
                *m_pNumber = static_cast<CButton*>(m_pItem->m_pEditor)->GetCheck() == BST_CHECKED ? 1 : 0;
            Notify();
        } else if (id == kPropEditorId && IsComboKind(m_kind) && (code == CBN_SELCHANGE || code == CBN_KILLFOCUS)) {
            // A kill focus after a selection already closed the editor
            // commits nothing more.
            if (code == CBN_SELCHANGE || m_pItem->m_pEditor->IsWindowVisible())
                CommitCombo(code == CBN_SELCHANGE);
        } else if (id == kPropEditorId && IsComboKind(m_kind) && code == CBN_EDITCHANGE) {
            CString text;
            m_pItem->m_pEditor->GetWindowText(text);
            if (m_pText)
                *m_pText = text;
            if (m_kind == kPropFontSize && m_pNumber && CFontSizeComboBox::IsValidSize(text)) {
                *m_pNumber = static_cast<int>(std::strtol(text, nullptr, 10));
                m_pItem->m_pValueLabel->SetWindowText(Number(*m_pNumber));
            }
            Notify();
        } else if (m_kind == kPropAngle && code == BN_CLICKED && (id == kPropEditorId || id == kPropSecondId)) {
            if (m_pNumber) {
                int angle = *m_pNumber + (id == kPropEditorId ? -45 : 45);
                angle %= 360;
                if (angle < 0)
                    angle += 360;
                *m_pNumber = angle;
                m_pItem->m_pValueLabel->SetWindowText(Number(angle) + m_suffix);
            }
            Notify();
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CPropItemWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (m_pItem && header->idFrom == kPropSecondId && header->code == UDN_DELTAPOS
        && (m_kind == kPropInteger || m_kind == kPropReal) && m_pItem->m_pEditor) {
        StepUpDown(reinterpret_cast<NMUPDOWN*>(lParam)->iDelta);
    }
    return CWnd::OnNotify(wParam, lParam, result);
}
