// The overlay clipboard of the main window: Copy puts the selected overlay
// (or the still image it belongs to) on the clipboard as one block of the
// property store, Paste and a drop of copied overlays bring such a block
// into the project, Cut is Copy and Delete. The block's format is in
// OverlayClipboard.h.
#include "recorder/app/EditingSupport.h"
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/OverlayClipboard.h"
#include "recorder/app/RavloDlg.h"

#include "recorder/model/EditStream.h"
#include "recorder/model/Registration.h"
#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/quiz/QuizOverlay.h"
#include "recorder/resources/EditingCommandsResources.h"
#include "recorder/resources/QuizDialogsResources.h"
#include "recorder/resources/resource.h"

#include <user/clipboard.h>

#include <cstring>
#include <vector>

using editing::Held;
using overlay_clipboard::CLoadedBlock;
using overlay_clipboard::Kind;

namespace {

// A copy of a global block's bytes; empty when it is empty, too large or
// cannot be read.
std::vector<unsigned char> BlockBytes(HGLOBAL block)
{
    std::vector<unsigned char> bytes;
    // GlobalSize may answer more than was allocated, so the copy can carry extra bytes after the
    // block's own.
    const SIZE_T size = block ? ::GlobalSize(block) : 0;
    if (size == 0 || size > overlay_clipboard::kMaxBlock)
        return bytes;
    if (const void* at = ::GlobalLock(block)) {
        bytes.assign(static_cast<const unsigned char*>(at), static_cast<const unsigned char*>(at) + size);
        ::GlobalUnlock(block);
    }
    return bytes;
}

// A missing track and a frame without overlays both count as holding no quiz.
bool HoldsQuiz(COverlayStream* track, LONG frame)
{
    if (!track)
        return false;
    if (const COverlayStream::OverlayList* list = track->GetOverlaysAtFrame(frame))
        for (IOverlay* overlay : *list)
            if (dynamic_cast<CQuizOverlay*>(overlay))
                return true;
    return false;
}

} // namespace

// Between OpenClipboard and CloseClipboard there is no return, so every failure below still closes
// the clipboard; an open one would lock out other programs.
void CRavloDlg::OnCopy()
{
    if (!m_pSelectedOverlay && !m_pSelectedStream)
        return;
    if (!::OpenClipboard(GetSafeHwnd()))
        return;
    // An overlay of a still image is copied with its image.
    if (m_pSelectedOverlay)
        if (CSolidBackgroundStream* owner = m_pSelectedOverlay->GetOwningSolidBackgroundStream()) {
            LONG start = 0, length = 0;
            // When the owner is not found in the video list, the selection stays and the overlay
            // is copied by itself.
            if (editing::FindClip(m_pVideoEditStream, owner, start, length)) {
                ClearPictureSelection();
                SelectStream(owner, start, length);
            }
        }
    ::EmptyClipboard();
    std::vector<unsigned char> block;
    // Set together with the block, so a block that is not empty has its format.
    UINT format = 0;
    if (m_pSelectedOverlay) {
        // The frame count is put into a clone, which leaves the overlay in the project untouched.
        Held<IOverlay> copy(m_pSelectedOverlay->Clone());
        if (copy.get()) {
            // The count starts at -1 for an overlay without a range on the track. It travels
            // inside the block, and PasteOverlayBlock reads it back to give the pasted overlay the
            // same duration.
            LONG begin = 0, count = -1;
            if (m_pOverlayTrack)
                m_pOverlayTrack->GetOverlayFrameRange(m_pSelectedOverlay, &begin, &count);
            copy->SetFrameCountTemp(count);
            block = overlay_clipboard::WriteBlock(*copy.get());
            format = m_cfOverlayObject;
        }
    } else if (m_pSelectedStream) {
        Held<IMediaStream> copy(m_pSelectedStream->CreateCopy());
        if (copy.get()) {
            block = overlay_clipboard::WriteBlock(*copy.get());
            format = m_cfMediaStreamObject;
        }
    }
    if (!block.empty()) {
        // The clipboard takes only movable global memory.
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, block.size());
        void* at = memory ? ::GlobalLock(memory) : nullptr;
        if (at) {
            std::memcpy(at, block.data(), block.size());
            ::GlobalUnlock(memory);
            // Once SetClipboardData succeeds the system owns the memory, so it is freed here only
            // on failure. New contents also start the stepping of pasted positions afresh.
            if (::SetClipboardData(format, memory))
                m_iPasteCount = 0;
            else
                ::GlobalFree(memory);
        } else if (memory) {
            ::GlobalFree(memory);
        }
    }
    ::CloseClipboard();
    DrawFrame(m_lCurrentFrame);
}

// The copy comes first because the deletion removes the selection it is made from.
void CRavloDlg::OnCut()
{
    OnCopy();
    OnDeleteSelection();
    DrawFrame(m_lCurrentFrame);
}

