/*
 * Shows a catalog with a strip of five pages: four fill one shared thumbnail list with ready-made
 * shapes or the user's pictures, and the last replaces it with controls for inserting a still
 * image. SelectPage empties the list and lets the chosen page resize the window, show its controls
 * and add its items. Settings of the still-image page are read from the profile at start and
 * written on insertion and on closing. Insert converts the typed duration to frames and hands
 * everything to the inserter, then Close ends a modal dialog or hides a modeless one and posts its
 * destruction.
 */
#include "recorder/editor/MultimediaCatalogDlg.h"

#include "recorder/controls/ImageFileBrowseDialog.h"
#include "recorder/controls/LoadStringWithArgs.h"
#include "recorder/editor/ChildRect.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/GraphicsOverlay.h"

#include "recorder/model/Registration.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace {

constexpr UINT kPages = 1102;
constexpr UINT kList = 1149;
constexpr UINT kBackgroundButton = 1162;
constexpr UINT kUseImage = 1254;
constexpr UINT kImagePath = 1255;
constexpr UINT kBrowse = 1161;
constexpr UINT kText = 1259;
constexpr UINT kFont = 1094;
constexpr UINT kStyle = 1095;
constexpr UINT kSize = 1096;
constexpr UINT kFontColourButton = 1163;
constexpr UINT kDuration = 1166;
constexpr UINT kDurationSpin = 1268;
constexpr UINT kPosition = 1269;
constexpr UINT kStillNote = 1271;
constexpr UINT kInsert = 1270;
constexpr UINT kHelp = 5;
constexpr UINT kHelpIcon = 457;
constexpr UINT kBrowseBitmap = 389;

// DoDataExchange walks m_groups and m_labels and indexes these two tables by the same number, so
// the tables need at least as many entries as those arrays.
constexpr UINT kGroupIds[] = { 1177, 1178, 1210 };
constexpr UINT kLabelIds[] = { 1257, 1258, 1260, 1261, 1262, 1263, 1264, 1265, 1267, kStillNote };
// Every control of the still-image page.
constexpr UINT kStillControls[] = { 1177,
                                    1178,
                                    1210,
                                    1257,
                                    1258,
                                    kBackgroundButton,
                                    kImagePath,
                                    kBrowse,
                                    kText,
                                    1260,
                                    1261,
                                    1262,
                                    1263,
                                    kFont,
                                    kStyle,
                                    kSize,
                                    kFontColourButton,
                                    1264,
                                    1265,
                                    1267,
                                    kDuration,
                                    kDurationSpin,
                                    kPosition,
                                    kStillNote,
                                    kInsert };

constexpr UINT kUserHint = 187;
constexpr UINT kTextOnly = 362;
constexpr UINT kAtCurrent = 1400;
constexpr UINT kAtBeginning = 1401;
constexpr UINT kAtEnd = 1402;

constexpr const char* kSection = "Settings";
constexpr const char* kPictureFilter = "*.bmp;*.jpg;*.jpeg;*.gif;*.png|*.bmp;*.jpg;*.jpeg;*.gif;*.png||";

// Indexed by page number, like the icon pairs below; the order must match the page constants, and
// PageAt maps the strip from top to bottom in the same order.
constexpr const char* kPageNames[] = { "Objects", "Animated Objects", "Magnifiers", "User Area", "Still Images" };
// Selected and unselected picture of each page.
constexpr UINT kPageIcons[][2] = { { 422, 420 }, { 424, 423 }, { 477, 478 }, { 482, 481 }, { 426, 425 } };

constexpr COLORREF kCaptionColour = 0xD54600;
constexpr COLORREF kBandColour = 0xA5A2A5;

