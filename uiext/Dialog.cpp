#include "uiext/Dialog.h"

#include "uiext/ProfileAccess.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

struct Place {
    std::int64_t left, top, width, height;
};

// Four whole numbers separated by blanks, each within the int range, and
// nothing else; anything else is a damaged value.
std::optional<Place> ParsePlace(const char* text)
{
    std::int64_t values[4];
    const char* at = text;
    for (std::int64_t& value : values) {
        while (*at == ' ' || *at == '\t')
            ++at;
        if (*at == '\0')
            return std::nullopt;
        char* end = nullptr;
        errno = 0;
        long long number = std::strtoll(at, &end, 10);
        if (end == at || errno == ERANGE || number < INT_MIN || number > INT_MAX)
            return std::nullopt;
        if (*end != '\0' && *end != ' ' && *end != '\t')
            return std::nullopt;
        value = number;
        at = end;
    }
    while (*at == ' ' || *at == '\t')
        ++at;
    if (*at != '\0')
        return std::nullopt;
    return Place { values[0], values[1], values[2], values[3] };
}

// Within the primary screen: no negative corner, no side larger than the
// screen, no part past its right or bottom edge. In 64 bits, so that
// left + width cannot overflow.
Place FitToScreen(Place place, std::int64_t screenWidth, std::int64_t screenHeight)
{
    if (place.left < 0)
        place.left = 0;
    if (place.top < 0)
        place.top = 0;
    if (place.width > screenWidth)
        place.width = screenWidth;
    if (place.height > screenHeight)
        place.height = screenHeight;
    if (place.left + place.width > screenWidth)
        place.left = screenWidth - place.width;
    if (place.top + place.height > screenHeight)
        place.top = screenHeight - place.height;
    return place;
}

} // namespace

BEGIN_MESSAGE_MAP(EDialog, CDialog)
ON_WM_CTLCOLOR()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

EDialog::EDialog(UINT nIDTemplate, CWnd* pParent, UINT nHelpButtonId, UINT nHelpContextId)
    : CDialog(nIDTemplate, pParent)
    , m_btnHelp(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICON_LEFT)
    , m_nHelpButtonId(nHelpButtonId)
    , m_nHelpContextId(nHelpContextId)
{
}

EDialog::~EDialog()
{
    delete m_pBkBitmap;
}

void EDialog::SetEntryName(const char* name)
{
    m_strEntryName = name ? name : "";
}

BOOL EDialog::Create()
{
    return CDialog::Create(m_lpszTemplateName, m_pParentWnd);
}

void EDialog::SetColor(COLORREF colour)
{
    m_crText = colour;
}

bool EDialog::IsTabPage()
{
    return m_bTabPage;
}

void EDialog::IsTabPage(bool tabPage)
{
    m_bTabPage = tabPage;
}

void EDialog::SetBkBitmap(UINT id, bool stretch)
{
    m_bStretchBk = stretch;
    delete m_pBkBitmap;
    m_pBkBitmap = new CBitmap;
    // A missing resource leaves the object empty: the background is then
    // the dialog's own.
    if (!m_pBkBitmap->LoadBitmap(id) || !stretch || !m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    HANDLE scaled = ::CopyImage(m_pBkBitmap->m_hObject, IMAGE_BITMAP, client.Width(), client.Height(), LR_DEFAULTCOLOR);
    if (!scaled)
        return;
    m_pBkBitmap->DeleteObject();
    m_pBkBitmap->Attach(static_cast<HBITMAP>(scaled));
}

void EDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (m_nHelpButtonId != 0)
        DDX_Control(pDX, int(m_nHelpButtonId), m_btnHelp);
}

BOOL EDialog::OnInitDialog()
{
    BOOL result = CDialog::OnInitDialog();
    CRect window;
    GetWindowRect(&window);
    m_nInitialWidth = window.Width();
    m_nInitialHeight = window.Height();

    if (!m_strEntryName.IsEmpty()) {
        CString stored = ReadHalvexProfileString(kDialogPositionsSection, m_strEntryName);
        if (std::optional<Place> place = ParsePlace(stored)) {
            Place fitted = FitToScreen(*place, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
            // The fitted values lie within the screen, so they fit an int.
            if (GetStyle() & WS_THICKFRAME)
                SetWindowPos(nullptr, int(fitted.left), int(fitted.top), int(fitted.width), int(fitted.height),
                             SWP_NOZORDER);
            else
                SetWindowPos(nullptr, int(fitted.left), int(fitted.top), 0, 0, SWP_NOZORDER | SWP_NOSIZE);
        }
    }
    if (m_nHelpButtonId != 0)
        if (CWnd* help = GetDlgItem(int(m_nHelpButtonId)))
            help->ShowWindow(SW_SHOW);
    return result;
}

void EDialog::OnDestroy()
{
    CDialog::OnDestroy();
    if (m_strEntryName.IsEmpty())
        return;
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    CRect window;
    GetWindowRect(&window);
    CString text;
    text.Format("%i %i %i %i", int(window.left), int(window.top), window.Width(), window.Height());
    app->WriteProfileString(kDialogPositionsSection, m_strEntryName, text);
}

BOOL EDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == 0 && m_nHelpButtonId != 0 && LOWORD(wParam) == m_nHelpButtonId)
        if (CWinApp* app = AfxGetApp())
            app->WinHelp(m_nHelpContextId, HELP_CONTEXT);
    return CDialog::OnCommand(wParam, lParam);
}

BOOL EDialog::PreTranslateMessage(MSG* pMsg)
{
    // Ctrl+Tab belongs to the tab control's owner, which switches pages.
    if (m_bTabPage && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && ::GetKeyState(VK_CONTROL) < 0)
        return FALSE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL EDialog::OnEraseBkgnd(CDC* pDC)
{
    BITMAP info {};
    if (!m_pBkBitmap || !m_pBkBitmap->m_hObject || !m_pBkBitmap->GetBitmap(&info) || info.bmWidth <= 0
        || info.bmHeight <= 0)
        return CDialog::OnEraseBkgnd(pDC);
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* old = memory.SelectObject(m_pBkBitmap);
    CRect client;
    GetClientRect(&client);
    for (int y = 0; y < client.bottom; y += info.bmHeight)
        for (int x = 0; x < client.right; x += info.bmWidth)
            pDC->BitBlt(x, y, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
    return TRUE;
}

HBRUSH EDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (m_crText != 0xFFFFFFFF)
        pDC->SetTextColor(m_crText);
    if (m_pBkBitmap) {
        pDC->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    return brush;
}

IMPLEMENT_DYNAMIC(EColorDialog, CColorDialog)

BEGIN_MESSAGE_MAP(EColorDialog, CColorDialog)
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

EColorDialog::EColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParent)
    : CColorDialog(clrInit, dwFlags, pParent)
{
}

EColorDialog::~EColorDialog() = default;

// The first click of the pair chose the swatch; the second closes.
void EColorDialog::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CColorDialog::OnLButtonDblClk(nFlags, point);
    PostMessage(WM_COMMAND, IDOK, 0);
}
