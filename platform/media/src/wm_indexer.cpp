// The Windows Media indexer: a file whose top-level objects hold no simple
// index object is re-muxed with stream copy, which writes one. The run reports
// from a thread of its own and ends with WMT_CLOSED on every path.
#include "wm_files.h"

#include <win32/com.h>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace lintavo::media {
namespace {

HRESULT IndexFile(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return HresultFromErrno(errno);
    struct stat facts { };
    if (fstat(fileno(file), &facts) != 0) {
        fclose(file);
        return E_FAIL;
    }
    AsfLayout layout = WalkAsfObjects(
        [file](uint64_t offset, void* out, size_t size) -> size_t {
            if (fseeko(file, off_t(offset), SEEK_SET) != 0)
                return 0;
            return fread(out, 1, size, file);
        },
        uint64_t(facts.st_size));
    fclose(file);
    if (layout.state != AsfLayoutState::Complete)
        return E_FAIL; // not a whole ASF file: nothing to index
    if (layout.has_simple_index)
        return S_OK;
    return RemuxAsf(path, nullptr);
}

class Indexer final : public win32::ComObject<IWMIndexer, IID_IWMIndexer> {
public:
    HRESULT STDMETHODCALLTYPE StartIndexing(const WCHAR* url, IWMStatusCallback* callback, void* context) override
    {
        if (!url || !callback)
            return E_INVALIDARG;
        std::string path = NativeMediaPath(url);
        if (path.empty())
            return E_INVALIDARG;
        AddRef();
        callback->AddRef();
        m_thread.Post([this, path, callback, context] {
            callback->OnStatus(WMT_STARTED, S_OK, WMT_TYPE_DWORD, nullptr, context);
            HRESULT hr = E_UNEXPECTED;
            try {
                hr = IndexFile(path);
            } catch (...) {
                hr = E_UNEXPECTED;
            }
            if (FAILED(hr))
                callback->OnStatus(WMT_ERROR, hr, WMT_TYPE_DWORD, nullptr, context);
            callback->OnStatus(WMT_CLOSED, hr, WMT_TYPE_DWORD, nullptr, context);
            callback->Release();
            Release();
        });
        return S_OK;
    }

private:
    StatusThread m_thread;
};

} // namespace
} // namespace lintavo::media

HRESULT WMCreateIndexer(IWMIndexer** indexer)
{
    if (!indexer)
        return E_POINTER;
    *indexer = new lintavo::media::Indexer;
    return S_OK;
}
