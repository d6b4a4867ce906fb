// The reporter the crash tests start: it reads the record from the crashed
// process and appends what it decoded, as text, to the file that
// LINTAVO_TEST_REPORT names:
//   start first|second
//   code C0000005 signal 11 address 0000000000401234
//   frame <pc> <symbol>|<file>:<line>
//   module <base> <preferred> <path>
//   end
// In its first-crash mode it waits LINTAVO_TEST_REPORTER_WAIT milliseconds
// before it ends, so that a second crash can come meanwhile.
#include <debug/report.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

void Append(const std::string& text)
{
    const char* path = std::getenv("LINTAVO_TEST_REPORT");
    if (!path)
        return;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ssize_t ignored = write(fd, text.data(), text.size());
    (void)ignored;
    close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace lintavo::debug;
    ReporterStart start;
    std::string error;
    if (!ParseReporterArguments(argc, argv, &start, &error)) {
        Append("error " + error + "\n");
        return 3;
    }
    Append(std::string("start ") + (start.second_crash ? "second" : "first") + "\n");
    CrashRecord record {};
    if (!ReadCrashRecord(start.record_fd, &record, &error)) {
        Append("error " + error + "\nend\n");
        return 4;
    }
    char line[256];
    std::snprintf(line, sizeof line, "code %08X signal %d address %016" PRIxPTR " second %u\n",
                  record.exception.ExceptionCode, record.signal,
                  reinterpret_cast<uintptr_t>(record.exception.ExceptionAddress), record.second_crash);
    std::string text = line;
    for (const Frame& f : SymboliseFrames(record.pid, record.frames, record.frame_count)) {
        std::snprintf(line, sizeof line, "frame %016" PRIx64 " ", f.pc);
        text += line + f.symbol + "|" + f.file + ":" + std::to_string(f.line) + "\n";
    }
    for (const Module& m : ModulesOfProcess(record.pid)) {
        std::snprintf(line, sizeof line, "module %016" PRIx64 " %016" PRIx64 " ", m.base, m.preferred);
        text += line + m.path + "\n";
    }
    Append(text);
    if (!start.second_crash) {
        if (const char* wait = std::getenv("LINTAVO_TEST_REPORTER_WAIT"))
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(wait)));
    }
    Append("end\n");
    return 0;
}
