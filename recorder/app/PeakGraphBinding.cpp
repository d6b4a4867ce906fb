// The main window's peak graph: made as the editor's CPeakGraph, given its
// colours, pictures and canvas once bound to control 1142, and driven by
// the binding operations of playback and the project (a window made with
// another control for the graph ignores them).
#include "recorder/app/RavloDlg.h"

#include "recorder/editor/PeakGraph.h"
#include "recorder/resources/PeakGraphResources.h"

namespace {

// The peaks' colour and the caption's.
constexpr COLORREF kPeakColour = RGB(75, 118, 173);
constexpr COLORREF kCaptionColour = 255;
// The notification the graph sends and posts to the main window.
constexpr UINT kPeakGraphMessage = 0x8002;

CPeakGraph* GraphOf(const std::unique_ptr<CWnd>& window)
{
    auto* graph = dynamic_cast<CPeakGraph*>(window.get());
    return graph && graph->GetSafeHwnd() ? graph : nullptr;
}

} // namespace

CWnd* CRavloDlg::MakePeakGraph()
{
    return new CPeakGraph;
}

void CRavloDlg::SetUpPeakGraph()
{
    if (CPeakGraph* graph = GraphOf(m_pPeakGraph)) {
        graph->SetBackColor(kPeakColour, kCaptionColour);
        graph->Init(IDB_PEAK_LEFT_CAP, IDB_PEAK_RIGHT_CAP, IDB_PEAK_CURSOR, IDB_PEAK_MARKER, IDB_PEAK_MARKER_SELECTED,
                    IDB_PEAK_SNAPSHOT);
        graph->CreateCanvas(kPeakGraphMessage);
    }
}

void CRavloDlg::SetPeakGraphFrame(LONG frame)
{
    if (CPeakGraph* graph = GraphOf(m_pPeakGraph)) {
        graph->SetPosition(frame);
        graph->Refresh(FALSE);
    }
}

void CRavloDlg::SetPeakGraphPlayMark(LONG sample)
{
    if (CPeakGraph* graph = GraphOf(m_pPeakGraph))
        graph->SetViewPosition(sample);
}

void CRavloDlg::SetPeakGraphTitle(UINT stringId)
{
    CPeakGraph* graph = GraphOf(m_pPeakGraph);
    if (!graph)
        return;
    CString caption;
    if (stringId)
        caption.LoadString(stringId);
    graph->SetCaption(caption, stringId != 0);
}

void CRavloDlg::ClearPeakGraph()
{
    if (CPeakGraph* graph = GraphOf(m_pPeakGraph))
        graph->Clear();
}

void CRavloDlg::SetPeakGraphSound(IMediaStream* sound, LONG endSample)
{
    if (CPeakGraph* graph = GraphOf(m_pPeakGraph))
        graph->SetSoundStream(sound, endSample);
}

void CRavloDlg::SetPeakGraphVideo(CEditStream* video)
{
    if (CPeakGraph* graph = GraphOf(m_pPeakGraph)) {
        graph->SetEditStream(video);
        graph->Refresh(TRUE);
    }
}

void CRavloDlg::SetPeakGraphSnapshots(std::set<LONG>* snapshots)
{
    if (CPeakGraph* graph = GraphOf(m_pPeakGraph)) {
        graph->SetSnapshots(snapshots);
        graph->Refresh(TRUE);
    }
}

void CRavloDlg::SetPeakGraphSampleFormat(int format, LONG spanSamples)
{
    if (CPeakGraph* graph = GraphOf(m_pPeakGraph))
        graph->SetSampleFormat(format, spanSamples);
}

void CRavloDlg::SetPeakGraphVisibleSpan(LONG frames)
{
    if (CPeakGraph* graph = GraphOf(m_pPeakGraph))
        graph->SetVisibleSpan(frames);
}

void CRavloDlg::SetPeakGraphViewPosition(LONG sample)
{
    if (CPeakGraph* graph = GraphOf(m_pPeakGraph))
        graph->SetViewPosition(sample);
}
