/*
 * Edits an overlay's look and duration live. OnInitDialog copies the overlay's values into
 * members, and the rows that ShowPage builds for the chosen tab edit those members. After an edit
 * OnPropertyChanged has Apply write the whole set back and then requests a redraw. The members
 * outlast the rows, so switching tabs keeps the values. The duration travels separately through
 * the caller's pointer, where -1.0 means display to the end.
 */
#include "recorder/editor/OverlayPropertiesDlg.h"

#include "recorder/controls/LoadStringWithArgs.h"
#include "recorder/editor/ChildRect.h"
#include "recorder/editor/PropertyPages.h"

#include "recorder/model/Action.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/VideoClipOverlay.h"

#include <algorithm>
#include <iterator>

namespace {

// String table ids for row labels and units. Apply finds rows again by their loaded label, so two
// rows of a page must not share a text.
constexpr UINT kTransparency = 275;
constexpr UINT kFade = 276;
constexpr UINT kGrayOut = 277;
constexpr UINT kDisplayToEnd = 278;
constexpr UINT kDuration = 279;
constexpr UINT kSeconds = 280;
constexpr UINT kDisplayText = 281;
constexpr UINT kFont = 282;
constexpr UINT kFontSize = 283;
constexpr UINT kTextColor = 284;
constexpr UINT kLineColor = 285;
constexpr UINT kLineWidth = 286;
constexpr UINT kFillColor1 = 287;
constexpr UINT kFillColor2 = 288;
constexpr UINT kRotation = 289;
constexpr UINT kFontStyle = 301;
constexpr UINT kFillColor = 361;
constexpr UINT kSyncCorrection = 381;
constexpr UINT kFrames = 382;
constexpr UINT kShowFill = 388;
constexpr UINT kLoop = 151;

constexpr COLORREF kTopBand = RGB(0x87, 0x87, 0x87);
constexpr COLORREF kEndBand = RGB(0xBD, 0xBD, 0xBD);
// The band's height is also subtracted when the first row is placed. With the tab strip's bottom
// at 30, the rows start at 30 - 19 = 11 and the first property follows the band at 30.
constexpr int kTopBandHeight = 19;
constexpr int kEndBandHeight = 1000;

// Orientation values in the order of the angles 0, 45, ... 315 degrees.
constexpr int kOrientationByStep[] = { 1, 5, 3, 7, 0, 6, 2, 4 };

} // namespace

BEGIN_MESSAGE_MAP(COverlayPropertiesDlg, CPropertyListDialog)
ON_NOTIFY(TCN_SELCHANGE, COverlayPropertiesDlg::kTabs, OnTabChange)
ON_BN_CLICKED(COverlayPropertiesDlg::kClose, OnCloseButton)
ON_WM_SIZE()
END_MESSAGE_MAP()

int COverlayPropertiesDlg::AngleFromOrientation(int orientation)
{
    // The position in the table is the number of 45-degree steps: orientation 3 is at index 2 and
    // gives 90. An unknown orientation gives 0.
    const auto* found = std::find(std::begin(kOrientationByStep), std::end(kOrientationByStep), orientation);
    return found == std::end(kOrientationByStep) ? 0 : static_cast<int>(found - std::begin(kOrientationByStep)) * 45;
}

int COverlayPropertiesDlg::OrientationFromAngle(int angle)
{
    // Accepts only the eight multiples of 45 from 0 to 315. 135 is step 3 and gives orientation 7;
    // 100 leaves a remainder and 360 would be step 8, so both give -1.
    if (angle < 0 || angle % 45 != 0 || angle / 45 >= static_cast<int>(std::size(kOrientationByStep)))
        return -1;
    return kOrientationByStep[angle / 45];
}

COverlayPropertiesDlg::COverlayPropertiesDlg(IOverlay* overlay, double* duration, CWnd* pParent)
    : CPropertyListDialog(IDD, pParent)
    , m_pOverlay(overlay)
    , m_pdDuration(duration)
    , m_tabs(TRUE, FALSE)
{
    // With no duration pointer the members keep their defaults, and later code tests the pointer
    // before each write.
    if (m_pdDuration) {
        // Only exactly -1.0 ticks the check box, but any negative value shows the default seconds.
        // So -1.0 gives a ticked box and the default, 3.5 an unticked box and 3.5.
        m_bDisplayToEnd = *m_pdDuration == -1.0 ? 1 : 0;
        m_dShownDuration = *m_pdDuration < 0 ? kDefaultSeconds : *m_pdDuration;
    }
}

