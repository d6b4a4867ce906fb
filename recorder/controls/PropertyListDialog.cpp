// The property list dialog base.
#include "recorder/controls/PropertyListDialog.h"

BEGIN_MESSAGE_MAP(CPropertyListDialog, CPaintedFrame<CDialogWithStripes>)
ON_MESSAGE(kPropertyChanged, OnPropertyChangedMessage)
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CPropertyListDialog::CPropertyListDialog(UINT templateId, CWnd* parent)
    : CPaintedFrame<CDialogWithStripes>(templateId, parent)
{
}

CPropertyListDialog::~CPropertyListDialog()
{
    RemoveAll();
}

void CPropertyListDialog::DoDataExchange(CDataExchange* exchange)
{
    CDialogWithStripes::DoDataExchange(exchange);
}

BOOL CPropertyListDialog::OnInitDialog()
{
    CDialogWithStripes::OnInitDialog();
    return TRUE;
}

CPropItemWnd* CPropertyListDialog::AddProperty(int kind, CString name, CString* text, int* number, double* real,
                                               COLORREF* color)
{
    CRect client;
    GetClientRect(&client);
    auto* row = new CPropItemWnd(kind, name, text, number, real, color);
    if (!row->Create(this)) {
        delete row;
        return nullptr;
    }
    int height = kind == kPropMultiLineText ? 3 * m_rowHeight : m_rowHeight;
    row->SetWindowPos(nullptr, 0, m_nextRowTop, client.Width(), height, SWP_NOZORDER);
    m_rows.push_back(row);
    m_nextRowTop += height;
    m_stripeBottoms.push_back(m_nextRowTop);
    if (m_stripeBottoms.size() % 2 == 1)
        m_stripeColors.emplace_back(RGB(0xE3, 0xE3, 0xE3), RGB(0xBD, 0xBD, 0xBD));
    else
        m_stripeColors.emplace_back(RGB(0xFF, 0xFF, 0xFF), RGB(0xDB, 0xDB, 0xDB));
    return row;
}

CPropItemWnd* CPropertyListDialog::FindProperty(CString name)
{
    for (CPropItemWnd* row : m_rows) {
        if (row->GetName().Compare(name) == 0)
            return row;
    }
    return nullptr;
}

void CPropertyListDialog::SetFocusToProperty(CString name)
{
    CPropItemWnd* row = FindProperty(name);
    if (row && row->GetItem() && row->GetEditor())
        row->GetEditor()->SetFocus();
}

void CPropertyListDialog::AddSpace(int height, COLORREF top, COLORREF bottom)
{
    m_nextRowTop += height;
    m_stripeBottoms.push_back(m_nextRowTop);
    m_stripeColors.emplace_back(top, bottom);
}

void CPropertyListDialog::RemoveAll()
{
    for (CPropItemWnd* row : m_rows)
        delete row; // destroys its window and its controls
    m_rows.clear();
    m_stripeBottoms.clear();
    m_stripeColors.clear();
    m_nextRowTop = m_firstRowTop;
}

LRESULT CPropertyListDialog::OnPropertyChangedMessage(WPARAM, LPARAM)
{
    OnPropertyChanged();
    return 0;
}

void CPropertyListDialog::OnSize(UINT type, int cx, int cy)
{
    CDialogWithStripes::OnSize(type, cx, cy);
    for (CPropItemWnd* row : m_rows) {
        CRect r;
        row->GetWindowRect(&r);
        row->SetWindowPos(nullptr, 0, 0, cx, r.Height(), SWP_NOMOVE | SWP_NOZORDER);
    }
}

void CPropertyListDialog::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CPen pen(PS_SOLID, 1, kCentreLine);
    CPen* old = dc.SelectObject(&pen);
    int x = client.left + (client.right - client.left) / 2;
    dc.MoveTo(x, client.top);
    dc.LineTo(x, client.bottom);
    dc.SelectObject(old);
}
