// The main window's side of the editing picture: the mouse results it
// reports (select, move with the snapping to the frame's edges, resize,
// the pointer tip, the double click, the context menu) applied to the
// selected overlay, and the selection helpers the editing commands share.
// While the webcam records nothing is edited: every result only shows why.
#include "recorder/app/EditingSupport.h"
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/RavloDlg.h"

#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/overlays/VideoClipOverlay.h"
#include "recorder/quiz/QuizOverlay.h"
#include "recorder/resources/EditingCommandsResources.h"
#include "recorder/resources/resource.h"

#include <user/clipboard.h>

#include <algorithm>

namespace {

CVideoPicture* PictureOf(const std::unique_ptr<CWnd>& window)
{
    return dynamic_cast<CVideoPicture*>(window.get());
}

bool ControlHeld()
{
    return ::GetKeyState(VK_CONTROL) < 0;
}

// A length in picture pixels in frame pixels.
int ToFrame(int value, int frameSize, int shownSize)
{
    if (frameSize <= 0 || shownSize <= 0)
        return value;
    return static_cast<int>(static_cast<long long>(value) * frameSize / shownSize);
}

} // namespace

int CRavloDlg::AskEditQuestion(UINT textId, UINT captionId, UINT icon)
{
    CRecordHotKeyGuard guard(*this);
    return MessageBoxFromResources(textId, captionId, MB_YESNO | icon);
}

bool CRavloDlg::RefuseWhileWebcamRecords()
{
    if (!m_bWebcamRecording)
        return false;
    CRecordHotKeyGuard guard(*this);
    MessageBoxFromResources(IDS_WEBCAM_EDIT_REFUSED, IDS_PROGRAM_TITLE, MB_OK | MB_ICONWARNING);
    return true;
}

void CRavloDlg::SelectOverlay(IOverlay* overlay, LONG start, LONG count)
{
    m_pSelectedStream = nullptr;
    m_pSelectedOverlay = overlay;
    m_lSelStartFrame = start;
    m_lSelFrameCount = count;
    if (overlay)
        overlay->GetCornerPoints(m_selCorners[0], m_selCorners[1], m_selCorners[2], m_selCorners[3]);
}

void CRavloDlg::SelectStream(IMediaStream* stream, LONG start, LONG count)
{
    m_pSelectedOverlay = nullptr;
    m_pSelectedStream = stream;
    m_lSelStartFrame = start;
    m_lSelFrameCount = count;
    m_selCorners[0] = { 0, 0 };
    m_selCorners[1] = { m_iFrameWidth, 0 };
    m_selCorners[2] = { 0, m_iFrameHeight };
    m_selCorners[3] = { m_iFrameWidth, m_iFrameHeight };
}

void CRavloDlg::ClearEditSelection()
{
    m_pSelectedOverlay = nullptr;
    m_pSelectedStream = nullptr;
    m_lSelStartFrame = 0;
    m_lSelFrameCount = 0;
    ClearPictureSelection();
}

POINT CRavloDlg::PictureToFrame(POINT client) const
{
    return { ToFrame(client.x - m_ptImageOrigin.x, m_iFrameWidth, m_iShownWidth),
             ToFrame(client.y - m_ptImageOrigin.y, m_iFrameHeight, m_iShownHeight) };
}

POINT CRavloDlg::ScreenToFrame(CPoint screen)
{
    POINT client = screen;
    if (CWnd* picture = EditingPictureWindow(); picture && picture->GetSafeHwnd())
        ::ScreenToClient(picture->GetSafeHwnd(), &client);
    return PictureToFrame(client);
}

LONG CRavloDlg::InsertionFrame() const
{
    if (!m_pVideoEditStream)
        return 0;
    const LONG end = m_pVideoEditStream->GetEnd();
    return m_lCurrentFrame >= end ? std::max<LONG>(end - 1, 0) : std::max<LONG>(m_lCurrentFrame, 0);
}

LRESULT CRavloDlg::OnMouseResult(WPARAM wParam, LPARAM lParam)
{
    if (CVideoPicture* picture = PictureOf(m_pEditingPicture))
        picture->HideInteractivityTip();
    if (RefuseWhileWebcamRecords())
        return 0;
    if (!m_pVideoEditStream)
        return 0;
    int first = 0, second = 0;
    CVideoPicture::UnpackPair(lParam, first, second);
    switch (wParam) {
    case CVideoPicture::kPressOutside:
        PressAt(PictureToFrame({ first, second }), ControlHeld());
        break;
    case CVideoPicture::kMoveDone:
        if (lParam == 0) {
            // A plain click: Ctrl tests the overlay's on-click actions.
            if (ControlHeld() && m_pSelectedOverlay && m_pSelectedOverlay->HasOnClickActions())
                m_pSelectedOverlay->ExecuteOnClickActions();
        } else {
            MoveSelectionBy(ToFrame(first, m_iFrameWidth, m_iShownWidth),
                            ToFrame(second, m_iFrameHeight, m_iShownHeight));
        }
        DrawFrame(m_lCurrentFrame);
        break;
    case CVideoPicture::kResizeDone:
        ResizeSelection(ToFrame(first, m_iFrameWidth, m_iShownWidth), ToFrame(second, m_iFrameHeight, m_iShownHeight));
        DrawFrame(m_lCurrentFrame);
        break;
    case CVideoPicture::kPointerTipMoved:
        if (m_pSelectedOverlay && m_pSelectedOverlay->HasPointer()) {
            m_pSelectedOverlay->SetPointerTipPos(PictureToFrame({ first, second }));
            m_bProjectSaved = 0;
        }
        DrawFrame(m_lCurrentFrame);
        break;
    case CVideoPicture::kDoubleClick:
        // The selected object's properties.
        if (!ControlHeld() && (m_pSelectedOverlay || m_pSelectedStream))
            SendMessage(WM_COMMAND, kSelectionPropertiesCommand, 0);
        break;
    case CVideoPicture::kRightClick:
        ShowSelectionMenu({ first, second });
        break;
    default:
        break;
    }
    return 0;
}

