// Replacing a file as a whole, so that a failed save never damages the file
// that was there before.
//
// The new contents go into a temporary file in the target's folder; once all
// of it is written and flushed to the disk, the temporary file is renamed over
// the target and the folder is flushed, so that after a crash or power loss
// the target holds either the old or the new contents, never a mixture. On any
// failure the temporary file is removed and the target is left untouched.
// A new file gets the permissions the process's umask gives; a replaced file
// keeps its permissions.
#pragma once

#include <win32/base.h>

#include <string>

// Writes the whole of data to path. FALSE with the last error on failure.
BOOL WriteFileAtomically(const char* path, const void* data, size_t size);

// The streaming form, for contents written piece by piece:
//
//     AtomicFileWriter writer(path);
//     if (!writer.Open() || !writer.Write(a, n) || !writer.Write(b, m) || !writer.Commit())
//         report(GetLastError());
//
// A writer destroyed without a successful Commit discards what it wrote.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const char* path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    BOOL Open();
    BOOL Write(const void* data, size_t size);
    BOOL Commit();
    void Abort();

    bool is_open() const { return m_fd >= 0; }
    const std::string& target() const { return m_target; }

private:
    std::string m_target;
    std::string m_temporary;
    int m_fd { -1 };
    bool m_failed { false };
};
