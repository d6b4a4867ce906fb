// The Windows Media writer as the suite uses it: the profile manager, the
// profile and its stream configurations with their media types, and the
// writer with its inputs and sample buffers. Files are written by FFmpeg's
// ASF muxer with its "wmv2" and "wmav2" encoders; pictures go in as RGB24
// DIBs and sound as PCM, converted by libswscale and libswresample.
//
// What a profile asks for and what is written (FFmpeg encodes none of the
// screen codecs, Windows Media Video 9, ACELP.net or the voice codec; it
// decodes the three video codecs, so such clips still open):
//
//   asked                          written
//   video MSS1, MSS2, WMV3, WMV2   WMV2 ("WMV2") at the asked size, bit rate and
//                                  key-frame spacing; the quality 0 ... 100 sets
//                                  the highest quantiser, 31 down to 2. The width
//                                  must be even; any height is taken.
//   any audio format tag           WMA version 2 (0x0161) at the asked channels
//                                  (1 or 2) and rate (at most 48000 Hz), at the
//                                  asked bit rate or 24 kbit/s, whichever is
//                                  higher (the encoder's lowest rate at every
//                                  sample rate); block align, samples per block
//                                  and super block as the encoder gives them.
//
// Objects count their references as COM does. Every failing FFmpeg call is a
// failure HRESULT: E_INVALIDARG for a media type the encoders cannot take,
// HRESULT_FROM_WIN32(ERROR_DISK_FULL) when the disk is full, E_FAIL for the
// rest.
#pragma once

#include <win32/com.h>
#include <win32/types.h>

typedef ULONGLONG QWORD;

// ---------------------------------------------------------------- media types
DEFINE_GUID(WMMEDIATYPE_Video, 0x73646976, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);
DEFINE_GUID(WMMEDIATYPE_Audio, 0x73647561, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);
DEFINE_GUID(WMMEDIASUBTYPE_PCM, 0x00000001, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);
DEFINE_GUID(WMMEDIASUBTYPE_RGB24, 0xE436EB7D, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(WMMEDIASUBTYPE_MSS1, 0x3153534D, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);
DEFINE_GUID(WMMEDIASUBTYPE_MSS2, 0x3253534D, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);
DEFINE_GUID(WMMEDIASUBTYPE_WMV2, 0x32564D57, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);
DEFINE_GUID(WMMEDIASUBTYPE_WMV3, 0x33564D57, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);
DEFINE_GUID(WMMEDIASUBTYPE_WMAudioV2, 0x00000161, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);
DEFINE_GUID(WMMEDIASUBTYPE_ACELPnet, 0x00000130, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);
DEFINE_GUID(WMMEDIASUBTYPE_WMSP1, 0x0000000A, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);
DEFINE_GUID(WMFORMAT_VideoInfo, 0x05589F80, 0xC356, 0x11CE, 0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A);
DEFINE_GUID(WMFORMAT_WaveFormatEx, 0x05589F81, 0xC356, 0x11CE, 0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A);

// ---------------------------------------------------------------- interfaces
DEFINE_GUID(IID_INSSBuffer, 0xE1CD3524, 0x03D7, 0x11D2, 0x9E, 0xED, 0x00, 0x60, 0x97, 0xD2, 0xD7, 0xCF);
DEFINE_GUID(IID_IWMMediaProps, 0x96406BCE, 0x2B2B, 0x11D3, 0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08, 0xFF);
DEFINE_GUID(IID_IWMVideoMediaProps, 0x96406BCF, 0x2B2B, 0x11D3, 0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08, 0xFF);
DEFINE_GUID(IID_IWMWriter, 0x96406BD4, 0x2B2B, 0x11D3, 0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08, 0xFF);
DEFINE_GUID(IID_IWMInputMediaProps, 0x96406BD5, 0x2B2B, 0x11D3, 0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08, 0xFF);
DEFINE_GUID(IID_IWMProfile, 0x96406BDB, 0x2B2B, 0x11D3, 0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08, 0xFF);
DEFINE_GUID(IID_IWMStreamConfig, 0x96406BDC, 0x2B2B, 0x11D3, 0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08, 0xFF);
DEFINE_GUID(IID_IWMProfileManager, 0xD16679F2, 0x6CA0, 0x472D, 0x8D, 0x31, 0x2F, 0x5D, 0x55, 0xAE, 0xE1, 0x55);

typedef enum WMT_VERSION {
    WMT_VER_4_0 = 0x00040000,
    WMT_VER_7_0 = 0x00070000,
    WMT_VER_8_0 = 0x00080000,
    WMT_VER_9_0 = 0x00090000
} WMT_VERSION;

// Sample flags of IWMWriter::WriteSample.
#define WM_SF_CLEANPOINT 0x1
#define WM_SF_DISCONTINUITY 0x2
#define WM_SF_DATALOSS 0x4

// A media type. The format block follows the structure when the type is
// fetched with GetMediaType; pbFormat points at it.
typedef struct _WMMediaType {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize;
    GUID formattype;
    IUnknown* pUnk;
    ULONG cbFormat;
    BYTE* pbFormat;
} WM_MEDIA_TYPE;

typedef LONGLONG REFERENCE_TIME;

typedef struct tagWMVIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame; // 100-ns units
    BITMAPINFOHEADER bmiHeader;
} WMVIDEOINFOHEADER;
static_assert(sizeof(WMVIDEOINFOHEADER) == 88);

