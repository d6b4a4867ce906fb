/*
 * Lists a stream's markers in two columns and turns the selected rows into a pair of marker names.
 * Opening the dialog fills the list, restores the selection from the markers' own flags and
 * measures the layout, which later size messages rely on. Ctrl+clicks are widened to an unbroken
 * run, and OK reads the names back from the list's first column. Without a stream the list stays
 * empty, and OK then only shows its warning.
 */
#include "recorder/editor/CutAwayIntervalDlg.h"

#include "recorder/controls/LoadStringWithArgs.h"
#include "recorder/editor/ChildRect.h"
#include "recorder/editor/TimeText.h"
#include "recorder/model/EditStream.h"

namespace {

// Texts of the string table.
constexpr UINT kNameColumnText = 239;
constexpr UINT kTimeColumnText = 240;
constexpr UINT kNoRangeText = 243;
constexpr UINT kStartLabelText = 244;
constexpr UINT kEndLabelText = 245;

} // namespace

BEGIN_MESSAGE_MAP(CCutAwayIntervalDlg, CCustomBackgroundDlg)
ON_NOTIFY(NM_CLICK, CCutAwayIntervalDlg::kMarkerList, CCutAwayIntervalDlg::OnListClick)
ON_WM_SIZE()
END_MESSAGE_MAP()

CCutAwayIntervalDlg::CCutAwayIntervalDlg(CEditStream* stream, CWnd* pParent)
    : CCustomBackgroundDlg(IDD, pParent)
    , m_pStream(stream)
{
}

CCutAwayIntervalDlg::~CCutAwayIntervalDlg() = default;

BOOL CCutAwayIntervalDlg::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    m_markerList.SubclassDlgItem(kMarkerList, this);
    CRect listClient;
    m_markerList.GetClientRect(&listClient);
    const int half = listClient.Width() / 2;
    m_markerList.InsertColumn(0, LoadText(kNameColumnText), LVCFMT_LEFT, half);
    m_markerList.InsertColumn(1, LoadText(kTimeColumnText), LVCFMT_LEFT, half);

    if (m_pStream) {
        const LONG rate = m_pStream->GetRate();
        const CString startLabel = LoadText(kStartLabelText), endLabel = LoadText(kEndLabelText);
        int row = 0, firstSelected = -1, lastSelected = -1;
        for (const auto& [frame, marker] : m_pStream->GetAllMarkers()) {
            CString name = marker.m_strName;
            if (name == kBeginMarkerName)
                name = startLabel;
            else if (name == kEndMarkerName)
                name = endLabel;
            m_markerList.InsertItem(row, name);
            m_markerList.SetItemText(row, 1, FormatFrameTime(frame, double(rate)));
            if (marker.m_bSelected) {
                // Only the outermost flagged markers count: flags on rows 2 and 5 select rows 2 to
                // 5 below. With no flag firstSelected stays -1 and that loop does not run.
                if (firstSelected < 0)
                    firstSelected = row;
                lastSelected = row;
            }
            ++row;
        }
        for (int i = firstSelected; i >= 0 && i <= lastSelected; ++i)
            m_markerList.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    }

    // The distances the layout keeps.
    CRect client, list, hint, ok, cancel;
    GetClientRect(&client);
    auto place = [this](UINT id, CRect& rect) {
        CWnd* child = GetDlgItem(id);
        if (!child)
            return false;
        rect = ChildRect(this, child);
        return true;
    };
    // All four controls must exist before m_bLaidOut is set; otherwise OnSize leaves the
    // template's layout alone. With a client width of 400 and OK's left edge at 220, the distance
    // kept is 180, so a width of 500 puts the button at 320.
    if (place(kMarkerList, list) && place(kHint, hint) && place(IDOK, ok) && place(IDCANCEL, cancel)) {
        m_listMargins = CRect(list.left, list.top, client.right - list.right, client.bottom - list.bottom);
        m_iHintRightMargin = client.right - hint.right;
        m_okFromCorner = CPoint(client.right - ok.left, client.bottom - ok.top);
        m_cancelFromCorner = CPoint(client.right - cancel.left, client.bottom - cancel.top);
        m_bLaidOut = true;
    }
    // FALSE tells the dialog manager that the focus has been set here; TRUE would let it move the
    // focus to its own choice.
    m_markerList.SetFocus();
    return FALSE;
}