// One ready-made shape; -1 leaves the property at its default.
struct Preset {
    int style;
    // Passed to ApplyStyleDefaults as TRUE or FALSE; unlike the fields around it, it has no setter
    // of its own in MakePreset.
    int hasPointer;
    int pointerStyle;
    LONG penWidth;
    // Colours are COLORREF values kept in a signed LONG, so -1 can mean unset while 0, plain
    // black, still counts as a colour. In a COLORREF red is the lowest byte: 0x0D24D8 has red
    // 0xD8, green 0x24 and blue 0x0D.
    LONG outline;
    LONG fill1;
    LONG fill2;
    int transparentFill = 0;
    int fontSize = 0; // with "Arial"
};

// Listed in the order the thumbnails appear. AddPresets gives the first entry a caption, so
// another shape moved to the front would receive it.
constexpr Preset kObjectPresets[] = {
    { 0, 0, -1, -1, -1, -1, -1, 0, 30 },
    { 7, 0, -1, 3, 0x11BC80, 0xFFFFFF, 0xFFFFFF },
    { 10, 0, -1, -1, -1, 0x0D24D8, -1 },
    { 2, 1, 0, 2, 0xA6626A, 0xFFFFFF, 0xE1E1E1 },
    { 1, 1, 0, 2, 0, 0xFFFFFF, 0xCECECE },
    { 4, 0, -1, 2, 0x1D9EC7, 0x21E5E0, 0xAAF7F7 },
    { 2, 1, 1, 2, 0xA6626A, 0xFFFFFF, 0xE1E1E1 },
    { 1, 1, 1, 2, 0, 0xFFFFFF, 0xCECECE },
    { 5, 0, -1, 2, 0xA8A8A8, 0xFFFFFF, 0xFFFFFF },
    { 3, 1, 2, 2, 0xA6626A, 0xFFFFFF, 0xE1E1E1 },
    { 1, 0, -1, 2, 0xA8A8A8, 0xFFFFFF, 0xFFFFFF },
    { 6, 0, -1, 2, 0xA8A8A8, 0xFFFFFF, 0xFFFFFF },
    { 2, 0, -1, 5, 0xA95E14, 0xFFFFFF, 0xFFFFFF, 1 },
    { 1, 0, -1, 5, 0xA95E14, 0xFFFFFF, 0xFFFFFF, 1 },
    { 22, 0, -1, 5, 0xA95E14, 0xFFFFFF, 0xFFFFFF, 1 },
    { 20, 0, -1, 1, 0, 0x49A025, 0x4DC68D },
    { 24, 0, -1, 1, 0x90441E, 0xCF9870, 0xFFFFFF },
    { 25, 0, -1, 1, 0, 0xFFFFFF, -1 },
    { 21, 0, -1, 1, 0, 0xCFC8C0, 0x232124 },
    { 19, 0, -1, 1, 0, 0xCFC8C0, 0x232124 },
    { 26, 0, -1, 1, 0xA75B13, 0xA75B13, -1 },
    { 22, 0, -1, 1, 0, 0xE8BB1B, 0xA95E14 },
    { 18, 0, -1, 1, 0, 0x232124, 0xCFC8C0 },
    { 23, 0, -1, 1, 0, 0x499F21, 0x4DC68D },
};

constexpr Preset kAnimatedPresets[] = {
    { 8, 0, -1, -1, 0x0D3FFF, 0x0D3FFF, 0x0D3FFF, 0, 32 },
    { 11, 0, -1, -1, 0x0007FF, 0x0007FF, 0x0007FF, 0, 32 },
    { 12, 0, -1, -1, 0x0194D3, 0xFFFFFF, 0x37D3FC, 0, 32 },
    { 3, 1, 2, 2, 0xA6626A, 0xFFFFFF, 0xE1E1E1 },
    { 7, 0, -1, 2, 0xD0944A, 0xFFFFFF, 0xFAC159 },
    { 9, 0, -1, -1, -1, 0x0D24D8, -1 },
    { 10, 0, -1, -1, -1, 0x0D24D8, -1 },
};