void CRavloDlg::OnPaste()
{
    if (!m_pVideoEditStream || RefuseWhileWebcamRecords())
        return;
    if (!::OpenClipboard(GetSafeHwnd()))
        return;
    // Overlays first when both are there.
    const bool overlay = ::IsClipboardFormatAvailable(m_cfOverlayObject) != FALSE;
    // The handle belongs to the clipboard and may not be used after it is closed, so the bytes are
    // copied before that. With neither format present the handle is null, the copy is empty and
    // nothing is pasted.
    HANDLE data = ::GetClipboardData(overlay ? m_cfOverlayObject : m_cfMediaStreamObject);
    std::vector<unsigned char> bytes = BlockBytes(static_cast<HGLOBAL>(data));
    ::CloseClipboard();
    if (bytes.empty())
        return;
    if (overlay)
        PasteOverlayBlock(bytes.data(), bytes.size(), false, CPoint());
    else
        PasteStreamBlock(bytes.data(), bytes.size());
}

// Takes a block handed over directly, for example by a drop, instead of the clipboard's. The block
// is only read here and stays the caller's to free.
BOOL CRavloDlg::InsertObjectsFromMemory(HGLOBAL block, BOOL pointGiven, CPoint screenPoint)
{
    if (!m_pVideoEditStream || RefuseWhileWebcamRecords())
        return FALSE;
    std::vector<unsigned char> bytes = BlockBytes(block);
    if (bytes.empty())
        return FALSE;
    return PasteOverlayBlock(bytes.data(), bytes.size(), pointGiven != FALSE, screenPoint) ? TRUE : FALSE;
}

// Answers true when at least one overlay got onto the track. Once the block has loaded the view is
// refreshed in any case, but the project counts as changed only when something was pasted.
bool CRavloDlg::PasteOverlayBlock(const void* data, size_t size, bool pointGiven, CPoint screenPoint)
{
    if (!m_pVideoEditStream || !m_pOverlayTrack)
        return false;
    CLoadedBlock loaded;
    if (!loaded.Load(data, size, Kind::Overlay, &GetGlobalPOM()))
        return false;
    loaded.MoveInto(GetGlobalPOM());
    const LONG start = InsertionFrame();
    // Looked up once before the loop, so a quiz that this block itself brings in does not count as
    // one already there.
    const bool quizHere = HoldsQuiz(m_pOverlayTrack, start);
    const POINT dropped = pointGiven ? ScreenToFrame(screenPoint) : POINT {};
    bool pasted = false;
    for (IOverlay* overlay : loaded.Overlays()) {
        LONG count = overlay->GetFrameCountTemp();
        if (count < 1)
            count = -1;
        overlay->ResetSize();
        RECT rect = overlay->GetRect();
        LONG x = rect.left, y = rect.top;
        const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
        if (pointGiven) {
            x = dropped.x, y = dropped.y;
        } else {
            // Each pasted overlay lands one margin further from its stored place: from left 50 the
            // first goes to 50 plus one margin, the next paste of the same block to 50 plus two.
            // Several overlays in one block step in the same way. OnCopy sets the count back to 0.
            ++m_iPasteCount;
            x += kPasteMargin * m_iPasteCount;
            y += kPasteMargin * m_iPasteCount;
        }
        // Some of it stays inside the frame on each axis.
        auto keepInside = [](LONG position, LONG size, LONG frame) {
            // Were the margin 10, an overlay 100 wide in a frame 640 wide would be moved from -200
            // to -90 and from 700 to 630, with 10 pixels showing in both cases.
            if (position + size < kPasteMargin)
                return kPasteMargin - size;
            if (position > frame - kPasteMargin)
                return frame - kPasteMargin;
            return position;
        };
        overlay->SetPosition(keepInside(x, width, m_iFrameWidth), keepInside(y, height, m_iFrameHeight));
        // Yes limits the overlay to the quiz's single frame; any other answer keeps its duration.
        // Video clips are not asked about.
        if (quizHere && !overlay->IsVideoClip()
            && AskEditQuestion(IDS_QUIZ_DURATION_ONLY, IDS_PROGRAM_TITLE, MB_ICONQUESTION) == IDYES)
            count = 1;
        // An overlay the track refuses is passed over and the others still get their turn.
        if (!m_pOverlayTrack->AddOverlay(overlay, start, count, FALSE))
            continue;
        AddOverlaySound(overlay, start);
        SelectOverlay(overlay, start, count);
        pasted = true;
    }
    if (pasted)
        m_bProjectSaved = 0;
    RefreshAfterEdit();
    return pasted;
}

// Brings in a still image together with the overlays it owns. The block must be of the media
// stream kind, and a frame that has a quiz takes no image that carries another.
bool CRavloDlg::PasteStreamBlock(const void* data, size_t size)
{
    if (!m_pVideoEditStream)
        return false;
    CLoadedBlock loaded;
    if (!loaded.Load(data, size, Kind::MediaStream, &GetGlobalPOM()))
        return false;
    CSolidBackgroundStream* stream = loaded.Stream();
    const LONG at = InsertionFrame();
    // Checked before MoveInto, so that a refused block is not moved into the project's objects.
    if (HoldsQuiz(m_pOverlayTrack, at)) {
        for (LONG i = 0; i < stream->GetOwnedOverlayCount(); ++i)
            if (dynamic_cast<CQuizOverlay*>(stream->GetOwnedOverlay(i))) {
                CRecordHotKeyGuard guard(*this);
                MessageBoxFromResources(IDS_QUIZ_FRAME_HAS_QUIZ, IDS_PROGRAM_TITLE, MB_OK | MB_ICONWARNING);
                return false;
            }
    }
    loaded.MoveInto(GetGlobalPOM());
    return InsertStillStream(stream, at);
}
