#include "sitewizard/DoravelDlg.h"
#include "sitewizard/WizardDialogs.h"

// The generator asks through the dimensions dialog when a video's file does
// not tell its size.
void AskVideoDimensions(HWND owner, const char* videoPath, int* width, int* height)
{
    CVideoDimensionsDlg dialog(CWnd::FromHandle(owner));
    dialog.m_nWidth = *width;
    dialog.m_nHeight = *height;
    dialog.m_strVideoPath = videoPath ? videoPath : "";
    dialog.DoModal();
    *width = dialog.m_nWidth;
    *height = dialog.m_nHeight;
}
