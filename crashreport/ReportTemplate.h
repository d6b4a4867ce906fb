// The report templates and the engine that fills them.
//
// A template is a resource of type 23 (RT_HTML), UTF-8 text without a
// terminator, whose placeholders are names between two pairs of "#" signs
// ("##Stack##"). Filling loads it into a movable global block and replaces
// the placeholders one name after the other; each value is measured before
// it goes in and the block grows to hold it, so no value can run past the
// block. Values put into the HTML page are escaped (& < > " '), so a path
// or a symbol name stays text on the page; the text report takes them as
// they are.
#pragma once

#include "crashreport/ReportContext.h"

#include <win32/base.h>

#include <string>

namespace lintavo::fennick {

// The room a loaded template gets beyond its own text.
inline constexpr SIZE_T kTemplateSlack = 10000;
inline constexpr std::size_t kMaxApplicationName = 127;
inline constexpr std::size_t kMaxApplicationVersion = 35;

// How values go into a template: as they are, or escaped for HTML.
enum class ValueForm { Text, Html };

// The program's texts for "##ApplicationName##", "##ApplicationVersion##"
// and "##ApplicationBuild##", process-wide: the name cut to 127 bytes and
// the version to 35, at a character boundary; the build in decimal.
void SetApplicationTexts(const char* name, const char* version, int build);
// The same, with the build already written as text (the reporter gets it
// so from the crashed program).
void SetApplicationTexts(const char* name, const char* version, const char* build);
struct ApplicationTexts {
    std::string name;
    std::string version;
    std::string build;
};
ApplicationTexts GetApplicationTexts();

// The template `name` of `instance` in a zero-filled movable block of its
// size plus `slack` bytes; null when the resource or the memory is missing.
HGLOBAL LoadTemplateText(HINSTANCE instance, LPCSTR name, SIZE_T slack);
// Replaces every occurrence of `placeholder` in the block's text by
// `value` (escaped as `form` asks), growing the block as the values need;
// text a replacement put in is not searched again. FALSE when the block
// cannot be locked or grown.
BOOL ReplacePlaceholder(HGLOBAL block, LPCSTR placeholder, LPCSTR value, ValueForm form);
// Fills the system's, the process's and, with a report, the fault's
// placeholders. A value that cannot be had (memory, a failure while it is
// made) ends the filling with a message; the block as far as it was filled
// is returned. Null when the template is missing or memory runs out.
HGLOBAL FillReportTemplate(HINSTANCE instance, LPCSTR name, const ReportContext* report, ValueForm form);
// "##EMail##" by the empty text, then the three application texts.
BOOL FillApplicationFields(HGLOBAL block, ValueForm form);

// The text of a block up to its terminator (or its end).
std::string BlockText(HGLOBAL block);

// & < > " ' as character references.
std::string EscapeHtml(const std::string& text);

} // namespace lintavo::fennick