COverlayPropertiesDlg::~COverlayPropertiesDlg() = default;

// Null for an overlay of another kind and also for a null overlay, so callers test just the
// result.
CGraphicsOverlay* COverlayPropertiesDlg::Shape() const
{
    return dynamic_cast<CGraphicsOverlay*>(m_pOverlay);
}

// Decides both whether the sync row appears and whether Apply writes the offset, which keeps the
// two in step.
CVideoClipOverlay* COverlayPropertiesDlg::ClipWithSound() const
{
    auto* clip = dynamic_cast<CVideoClipOverlay*>(m_pOverlay);
    return clip && clip->HasAudioStream() ? clip : nullptr;
}

void COverlayPropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CPropertyListDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTabs, m_tabs);
}

BOOL COverlayPropertiesDlg::OnInitDialog()
{
    CPropertyListDialog::OnInitDialog();
    property_pages::SetUpTabs(m_tabs);
    m_closePlace.Measure(*this, kClose);

    if (m_pOverlay) {
        m_strText = m_pOverlay->GetText();
        m_strFontName = m_pOverlay->GetFontName();
        m_iTextFontSize = m_pOverlay->GetFontSize();
        // The size is kept as text and as a number because its row is given both; Apply uses the
        // number.
        m_strFontSize.Format("%d", m_iTextFontSize);
        m_textColor = m_pOverlay->GetFontColor();
        // Packs the style into bits: 1 bold, 2 italic, 4 underline. Bold with underline is 5.
        // Apply unpacks with the same masks.
        m_iFontStyle = (m_pOverlay->GetBold() ? 1 : 0) | (m_pOverlay->GetItalic() ? 2 : 0)
            | (m_pOverlay->GetUnderline() ? 4 : 0);
        m_iTransparency = m_pOverlay->GetTransparencyPercent();
        m_bFade = m_pOverlay->GetFadeInOut() ? 1 : 0;
        m_bGrayOut = m_pOverlay->GetGrayOutBackground() ? 1 : 0;
    }
    CGraphicsOverlay* shape = Shape();
    if (shape) {
        m_lineColor = shape->GetOutlineColor();
        m_iLineWidth = shape->GetOutlinePenWidth();
        // The overlay stores the opposite sense, a transparent fill, so the flag is inverted here
        // and again in Apply.
        m_bShowFill = shape->GetMakeFillTransparent() ? 0 : 1;
        m_fillColor1 = shape->GetFillColor1();
        m_fillColor2 = shape->GetFillColor2();
        m_iRotation = AngleFromOrientation(shape->GetOrientation());
        m_bLoop = shape->GetLoopAnimation() ? 1 : 0;
    }
    auto* clip = dynamic_cast<CVideoClipOverlay*>(m_pOverlay);
    if (clip)
        m_iSyncFrames = clip->GetAVSyncOffsetFrames();

    // A picture can always show text; a shape as its style allows.
    const bool canShowText = m_pOverlay && (!shape || StyleCanHoldText(shape->GetGraphicStyle()));
    // m_bTextTab records that the tab is gone, since the tab index alone no longer identifies a
    // page. Without an overlay the tab stays, but the dialog opens on the general page.
    if (shape && !canShowText) {
        m_tabs.DeleteItem(kTextPage);
        m_bTextTab = false;
    }
    // Text comes first for still pictures and for shapes that can hold it. Video clips and shapes
    // with more than one animation frame open on the general page.
    const bool textFirst = m_pOverlay && !clip && !(shape && shape->GetAnimationFrameCount() > 1) && canShowText;
    const int first = textFirst ? kTextPage : kGeneralPage;
    m_tabs.SetCurSel(first);

    // The rows start under the tab strip; the dark band at the top of each
    // page lies behind it.
    m_firstRowTop = std::max(0, ChildRect(this, &m_tabs).bottom - kTopBandHeight);
    ShowPage(first);
    return FALSE; // the page set the focus
}

void COverlayPropertiesDlg::ShowPage(int page)
{
    // A request for the text page falls back to the general page when its tab was deleted.
    m_page = page == kTextPage && m_bTextTab ? kTextPage : kGeneralPage;
    // The old rows must go before new ones are added. Their values are in the members, so nothing
    // is lost.
    RemoveAll();
    AddSpace(kTopBandHeight, kTopBand, kTopBand);
    if (m_page == kGeneralPage)
        BuildGeneralPage();
    else
        BuildTextPage();
    AddSpace(kEndBandHeight, kEndBand, kEndBand);
    // The focus goes to the display text, or on the general page to the front row if it has an
    // editor; otherwise it is left alone.
    if (m_page == kTextPage)
        SetFocusToProperty(LoadText(kDisplayText));
    else if (!m_rows.empty() && m_rows.front()->GetEditor())
        m_rows.front()->GetEditor()->SetFocus();
    Invalidate();
}

