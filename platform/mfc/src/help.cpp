// HTML help over a folder of pages, opened by the user's browser.
#include <htmlhelp.h>

#include <win32/msgbox.h>
#include <win32/process.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace lintavo::help {

namespace {

// Turns a help request into the path of an existing page file and hands that path to xdg-open.
// HtmlHelpA splits the file argument into folder and topic, then asks PageForContext or
// PageForTopic for the page; both end in PageIn, which checks the name and that the file exists.
// An empty string means "no page" throughout and leads to a message box. The entry point returns
// null on every path, even after a successful launch, since no window is created here.
bool IsFile(const std::string& path)
{
    struct stat st { };
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Slashes(std::string path)
{
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

// A page name relative to the help folder that stays inside it.
bool IsSafePage(const std::string& page)
{
    // Backslashes are refused rather than converted, so a page name must use forward slashes; the
    // folder, by contrast, goes through Slashes first.
    if (page.empty() || page[0] == '/' || page.find('\\') != std::string::npos)
        return false;
    std::istringstream parts(page);
    std::string part;
    while (std::getline(parts, part, '/')) {
        // Whole parts are compared: "a/../b.htm" is refused, while "a..b.htm" is an ordinary name
        // and passes.
        if (part == "..")
            return false;
    }
    return true;
}

std::string PageIn(const std::string& folder, const std::string& page)
{
    if (folder.empty() || !IsSafePage(page))
        return {};
    // A relative folder gets "./" so that the launcher cannot take the page
    // for one of its options.
    std::string path = folder[0] == '/' ? folder : "./" + folder;
    if (path.back() != '/')
        path += '/';
    path += page;
    return IsFile(path) ? path : std::string();
}

bool Launch(const std::string& page)
{
    return lintavo::win32::Spawn({ "xdg-open", page }) == ERROR_SUCCESS;
}

} // namespace

std::string PageForContext(const std::string& folder, DWORD context)
{
    std::string directory = Slashes(folder);
    std::ifstream map(directory + "/contexts.txt");
    std::string line;
    while (std::getline(map, line)) {
        // getline strips the line feed alone, so a map written with CRLF line ends would otherwise
        // leave a carriage return on the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        unsigned long number = 0;
        std::string page;
        // A line reads as a decimal number, white space and a page name, so "12 print.htm" answers
        // context 12. Lines that do not parse are passed over like those for other contexts, and
        // text after the page name is ignored.
        if (!(fields >> number >> page) || number != context)
            continue;
        // The first line with the number decides: if its page does not exist the result is empty,
        // and later lines are not tried.
        return PageIn(directory, page);
    }
    return {};
}

std::string PageForTopic(const std::string& folder, const std::string& topic)
{
    return PageIn(Slashes(folder), topic.empty() ? std::string("index.htm") : topic);
}

} // namespace lintavo::help

HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data)
{
    using namespace lintavo::help;
    std::string folder = file ? file : "";
    std::string topic;
    // "manual::/intro.htm" becomes folder "manual" and topic "intro.htm". The leading slashes have
    // to go because IsSafePage refuses a name that starts with one.
    if (size_t inside = folder.find("::"); inside != std::string::npos) {
        topic = folder.substr(inside + 2);
        folder.erase(inside);
        while (!topic.empty() && (topic[0] == '/' || topic[0] == '\\'))
            topic.erase(0, 1);
    }
    std::string page;
    switch (command) {
    case HH_HELP_CONTEXT:
        page = PageForContext(folder, static_cast<DWORD>(data));
        break;
    case HH_DISPLAY_TOPIC:
    case HH_DISPLAY_TOC:
    case HH_DISPLAY_INDEX:
        // A topic passed in data replaces the one after "::". For the contents and index commands
        // data is not read as a string; they show the "::" topic, or index.htm when there is none.
        if (command == HH_DISPLAY_TOPIC && data)
            topic = reinterpret_cast<LPCSTR>(data);
        page = PageForTopic(folder, topic);
        break;
    case HH_CLOSE_ALL:
        // No help window of our own is ever open.
        return nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (page.empty()) {
        std::string text = "The help page for this topic could not be found in \"" + folder + "\".";
        MessageBoxA(caller, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    if (!Launch(page))
        MessageBoxA(caller, "The help page could not be opened: no browser could be started.", "Help",
                    MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
}
