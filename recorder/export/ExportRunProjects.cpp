/*
 * Carries out the wizard's project loading by handing each request to one project reader and
 * copying the answers into the sheet's structures. The joined streams stay owned by m_joined, and
 * Join lends out bare pointers to them. These pointers hold until Release or the next Join.
 */
#include "recorder/export/ExportRunProjects.h"

#include "recorder/model/EditStream.h"

CExportProjectFiles::CExportProjectFiles(const CString& wizardProjectPath)
    : m_reader(wizardProjectPath)
{
}

BOOL CExportProjectFiles::LoadFirstProject(const CString& path, ExportFirstProject* facts)
{
    ExportSourceFacts source;
    if (!m_reader.LoadFirstProject(path, source) || !source.Video())
        return FALSE;
    // The facts are filled only after a successful load, so on failure the caller's structure is
    // unchanged. A project without sound gives an empty format.
    facts->video = *source.Video();
    facts->sound = source.Sound() ? source.soundFormat : std::vector<BYTE>();
    facts->showLeftClicks = source.showLeftClicks;
    facts->showRightClicks = source.showRightClicks;
    facts->addClickSound = source.addClickSound;
    facts->soundOn = source.soundOn;
    facts->interactive = source.interactive;
    return TRUE;
}

BOOL CExportProjectFiles::GetFrameStatistics(const std::vector<CString>& files, ExportFrameStatistics* statistics)
{
    ExportFrameTotals totals;
    const BOOL read = m_reader.GetProjectsFrameStatistics(files, totals);
    // The totals are copied even when reading failed, so the return value has to be checked first.
    statistics->keyFrameBytes = totals.keyFrameBytes;
    statistics->deltaFrameBytes = totals.deltaFrameBytes;
    statistics->keyFrames = totals.keyFrameCount;
    statistics->deltaFrames = totals.deltaFrameCount;
    statistics->frameRate = totals.frameRate;
    return read;
}

BOOL CExportProjectFiles::Join(const std::vector<CString>& files, BOOL withSound, ExportJoinedProject* joined)
{
    // The joining starts by releasing what an earlier one left.
    if (!m_reader.JoinProjects(files, withSound != 0, m_joined)) {
        // Frees whatever was joined before the failure; the caller's structure is not touched.
        m_joined.Release();
        return FALSE;
    }
    joined->video = m_joined.m_pVideo;
    joined->audio = m_joined.m_pSound;
    joined->cursor = m_joined.m_pCursor;
    joined->overlays = m_joined.m_pOverlays;
    return TRUE;
}

void CExportProjectFiles::Release(ExportJoinedProject* joined)
{
    *joined = {};
    m_joined.Release();
}
