// Embedding markers into a written WMV file and indexing it, through the
// metadata editor and the indexer of the Windows Media layer.
#include "recorder/writers/WmFinishing.h"

#include <win32/file.h>
#include <win32/sync.h>
#include <win32/unicode.h>

#include <new>

namespace {

// Converts from the ANSI code page to UTF-16. The size counts the terminator, which the final
// resize drops: "ab" gives 3 units and a string of length 2. Null or unconvertible text gives an
// empty string.
std::u16string Wide(LPCSTR text)
{
    if (!text)
        return {};
    int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (size <= 0)
        return {};
    std::u16string wide(size_t(size), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
    wide.resize(size_t(size - 1));
    return wide;
}

} // namespace

HRESULT CIndexerCallbackObject::QueryInterface(REFIID, void** object)
{
    if (object)
        *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CIndexerCallbackObject::AddRef()
{
    return ULONG(InterlockedIncrement(&m_references));
}

ULONG CIndexerCallbackObject::Release()
{
    LONG left = InterlockedDecrement(&m_references);
    if (left == 0)
        delete this;
    return ULONG(left);
}

HRESULT CIndexerCallbackObject::OnStatus(WMT_STATUS status, HRESULT, WMT_ATTR_DATATYPE, BYTE*, void* context)
{
    if (status == WMT_ERROR) {
        // The error is only recorded here; the waiting thread wakes on WMT_CLOSED and reads the
        // flag then.
        InterlockedExchange(&m_error, 1);
    } else if (status == WMT_CLOSED) {
        if (context)
            SetEvent(*static_cast<HANDLE*>(context));
    }
    return S_OK;
}

HRESULT IndexWmvFile(LPCSTR path)
{
    IWMIndexer* indexer = nullptr;
    HRESULT hr = WMCreateIndexer(&indexer);
    if (FAILED(hr))
        return hr;
    // Manual reset and initially unsignalled, so a WMT_CLOSED that arrives before the wait begins
    // is not lost.
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!done) {
        indexer->Release();
        return E_UNEXPECTED;
    }
    auto* callback = new (std::nothrow) CIndexerCallbackObject;
    if (!callback) {
        CloseHandle(done);
        indexer->Release();
        return E_OUTOFMEMORY;
    }
    std::u16string wide = Wide(path);
    // The context is the address of the local handle, which stays valid because a successful start
    // is followed by the wait below. After a failed start there is nothing to wait for.
    hr = indexer->StartIndexing(wide.c_str(), callback, &done);
    if (SUCCEEDED(hr)) {
        WaitForSingleObject(done, INFINITE);
        if (callback->HadError())
            hr = E_UNEXPECTED;
    }
    // Gives up the reference the object was created with; the object goes away once the count
    // reaches zero.
    callback->Release();
    indexer->Release();
    CloseHandle(done);
    return hr;
}

HRESULT EmbedWmvMarkers(LPCSTR path, const std::vector<WmvMarker>& markers)
{
    IWMMetadataEditor* editor = nullptr;
    HRESULT hr = WMCreateEditor(&editor);
    if (FAILED(hr))
        return hr;
    std::u16string wide = Wide(path);
    hr = editor->Open(wide.c_str());
    if (FAILED(hr)) {
        editor->Release();
        return hr;
    }
    IWMHeaderInfo* header = nullptr;
    hr = editor->QueryInterface(IID_IWMHeaderInfo, reinterpret_cast<void**>(&header));
    if (SUCCEEDED(hr)) {
        for (const WmvMarker& marker : markers) {
            hr = header->AddMarker(Wide(marker.name.c_str()).c_str(), marker.time);
            if (FAILED(hr))
                break;
        }
        // With an empty marker list hr still holds the successful query, so the flush runs anyway.
        if (SUCCEEDED(hr))
            hr = editor->Flush();
        header->Release();
    }
    // The editor is closed on failure too, but its result counts only when everything before it
    // succeeded, so the first error is the one returned.
    HRESULT closed = editor->Close();
    if (SUCCEEDED(hr))
        hr = closed;
    editor->Release();
    return hr;
}
