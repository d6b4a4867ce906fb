// What the main window does with the program's start: the start-up chooser
// when the command line is empty, the project it names otherwise; and the
// File menu's Properties command.
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/app/StartupDialog.h"
#include "recorder/editor/ProjectPropertiesDlg.h"
#include "recorder/resources/resource.h"

void CRavloDlg::RunStartupDialog()
{
    // The chooser greets the program's main window, to which it posts the
    // choice; another window of this class (a test's) starts empty.
    CWinApp* app = AfxGetApp();
    if (!app || app->m_pMainWnd != this)
        return;
    // Its result is not used: a choice arrives as the command it posted,
    // once this window's loop runs.
    CRecordHotKeyGuard guard(*this);
    CStartupDialog dialog(nullptr);
    RunModalDialog(dialog);
}

void CRavloDlg::OpenCommandLineProject(const CString& path)
{
    // Exactly one argument is the project's path (a path with blanks comes
    // as one quoted argument); several open nothing.
    const std::vector<std::string>& arguments = AfxGetArguments();
    if (arguments.size() > 2) {
        MessageBoxFromResources(IDS_TOO_MANY_ARGUMENTS, IDS_PROGRAM_TITLE, MB_OK | MB_ICONWARNING);
        return;
    }
    m_strCommandLineProject = arguments.size() == 2 ? CString(arguments[1].c_str()) : path;
}

void CRavloDlg::OnProjectProperties()
{
    CProjectPropertiesDlg dialog(this);
    dialog.m_strFps = m_settings.m_fpsval;
    dialog.m_strWidth.Format("%d", m_settings.m_w);
    dialog.m_strHeight.Format("%d", m_settings.m_h);
    if (!m_settings.m_bAudioOn) {
        dialog.m_strChannels.LoadString(IDS_AUDIO_NONE);
        dialog.m_bHasAudio = 0;
    } else {
        dialog.m_strChannels.LoadString(m_settings.m_audiochannels == 1 ? IDS_AUDIO_MONO : IDS_AUDIO_STEREO);
        dialog.m_bHasAudio = 1;
    }
    dialog.m_strSampleRate.Format("%d", m_settings.m_iAudioSamplesItem);
    CRecordHotKeyGuard guard(*this);
    RunModalDialog(dialog);
}
