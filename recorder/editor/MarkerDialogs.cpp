/*
 * Runs a small dialog that edits a marker's name and two resizable dialogs that list markers and
 * snapshots. The shared list base records the margins of the template layout once, reuses them
 * whenever the window is resized, and routes the list's notifications to the derived class's
 * button updates and row action. The derived lists turn the selected row back into a marker name
 * or a frame number and send it synchronously to the application's main window. Rows carry no data
 * of their own, so their order must match the markers or the snapshot set they were filled from.
 */
#include "recorder/editor/MarkerDialogs.h"

#include "recorder/controls/LoadStringWithArgs.h"
#include "recorder/editor/ChildRect.h"
#include "recorder/editor/TimeText.h"

#include <memory>

namespace {

constexpr UINT kProductName = 101;
constexpr UINT kMarkerNameColumn = 239;
constexpr UINT kMarkerTimeColumn = 240;
constexpr UINT kStartDisplayName = 244;
constexpr UINT kEndDisplayName = 245;
constexpr UINT kAskDeleteAllMarkers = 331;
constexpr UINT kSnapshotTimeColumn = 353;
constexpr UINT kAskDeleteAllSnapshots = 354;
constexpr UINT kHelpIcon = 457;
constexpr UINT kLabelText = RGB(0, 0, 0);

// True just for an explicit Yes. No is the default button, so pressing Enter by reflex deletes
// nothing.
bool AskYesNo(CWnd* owner, UINT textId)
{
    return ::MessageBoxA(owner->GetSafeHwnd(), LoadText(textId), LoadText(kProductName),
                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2)
        == IDYES;
}

} // namespace

// ---------------------------------------------------------------- name

CMarkerNameDlg::CMarkerNameDlg(CString& name, CWnd* parent)
    : CCustomBackgroundDlg(IDD, parent)
    , m_name(name)
{
}

// The controls exist once the base call has run. The whole name is selected, so typing replaces it
// at once.
BOOL CMarkerNameDlg::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    if (m_label.SubclassDlgItem(kLabel, this))
        m_label.SetColors(kBackground, kLabelText, TRUE);
    CWnd* edit = GetDlgItem(kNameEdit);
    if (edit) {
        edit->SetWindowText(m_name);
        edit->SendMessage(EM_SETSEL, 0, -1);
        edit->SendMessage(EM_SCROLLCARET);
        edit->SetFocus();
    }
    // The focus is set here.
    return FALSE;
}

void CMarkerNameDlg::OnOK()
{
    // The caller's string is bound by reference and written here, so it must outlive the dialog.
    // Without the edit control the old name stays.
    if (CWnd* edit = GetDlgItem(kNameEdit))
        edit->GetWindowText(m_name);
    CCustomBackgroundDlg::OnOK();
}

// ---------------------------------------------------------------- lists

BEGIN_MESSAGE_MAP(CResizableListDlg, CCustomBackgroundDlg)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_WM_CLOSE()
ON_BN_CLICKED(7, CResizableListDlg::OnHelpButton)
END_MESSAGE_MAP()

CResizableListDlg::CResizableListDlg(UINT idd, UINT listId, CWnd* parent)
    : CCustomBackgroundDlg(idd, parent)
    , m_listId(listId)
{
}

// Takes the margins from the layout the template produced, before any resizing. With a client area
// 300 high and a list ending at 250, m_listBottom is 50; at a height of 400 and a top margin of
// 10, OnSize then makes the list 400 - 10 - 50 = 340 high.
BOOL CResizableListDlg::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    m_list.SubclassDlgItem(m_listId, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    if (m_help.SubclassDlgItem(7, this))
        m_help.SetIcon(kHelpIcon, 16, 16, CNewIconButton::ICON_LEFT);
    CRect client;
    GetClientRect(&client);
    const CRect list = ChildRect(this, &m_list);
    if (CWnd* button = GetDlgItem(IDOK)) {
        const CRect close = ChildRect(this, button);
        m_closeBottom = client.bottom - close.bottom;
    }
    m_listTop = list.top;
    m_listBottom = client.bottom - list.bottom;
    m_listRight = client.right - list.right;
    m_lastClient = client.Size();
    // Set last: OnSize ignores sizes that arrive while the window is being created, when the
    // margins are still zero.
    m_measured = true;
    return TRUE;
}

