#include "recorder/export/ExportWizPages.h"

#include "recorder/capture/Themes.h"

CExportWizPageBase::CExportWizPageBase(UINT idd, int tabId, UINT tabText)
    : CCustomBackgroundDlg(idd, nullptr)
    , m_idd(idd)
    , m_tabId(tabId)
    , m_tabText(tabText)
{
}

CExportWizPageBase::~CExportWizPageBase()
{
    if (m_hWnd)
        DestroyWindow();
}

void CExportWizPageBase::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    DDX_Control(pDX, m_tabId, m_tab);
}

BOOL CExportWizPageBase::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    // One owner-drawn tab that names the page.
    m_tab.ModifyStyle(0, 0x2000);
    m_tab.SendMessage(TCM_SETPADDING, 0, MAKELPARAM(20, 20));
    m_tab.SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(20, 20));
    CString title;
    title.LoadString(m_tabText);
    m_tab.InsertItem(0, title);
    const int groups[] = { IDC_EXPORT_PAGE_FIRST_GROUP, IDC_EXPORT_PAGE_SECOND_GROUP };
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (::GetDlgItem(m_hWnd, groups[i]) && m_groups[i].SubclassDlgItem(groups[i], this))
            m_groups[i].SetColors(kBackground, kGroupCaption, TRUE);
    return TRUE;
}

void CExportWizPageBase::ThemesOff(std::initializer_list<int> ids)
{
    for (int id : ids)
        if (HWND control = ::GetDlgItem(m_hWnd, id))
            SwitchThemeOff(control);
}

void CExportWizPageBase::ColourTexts(std::initializer_list<int> ids)
{
    for (int id : ids) {
        auto text = std::make_unique<CStaticWithColor>();
        if (!::GetDlgItem(m_hWnd, id) || !text->SubclassDlgItem(id, this))
            continue;
        text->SetColors(kBackground, kText, TRUE);
        m_texts.push_back(std::move(text));
    }
}

int CExportWizPageBase::ShowMessage(UINT text, UINT type)
{
    CString message, caption;
    message.LoadString(text);
    caption.LoadString(kMessageCaption);
    CWnd* owner = GetParent() ? GetParent() : this;
    return ::MessageBoxA(owner->m_hWnd, message, caption, type);
}

void CExportWizPageBase::Enable(std::initializer_list<int> ids, bool on)
{
    for (int id : ids)
        if (HWND control = ::GetDlgItem(m_hWnd, id))
            ::EnableWindow(control, on);
}