// Finds the outermost selected rows, then selects what lies between. Rows 2 and 5 become 2 to 5,
// and a gap at row 3 is closed again, while unselecting row 5 leaves 2 to 4. With nothing
// selected, first is -1 and nothing changes.
void CCutAwayIntervalDlg::FillSelectedRun()
{
    const int count = m_markerList.GetItemCount();
    int first = -1, last = -1;
    for (int i = 0; i < count; ++i)
        if (m_markerList.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) {
            if (first < 0)
                first = i;
            last = i;
        }
    for (int i = first; i >= 0 && i <= last; ++i)
        m_markerList.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
}

void CCutAwayIntervalDlg::OnListClick(NMHDR*, LRESULT* result)
{
    // A negative key state means that the key is down. Fewer than two selected rows have no gap to
    // fill.
    if (::GetKeyState(VK_CONTROL) < 0 && m_markerList.GetSelectedCount() > 1)
        FillSelectedRun();
    *result = 0;
}

void CCutAwayIntervalDlg::OnOK()
{
    // Returning without the base OnOK keeps the dialog open. Past this test at least two rows are
    // selected, so the loop below finds a row and first and last are not -1 when used as indexes.
    if (m_markerList.GetSelectedCount() <= 1) {
        AfxMessageBox(kNoRangeText, MB_OK | MB_ICONWARNING);
        m_markerList.SetFocus();
        return;
    }
    // The first run of selected rows: from its first row to the row before
    // the first unselected one after it.
    const int count = m_markerList.GetItemCount();
    int first = -1, last = -1;
    for (int i = 0; i < count; ++i) {
        const bool selected = (m_markerList.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        if (selected) {
            if (first < 0)
                first = i;
            last = i;
        } else if (first >= 0) {
            break;
        }
    }
    m_strStartMarker = m_markerList.GetItemText(first, 0);
    m_strEndMarker = m_markerList.GetItemText(last, 0);
    CCustomBackgroundDlg::OnOK();
}

void CCutAwayIntervalDlg::OnCancel()
{
    m_strStartMarker.Empty();
    m_strEndMarker.Empty();
    CCustomBackgroundDlg::OnCancel();
}

void CCutAwayIntervalDlg::OnSize(UINT type, int cx, int cy)
{
    CCustomBackgroundDlg::OnSize(type, cx, cy);
    // Size messages can come while the dialog is being created, before the distances are measured.
    // A minimised window reports a size of zero, which would give the controls negative widths.
    if (!m_bLaidOut || type == SIZE_MINIMIZED)
        return;
    if (CWnd* list = GetDlgItem(kMarkerList))
        list->MoveWindow(m_listMargins.left, m_listMargins.top, cx - m_listMargins.right - m_listMargins.left,
                         cy - m_listMargins.bottom - m_listMargins.top);
    // Only the hint's width follows the dialog; its left, top and height are taken from where it
    // stands now.
    if (CWnd* hint = GetDlgItem(kHint)) {
        const CRect rect = ChildRect(this, hint);
        hint->MoveWindow(rect.left, rect.top, cx - m_iHintRightMargin - rect.left, rect.Height());
    }
    for (auto [id, fromCorner] :
         { std::pair { UINT(IDOK), m_okFromCorner }, std::pair { UINT(IDCANCEL), m_cancelFromCorner } })
        if (CWnd* button = GetDlgItem(id)) {
            CRect rect;
            // Screen coordinates are enough here, as only the width and height are used.
            button->GetWindowRect(&rect);
            button->MoveWindow(cx - fromCorner.x, cy - fromCorner.y, rect.Width(), rect.Height());
        }
    InvalidateBackground(TRUE);
}
