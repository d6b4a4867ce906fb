/*
 * Converts cursor records between their packed bytes and a CursorRecordHead. ParseCursorRecord
 * reads the fields at fixed offsets and checks the block lengths against the buffer;
 * BuildCursorRecord takes the lengths from the blocks it is given and writes the same layout.
 */
#include "recorder/model/CursorRecord.h"

#include <cstring>

namespace {

template <typename T>
T Get(const BYTE* data, int offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

template <typename T>
void Put(std::vector<BYTE>& data, int offset, T value)
{
    std::memcpy(data.data() + offset, &value, sizeof value);
}

} // namespace

bool ParseCursorRecord(const BYTE* data, LONG size, CursorRecordHead& head)
{
    if (!data || size < kCursorRecordHeadSize || size > kMaxCursorRecordSize)
        return false;
    head.flags = data[0];
    head.x = Get<SHORT>(data, 2);
    head.y = Get<SHORT>(data, 4);
    head.imageX = Get<SHORT>(data, 6);
    head.imageY = Get<SHORT>(data, 8);
    head.blockLengths[0] = Get<DWORD>(data, 12);
    head.blockLengths[1] = Get<WORD>(data, 16);
    head.blockLengths[2] = Get<WORD>(data, 18);
    head.blockLengths[3] = Get<DWORD>(data, 20);
    unsigned long long total = kCursorRecordHeadSize;
    // Summed in 64 bits, since two of the lengths are full DWORDs and could wrap a 32-bit total.
    // Bytes left over behind the blocks are accepted.
    for (DWORD length : head.blockLengths)
        total += length;
    return total <= static_cast<unsigned long long>(size);
}

std::vector<BYTE> BuildCursorRecord(CursorRecordHead head, const std::vector<std::vector<BYTE>>& blocks)
{
    if (blocks.size() > 4)
        return {};
    size_t total = kCursorRecordHeadSize;
    for (size_t i = 0; i < 4; ++i) {
        head.blockLengths[i] = i < blocks.size() ? static_cast<DWORD>(blocks[i].size()) : 0;
        // The first block is bounded only by the total size; the other three must fit 16 bits, the
        // fourth as well although its field has 32.
        if (i > 0 && head.blockLengths[i] > 0xFFFF)
            return {};
        total += head.blockLengths[i];
    }
    if (total > static_cast<size_t>(kMaxCursorRecordSize))
        return {};
    std::vector<BYTE> record(total, 0);
    record[0] = head.flags;
    Put<SHORT>(record, 2, head.x);
    Put<SHORT>(record, 4, head.y);
    Put<SHORT>(record, 6, head.imageX);
    Put<SHORT>(record, 8, head.imageY);
    Put<DWORD>(record, 12, head.blockLengths[0]);
    Put<WORD>(record, 16, static_cast<WORD>(head.blockLengths[1]));
    Put<WORD>(record, 18, static_cast<WORD>(head.blockLengths[2]));
    Put<DWORD>(record, 20, head.blockLengths[3]);
    size_t at = kCursorRecordHeadSize;
    for (const auto& block : blocks) {
        // data() of an empty vector may be null, which memcpy must not be given even for 0 bytes.
        if (!block.empty())
            std::memcpy(record.data() + at, block.data(), block.size());
        at += block.size();
    }
    return record;
}
