// COleDataSource: the data a drag carries, cached or rendered when a
// target first asks.
#include <afxole.h>

#include <user/sysmetrics.h>

#include "ole_interface.h"

// Offers data for a drag through a COM data object backed by a list of entries. An entry holds
// either a medium cached in advance or a promise, which the first GetData fulfils through
// OnRenderData and then keeps. The nested Interface answers the COM calls from the owner's
// entries, while the owner holds the reference count and deletes itself at zero. DoDragDrop first
// lets the drop source decide whether the mouse movement is a drag, and then hands both interfaces
// to the system loop.
IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

namespace {

// The media are bit masks, so one shared bit is enough: an entry with TYMED_HGLOBAL (1) meets a
// request for TYMED_HGLOBAL | TYMED_ISTREAM (5). The target device is not compared.
bool Matches(const FORMATETC& entry, const FORMATETC& request)
{
    return entry.cfFormat == request.cfFormat && entry.dwAspect == request.dwAspect && entry.lindex == request.lindex
        && (entry.tymed & request.tymed);
}

} // namespace

struct COleDataSource::Interface final
    : lintavo::mfc::OwnedInterface<lintavo::win32::DataObjectDefaults, IID_IDataObject, COleDataSource> {
    using OwnedInterface::OwnedInterface;

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* request, STGMEDIUM* medium) override
    {
        if (!request || !medium)
            return E_INVALIDARG;
        Entry* entry = m_owner->Lookup(*request);
        if (!entry)
            return DV_E_FORMATETC;
        // A promise stays open while its medium is TYMED_NULL. A failed rendering leaves it so,
        // and the next request tries again.
        if (entry->delayed && entry->medium.tymed == TYMED_NULL) {
            // Rendered once, when first asked, and kept for later requests.
            STGMEDIUM rendered {};
            FORMATETC format = entry->format;
            // Narrows the copy to media that both sides accept, so the renderer is not asked for
            // one the target did not request; the entry's own format is unchanged.
            format.tymed &= request->tymed;
            if (!m_owner->OnRenderData(&format, &rendered) || rendered.tymed != TYMED_HGLOBAL)
                return DV_E_FORMATETC;
            entry = m_owner->Lookup(*request); // the renderer may have added entries
            if (!entry) {
                ReleaseStgMedium(&rendered);
                return DV_E_FORMATETC;
            }
            entry->medium = rendered;
        }
        if (entry->medium.tymed != TYMED_HGLOBAL)
            return DV_E_TYMED;
        return lintavo::user::HandOutCopy(entry->medium.hGlobal, medium);
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* request) override
    {
        if (!request)
            return E_INVALIDARG;
        // Nothing is rendered for this answer, so S_OK for a delayed entry is a promise that
        // GetData may still fail to keep.
        return m_owner->Lookup(*request) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override
    {
        std::vector<FORMATETC> list;
        for (const Entry& entry : m_owner->m_entries)
            list.push_back(entry.format);
        return lintavo::user::EnumerateFormats(std::move(list), direction, formats);
    }
};

COleDataSource::COleDataSource()
    : m_interface(new Interface(this))
{
}

// The cached media are released while the entries still exist; the interface has no count of its
// own and goes with its owner.
COleDataSource::~COleDataSource()
{
    Empty();
    delete m_interface;
}

LPDATAOBJECT COleDataSource::GetInterface()
{
    return m_interface;
}

DWORD COleDataSource::InternalAddRef()
{
    return ++m_dwRef;
}

DWORD COleDataSource::InternalRelease()
{
    // The count is copied to a local because no member may be read after the delete.
    DWORD left = --m_dwRef;
    if (!left)
        delete this;
    return left;
}

// The pointer leads into m_entries, so it must not be kept across anything that may add or remove
// entries, such as a rendering callback.
COleDataSource::Entry* COleDataSource::Lookup(const FORMATETC& request)
{
    for (Entry& entry : m_entries)
        if (Matches(entry.format, request))
            return &entry;
    return nullptr;
}

