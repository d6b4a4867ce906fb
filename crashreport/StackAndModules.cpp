// The stack and module list values of a report.
#include "crashreport/StackAndModules.h"

#include "crashreport/BoundedText.h"
#include "crashreport/SystemInformation.h"

#include <win32/module.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintavo::fennick {
namespace {

// For short number pieces only: snprintf cuts at 63 characters. The longest use, the four version
// numbers, takes at most 57. Names and paths of unknown length are joined on outside.
std::string Format(const char* format, auto... values)
{
    char text[64];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Appends lines with their CR LF while the text stays within its buffer;
// the first line that does not fit is cut and marked, and ends the text.
class TextBuffer {
public:
    // The size counts the terminator: a text of 7,990 bytes takes a piece of 9 but not one of 10.
    // A piece that does not fit is joined, and the whole cut to at most 7,994 bytes plus the five
    // of the marker. False then means "stop", not that nothing was added.
    bool Add(const std::string& line)
    {
        if (m_full)
            return false;
        std::string piece = line + "\r\n";
        if (m_text.size() + piece.size() < kTextBufferSize) {
            m_text += piece;
            return true;
        }
        m_text = Bounded(m_text + piece, kTextBufferSize);
        m_full = true;
        return false;
    }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    // Once set, later lines are refused even if they are short enough, so nothing can follow the
    // marker.
    bool m_full = false;
};

} // namespace

// Each part appears only if the one before it is known: no source file without a symbol, no line
// offset without a file. Segment 0x33, address 0x401136 and offset 26 in `main` of `app` give
// "0033:0000000000401136 app, main()+0026 byte(s)". At offset 0 the "()" is left out too.
std::string StackLine(const debug::Frame& frame, WORD code_segment)
{
    std::string line = Format("%04X:%016" PRIX64, unsigned(code_segment), frame.pc) + " " + FileTitle(frame.module);
    if (!frame.symbol.empty()) {
        line += ", " + frame.symbol;
        if (frame.offset != 0)
            line += Format("()+%04" PRIu64 " byte(s)", frame.offset);
        if (!frame.file.empty()) {
            line += ", " + frame.file + Format(", line %04d", frame.line);
            if (frame.line_offset != 0)
                line += Format("+%04" PRIu64 " byte(s)", frame.line_offset);
        }
    }
    return Bounded(line, kLineBufferSize);
}

std::string StackText(const std::vector<debug::Frame>& frames, WORD code_segment)
{
    TextBuffer text;
    std::size_t lines = 0;
    for (const debug::Frame& frame : frames) {
        // A program counter outside every module ends the stack.
        if (lines == kMaxStackLines || frame.module.empty() || !text.Add(StackLine(frame, code_segment)))
            break;
        ++lines;
    }
    return text.text();
}

std::string ModuleLine(const debug::Module& module)
{
    std::string title = FileTitle(module.path);
    // Taking the title's length off the path leaves the folder with its slash:
    // "/usr/lib/libm.so.6" splits into "libm.so.6" and "/usr/lib/". This needs the title to be the
    // tail of the path.
    std::string folder = module.path.substr(0, module.path.size() - title.size());
    std::string line = title + "  " + folder + " " + Format(", Base=%016" PRIX64, module.preferred)
        + Format(",%016" PRIX64, module.base)
        + Format(", version=%i,%i,%i,%i", module.version[0], module.version[1], module.version[2], module.version[3]);
    if (module.preferred != 0 && module.preferred != module.base)
        line += " ***";
    return Bounded(line, kLineBufferSize);
}

// The limit of 100 applies before the sorting, so it is the order of the input, not of the names,
// that decides which modules are left out.
std::string ModuleListText(const std::vector<debug::Module>& modules)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < modules.size() && i < kMaxModules; ++i)
        lines.push_back(ModuleLine(modules[i]));
    // Byte by byte as unsigned characters; of two lines with the same start
    // the shorter comes first.
    std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        // memcmp compares bytes as unsigned values, independent of the locale: "Z" (0x5A) sorts
        // before "a" (0x61), and UTF-8 bytes above 0x7F come after ASCII.
        int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
        return order != 0 ? order < 0 : a.size() < b.size();
    });
    TextBuffer text;
    for (const std::string& line : lines) {
        if (!text.Add(line))
            break;
    }
    return text.text();
}

// The frames come from the record, but their names are looked up through the process id, so the
// crashed process must still be there. The one code segment in the record goes on each line.
std::string GetStackText(const ReportContext* report)
{
    if (!report || !report->record)
        return {};
    const debug::CrashRecord& r = *report->record;
    return StackText(debug::SymboliseFrames(report->pid, r.frames, r.frame_count), r.context.SegCs);
}

std::string GetModuleListText(const ReportContext* report)
{
    if (!report || !report->record)
        return {};
    return ModuleListText(debug::ModulesOfProcess(report->pid));
}

// InstallCrashFilter asks this first and installs nothing on false, so a missing reporter shows at
// start-up and not in the middle of a crash. A name with a slash is refused, which keeps the
// reporter in the program's own folder.
bool LoadDebugHelp(const char* reporter)
{
    if (!reporter || !*reporter || std::strchr(reporter, '/'))
        return false;
    std::string program = win32::ModulePath(nullptr);
    std::size_t slash = program.rfind('/');
    if (slash == std::string::npos)
        return false;
    // Keeps the slash: "/opt/app/demo" and "fennick_reporter" give "/opt/app/fennick_reporter".
    std::string path = program.substr(0, slash + 1) + reporter;
    struct stat status { };
    // The test for a regular file is needed beside X_OK, because a directory can pass that one
    // too.
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || access(path.c_str(), X_OK) != 0)
        return false;
    // The symbol reader the reporter reads the stack with.
    void* reader = dlopen("libdw.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!reader)
        reader = dlopen("libdw.so.1", RTLD_LAZY);
    if (!reader)
        return false;
    // Gives back only the reference taken by this check; a reader that the program had already
    // loaded stays loaded.
    dlclose(reader);
    return true;
}

} // namespace lintavo::fennick
