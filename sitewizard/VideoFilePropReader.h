// The picture size of a video file, for the player of its page: Windows
// Media files through the Windows Media reader, AVI files through AVIFile,
// SWF movies from their header (inflated with zlib when compressed), GIF
// files through the GDI+ image loader.
#pragma once

#include <windows.h>
#include <wmsdk.h>

#include <cstddef>

// Decodes the SWF frame-size rectangle at `bytes`: five bits of field size
// Nbits, then Xmin, Xmax, Ymin and Ymax of Nbits signed bits each, most
// significant bit first. Answers the bytes the rectangle takes, or 0 when
// they are more than `available` (the rectangle then is left as it was).
size_t ParseSwfRect(const BYTE* bytes, size_t available, RECT* rectangle);

// The reader is the Windows Media reader's callback during a read. It is
// meant to live on the stack for one file: its count starts with the owner's
// reference, so the Windows Media reader's references never free it.
class CVideoFilePropReader : public IWMReaderCallback {
public:
    CVideoFilePropReader();
    virtual ~CVideoFilePropReader();
    CVideoFilePropReader(const CVideoFilePropReader&) = delete;
    CVideoFilePropReader& operator=(const CVideoFilePropReader&) = delete;

    // Chooses the method by the extension (".wmv", ".avi", ".swf", ".gif",
    // in any case); false for any other and for a name without one, without
    // opening the file. On true the size is in m_iWidth and m_iHeight, which
    // otherwise keep what they held.
    bool ReadVideoSize(const char* path);

    bool ReadWindowsMediaSize(const char* path);
    bool ReadAviSize(const char* path);
    // False also for a rectangle that the bytes read do not hold, and for a
    // width or height of 0 or less.
    bool ReadSwfSize(const char* path);
    bool ReadImageSize(const char* path);

    // IUnknown: no interface is given out; the count is interlocked, and
    // the object deletes itself when it reaches 0.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // Records the outcome of the open and the close, then signals its event.
    HRESULT STDMETHODCALLTYPE OnStatus(WMT_STATUS status, HRESULT result, WMT_ATTR_DATATYPE type, BYTE* value,
                                       void* context) override;
    HRESULT STDMETHODCALLTYPE OnSample(DWORD output, QWORD time, QWORD duration, DWORD flags, INSSBuffer* sample,
                                       void* context) override;

    int m_iWidth = 0;
    int m_iHeight = 0;

private:
    bool ReadFirstVideoStream(IWMReader* reader);

    // Both exist only during a Windows Media read. They have no names, so
    // that two reads at the same time never share them.
    HANDLE m_hOpened = nullptr;
    HANDLE m_hClosed = nullptr;
    HRESULT m_hrStatus = S_OK;
    LONG m_cRef = 1;
};
