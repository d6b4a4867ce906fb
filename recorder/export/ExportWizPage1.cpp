/*
 * Keeps the list of project files to export and shows a window of it as a strip of thumbnail
 * slots. A slot number counts from the left of the strip, and m_iFirstVisible plus the slot gives
 * the entry's index in m_entries, so scrolling, selecting, dragging and painting all depend on
 * that pair. Changes to the list by AddProject and RemoveSelected go through ListChanged, which
 * sets the scroll bar and drops the selection. A drag runs from OnLButtonDown through OnMouseMove,
 * which picks the gap, to OnLButtonUp, which has MoveProject reorder the list.
 */
#include "recorder/export/ExportWizPages.h"

#include "recorder/controls/LoadStringWithArgs.h"
#include "recorder/export/DummySettings.h"
#include "recorder/export/ExportProjects.h"
#include "recorder/overlays/OverlayText.h"

#include <afxdlgs.h>
#include <gdiplus.h>

#include <algorithm>

namespace {

// The program's filter of project files.
constexpr UINT kProjectFileFilter = 197;
constexpr COLORREF kSelection = RGB(0x40, 0x40, 0x40);
// Compared with the file name after its extension is cut off, without regard to case; a match is
// labelled with the text IDS_CURRENT_PROJECT.
constexpr const char* kCurrentProjectName = "$current_lt_proj_file";

} // namespace

BEGIN_MESSAGE_MAP(CExportWizPage1, CExportWizPageBase)
ON_BN_CLICKED(IDC_PAGE1_EXPORT_CURRENT, CExportWizPage1::OnExportCurrent)
ON_BN_CLICKED(IDC_PAGE1_EXPORT_MULTIPLE, CExportWizPage1::OnExportMultiple)
ON_BN_CLICKED(IDC_PAGE1_ADD_RECORDING, CExportWizPage1::OnAddRecording)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CExportWizPage1::CExportWizPage1()
    : CExportWizPageBase(IDD, IDC_EXPORT_PAGE_TAB, IDS_PAGE1_TAB)
{
}

// Defined where gdiplus.h is included, since deleting the thumbnails needs the complete Bitmap
// type.
CExportWizPage1::~CExportWizPage1() = default;

// The lower-cased copy serves only the search, so the result keeps the path's own case:
// "Demo.LTPR" gives "Demo.bmp". A path without ".ltpr" gets ".bmp" added at its end.
CString CExportWizPage1::ThumbnailPath(const CString& projectPath)
{
    CString lower = projectPath;
    lower.MakeLower();
    const int at = lower.Find(".ltpr");
    return (at >= 0 ? projectPath.Left(at) : projectPath) + ".bmp";
}

void CExportWizPage1::DoDataExchange(CDataExchange* pDX)
{
    CExportWizPageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE1_SCROLL, m_scroll);
}

BOOL CExportWizPage1::OnInitDialog()
{
    CExportWizPageBase::OnInitDialog();
    ThemesOff({ IDC_PAGE1_EXPORT_CURRENT, IDC_PAGE1_EXPORT_MULTIPLE });
    ColourTexts({ IDC_PAGE1_NOTE });
    ::CheckRadioButton(m_hWnd, IDC_PAGE1_EXPORT_CURRENT, IDC_PAGE1_EXPORT_MULTIPLE,
                       m_nExportMode == 0 ? IDC_PAGE1_EXPORT_CURRENT : IDC_PAGE1_EXPORT_MULTIPLE);
    if (CWnd* frame = GetDlgItem(IDC_PAGE1_STRIP)) {
        // The frame's rectangle comes in screen coordinates; mapping it as two points makes it
        // relative to the page, as the mouse and paint code expect.
        frame->GetWindowRect(&m_strip);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&m_strip), 2);
    }
    // A remainder of this division stays at the right end of the strip, outside the slots.
    const int width = m_strip.Width() / kSlots;
    for (int i = 0; i < kSlots; ++i)
        m_slots[size_t(i)]
            = CRect(m_strip.left + i * width, m_strip.top, m_strip.left + (i + 1) * width, m_strip.bottom);
    m_tooltip.Create(this);
    // The tip has no text of its own: it asks for it through OnNotify, which answers with what
    // OnMouseMove last stored.
    m_tooltip.AddTool(this, LPSTR_TEXTCALLBACK);
    m_tooltip.Activate(FALSE);
    return TRUE;
}

