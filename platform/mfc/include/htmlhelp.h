// HTML help: a help "file" is a folder of HTML pages, opened in the user's
// browser.
//
// HtmlHelpA(caller, folder, HH_HELP_CONTEXT, number) opens the page the
// folder's "contexts.txt" gives for the context number; each line of that
// file reads "<number> <page>" (blank lines and lines starting with '#' are
// skipped), the page named relative to the folder. HH_DISPLAY_TOPIC opens the
// page named by data, or "index.htm" for NULL; "folder::/page.htm" names a
// page inside the folder too. A page name must stay inside the folder: an
// absolute name, a backslash or a ".." part is refused.
//
// The page goes to "xdg-open" as its one argument, through the process's one
// spawn primitive (win32/process.h), whose hook tests install. No help
// window of our own opens, so the answer is always NULL; a help
// folder, map entry or page that is missing is reported to the user in a
// message box, as the help system does.
#pragma once

#include <win32/base.h>

#include <string>

#define HH_DISPLAY_TOPIC 0x0000
#define HH_HELP_FINDER 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_DISPLAY_INDEX 0x0002
#define HH_HELP_CONTEXT 0x000F
#define HH_CLOSE_ALL 0x0012

HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);
inline constexpr auto& HtmlHelp = HtmlHelpA;

namespace lintavo::help {

// The page a help call opens, or an empty text when there is none (the
// folder, the map entry or the page is missing, or the name leaves the
// folder).
std::string PageForContext(const std::string& folder, DWORD context);
std::string PageForTopic(const std::string& folder, const std::string& topic);

} // namespace lintavo::help