constexpr Preset kMagnifierPresets[] = {
    { 15, 0, -1, 3, 0xB3774E, -1, -1 },      { 16, 0, -1, 3, 0xB3774E, -1, -1 },
    { 17, 0, -1, 3, 0xB3774E, -1, -1 },      { 14, 0, -1, 1, 0, 0x505050, 0x2A2A2A },
    { 13, 0, -1, 1, 0, 0x505050, 0x0E5B85 },
};

// Builds one shape from a table row. The caller gets a new overlay on which no reference has been
// taken here; it must pass it to the list or dispose of it.
CGraphicsOverlay* MakePreset(const Preset& p, LONG animationFrames, bool textOnly)
{
    auto* shape = new CGraphicsOverlay(&GetGlobalPOM());
    shape->SetGraphicStyle(p.style);
    // The tests use >= 0 because 0 is a valid pointer style and colour; testing for non-zero would
    // drop black outlines.
    if (p.pointerStyle >= 0)
        shape->SetPointerStyle(p.pointerStyle);
    if (p.penWidth >= 0)
        shape->SetOutlinePenWidth(p.penWidth);
    if (p.outline >= 0)
        shape->SetOutlineColor(static_cast<COLORREF>(p.outline));
    if (p.fill1 >= 0)
        shape->SetFillColor1(static_cast<COLORREF>(p.fill1));
    if (p.fill2 >= 0)
        shape->SetFillColor2(static_cast<COLORREF>(p.fill2));
    if (p.transparentFill)
        shape->SetMakeFillTransparent(TRUE);
    shape->SetAnimationFrameCount(animationFrames);
    // Shapes with more than one frame do not loop; those with a single frame keep their default
    // setting.
    if (animationFrames > 1)
        shape->SetLoopAnimation(FALSE);
    if (p.fontSize > 0)
        shape->SetFont("Arial", p.fontSize);
    if (textOnly)
        shape->SetText(LoadText(kTextOnly));
    // Runs after the row's own values are in place, and the size is reset after the text and font
    // are set.
    shape->ApplyStyleDefaults(p.hasPointer ? TRUE : FALSE);
    shape->ResetSize();
    shape->SetFrameCountTemp(-1);
    return shape;
}

// A missing control reads as an empty string, which the callers' number parsing turns into 0.
CString WindowText(CWnd* window)
{
    CString text;
    if (window)
        window->GetWindowText(text);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CMultimediaCatalogDlg, CPaintedFrame<CDialog>)
ON_WM_DRAWITEM()
ON_BN_CLICKED(kPages, OnPagesClicked)
ON_BN_CLICKED(kBrowse, OnBrowse)
ON_BN_CLICKED(kUseImage, OnUseImage)
ON_NOTIFY(UDN_DELTAPOS, kDurationSpin, OnDurationStep)
ON_BN_CLICKED(kInsert, OnInsert)
ON_BN_CLICKED(kHelp, OnHelpButton)
ON_WM_CLOSE()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMultimediaCatalogDlg::CMultimediaCatalogDlg(int initialPage, CWnd** slot, CWnd* parent, IStillImageInserter* inserter)
    : CPaintedFrame<CDialog>(IDD, parent)
    , m_initialPage(initialPage >= 0 && initialPage < kPageCount ? initialPage : kObjects)
    , m_pSlot(slot)
    , m_pInserter(inserter)
    , m_browse(kBrowseBitmap, kBrowseBitmap, kBrowseBitmap, kBrowseBitmap, kBrowseBitmap, RGB(255, 0, 255), FALSE,
               FALSE)
{
}

CMultimediaCatalogDlg::~CMultimediaCatalogDlg() = default;

BOOL CMultimediaCatalogDlg::CreateModeless(CWnd* parent)
{
    // The flag decides how the dialog ends: Close then posts a destruction instead of calling
    // EndDialog, and PostNcDestroy deletes the object. A dialog shown this way must therefore come
    // from new.
    m_bModeless = true;
    if (!Create(IDD, parent)) {
        m_bModeless = false;
        return FALSE;
    }
    return TRUE;
}

