#include "recorder/model/SolidBackgroundStream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Frames larger than this are refused: a stored format could otherwise ask
// for gigabytes.
constexpr std::int64_t kMaxFrameBytes = 256 << 20;
constexpr LONG kMaxSide = 32768;

// The bytes of the format block: the header and, for 8 bits per pixel or
// fewer, its colour table (256 entries when it names no count); 0 for a
// format this stream cannot render.
LONG FormatSize(const BITMAPINFOHEADER& header)
{
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > 1024 || header.biCompression != BI_RGB)
        return 0;
    switch (header.biBitCount) {
    case 1:
    case 4:
    case 8:
        if (header.biClrUsed > (1u << header.biBitCount))
            return 0;
        return static_cast<LONG>(header.biSize + (header.biClrUsed ? 4 * header.biClrUsed : 1024));
    case 16:
    case 24:
    case 32:
        return static_cast<LONG>(header.biSize);
    default:
        return 0;
    }
}

// ((bits × width + 31) >> 5) × 4 × height, or -1 past the frame limit.
std::int64_t ImageSize(const BITMAPINFOHEADER& header)
{
    if (header.biWidth <= 0 || header.biWidth > kMaxSide || header.biHeight == 0 || header.biHeight > kMaxSide
        || header.biHeight < -kMaxSide)
        return -1;
    std::int64_t stride = ((std::int64_t(header.biBitCount) * header.biWidth + 31) >> 5) * 4;
    std::int64_t size = stride * std::abs(std::int64_t(header.biHeight));
    return size > kMaxFrameBytes ? -1 : size;
}

IOwnableOverlay* AsOwnableOverlay(CPersistentObject* object)
{
    return dynamic_cast<IOwnableOverlay*>(object);
}

} // namespace

CSolidBackgroundStream::~CSolidBackgroundStream()
{
    Clear();
}

BOOL CSolidBackgroundStream::Init(LONG count, const BITMAPINFO* bitmapInfo, const AVISTREAMINFOA& info)
{
    Clear();
    if (!bitmapInfo || count < 0)
        return FALSE;
    LONG formatSize = FormatSize(bitmapInfo->bmiHeader);
    std::int64_t imageSize = ImageSize(bitmapInfo->bmiHeader);
    if (formatSize == 0 || imageSize < 0)
        return FALSE;
    m_lSampleCount = count;
    const BYTE* source = reinterpret_cast<const BYTE*>(bitmapInfo);
    m_pOutputFormatBmi.assign(source, source + formatSize);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(m_pOutputFormatBmi.data());
    header->biSizeImage = static_cast<DWORD>(imageSize);
    m_streamInfo = info;
    m_lRate = info.dwScale ? static_cast<LONG>(info.dwRate / info.dwScale) : 0;

    m_hDC = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    if (m_hDC)
        m_hBitmap = CreateDIBSection(m_hDC, reinterpret_cast<BITMAPINFO*>(m_pOutputFormatBmi.data()), DIB_RGB_COLORS,
                                     &bits, nullptr, 0);
    if (!m_hDC || !m_hBitmap) {
        Clear();
        return FALSE;
    }
    m_pBits = static_cast<BYTE*>(bits);
    m_hOldBitmap = SelectObject(m_hDC, m_hBitmap);
    if (header->biBitCount <= 8) {
        UINT colors = header->biClrUsed ? header->biClrUsed : 1u << header->biBitCount;
        SetDIBColorTable(m_hDC, 0, colors,
                         reinterpret_cast<const RGBQUAD*>(m_pOutputFormatBmi.data() + header->biSize));
    }
    RenderFrame();
    return TRUE;
}

void CSolidBackgroundStream::Clear()
{
    m_pOutputFormatBmi.clear();
    m_pFrame.clear();
    m_lFrameSize = 0;
    m_streamInfo = {};
    m_lRate = 0;
    m_lSampleCount = 0;
    m_backgroundClr = 0;
    if (m_hDC && m_hOldBitmap)
        SelectObject(m_hDC, m_hOldBitmap);
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    if (m_hDC)
        DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_hBitmap = nullptr;
    m_hOldBitmap = nullptr;
    m_pBits = nullptr;
    RemoveAllOwnedOverlays();
}