// A sample buffer: its length is what is written, at most its maximum.
struct INSSBuffer : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetLength(DWORD* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLength(DWORD length) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMaxLength(DWORD* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBuffer(BYTE** buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBufferAndLength(BYTE** buffer, DWORD* length) = 0;

protected:
    ~INSSBuffer() = default;
};

// GetMediaType with a null type answers the size needed in *size; with a
// smaller *size it answers ASF_E_BUFFERTOOSMALL.
struct IWMMediaProps : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetType(GUID* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMediaType(WM_MEDIA_TYPE* type) = 0;

protected:
    ~IWMMediaProps() = default;
};

#define ASF_E_BUFFERTOOSMALL ((HRESULT)0xC00D07F0)

struct IWMVideoMediaProps : IWMMediaProps {
    virtual HRESULT STDMETHODCALLTYPE GetMaxKeyFrameSpacing(LONGLONG* spacing) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMaxKeyFrameSpacing(LONGLONG spacing) = 0; // 100-ns units
    virtual HRESULT STDMETHODCALLTYPE GetQuality(DWORD* quality) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetQuality(DWORD quality) = 0; // 0 ... 100

protected:
    ~IWMVideoMediaProps() = default;
};

struct IWMInputMediaProps : IWMMediaProps {
    virtual HRESULT STDMETHODCALLTYPE GetConnectionName(WCHAR* name, WORD* length) = 0;

protected:
    ~IWMInputMediaProps() = default;
};

// A stream of a profile. Its object also answers IWMMediaProps, and a video
// stream IWMVideoMediaProps. Names are read back with the usual two calls:
// a null buffer answers the length with its terminator.
struct IWMStreamConfig : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetStreamType(GUID* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStreamNumber(WORD* number) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetStreamNumber(WORD number) = 0; // 1 ... 63
    virtual HRESULT STDMETHODCALLTYPE GetStreamName(WCHAR* name, WORD* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetStreamName(const WCHAR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetConnectionName(WCHAR* name, WORD* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetConnectionName(const WCHAR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBitrate(DWORD* bits_per_second) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBitrate(DWORD bits_per_second) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBufferWindow(DWORD* milliseconds) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBufferWindow(DWORD milliseconds) = 0;

protected:
    ~IWMStreamConfig() = default;
};

// A profile: AddStream copies the configuration (with a stream number of its
// own and a media type), GetStream hands out the profile's copy.
struct IWMProfile : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetVersion(WMT_VERSION* version) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetName(WCHAR* name, DWORD* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetName(const WCHAR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDescription(WCHAR* description, DWORD* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDescription(const WCHAR* description) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStreamCount(DWORD* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStream(DWORD index, IWMStreamConfig** config) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddStream(IWMStreamConfig* config) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateNewStream(REFGUID type, IWMStreamConfig** config) = 0;

protected:
    ~IWMProfile() = default;
};

struct IWMProfileManager : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateEmptyProfile(WMT_VERSION version, IWMProfile** profile) = 0;

protected:
    ~IWMProfileManager() = default;
};

// The writer. SetProfile gives it one input per stream of the profile, in the
// profile's order, taking PCM (audio) or RGB24 (video) of the stream's
// format until SetInputProps says otherwise. Sample times are in 100-ns
// units; a sound sample later than the sound written so far is preceded by
// silence. EndWriting finishes the file; releasing a writer that is still
// writing closes what it wrote.
struct IWMWriter : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetProfile(IWMProfile* profile) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOutputFilename(const WCHAR* filename) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInputCount(DWORD* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInputProps(DWORD input, IWMInputMediaProps** props) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetInputProps(DWORD input, IWMInputMediaProps* props) = 0;
    virtual HRESULT STDMETHODCALLTYPE BeginWriting() = 0;
    virtual HRESULT STDMETHODCALLTYPE EndWriting() = 0;
    virtual HRESULT STDMETHODCALLTYPE AllocateSample(DWORD size, INSSBuffer** sample) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteSample(DWORD input, QWORD time, DWORD flags, INSSBuffer* sample) = 0;
    virtual HRESULT STDMETHODCALLTYPE Flush() = 0;

protected:
    ~IWMWriter() = default;
};

HRESULT WMCreateProfileManager(IWMProfileManager** manager);
HRESULT WMCreateWriter(IUnknown* reserved, IWMWriter** writer);

// ---------------------------------------------------------------- finishing and reading
// The indexer, the metadata editor and the reader work on a closed ASF file.
// Each reports through IWMStatusCallback: the indexer and the reader from a
// thread of their own, as the SDK does, so a caller waits on an event its
// callback signals.
//
//   WMCreateIndexer   StartIndexing checks the file for the ASF simple index
//                     object and, when it is missing, re-muxes the file with
//                     stream copy, which writes one. It reports WMT_STARTED,
//                     WMT_ERROR when anything failed (a damaged or truncated
//                     file, a failed write), then always WMT_CLOSED.
//   WMCreateEditor    Open reads the file's markers; AddMarker and
//                     RemoveMarker change the list in memory (a time past the
//                     file's end is E_INVALIDARG); Flush re-muxes the file with
//                     stream copy and the markers as its chapters (the ASF
//                     marker object) into a temporary file in the same folder
//                     and renames it over the original, so a failed Flush
//                     leaves the file as it was. Close drops what was not
//                     flushed.
//   WMCreateReader    Open reports WMT_OPENED with the outcome, Close
//                     WMT_CLOSED (also after a failed open); while open the
//                     reader answers IWMProfile with the file's streams: their
//                     stream types, and media types with a WAVEFORMATEX or a
//                     WMVIDEOINFOHEADER whose rcSource is the picture size.
//                     The profile describes the file: changing it is refused.
//
// Calls in the wrong state (Flush before Open, a second Open) answer
// E_UNEXPECTED; a missing file HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND).
DEFINE_GUID(IID_IWMStatusCallback, 0x6D7CDC70, 0x9888, 0x11D3, 0x8E, 0xDC, 0x00, 0xC0, 0x4F, 0x61, 0x09, 0xCF);
DEFINE_GUID(IID_IWMIndexer, 0x6D7CDC71, 0x9888, 0x11D3, 0x8E, 0xDC, 0x00, 0xC0, 0x4F, 0x61, 0x09, 0xCF);
DEFINE_GUID(IID_IWMReader, 0x96406BD6, 0x2B2B, 0x11D3, 0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08, 0xFF);
DEFINE_GUID(IID_IWMReaderCallback, 0x96406BD8, 0x2B2B, 0x11D3, 0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08, 0xFF);
DEFINE_GUID(IID_IWMMetadataEditor, 0x96406BD9, 0x2B2B, 0x11D3, 0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08, 0xFF);
DEFINE_GUID(IID_IWMHeaderInfo, 0x96406BDA, 0x2B2B, 0x11D3, 0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08, 0xFF);

typedef enum WMT_STATUS {
    WMT_ERROR = 0,
    WMT_OPENED = 1,
    WMT_BUFFERING_START = 2,
    WMT_BUFFERING_STOP = 3,
    WMT_EOF = 4,
    WMT_END_OF_FILE = 4,
    WMT_END_OF_SEGMENT = 5,
    WMT_END_OF_STREAMING = 6,
    WMT_LOCATING = 7,
    WMT_CONNECTING = 8,
    WMT_NO_RIGHTS = 9,
    WMT_MISSING_CODEC = 10,
    WMT_STARTED = 11,
    WMT_STOPPED = 12,
    WMT_CLOSED = 13,
    WMT_STRIDING = 14,
    WMT_TIMER = 15,
    WMT_INDEX_PROGRESS = 16
} WMT_STATUS;

typedef enum WMT_ATTR_DATATYPE {
    WMT_TYPE_DWORD = 0,
    WMT_TYPE_STRING = 1,
    WMT_TYPE_BINARY = 2,
    WMT_TYPE_BOOL = 3,
    WMT_TYPE_QWORD = 4,
    WMT_TYPE_WORD = 5,
    WMT_TYPE_GUID = 6
} WMT_ATTR_DATATYPE;

struct IWMStatusCallback : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE OnStatus(WMT_STATUS status, HRESULT hr, WMT_ATTR_DATATYPE type, BYTE* value,
                                               void* context)
        = 0;

protected:
    ~IWMStatusCallback() = default;
};

// The reader asks for no samples here, so OnSample is never called.
struct IWMReaderCallback : IWMStatusCallback {
    virtual HRESULT STDMETHODCALLTYPE OnSample(DWORD output, QWORD time, QWORD duration, DWORD flags,
                                               INSSBuffer* sample, void* context)
        = 0;

protected:
    ~IWMReaderCallback() = default;
};

struct IWMIndexer : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE StartIndexing(const WCHAR* url, IWMStatusCallback* callback, void* context) = 0;

protected:
    ~IWMIndexer() = default;
};

struct IWMMetadataEditor : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Open(const WCHAR* filename) = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
    virtual HRESULT STDMETHODCALLTYPE Flush() = 0;

protected:
    ~IWMMetadataEditor() = default;
};

// The markers of an open file, in time order; times are in 100-ns units.
// GetMarker's name comes back with the usual two calls.
struct IWMHeaderInfo : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetMarkerCount(WORD* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMarker(WORD index, WCHAR* name, WORD* length, QWORD* time) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddMarker(const WCHAR* name, QWORD time) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveMarker(WORD index) = 0;

protected:
    ~IWMHeaderInfo() = default;
};

struct IWMReader : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Open(const WCHAR* url, IWMReaderCallback* callback, void* context) = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;

protected:
    ~IWMReader() = default;
};

HRESULT WMCreateIndexer(IWMIndexer** indexer);
HRESULT WMCreateEditor(IWMMetadataEditor** editor);
HRESULT WMCreateReader(IUnknown* reserved, DWORD rights, IWMReader** reader);