void CMultimediaCatalogDlg::DoDataExchange(CDataExchange* pDX)
{
    CPaintedFrame<CDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
    DDX_Control(pDX, kBackgroundButton, m_background);
    DDX_Control(pDX, kFontColourButton, m_fontColour);
    DDX_Control(pDX, kFont, m_font);
    DDX_Control(pDX, kStyle, m_style);
    DDX_Control(pDX, kSize, m_size);
    DDX_Control(pDX, kPosition, m_position);
    DDX_Control(pDX, kBrowse, m_browse);
    DDX_Control(pDX, kHelp, m_help);
    for (size_t i = 0; i < m_groups.size(); ++i)
        DDX_Control(pDX, kGroupIds[i], m_groups[i]);
    for (size_t i = 0; i < m_labels.size(); ++i)
        DDX_Control(pDX, kLabelIds[i], m_labels[i]);
}

BOOL CMultimediaCatalogDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members. Colours, icons and
    // font boxes can be set after it, not before.
    CPaintedFrame<CDialog>::OnInitDialog();
    m_backgroundBrush.CreateSolidBrush(kBackground);
    for (CStaticWithColor& group : m_groups)
        group.SetColors(kBackground, kCaptionColour, TRUE);
    for (CStaticWithColor& label : m_labels)
        label.SetColors(kBackground, RGB(0, 0, 0), TRUE);
    m_help.SetIcon(kHelpIcon, 16, 16, CNewIconButton::ICON_LEFT);

    // The font boxes filled once, on the saved settings ("Arial", 25 and
    // nothing bold, italic or underlined without any).
    LoadSettings();

    // The duration is not among the saved settings and starts at 5 each time the dialog opens.
    SetDlgItemText(kDuration, "5");
    if (CWnd* spin = GetDlgItem(kDurationSpin))
        spin->SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(kDuration)->GetSafeHwnd()), 0);
    // Insert reads the choice by index: 0 is the current frame, 1 the beginning, 2 the end. These
    // strings must keep that order.
    m_position.AddString(LoadText(kAtCurrent));
    m_position.AddString(LoadText(kAtBeginning));
    m_position.AddString(LoadText(kAtEnd));
    m_position.SetCurSel(0);
    for (int page = 0; page < kPageCount; ++page) {
        // Two slots per page, the selected picture in the even one: page 2 uses slots 4 and 5.
        // DrawPages picks from them by the same rule.
        m_icons[2 * page].LoadBitmap(kPageIcons[page][0]);
        m_icons[2 * page + 1].LoadBitmap(kPageIcons[page][1]);
    }
    // The constructor has replaced an out-of-range page with kObjects, so this call does not
    // return early and leave the dialog without a page.
    SelectPage(m_initialPage);
    return TRUE;
}

void CMultimediaCatalogDlg::LoadSettings()
{
    CWinApp* app = AfxGetApp();
    // Without an application object there is no profile, so the font boxes still get usable
    // contents.
    if (!app) {
        m_font.FillFontList("Arial");
        m_size.FillSizes(25);
        m_style.FillStyles(FALSE, FALSE, FALSE);
        return;
    }
    m_background.m_crColor = static_cast<COLORREF>(app->GetProfileInt(kSection, "StillImageBkColor", 0xFFFFFF));
    const CString path = app->GetProfileString(kSection, "StillImagePath", "");
    SetDlgItemText(kImagePath, path);
    // A saved tick counts only with a path beside it; otherwise the box starts cleared and the
    // path edit disabled.
    const bool useImage = app->GetProfileInt(kSection, "StillImageUseImage", 0) != 0 && !path.IsEmpty();
    CheckDlgButton(kUseImage, useImage ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* edit = GetDlgItem(kImagePath))
        edit->EnableWindow(useImage);
    m_font.FillFontList(app->GetProfileString(kSection, "StillImageFontFace", "Arial"));
    m_size.FillSizes(app->GetProfileInt(kSection, "StillImageFontSize", 25));
    const int style = app->GetProfileInt(kSection, "StillImageFontStyle", 0);
    // The style is a set of bits and at the same time the index in the style box: 3 is 1 + 2 and
    // switches on the first two flags, 0 is plain. SaveSettings stores the index and Insert splits
    // it in the same way.
    m_style.FillStyles(style & 1, (style & 2) != 0, (style & 4) != 0);
    m_fontColour.m_crColor = static_cast<COLORREF>(app->GetProfileInt(kSection, "StillImageFontColor", 0));
}

