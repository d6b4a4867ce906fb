// Windows Media profiles: the profile manager, profiles and their stream
// configurations with the media types they hold.
#include "wm_internal.h"

#include <cstring>

namespace lintavo::media {

// Builds profiles in memory: named sets of audio and video stream configurations, each with a
// media type. A manager makes an empty profile, the profile makes a blank stream, the caller sets
// its number and media type through the stream's interfaces, and AddStream then stores a clone. A
// media type has to be set after the stream is made and before it is added, since both the type
// match and the presence of a format are checked on the way. Names and media types go out by one
// size protocol: ask with a null buffer, then call again with enough room.
HRESULT MediaType::Assign(const WM_MEDIA_TYPE* type)
{
    if (!type)
        return E_POINTER;
    // A null block with a length of zero is a valid empty format; with any other length the copy
    // below would read from null.
    if (type->cbFormat && !type->pbFormat)
        return E_INVALIDARG;
    head = *type;
    format.assign(type->pbFormat, type->pbFormat + type->cbFormat);
    // Both pointers belong to the caller and may die after this call. No reference was taken on
    // pUnk, so none may be kept.
    head.pbFormat = nullptr;
    head.pUnk = nullptr;
    set = true;
    return S_OK;
}

// size is the buffer's length in bytes on entry and the length needed on return. With an 18-byte
// format the need is sizeof(WM_MEDIA_TYPE) + 18: a null type gets that number and S_OK, a smaller
// buffer gets it with ASF_E_BUFFERTOOSMALL and is left unwritten.
HRESULT MediaType::CopyOut(WM_MEDIA_TYPE* type, DWORD* size) const
{
    if (!size)
        return E_POINTER;
    if (!set)
        return E_UNEXPECTED;
    DWORD needed = DWORD(sizeof(WM_MEDIA_TYPE) + format.size());
    if (!type) {
        *size = needed;
        return S_OK;
    }
    if (*size < needed) {
        *size = needed;
        return ASF_E_BUFFERTOOSMALL;
    }
    *type = head;
    type->cbFormat = ULONG(format.size());
    // The format block lies right behind the structure in the caller's buffer, so one allocation
    // holds both. The pointer is tied to that buffer: a byte copy of it elsewhere still points
    // into the first one.
    type->pbFormat = format.empty() ? nullptr : reinterpret_cast<BYTE*>(type + 1);
    if (!format.empty())
        std::memcpy(type->pbFormat, format.data(), format.size());
    *size = needed;
    return S_OK;
}

// Lengths count WCHARs with the terminator, not bytes. For "News" the need is 5: a null out
// answers 5, a length of 4 fails with 5 written back, and 5 or more copies the name. An empty name
// needs 1.
HRESULT CopyName(const std::u16string& name, WCHAR* out, DWORD* length)
{
    if (!length)
        return E_POINTER;
    DWORD needed = DWORD(name.size() + 1);
    if (!out) {
        *length = needed;
        return S_OK;
    }
    if (*length < needed) {
        *length = needed;
        return ASF_E_BUFFERTOOSMALL;
    }
    // c_str() ends in a terminator, so copying one unit more than size() stays inside the string.
    std::memcpy(out, name.c_str(), needed * sizeof(WCHAR));
    *length = needed;
    return S_OK;
}

namespace {

// Copies up to the first terminator. Null is refused and leaves the old text, while an empty
// string clears it.
HRESULT SetText(std::u16string& text, const WCHAR* value)
{
    if (!value)
        return E_POINTER;
    text = value;
    return S_OK;
}

// The stream interface counts in WORD where CopyName counts in DWORD, so the length passes through
// a local. It is written back on failure too, because that is how the caller learns the size
// needed.
HRESULT CopyShortName(const std::u16string& name, WCHAR* out, WORD* length)
{
    if (!length)
        return E_POINTER;
    DWORD wide = *length;
    HRESULT hr = CopyName(name, out, &wide);
    *length = WORD(wide);
    return hr;
}

} // namespace

// ---------------------------------------------------------------- stream configuration
StreamConfig* StreamConfig::Clone() const
{
    // The atomic count rules out a compiler-made copy constructor, so the fields are copied one by
    // one. A field added to the class must be added here as well, or AddStream would drop its
    // value.
    auto* copy = new StreamConfig(m_type);
    copy->m_number = m_number;
    copy->m_name = m_name;
    copy->m_connection = m_connection;
    copy->m_bitrate = m_bitrate;
    copy->m_buffer_window = m_buffer_window;
    copy->m_key_frame_spacing = m_key_frame_spacing;
    copy->m_quality = m_quality;
    copy->m_media = m_media;
    return copy;
}

HRESULT StreamConfig::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Both bases carry an IUnknown of their own. COM identity needs the same pointer on every
    // request for it, so it is taken from the IWMStreamConfig side each time. IWMMediaProps is
    // reached through the video interface for any stream, but IWMVideoMediaProps itself is refused
    // for audio.
    if (iid == IID_IUnknown || iid == IID_IWMStreamConfig)
        *object = static_cast<IWMStreamConfig*>(this);
    else if (iid == IID_IWMMediaProps)
        *object = static_cast<IWMMediaProps*>(static_cast<IWMVideoMediaProps*>(this));
    else if (iid == IID_IWMVideoMediaProps && IsVideo())
        *object = static_cast<IWMVideoMediaProps*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG StreamConfig::Release()
{
    // The count is kept in a local because the members are gone once the object deletes itself.
    ULONG left = m_references.fetch_sub(1) - 1;
    if (!left)
        delete this;
    return left;
}

HRESULT StreamConfig::GetStreamType(GUID* type)
{
    return Answer(type, m_type);
}

HRESULT StreamConfig::GetStreamNumber(WORD* number)
{
    return Answer(number, m_number);
}

HRESULT StreamConfig::SetStreamNumber(WORD number)
{
    // Refusing zero keeps it free as the mark of an unnumbered stream.
    if (number < 1 || number > 63)
        return E_INVALIDARG;
    m_number = number;
    return S_OK;
}

HRESULT StreamConfig::GetStreamName(WCHAR* name, WORD* length)
{
    return CopyShortName(m_name, name, length);
}

HRESULT StreamConfig::SetStreamName(const WCHAR* name)
{
    return SetText(m_name, name);
}

HRESULT StreamConfig::GetConnectionName(WCHAR* name, WORD* length)
{
    return CopyShortName(m_connection, name, length);
}

HRESULT StreamConfig::SetConnectionName(const WCHAR* name)
{
    return SetText(m_connection, name);
}

HRESULT StreamConfig::GetBitrate(DWORD* bits_per_second)
{
    return Answer(bits_per_second, m_bitrate);
}

HRESULT StreamConfig::SetBitrate(DWORD bits_per_second)
{
    m_bitrate = bits_per_second;
    return S_OK;
}

HRESULT StreamConfig::GetBufferWindow(DWORD* milliseconds)
{
    return Answer(milliseconds, m_buffer_window);
}

HRESULT StreamConfig::SetBufferWindow(DWORD milliseconds)
{
    m_buffer_window = milliseconds;
    return S_OK;
}

HRESULT StreamConfig::GetType(GUID* type)
{
    return GetStreamType(type);
}

HRESULT StreamConfig::GetMediaType(WM_MEDIA_TYPE* type, DWORD* size)
{
    return m_media.CopyOut(type, size);
}

// The stream's type is fixed when it is made: a media type of another major
// type is refused.
HRESULT StreamConfig::SetMediaType(WM_MEDIA_TYPE* type)
{
    if (!type)
        return E_POINTER;
    // Keeps the stored format in step with IsVideo: an audio stream cannot come to hold a video
    // format.
    if (type->majortype != m_type)
        return E_INVALIDARG;
    return m_media.Assign(type);
}

HRESULT StreamConfig::GetMaxKeyFrameSpacing(LONGLONG* spacing)
{
    return Answer(spacing, m_key_frame_spacing);
}

HRESULT StreamConfig::SetMaxKeyFrameSpacing(LONGLONG spacing)
{
    if (spacing < 0)
        return E_INVALIDARG;
    m_key_frame_spacing = spacing;
    return S_OK;
}

HRESULT StreamConfig::GetQuality(DWORD* quality)
{
    return Answer(quality, m_quality);
}

HRESULT StreamConfig::SetQuality(DWORD quality)
{
    if (quality > 100)
        return E_INVALIDARG;
    m_quality = quality;
    return S_OK;
}

// ---------------------------------------------------------------- profile
Profile::~Profile()
{
    // Drops the profile's own reference. A stream a caller got from GetStream and still holds
    // lives on.
    for (StreamConfig* s : m_streams)
        s->Release();
}

HRESULT Profile::GetVersion(WMT_VERSION* version)
{
    return Answer(version, m_version);
}

HRESULT Profile::GetName(WCHAR* name, DWORD* length)
{
    return CopyName(m_name, name, length);
}

HRESULT Profile::SetName(const WCHAR* name)
{
    return SetText(m_name, name);
}

HRESULT Profile::GetDescription(WCHAR* description, DWORD* length)
{
    return CopyName(m_description, description, length);
}

HRESULT Profile::SetDescription(const WCHAR* description)
{
    return SetText(m_description, description);
}

HRESULT Profile::GetStreamCount(DWORD* count)
{
    return Answer(count, DWORD(m_streams.size()));
}

// index is the position in the order of adding, from zero, and not the stream number: if streams 5
// and 2 were added, index 0 gives stream 5. The caller gets the profile's own object with a
// reference to release, so setters called on it change the profile.
HRESULT Profile::GetStream(DWORD index, IWMStreamConfig** config)
{
    if (!config)
        return E_POINTER;
    *config = nullptr;
    if (index >= m_streams.size())
        return E_INVALIDARG;
    m_streams[index]->AddRef();
    *config = m_streams[index];
    return S_OK;
}

// A stream needs a number no other stream has and a media type; the
// profile keeps a copy, so later changes to the caller's object do not
// reach it.
HRESULT Profile::AddStream(IWMStreamConfig* config)
{
    if (!config)
        return E_POINTER;
    // Clone and the checks below need the concrete class, so another implementation of the
    // interface ends up null here and is refused.
    auto* ours = dynamic_cast<StreamConfig*>(config);
    if (!ours || !ours->number() || !ours->media_type().set)
        return E_INVALIDARG;
    // With streams 1 and 2 present, another 2 is refused and a 3 is taken.
    for (StreamConfig* s : m_streams) {
        if (s->number() == ours->number())
            return E_INVALIDARG;
    }
    // The clone's first reference passes to the vector, so no AddRef is needed; the destructor
    // releases it.
    m_streams.push_back(ours->Clone());
    return S_OK;
}

// The new stream is not part of the profile yet. It belongs to the caller, who fills it in and
// passes it to AddStream.
HRESULT Profile::CreateNewStream(REFGUID type, IWMStreamConfig** config)
{
    if (!config)
        return E_POINTER;
    *config = nullptr;
    if (type != WMMEDIATYPE_Audio && type != WMMEDIATYPE_Video)
        return E_INVALIDARG;
    *config = new StreamConfig(type);
    return S_OK;
}

namespace {

class ProfileManager final : public win32::ComObject<IWMProfileManager, IID_IWMProfileManager> {
public:
    HRESULT STDMETHODCALLTYPE CreateEmptyProfile(WMT_VERSION version, IWMProfile** profile) override
    {
        if (!profile)
            return E_POINTER;
        *profile = nullptr;
        // Checked here because the Profile constructor stores whatever version it is given.
        if (version != WMT_VER_4_0 && version != WMT_VER_7_0 && version != WMT_VER_8_0 && version != WMT_VER_9_0)
            return E_INVALIDARG;
        *profile = new Profile(version);
        return S_OK;
    }
};

} // namespace
} // namespace lintavo::media

// Lies outside the namespace, as the global function that callers use to reach the manager. The
// new object goes to the caller, who must release it.
HRESULT WMCreateProfileManager(IWMProfileManager** manager)
{
    if (!manager)
        return E_POINTER;
    *manager = new lintavo::media::ProfileManager;
    return S_OK;
}