// Null and empty paths are ignored, and a file already in the list is added once more. With check
// set, a newcomer must match the first entry's settings or it is refused with a message. This also
// works before the page has a window, since ListChanged and RedrawStrip test for one.
void CExportWizPage1::AddProject(const char* path, BOOL check)
{
    const CString file = path ? path : "";
    if (file.IsEmpty())
        return;
    if (check && !m_entries.empty()) {
        CDummySettings settings;
        if (!settings.SameSettings(m_entries.front().path, file)) {
            ShowMessage(IDS_PROJECT_INCOMPATIBLE, MB_OK | MB_ICONERROR);
            return;
        }
    }
    ProjectEntry entry;
    entry.path = file;
    // GDI+ must be running by now. FromFile can return an object even when loading failed, hence
    // the status test; the sides must not be zero because PaintSlot divides by them. An entry
    // without a usable picture still joins the list, with its frame and number only.
    std::unique_ptr<Gdiplus::Bitmap> image(
        Gdiplus::Bitmap::FromFile(reinterpret_cast<const WCHAR*>(WideText(ThumbnailPath(file)).c_str())));
    if (image && image->GetLastStatus() == Gdiplus::Ok && image->GetWidth() > 0 && image->GetHeight() > 0)
        entry.thumbnail = std::move(image);
    CString name = export_projects::FileNameOf(file);
    const int point = name.ReverseFind('.');
    // A name whose only point is its first character stays whole.
    if (point > 0)
        name = name.Left(point);
    entry.label = name.CompareNoCase(kCurrentProjectName) == 0 ? LoadText(IDS_CURRENT_PROJECT) : name;
    m_entries.push_back(std::move(entry));
    ListChanged();
}

// The order of the list is the order returned. In mode 0 only the first entry counts, whichever
// one stands there after moves and removals.
std::vector<CString> CExportWizPage1::GetProjectFiles() const
{
    std::vector<CString> files;
    for (const ProjectEntry& entry : m_entries) {
        files.push_back(entry.path);
        if (m_nExportMode == 0)
            break;
    }
    return files;
}

void CExportWizPage1::ListChanged()
{
    const int count = int(m_entries.size());
    CScrollBar* bar = m_scroll.m_hWnd ? &m_scroll : nullptr;
    if (count > 3) {
        // Shows the end of the list, so an entry just added is in sight.
        m_iFirstVisible = std::max(count - kSlots, 0);
        if (bar) {
            bar->EnableWindow(m_nExportMode == 1);
            bar->SetScrollRange(0, count - 3, FALSE);
            bar->SetScrollPos(m_iFirstVisible);
        }
    } else {
        // All entries fit: the strip starts at the first.
        m_iFirstVisible = 0;
        if (bar) {
            bar->SetScrollRange(0, 0, FALSE);
            bar->EnableWindow(FALSE);
        }
    }
    // Slots may now stand for other entries, so a kept selection could point at the wrong one.
    m_iSelectedSlot = -1;
    RedrawStrip();
}

// Takes the entry out of the list only; the file on disk is not touched.
void CExportWizPage1::RemoveSelected()
{
    const int index = m_iFirstVisible + m_iSelectedSlot;
    if (m_iSelectedSlot < 0 || index >= int(m_entries.size()))
        return;
    m_entries.erase(m_entries.begin() + index);
    ListChanged();
}

// The insertion slot is a gap, numbered by the slot to its right and counted while the entry is
// still in place. Taking the entry out moves the gaps to its right down by one. With A B C D from
// index 0, slot 0 dropped at gap 3 gives target 2 and the order B C A D; slot 2 dropped at gap 0
// gives C A B D. The selection follows the entry; the caller redraws.
void CExportWizPage1::MoveProject()
{
    const int from = m_iFirstVisible + m_iSelectedSlot;
    if (m_iSelectedSlot < 0 || from >= int(m_entries.size()) || m_iInsertionSlot < 0)
        return;
    ProjectEntry entry = std::move(m_entries[size_t(from)]);
    m_entries.erase(m_entries.begin() + from);
    const int target = std::max(m_iSelectedSlot < m_iInsertionSlot ? m_iInsertionSlot - 1 : m_iInsertionSlot, 0);
    const int to = std::min(m_iFirstVisible + target, int(m_entries.size()));
    m_entries.insert(m_entries.begin() + to, std::move(entry));
    m_iSelectedSlot = to - m_iFirstVisible;
}

// Breaks off a drag in progress and clears the selection, so the Delete key has nothing to remove.
// The entries stay in the list and show again when the mode returns to 1.
void CExportWizPage1::OnExportCurrent()
{
    m_nExportMode = 0;
    Enable({ IDC_EXPORT_PAGE_SECOND_GROUP, IDC_PAGE1_NOTE, IDC_PAGE1_ADD_RECORDING, IDC_PAGE1_SCROLL }, false);
    m_tooltip.Activate(FALSE);
    m_iSelectedSlot = -1;
    m_iInsertionSlot = -1;
    if (m_bDragging && ::GetCapture() == m_hWnd)
        ReleaseCapture();
    m_bDragging = FALSE;
    RedrawStrip();
}