void CMultimediaCatalogDlg::SaveSettings()
{
    CWinApp* app = AfxGetApp();
    // The values are read from the controls, so there is nothing to save once the window is gone.
    if (!app || !m_hWnd)
        return;
    app->WriteProfileInt(kSection, "StillImageBkColor", static_cast<int>(m_background.m_crColor));
    app->WriteProfileInt(kSection, "StillImageUseImage", IsDlgButtonChecked(kUseImage) == BST_CHECKED ? 1 : 0);
    app->WriteProfileString(kSection, "StillImagePath", WindowText(GetDlgItem(kImagePath)));
    app->WriteProfileString(kSection, "StillImageFontFace", WindowText(&m_font));
    app->WriteProfileInt(kSection, "StillImageFontSize",
                         static_cast<int>(std::strtol(WindowText(&m_size), nullptr, 10)));
    // A box with no selection returns -1, which is stored as 0, the plain style.
    app->WriteProfileInt(kSection, "StillImageFontStyle", std::max(0, m_style.GetCurSel()));
    app->WriteProfileInt(kSection, "StillImageFontColor", static_cast<int>(m_fontColour.m_crColor));
}

// Switches pages; a number out of range changes nothing. Choosing the current page again rebuilds
// it.
void CMultimediaCatalogDlg::SelectPage(int page)
{
    if (page < 0 || page >= kPageCount)
        return;
    m_page = page;
    // Switching the others off: the list hidden, or the still-image
    // controls.
    m_list.StopAnimation();
    // Emptying the list releases the references its items hold on their overlays. It happens for
    // the still-image page too, so the hidden list keeps no items.
    m_list.ResetContent();
    if (page == kStillImages)
        ShowStillImagePage();
    else
        ShowListPage(page);
    Invalidate();
}

