// The main window's overlay commands that open an editor dialog on the
// selection: Interactivity... opens the interactivity dialog on the selected
// overlay, or on the first overlay of a selected still image that is not a
// video clip, with the marker names of the video edit list.
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/RavloDlg.h"

#include "recorder/editor/OverlayInteractivityDlg.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/overlays/Overlay.h"

IOverlay* CRavloDlg::InteractivityTarget()
{
    if (m_pSelectedOverlay)
        return m_pSelectedOverlay;
    auto* still = dynamic_cast<CSolidBackgroundStream*>(m_pSelectedStream);
    if (!still)
        return nullptr;
    for (LONG i = 0; i < still->GetOwnedOverlayCount(); ++i) {
        IOverlay* overlay = dynamic_cast<IOverlay*>(still->GetOwnedOverlay(i));
        if (overlay && !overlay->IsVideoClip())
            return overlay;
    }
    return nullptr;
}

void CRavloDlg::OnInteractivity()
{
    IOverlay* target = InteractivityTarget();
    if (!target)
        return;
    std::vector<CString> markers;
    if (m_pVideoEditStream)
        for (const auto& [frame, marker] : m_pVideoEditStream->GetAllMarkers())
            markers.push_back(marker.m_strName);
    COverlayInteractivityDlg dialog(target, markers, this);
    CRecordHotKeyGuard guard(*this);
    if (RunModalDialog(dialog) == IDOK)
        m_bProjectSaved = 0;
}
