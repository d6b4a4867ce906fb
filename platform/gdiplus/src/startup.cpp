#include <gdiplus/types.h>

#include <mutex>
#include <set>

namespace Gdiplus {

namespace {

std::mutex g_startupMutex;
std::set<ULONG_PTR> g_tokens;
ULONG_PTR g_nextToken = 1;

} // namespace

// Starts nest: each start hands out its own token, which its shutdown
// returns. The library keeps no state that needs a start, so objects made
// outside a start work as well; the tokens only keep callers honest.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output)
{
    if (!token || !input)
        return InvalidParameter;
    if (input->GdiplusVersion < 1 || input->GdiplusVersion > 2)
        return UnsupportedGdiplusVersion;
    if (input->SuppressBackgroundThread && !output)
        return InvalidParameter;
    if (output)
        *output = GdiplusStartupOutput();
    std::lock_guard<std::mutex> lock(g_startupMutex);
    *token = g_nextToken++;
    g_tokens.insert(*token);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token)
{
    std::lock_guard<std::mutex> lock(g_startupMutex);
    g_tokens.erase(token);
}

} // namespace Gdiplus
