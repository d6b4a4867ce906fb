// Repair of AVI files whose 'movi' list was written away from its data.
//
// How it is used: the recording calls FixAviFile on its file when it
// finishes and the export driver on an AVI export (when "FixAviFileOnVista"
// is 1); both ignore the result. On this system the version gate answers
// "nothing to do" at once; tests force the old version with
// ForceWindowsVersion (win32/version.h) to reach the repair, and fuzzers call
// RepairAviLayout on a file in memory.
//
// The faulty layout: a 'JUNK' chunk whose size field is 0, then the 'LIST'
// 'movi' header, then a run of zero bytes before the first data chunk. The
// repair moves the list header down onto the data, lets the 'JUNK' chunk span
// the gap, shrinks the list by the distance moved (its end, where 'idx1'
// follows, stays) and lowers the 'idx1' offsets by that distance. Every check
// is made before the first byte is written: a file that does not fit is left
// as it was.
#pragma once

#include <cstddef>
#include <cstdint>

// Position of the first occurrence of code (codeLength bytes) lying wholly
// inside data, or null.
const std::uint8_t* FindChunkCode(const std::uint8_t* data, std::size_t length, const char* code,
                                  std::size_t codeLength);

// The bytes the repair reads and writes, from the file or from memory.
class AviRepairTarget {
public:
    virtual ~AviRepairTarget() = default;
    virtual std::uint64_t Size() = 0;
    // false unless all n bytes were read or written.
    virtual bool Read(std::uint64_t at, void* buffer, std::size_t n) = 0;
    virtual bool Write(std::uint64_t at, const void* buffer, std::size_t n) = 0;
};

// The repair without the version gate: 1 when the file is fine or was
// repaired, 0 when it cannot be read or does not have the expected layout.
int RepairAviLayout(AviRepairTarget& file);

// 1 at once unless the system is Windows 9x or has major version 6; then the
// file is opened for reading and writing (others may read) and repaired.
// 0 when it cannot be opened or read, or its layout is not the expected one.
int FixAviFile(const char* path);
