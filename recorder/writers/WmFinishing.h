// The two steps that finish a written WMV file, run on the closed file:
// embedding the project's markers, and indexing the file so that players can
// seek in it. Both take the path in the ANSI code page.
#pragma once

#include <wmsdk.h>

#include <string>
#include <vector>

// One marker as the WMV writer keeps them: the name in the ANSI code page and
// the time in 100-ns units from the start of the movie.
struct WmvMarker {
    std::string name;
    QWORD time = 0;
};

// The status callback handed to the indexer. The count starts at one and is
// changed by interlocked calls; the object deletes itself at zero. WMT_ERROR
// sets the error flag; WMT_CLOSED signals the event whose handle the context
// points to. It answers no interface (E_NOINTERFACE), so nothing can query
// it into something it is not.
class CIndexerCallbackObject final : public IWMStatusCallback {
public:
    CIndexerCallbackObject() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE OnStatus(WMT_STATUS status, HRESULT hr, WMT_ATTR_DATATYPE type, BYTE* value,
                                       void* context) override;

    // Set by WMT_ERROR before WMT_CLOSED signals the event.
    bool HadError() const { return m_error != 0; }

private:
    ~CIndexerCallbackObject() = default;

    volatile LONG m_references = 1;
    volatile LONG m_error = 0;
};

// Indexes the file and waits for the indexer to finish. The indexer's own
// failures come back as its HRESULT; a run it reported as failed as
// E_UNEXPECTED. There is no time limit: the indexer ends every run, failed
// or not, with WMT_CLOSED.
HRESULT IndexWmvFile(LPCSTR path);

// Opens the file in the metadata editor, adds the markers in order and, when
// every one was taken, flushes them into the file. A refused marker stops
// there and nothing is written, so the file stays as it was. Answers the
// result of the last call made.
HRESULT EmbedWmvMarkers(LPCSTR path, const std::vector<WmvMarker>& markers);
