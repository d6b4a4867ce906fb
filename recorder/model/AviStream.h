// The base of the three streams read from an AVI file (cursor, video and
// sound): one stream of one type in one file, named relative to the
// process-wide stream folder. Also the stream folder and the stream file
// prefix, and the rule that turns a stored media name into a file name.
#pragma once

#include "recorder/model/MediaStream.h"

#include <map>

// The folder every file stream resolves its name against: empty, or ending
// in a backslash (one is added). Main thread only.
void SetStreamFolder(const char* folder);
CString GetStreamFolder();
// Replaces the leading part of the names that file streams load (see
// ApplyStreamFilePrefix); empty for none.
void SetStreamFilePrefix(const char* prefix);
CString GetStreamFilePrefix();
// Stored names that loads open under another name, ahead of the prefix:
// the stored name (as SanitizeStoredMediaName gives it) to the new one.
// Empty for none; set and cleared around a load, like the prefix.
void SetStreamFileRenames(const std::map<CString, CString>& renames);

// The name of a media file as a project stores it, made safe to open in the
// project folder: a legacy name with backslashes keeps its last component;
// a name that is empty, ".", "..", or holds a slash or a control character
// is refused (false), so a project file can never reach outside its folder.
bool SanitizeStoredMediaName(const CString& stored, CString& name);
// The name a project stores for a media file: its last path component, so
// that the file is looked for in the project folder when the project loads.
CString StoredMediaName(const CString& fileName);
// With a prefix set: the name from its last "_camclip_" (else its last
// underscore) on, behind the prefix; a name without an underscore as it is.
CString ApplyStreamFilePrefix(const CString& name, const CString& prefix);

class CAviStream : public IMediaStream {
public:
    CAviStream() = default;
    ~CAviStream() override;

    // Opens the first stream of the type in stream folder + name.
    virtual BOOL Open(const char* name, DWORD fccType);
    // Releases the stream and the file; every member empty or 0.
    virtual void Close();
    virtual CString GetFileName();
    CString GetFullPath() const { return m_strFullPath; }

    BOOL IsValidSample(LONG pos) override;
    LONG GetLength() override { return m_lLength; }
    LONG GetStart() override { return m_lStart; }
    LONG GetEnd() override { return m_lStart + m_lLength; }
    LONG GetRate() override { return m_lRate; }
    BYTE* GetFormat(LONG pos, LONG* size) override;
    AVISTREAMINFOA* GetStreamInfo(LONG* size) override;
    LONG SampleToTime(LONG sample) override;
    LONG TimeToSample(LONG milliseconds) override;
    LONG ConvertSampleFrom(IMediaStream* other, LONG pos) override;
    BOOL IsSame(IMediaStream* other) override { return other == this; }
    std::set<CString> GetSourceFileNames() override;
    BOOL GetSampleStatistics(LONG first, LONG count, LONG* keyBytes, LONG* otherBytes, LONG* keyCount,
                             LONG* otherCount) override;

protected:
    // The file's format block at a file position, or empty.
    std::vector<BYTE> ReadFileFormat(LONG filePos);
    // Byte totals and counts of key and other file samples over a run of
    // file positions (those outside the file are not counted).
    void CountFileSamples(LONG fileFirst, LONG count, LONG* keyBytes, LONG* otherBytes, LONG* keyCount,
                          LONG* otherCount);
    // Byte size of a file sample; -1 when it cannot be read.
    LONG FileSampleSize(LONG filePos);
    // The stored name of a loaded stream, made safe and renamed by the prefix.
    static bool LoadFileName(CStorage* storage, CString& name);
    // The properties of the cursor and sound streams: the file and a run of
    // it; Load needs every one of them.
    bool SaveFileRun(CStorage* storage, LONG begin, LONG count, BOOL extendLast);
    static bool LoadFileRun(CStorage* storage, CString& name, LONG& begin, LONG& count, LONG& extendLast);
    // The split and copy pattern of the file streams: a new stream of class T
    // in this stream's manager, opened by open(stream, name) on the file
    // name, else on the full path (then taking both names over); null when
    // neither opens.
    template <typename T, typename OpenFunction>
    T* OpenSibling(OpenFunction open);

    PAVIFILE m_pFile { nullptr };
    PAVISTREAM m_pAviStream { nullptr };
    DWORD m_fccType { 0 };
    CString m_strFileName;
    CString m_strFullPath;
    LONG m_lStart { 0 };
    LONG m_lLength { 0 };
    LONG m_lRate { 0 };
    double m_dRate { 0 };
};

template <typename T, typename OpenFunction>
T* CAviStream::OpenSibling(OpenFunction open)
{
    T* stream = new T(GetPOM());
    if (open(*stream, m_strFileName))
        return stream;
    if (open(*stream, m_strFullPath)) {
        stream->m_strFileName = m_strFileName;
        stream->m_strFullPath = m_strFullPath;
        return stream;
    }
    delete stream;
    return nullptr;
}
