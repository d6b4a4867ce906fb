/*
 * Edits a still image through plain members: the constructor copies the stream's and the overlay's
 * state into them, ShowPage hands their addresses to the property rows, and Apply writes them
 * back. OnPropertyChanged applies and then posts a redraw; Finish applies a last time and ends the
 * dialog. The stream or the overlay may be null, and its half is then skipped. Both pages work on
 * the same members, so changing the tab rebuilds the rows without losing values.
 */
#include "recorder/editor/SolidBackgroundPropertiesDlg.h"

#include "recorder/controls/LoadStringWithArgs.h"
#include "recorder/editor/ChildRect.h"
#include "recorder/editor/PropertyPages.h"

#include "recorder/model/Action.h"
#include "recorder/overlays/BitmapOverlay.h"

#include <cmath>
#include <memory>

namespace {

constexpr UINT kSolidColor = 290;
constexpr UINT kShowImage = 291;
constexpr UINT kImageFile = 292;
constexpr UINT kDuration = 279;
constexpr UINT kSeconds = 280;
constexpr UINT kDisplayText = 281;
constexpr UINT kFont = 282;
constexpr UINT kFontSize = 283;
constexpr UINT kFontStyle = 301;
constexpr UINT kTextColor = 284;

} // namespace

BEGIN_MESSAGE_MAP(CSolidBackgroundStreamPropertiesDlg, CPropertyListDialog)
ON_NOTIFY(TCN_SELCHANGE, CSolidBackgroundStreamPropertiesDlg::kTabs, OnTabChange)
ON_BN_CLICKED(CSolidBackgroundStreamPropertiesDlg::kClose, OnCloseButton)
ON_WM_SIZE()
END_MESSAGE_MAP()

CSolidBackgroundStreamPropertiesDlg::CSolidBackgroundStreamPropertiesDlg(CSolidBackgroundStream* stream,
                                                                         IOverlay* overlay, CWnd* pParent)
    : CPropertyListDialog(IDD, pParent)
    , m_pStream(stream)
    , m_pOverlay(overlay)
    , m_tabs(TRUE, FALSE)
{
    if (m_pStream) {
        m_color = m_pStream->GetColor();
        // A rate of 0 gives a duration of 0 here instead of a division by zero.
        const LONG rate = m_pStream->GetRate();
        m_iDuration = rate > 0 ? static_cast<int>(m_pStream->GetLength() / rate) : 0;
    }
    if (m_pOverlay) {
        // For an overlay of another kind the picture members keep their defaults, and the file row
        // stays disabled.
        if (auto* picture = dynamic_cast<CBitmapOverlay*>(m_pOverlay)) {
            m_strImageFile = picture->GetImageFile();
            m_bShowImage = m_strImageFile.IsEmpty() ? 0 : 1;
        }
        m_strText = m_pOverlay->GetText();
        m_strFont = m_pOverlay->GetFontName();
        m_iFontSize = m_pOverlay->GetFontSize();
        m_strFontSize.Format("%d", m_iFontSize);
        // One bit per style: bold with underline is 1 | 4 = 5. Apply takes the value apart with
        // the same masks.
        m_iFontStyle = (m_pOverlay->GetBold() ? 1 : 0) | (m_pOverlay->GetItalic() ? 2 : 0)
            | (m_pOverlay->GetUnderline() ? 4 : 0);
        m_textColor = m_pOverlay->GetFontColor();
    }
}

CSolidBackgroundStreamPropertiesDlg::~CSolidBackgroundStreamPropertiesDlg() = default;

void CSolidBackgroundStreamPropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CPropertyListDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTabs, m_tabs);
}

BOOL CSolidBackgroundStreamPropertiesDlg::OnInitDialog()
{
    // The base class's set-up runs the data exchange that attaches m_tabs, so the strip can be
    // filled only after this call.
    CPropertyListDialog::OnInitDialog();
    property_pages::SetUpTabs(m_tabs);
    // SetCurSel sends no TCN_SELCHANGE, which is why ShowPage is called by hand below.
    m_tabs.SetCurSel(kTextPage);
    // The rows start under the tab strip.
    m_firstRowTop = ChildRect(this, &m_tabs).bottom;
    ShowPage(kTextPage);
    m_closePlace.Measure(*this, kClose);
    return TRUE;
}

