// The Windows Media metadata editor: the markers of a closed ASF file, read
// when it opens, changed in memory and written by Flush, which re-muxes the
// file with stream copy and the markers as its chapters.
#include "wm_files.h"
#include "wm_internal.h"

#include <algorithm>

namespace lintavo::media {
namespace {

constexpr size_t kMaxMarkers = 0xFFFF; // the marker count is a WORD

// Holds one file at a time. Between Open and Close the markers live in m_facts in time order, and
// a marker's index is its place in that order, so adding or removing one shifts the indices behind
// it.
class MetadataEditor final
    : public TwoInterfaces<IWMMetadataEditor, IID_IWMMetadataEditor, IWMHeaderInfo, IID_IWMHeaderInfo> {
public:
    HRESULT STDMETHODCALLTYPE Open(const WCHAR* filename) override
    {
        if (!filename)
            return E_INVALIDARG;
        if (m_open)
            return E_UNEXPECTED;
        std::string path = NativeMediaPath(filename);
        if (path.empty())
            return E_INVALIDARG;
        // Read into a local first, so a file that cannot be read leaves the editor closed and
        // unchanged.
        AsfFacts facts;
        HRESULT hr = ReadAsfFacts(path, &facts);
        if (FAILED(hr))
            return hr;
        m_path = path;
        m_facts = std::move(facts);
        m_open = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override
    {
        if (!m_open)
            return E_UNEXPECTED;
        // Nothing is written here: changes made since the last Flush are lost.
        m_open = false;
        m_path.clear();
        m_facts = {};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Flush() override
    {
        if (!m_open)
            return E_UNEXPECTED;
        // The list is passed even when it is empty. A null pointer would make RemuxAsf keep the
        // file's old chapters, and removed markers would come back. The editor stays open and can
        // be flushed again.
        return RemuxAsf(m_path, &m_facts.markers);
    }

    HRESULT STDMETHODCALLTYPE GetMarkerCount(WORD* count) override
    {
        if (!count)
            return E_POINTER;
        if (!m_open)
            return E_UNEXPECTED;
        *count = WORD(m_facts.markers.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMarker(WORD index, WCHAR* name, WORD* length, QWORD* time) override
    {
        if (!length || !time)
            return E_POINTER;
        if (!m_open)
            return E_UNEXPECTED;
        if (index >= m_facts.markers.size())
            return E_INVALIDARG;
        const AsfMarker& marker = m_facts.markers[index];
        // CopyName takes a DWORD, so the length passes through a local. It is written back on
        // failure too, while the time is set only on success.
        DWORD wide = *length;
        HRESULT hr = CopyName(marker.name, name, &wide);
        *length = WORD(wide);
        if (SUCCEEDED(hr))
            *time = marker.time;
        return hr;
    }
    // Kept in time order; a marker at the time of others goes after them.
    HRESULT STDMETHODCALLTYPE AddMarker(const WCHAR* name, QWORD time) override
    {
        if (!name)
            return E_POINTER;
        if (!m_open)
            return E_UNEXPECTED;
        // A marker exactly at the end of the file is allowed. The limit keeps the count within the
        // WORD that GetMarkerCount returns.
        if (time > m_facts.duration || m_facts.markers.size() >= kMaxMarkers)
            return E_INVALIDARG;
        auto& markers = m_facts.markers;
        // Finds the first marker later than the new one. With markers at 10, 20, 20 and 30, a new
        // one at 20 gets index 3, just before 30. This relies on the list being sorted, as
        // ReadAsfFacts leaves it.
        auto at = std::upper_bound(markers.begin(), markers.end(), time,
                                   [](QWORD t, const AsfMarker& m) { return t < m.time; });
        markers.insert(at, AsfMarker { name, time });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RemoveMarker(WORD index) override
    {
        if (!m_open)
            return E_UNEXPECTED;
        if (index >= m_facts.markers.size())
            return E_INVALIDARG;
        m_facts.markers.erase(m_facts.markers.begin() + index);
        return S_OK;
    }

private:
    ~MetadataEditor() = default;

    bool m_open = false;
    std::string m_path;
    AsfFacts m_facts;
};

} // namespace
} // namespace lintavo::media

HRESULT WMCreateEditor(IWMMetadataEditor** editor)
{
    if (!editor)
        return E_POINTER;
    *editor = new lintavo::media::MetadataEditor;
    return S_OK;
}
