#include "recorder/capture/RecModePopupMenu.h"

BEGIN_MESSAGE_MAP(CRecModePopupMenu, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

struct Row {
    UINT text;          // with sound
    UINT silentText;    // without sound (0: the row is not shown)
    int normal, bright; // indexes into the bitmaps
};

// Top down as the rows with sound stand.
constexpr Row kRows[4] = {
    { 268, 335, 0, 4 }, // 311 / 315, item 0
    { 269, 0, 2, 6 },   // 313 / 320, item 1
    { 270, 336, 1, 5 }, // 312 / 318, item 3
    { 271, 0, 3, 7 },   // 314 / 321, item 2
};

constexpr int kIconTops[4] = { 8, 30, 50, 70 };
constexpr int kIconLeft = 8;
constexpr int kIconSize = 20;
constexpr int kTextLeft = 34;
constexpr int kTextTop = 10;
constexpr int kTextStep = 22;
constexpr int kTextHeight = 20;

} // namespace

CRecModePopupMenu::CRecModePopupMenu(BOOL audio, CWnd* pParent)
    : CDialog(IDD, pParent)
    , m_bAudio(audio)
{
}

CRecModePopupMenu::~CRecModePopupMenu()
{
    if (m_hWnd)
        DestroyWindow();
}

INT_PTR CRecModePopupMenu::TrackAt(int x, int y)
{
    m_x = x;
    m_y = y;
    m_nChosen = -1;
    return DoModal();
}

BOOL CRecModePopupMenu::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (size_t i = 0; i < m_bitmaps.size(); ++i) {
        m_bitmaps[i].DeleteObject();
        m_bitmaps[i].LoadBitmap(kBitmaps[i]);
    }
    CRect client;
    GetClientRect(&client);
    int width = client.Width();
    int height = client.Height();
    if (!m_bAudio) {
        height = height / 2 + 6;
        width = width * 3 / 4;
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, m_x, m_y - height, width, height, SWP_NOACTIVATE);
    POINT cursor {};
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    m_ptMouse = cursor;
    ::SetCapture(m_hWnd);
    return TRUE;
}

void CRecModePopupMenu::Close(int item, int result)
{
    m_nChosen = item;
    ReleaseCapture();
    EndDialog(result);
}

bool CRecModePopupMenu::RowLit(int row, int y) const
{
    CRect client;
    GetClientRect(&client);
    switch (row) {
    case 0:
        return y >= client.top && y <= 29;
    case 1:
        return y >= 30 && y <= (m_bAudio ? 51 : 51);
    case 2:
        return m_bAudio && y >= 50 && y <= 71;
    case 3:
        return m_bAudio && y >= 70 && y < client.bottom;
    default:
        return false;
    }
}

int CRecModePopupMenu::ItemAt(int y) const
{
    CRect client;
    GetClientRect(&client);
    if (y < client.top || y >= client.bottom)
        return -1;
    if (y < 30)
        return 0;
    if (y <= 51)
        return m_bAudio ? 1 : 3;
    if (!m_bAudio)
        return -1;
    if (y <= 73)
        return 3;
    return 2;
}

BOOL CRecModePopupMenu::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CRecModePopupMenu::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    // Drawn off the screen and copied in one go, so that a repaint on every
    // mouse move does not flicker.
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* oldCanvas = dc.SelectObject(&canvas);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    CGdiObject* oldFont = dc.SelectStockObject(ANSI_VAR_FONT);
    dc.SetBkMode(TRANSPARENT);
    CDC pictures;
    pictures.CreateCompatibleDC(&paint);
    const bool inside = m_ptMouse.x >= client.left && m_ptMouse.x < client.right;
    // Without sound the two video rows stand in the first two places.
    const int shown[4] = { 0, m_bAudio ? 1 : 2, 2, 3 };
    for (int place = 0; place < RowCount(); ++place) {
        const Row& row = kRows[shown[place]];
        const bool lit = inside && RowLit(place, m_ptMouse.y);
        CBitmap& picture = m_bitmaps[lit ? row.bright : row.normal];
        if (picture.m_hObject) {
            CBitmap* old = pictures.SelectObject(&picture);
            dc.BitBlt(kIconLeft, kIconTops[place], kIconSize, kIconSize, &pictures, 0, 0, SRCCOPY);
            pictures.SelectObject(old);
        }
        CString text;
        text.LoadString(m_bAudio ? row.text : row.silentText);
        dc.SetTextColor(lit ? kHotText : RGB(0, 0, 0));
        const int top = kTextTop + kTextStep * place;
        CRect band(kTextLeft, top, client.right, top + kTextHeight);
        dc.DrawText(text, &band, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    CBrush border(kBorder);
    dc.FrameRect(&client, &border);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    dc.SelectObject(oldFont);
    dc.SelectObject(oldCanvas);
}

void CRecModePopupMenu::OnMouseMove(UINT, CPoint point)
{
    m_ptMouse = point;
    Invalidate();
}

void CRecModePopupMenu::OnLButtonDown(UINT, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        Close(-1, IDCANCEL);
        return;
    }
    Close(ItemAt(point.y), IDOK);
}

void CRecModePopupMenu::OnRButtonDown(UINT, CPoint)
{
    Close(-1, IDCANCEL);
}
