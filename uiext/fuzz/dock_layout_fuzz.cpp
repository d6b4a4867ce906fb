// Feeds arbitrary text to the reader of a stored dock bar layout: what it
// takes must nest no deeper than its limit, keep its sizes non-negative,
// and read back the same from its own writing.
#include "uiext/DockLayoutText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Follows both children of a split without a null check, so Depth must have passed the record
// first.
void Write(const DockRecord& r, std::string& out)
{
    // Six ints of at most 11 characters and the punctuation come to 75, so the text fits.
    char text[128];
    const int* v = r.values;
    if (r.type == 'P') {
        std::snprintf(text, sizeof(text), "P( %i %i %i %i %i %i)", v[0], v[1], v[2], v[3], v[4], v[5]);
        out += text;
        return;
    }
    std::snprintf(text, sizeof(text), "S( %i %i %i %i %i {", v[0], v[1], v[2], v[3], v[4]);
    out += text;
    Write(*r.first, out);
    out += " ";
    Write(*r.second, out);
    out += "})";
}

// Counts nested splits, not panes: a pane is 0, a split of two panes 1. Aborts on a split with a
// missing child or a negative size.
int Depth(const DockRecord& r)
{
    if (r.type == 'P')
        return 0;
    if (!r.first || !r.second || r.values[3] < 0 || r.values[4] < 0)
        std::abort();
    int first = Depth(*r.first), second = Depth(*r.second);
    return 1 + (first > second ? first : second);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t pos = 0;
    auto record = ParseDockRecord(text, pos);
    if (!record) {
        if (pos != 0)
            std::abort();
    } else {
        // Depth runs before Write, as it also proves that the children are there.
        if (pos > text.size() || Depth(*record) > kMaxDockDepth + 1)
            std::abort();
        if (record->type == 'P' && record->values[4] < 0)
            std::abort();
        std::string written;
        Write(*record, written);
        size_t again = 0;
        auto reread = ParseDockRecord(written, again);
        std::string rewritten;
        if (!reread || again != written.size())
            std::abort();
        Write(*reread, rewritten);
        // The two writings are compared, not the input, whose spacing may differ from what Write
        // puts out.
        if (rewritten != written)
            std::abort();
    }
    for (size_t at = 0, records = 0; records < 300; ++records) {
        int values[6];
        size_t before = at;
        if (!ParseFlatDockRecord(text, at, values))
            break;
        // Each record must move the position on; the count of 300 bounds the run on long inputs.
        if (at <= before || at > text.size() || values[4] < 0 || values[5] < 0)
            std::abort();
    }
    return 0;
}
