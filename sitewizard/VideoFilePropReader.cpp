/*
 * Finds the width and height of a video or picture file, choosing the reader by the file's
 * extension. Each reader stores the size in m_iWidth and m_iHeight and returns true, or returns
 * false and leaves both as they were. AVI, SWF and GIF files are read directly within the call.
 * Windows Media files are opened asynchronously: the object passes itself to the reader as
 * callback, and OnStatus hands the outcome to the waiting thread through m_hrStatus and two
 * events.
 */
#include "sitewizard/VideoFilePropReader.h"

#include <gdiplus.h>
#include <vfw.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

size_t ParseSwfRect(const BYTE* bytes, size_t available, RECT* rectangle)
{
    if (!bytes || available == 0)
        return 0;
    // The top five bits give the width of each of the four fields, so it is at most 31.
    unsigned bits = bytes[0] >> 3;
    // 5 + 4 * bits, rounded up to whole bytes: 15 bits per field make 65 bits, so 72 / 8 = 9
    // bytes. The largest rectangle takes 17. Checking this length first keeps the field reads
    // inside the buffer.
    size_t length = (4 * bits + 12) / 8;
    if (length > available)
        return 0;
    size_t position = 5; // in bits, after Nbits
    // Reads the next field, highest bit first, and leaves `position` at the one after it. With 4
    // bits, 1110 is read as 14 and becomes -2 once the upper bits are set. With 0 bits every field
    // is 0.
    auto field = [&]() {
        uint32_t value = 0;
        for (unsigned i = 0; i < bits; ++i, ++position)
            value = (value << 1) | ((bytes[position / 8] >> (7 - position % 8)) & 1u);
        // Sign-extend the Nbits-bit two's-complement value.
        if (bits > 0 && bits < 32 && (value & (1u << (bits - 1))))
            value |= ~0u << bits;
        return int32_t(value);
    };
    // The calls must stay in this order, because each continues where the last one stopped and the
    // format stores both x values before the y values.
    int32_t xmin = field();
    int32_t xmax = field();
    int32_t ymin = field();
    int32_t ymax = field();
    rectangle->left = xmin;
    rectangle->right = xmax;
    rectangle->top = ymin;
    rectangle->bottom = ymax;
    return length;
}

CVideoFilePropReader::CVideoFilePropReader() = default;
CVideoFilePropReader::~CVideoFilePropReader() = default;

bool CVideoFilePropReader::ReadVideoSize(const char* path)
{
    if (!path)
        return false;
    std::string lower = path;
    // Only A to Z are lowered, so the result does not depend on the locale.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : char(ch); });
    // The last dot of the whole path counts. If only a folder name has one, as in "a.b\clip", the
    // extension becomes ".b\clip", which matches nothing.
    size_t dot = lower.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = lower.substr(dot);
    if (extension == ".wmv")
        return ReadWindowsMediaSize(path);
    if (extension == ".avi")
        return ReadAviSize(path);
    if (extension == ".swf")
        return ReadSwfSize(path);
    if (extension == ".gif")
        return ReadImageSize(path);
    return false;
}

bool CVideoFilePropReader::ReadAviSize(const char* path)
{
    AVIFileInit();
    PAVISTREAM stream = nullptr;
    bool ok = false;
    if (AVIStreamOpenFromFileA(&stream, path, streamtypeVIDEO, 0, OF_READ, nullptr) == 0 && stream) {
        AVISTREAMINFOA info {};
        if (AVIStreamInfoA(stream, &info, sizeof info) == 0) {
            m_iWidth = info.rcFrame.right - info.rcFrame.left;
            m_iHeight = info.rcFrame.bottom - info.rcFrame.top;
            ok = true;
        }
        // The stream has to be released before AVIFileExit, which pairs with the AVIFileInit above
        // on success and failure alike.
        AVIStreamRelease(stream);
    }
    AVIFileExit();
    return ok;
}