void CMultimediaCatalogDlg::SetWindowHeight(int height)
{
    CRect window;
    GetWindowRect(&window);
    // Only the height changes. It is the height of the whole window, title bar and borders
    // included.
    SetWindowPos(nullptr, 0, 0, window.Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMultimediaCatalogDlg::ShowStillImageControls(bool show)
{
    for (UINT id : kStillControls)
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CMultimediaCatalogDlg::ShowListPage(int page)
{
    ShowStillImageControls(false);
    // The check box is not in kStillControls, so both page methods show or hide it themselves.
    if (CWnd* check = GetDlgItem(kUseImage))
        check->ShowWindow(SW_HIDE);
    // The window is resized first, since the list is stretched to the new client area: from 10
    // below the strip to 10 above the bottom edge.
    SetWindowHeight(kListPageHeight);
    CRect client;
    GetClientRect(&client);
    const CRect strip = ChildRect(this, GetDlgItem(kPages));
    m_list.SetWindowPos(nullptr, strip.left, strip.bottom + 10, strip.Width(),
                        std::max<LONG>(0, client.bottom - 10 - (strip.bottom + 10)), SWP_NOZORDER);
    // Rows and columns are 70 pixels, the size of one thumbnail.
    m_list.SetItemHeight(0, 70);
    m_list.SendMessage(LB_SETCOLUMNWIDTH, 70);
    m_list.ShowWindow(SW_SHOW);
    const bool user = page == kUserArea;
    // Dropping files and deleting items are meant for the user's pictures; the flags are set on
    // each switch because all four list pages share this list box.
    m_list.SetAcceptDropFiles(user);
    m_list.SetAllowDelete(user);
    m_list.SetEmptyText(user ? LoadText(kUserHint) : CString());
    if (user)
        AddUserImages();
    else
        AddPresets(page);
    // Started after the items are in; SelectPage stops it before the next page is built.
    if (page == kAnimatedObjects)
        m_list.StartAnimation();
}

void CMultimediaCatalogDlg::ShowStillImagePage()
{
    if (CWnd* check = GetDlgItem(kUseImage))
        check->ShowWindow(SW_SHOW);
    SetWindowHeight(kStillPageHeight);
    m_list.ShowWindow(SW_HIDE);
    ShowStillImageControls(true);
}

void CMultimediaCatalogDlg::AddPresets(int page)
{
    const Preset* presets = kObjectPresets;
    size_t count = std::size(kObjectPresets);
    LONG frames = 1;
    // Animated presets get 20 frames, the other pages 1. The magnifier page changes the table but
    // keeps the single frame.
    if (page == kAnimatedObjects)
        presets = kAnimatedPresets, count = std::size(kAnimatedPresets), frames = 20;
    else if (page == kMagnifiers)
        presets = kMagnifierPresets, count = std::size(kMagnifierPresets);
    for (size_t i = 0; i < count; ++i) {
        CGraphicsOverlay* shape = MakePreset(presets[i], frames, page == kObjects && i == 0);
        // When the list refuses the shape no one holds a reference; taking one and giving it back
        // lets the overlay dispose of itself.
        if (!m_list.AddImage(shape)) {
            shape->AddRef();
            shape->Release();
        }
    }
}

void CMultimediaCatalogDlg::AddUserImages()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // Each path ends with its ";": what follows the last one is no path.
    CString value = app->GetProfileString(kSection, "UserImages", "");
    // Cuts off text after the last separator: "a.bmp;b.bmp" becomes "a.bmp;". With no separator
    // ReverseFind returns -1, the length is 0 and nothing is loaded.
    value = value.Left(value.ReverseFind(';') + 1);
    for (const std::string& path : CImageListBox::SplitUserImages(value)) {
        auto* picture = new CBitmapOverlay(&GetGlobalPOM());
        // A picture that cannot be loaded or added is disposed of below and the loop goes on. Its
        // path stays in the profile, which this method does not write.
        if (picture->LoadImage(path.c_str())) {
            picture->SetFrameCountTemp(-1);
            if (m_list.AddImage(picture))
                continue;
        }
        picture->AddRef();
        picture->Release();
    }
}

// Divides the height evenly among the pages. At a height of 100, y = 39 fails 39 < 20 and passes
// 39 < 40, giving page 1; from 80 down it is the still-image page. An empty strip gives kObjects,
// and a y above the strip gives page 0.
int CMultimediaCatalogDlg::PageAt(int y, int height)
{
    if (height <= 0)
        return kObjects;
    for (int page = 0; page < kStillImages; ++page)
        if (y < (page + 1) * height / kPageCount)
            return page;
    return kStillImages;
}

int CMultimediaCatalogDlg::StepDuration(int value, int delta)
{
    // The step is subtracted, so a delta of -1 raises 5 to 6. The result stays within 1 to 999: a
    // delta of 1 leaves 1 as it is.
    return std::clamp(value - delta, 1, 999);
}

void CMultimediaCatalogDlg::OnPagesClicked()
{
    CWnd* strip = GetDlgItem(kPages);
    CPoint point;
    ::GetCursorPos(&point);
    // A click notification carries no position, so the page is found from the cursor. If the
    // cursor is outside the strip, for instance after a key press, the first page is chosen.
    strip->ScreenToClient(&point);
    CRect area;
    strip->GetClientRect(&area);
    SelectPage(area.PtInRect(point) ? PageAt(point.y, area.Height()) : kObjects);
}

void CMultimediaCatalogDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id != static_cast<int>(kPages)) {
        // Other owner-drawn controls go to the base class.
        CPaintedFrame<CDialog>::OnDrawItem(id, item);
        return;
    }
    CDC* dc = CDC::FromHandle(item->hDC);
    DrawPages(*dc, CRect(item->rcItem));
}