void CRavloDlg::PressAt(POINT point, bool control)
{
    const LONG frame = InsertionFrame();
    IOverlay* hit = m_pOverlayTrack ? m_pOverlayTrack->OverlayFromPoint(point.x, point.y, frame, FALSE) : nullptr;
    if (hit && control && hit->HasOnClickActions()) {
        hit->ExecuteOnClickActions();
        DrawFrame(m_lCurrentFrame);
        return;
    }
    if (hit) {
        LONG begin = 0, count = 0;
        m_pOverlayTrack->GetOverlayFrameRange(hit, &begin, &count);
        SelectOverlay(hit, begin, count);
        // An overlay that answers clicks itself (a quiz) takes the click.
        hit->OnClick(point.x, point.y);
        if (hit->HasOnClickActions())
            if (CVideoPicture* picture = PictureOf(m_pEditingPicture))
                picture->ShowInteractivityTip();
    } else {
        // Nothing hit on a still image: the image itself is selected.
        LONG start = 0;
        if (CSolidBackgroundStream* still = editing::StillImageAt(m_pVideoEditStream, frame, &start);
            still && point.x >= 0 && point.y >= 0 && point.x < m_iFrameWidth && point.y < m_iFrameHeight)
            SelectStream(still, start, still->GetLength());
        else
            ClearEditSelection();
    }
    DrawFrame(m_lCurrentFrame);
}

void CRavloDlg::MoveSelectionBy(int dx, int dy)
{
    IOverlay* overlay = m_pSelectedOverlay;
    if (!overlay)
        return;
    LONG x = 0, y = 0, width = 0, height = 0;
    overlay->GetPosition(x, y);
    overlay->GetSize(width, height);
    x += dx;
    y += dy;
    // An edge brought within the snap distance of a frame edge lies on it;
    // the near edge wins when both are close.
    auto snap = [](LONG position, LONG size, LONG frame) {
        if (std::abs(position) <= kSnapDistance)
            return LONG(0);
        if (frame > 0 && std::abs(position + size - frame) <= kSnapDistance)
            return frame - size;
        return position;
    };
    overlay->SetPosition(snap(x, width, m_iFrameWidth), snap(y, height, m_iFrameHeight));
    overlay->GetCornerPoints(m_selCorners[0], m_selCorners[1], m_selCorners[2], m_selCorners[3]);
    m_bProjectSaved = 0;
}

void CRavloDlg::ResizeSelection(int width, int height)
{
    IOverlay* overlay = m_pSelectedOverlay;
    if (!overlay)
        return;
    // An edge dragged onto the one opposite gives 0; no overlay may be
    // empty (its drawing and exports divide by its size).
    width = std::max(width, 1);
    height = std::max(height, 1);
    const bool turned = overlay->GetRotationAngle() != 0.0;
    overlay->SetSize(width, height);
    // An upright overlay takes its place from the outline's top-left corner.
    if (CVideoPicture* picture = PictureOf(m_pEditingPicture); picture && !turned) {
        const Gdiplus::PointF& corner = picture->Corner(0);
        const POINT at = PictureToFrame({ static_cast<LONG>(corner.X), static_cast<LONG>(corner.Y) });
        overlay->SetPosition(at.x, at.y);
    }
    overlay->GetCornerPoints(m_selCorners[0], m_selCorners[1], m_selCorners[2], m_selCorners[3]);
    m_bProjectSaved = 0;
}

UINT CRavloDlg::RunSelectionMenu(CMenu& popup, CPoint screen)
{
    return static_cast<UINT>(
        popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, this));
}

void CRavloDlg::ShowSelectionMenu(POINT client)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_SELECTION_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    const bool canPaste
        = ::IsClipboardFormatAvailable(m_cfOverlayObject) || ::IsClipboardFormatAvailable(m_cfMediaStreamObject);
    if (!canPaste)
        popup->EnableMenuItem(kPasteCommand, MF_BYCOMMAND | MF_GRAYED);
    // Actions go on the selected overlay or a selected still image's first
    // overlay; a quiz has its own answers instead.
    IOverlay* target = InteractivityTarget();
    if (!target || dynamic_cast<CQuizOverlay*>(target))
        popup->EnableMenuItem(32813, MF_BYCOMMAND | MF_GRAYED);
    const bool clip = m_pSelectedOverlay && m_pSelectedOverlay->IsVideoClip();
    if (!clip)
        popup->DeleteMenu(kSaveVideoObjectCommand, MF_BYCOMMAND);
    if (!clip && !dynamic_cast<CBitmapOverlay*>(m_pSelectedOverlay))
        popup->EnableMenuItem(kOriginalSizeCommand, MF_BYCOMMAND | MF_GRAYED);
    // The separator left last by the removal goes with it.
    const int count = static_cast<int>(popup->GetMenuItemCount());
    if (count > 0 && popup->GetMenuItemID(count - 1) == 0)
        popup->DeleteMenu(count - 1, MF_BYPOSITION);

    CPoint screen = client;
    if (CWnd* picture = EditingPictureWindow(); picture && picture->GetSafeHwnd())
        ::ClientToScreen(picture->GetSafeHwnd(), &screen);
    UINT command = 0;
    {
        CRecordHotKeyGuard guard(*this);
        command = RunSelectionMenu(*popup, screen);
    }
    DrawFrame(m_lCurrentFrame);
    if (command)
        SendMessage(WM_COMMAND, command, 0);
}
