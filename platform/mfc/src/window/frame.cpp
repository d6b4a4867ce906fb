// CFrameWnd: a main window with one pane.
#include <afx.h>
#include <afx/frame.h>
#include <afx/menu.h>
#include <afx/winapp.h>
#include <commctrl.h>

#include <cstring>

// Builds main windows from resources and passes their messages on to whoever should answer them.
// LoadFrame takes title, icon, menu and accelerators from one resource id and goes through Create
// for the window itself. Commands travel from the pane to the frame and then to the thread or
// application, and menu items are updated along the same route just before a pop-up opens. The MDI
// variant adds a client window under the first pane's id, so the frame's pane lookups find it too.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // LoadFrame loads m_hIcon before it calls Create so that this class can carry it. The added 1
    // is the Win32 convention for naming a system colour as a class brush.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), m_hIcon);
    return cs.lpszClass != nullptr;
}

CFrameWnd::~CFrameWnd()
{
    // The frame owns its accelerator table, so a handle stored here must not be freed elsewhere.
    if (m_hAccelTable)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, LPCSTR menuName,
                       DWORD exStyle, CCreateContext*)
{
    HMENU menu = nullptr;
    if (menuName) {
        // A menu that was named but cannot be loaded fails the call before any window is made.
        menu = ::LoadMenuA(AfxFindResourceHandle(menuName, RT_MENU), menuName);
        if (!menu)
            return FALSE;
    }
    m_strTitle = title ? title : "";
    // The default rectangle leaves the place and size to the system.
    bool byDefault = rect.left == CW_USEDEFAULT;
    // Only `left` marks the default. The width must not be computed then: in rectDefault it would
    // be 0 minus CW_USEDEFAULT, which overflows a signed integer.
    int x = byDefault ? CW_USEDEFAULT : rect.left;
    int y = byDefault ? CW_USEDEFAULT : rect.top;
    int width = byDefault ? CW_USEDEFAULT : rect.right - rect.left;
    int height = byDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
    // FWS_ADDTOTITLE is a framework flag, not a window style, so it is masked out. On success the
    // menu belongs to the window and is destroyed with it.
    if (CreateEx(exStyle, className, m_strTitle, style & ~FWS_ADDTOTITLE, x, y, width, height,
                 parent ? parent->m_hWnd : nullptr, menu))
        return TRUE;
    if (menu)
        ::DestroyMenu(menu);
    return FALSE;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    CString text;
    text.LoadString(resourceId);
    // The title is the part before the first newline: "Editor\nText" gives "Editor", and a string
    // without a newline is used whole.
    int newline = text.Find('\n');
    CString title = newline < 0 ? text : text.Left(newline);
    LPCSTR name = MAKEINTRESOURCEA(resourceId);
    m_hIcon = ::LoadIconA(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
    m_nIDHelp = resourceId;
    // The menu and the accelerator table of the same id, where there are.
    bool has_menu = ::FindResourceA(AfxFindResourceHandle(name, RT_MENU), name, RT_MENU) != nullptr;
    // The menu is named only if the resource exists, because Create treats a missing menu as an
    // error. Icon and accelerators may be absent without failing the load.
    if (!Create(nullptr, title, style, rectDefault, parent, has_menu ? name : nullptr, 0, context))
        return FALSE;
    // A table that is already set is kept.
    if (!m_hAccelTable)
        m_hAccelTable = ::LoadAcceleratorsA(AfxFindResourceHandle(name, RT_ACCELERATOR), name);
    if (m_hIcon) {
        SetIcon(m_hIcon, TRUE);
        SetIcon(m_hIcon, FALSE);
    }
    return TRUE;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The pane first, as it shows what the command is about.
    CWnd* pane = FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
    // The lookup finds permanent objects only, so a pane without an attached object, such as the
    // client window CreateClient makes, is skipped.
    if (pane && pane->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Without a current framework thread object, the application object stands in.
    CWinThread* thread = AfxGetThread();
    if (!thread)
        thread = AfxGetApp();
    return thread && thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    char cls[32] = {};
    // The sender's class is checked as well as the code, so only real tooltips are answered here.
    if (header->code == TTN_GETDISPINFOA && ::GetClassNameA(header->hwndFrom, cls, sizeof(cls))
        && std::strcmp(cls, TOOLTIPS_CLASSA) == 0) {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        UINT id = UINT(header->idFrom);
        CString text;
        if (id && id < 0xF000 && text.LoadString(id)) {
            int newline = text.Find('\n');
            // The tip is the part after the newline: "Open a file\nOpen" shows "Open".
            CString tip = newline < 0 ? text : text.Mid(newline + 1);
            // strncpy adds no terminator when it truncates, so the last byte is set by hand. The
            // text is copied into the notification itself because `text` is gone when the control
            // reads it.
            std::strncpy(info->szText, tip, sizeof(info->szText) - 1);
            info->szText[sizeof(info->szText) - 1] = 0;
            info->lpszText = info->szText;
            *result = 0;
            return TRUE;
        }
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

void CFrameWnd::OnClose()
{
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT type, int, int)
{
    Default();
    // A minimized window has no client area to lay out.
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd*)
{
    // The frame hands the focus on so that keystrokes reach the pane.
    if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
        ::SetFocus(pane);
    else
        Default();
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    // The frame's own controls follow their command-update handlers (which
    // the pane and the application may answer too).
    UpdateDialogControls(this, FALSE);
    return 0;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    // Accelerators are tried before the base class sees the key; a translated key goes no further.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
        if (HACCEL table = GetDefaultAccelerator())
            if (::TranslateAcceleratorA(m_hWnd, table, msg))
                return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL system)
{
    Default();
    if (system || !popup)
        return;
    // Each command item asks the frame (and the pane and the application
    // behind it) for its state; pop-up items and separators are left as
    // they are.
    CCmdUI state;
    state.m_pMenu = popup;
    state.m_nIndexMax = popup->GetMenuItemCount();
    for (UINT index = 0; index < state.m_nIndexMax; ++index) {
        // GetMenuItemID answers 0 for a separator and -1 for an item that opens a submenu.
        UINT id = popup->GetMenuItemID(int(index));
        if (id == 0 || id == UINT(-1))
            continue;
        state.m_nIndex = index;
        state.m_nID = id;
        // System commands are the window system's, never greyed here.
        state.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
    }
}

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

int CMDIFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (Default() == -1)
        return -1;
    // Answering -1 to WM_CREATE makes window creation fail, so no frame is left without its
    // client.
    return CreateClient(cs, nullptr) ? 0 : -1;
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*)
{
    if (m_hWndMDIClient)
        return TRUE;
    // The client is a plain window of its own class: nothing but its
    // background until child frames exist.
    static const char* const cls = [] {
        // Runs once, as the initializer of a function-local static, so further frames reuse the
        // registered class.
        WNDCLASSA wc {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = "MDIClient";
        ::RegisterClassA(&wc);
        return "MDIClient";
    }();
    RECT client {};
    ::GetClientRect(m_hWnd, &client);
    // For a child window the menu argument carries its id; with AFX_IDW_PANE_FIRST this becomes
    // the window that OnSetFocus focuses.
    m_hWndMDIClient = ::CreateWindowExA(
        WS_EX_CLIENTEDGE, cls, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, client.right,
        client.bottom, m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(AFX_IDW_PANE_FIRST)), nullptr, nullptr);
    return m_hWndMDIClient != nullptr;
}
