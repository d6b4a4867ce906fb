// The upload worker and the user interface thread's side of it.
#include "uploader/UploadProgressDlg.h"

#include "uploader/FtpConnection.h"
#include "uploader/ServerSettings.h"
#include "uploader/resource.h"

#include <set>
#include <string>
#include <vector>

using namespace lintavo::uploader;

namespace {

// "/www/site" and "\images\logo.gif" give "/www/site/images/logo.gif". The relative path brings
// the separator, so the destination must not end in one.
CString RemotePath(const CString& destination, const CString& relativePath)
{
    CString remote = destination + relativePath;
    remote.Replace('\\', '/');
    return remote;
}

// The code of the failing call just made; never 0, so a failure stays one.
DWORD FailureCode()
{
    DWORD code = GetLastError();
    return code ? code : DWORD(ERROR_GEN_FAILURE);
}

} // namespace

CUploadProgressDlg::CUploadProgressDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
}

CUploadProgressDlg::~CUploadProgressDlg()
{
    // The worker uses this object through its raw pointer, so it has to end before the members are
    // destroyed.
    StopUpload();
}

// Copies all values into members before the thread exists, so the worker never touches the
// settings page. The answer is TRUE even when the start fails; that shows in the message and in
// the return to the settings page.
BOOL CUploadProgressDlg::StartUpload(const char* settingsFile, const char* serverAddress, const char* userName,
                                     const char* password, const char* destinationFolder, const char* siteFolder,
                                     UINT reconnectAttempts, int entire)
{
    m_strSettingsFile = settingsFile;
    m_strServerAddress = ServerHostName(serverAddress);
    m_strUserName = userName;
    m_strPassword = password;
    // As the folder browser gives it: "/www/site", never "/www/site/".
    m_strDestinationFolder = destinationFolder;
    // A destination of "/" becomes empty here, and RemotePath still yields "/index.htm", because
    // the relative path starts with a separator.
    m_strDestinationFolder.TrimRight('/');
    m_strSiteFolder = siteFolder;
    m_nReconnectAttempts = reconnectAttempts;
    m_nEntire = entire;
    m_strError.Empty();
    ResetControls();

    InternetAttemptConnect(0);
    m_hInternet = InternetOpenA(kUploaderAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (m_hInternet) {
        // Cleared before the thread starts; a 1 left from an earlier cancelled upload would stop
        // the new worker at its first check.
        m_nCancel = 0;
        m_hThread = CreateThread(nullptr, 0, UploadThreadProc, this, 0, &m_dwThreadId);
        if (m_hThread)
            return TRUE;
    }
    CString caption;
    caption.LoadString(IDS_ERROR);
    CString text = InternetErrorText(GetLastError());
    if (!text.IsEmpty())
        MessageBoxA(m_hWnd, text, caption, MB_OK | MB_ICONERROR);
    // Reached when either the session or the thread could not be made. OnCancel also closes a
    // session that was opened before the thread failed.
    OnCancel();
    return TRUE;
}

// The worker's body: its result becomes the thread's exit code, which WaitForWorker collects. A
// nonzero result of Connect ends it before any file is looked at.
DWORD WINAPI CUploadProgressDlg::UploadThreadProc(LPVOID parameter)
{
    auto* page = static_cast<CUploadProgressDlg*>(parameter);
    if (DWORD code = page->Connect())
        return code;
    return page->UploadFiles();
}

void CUploadProgressDlg::Post(UINT message, WPARAM wParam)
{
    ::PostMessageA(m_hWnd, message, wParam, 0);
}

LRESULT CUploadProgressDlg::Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT otherwise)
{
    // After a cancel the worker asks nothing more and goes on with the caller's substitute answer.
    // Otherwise the call blocks until the window's thread has handled the message.
    if (Cancelled())
        return otherwise;
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

void CUploadProgressDlg::SendProgress(DWORD bytesDone, DWORD bytesTotal, const CString& remotePath)
{
    // The array and the path are passed by address. That works because SendMessage returns only
    // after they were handled; a posted message would find them gone.
    DWORD counts[2] = { bytesDone, bytesTotal };
    Send(UM_FILE_PROGRESS, reinterpret_cast<WPARAM>(counts), reinterpret_cast<LPARAM>(remotePath.GetString()), 0);
}

HINTERNET CUploadProgressDlg::OpenConnection()
{
    return InternetConnectA(m_hInternet, m_strServerAddress, INTERNET_DEFAULT_FTP_PORT, m_strUserName, m_strPassword,
                            INTERNET_SERVICE_FTP, m_dwPassiveFlag, 0);
}

DWORD CUploadProgressDlg::ConnectInMode()
{
    m_hConnection = OpenConnection();
    // Tested before the handle: a cancel closes the session, so a missing connection is then its
    // result and no failure to report to the page.
    if (Cancelled())
        return 1;
    if (!m_hConnection) {
        // The code is taken before Post, which may change the last error.
        DWORD code = FailureCode();
        Post(UM_UPLOAD_FINISHED);
        return code;
    }
    return 0;
}

DWORD CUploadProgressDlg::Connect()
{
    m_dwPassiveFlag = ReadConnectionMode(m_strSettingsFile);
    if (DWORD code = ConnectInMode())
        return code;
    if (!TestDataConnection(m_hConnection)) {
        // The other mode, once.
        InternetCloseHandle(m_hConnection);
        // The exclusive or turns the passive flag on when it was off and off when it was on.
        m_dwPassiveFlag ^= INTERNET_FLAG_PASSIVE;
        if (DWORD code = ConnectInMode())
            return code;
        if (!TestDataConnection(m_hConnection)) {
            m_strError.LoadString(IDS_NO_DATA_CONNECTION);
            Post(UM_UPLOAD_FINISHED);
            return 1;
        }
    }
    // Only a mode whose data connection passed the test is stored, so the next upload starts with
    // the one that worked.
    WriteConnectionMode(m_strSettingsFile, m_dwPassiveFlag);
    Post(UM_CONNECTED);
    return 0;
}

// Keeps the mode Connect settled on and tests no data connection. It posts nothing either, since
// the retry loop in UploadFiles reports the outcome.
DWORD CUploadProgressDlg::Reconnect()
{
    if (m_hConnection) {
        InternetCloseHandle(m_hConnection);
        m_hConnection = nullptr;
    }
    m_hConnection = OpenConnection();
    return m_hConnection ? 0 : FailureCode();
}

// Works in a fixed order: compare, make the remote folders, delete, send, write the index. The
// folders come before the files because a file can only be opened in a folder that exists.
DWORD CUploadProgressDlg::UploadFiles()
{
    CUploadIndex index(m_strSiteFolder);
    // A damaged index was reported by its message: nothing is deleted,
    // nothing sent and the index stays as it is, since its records before
    // the damage would otherwise be taken for deleted files.
    if (!index.BuildUploadList()) {
        if (!Cancelled())
            Post(UM_UPLOAD_FINISHED);
        return kIndexFailed;
    }
    // The reference stays valid through the whole upload: RecordUpload and RecordDeletion change
    // only the new index, never the lists read here.
    const UploadRecordList& files = m_nEntire ? index.GetCurrentFiles() : index.GetUploadList();

    // The set names each folder once, however many files it holds, and sorts a parent before its
    // children: "/www/site" comes before "/www/site/images".
    std::set<std::string> folders;
    for (const UploadRecord& file : files) {
        CString remote = RemotePath(m_strDestinationFolder, file.m_strRelativePath);
        int slash = remote.ReverseFind('/');
        // A file directly in the root, such as "/index.htm", has its slash at 0 and needs no
        // folder.
        if (slash > 0)
            folders.insert(remote.Left(slash).str());
    }
    for (const std::string& name : folders) {
        if (Cancelled())
            return 0;
        CString folder(name);
        bool wellFormed = folder[0] == '/';
        if (EnsureRemoteDirectory(m_hConnection, folder))
            continue;
        // A destination without a leading '/' gets its own code, in place of the last error.
        DWORD code = wellFormed ? FailureCode() : kBadRemoteFolder;
        m_strError = "Failed to create/select remote directory:\n" + folder;
        if (code == ERROR_INTERNET_EXTENDED_ERROR)
            AppendServerResponse(m_strError);
        if (!Cancelled())
            Post(UM_UPLOAD_FINISHED);
        return code;
    }

    // Files deleted locally since the last upload. A file deleted on the
    // server leaves the new index; one kept there stays in it, so the next
    // update asks again.
    LRESULT answer = 2;
    for (const UploadRecord& deleted : index.GetDeletedFiles()) {
        if (Cancelled())
            return 0;
        CString remote = RemotePath(m_strDestinationFolder, deleted.m_strRelativePath);
        // Answer 0 deletes this file, 1 deletes it and all later ones without asking again, 3 ends
        // the questions and any other keeps the file. Starting with 2 makes the first file ask,
        // and a cancelled Send answers 3.
        if (answer != 1) {
            CString question;
            question.Format(IDS_ASK_DELETE, remote.GetString());
            answer = Send(UM_ASK_DELETE, reinterpret_cast<WPARAM>(question.GetString()), 0, 3);
        }
        if (answer == 3)
            break;
        if (answer == 0 || answer == 1) {
            FtpDeleteFileA(m_hConnection, remote);
            index.RecordDeletion(deleted);
        }
    }

    DWORD bytesDone = 0;
    DWORD bytesTotal = m_nEntire ? index.GetTotalSize() : index.GetUploadSize();
    UINT attempts = 0;
    DWORD pending = 0;
    // `i` moves on only after a success, so a file is sent again after a reconnection. `attempts`
    // is cleared only then too, so reconnections that work also use up the limit: with a limit of
    // 2, a file that fails, reconnects, fails, reconnects and fails a third time ends the upload.
    for (size_t i = 0; i < files.size() && !pending;) {
        if (Cancelled())
            return 0;
        const UploadRecord& file = files[i];
        CString local = m_strSiteFolder + file.m_strRelativePath;
        CString remote = RemotePath(m_strDestinationFolder, file.m_strRelativePath);
        DWORD before = bytesDone;
        DWORD result = TransferFile(local, remote, bytesDone, bytesTotal);
        if (result == 0) {
            index.RecordUpload(file);
            ++i;
            attempts = 0;
            continue;
        }
        while (attempts < m_nReconnectAttempts && !Cancelled()) {
            // Takes back the bytes of the broken transfer, which would otherwise be counted twice
            // when the file starts again.
            bytesDone = before;
            ++attempts;
            Post(UM_CONNECTING, attempts);
            result = Reconnect();
            if (result == 0)
                break;
        }
        // A limit of 0 skips the loop above and arrives here with the transfer's own code. A
        // cancel just after a good reconnection has result 0 and gets the cancelled code, so that
        // `pending` is never 0 here.
        if (result != 0 || Cancelled()) {
            pending = result ? result : DWORD(ERROR_INTERNET_OPERATION_CANCELLED);
            break;
        }
        Post(UM_CONNECTED); // and the same file again, from its start
    }

    // Files sent before a failure stay recorded.
    if (!index.WriteIndexFile() && !pending)
        pending = kIndexNotWritten;
    if (!Cancelled())
        Post(UM_UPLOAD_FINISHED);
    return pending;
}

// Answers 0 or the code of the first failure, with its text in m_strError. bytesDone grows with
// every chunk written, also when a later one fails, and the caller sets it back.
DWORD CUploadProgressDlg::TransferFile(const CString& localPath, const CString& remotePath, DWORD& bytesDone,
                                       DWORD bytesTotal)
{
    std::vector<char> buffer(kChunkSize);
    HANDLE local
        = CreateFileA(localPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (local == INVALID_HANDLE_VALUE) {
        DWORD code = FailureCode();
        m_strError = "Failed to open the local file:\n" + localPath;
        // Returns at once, since no remote handle is open yet and the server has nothing to add to
        // a local failure.
        return code;
    }
    DWORD code = 0;
    SendProgress(bytesDone, bytesTotal, remotePath);
    HINTERNET remote = FtpOpenFileA(m_hConnection, remotePath, GENERIC_WRITE, FTP_TRANSFER_TYPE_BINARY, 1);
    if (!remote) {
        code = FailureCode();
        m_strError = "Failed to create/open the remote file:\n" + remotePath;
    }
    while (remote && !code) {
        SendProgress(bytesDone, bytesTotal, remotePath);
        DWORD read = 0;
        if (!ReadFile(local, buffer.data(), kChunkSize, &read, nullptr)) {
            code = FailureCode();
            m_strError = "Failed to read from the local file:\n" + localPath;
            break;
        }
        // A successful read of 0 bytes is the end of the file. An empty file ends here in the
        // first round and still leaves an empty remote file.
        if (read == 0)
            break;
        DWORD written = 0;
        // Fewer bytes written than read is a failure as well, since the loop never sends the rest
        // of a chunk again.
        if (!InternetWriteFile(remote, buffer.data(), read, &written) || written != read) {
            code = FailureCode();
            m_strError = "Failed to write to the remote file:\n" + remotePath;
            break;
        }
        bytesDone += written;
    }
    if (remote) {
        // The server's final reply says whether it kept the file: a file it
        // refused must not be recorded as sent.
        if (!InternetCloseHandle(remote) && !code) {
            code = FailureCode();
            m_strError = "Failed to write to the remote file:\n" + remotePath;
        }
    }
    // The failures of opening, writing and closing the remote file all meet here, so the server's
    // reply is added in one place.
    if (code == ERROR_INTERNET_EXTENDED_ERROR)
        AppendServerResponse(m_strError);
    CloseHandle(local);
    return code;
}

// Must run on the window's thread: the worker would wait for its own end. The handle is closed and
// cleared at the end, so a second call answers 0 at once.
DWORD CUploadProgressDlg::WaitForWorker()
{
    if (!m_hThread)
        return 0;
    // Messages the worker sends meanwhile are carried out, so that it is
    // never left waiting for this thread while this thread waits for it.
    for (;;) {
        // WAIT_OBJECT_0 means the thread has ended, and one more means that a sent message is
        // waiting.
        DWORD woken = MsgWaitForMultipleObjects(1, &m_hThread, FALSE, INFINITE, QS_SENDMESSAGE);
        if (woken != WAIT_OBJECT_0 + 1)
            break;
        MSG message;
        // Peeking is what runs the sent messages; PM_NOREMOVE leaves posted ones in the queue for
        // the normal message loop.
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
    DWORD code = 0;
    GetExitCodeThread(m_hThread, &code);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_dwThreadId = 0;
    return code;
}

void CUploadProgressDlg::CloseHandles()
{
    CloseInternetHandles(m_hConnection, m_hInternet);
}

// May be called at any time and repeatedly: without a thread it only closes what is still open and
// answers 0.
DWORD CUploadProgressDlg::StopUpload()
{
    DWORD code = 0;
    if (m_hThread) {
        if (m_hInternet) {
            // The flag is set before the session is closed. Closing makes the worker's pending
            // network calls fail, and it must then already see the cancel, or it would take the
            // failure for a lost connection and try to reconnect.
            m_nCancel = 1;
            InternetCloseHandle(m_hInternet);
            m_hInternet = nullptr;
        }
        code = WaitForWorker();
    }
    // The connection ended with its root handle.
    m_hConnection = nullptr;
    // Still open only when no worker was there to stop, as when the thread could not be created.
    if (m_hInternet)
        InternetCloseHandle(m_hInternet);
    m_hInternet = nullptr;
    return code;
}

void CUploadProgressDlg::OnCancel()
{
    if (m_pPrompt) {
        // The worker waits in the prompt, which runs below this call: the
        // wait for the worker could never end here.
        m_bCancelAfterPrompt = true;
        m_pPrompt->EndDialog(IDCANCEL);
        return;
    }
    ShowCurrentFile(FALSE);
    if (m_hThread) {
        BeginWaitCursor();
        StopUpload();
        EndWaitCursor();
    }
    // Also covers the case without a thread, where the session may still be open; after the call
    // above it finds nothing left to do.
    StopUpload();
    // Posted, not sent, so the main window changes the page only after this handler has finished.
    if (CWnd* parent = GetParent())
        parent->PostMessage(UM_SHOW_PAGE, 0, 0);
    CDialog::OnCancel();
}
