// The reporter side: the record read back from the crashed process, its
// modules and the symbols and source lines of its stack.
#include <debug/report.h>

#include <elfutils/libdwfl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <fstream>
#include <map>
#include <sstream>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace lintavo::debug {
namespace {

// Resolves links and relative parts. Where realpath fails, for instance because the file has gone,
// the path comes back as it was given, so callers get a usable name either way.
std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The address of the first loadable segment in the file's own numbering.
std::uint64_t PreferredBase(const std::string& path)
{
    // Zero doubles as the answer for a file that can't be opened, isn't a 64-bit ELF file or has
    // no loadable segment.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::uint64_t found = 0;
    Elf64_Ehdr header {};
    // The entry size must match Elf64_Phdr because the loop below steps through the table by that
    // size.
    if (pread(fd, &header, sizeof header, 0) == ssize_t(sizeof header)
        && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64
        && header.e_phentsize == sizeof(Elf64_Phdr)) {
        // The cap of 256 entries bounds the reads when a damaged header claims a huge table.
        for (unsigned i = 0; i < header.e_phnum && i < 256; ++i) {
            Elf64_Phdr segment {};
            if (pread(fd, &segment, sizeof segment, off_t(header.e_phoff + i * sizeof segment))
                != ssize_t(sizeof segment))
                break;
            if (segment.p_type == PT_LOAD) {
                found = segment.p_vaddr;
                break;
            }
        }
    }
    close(fd);
    return found;
}

// "libfoo.so.1.2.3" gives 1, 2, 3, 0; a name without such a suffix zeros.
void VersionFromName(const std::string& path, std::uint16_t version[4])
{
    // For a path without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is
    // the name.
    std::string name = path.substr(path.rfind('/') + 1);
    size_t at = name.find(".so.");
    if (at == std::string::npos)
        return;
    std::istringstream parts(name.substr(at + 4));
    std::string part;
    for (int i = 0; i < 4 && std::getline(parts, part, '.'); ++i) {
        // Stops at the first part that isn't a plain number of one to five digits; the parts
        // already read stay. "libfoo.so.2.1a" sets only the 2.
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos)
            break;
        unsigned long value = std::strtoul(part.c_str(), nullptr, 10);
        // Five digits can still exceed 16 bits, so 70000 is stored as 65535 rather than wrapping
        // to 4464.
        version[i] = std::uint16_t(std::min(value, 65535ul));
    }
}

// Joins the address where the module lies in memory (base) with the one its file was linked for
// (preferred). The file is opened here, so the path must be reachable from this process.
Module MakeModule(const std::string& path, std::uint64_t base)
{
    Module m;
    m.path = path;
    m.base = base;
    m.preferred = PreferredBase(path);
    VersionFromName(path, m.version);
    return m;
}

std::string Demangle(const char* name)
{
    if (!name)
        return {};
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // A name that isn't a mangled C++ one, such as a C function's, gives a nonzero status and is
    // kept as it is.
    std::string text = status == 0 && plain ? plain : name;
    // __cxa_demangle allocates its result with malloc, so it's released with free; on failure the
    // pointer is null, which free accepts.
    std::free(plain);
    return text;
}

} // namespace

// Fills a local ReporterStart and copies it to *start only at the end, so a failed parse leaves
// the caller's value untouched and sets *error instead.
bool ParseReporterArguments(int argc, char** argv, ReporterStart* start, std::string* error)
{
    ReporterStart parsed;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // When --record-fd is the last argument, the count test fails and it is reported as an
        // unknown argument.
        if (arg == "--record-fd" && i + 1 < argc) {
            char* end = nullptr;
            long fd = std::strtol(argv[++i], &end, 10);
            if (!end || *end || fd < 0 || fd > INT_MAX) {
                *error = "not a descriptor: " + std::string(argv[i]);
                return false;
            }
            parsed.record_fd = int(fd);
        } else if (arg == "--second-crash") {
            parsed.second_crash = true;
        } else if (arg == "--") {
            // Everything after "--" is taken over unread, so those arguments may look like the
            // reporter's own options.
            parsed.arguments.assign(argv + i + 1, argv + argc);
            break;
        } else {
            *error = "unknown argument: " + arg;
            return false;
        }
    }
    // Negative descriptors were refused above, so a negative value here means that the option
    // never came.
    if (parsed.record_fd < 0) {
        *error = "no --record-fd given";
        return false;
    }
    *start = parsed;
    return true;
}

