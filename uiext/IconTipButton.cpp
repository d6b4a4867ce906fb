// The icon button with its tip.
#include "uiext/IconTipButton.h"

namespace Halvex {

BEGIN_MESSAGE_MAP(CIconButton, CButton)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CIconButton::CIconButton() = default;

CIconButton::~CIconButton() = default;

void CIconButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    CString name;
    GetWindowText(name);
    // "open#Open a file" gives the icon name "open" and the tip "Open a file"; a later "#" stays
    // in the tip. "#Help" gets a tip but no icon.
    const int hash = name.Find('#');
    if (hash >= 0) {
        m_strTip = name.Mid(hash + 1);
        name = name.Left(hash);
        m_tooltip.Create(this, TTS_ALWAYSTIP);
        m_tooltip.AddTool(this, m_strTip);
        m_tooltip.Activate(TRUE);
    }
    if (name.IsEmpty())
        return;
    HINSTANCE module = AfxGetStaticModuleState()->m_hCurrentResourceHandle;
    auto icon = static_cast<HICON>(LoadImageA(module, name, IMAGE_ICON, 0, 0, 0));
    if (icon) {
        // Loaded without LR_SHARED, so the icon belongs to this button and OnDestroy must free it.
        m_hOwnIcon = icon;
        SetIcon(icon);
    }
}

void CIconButton::OnDestroy()
{
    CButton::OnDestroy();
    if (m_hOwnIcon) {
        DestroyIcon(m_hOwnIcon);
        m_hOwnIcon = nullptr;
    }
}

BOOL CIconButton::PreTranslateMessage(MSG* msg)
{
    // The tooltip window exists only when the caption had a "#". The range also spans the left and
    // right double clicks, which are held back.
    if (m_tooltip.GetSafeHwnd() && msg->message >= WM_MOUSEMOVE && msg->message <= WM_MBUTTONUP
        && msg->message != WM_LBUTTONDBLCLK && msg->message != WM_RBUTTONDBLCLK)
        m_tooltip.RelayEvent(msg);
    return CButton::PreTranslateMessage(msg);
}

} // namespace Halvex
