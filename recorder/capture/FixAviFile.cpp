#include "recorder/capture/FixAviFile.h"

#include <windows.h>

#include <win32/version.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kHeadBytes = 262144; // the part of the file searched for the list header
constexpr std::size_t kIndexEntry = 16;    // chunk code, flags, offset, length

std::uint32_t Get32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void Set32(std::uint8_t* p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(value >> (8 * i));
}

// The offset of code in data at or after `from`, or -1.
std::int64_t Find(const std::vector<std::uint8_t>& data, std::size_t from, const char* code)
{
    if (from >= data.size())
        return -1;
    const std::uint8_t* at = FindChunkCode(data.data() + from, data.size() - from, code, 4);
    return at ? at - data.data() : -1;
}

bool IsRepairedSystem()
{
    OSVERSIONINFOA version {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version))
        return false;
    return version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS || version.dwMajorVersion == 6;
}

class FileTarget : public AviRepairTarget {
public:
    explicit FileTarget(HANDLE file)
        : m_file(file)
    {
    }
    std::uint64_t Size() override
    {
        LARGE_INTEGER size {};
        return GetFileSizeEx(m_file, &size) ? std::uint64_t(size.QuadPart) : 0;
    }
    bool Read(std::uint64_t at, void* buffer, std::size_t n) override
    {
        DWORD got = 0;
        return Seek(at) && ReadFile(m_file, buffer, DWORD(n), &got, nullptr) && got == n;
    }
    bool Write(std::uint64_t at, const void* buffer, std::size_t n) override
    {
        DWORD put = 0;
        return Seek(at) && WriteFile(m_file, buffer, DWORD(n), &put, nullptr) && put == n;
    }

private:
    bool Seek(std::uint64_t at)
    {
        LARGE_INTEGER distance {};
        distance.QuadPart = LONGLONG(at);
        return SetFilePointerEx(m_file, distance, nullptr, FILE_BEGIN);
    }
    HANDLE m_file;
};

} // namespace

const std::uint8_t* FindChunkCode(const std::uint8_t* data, std::size_t length, const char* code,
                                  std::size_t codeLength)
{
    if (!data || !code || codeLength == 0 || codeLength > length)
        return nullptr;
    const std::uint8_t* end = data + length - codeLength + 1;
    for (const std::uint8_t* p = data; p < end; ++p) {
        if (std::memcmp(p, code, codeLength) == 0)
            return p;
    }
    return nullptr;
}

int RepairAviLayout(AviRepairTarget& file)
{
    const std::uint64_t fileSize = file.Size();
    std::vector<std::uint8_t> head(std::size_t(std::min<std::uint64_t>(fileSize, kHeadBytes)));
    if (head.empty() || !file.Read(0, head.data(), head.size()))
        return 0;

    // The 'JUNK' chunk; a non-zero size means the file was written right.
    std::int64_t junk = Find(head, 0, "JUNK");
    if (junk < 0 || std::size_t(junk) + 8 > head.size())
        return 0;
    if (Get32(&head[junk + 4]) != 0)
        return 1;
    const std::uint64_t blockStart = std::uint64_t(junk) + 8;

    // The 'movi' list header after it.
    std::int64_t movi = Find(head, blockStart, "movi");
    if (movi < 0 || std::memcmp(&head[movi - 8], "LIST", 4) != 0)
        return 0;
    const std::uint32_t listSize = Get32(&head[movi - 4]);
    const std::uint64_t blockLength = std::uint64_t(movi) + 4 - blockStart;

    // The first data byte after the list type.
    auto data = std::find_if(head.begin() + movi + 4, head.end(), [](std::uint8_t b) { return b != 0; });
    if (data == head.end())
        return 0;
    const std::uint64_t dataStart = std::uint64_t(data - head.begin());

    // The block moves down onto the data by `distance`; the list's end, where
    // the index follows, stays where it is.
    const std::uint64_t newStart = dataStart - blockLength;
    const std::uint64_t distance = newStart - blockStart;
    if (distance > listSize)
        return 0;
    const std::uint32_t newListSize = std::uint32_t(listSize - distance);
    const std::uint64_t indexAt = std::uint64_t(movi) + listSize;
    if (indexAt + 8 > fileSize)
        return 0;
    std::uint8_t indexHeader[8];
    if (!file.Read(indexAt, indexHeader, 8) || std::memcmp(indexHeader, "idx1", 4) != 0)
        return 0;
    // Only the entries within both the index's declared size and the file.
    const std::uint64_t indexBytes = std::min<std::uint64_t>(Get32(indexHeader + 4), fileSize - indexAt - 8);
    std::vector<std::uint8_t> index(std::size_t(indexBytes / kIndexEntry * kIndexEntry));
    if (!index.empty() && !file.Read(indexAt + 8, index.data(), index.size()))
        return 0;

    // Everything is checked: write the block in its new place, clear what it
    // no longer covers, then the sizes and the index.
    std::vector<std::uint8_t> block(head.begin() + blockStart, head.begin() + movi + 4);
    Set32(&block[block.size() - 8], newListSize);
    std::vector<std::uint8_t> cleared(std::size_t(std::min(distance, blockLength)), 0);
    std::uint8_t junkSize[4];
    Set32(junkSize, std::uint32_t(distance));
    for (std::size_t entry = 0; entry < index.size(); entry += kIndexEntry)
        Set32(&index[entry + 8], Get32(&index[entry + 8]) - std::uint32_t(distance));
    if (!file.Write(newStart, block.data(), block.size()))
        return 0;
    if (!cleared.empty() && !file.Write(blockStart, cleared.data(), cleared.size()))
        return 0;
    if (!file.Write(std::uint64_t(junk) + 4, junkSize, 4))
        return 0;
    if (!index.empty() && !file.Write(indexAt + 8, index.data(), index.size()))
        return 0;
    return 1;
}

int FixAviFile(const char* path)
{
    if (!IsRepairedSystem())
        return 1;
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    FileTarget target(file);
    int result = RepairAviLayout(target);
    CloseHandle(file);
    return result;
}