bool CVideoFilePropReader::ReadSwfSize(const char* path)
{
    HANDLE file
        = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BYTE head[200];
    DWORD count = 0;
    BOOL read = ReadFile(file, head, sizeof head, &count, nullptr);
    CloseHandle(file);
    // The rectangle starts after an 8-byte header that is never compressed, so the subtractions of
    // 8 below cannot wrap.
    if (!read || count < 12)
        return false;

    RECT frame {};
    size_t used = 0;
    if (head[0] == 'F' && head[1] == 'W' && head[2] == 'S') {
        used = ParseSwfRect(head + 8, count - 8, &frame);
    } else if (head[0] == 'C' && head[1] == 'W' && head[2] == 'S') {
        // Only the beginning of the compressed body was read. zlib's
        // one-call uncompress reports such a cut stream as damaged
        // (Z_DATA_ERROR, like a corrupt one), so the stream is inflated
        // step by step: running out of input (Z_OK, Z_BUF_ERROR) is the
        // normal end here, damaged data is not.
        BYTE inflated[5000];
        z_stream stream {};
        if (inflateInit(&stream) != Z_OK)
            return false;
        stream.next_in = head + 8;
        stream.avail_in = count - 8;
        stream.next_out = inflated;
        stream.avail_out = sizeof inflated;
        int result = inflate(&stream, Z_SYNC_FLUSH);
        // The output count is taken before inflateEnd, and only that many bytes are offered to the
        // parser, which refuses a rectangle that was not fully inflated.
        size_t inflatedLength = stream.total_out;
        inflateEnd(&stream);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return false;
        used = ParseSwfRect(inflated, inflatedLength, &frame);
    } else {
        return false;
    }
    if (used == 0)
        return false;
    // SWF measures in twentieths of a pixel: 0 to 11000 is 550 pixels. The difference is taken in
    // 64 bits because two 32-bit edges can lie further apart than an int holds.
    int64_t width = (int64_t(frame.right) - frame.left) / 20;
    int64_t height = (int64_t(frame.bottom) - frame.top) / 20;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return false;
    m_iWidth = int(width);
    m_iHeight = int(height);
    return true;
}

bool CVideoFilePropReader::ReadImageSize(const char* path)
{
    // With -1 as the source length the count includes the terminating null, so a successful
    // conversion gives at least 1 and `wide` ends up terminated.
    int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (length <= 0)
        return false;
    std::u16string wide(size_t(length), u'\0');
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), length);
    Gdiplus::Image* image = Gdiplus::Image::FromFile(wide.c_str());
    if (!image)
        return false;
    bool ok = image->GetWidth() > 0 && image->GetHeight() > 0;
    if (ok) {
        m_iWidth = int(image->GetWidth());
        m_iHeight = int(image->GetHeight());
    }
    delete image;
    return ok;
}