void CExportWizPage1::OnExportMultiple()
{
    m_nExportMode = 1;
    Enable({ IDC_EXPORT_PAGE_SECOND_GROUP, IDC_PAGE1_NOTE, IDC_PAGE1_ADD_RECORDING }, true);
    // The same limit as in ListChanged: up to three entries leave nothing to scroll.
    Enable({ IDC_PAGE1_SCROLL }, m_entries.size() > 3);
    m_tooltip.Activate(TRUE);
    RedrawStrip();
}

void CExportWizPage1::OnAddRecording()
{
    const CString filter = LoadText(kProjectFileFilter);
    CFileDialog dialog(TRUE, "ltpr", nullptr,
                       OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER, filter, this);
    if (dialog.DoModal() != IDOK)
        return;
    for (POSITION position = dialog.GetStartPosition(); position;) {
        const CString path = dialog.GetNextPathName(position);
        // The wizard's own temporary copies are not offered.
        if (export_projects::FileNameOf(path).Left(1) == "$")
            continue;
        // A refused file brings its message and the loop goes on with the next.
        AddProject(path, TRUE);
    }
}

// Gives -1 outside the slots. PtInRect leaves out the right and bottom edges, so a point on a
// shared border belongs to the right-hand slot alone.
int CExportWizPage1::SlotAt(CPoint point) const
{
    for (int i = 0; i < kSlots; ++i)
        if (m_slots[size_t(i)].PtInRect(point))
            return i;
    return -1;
}

void CExportWizPage1::RedrawStrip()
{
    // Painting at once keeps the insertion bar close to the pointer during a drag; the erase
    // removes its former place.
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, &m_strip, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CExportWizPage1::PaintSlot(CDC& dc, int slot)
{
    const CRect& area = m_slots[size_t(slot)];
    const bool selected = slot == m_iSelectedSlot;
    if (selected)
        dc.FillSolidRect(&area, kSelection);
    // The 16 pixels at the bottom leave room for the label. The frame is drawn for an empty slot
    // and in mode 0 too.
    CRect frame(area.left + 4, area.top + 4, area.right - 4, area.bottom - 16);
    dc.Draw3dRect(&frame, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CRect inside = frame;
    inside.DeflateRect(1, 1);
    if (m_nExportMode != 1 || !HasEntry(slot))
        return;
    const ProjectEntry& entry = m_entries[size_t(m_iFirstVisible + slot)];
    if (Gdiplus::Bitmap* image = entry.thumbnail.get()) {
        const long long iw = image->GetWidth(), ih = image->GetHeight();
        const long long w = inside.Width(), h = inside.Height();
        // Fits the picture into the frame without distortion and centres it. For 640 x 480 in 100
        // x 60, 640 * 60 is not greater than 480 * 100, so the height stays 60, the width becomes
        // 640 * 60 / 480 = 80, and 10 pixels are left free on either side.
        long long dw = w, dh = h;
        // The side whose ratio limits the picture takes the whole frame.
        if (iw * h > ih * w)
            dh = ih * w / iw;
        else
            dw = iw * h / ih;
        Gdiplus::Graphics graphics(dc.m_hDC);
        graphics.DrawImage(image, INT(inside.left + (w - dw) / 2), INT(inside.top + (h - dh) / 2), INT(dw), INT(dh));
    }
    CString label;
    // Numbers the entry in the whole list from 1: slot 0 with m_iFirstVisible 2 is recording 3.
    label.Format(LoadText(IDS_REC_NUMBER), m_iFirstVisible + slot + 1);
    CFont* font = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT)));
    CFont* old = dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    CRect text = area;
    dc.DrawText(label, &text, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
    // The device context gets its own font back before it is released; the stock font is not ours
    // to delete.
    dc.SelectObject(old);
}

void CExportWizPage1::OnPaint()
{
    CPaintDC dc(this);
    for (int i = 0; i < kSlots; ++i)
        PaintSlot(dc, i);
    // The gaps on both sides of the dragged entry would leave it where it is, so no bar is shown
    // for them. OnLButtonUp makes the same test before moving.
    if (m_bDragging && m_iInsertionSlot >= 0 && m_iInsertionSlot != m_iSelectedSlot
        && m_iInsertionSlot != m_iSelectedSlot + 1) {
        // Gap n lies at the left edge of slot n. With slots 50 wide from x = 10, gap 2 is at 110
        // and the bar covers 108 to 112.
        const int x = m_slots[0].left + m_slots[0].Width() * m_iInsertionSlot;
        CRect bar(x - 2, m_strip.top, x + 3, m_strip.bottom);
        dc.FillSolidRect(&bar, kSelection);
    }
}

