// COleDataObject: the framework's face of a data object a target reads.
#include <afxole.h>

namespace {

// Wraps an IDataObject so that a target can test for formats, fetch data and list what is offered.
// Attach sets the object and whether its reference is to be dropped later; the queries then fail
// quietly while nothing is attached. Format arguments pass through Request, where a caller's full
// FORMATETC wins over the bare clipboard format. Listing needs BeginEnumFormats first, and
// detaching ends it.
FORMATETC Request(CLIPFORMAT format, LPFORMATETC request)
{
    if (request)
        return *request;
    return FORMATETC { format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
}

} // namespace

BOOL AfxOleInit()
{
    return SUCCEEDED(OleInitialize(nullptr));
}

COleDataObject::~COleDataObject()
{
    Release();
}

void COleDataObject::Attach(LPDATAOBJECT data, BOOL auto_release)
{
    // Must come before the two assignments: Release reads the old pointer together with the old
    // flag.
    Release();
    m_lpDataObject = data;
    // No reference is added. With TRUE the caller's reference is taken over and released later;
    // with FALSE the object is borrowed and must outlive the attachment.
    m_bAutoRelease = auto_release;
}

LPDATAOBJECT COleDataObject::Detach()
{
    // The enumerator belongs to this wrapper whatever the auto-release flag says, so it is
    // released here and not handed to the caller with the object.
    if (m_lpEnumerator) {
        m_lpEnumerator->Release();
        m_lpEnumerator = nullptr;
    }
    return std::exchange(m_lpDataObject, nullptr);
}

void COleDataObject::Release()
{
    LPDATAOBJECT data = Detach();
    if (data && m_bAutoRelease)
        data->Release();
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format, LPFORMATETC request)
{
    if (!m_lpDataObject)
        return FALSE;
    FORMATETC asked = Request(format, request);
    return m_lpDataObject->QueryGetData(&asked) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT format, LPSTGMEDIUM medium, LPFORMATETC request)
{
    if (!m_lpDataObject || !medium)
        return FALSE;
    FORMATETC asked = Request(format, request);
    return SUCCEEDED(m_lpDataObject->GetData(&asked, medium));
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format, LPFORMATETC request)
{
    FORMATETC asked = Request(format, request);
    // Overrides even a caller's request, since the return value can only be a global block.
    asked.tymed = TYMED_HGLOBAL;
    STGMEDIUM medium {};
    if (!GetData(format, &medium, &asked))
        return nullptr;
    if (medium.tymed != TYMED_HGLOBAL) {
        ReleaseStgMedium(&medium);
        return nullptr;
    }
    // Without a release object the receiver of the medium owns the block, so it can pass straight
    // to the caller, who must free it.
    if (!medium.pUnkForRelease)
        return medium.hGlobal;
    // The block belongs to someone else: the caller gets a copy of its own.
    HGLOBAL copy = lintavo::user::CopyGlobalBlock(medium.hGlobal);
    // Has to follow the copy, because releasing the medium may free the block being copied.
    ReleaseStgMedium(&medium);
    return copy;
}

void COleDataObject::BeginEnumFormats()
{
    if (m_lpEnumerator) {
        m_lpEnumerator->Release();
        m_lpEnumerator = nullptr;
    }
    if (m_lpDataObject && FAILED(m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnumerator)))
        m_lpEnumerator = nullptr;
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC format)
{
    if (!m_lpEnumerator || !format)
        return FALSE;
    ULONG fetched = 0;
    return m_lpEnumerator->Next(1, format, &fetched) == S_OK && fetched == 1;
}