// The shape's style chooses the upper rows, while the transparency, fade, gray-out and duration
// rows are offered for every overlay. The results of AddProperty are tested before a range, unit
// or state is set.
void COverlayPropertiesDlg::BuildGeneralPage()
{
    if (CGraphicsOverlay* shape = Shape()) {
        const int style = shape->GetGraphicStyle();
        const bool outline = StyleHasOutline(style);
        const bool fill = StyleHasFill(style);
        const bool secondFill = StyleHasSecondFillColor(style);
        if (outline) {
            AddProperty(kPropColor, LoadText(kLineColor), nullptr, nullptr, nullptr, &m_lineColor);
            if (CPropItemWnd* width
                = AddProperty(kPropInteger, LoadText(kLineWidth), nullptr, &m_iLineWidth, nullptr, nullptr))
                width->SetIntegerRange(0, 9999);
            // The switch for the fill is offered only to shapes that have an outline as well as a
            // fill.
            if (fill || secondFill)
                AddProperty(kPropCheck, LoadText(kShowFill), nullptr, &m_bShowFill, nullptr, nullptr);
        }
        if (fill) {
            // The label depends on whether there is a second colour, which is why Apply searches
            // under both texts.
            if (CPropItemWnd* row = AddProperty(kPropColor, LoadText(secondFill ? kFillColor1 : kFillColor), nullptr,
                                                nullptr, nullptr, &m_fillColor1))
                row->EnableItem(m_bShowFill);
        }
        if (secondFill) {
            if (CPropItemWnd* row
                = AddProperty(kPropColor, LoadText(kFillColor2), nullptr, nullptr, nullptr, &m_fillColor2))
                row->EnableItem(m_bShowFill);
        }
        if (StyleCanRotate(style)) {
            if (CPropItemWnd* row
                = AddProperty(kPropAngle, LoadText(kRotation), nullptr, &m_iRotation, nullptr, nullptr))
                row->SetUnit("\xB0");
        }
        // A single frame has nothing to repeat, so the loop row needs at least two.
        if (shape->GetAnimationFrameCount() > 1)
            AddProperty(kPropCheck, LoadText(kLoop), nullptr, &m_bLoop, nullptr, nullptr);
    }
    if (CPropItemWnd* row
        = AddProperty(kPropInteger, LoadText(kTransparency), nullptr, &m_iTransparency, nullptr, nullptr)) {
        row->SetIntegerRange(0, 100);
        row->SetUnit("%");
    }
    AddProperty(kPropCheck, LoadText(kFade), nullptr, &m_bFade, nullptr, nullptr);
    AddProperty(kPropCheck, LoadText(kGrayOut), nullptr, &m_bGrayOut, nullptr, nullptr);
    AddProperty(kPropCheck, LoadText(kDisplayToEnd), nullptr, &m_bDisplayToEnd, nullptr, nullptr);
    if (CPropItemWnd* row = AddProperty(kPropReal, LoadText(kDuration), nullptr, nullptr, &m_dShownDuration, nullptr)) {
        row->SetRealRange(0.0, 9999.0);
        row->SetUnit(LoadText(kSeconds));
        // The row is grayed while the overlay is displayed to the end; Apply switches it whenever
        // the check box changes.
        row->EnableItem(!m_bDisplayToEnd);
    }
    if (ClipWithSound()) {
        if (CPropItemWnd* row
            = AddProperty(kPropInteger, LoadText(kSyncCorrection), nullptr, &m_iSyncFrames, nullptr, nullptr)) {
            row->SetIntegerRange(-50, 50);
            row->SetUnit(" " + LoadText(kFrames));
        }
    }
}

void COverlayPropertiesDlg::BuildTextPage()
{
    AddProperty(kPropMultiLineText, LoadText(kDisplayText), &m_strText, nullptr, nullptr, nullptr);
    AddProperty(kPropFontFace, LoadText(kFont), &m_strFontName, nullptr, nullptr, nullptr);
    AddProperty(kPropFontSize, LoadText(kFontSize), &m_strFontSize, &m_iTextFontSize, nullptr, nullptr);
    AddProperty(kPropFontStyle, LoadText(kFontStyle), &m_strFontStyle, &m_iFontStyle, nullptr, nullptr);
    AddProperty(kPropColor, LoadText(kTextColor), nullptr, nullptr, nullptr, &m_textColor);
}