void CExportWizPage1::OnLButtonDown(UINT nFlags, CPoint point)
{
    CExportWizPageBase::OnLButtonDown(nFlags, point);
    if (m_nExportMode != 1 || !m_strip.PtInRect(point))
        return;
    m_iSelectedSlot = -1;
    m_bDragging = FALSE;
    m_iInsertionSlot = -1;
    const int slot = SlotAt(point);
    if (HasEntry(slot)) {
        m_iSelectedSlot = slot;
        // With the capture, moves and the button's release reach the page even outside its window.
        m_bDragging = TRUE;
        ::SetCapture(m_hWnd);
    }
    RedrawStrip();
}

void CExportWizPage1::OnMouseMove(UINT nFlags, CPoint point)
{
    CExportWizPageBase::OnMouseMove(nFlags, point);
    const int slot = SlotAt(point);
    // Closes the tip of the slot just left, so that the next one asks for its text again.
    if (slot != m_iTipSlot) {
        if (m_tooltip.m_hWnd)
            m_tooltip.Pop();
        m_iTipSlot = slot;
    }
    if (slot < 0)
        m_strTip.Empty();
    else
        m_strTip = HasEntry(slot) ? m_entries[size_t(m_iFirstVisible + slot)].label : LoadText(IDS_EMPTY_SLOT);
    if (!m_bDragging)
        return;
    // The gap lies before the first slot whose centre is right of the pointer: with centres at 50,
    // 150 and 250, x = 160 gives gap 2. Past the last centre it is kSlots.
    int insertion = kSlots;
    for (int i = 0; i < kSlots; ++i)
        if (m_slots[size_t(i)].CenterPoint().x > point.x) {
            insertion = i;
            break;
        }
    // Empty slots take no drop: with two entries in sight the last possible gap is 2, just behind
    // them.
    insertion = std::min(insertion, int(m_entries.size()) - m_iFirstVisible);
    if (insertion != m_iInsertionSlot) {
        m_iInsertionSlot = insertion;
        RedrawStrip();
    }
}

void CExportWizPage1::OnLButtonUp(UINT nFlags, CPoint point)
{
    CExportWizPageBase::OnLButtonUp(nFlags, point);
    if (!m_bDragging)
        return;
    // The move needs the insertion slot, so it comes before the reset below.
    if (m_iInsertionSlot >= 0 && m_iInsertionSlot != m_iSelectedSlot && m_iInsertionSlot != m_iSelectedSlot + 1)
        MoveProject();
    if (::GetCapture() == m_hWnd)
        ReleaseCapture();
    m_bDragging = FALSE;
    m_iInsertionSlot = -1;
    RedrawStrip();
}

void CExportWizPage1::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CScrollBar* bar = &m_scroll;
    if (!bar->m_hWnd || (pScrollBar && pScrollBar->m_hWnd != bar->m_hWnd))
        return;
    int first = m_iFirstVisible;
    switch (nSBCode) {
    case SB_LINELEFT:
    case SB_PAGELEFT:
        first = std::max(first - 1, 0);
        break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT:
        // Stops one short of the bar's limit, which ListChanged sets to count - 3: with six
        // entries the limit is 3 and the arrows end at 2.
        first = std::min(first + 1, std::max(bar->GetScrollLimit() - 1, 0));
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        first = int(nPos);
        break;
    default:
        return;
    }
    if (first == m_iFirstVisible)
        return;
    bar->SetScrollPos(first);
    // The selection stays on its entry; one scrolled out of sight ends.
    if (m_iSelectedSlot >= 0) {
        // The slot moves against the scrolling: slot 2 becomes slot 1 when the first visible entry
        // goes from 3 to 4.
        m_iSelectedSlot -= first - m_iFirstVisible;
        if (m_iSelectedSlot < 0 || m_iSelectedSlot >= kSlots)
            m_iSelectedSlot = -1;
    }
    m_iFirstVisible = first;
    RedrawStrip();
}

// Sees messages before the focused control does, so Delete works wherever the focus is on the
// page; without a selection the key goes on as usual. The tooltip learns of mouse moves only
// through this relay.
BOOL CExportWizPage1::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE && m_tooltip.m_hWnd)
        m_tooltip.RelayEvent(pMsg);
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE && m_iSelectedSlot >= 0) {
        RemoveSelected();
        return TRUE;
    }
    return CExportWizPageBase::PreTranslateMessage(pMsg);
}

BOOL CExportWizPage1::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->code == TTN_GETDISPINFOA && m_tooltip.m_hWnd && header->hwndFrom == m_tooltip.m_hWnd) {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        static char nothing[] = "";
        // The tooltip reads the text after this returns, so it points to a member and a static
        // buffer, not to a local string.
        info->lpszText = m_strTip.IsEmpty() ? nothing : const_cast<char*>(static_cast<const char*>(m_strTip));
        *pResult = 0;
        return TRUE;
    }
    return CExportWizPageBase::OnNotify(wParam, lParam, pResult);
}
