// The upload page's engine: the data of an upload, the worker thread that
// connects, works out what to send from the upload index, makes the remote
// folders, offers locally deleted files for deletion, sends the files and
// writes the new index, and the waits of the user interface thread for it.
//
// The worker reports to the page's window (m_hWnd): it posts
// UM_CONNECTING (wParam: the reconnection attempt, 0 for the first
// connection), UM_CONNECTED and UM_UPLOAD_FINISHED (not after a cancel), and
// sends UM_FILE_PROGRESS (wParam: DWORD[2] bytes done and total; lParam: the
// remote path) and UM_ASK_DELETE (wParam: the question; the result is the
// answer: 0 Yes, 1 Yes to All, 2 No, 3 No to All). Once the cancel flag is
// set it sends nothing more, so a user interface thread waiting for it
// cannot be waited for in turn. The thread's exit code is 0 after a
// complete upload, else the code of what failed; m_strError then describes
// it for the page to show.
//
// The window half (UploadProgressPage.cpp) shows what the worker reports:
// the status line, the current file, the byte counter and the progress bar,
// the delete prompt, and at the end the error or the success; StartUpload
// calls ResetControls for the controls.
#pragma once

#include <afxwin.h>
#include <wininet.h>

#include <atomic>

#include "uploader/UploadIndex.h"

#define UM_CONNECTING (WM_USER + 1)
#define UM_CONNECTED (WM_USER + 2)
#define UM_UPLOAD_FINISHED (WM_USER + 3)
#define UM_FILE_PROGRESS (WM_USER + 4)
#define UM_ASK_DELETE (WM_USER + 5)
// To the main window: wParam 0 shows the settings page again.
#define UM_SHOW_PAGE (WM_USER + 1)

class CUploadProgressDlg : public CDialog {
public:
    enum { IDD = 130 };
    // The size of the chunks a file is sent in.
    static constexpr DWORD kChunkSize = 10240;

    explicit CUploadProgressDlg(CWnd* parent = nullptr);
    ~CUploadProgressDlg() override;

    // Stores the upload's data (a leading "ftp://" off the address, trailing
    // "/" off the destination), opens the root Internet handle and starts
    // the worker. Without a root handle the net library's text of the error
    // is shown and the page cancels. Answers 1.
    BOOL StartUpload(const char* settingsFile, const char* serverAddress, const char* userName, const char* password,
                     const char* destinationFolder, const char* siteFolder, UINT reconnectAttempts, int entire);

    // Waits for the worker to end (carrying out the messages it sends
    // meanwhile), closes its handle and answers its exit code.
    DWORD WaitForWorker();
    // The cancel operation's engine: with a worker running, sets the cancel
    // flag, closes the root handle (which breaks off its calls) and waits
    // for it; the handles are cleared. Answers the worker's exit code (0
    // when none ran).
    DWORD StopUpload();
    // Closes the connection and the root handle where they are set.
    void CloseHandles();

    void OnCancel() override;
    // Enter does nothing on the page.
    void OnOK() override { }

    HANDLE GetWorkerThread() const { return m_hThread; }
    const CString& GetErrorText() const { return m_strError; }

    // The worker's steps (they run on the worker thread).
    DWORD Connect();
    DWORD Reconnect();
    DWORD UploadFiles();
    DWORD TransferFile(const CString& localPath, const CString& remotePath, DWORD& bytesDone, DWORD bytesTotal);

    // The codes of failures that no failing call gave.
    static constexpr DWORD kIndexFailed = ERROR_INVALID_DATA;
    static constexpr DWORD kBadRemoteFolder = ERROR_BAD_PATHNAME;
    static constexpr DWORD kIndexNotWritten = ERROR_WRITE_FAULT;

protected:
    // The page's controls at the start of an upload (the dialog half).
    virtual void ResetControls();

    afx_msg LRESULT OnConnecting(WPARAM attempt, LPARAM);
    afx_msg LRESULT OnConnected(WPARAM, LPARAM);
    afx_msg LRESULT OnUploadFinished(WPARAM, LPARAM);
    afx_msg LRESULT OnFileProgress(WPARAM counts, LPARAM remotePath);
    afx_msg LRESULT OnAskDelete(WPARAM question, LPARAM);
    afx_msg void OnCloseButton();
    void SetStatus(UINT stringId);
    // The delete prompt while it is open: a cancel then ends it first, as
    // the worker waits for its answer.
    CDialog* m_pPrompt = nullptr;
    bool m_bCancelAfterPrompt = false;
    void ShowCurrentFile(BOOL show);
    DECLARE_MESSAGE_MAP()

    static DWORD WINAPI UploadThreadProc(LPVOID parameter);
    // A connection with the stored server, login and mode.
    HINTERNET OpenConnection();
    // Connects in the current mode: 0; 1 when cancelled meanwhile; else the
    // failure's code, with UM_UPLOAD_FINISHED posted.
    DWORD ConnectInMode();

    bool Cancelled() const { return m_nCancel.load() != 0; }
    void Post(UINT message, WPARAM wParam = 0);
    // Sends unless the upload was cancelled (then answers `otherwise`).
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT otherwise);
    void SendProgress(DWORD bytesDone, DWORD bytesTotal, const CString& remotePath);

    CString m_strSettingsFile;
    CString m_strServerAddress;
    CString m_strUserName;
    CString m_strPassword;
    CString m_strDestinationFolder;
    CString m_strSiteFolder;
    UINT m_nReconnectAttempts = 0;
    int m_nEntire = 0;
    DWORD m_dwPassiveFlag = 0;
    HINTERNET m_hInternet = nullptr;
    HINTERNET m_hConnection = nullptr;
    HANDLE m_hThread = nullptr;
    DWORD m_dwThreadId = 0;
    std::atomic<LONG> m_nCancel { 0 };
    CString m_strError;
};
