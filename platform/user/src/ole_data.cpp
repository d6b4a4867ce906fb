// The data object of global memory blocks and its format enumerator.
#include <user/clipboard.h>
#include <user/dropfiles.h>
#include <user/ole.h>

#include <win32/global_memory.h>

#include <cstring>
#include <vector>

namespace lintavo::user {
namespace {

// Whether a request can be answered from memory blocks at all.
HRESULT CheckRequest(const FORMATETC* format)
{
    // The order of the tests decides which error a request with several faults gets. An lindex of
    // -1 asks for all of the content.
    if (!format)
        return E_INVALIDARG;
    if (format->dwAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (format->lindex != -1)
        return DV_E_LINDEX;
    // tymed is a set of bits, so a caller that also accepts other media passes as long as global
    // memory is among them.
    if (!(format->tymed & TYMED_HGLOBAL))
        return DV_E_TYMED;
    return S_OK;
}

// Walks its own list of formats, so later changes to the data object do not show in an enumeration
// already begun. m_at never goes past the size of the list; Skip relies on that for its
// subtraction.
class FormatEnumerator final : public win32::ComObject<IEnumFORMATETC, IID_IEnumFORMATETC> {
public:
    FormatEnumerator(std::vector<FORMATETC> formats, size_t at)
        : m_formats(std::move(formats))
        , m_at(at)
    {
    }

    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* formats, ULONG* fetched) override
    {
        // Without `fetched` a caller could not tell how many of several entries were filled in, so
        // it may be null only for a count of 0 or 1.
        if (!formats || (count > 1 && !fetched))
            return E_INVALIDARG;
        ULONG given = 0;
        while (given < count && m_at < m_formats.size())
            formats[given++] = m_formats[m_at++];
        if (fetched)
            *fetched = given;
        // Asking for 3 with 2 left copies those 2, sets *fetched to 2 and returns S_FALSE.
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        size_t left = m_formats.size() - m_at;
        // Skipping more than is left stops at the end: 5 with 2 left moves on by 2 and returns
        // S_FALSE.
        m_at += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_at = 0;
        return S_OK;
    }
    // The copy starts at the current position, and the two then move independently.
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** copy) override
    {
        if (!copy)
            return E_POINTER;
        *copy = new FormatEnumerator(m_formats, m_at);
        return S_OK;
    }

private:
    std::vector<FORMATETC> m_formats;
    size_t m_at;
};

// Keeps at most one memory block for each clipboard format and owns every block it keeps. Blocks
// come in through SetData; GetData and GetDataHere give out copies of the bytes, so a receiver
// never holds a handle that this object will free.
class BlockDataObject final : public win32::ComObject<win32::DataObjectDefaults, IID_IDataObject> {
public:
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!medium)
            return E_INVALIDARG;
        HGLOBAL block = nullptr;
        if (HRESULT hr = Find(format, &block); FAILED(hr))
            return hr;
        return HandOutCopy(block, medium);
    }
    // Fills a block the caller has already allocated, and the caller keeps it. A larger block will
    // do; a smaller one is refused before anything is written.
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!medium || medium->tymed != TYMED_HGLOBAL || !medium->hGlobal)
            return DV_E_TYMED;
        HGLOBAL block = nullptr;
        if (HRESULT hr = Find(format, &block); FAILED(hr))
            return hr;
        SIZE_T size = GlobalSize(block);
        if (GlobalSize(medium->hGlobal) < size)
            return STG_E_MEDIUMFULL;
        const void* from = GlobalLock(block);
        void* to = GlobalLock(medium->hGlobal);
        if (from && to)
            std::memcpy(to, from, size);
        GlobalUnlock(block);
        GlobalUnlock(medium->hGlobal);
        return from && to ? S_OK : E_OUTOFMEMORY;
    }
    // Runs the same lookup as GetData without copying, so both give the same answer about a
    // format.
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        HGLOBAL block = nullptr;
        HRESULT hr = Find(format, &block);
        return FAILED(hr) ? hr : S_OK;
    }
    // With `release` FALSE the caller keeps its block and a copy is stored. With TRUE the block
    // itself is taken over, unless pUnkForRelease names another owner. Every failure returns
    // before anything is taken or released, so the caller then still owns the medium;
    // CreateFileDataObject relies on this.
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override
    {
        if (HRESULT hr = CheckRequest(format); FAILED(hr))
            return hr;
        if (!medium || medium->tymed != TYMED_HGLOBAL || !medium->hGlobal)
            return DV_E_TYMED;
        HGLOBAL block = medium->hGlobal;
        if (!release) {
            block = CopyGlobalBlock(block);
            if (!block)
                return E_OUTOFMEMORY;
        } else if (medium->pUnkForRelease) {
            // The block belongs to another object: keep a copy and let it go.
            block = CopyGlobalBlock(block);
            if (!block)
                return E_OUTOFMEMORY;
            medium->pUnkForRelease->Release();
        }
        // Setting a format again replaces its block and frees the old one, which keeps one entry
        // per format and leaves its place in the enumeration unchanged.
        for (Entry& entry : m_entries) {
            if (entry.format == format->cfFormat) {
                GlobalFree(entry.block);
                entry.block = block;
                return S_OK;
            }
        }
        m_entries.push_back({ format->cfFormat, block });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override
    {
        std::vector<FORMATETC> list;
        // Formats are listed in the order in which they were first set.
        for (const Entry& entry : m_entries)
            list.push_back({ entry.format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL });
        return EnumerateFormats(std::move(list), direction, formats);
    }

private:
    struct Entry {
        CLIPFORMAT format;
        HGLOBAL block;
    };

    ~BlockDataObject() override
    {
        for (Entry& entry : m_entries)
            GlobalFree(entry.block);
    }

    // The handle passed back is borrowed: it stays in the entry, and callers must copy from it,
    // not free it. On failure *block is left as it was.
    HRESULT Find(const FORMATETC* format, HGLOBAL* block) const
    {
        if (HRESULT hr = CheckRequest(format); FAILED(hr))
            return hr;
        for (const Entry& entry : m_entries) {
            if (entry.format == format->cfFormat) {
                *block = entry.block;
                return S_OK;
            }
        }
        return DV_E_FORMATETC;
    }

    std::vector<Entry> m_entries;
};

} // namespace