void COleDataSource::Add(const FORMATETC& format, const STGMEDIUM& medium, bool delayed)
{
    for (Entry& entry : m_entries) {
        // Format and aspect alone identify an entry here, unlike in Matches: adding CF_TEXT on
        // another medium replaces the CF_TEXT entry instead of standing beside it.
        if (entry.format.cfFormat == format.cfFormat && entry.format.dwAspect == format.dwAspect) {
            // The entry owns its medium, so the old one is released before it is overwritten.
            ReleaseStgMedium(&entry.medium);
            entry = { format, medium, delayed };
            return;
        }
    }
    m_entries.push_back({ format, medium, delayed });
}

void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL block, LPFORMATETC request)
{
    STGMEDIUM medium {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    CacheData(format, &medium, request);
}

// The medium's handle is taken over, not duplicated: the entry releases it in Empty or when
// replaced, so the caller must not free it afterwards.
void COleDataSource::CacheData(CLIPFORMAT format, LPSTGMEDIUM medium, LPFORMATETC request)
{
    if (!medium)
        return;
    FORMATETC entry = request ? *request : FORMATETC { format, nullptr, DVASPECT_CONTENT, -1, medium->tymed };
    // The format argument and the medium's actual type win over whatever the request says, so the
    // entry describes what is really stored.
    entry.cfFormat = format;
    entry.tymed = medium->tymed;
    Add(entry, *medium, false);
}

void COleDataSource::DelayRenderData(CLIPFORMAT format, LPFORMATETC request)
{
    FORMATETC entry = request ? *request : FORMATETC { format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    entry.cfFormat = format;
    // Zero-initialised, its type is TYMED_NULL, the mark by which GetData knows that rendering is
    // still due.
    STGMEDIUM none {};
    Add(entry, none, true);
}

void COleDataSource::Empty()
{
    for (Entry& entry : m_entries)
        ReleaseStgMedium(&entry.medium);
    m_entries.clear();
}

BOOL COleDataSource::OnRenderGlobalData(LPFORMATETC, HGLOBAL*)
{
    return FALSE;
}

// Default rendering goes through OnRenderGlobalData. A derived class can override that for global
// blocks, or this method to fill the medium itself.
BOOL COleDataSource::OnRenderData(LPFORMATETC format, LPSTGMEDIUM medium)
{
    if (!format || !medium || !(format->tymed & TYMED_HGLOBAL))
        return FALSE;
    HGLOBAL block = nullptr;
    if (!OnRenderGlobalData(format, &block) || !block)
        return FALSE;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    // No release object means that the block belongs to whoever holds the medium, here the entry
    // that will store it.
    medium->pUnkForRelease = nullptr;
    return TRUE;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD effects, LPCRECT start_rectangle, COleDropSource* drop_source)
{
    COleDropSource own;
    COleDropSource* source = drop_source ? drop_source : &own;
    DWORD position = GetMessagePos();
    // The macros sign-extend the coordinates, which matters on monitors left of or above the
    // primary one, where they are negative.
    POINT start { GET_X_LPARAM(position), GET_Y_LPARAM(position) };
    if (start_rectangle) {
        source->m_rectStartDrag = *start_rectangle;
    } else {
        int dx = GetSystemMetrics(SM_CXDRAG), dy = GetSystemMetrics(SM_CYDRAG);
        // PtInRect leaves out the right and bottom edges, hence the + 1: with start.x 100 and dx 4
        // the rectangle runs from 96 to 105, and positions 96 to 104 do not yet start a drag.
        source->m_rectStartDrag.SetRect(start.x - dx, start.y - dy, start.x + dx + 1, start.y + dy + 1);
    }
    HWND window = GetCapture();
    if (!window)
        window = WindowFromPoint(start);
    if (!source->OnBeginDrag(CWnd::FromHandle(window)))
        return DROPEFFECT_NONE;
    DWORD effect = DROPEFFECT_NONE;
    // The :: is needed, as the plain name would find this method instead of the system function.
    HRESULT hr = ::DoDragDrop(GetInterface(), source->GetInterface(), effects, &effect);
    return hr == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}