void CMultimediaCatalogDlg::DrawPages(CDC& dc, const CRect& area)
{
    dc.FillSolidRect(&area, kBackground);
    // Leaves 3 pixels at top and bottom for the border. An area 206 high gives bands of 40, so
    // page 1 starts 43 below the top.
    const int band = (area.Height() - 6) / kPageCount;
    CFont font;
    font.CreateFont(15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    CDC icons;
    icons.CreateCompatibleDC(&dc);
    for (int page = 0; page < kPageCount; ++page) {
        const CRect rect(area.left + 3, area.top + 3 + page * band, area.right - 3, area.top + 3 + (page + 1) * band);
        dc.FillSolidRect(&rect, kBandColour);
        CBitmap& icon = m_icons[2 * page + (page == m_page ? 0 : 1)];
        // A picture that failed to load is skipped; the band and its name are still drawn.
        if (icon.m_hObject) {
            BITMAP info {};
            icon.GetBitmap(&info);
            CBitmap* old = icons.SelectObject(&icon);
            dc.BitBlt(rect.left, rect.top + (rect.Height() - info.bmHeight) / 2, info.bmWidth, info.bmHeight, &icons, 0,
                      0, SRCCOPY);
            // The bitmap is taken out of the memory DC before the next one goes in, because a
            // bitmap can be selected into one DC at a time.
            icons.SelectObject(old);
        }
        dc.SetTextColor(page == m_page ? RGB(255, 255, 255) : RGB(0, 0, 0));
        dc.TextOut(rect.left + 35, rect.top + 2, kPageNames[page]);
    }
    // The local font must be out of the DC before it is destroyed at the end of this method.
    dc.SelectObject(oldFont);
    // The sunken double border.
    CRect edge = area;
    dc.Draw3dRect(&edge, 0x646F71, RGB(255, 255, 255));
    edge.DeflateRect(1, 1);
    dc.Draw3dRect(&edge, 0xA19D9D, RGB(255, 255, 255));
}

void CMultimediaCatalogDlg::OnBrowse()
{
    CImageFileBrowseDialog browse(WindowText(GetDlgItem(kImagePath)), 0, kPictureFilter);
    if (browse.DoModal() != IDOK)
        return;
    SetDlgItemText(kImagePath, browse.GetPathName());
    // Setting the check mark from code sends no click, so OnUseImage does not run and the edit is
    // enabled here.
    CheckDlgButton(kUseImage, BST_CHECKED);
    GetDlgItem(kImagePath)->EnableWindow(TRUE);
}

void CMultimediaCatalogDlg::OnUseImage()
{
    GetDlgItem(kImagePath)->EnableWindow(IsDlgButtonChecked(kUseImage) == BST_CHECKED);
}

void CMultimediaCatalogDlg::OnDurationStep(NMHDR* header, LRESULT* result)
{
    const auto* step = reinterpret_cast<NMUPDOWN*>(header);
    // Text that is no number counts as 0, from which a step still lands within the allowed range.
    const int value = static_cast<int>(std::strtol(WindowText(GetDlgItem(kDuration)), nullptr, 10));
    CString text;
    text.Format("%d", StepDuration(value, step->iDelta));
    SetDlgItemText(kDuration, text);
    *result = 1; // the edit holds the value, not the control
}

// Reads the controls before Close, then closes whether or not anything was inserted. A missing
// inserter or a rate of 0 skips the insertion.
void CMultimediaCatalogDlg::Insert()
{
    SaveSettings();
    const LONG rate = m_pInserter ? m_pInserter->VideoRate() : 0;
    if (rate > 0) {
        const bool useImage = IsDlgButtonChecked(kUseImage) == BST_CHECKED;
        // With the box cleared an empty path is passed, even if the edit still shows one.
        const CString path = useImage ? WindowText(GetDlgItem(kImagePath)) : CString();
        const int style = std::max(0, m_style.GetCurSel());
        LONG position = m_pInserter->CurrentFrame();
        const int where = m_position.GetCurSel();
        if (where == 1)
            position = 0;
        else if (where == 2)
            position = m_pInserter->VideoEnd();
        // The typed length in frames (the edit takes any number of digits):
        // one beyond what a count holds is held to the most.
        const double typed = std::strtod(WindowText(GetDlgItem(kDuration)), nullptr) * rate;
        // Five seconds at 15 frames per second gives 75 frames, and 0.05 seconds gives 0.75, which
        // becomes 0. The comparison is made in double before the cast, as converting a value too
        // large for a LONG is undefined.
        constexpr LONG kMost = std::numeric_limits<LONG>::max();
        const LONG frames = typed >= double(kMost) ? kMost : typed >= 1 ? static_cast<LONG>(typed) : 0;
        // A length of no frames inserts nothing.
        if (frames > 0)
            m_pInserter->InsertStillImage(position, frames, path, m_background.m_crColor, m_fontColour.m_crColor,
                                          WindowText(&m_font),
                                          static_cast<LONG>(std::strtol(WindowText(&m_size), nullptr, 10)),
                                          WindowText(GetDlgItem(kText)), style & 1, style & 2, style & 4);
    }
    Close();
}

void CMultimediaCatalogDlg::OnHelpButton()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kHelpContext);
}

