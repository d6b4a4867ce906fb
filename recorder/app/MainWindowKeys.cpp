// The main window's keys: the accelerators, Delete for the selection, and
// the arrows that nudge the selected overlay. Delete and the arrows act on
// the project only while the focus is the window itself or one of its
// children that is not an edit: typed into an edit (a companion window's
// text, a wizard's field) they belong to that edit.
#include "recorder/app/RavloDlg.h"

#include "recorder/overlays/Overlay.h"

#include <user/keys.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// An overlay keeps this many pixels inside the frame.
constexpr LONG kKeepInside = 10;

bool IsEditWindow(HWND window)
{
    char name[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    // Edits and the edits of rich text controls.
    for (const char* p = name; *p; ++p)
        if (strncasecmp(p, "edit", 4) == 0)
            return true;
    return false;
}

} // namespace

bool CRavloDlg::KeyRulesApply() const
{
    const HWND self = GetSafeHwnd();
    const HWND focus = ::GetFocus();
    if (!self || !focus)
        return false;
    if (focus == self)
        return true;
    return ::IsChild(self, focus) && !IsEditWindow(focus);
}

BOOL CRavloDlg::PreTranslateMessage(MSG* pMsg)
{
    if (m_hAccel && ::TranslateAcceleratorA(GetSafeHwnd(), m_hAccel, pMsg))
        return TRUE;
    if (pMsg->message == WM_KEYDOWN && KeyRulesApply()) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        if (key == VK_DELETE) {
            if (!DeletePeakGraphSelection())
                SendMessage(WM_COMMAND, kDeleteSelectionCommand, 0);
            return TRUE;
        }
        if ((key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) && m_pSelectedOverlay) {
            NudgeSelectedOverlay(key);
            return TRUE;
        }
    }
    return CBitmapBackgroundDialog::PreTranslateMessage(pMsg);
}

void CRavloDlg::NudgeSelectedOverlay(UINT key)
{
    IOverlay* overlay = m_pSelectedOverlay;
    if (!overlay || !overlay->IsUserMovableAndSizable())
        return;
    const LONG step = ::GetKeyState(VK_LSHIFT) < 0 ? 10 : 1;
    const RECT r = overlay->GetRect();
    LONG dx = 0, dy = 0;
    // Each way stops where kKeepInside pixels are left inside; an overlay
    // already past that point does not move further out.
    switch (key) {
    case VK_LEFT:
        dx = std::min<LONG>(0, std::max<LONG>(-step, kKeepInside - r.right));
        break;
    case VK_RIGHT:
        dx = std::max<LONG>(0, std::min<LONG>(step, m_iFrameWidth - kKeepInside - r.left));
        break;
    case VK_UP:
        dy = std::min<LONG>(0, std::max<LONG>(-step, kKeepInside - r.bottom));
        break;
    case VK_DOWN:
        dy = std::max<LONG>(0, std::min<LONG>(step, m_iFrameHeight - kKeepInside - r.top));
        break;
    default:
        return;
    }
    if (dx == 0 && dy == 0)
        return;
    LONG x = 0, y = 0;
    overlay->GetPosition(x, y);
    overlay->SetPosition(x + dx, y + dy);
    m_bProjectSaved = 0;
    DrawFrame(m_lCurrentFrame);
}