void CSolidBackgroundStreamPropertiesDlg::ShowPage(int page)
{
    m_page = page;
    // The old rows go first, as both pages share one list. The new rows get pointers to members,
    // which therefore have to outlive them.
    RemoveAll();
    if (page == kGeneralPage) {
        AddProperty(kPropColor, LoadText(kSolidColor), nullptr, nullptr, nullptr, &m_color);
        AddProperty(kPropCheck, LoadText(kShowImage), nullptr, &m_bShowImage, nullptr, nullptr);
        if (CPropItemWnd* file
            = AddProperty(kPropImageFile, LoadText(kImageFile), &m_strImageFile, nullptr, nullptr, nullptr))
            file->EnableItem(m_bShowImage && dynamic_cast<CBitmapOverlay*>(m_pOverlay));
        if (CPropItemWnd* duration
            = AddProperty(kPropInteger, LoadText(kDuration), nullptr, &m_iDuration, nullptr, nullptr)) {
            duration->SetIntegerRange(0, kMaxSeconds);
            duration->SetSuffix(LoadText(kSeconds));
        }
    } else {
        AddProperty(kPropText, LoadText(kDisplayText), &m_strText, nullptr, nullptr, nullptr);
        AddProperty(kPropFontFace, LoadText(kFont), &m_strFont, nullptr, nullptr, nullptr);
        AddProperty(kPropFontSize, LoadText(kFontSize), &m_strFontSize, &m_iFontSize, nullptr, nullptr);
        AddProperty(kPropFontStyle, LoadText(kFontStyle), &m_strFontStyle, &m_iFontStyle, nullptr, nullptr);
        AddProperty(kPropColor, LoadText(kTextColor), nullptr, nullptr, nullptr, &m_textColor);
    }
}

void CSolidBackgroundStreamPropertiesDlg::OnTabChange(NMHDR*, LRESULT* result)
{
    // Whatever is not the general tab, including -1 for no selection, shows the text page.
    ShowPage(m_tabs.GetCurSel() == kGeneralPage ? kGeneralPage : kTextPage);
    *result = 0;
}

void CSolidBackgroundStreamPropertiesDlg::OnPropertyChanged()
{
    Apply();
    PostToMainWindow(kRedrawFrame, 0, -1);
}

void CSolidBackgroundStreamPropertiesDlg::Apply()
{
    if (m_pStream) {
        m_pStream->SetColor(m_color);
        // The length is seconds times rate: 5 s at rate 10 is 50. It is set only when it differs,
        // so a colour change leaves the length alone.
        const LONG rate = m_pStream->GetRate();
        if (rate > 0 && m_iDuration * rate != m_pStream->GetLength())
            m_pStream->SetLength(static_cast<LONG>(m_iDuration) * rate);
    }
    auto* picture = dynamic_cast<CBitmapOverlay*>(m_pOverlay);
    const bool showImage = m_bShowImage && picture;
    // The row is found by its caption, which must be the same text ShowPage used. On the text page
    // there is no such row, hence the null test.
    if (CPropItemWnd* file = FindProperty(LoadText(kImageFile)))
        file->EnableItem(showImage);
    // The picture is replaced only when its path has changed, not at each edit of another
    // property.
    if (showImage && m_strImageFile != picture->GetImageFile())
        picture->ReplaceImage(m_strImageFile);
    if (!m_pOverlay)
        return;
    m_pOverlay->SetText(m_strText);
    m_pOverlay->SetFont(m_strFont, m_iFontSize);
    m_pOverlay->SetFontStyle((m_iFontStyle & 1) != 0, (m_iFontStyle & 2) != 0, (m_iFontStyle & 4) != 0);
    m_pOverlay->SetFontColor(m_textColor);
}

CSize CSolidBackgroundStreamPropertiesDlg::FrameSize() const
{
    if (!m_pStream)
        return CSize(0, 0);
    LONG size = 0;
    // The stream hands over a buffer that is released here with delete[]. Without a complete
    // header the size is 0 x 0.
    std::unique_ptr<BYTE[]> format(m_pStream->GetFormat(0, &size));
    if (!format || size < static_cast<LONG>(sizeof(BITMAPINFOHEADER)))
        return CSize(0, 0);
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(format.get());
    // A top-down bitmap has a negative height: -480 counts as 480.
    return CSize(header->biWidth, std::abs(header->biHeight));
}

void CSolidBackgroundStreamPropertiesDlg::Finish()
{
    // OK, Cancel and the Close button all end here, so even Escape applies the values and returns
    // IDOK.
    Apply();
    if (m_pOverlay) {
        // An overlay that has no size yet has never been placed: it covers
        // the whole frame.
        LONG width = 0, height = 0;
        m_pOverlay->GetSize(width, height);
        if (width <= 0 || height <= 0) {
            const CSize frame = FrameSize();
            m_pOverlay->SetPosition(0, 0);
            m_pOverlay->SetSize(frame.cx, frame.cy);
        }
    }
    EndDialog(IDOK);
}

void CSolidBackgroundStreamPropertiesDlg::OnSize(UINT type, int cx, int cy)
{
    CPropertyListDialog::OnSize(type, cx, cy);
    m_closePlace.Keep(*this, kClose, cx, cy);
}
