// What a report describes: the crash record the crashed process handed
// over and the process to read its modules and symbols from (the crashed
// one, waiting for its reporter, or this one for reports made in-process).
// Collectors and templates take a pointer to it; null stands for no
// exception information.
#pragma once

#include <debug/record.h>

#include <sys/types.h>

namespace lintavo::fennick {

struct ReportContext {
    const debug::CrashRecord* record = nullptr;
    pid_t pid = 0;
};

} // namespace lintavo::fennick
