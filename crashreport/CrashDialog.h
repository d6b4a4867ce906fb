// The report dialog (dialog 310) and the report page.
//
// The dialog opens with "Generating crash report..." and both buttons
// disabled. Half a second after its first paint it fills the text template
// with the report, shows it and enables the buttons. "Prepare report" writes
// the page into the user's private temporary folder and opens exactly that
// file; "Cancel" ends without a page. Escape and the close box do nothing:
// the dialog ends only by one of its buttons.
#pragma once

#include "crashreport/ReportContext.h"

#include <user/winuser.h>

#include <string>

namespace lintavo::fennick {

// The module whose resources (dialog, strings, templates) the report uses.
void SetReportInstance(HINSTANCE instance);
HINSTANCE ReportInstance();
// The ids of that module's "Generating crash report..." text and of the
// address the page's form posts to; Fennick's own until a program with a
// string table of its own sets them.
void SetReportTextIds(UINT generating, UINT address);

// The dialog procedure; WM_INITDIALOG's parameter is the ReportContext.
INT_PTR CALLBACK CrashDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Shows dialog 310 modally, without owner, over the report; its result
// (1 once a button ended it, -1 when it could not be shown).
INT_PTR ShowCrashDialog(const ReportContext& report);

// Where the page goes: "BugReport.htm" in the private temporary folder.
std::string ReportPagePath();
// Fills the HTML template with the dialog's report, writes it to the page's
// path (replacing whatever is there, a planted link included, never
// following it) and opens it. False, after telling the user why, when the
// page could not be written or opened.
bool WriteReportPage();

} // namespace lintavo::fennick