HRESULT CVideoFilePropReader::QueryInterface(REFIID, void** object)
{
    if (object)
        *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CVideoFilePropReader::AddRef()
{
    return ULONG(InterlockedIncrement(&m_cRef));
}

ULONG CVideoFilePropReader::Release()
{
    // The decremented count is kept in a local, since m_cRef must not be touched after the delete.
    LONG count = InterlockedDecrement(&m_cRef);
    if (count == 0)
        delete this;
    return ULONG(count);
}

// Called by the reader, while ReadWindowsMediaSize waits for the events. Other status values are
// ignored.
HRESULT CVideoFilePropReader::OnStatus(WMT_STATUS status, HRESULT result, WMT_ATTR_DATATYPE, BYTE*, void*)
{
    // The status is stored before the event is signalled: the waiting
    // thread reads it only after the event.
    if (status == WMT_OPENED) {
        m_hrStatus = result;
        SetEvent(m_hOpened);
    } else if (status == WMT_CLOSED) {
        m_hrStatus = result;
        SetEvent(m_hClosed);
    }
    return S_OK;
}

HRESULT CVideoFilePropReader::OnSample(DWORD, QWORD, QWORD, DWORD, INSSBuffer*, void*)
{
    return S_OK;
}

namespace {

template <typename T>
void ReleaseInterface(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

} // namespace

// Expects a reader whose file has finished opening, and must run before it is closed. Streams of
// other types are passed over; a stream that cannot be fetched ends the search.
bool CVideoFilePropReader::ReadFirstVideoStream(IWMReader* reader)
{
    IWMProfile* profile = nullptr;
    if (FAILED(reader->QueryInterface(IID_IWMProfile, reinterpret_cast<void**>(&profile))) || !profile)
        return false;
    bool found = false;
    DWORD count = 0;
    if (SUCCEEDED(profile->GetStreamCount(&count))) {
        for (DWORD i = 0; i < count && !found; ++i) {
            IWMStreamConfig* config = nullptr;
            if (FAILED(profile->GetStream(i, &config)) || !config)
                break;
            GUID type {};
            bool video = SUCCEEDED(config->GetStreamType(&type)) && IsEqualGUID(type, WMMEDIATYPE_Video);
            if (!video) {
                config->Release();
                continue;
            }
            // The first video stream decides, whether its size can be read
            // or not.
            IWMMediaProps* props = nullptr;
            // The media type has a variable length: the first GetMediaType call asks for the size,
            // the second fills a buffer of that size. The size check makes sure the fixed part of
            // the structure fits before it is read.
            DWORD size = 0;
            if (SUCCEEDED(config->QueryInterface(IID_IWMMediaProps, reinterpret_cast<void**>(&props))) && props
                && SUCCEEDED(props->GetMediaType(nullptr, &size)) && size >= sizeof(WM_MEDIA_TYPE)) {
                std::vector<BYTE> buffer(size);
                auto* media = reinterpret_cast<WM_MEDIA_TYPE*>(buffer.data());
                if (SUCCEEDED(props->GetMediaType(media, &size)) && media->pbFormat
                    && media->cbFormat >= sizeof(WMVIDEOINFOHEADER)) {
                    WMVIDEOINFOHEADER header;
                    // The format block is copied out only after its type length was checked, and
                    // the copy avoids relying on the block's alignment.
                    memcpy(&header, media->pbFormat, sizeof header);
                    m_iWidth = header.rcSource.right - header.rcSource.left;
                    m_iHeight = header.rcSource.bottom - header.rcSource.top;
                    found = true;
                }
            }
            ReleaseInterface(props);
            config->Release();
            break;
        }
    }
    profile->Release();
    return found;
}

bool CVideoFilePropReader::ReadWindowsMediaSize(const char* path)
{
    HRESULT com = CoInitialize(nullptr);
    // S_FALSE, for a thread that already initialized COM, counts as success and still needs the
    // CoUninitialize below. A thread set to another threading model fails here.
    if (FAILED(com))
        return false;
    bool ok = false;
    // Both events are manual-reset and start unsignalled, so a status reported before the wait
    // begins is not lost. They must exist before Open, which can lead to OnStatus at once.
    m_hOpened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hClosed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    IWMReader* reader = nullptr;
    if (m_hOpened && m_hClosed && SUCCEEDED(WMCreateReader(nullptr, 0, &reader)) && reader) {
        int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
        std::u16string wide(size_t(std::max(length, 1)), u'\0');
        if (length > 0)
            MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), length);
        if (length > 0 && SUCCEEDED(reader->Open(reinterpret_cast<const WCHAR*>(wide.c_str()), this, nullptr))) {
            WaitForSingleObject(m_hOpened, INFINITE);
            // m_hrStatus has to be read before Close, because the closed status overwrites it.
            if (SUCCEEDED(m_hrStatus))
                ok = ReadFirstVideoStream(reader);
            // The closed event is awaited only if Close succeeded; otherwise this wait might never
            // end.
            if (SUCCEEDED(reader->Close()))
                WaitForSingleObject(m_hClosed, INFINITE);
        }
        reader->Release();
        // The reader's thread lets go of this callback just after it
        // reported the close; the object must outlive that.
        while (InterlockedCompareExchange(&m_cRef, 1, 1) != 1)
            Sleep(1);
    }
    // The handles go last, once the reader has dropped its reference and can no longer signal
    // them.
    if (m_hOpened)
        CloseHandle(m_hOpened);
    if (m_hClosed)
        CloseHandle(m_hClosed);
    m_hOpened = m_hClosed = nullptr;
    CoUninitialize();
    return ok;
}