void CSolidBackgroundStream::SetColor(COLORREF color)
{
    m_backgroundClr = color;
    RenderFrame();
}

void CSolidBackgroundStream::RenderFrame()
{
    if (!m_hDC || !m_pBits)
        return;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(m_pOutputFormatBmi.data());
    RECT all = { 0, 0, header->biWidth, std::abs(header->biHeight) };
    HBRUSH brush = CreateSolidBrush(m_backgroundClr);
    FillRect(m_hDC, &all, brush);
    DeleteObject(brush);
    std::size_t formatSize = m_pOutputFormatBmi.size();
    m_pFrame.resize(formatSize + header->biSizeImage);
    std::memcpy(m_pFrame.data(), m_pOutputFormatBmi.data(), formatSize);
    std::memcpy(m_pFrame.data() + formatSize, m_pBits, header->biSizeImage);
    m_lFrameSize = static_cast<LONG>(m_pFrame.size());
}

void CSolidBackgroundStream::AddOwnedOverlay(IOwnableOverlay* overlay)
{
    if (!overlay)
        return;
    overlay->AddRef();
    m_ownedOverlays.push_back(overlay);
}

BOOL CSolidBackgroundStream::RemoveOwnedOverlay(IOwnableOverlay* overlay)
{
    auto it = std::find(m_ownedOverlays.begin(), m_ownedOverlays.end(), overlay);
    if (!overlay || it == m_ownedOverlays.end())
        return FALSE;
    m_ownedOverlays.erase(it);
    overlay->Release();
    return TRUE;
}

void CSolidBackgroundStream::RemoveAllOwnedOverlays()
{
    std::vector<IOwnableOverlay*> owned = std::move(m_ownedOverlays);
    m_ownedOverlays.clear();
    for (IOwnableOverlay* overlay : owned)
        overlay->Release();
}

IOwnableOverlay* CSolidBackgroundStream::GetOwnedOverlay(LONG index)
{
    if (index < 0 || index >= GetOwnedOverlayCount())
        return nullptr;
    return m_ownedOverlays[index];
}

BYTE* CSolidBackgroundStream::GetFormat(LONG pos, LONG* size)
{
    if (size)
        *size = 0;
    if (!IsValidSample(pos) || m_pOutputFormatBmi.empty())
        return nullptr;
    if (size)
        *size = static_cast<LONG>(m_pOutputFormatBmi.size());
    return stream_rules::CopyBlock(m_pOutputFormatBmi.data(), static_cast<LONG>(m_pOutputFormatBmi.size()));
}

AVISTREAMINFOA* CSolidBackgroundStream::GetStreamInfo(LONG* size)
{
    if (size)
        *size = sizeof m_streamInfo;
    return new AVISTREAMINFOA(m_streamInfo);
}

BYTE* CSolidBackgroundStream::Read(LONG first, LONG count, LONG* samples, LONG* bytes)
{
    stream_rules::ClearOutputs(samples, bytes);
    if (count < 1 || !IsValidSample(first) || m_pFrame.empty())
        return nullptr;
    if (samples)
        *samples = 1;
    if (bytes)
        *bytes = m_lFrameSize;
    return m_pFrame.data();
}

BYTE* CSolidBackgroundStream::ReadData(LONG count, LONG* samples, LONG* bytes)
{
    stream_rules::ClearOutputs(samples, bytes);
    if (count > 0 && samples)
        *samples = 1;
    return nullptr;
}

CSolidBackgroundStream* CSolidBackgroundStream::MakeSibling(LONG count)
{
    auto* sibling = new CSolidBackgroundStream(GetPOM());
    if (m_pOutputFormatBmi.empty()
        || !sibling->Init(count, reinterpret_cast<const BITMAPINFO*>(m_pOutputFormatBmi.data()), m_streamInfo)) {
        delete sibling;
        return nullptr;
    }
    sibling->SetColor(m_backgroundClr);
    for (IOwnableOverlay* overlay : m_ownedOverlays) {
        IOwnableOverlay* clone = overlay->Clone();
        clone->SetOwningSolidBackgroundStream(sibling);
        sibling->AddOwnedOverlay(clone);
    }
    return sibling;
}

