// The export wizard's own four pages behind the sheet's page interface:
// the recordings (page 1), the type and size (page 2), the codec options
// (page 3) and the destination with the progress (page 4), sharing one
// settings store read when the wizard is made.
#pragma once

#include "recorder/export/ExportWizPage3.h"
#include "recorder/export/ExportWizPages.h"
#include "recorder/export/ExportWizard.h"

#include <vector>

class CExportStandardPages : public CExportWizardPages {
public:
    CExportStandardPages();
    ~CExportStandardPages() override;

    BOOL Create(CWnd* sheet) override;
    CWnd* Page(int step) override;

    void SetProjectPath(const CString& path) override;
    std::vector<CString> GetProjectFiles() override;

    void SetSourceBitCount(int bits) override;
    void SetOriginalSize(int width, int height) override;
    BOOL GetOutputSize(int* width, int* height) override;
    int GetExportType() override;
    BOOL GetPackageForScorm() override;
    void SaveTypeSettings() override;

    void SetFormats(const BITMAPINFOHEADER& output, const WAVEFORMATEX* sound, const ExportFrameStatistics& statistics,
                    int width, int height) override;
    void LoadSettings(int type, BOOL scorm) override;
    BOOL ValidateSettings() override;
    void SaveCodecSettings() override;
    const CExportSettings& Settings() override;
    const COMPVARS* AviVideo() override;
    const WAVEFORMATEX* AviAudio() override;

    void SetExportType(int type, BOOL scorm) override;
    CString GetExportPath() override;
    void SelectPath() override;
    void SaveFilePath() override;
    void EnableDestination(BOOL enable) override;
    void ShowProgress(LONG frame, LONG count) override;

    CExportSettings m_settings;
    CExportWizPage1 m_page1;
    CExportWizPage2 m_page2;
    CExportWizPage3 m_page3;
    CExportWizPage4 m_page4;

private:
    // The sheet's formats as page 3 keeps them.
    BITMAPINFOHEADER m_output {};
    std::vector<BYTE> m_sound;
};

// Runs the export wizard modally over a saved project file with the
// wizard's own pages and the project files behind it: the main window's
// export command.
INT_PTR RunExportWizard(CWnd* parent, const CString& projectPath);