// Only the formats that can be read are listed; asking for those that can be set gives E_NOTIMPL,
// with *enumerator already null.
HRESULT EnumerateFormats(std::vector<FORMATETC> formats, DWORD direction, IEnumFORMATETC** enumerator)
{
    if (!enumerator)
        return E_INVALIDARG;
    *enumerator = nullptr;
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    *enumerator = new FormatEnumerator(std::move(formats), 0);
    return S_OK;
}

HGLOBAL CopyGlobalBlock(HGLOBAL block)
{
    SIZE_T size = GlobalSize(block);
    // A moveable block of 0 bytes would be created discarded and could not be locked, so an empty
    // source gets a copy of 1 byte.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (!copy)
        return nullptr;
    const void* from = GlobalLock(block);
    void* to = GlobalLock(copy);
    if (!from || !to) {
        if (from)
            GlobalUnlock(block);
        GlobalUnlock(copy);
        GlobalFree(copy);
        return nullptr;
    }
    std::memcpy(to, from, size);
    GlobalUnlock(block);
    GlobalUnlock(copy);
    return copy;
}

// A null pUnkForRelease tells the receiver that the block is its own to free. If copying fails,
// *medium is not touched.
HRESULT HandOutCopy(HGLOBAL block, STGMEDIUM* medium)
{
    HGLOBAL copy = CopyGlobalBlock(block);
    if (!copy)
        return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

// The new object holds no formats. The caller owns the reference it gets and must release it.
IDataObject* CreateDataObject()
{
    return new BlockDataObject;
}

IDataObject* CreateFileDataObject(const std::vector<std::string>& paths)
{
    HGLOBAL block = BuildDropFiles(paths);
    if (!block)
        return nullptr;
    IDataObject* data = CreateDataObject();
    FORMATETC format { CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    STGMEDIUM medium {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    // TRUE hands the block over to the object. If SetData fails it has not taken the block, so
    // both the block and the object are given up here.
    if (FAILED(data->SetData(&format, &medium, TRUE))) {
        GlobalFree(block);
        data->Release();
        return nullptr;
    }
    return data;
}

} // namespace lintavo::user