// Runs for the list's notifications, including those sent while a derived Fill deletes and inserts
// rows, so UpdateButtons must cope with a half-filled list.
BOOL CResizableListDlg::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (header && header->idFrom == m_listId) {
        if (header->code == NM_CLICK) {
            auto* item = reinterpret_cast<NMITEMACTIVATE*>(lparam);
            // A click below the rows reports item -1. Clearing the mark makes the handlers, which
            // read the selection mark, see no row instead of the previous one.
            if (item->iItem < 0)
                m_list.SetSelectionMark(-1);
        }
        const BOOL handled = CCustomBackgroundDlg::OnNotify(wparam, lparam, result);
        UpdateButtons();
        // Comes after the base handling and the button update, because the row action may open a
        // dialog or refill the list.
        if (header->code == NM_DBLCLK || header->code == NM_RETURN)
            OnActivateRow();
        return handled;
    }
    return CCustomBackgroundDlg::OnNotify(wparam, lparam, result);
}

void CResizableListDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // These limits apply to the whole window with its frame, not to the client area.
    info->ptMinTrackSize.x = kMinWidth;
    info->ptMinTrackSize.y = kMinHeight;
}

void CResizableListDlg::OnSize(UINT type, int cx, int cy)
{
    CCustomBackgroundDlg::OnSize(type, cx, cy);
    // A minimised window reports a size of zero; skipping it keeps m_lastClient at the last real
    // size.
    if (!m_measured || !m_list.GetSafeHwnd() || type == SIZE_MINIMIZED)
        return;
    const int dx = cx - m_lastClient.cx, dy = cy - m_lastClient.cy;
    m_lastClient = CSize(cx, cy);
    m_list.MoveWindow(m_listTop, m_listTop, std::max(0, cx - m_listTop - m_listRight),
                      std::max(0, cy - m_listTop - m_listBottom));
    // Without a Close button the other controls follow the plain change in client size.
    int closeDx = dx, closeDy = dy;
    if (CWnd* close = GetDlgItem(IDOK)) {
        const CRect r = ChildRect(this, close);
        // Close is placed from the right and bottom edges, with the list's top margin serving as
        // right margin. For a width of 500, a margin of 10 and a button 75 wide, left is 415; if
        // it stood at 315, closeDx is 100 and the side buttons move by 100 too.
        const int left = cx - m_listTop - r.Width(), top = cy - m_closeBottom - r.Height();
        closeDx = left - r.left;
        closeDy = top - r.top;
        close->MoveWindow(left, top, r.Width(), r.Height());
    }
    for (UINT id : SideButtons())
        if (CWnd* button = GetDlgItem(id)) {
            const CRect r = ChildRect(this, button);
            button->MoveWindow(r.left + closeDx, r.top, r.Width(), r.Height());
        }
    // Help keeps its horizontal place and follows Close vertically.
    if (CWnd* help = GetDlgItem(7)) {
        const CRect r = ChildRect(this, help);
        help->MoveWindow(r.left, r.top + closeDy, r.Width(), r.Height());
    }
    InvalidateBackground(TRUE);
}

void CResizableListDlg::OnHelpButton()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(HelpContext());
}

void CResizableListDlg::OnClose()
{
    EndDialog(IDCANCEL);
}

// SendMessage returns after the main window has handled the message, so callers may pass a pointer
// into a local string. The result is 0 when there is no main window.
LRESULT CResizableListDlg::SendToMain(UINT message, LPARAM lparam)
{
    CWnd* main = AfxGetMainWnd();
    return main && main->GetSafeHwnd() ? ::SendMessageA(main->GetSafeHwnd(), message, 0, lparam) : 0;
}

void CResizableListDlg::Enable(UINT id, bool enable)
{
    if (CWnd* w = GetDlgItem(id))
        w->EnableWindow(enable);
}

// ---------------------------------------------------------------- markers

BEGIN_MESSAGE_MAP(CEditMarkersDlg, CResizableListDlg)
ON_BN_CLICKED(CEditMarkersDlg::kGotoMarker, CEditMarkersDlg::OnGotoMarker)
ON_BN_CLICKED(CEditMarkersDlg::kRename, CEditMarkersDlg::OnRename)
ON_BN_CLICKED(CEditMarkersDlg::kDelete, CEditMarkersDlg::OnDelete)
ON_BN_CLICKED(CEditMarkersDlg::kDeleteAll, CEditMarkersDlg::OnDeleteAll)
END_MESSAGE_MAP()

