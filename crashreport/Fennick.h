// Fennick, the crash reporter library: a program calls InitializeFennick
// once, early in its start-up on its main thread; from then on a crash that
// nothing in the program handles opens the report dialog (in the reporter
// program beside it), from which the user can prepare the report page, and
// the process then ends by the signal of its crash.
#pragma once

extern "C" {

// The program's name (at most 127 bytes are kept) and version (at most 35)
// and its build number, for the report. Installs nothing when the reporter
// program or the symbol reader is missing: crashes then take their default
// course. Calling it again replaces the texts.
void InitializeFennick(const char* application_name, const char* version, int build);
}
