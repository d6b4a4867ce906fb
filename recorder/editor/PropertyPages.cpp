/*
 * Dresses a tab strip and keeps a button at a fixed distance from a dialog's bottom-right corner.
 * Measure has to run once on the initial layout; until then Keep does nothing.
 */
#include "recorder/editor/PropertyPages.h"

#include "recorder/controls/LoadStringWithArgs.h"
#include "recorder/editor/ChildRect.h"

namespace property_pages {

namespace {

constexpr UINT kGeneral = 273;
constexpr UINT kText = 274;

} // namespace

void SetUpTabs(CTabCtrlCustom& tabs)
{
    tabs.ModifyStyle(0, 0x2000);
    tabs.SendMessage(TCM_SETPADDING, 0, MAKELPARAM(20, 0));
    tabs.SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(20, 16));
    tabs.SetGradientColors(0xCDCAC6, 0xCDCAC6, 0xB4A694, 0xB4A694);
    // GetCurSel returns these indexes, so the dialogs' page numbers depend on this order.
    tabs.InsertItem(0, LoadText(kGeneral));
    tabs.InsertItem(1, LoadText(kText));
}

void CloseButtonPlace::Measure(CWnd& dialog, UINT id)
{
    CWnd* button = dialog.GetDlgItem(id);
    if (!button)
        return;
    CRect client;
    dialog.GetClientRect(&client);
    const CRect close = ChildRect(&dialog, button);
    // With a client width of 400 and the button ending at 390 the margin is 10; at width 500 Keep
    // ends it at 490.
    m_margin = CSize(client.right - close.right, client.bottom - close.bottom);
    m_measured = true;
}

void CloseButtonPlace::Keep(CWnd& dialog, UINT id, int cx, int cy) const
{
    // A size message can arrive before Measure has run, when the margins mean nothing yet.
    CWnd* button = m_measured ? dialog.GetDlgItem(id) : nullptr;
    if (!button)
        return;
    CRect close;
    button->GetWindowRect(&close);
    button->SetWindowPos(nullptr, cx - m_margin.cx - close.Width(), cy - m_margin.cy - close.Height(), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
}

} // namespace property_pages
