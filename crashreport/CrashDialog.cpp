// The report dialog and the report page.
#include "crashreport/CrashDialog.h"

#include "crashreport/ReportTemplate.h"
#include "crashreport/resource.h"

#include <shellapi.h>
#include <user/controls.h>
#include <win32/atomic_file.h>
#include <win32/file.h>
#include <win32/global_memory.h>
#include <win32/msgbox.h>

#include <atomic>

namespace lintavo::fennick {
namespace {

// Timer ids are per dialog. CrashDialogProc compares WM_TIMER's parameter with this one before it
// builds the report.
constexpr UINT_PTR kReportTimer = 1;
constexpr UINT kReportDelayMs = 500;

// Null until SetReportInstance runs, which has to happen before the dialog opens: the dialog, its
// strings and both templates are looked up in this module.
std::atomic<HINSTANCE> g_instance { nullptr };
// The report the open dialog shows.
const ReportContext* g_report = nullptr;
// Set when the dialog's one timer was started; never cleared.
bool g_timer_started = false;
std::atomic<UINT> g_generating_id { IDS_GENERATING_REPORT };
std::atomic<UINT> g_address_id { IDS_REPORT_ADDRESS };

// The buffer starts zeroed, so a string that cannot be loaded comes back as empty text. Longer
// strings are cut to 255 bytes and the terminator.
std::string LoadText(UINT id)
{
    char text[256] = {};
    LoadStringA(ReportInstance(), id, text, sizeof text);
    return text;
}

// Runs on the timer's first tick. The buttons are enabled even when no template could be loaded,
// because the dialog ends only by a button and would otherwise stay open for good.
void ShowReport(HWND dialog)
{
    // A timer repeats until it is killed. It goes first because a failed filling shows a message
    // box, whose own message loop could deliver the next tick and start a second filling.
    KillTimer(dialog, kReportTimer);
    if (HGLOBAL block = FillReportTemplate(ReportInstance(), "BugReportTxt", g_report, ValueForm::Text)) {
        FillApplicationFields(block, ValueForm::Text);
        SetDlgItemTextA(dialog, IDC_REPORT_TEXT, BlockText(block).c_str());
        GlobalFree(block);
    }
    EnableWindow(GetDlgItem(dialog, IDC_PREPARE_REPORT), TRUE);
    EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
}

} // namespace

void SetReportInstance(HINSTANCE instance)
{
    g_instance = instance;
}

HINSTANCE ReportInstance()
{
    return g_instance.load();
}

void SetReportTextIds(UINT generating, UINT address)
{
    g_generating_id = generating;
    g_address_id = address;
}

// Empty when the folder cannot be had: GetTempPathA answers 0 on failure and the needed size when
// the buffer is too small. The folder ends in a separator, so the file name is appended directly.
std::string ReportPagePath()
{
    char folder[MAX_PATH + 1] = {};
    DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder)
        return {};
    return std::string(folder) + "BugReport.htm";
}

// Fills a fresh block instead of reusing the dialog's text, since the page needs the other
// template and escaped values. It reads g_report, so it belongs within the life of the dialog that
// set it.
bool WriteReportPage()
{
    std::string path = ReportPagePath();
    HGLOBAL block = FillReportTemplate(ReportInstance(), "BugReportHtml", g_report, ValueForm::Html);
    bool written = false;
    if (block && !path.empty()) {
        FillApplicationFields(block, ValueForm::Html);
        ReplacePlaceholder(block, "##ReportAddress##", LoadText(g_address_id).c_str(), ValueForm::Html);
        std::string page = BlockText(block);
        written = WriteFileAtomically(path.c_str(), page.data(), page.size());
    }
    // Freed on every path before a message box or the browser comes up; the page's text was
    // already copied out of the block.
    if (block)
        GlobalFree(block);
    if (!written) {
        std::string text = "The report page could not be written";
        text += path.empty() ? "." : " to " + path + ".";
        MessageBoxA(nullptr, text.c_str(), "Fennick", MB_OK | MB_ICONERROR);
        return false;
    }
    // Exactly the page written for this report, an absolute path; the
    // shell has finished once the opener runs.
    HINSTANCE opened = ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteA reports success by a value above 32; it is an error code otherwise, not a real
    // instance handle.
    if (reinterpret_cast<INT_PTR>(opened) <= 32) {
        std::string text = "The report page was written to " + path + " but no browser could be started to open it.";
        MessageBoxA(nullptr, text.c_str(), "Fennick", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

INT_PTR CALLBACK CrashDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        g_report = reinterpret_cast<const ReportContext*>(lparam);
        SetDlgItemTextA(dialog, IDC_REPORT_TEXT, LoadText(g_generating_id).substr(0, 79).c_str());
        return TRUE;
    case WM_PAINT:
        // Starting the timer at the first paint lets the user see the "generating" text before the
        // collecting keeps this thread busy. Later paints must not restart it, or the report would
        // be built again.
        if (!g_timer_started) {
            SetTimer(dialog, kReportTimer, kReportDelayMs, nullptr);
            g_timer_started = true;
        }
        return FALSE; // painted by the default processing
    case WM_TIMER:
        if (wparam == kReportTimer)
            ShowReport(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_PREPARE_REPORT:
            // The result is not needed here: WriteReportPage has already told the user of a
            // failure, and the dialog ends with 1 either way, which RunReporter counts as a report
            // that was shown.
            WriteReportPage();
            EndDialog(dialog, 1);
            break;
        case IDOK: // the "Cancel" button
            EndDialog(dialog, 1);
            break;
        default:
            break; // Escape and the close box included
        }
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR ShowCrashDialog(const ReportContext& report)
{
    // The report's address travels as the parameter of WM_INITDIALOG into g_report. The call
    // returns only after the dialog has ended, so the caller's report outlives each use the dialog
    // makes of it.
    return DialogBoxParamA(ReportInstance(), MAKEINTRESOURCEA(IDD_CRASH_REPORT), nullptr, CrashDialogProc,
                           reinterpret_cast<LPARAM>(&report));
}

} // namespace lintavo::fennick
