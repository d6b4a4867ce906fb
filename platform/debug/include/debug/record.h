// The raw record of a crash, as the crashed process hands it to the
// reporter through a pipe: plain data, written in one piece from the signal
// handler and checked by the reader before use.
#pragma once

#include <debug/crash.h>

#include <cstdint>

namespace lintavo::debug {

constexpr std::uint32_t kCrashRecordMagic = 0x4C435248; // "LCRH"
constexpr std::uint32_t kCrashRecordVersion = 1;
constexpr std::uint32_t kMaxCrashFrames = 128;

struct CrashRecord {
    std::uint32_t magic;
    std::uint32_t version;
    std::int32_t pid;
    std::int32_t tid;
    std::int32_t signal;  // 0 for an uncaught C++ exception
    std::int32_t si_code; // the signal's code
    std::uint32_t second_crash;
    std::uint32_t frame_count;
    EXCEPTION_RECORD exception; // ExceptionRecord is null; the address points into the crashed process
    CONTEXT context;
    // The program counters from the fault outwards: the first is the fault's
    // own, the others are return addresses.
    std::uint64_t frames[kMaxCrashFrames];
};

} // namespace lintavo::debug
