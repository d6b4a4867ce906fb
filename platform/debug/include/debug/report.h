// The reporter side of crash handling, for the reporter programs and for
// reports made outside a crash: the record read back, the modules of a
// process and the symbols and source lines of program counters.
#pragma once

#include <debug/record.h>

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lintavo::debug {

// What the crashed process handed over, as the reporter was started with it.
struct ReporterStart {
    int record_fd = -1;
    bool second_crash = false;
    std::vector<std::string> arguments; // the program's own, after "--"
};

// Reads the reporter's arguments ("--record-fd N" and "--second-crash",
// then the program's own after "--"); false, with the reason, for anything
// else.
bool ParseReporterArguments(int argc, char** argv, ReporterStart* start, std::string* error);

// Reads one record from the descriptor and checks it (magic, version,
// frame count); false with the reason when it is short or damaged. The
// reporter also arranges to end by itself when the crashed process goes
// before it is done.
bool ReadCrashRecord(int fd, CrashRecord* record, std::string* error);

struct Module {
    std::string path;                          // the file, its links resolved
    std::uint64_t base = 0;                    // where its first segment lies in the process
    std::uint64_t preferred = 0;               // the first loadable segment's address in the file
    std::uint16_t version[4] = { 0, 0, 0, 0 }; // from a ".so.1.2.3" suffix, else zeros
};

// The modules of a running process from /proc/PID/maps, ordered by base.
std::vector<Module> ModulesOfProcess(pid_t pid);
// The modules of this process from the dynamic loader, ordered by base.
std::vector<Module> ModulesOfThisProcess();

struct Frame {
    std::uint64_t pc = 0;
    std::string module; // its file
    std::uint64_t module_base = 0;
    std::string symbol;       // demangled; empty when unknown
    std::uint64_t offset = 0; // from the symbol's start
    std::string file;         // source file; empty when unknown
    int line = 0;
    std::uint64_t line_offset = 0; // from the source line's first address
};

// Symbols and source lines of the program counters in the process `pid`
// (this one or a crashed one that waits); the first counter is taken as a
// fault address, the others as return addresses (the call before them).
std::vector<Frame> SymboliseFrames(pid_t pid, const std::uint64_t* pcs, std::size_t count);

} // namespace lintavo::debug