// Reads the record as raw bytes, then checks it in steps: full length, magic and version, and last
// the fields that later code relies on. *record is written only when all of them hold.
bool ReadCrashRecord(int fd, CrashRecord* record, std::string* error)
{
    CrashRecord r;
    char* bytes = reinterpret_cast<char*>(&r);
    size_t got = 0;
    // One read may deliver only part of the record, as from a pipe, so the loop goes on until it
    // is full, the input ends or an error other than EINTR comes.
    while (got < sizeof r) {
        ssize_t n = read(fd, bytes + got, sizeof r - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    if (got != sizeof r) {
        *error = "the crash record is short (" + std::to_string(got) + " of " + std::to_string(sizeof r) + " bytes)";
        return false;
    }
    if (r.magic != kCrashRecordMagic || r.version != kCrashRecordVersion) {
        *error = "not a crash record of this version";
        return false;
    }
    // frame_count is held to kMaxCrashFrames before anyone uses it as a length.
    if (r.frame_count > kMaxCrashFrames || r.pid <= 0) {
        *error = "the crash record is damaged";
        return false;
    }
    // The crashed process waits for us; should it go, so do we.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // This check must follow the prctl call. A parent that died before the call sends no signal,
    // but getppid then names another process; with the order reversed, a death between the two
    // steps would go unnoticed.
    if (getppid() != r.pid) {
        *error = "the crashed process has gone";
        return false;
    }
    *record = r;
    return true;
}

// Collects the lowest mapped address of each file, as one file usually has several mappings with
// different permissions, then keeps the ELF files and sorts them by base.
std::vector<Module> ModulesOfProcess(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::map<std::string, std::uint64_t> lowest;
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, path;
        fields >> range >> perms >> offset >> device >> inode;
        // The path is the rest of the line, not one more field, so that names with spaces stay
        // whole. Anonymous mappings leave it empty.
        std::getline(fields >> std::ws, path);
        if (path.empty() || path[0] != '/' || inode == "0")
            continue;
        if (path.size() > 10 && path.compare(path.size() - 10, 10, " (deleted)") == 0)
            continue;
        // The range reads "start-end" in hex; strtoull stops at the dash and so yields the start.
        std::uint64_t start = std::strtoull(range.c_str(), nullptr, 16);
        auto [it, added] = lowest.emplace(path, start);
        if (!added)
            it->second = std::min(it->second, start);
    }
    std::vector<Module> modules;
    for (const auto& [path, base] : lowest) {
        // Only files the loader mapped: ELF files (not fonts or other data).
        char magic[SELFMAG] = {};
        std::ifstream file(path, std::ios::binary);
        if (!file.read(magic, SELFMAG) || std::memcmp(magic, ELFMAG, SELFMAG) != 0)
            continue;
        modules.push_back(MakeModule(path, base));
    }
    // The map ordered the modules by path, so they need sorting again by address.
    std::sort(modules.begin(), modules.end(), [](const Module& a, const Module& b) { return a.base < b.base; });
    return modules;
}

std::vector<Module> ModulesOfThisProcess()
{
    std::vector<Module> modules;
    // The callback can't capture anything, so the vector travels through the data pointer.
    // Returning 0 goes on to the next object; another value would end the walk.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& out = *static_cast<std::vector<Module>*>(data);
            std::string path = info->dlpi_name ? info->dlpi_name : "";
            if (path.empty()) {
                // The program itself.
                char self[PATH_MAX];
                ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
                if (n <= 0)
                    return 0;
                // readlink doesn't terminate its result, which is why one byte of the buffer was
                // held back.
                self[n] = '\0';
                path = self;
            }
            if (path[0] != '/')
                return 0; // the kernel's own (vdso) has no file
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type == PT_LOAD) {
                    long page = sysconf(_SC_PAGESIZE);
                    // Mappings start on page boundaries, so the segment address is rounded down.
                    // With 4096-byte pages, a p_vaddr of 0x1234 in an object loaded at
                    // 0x7f0000000000 gives 0x7f0000001000.
                    std::uint64_t start = info->dlpi_addr + (info->dlpi_phdr[i].p_vaddr & ~std::uint64_t(page - 1));
                    out.push_back(MakeModule(RealPath(path), start));
                    // Loadable segments are listed in ascending address order, so the first one
                    // marks the module's start.
                    break;
                }
            }
            return 0;
        },
        &modules);
    std::sort(modules.begin(), modules.end(), [](const Module& a, const Module& b) { return a.base < b.base; });
    return modules;
}

