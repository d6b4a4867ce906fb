// Halvex::CIconButton: a push button (BS_ICON) that takes its icon and its
// tooltip from its own caption, "icon#tip": the part before the first "#"
// names an icon resource of the library's current resource module, the
// part after it is the tooltip. A caption without "#" has no tooltip and
// names the icon with all of it.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxcmn.h>
#include <afxwin.h>

namespace Halvex {

class HALVEX_API CIconButton : public CButton {
public:
    CIconButton();
    ~CIconButton() override;

    // Passes the mouse's messages on to the tooltip.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PreSubclassWindow() override;

    afx_msg void OnDestroy();

    CString m_strTip;
    CToolTipCtrl m_tooltip;

private:
    // The icon the caption named, destroyed with the window.
    HICON m_hOwnIcon = nullptr;

    DECLARE_MESSAGE_MAP()
};

} // namespace Halvex
