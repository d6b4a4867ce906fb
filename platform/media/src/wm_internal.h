// Internal objects of the Windows Media writer: a media type held by value,
// the stream configuration and the profile, which the writer reads directly.
#pragma once

#include <wmsdk.h>

#include <atomic>
#include <string>
#include <vector>

namespace lintavo::media {

// A media type with its own copy of the format block.
struct MediaType {
    // Assign nulls both pbFormat and pUnk in this copy, so the format bytes must be read from the
    // vector below and not through head.pbFormat. CopyOut fills in a fresh pointer for the caller.
    WM_MEDIA_TYPE head {};
    std::vector<BYTE> format;
    // False until the first successful Assign. Until then CopyOut answers E_UNEXPECTED, As gives
    // null and Profile::AddStream refuses the stream.
    bool set = false;

    HRESULT Assign(const WM_MEDIA_TYPE* type);
    HRESULT CopyOut(WM_MEDIA_TYPE* type, DWORD* size) const;
    // The format block as a given structure, or null when it is shorter.
    template <typename T>
    const T* As(const GUID& formattype) const
    {
        // The size is a lower bound: a block that carries extra bytes after T still passes, while
        // one a single byte short gives null, so a read of T's fields stays inside the vector.
        if (!set || head.formattype != formattype || format.size() < sizeof(T))
            return nullptr;
        // The pointer goes into the vector, so it must not be kept across the next Assign or past
        // the life of this object.
        return reinterpret_cast<const T*>(format.data());
    }
};

// A getter's answer: E_POINTER for a null place.
template <typename T>
HRESULT Answer(T* out, const T& value)
{
    // The stream and profile getters for plain values go through here, so a null place gets the
    // same answer from each of them and nothing is written.
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

HRESULT CopyName(const std::u16string& name, WCHAR* out, DWORD* length);

// One object answering IWMStreamConfig, IWMMediaProps and, for a video
// stream, IWMVideoMediaProps.
class StreamConfig final : public IWMStreamConfig, public IWMVideoMediaProps {
public:
    explicit StreamConfig(const GUID& type)
        : m_type(type)
    {
    }
    // The copy starts with a reference count of one, which belongs to whoever called Clone.
    StreamConfig* Clone() const;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    // fetch_add gives the value before the addition, so one is added again to answer the new
    // count.
    ULONG STDMETHODCALLTYPE AddRef() override { return m_references.fetch_add(1) + 1; }
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetStreamType(GUID* type) override;
    HRESULT STDMETHODCALLTYPE GetStreamNumber(WORD* number) override;
    HRESULT STDMETHODCALLTYPE SetStreamNumber(WORD number) override;
    HRESULT STDMETHODCALLTYPE GetStreamName(WCHAR* name, WORD* length) override;
    HRESULT STDMETHODCALLTYPE SetStreamName(const WCHAR* name) override;
    HRESULT STDMETHODCALLTYPE GetConnectionName(WCHAR* name, WORD* length) override;
    HRESULT STDMETHODCALLTYPE SetConnectionName(const WCHAR* name) override;
    HRESULT STDMETHODCALLTYPE GetBitrate(DWORD* bits_per_second) override;
    HRESULT STDMETHODCALLTYPE SetBitrate(DWORD bits_per_second) override;
    HRESULT STDMETHODCALLTYPE GetBufferWindow(DWORD* milliseconds) override;
    HRESULT STDMETHODCALLTYPE SetBufferWindow(DWORD milliseconds) override;

    HRESULT STDMETHODCALLTYPE GetType(GUID* type) override;
    HRESULT STDMETHODCALLTYPE GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) override;
    HRESULT STDMETHODCALLTYPE SetMediaType(WM_MEDIA_TYPE* type) override;
    HRESULT STDMETHODCALLTYPE GetMaxKeyFrameSpacing(LONGLONG* spacing) override;
    HRESULT STDMETHODCALLTYPE SetMaxKeyFrameSpacing(LONGLONG spacing) override;
    HRESULT STDMETHODCALLTYPE GetQuality(DWORD* quality) override;
    HRESULT STDMETHODCALLTYPE SetQuality(DWORD quality) override;

    // Rests on the type given at construction, so it answers correctly before a media type has
    // been set. QueryInterface uses it to decide whether the video interface is offered.
    bool IsVideo() const { return m_type == WMMEDIATYPE_Video; }
    WORD number() const { return m_number; }
    DWORD bitrate() const { return m_bitrate; }
    LONGLONG key_frame_spacing() const { return m_key_frame_spacing; }
    DWORD quality() const { return m_quality; }
    const MediaType& media_type() const { return m_media; }

private:
    // Private, so the object cannot live on the stack or be deleted from outside: Release is what
    // destroys it.
    ~StreamConfig() = default;

    // Starts at one for the creator, which is why a new object is handed out without an AddRef.
    std::atomic<ULONG> m_references { 1 };
    GUID m_type;
    // Zero means not numbered yet. SetStreamNumber cannot bring it back to zero, and AddStream
    // refuses a stream that still has it.
    WORD m_number = 0;
    std::u16string m_name;
    std::u16string m_connection;
    DWORD m_bitrate = 0;
    // In milliseconds, so a stream whose window is not set reports three seconds.
    DWORD m_buffer_window = 3000;
    LONGLONG m_key_frame_spacing = 0;
    // SetQuality keeps this within 0 to 100.
    DWORD m_quality = 0;
    MediaType m_media;
};

class Profile final : public win32::ComObject<IWMProfile, IID_IWMProfile> {
public:
    explicit Profile(WMT_VERSION version)
        : m_version(version)
    {
    }

    HRESULT STDMETHODCALLTYPE GetVersion(WMT_VERSION* version) override;
    HRESULT STDMETHODCALLTYPE GetName(WCHAR* name, DWORD* length) override;
    HRESULT STDMETHODCALLTYPE SetName(const WCHAR* name) override;
    HRESULT STDMETHODCALLTYPE GetDescription(WCHAR* description, DWORD* length) override;
    HRESULT STDMETHODCALLTYPE SetDescription(const WCHAR* description) override;
    HRESULT STDMETHODCALLTYPE GetStreamCount(DWORD* count) override;
    HRESULT STDMETHODCALLTYPE GetStream(DWORD index, IWMStreamConfig** config) override;
    HRESULT STDMETHODCALLTYPE AddStream(IWMStreamConfig* config) override;
    HRESULT STDMETHODCALLTYPE CreateNewStream(REFGUID type, IWMStreamConfig** config) override;

    // The pointers are borrowed, with no reference added: they hold as long as the profile does. A
    // caller that needs a stream for longer must AddRef it.
    const std::vector<StreamConfig*>& streams() const { return m_streams; }

private:
    ~Profile() override;

    WMT_VERSION m_version;
    std::u16string m_name;
    std::u16string m_description;
    std::vector<StreamConfig*> m_streams; // each holds one reference
};

} // namespace lintavo::media