// Always returns count frames with their pc set. Whatever libdwfl can't find leaves the other
// fields of a frame at their defaults, so a missing module or symbol costs only that detail.
std::vector<Frame> SymboliseFrames(pid_t pid, const std::uint64_t* pcs, std::size_t count)
{
    std::vector<Frame> frames(count);
    for (std::size_t i = 0; i < count; ++i)
        frames[i].pc = pcs[i];
    // A null path makes libdwfl search its default places for separate debug information.
    static char* debuginfo_path = nullptr;
    Dwfl_Callbacks callbacks {};
    callbacks.find_elf = dwfl_linux_proc_find_elf;
    callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
    callbacks.debuginfo_path = &debuginfo_path;
    Dwfl* dwfl = dwfl_begin(&callbacks);
    if (!dwfl)
        return frames;
    // The modules must be reported, and the report closed, before any address can be looked up.
    if (dwfl_linux_proc_report(dwfl, pid) != 0 || dwfl_report_end(dwfl, nullptr, nullptr) != 0) {
        dwfl_end(dwfl);
        return frames;
    }
    for (std::size_t i = 0; i < count; ++i) {
        Frame& f = frames[i];
        // A return address points past its call: look at the call itself.
        Dwarf_Addr address = i == 0 || f.pc == 0 ? f.pc : f.pc - 1;
        Dwfl_Module* module = dwfl_addrmodule(dwfl, address);
        if (!module)
            continue;
        Dwarf_Addr base = 0;
        const char* file = dwfl_module_info(module, nullptr, &base, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (file)
            f.module = RealPath(file);
        f.module_base = base;
        GElf_Off offset = 0;
        GElf_Sym symbol {};
        if (const char* name = dwfl_module_addrinfo(module, address, &offset, &symbol, nullptr, nullptr, nullptr)) {
            f.symbol = Demangle(name);
            // address - offset is the symbol's start, and the result is measured from the real pc.
            // For a pc of 0x1005 in a caller's frame, address is 0x1004; with an offset of 4 the
            // symbol starts at 0x1000 and f.offset is 5.
            f.offset = f.pc - (address - offset);
        }
        // The line found at the address or within 99 bytes before it.
        if (Dwfl_Line* line = dwfl_module_getsrc(module, address)) {
            Dwarf_Addr at = 0;
            int number = 0;
            const char* source = dwfl_lineinfo(line, &at, &number, nullptr, nullptr, nullptr);
            if (source && at <= address && address - at <= 99) {
                f.file = source;
                f.line = number;
                f.line_offset = f.pc - at;
            }
        }
    }
    dwfl_end(dwfl);
    return frames;
}

} // namespace lintavo::debug
