// The gradient dialog base.
#include "recorder/controls/GradientDialog.h"

BEGIN_MESSAGE_MAP(CGradientDialog, CDialog)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CGradientDialog::CGradientDialog(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent)
{
}

bool CGradientDialog::IsSeeThrough() const
{
    return (::GetWindowLongA(m_hWnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0;
}

BOOL CGradientDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}

BOOL CGradientDialog::OnEraseBkgnd(CDC* dc)
{
    if (GetStyle() & WS_POPUP)
        return TRUE;
    if (IsSeeThrough()) {
        if (HWND parent = ::GetParent(m_hWnd))
            ::RedrawWindow(parent, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_NOERASE);
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

void CGradientDialog::OnPaint()
{
    CPaintDC dc(this);
    if (IsSeeThrough())
        return;
    CRect client;
    GetClientRect(&client);
    TRIVERTEX vertices[2] = {
        { client.left, client.top, 219 << 8, 219 << 8, 219 << 8, 0 },
        { client.right, client.bottom, 175 << 8, 175 << 8, 175 << 8, 0 },
    };
    GRADIENT_RECT mesh { 0, 1 };
    ::GradientFill(dc.GetSafeHdc(), vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
}

void CGradientDialog::Invalidate(BOOL erase)
{
    if (!IsSeeThrough()) {
        CDialog::Invalidate(erase);
        return;
    }
    CWnd* parent = GetParent();
    if (!parent)
        return;
    if (auto* gradient = dynamic_cast<CGradientDialog*>(parent)) {
        if (gradient->IsSeeThrough())
            gradient->Invalidate(erase);
        else
            ::RedrawWindow(parent->m_hWnd, nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    } else {
        parent->Invalidate(erase);
    }
}

BOOL CGradientDialog::ShowWindow(int command)
{
    BOOL before = CDialog::ShowWindow(command);
    if (command == SW_HIDE)
        Invalidate(TRUE);
    return before;
}

void CGradientDialog::SetClientSize(int width, int height)
{
    CRect frame(0, 0, width, height);
    if (GetStyle() & WS_POPUP)
        ::AdjustWindowRectEx(&frame, GetStyle(), ::GetMenu(m_hWnd) != nullptr, GetExStyle());
    SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HBRUSH CGradientDialog::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    HBRUSH brush = CDialog::OnCtlColor(dc, control, type);
    if (type != CTLCOLOR_STATIC || !control)
        return brush;
    char name[16] = {};
    ::GetClassNameA(control->m_hWnd, name, sizeof name);
    if (lstrcmpiA(name, "Edit") == 0)
        return static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH));
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
}