IMediaStream* CSolidBackgroundStream::CreateCopyFrom(LONG pos)
{
    if (!IsValidSample(pos))
        return nullptr;
    CSolidBackgroundStream* tail = MakeSibling(m_lSampleCount - pos);
    if (tail)
        m_lSampleCount = pos;
    return tail;
}

IMediaStream* CSolidBackgroundStream::CreateCopy()
{
    return MakeSibling(m_lSampleCount);
}

std::set<CString> CSolidBackgroundStream::GetSourceFileNames()
{
    std::set<CString> names;
    for (IOwnableOverlay* overlay : m_ownedOverlays)
        names.merge(overlay->GetSourceFileNames());
    return names;
}

bool CSolidBackgroundStream::Save(CStorage* storage, bool)
{
    if (!storage)
        return false;
    storage->Save("lSampleCount", m_lSampleCount);
    storage->SaveBinary("pOutputFormatBmi", m_pOutputFormatBmi.data(), static_cast<int>(m_pOutputFormatBmi.size()));
    storage->SaveBinary("streamInfo", &m_streamInfo, sizeof m_streamInfo);
    storage->Save("backgroundClr", static_cast<ULONG>(m_backgroundClr));
    storage->Save("lOwnedOverlayCount", GetOwnedOverlayCount());
    for (LONG i = 0; i < GetOwnedOverlayCount(); ++i) {
        CString name;
        name.Format("ownedOverlay_%d", static_cast<int>(i));
        storage->SaveObjectRef(name, m_ownedOverlays[i], true);
    }
    return true;
}

bool CSolidBackgroundStream::Load(CStorage* storage)
{
    // The overlays this stream held go only after the stored ones are
    // taken: the same objects are usually found again.
    std::vector<IOwnableOverlay*> previous = std::move(m_ownedOverlays);
    m_ownedOverlays.clear();
    struct ReleaseLater {
        std::vector<IOwnableOverlay*>& list;
        ~ReleaseLater()
        {
            for (IOwnableOverlay* overlay : list)
                overlay->Release();
        }
    } releaseLater { previous };
    Clear();
    if (!storage)
        return false;
    LONG count = 0;
    ULONG color = 0;
    AVISTREAMINFOA info {};
    int formatSize = storage->LoadBinarySize("pOutputFormatBmi");
    if (!storage->Load("lSampleCount", count) || formatSize < static_cast<int>(sizeof(BITMAPINFOHEADER))
        || formatSize > 1024 + 1024 || storage->LoadBinarySize("streamInfo") != sizeof info
        || !storage->LoadBinary("streamInfo", &info, sizeof info) || !storage->Load("backgroundClr", color))
        return false;
    std::vector<BYTE> format(formatSize);
    if (!storage->LoadBinary("pOutputFormatBmi", format.data(), formatSize))
        return false;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(format.data());
    LONG needed = FormatSize(*header);
    if (needed == 0 || needed > formatSize || !Init(count, reinterpret_cast<const BITMAPINFO*>(format.data()), info))
        return false;
    SetColor(color);
    LONG overlayCount = 0;
    storage->Load("lOwnedOverlayCount", overlayCount);
    LONG missing = 0;
    for (LONG i = 0; i < overlayCount && missing < kMaxMissingItems; ++i) {
        CString name;
        name.Format("ownedOverlay_%d", static_cast<int>(i));
        IOwnableOverlay* overlay
            = storage->HasProperty(name) ? AsOwnableOverlay(storage->LoadObjectRef(name)) : nullptr;
        missing = overlay ? 0 : missing + 1;
        if (overlay && std::find(m_ownedOverlays.begin(), m_ownedOverlays.end(), overlay) == m_ownedOverlays.end())
            AddOwnedOverlay(overlay);
    }
    return true;
}