void COverlayPropertiesDlg::OnTabChange(NMHDR*, LRESULT* result)
{
    // Without the "Text" tab the strip holds "General" alone.
    ShowPage(m_bTextTab && m_tabs.GetCurSel() == kTextPage ? kTextPage : kGeneralPage);
    *result = 0;
}

// The overlay must have the new values before the redraw is requested, or the frame could be drawn
// with the old ones.
void COverlayPropertiesDlg::OnPropertyChanged()
{
    Apply();
    PostToMainWindow(kRedrawFrame, 0, -1);
    Invalidate();
}

// Writes all members, not just the edited one. A new property therefore has to be loaded in
// OnInitDialog too, or the first edit of any row would overwrite the overlay's value with the
// member's default. Without an overlay it returns before the duration is touched.
void COverlayPropertiesDlg::Apply()
{
    if (!m_pOverlay)
        return;
    if (CGraphicsOverlay* shape = Shape()) {
        shape->SetOutlineColor(m_lineColor);
        shape->SetOutlinePenWidth(m_iLineWidth);
        shape->SetMakeFillTransparent(m_bShowFill ? FALSE : TRUE);
        shape->SetFillColor1(m_fillColor1);
        shape->SetFillColor2(m_fillColor2);
        shape->SetLoopAnimation(m_bLoop ? TRUE : FALSE);
        if (StyleCanRotate(shape->GetGraphicStyle())) {
            // An angle off the 45-degree grid, such as 50, gives -1 and leaves the orientation as
            // it was.
            const int orientation = OrientationFromAngle(m_iRotation);
            if (orientation >= 0)
                shape->SetOrientation(orientation);
        }
    }
    m_pOverlay->SetTransparencyPercent(m_iTransparency);
    m_pOverlay->SetFadeInOut(m_bFade ? TRUE : FALSE);
    m_pOverlay->SetGrayOutBackground(m_bGrayOut ? TRUE : FALSE);

    // The lookup gives null while the text page is showing or when the shape has no fill, so each
    // row is tested before use.
    CPropItemWnd* fill = FindProperty(LoadText(kFillColor));
    if (!fill)
        fill = FindProperty(LoadText(kFillColor1));
    if (fill)
        fill->EnableItem(m_bShowFill);
    if (CPropItemWnd* second = FindProperty(LoadText(kFillColor2)))
        second->EnableItem(m_bShowFill);

    CPropItemWnd* duration = FindProperty(LoadText(kDuration));
    // The caller gets -1.0, but m_dShownDuration is left alone. With 4 seconds entered, ticking
    // the box stores -1.0 and unticking it stores 4.0 again.
    if (m_bDisplayToEnd) {
        if (duration)
            duration->EnableItem(FALSE);
        if (m_pdDuration)
            *m_pdDuration = -1.0;
    } else {
        // A negative duration must not reach the caller from here, where it could be taken for the
        // display-to-end mark.
        if (m_dShownDuration < 0)
            m_dShownDuration = kDefaultSeconds;
        if (duration)
            duration->EnableItem(TRUE);
        if (m_pdDuration)
            *m_pdDuration = m_dShownDuration;
    }

    if (CVideoClipOverlay* clip = ClipWithSound())
        clip->SetAVSyncOffsetFrames(m_iSyncFrames);

    // The text settings are written even if the text tab was removed; they then carry the values
    // read in OnInitDialog.
    m_pOverlay->SetText(m_strText);
    m_pOverlay->SetFont(m_strFontName, m_iTextFontSize);
    // Each mask yields zero or nonzero: style 5 gives 1, 0 and 4, which is bold and underline
    // without italic.
    m_pOverlay->SetFontStyle(m_iFontStyle & 1, m_iFontStyle & 2, m_iFontStyle & 4);
    m_pOverlay->SetFontColor(m_textColor);
}

// Edits are already in the overlay by now, so no result value undoes them. Storing the mark again
// also covers a dialog without an overlay, where Apply returns early.
void COverlayPropertiesDlg::Finish(int result)
{
    if (m_bDisplayToEnd && m_pdDuration)
        *m_pdDuration = -1.0;
    EndDialog(result);
}

void COverlayPropertiesDlg::OnSize(UINT type, int cx, int cy)
{
    // The base class handles the new size first; then the close button is placed for the new
    // client area.
    CPropertyListDialog::OnSize(type, cx, cy);
    m_closePlace.Keep(*this, kClose, cx, cy);
}