// Can be reached more than once, for example while the posted message is still waiting; the flag
// lets the work happen once.
void CMultimediaCatalogDlg::Close()
{
    if (m_bClosing)
        return;
    m_bClosing = true;
    // Must come before the window goes, because the settings live in its controls.
    SaveSettings();
    m_list.StopAnimation();
    m_list.ResetContent();
    if (!m_bModeless) {
        EndDialog(IDOK);
        return;
    }
    // The owner's pointer is cleared now, not at destruction, so that the owner no longer reaches
    // a dialog on its way out. A slot that already points to another dialog is left alone.
    if (m_pSlot && *m_pSlot == this)
        *m_pSlot = nullptr;
    // The handler that closes still runs on this object: the window goes,
    // and the object with it, once the queue comes back here.
    ShowWindow(SW_HIDE);
    PostMessage(kDestroySelf);
}

LRESULT CMultimediaCatalogDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kDestroySelf) {
        // Destroying a modeless dialog ends in PostNcDestroy, which deletes this object; nothing
        // may touch a member after this call.
        DestroyWindow();
        return 0;
    }
    return CPaintedFrame<CDialog>::WindowProc(message, wParam, lParam);
}

void CMultimediaCatalogDlg::PostNcDestroy()
{
    CPaintedFrame<CDialog>::PostNcDestroy();
    if (m_bModeless) {
        // Repeats the check from Close for a window destroyed without it, for instance together
        // with its parent.
        if (m_pSlot && *m_pSlot == this)
            *m_pSlot = nullptr;
        // Must stay last, as the object no longer exists afterwards. A modal dialog belongs to its
        // caller and is not deleted.
        delete this;
    }
}

BOOL CMultimediaCatalogDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kBackground);
    // TRUE tells Windows the background is done, so it is not erased again in another colour.
    return TRUE;
}

HBRUSH CMultimediaCatalogDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CPaintedFrame<CDialog>::OnCtlColor(pDC, pWnd, nCtlColor);
    // A disabled edit also asks for its colours as a static control, so the path edit takes on the
    // dialog's background while the check box is cleared.
    if (nCtlColor == CTLCOLOR_DLG || nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_BTN) {
        pDC->SetBkColor(kBackground);
        // The brush stays owned by the member and is reused for each request; it must live as long
        // as the window.
        return static_cast<HBRUSH>(m_backgroundBrush.m_hObject);
    }
    return brush;
}