CEditMarkersDlg::CEditMarkersDlg(CEditStream* stream, CWnd* parent)
    : CResizableListDlg(IDD, kList, parent)
    , m_pStream(stream)
{
}

BOOL CEditMarkersDlg::OnInitDialog()
{
    CResizableListDlg::OnInitDialog();
    CRect client;
    // The width is read before any column exists and split evenly between name and time. Both
    // columns must be there before Fill sets the text of column 1.
    m_list.GetClientRect(&client);
    m_list.InsertColumn(0, LoadText(kMarkerNameColumn), LVCFMT_LEFT, client.Width() / 2);
    m_list.InsertColumn(1, LoadText(kMarkerTimeColumn), LVCFMT_LEFT, client.Width() / 2);
    Fill();
    Enable(kDeleteAll, m_list.GetItemCount() > 2);
    return TRUE;
}

// Rebuilds the rows from the stream in the order it lists its markers. The two special names are
// shown as localized text, which RowName turns back.
void CEditMarkersDlg::Fill()
{
    m_list.DeleteAllItems();
    if (!m_pStream)
        return;
    double rate = m_pStream->GetRate();
    LONG size = 0;
    // The rate comes from the stream header when it has a usable scale: 30000 / 1001 gives about
    // 29.97. Without a header, or with a scale of 0, GetRate's value stands. The unique_ptr frees
    // the header.
    if (std::unique_ptr<AVISTREAMINFOA> info { m_pStream->GetStreamInfo(&size) }; info && info->dwScale)
        rate = double(info->dwRate) / double(info->dwScale);
    int row = 0;
    for (const auto& [frame, entry] : m_pStream->GetAllMarkers()) {
        CString name = entry.m_strName;
        if (name == kBeginMarkerName)
            name = LoadText(kStartDisplayName);
        else if (name == kEndMarkerName)
            name = LoadText(kEndDisplayName);
        m_list.InsertItem(row, name);
        m_list.SetItemText(row, 1, FormatFrameTime(frame, rate));
        ++row;
    }
}

// Reverses the substitution made in Fill, since the main window is told the marker's stored name,
// not the displayed one.
CString CEditMarkersDlg::RowName(int row) const
{
    CString text = m_list.GetItemText(row, 0);
    if (text == LoadText(kStartDisplayName))
        return kBeginMarkerName;
    if (text == LoadText(kEndDisplayName))
        return kEndMarkerName;
    return text;
}

int CEditMarkersDlg::InnerSelection() const
{
    const int s = m_list.GetSelectionMark(), n = m_list.GetItemCount();
    // With five rows, rows 1 to 3 pass; with two rows none does.
    return s > 0 && s < n - 1 ? s : -1;
}

void CEditMarkersDlg::UpdateButtons()
{
    const int s = m_list.GetSelectionMark(), n = m_list.GetItemCount();
    Enable(kRename, s > 0 && s < n - 1);
    Enable(kDelete, s > 0 && s < n - 1);
    // Going to a marker is allowed on the first and last rows as well, unlike renaming and
    // deleting.
    Enable(kGotoMarker, s >= 0 && s < n);
    // More than two rows means at least one marker besides the first and last rows.
    Enable(kDeleteAll, n > 2);
}

// Refilling sends notifications that run UpdateButtons, so the row buttons are switched off after
// Fill. They stay off until the list reports something new.
void CEditMarkersDlg::AfterChange()
{
    Fill();
    Enable(kRename, false);
    Enable(kDelete, false);
    Enable(kGotoMarker, false);
}

void CEditMarkersDlg::OnGotoMarker()
{
    const int s = m_list.GetSelectionMark();
    if (s < 0 || s >= m_list.GetItemCount())
        return;
    const CString name = RowName(s);
    SendToMain(kMsgGotoMarker, reinterpret_cast<LPARAM>(name.GetString()));
}

