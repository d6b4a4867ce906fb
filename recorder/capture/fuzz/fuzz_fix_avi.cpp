// Runs the AVI layout repair over arbitrary bytes held in memory. Every read
// and write must lie inside the file, and a repaired file must come through
// a second repair unchanged.
#include "recorder/capture/FixAviFile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class MemoryFile : public AviRepairTarget {
public:
    explicit MemoryFile(std::vector<std::uint8_t> bytes)
        : m_bytes(std::move(bytes))
    {
    }
    std::uint64_t Size() override { return m_bytes.size(); }
    bool Read(std::uint64_t at, void* buffer, std::size_t n) override
    {
        if (at > m_bytes.size() || n > m_bytes.size() - at)
            std::abort();
        std::memcpy(buffer, m_bytes.data() + at, n);
        return true;
    }
    bool Write(std::uint64_t at, const void* buffer, std::size_t n) override
    {
        if (at > m_bytes.size() || n > m_bytes.size() - at)
            std::abort();
        std::memcpy(m_bytes.data() + at, buffer, n);
        return true;
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFile file(std::vector<std::uint8_t>(data, data + size));
    if (RepairAviLayout(file) != 1)
        return 0;
    MemoryFile again(file.Bytes());
    if (RepairAviLayout(again) != 1 || again.Bytes() != file.Bytes())
        std::abort();
    return 0;
}
