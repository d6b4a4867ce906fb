// The upload page's window half: what the worker reports, shown on the
// user interface thread, and the end of an upload.
#include "uploader/DeletePromptDlg.h"
#include "uploader/FtpConnection.h"
#include "uploader/UploadProgressDlg.h"
#include "uploader/resource.h"

#include <afxcmn.h>

BEGIN_MESSAGE_MAP(CUploadProgressDlg, CDialog)
ON_MESSAGE(UM_CONNECTING, OnConnecting)
ON_MESSAGE(UM_CONNECTED, OnConnected)
ON_MESSAGE(UM_UPLOAD_FINISHED, OnUploadFinished)
ON_MESSAGE(UM_FILE_PROGRESS, OnFileProgress)
ON_MESSAGE(UM_ASK_DELETE, OnAskDelete)
ON_BN_CLICKED(IDC_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

namespace {

void SetProgress(HWND page, int position)
{
    // The position is a percentage: 0 at the start, 100 after a complete upload. A page without
    // the bar is left alone, as GetDlgItem then answers null.
    if (HWND bar = ::GetDlgItem(page, IDC_PROGRESS))
        ::SendMessageA(bar, PBM_SETPOS, WPARAM(position), 0);
}

void EnableControl(HWND page, int id, BOOL enable)
{
    if (HWND control = ::GetDlgItem(page, id))
        ::EnableWindow(control, enable);
}

} // namespace

void CUploadProgressDlg::SetStatus(UINT stringId)
{
    CString text;
    text.LoadString(stringId);
    ::SetDlgItemTextA(m_hWnd, IDC_STATUS, text);
}

void CUploadProgressDlg::ShowCurrentFile(BOOL show)
{
    for (int id : { IDC_CURRENT_GROUP, IDC_CURRENT_FILE })
        if (HWND control = ::GetDlgItem(m_hWnd, id))
            ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void CUploadProgressDlg::ResetControls()
{
    SetProgress(m_hWnd, 0);
    EnableControl(m_hWnd, IDCANCEL, TRUE);
    EnableControl(m_hWnd, IDC_CLOSE, FALSE);
    SetStatus(IDS_CONNECTING);
    ::SetDlgItemTextA(m_hWnd, IDC_BYTE_COUNTER, "");
}

LRESULT CUploadProgressDlg::OnConnecting(WPARAM attempt, LPARAM)
{
    if (attempt == 0) {
        SetStatus(IDS_CONNECTING);
    } else {
        CString text;
        // The first number is the attempt now running, the second the limit of this upload, so the
        // first of three attempts gives 1 and 3.
        text.Format(IDS_RECONNECTING, int(attempt), int(m_nReconnectAttempts));
        ::SetDlgItemTextA(m_hWnd, IDC_STATUS, text);
    }
    return 0;
}

LRESULT CUploadProgressDlg::OnConnected(WPARAM, LPARAM)
{
    SetStatus(IDS_UPLOADING);
    return 0;
}

LRESULT CUploadProgressDlg::OnFileProgress(WPARAM counts, LPARAM remotePath)
{
    // The pointer leads into the worker's own array. It holds because the message is sent, not
    // posted: the worker stays blocked until this handler returns.
    const DWORD* bytes = reinterpret_cast<const DWORD*>(counts);
    DWORD done = bytes[0], total = bytes[1];
    // Computed in double because done * 100 would wrap in a DWORD from 42949673 bytes on. 15000 of
    // 30000 bytes give 50, and a total of 0 gives 0 instead of a division by zero.
    SetProgress(m_hWnd, total ? int(double(done) * 100.0 / double(total)) : 0);
    CString counter;
    counter.Format(IDS_BYTES_UPLOADED, double(done) / 1024.0, double(total) / 1024.0);
    ::SetDlgItemTextA(m_hWnd, IDC_BYTE_COUNTER, counter);
    ::SetDlgItemTextA(m_hWnd, IDC_CURRENT_FILE, reinterpret_cast<const char*>(remotePath));
    ShowCurrentFile(TRUE);
    return 0;
}

// Runs while the worker is blocked in its send, so the value returned here is what lets it go on.
LRESULT CUploadProgressDlg::OnAskDelete(WPARAM question, LPARAM)
{
    CDeletePromptDlg prompt(reinterpret_cast<const char*>(question), this);
    // Set only while DoModal runs, since the prompt lives on this stack frame. The modal loop
    // keeps dispatching the page's messages, so a cancel can arrive in that time.
    m_pPrompt = &prompt;
    LRESULT answer = prompt.DoModal();
    m_pPrompt = nullptr;
    if (m_bCancelAfterPrompt) {
        // The cancel comes once the worker has its answer: it deletes
        // nothing more and is stopped at its next step.
        m_bCancelAfterPrompt = false;
        // Posted rather than called: the cancel waits for the worker, and the worker waits for
        // this handler's result, so a direct call would never return.
        PostMessage(WM_COMMAND, IDCANCEL, 0);
        return CDeletePromptDlg::kNoToAll;
    }
    return answer;
}

LRESULT CUploadProgressDlg::OnUploadFinished(WPARAM, LPARAM)
{
    ShowCurrentFile(FALSE);
    // A cancel that came first has already waited for the worker.
    if (!m_hThread)
        return 0;
    // The error text is read only after this wait, when the worker can no longer write it.
    DWORD code = WaitForWorker();
    if (code != 0) {
        CString caption;
        caption.LoadString(IDS_ERROR);
        if (!m_strError.IsEmpty())
            ::MessageBoxA(m_hWnd, m_strError, caption, MB_OK | MB_ICONERROR);
        // For an extended error the library's text says only that the server returned extended
        // information, so that second box is left out.
        if (code != ERROR_INTERNET_EXTENDED_ERROR) {
            CString text = InternetErrorText(code);
            if (!text.IsEmpty())
                ::MessageBoxA(m_hWnd, text, caption, MB_OK | MB_ICONERROR);
        }
        CloseHandles();
        // The cancel operation tells the main window to show the settings.
        OnCancel();
        return 0;
    }
    CloseHandles();
    SetProgress(m_hWnd, 100);
    SetStatus(IDS_UPLOAD_DONE);
    EnableControl(m_hWnd, IDCANCEL, FALSE);
    EnableControl(m_hWnd, IDC_CLOSE, TRUE);
    return 0;
}

void CUploadProgressDlg::OnCloseButton()
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_CLOSE, 0, 0);
}
