// Files per second and megabytes per second of the upload worker (a full
// upload, as "Upload Entire Project" starts it) to pyftpdlib on
// 127.0.0.1:21 in passive mode: 500 files of 10 KB in 10 folders, then one
// file of 200 MB. Beside each, lftp's "mirror -R" of the same tree to the
// same server in the same run. Times are wall-clock, from the start of the
// upload to the last file's final reply; the server runs as its own
// process on the same machine. Needs the port, so it runs as root like the
// tests.
#include "uploader/UploadProgressDlg.h"

#include "testing/FtpServer.h"
#include "testing/ScratchFolder.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

LRESULT CALLBACK QuietWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_ASK_DELETE)
        return 3; // No to All: nothing is deleted
    if (message >= UM_CONNECTING && message <= UM_FILE_PROGRESS)
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

// One full upload of the site to /worker on the server; seconds, or -1.
double UploadWithWorker(const std::string& site)
{
    std::string settings = site + "/serversettings.ulm";
    WritePrivateProfileStringA("FtpServer", "DefaultConnectionMode", "Passive", settings.c_str());
    fs::remove(site + "/index.ulm");
    HWND window
        = CreateWindowExA(0, "BenchUpload", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CUploadProgressDlg page;
    page.Attach(window);
    auto start = Clock::now();
    page.StartUpload(settings.c_str(), "127.0.0.1", "user", "secret", "/worker", site.c_str(), 0, 1);
    HANDLE worker = page.GetWorkerThread();
    while (worker && MsgWaitForMultipleObjects(1, &worker, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
    DWORD code = page.WaitForWorker();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    page.CloseHandles();
    page.Detach();
    DestroyWindow(window);
    if (code != 0)
        std::fprintf(stderr, "the worker failed (%u): %s\n", unsigned(code), page.GetErrorText().GetString());
    return code == 0 ? seconds : -1;
}

double UploadWithLftp(const std::string& site, int port)
{
    std::string command = "lftp -e 'set cmd:fail-exit yes; set ftp:passive-mode on; set net:max-retries 1; "
                          "mirror -R --no-perms --exclude-glob *.ulm \""
        + site + "\" /lftp; quit' -u user,secret ftp://127.0.0.1:" + std::to_string(port) + " > /dev/null";
    auto start = Clock::now();
    int status = std::system(command.c_str());
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return status == 0 ? seconds : -1;
}

} // namespace

int main()
{
    WNDCLASSA window_class {};
    window_class.lpfnWndProc = QuietWindowProc;
    window_class.lpszClassName = "BenchUpload";
    RegisterClassA(&window_class);

    ScratchFolder scratch("bench-upload");
    std::string root = scratch / "root";
    fs::create_directories(root);
    PyFtpOptions options;
    options.port = 21;
    PyFtpServer server(root, scratch / "server.log", options);
    if (!server.ok()) {
        std::fprintf(stderr, "pyftpdlib did not start on port 21\n");
        return 1;
    }

    std::string small = scratch / "small";
    std::string chunk(10 * 1024, 'x');
    for (int i = 0; i < 500; ++i) {
        std::string folder = small + "/folder" + std::to_string(i % 10);
        fs::create_directories(folder);
        chunk[0] = char('a' + i % 26);
        ScratchFolder::Write(folder + "/page" + std::to_string(i) + ".htm", chunk);
    }
    std::string large = scratch / "large";
    fs::create_directories(large);
    {
        std::string block(1 << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = char(i * 131 + (i >> 9));
        FILE* file = std::fopen((large + "/movie.flv").c_str(), "wb");
        for (int i = 0; i < 200; ++i)
            std::fwrite(block.data(), 1, block.size(), file);
        std::fclose(file);
    }

    std::printf("%-34s %12s %12s\n", "", "worker", "lftp mirror");
    double worker_small = UploadWithWorker(small);
    fs::remove_all(root + "/worker");
    double lftp_small = UploadWithLftp(small, server.port());
    std::printf("%-34s %12.1f %12.1f\n", "500 files of 10 KB: files/s", worker_small > 0 ? 500 / worker_small : 0.0,
                lftp_small > 0 ? 500 / lftp_small : 0.0);
    fs::remove_all(root + "/lftp");
    double worker_large = UploadWithWorker(large);
    fs::remove_all(root + "/worker");
    double lftp_large = UploadWithLftp(large, server.port());
    std::printf("%-34s %12.1f %12.1f\n", "one file of 200 MB: MB/s", worker_large > 0 ? 200 / worker_large : 0.0,
                lftp_large > 0 ? 200 / lftp_large : 0.0);
    return worker_small > 0 && lftp_small > 0 && worker_large > 0 && lftp_large > 0 ? 0 : 1;
}
