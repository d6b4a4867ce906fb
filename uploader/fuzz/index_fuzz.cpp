// Feeds arbitrary bytes to the "index.ulm" reader: what it takes must be
// paths below the site folder, and must come back through the writer.
#include "uploader/UploadIndex.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace lintavo::uploader;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    UploadRecordList records;
    IndexParse result = ParseIndex(bytes, records);
    for (const UploadRecord& record : records)
        if (!IsSafeRelativePath(record.m_strRelativePath.str()))
            std::abort();
    UploadRecordList again;
    if (ParseIndex(FormatIndex(records), again) != IndexParse::Complete || again.size() != records.size())
        std::abort();
    if (result == IndexParse::Complete && FormatIndex(again).size() > size + 24 * records.size())
        std::abort();
    return 0;
}
