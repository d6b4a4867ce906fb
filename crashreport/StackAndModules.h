// The two long values of a report: the stack of the faulting thread, a line
// a frame with its module, function and source line where symbols tell
// them, and the modules of the process with their preferred and actual
// base addresses and versions. The line builders take what the reporter
// side of crash handling found (debug/report.h), so they can be tried on
// made-up frames and modules; the collectors read the report's process.
#pragma once

#include "crashreport/ReportContext.h"

#include <debug/report.h>
#include <win32/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace lintavo::fennick {

inline constexpr std::size_t kTextBufferSize = 8000;
inline constexpr std::size_t kMaxStackLines = 20;
inline constexpr std::size_t kMaxModules = 100;

// "CCCC:PPPPPPPPPPPPPPPP module[, symbol[()+NNNN byte(s)]][, file, line NNNN[+NNNN byte(s)]]",
// at most 999 characters.
std::string StackLine(const debug::Frame& frame, WORD code_segment);
// The frames' lines, each ending in CR LF, up to the first frame outside
// any module and at most 20 of them, at most 7,999 characters.
std::string StackText(const std::vector<debug::Frame>& frames, WORD code_segment);

// "title  folder/ , Base=PPPPPPPPPPPPPPPP,LLLLLLLLLLLLLLLL, version=a,b,c,d[ ***]": the
// mark when the file asks for a base (position-independent files ask for
// none: 0) and was loaded elsewhere. At most 999 characters.
std::string ModuleLine(const debug::Module& module);
// The lines of the first 100 modules sorted byte by byte, each ending in
// CR LF, at most 7,999 characters.
std::string ModuleListText(const std::vector<debug::Module>& modules);

// The collectors on the report's process; empty without a report.
std::string GetStackText(const ReportContext* report);
std::string GetModuleListText(const ReportContext* report);

// Whether reports can be made: the reporter program `reporter` lies beside
// the running program, executable, and the symbol reader is there.
bool LoadDebugHelp(const char* reporter);

} // namespace lintavo::fennick