void CEditMarkersDlg::OnRename()
{
    const int s = InnerSelection();
    if (s < 0)
        return;
    // Copied out of the list because AfterChange deletes the row.
    const CString name = RowName(s);
    SendToMain(kMsgRename, reinterpret_cast<LPARAM>(name.GetString()));
    AfterChange();
}

void CEditMarkersDlg::OnDelete()
{
    const int s = InnerSelection();
    if (s < 0)
        return;
    const CString name = RowName(s);
    SendToMain(kMsgDelete, reinterpret_cast<LPARAM>(name.GetString()));
    AfterChange();
}

void CEditMarkersDlg::OnDeleteAll()
{
    if (!AskYesNo(this, kAskDeleteAllMarkers))
        return;
    SendToMain(kMsgDeleteAll, 0);
    AfterChange();
    Enable(kDeleteAll, m_list.GetItemCount() > 2);
}

// ---------------------------------------------------------------- snapshots

BEGIN_MESSAGE_MAP(CSnapshotListDlg, CResizableListDlg)
ON_BN_CLICKED(CSnapshotListDlg::kGotoFrame, CSnapshotListDlg::OnGotoFrame)
ON_BN_CLICKED(CSnapshotListDlg::kDelete, CSnapshotListDlg::OnDelete)
ON_BN_CLICKED(CSnapshotListDlg::kDeleteAll, CSnapshotListDlg::OnDeleteAll)
END_MESSAGE_MAP()

CSnapshotListDlg::CSnapshotListDlg(std::set<LONG>* snapshots, double rate, CWnd* parent)
    : CResizableListDlg(IDD, kList, parent)
    , m_pSnapshots(snapshots)
    , m_rate(rate)
{
}

BOOL CSnapshotListDlg::OnInitDialog()
{
    CResizableListDlg::OnInitDialog();
    CRect client;
    m_list.GetClientRect(&client);
    m_list.InsertColumn(0, LoadText(kSnapshotTimeColumn), LVCFMT_LEFT, client.Width());
    Fill();
    Enable(kGotoFrame, false);
    Enable(kDelete, false);
    Enable(kDeleteAll, m_list.GetItemCount() > 0);
    return TRUE;
}

// The set yields frames in ascending order, so a row's number is the frame's position in the set.
// SelectedFrame depends on that.
void CSnapshotListDlg::Fill()
{
    m_list.DeleteAllItems();
    if (!m_pSnapshots)
        return;
    int row = 0;
    for (LONG frame : *m_pSnapshots)
        m_list.InsertItem(row++, FormatFrameTime(frame, m_rate));
}

LONG CSnapshotListDlg::SelectedFrame() const
{
    const int s = m_list.GetSelectionMark();
    // The row must exist in both list and set, as their sizes can differ for a while during a
    // refill or a deletion.
    if (!m_pSnapshots || s < 0 || s >= m_list.GetItemCount() || size_t(s) >= m_pSnapshots->size())
        return -1;
    // With frames 10, 40 and 90 and row 1 marked, this steps once from the beginning and yields
    // 40.
    return *std::next(m_pSnapshots->begin(), s);
}

void CSnapshotListDlg::UpdateButtons()
{
    const bool selected = SelectedFrame() != -1;
    Enable(kGotoFrame, selected);
    Enable(kDelete, selected);
    Enable(kDeleteAll, m_list.GetItemCount() > 0);
}

void CSnapshotListDlg::OnGotoFrame()
{
    const LONG frame = SelectedFrame();
    if (frame == -1)
        return;
    SendToMain(kMsgGotoFrame, frame);
    // Unlike the marker list, this one closes after the jump.
    EndDialog(IDOK);
}

void CSnapshotListDlg::OnDelete()
{
    const LONG frame = SelectedFrame();
    if (frame == -1)
        return;
    // Erased before the message goes out. Until Fill runs, the list has one row more than the set.
    m_pSnapshots->erase(frame);
    SendToMain(kMsgDelete, frame);
    Fill();
    Enable(kGotoFrame, false);
    Enable(kDelete, false);
    Enable(kDeleteAll, m_list.GetItemCount() > 0);
}

void CSnapshotListDlg::OnDeleteAll()
{
    if (!AskYesNo(this, kAskDeleteAllSnapshots))
        return;
    // The set is not touched here; the dialog ends instead of refilling.
    SendToMain(kMsgDeleteAll, 0);
    EndDialog(IDOK);
}
