// The sheet's project loading over the project files themselves: the
// export project reader's first-project facts, frame statistics and joined
// streams, in the shapes the sheet keeps.
#pragma once

#include "recorder/export/ExportProjects.h"
#include "recorder/export/ExportWizard.h"

class CExportProjectFiles : public CExportProjects {
public:
    // wizardProjectPath: the project the wizard was opened with.
    explicit CExportProjectFiles(const CString& wizardProjectPath);

    BOOL LoadFirstProject(const CString& path, ExportFirstProject* facts) override;
    BOOL GetFrameStatistics(const std::vector<CString>& files, ExportFrameStatistics* statistics) override;
    BOOL Join(const std::vector<CString>& files, BOOL withSound, ExportJoinedProject* joined) override;
    void Release(ExportJoinedProject* joined) override;

private:
    CExportProjectReader m_reader;
    CJoinedProject m_joined;
};
