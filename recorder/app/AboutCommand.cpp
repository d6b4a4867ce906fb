// Help > About...: the About dialog over the main window, with the record
// key kept away while it is open.
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/RavloDlg.h"

#include "recorder/editor/AboutDlg.h"

void CRavloDlg::OnAbout()
{
    CAboutDlg dialog(this);
    CRecordHotKeyGuard guard(*this);
    RunModalDialog(dialog);
}
