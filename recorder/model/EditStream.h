// The edit list of a project: a stream made of clips played one after the
// other, each clip a whole other stream. Cutting splits the clips' streams
// (CreateCopyFrom), so no sample data is ever copied. The edit stream also
// carries the project's markers, named positions that move with the
// material when clips are inserted or cut; two special markers stand for
// the start ("[__Start__]") and the end ("[__End__]").
//
// Markers are addressed by name: the stream refuses empty, duplicate and
// reserved names and says why through GetLastMarkerError.
#pragma once

#include "recorder/model/MediaStream.h"

#include <list>
#include <map>
#include <vector>

struct NamedTimeEntry {
    CString m_strName;
    BOOL m_bSelected { FALSE };
    BOOL m_bEnabled { TRUE };
};

inline constexpr const char* kBeginMarkerName = "[__Start__]";
inline constexpr const char* kEndMarkerName = "[__End__]";

enum class MarkerError {
    None,
    EmptyName,
    DuplicateName,
    ReservedName,
    NotFound,
};

class CEditStream : public IMediaStream {
    ORMET_TYPE(CEditStream)

    struct Clip {
        IMediaStream* m_pStream { nullptr };
        LONG m_lBeginPos { 0 };
        LONG m_lEndPos { 0 };
        BOOL m_bHasNewFormat { FALSE };
        BOOL m_bHasFormatChanges { FALSE };
    };
    using MarkerMap = std::multimap<LONG, NamedTimeEntry>;

    CEditStream() = default;
    explicit CEditStream(CPOM* pom) { JoinProjectManager(*this, pom); }
    ~CEditStream() override;

    BOOL IsValidSample(LONG pos) override { return pos >= 0 && pos < m_lSampleCount; }
    LONG GetLength() override { return m_lSampleCount; }
    LONG GetStart() override { return 0; }
    LONG GetEnd() override { return m_lSampleCount; }
    LONG GetRate() override { return m_samplesPerSecond; }
    BYTE* GetFormat(LONG pos, LONG* size) override;
    AVISTREAMINFOA* GetStreamInfo(LONG* size) override;
    LONG FindKeySample(LONG pos, BOOL backward) override;
    LONG GetPrevSample(LONG pos) override;
    LONG GetNextSample(LONG pos) override;
    BYTE* Read(LONG first, LONG count, LONG* samples, LONG* bytes) override;
    BYTE* ReadData(LONG count, LONG* samples, LONG* bytes) override;
    BOOL CanGetMultipleSamples() override { return m_bCanGetMultipleSamples; }
    LONG GetMaxSampleSize() override { return m_lMaxSampleSize; }
    LONG SampleToTime(LONG sample) override;
    LONG TimeToSample(LONG ms) override { return stream_rules::TimeToSampleByRate(ms, m_samplesPerSecond); }
    LONG ConvertSampleFrom(IMediaStream* other, LONG pos) override
    {
        return stream_rules::ConvertByRates(this, other, pos);
    }
    IMediaStream* CreateCopyFrom(LONG pos) override;
    IMediaStream* CreateCopy() override;
    IMediaStream* GetSourceStream(LONG& pos) override;
    BOOL IsSame(IMediaStream* other) override;
    std::set<CString> GetSourceFileNames() override;
    BOOL GetSampleStatistics(LONG first, LONG count, LONG* keyBytes, LONG* otherBytes, LONG* keyCount,
                             LONG* otherCount) override;

    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;

    // Clips.
    virtual void Clear();
    virtual BOOL Append(IMediaStream* stream);
    // Inserts the stream at pos, or with replace overwrites as many samples
    // from pos as the stream has.
    virtual BOOL Insert(IMediaStream* stream, LONG pos, BOOL replace);
    // Cuts count samples from pos away; -1 cuts to the end.
    virtual BOOL Delete(LONG pos, LONG count);
    virtual LONG GetClipLength(LONG pos);

    // Markers.
    virtual BOOL SetBeginMarker(BOOL has, const char* name);
    virtual BOOL SetEndMarker(BOOL has, const char* name);
    virtual BOOL AddMarker(LONG pos, const char* name);
    virtual BOOL RemoveMarker(const char* name);
    virtual BOOL RenameMarker(const char* oldName, const char* newName);
    virtual BOOL SetMarkerSelected(const char* name, BOOL selected);
    virtual void SelectAllMarkers(BOOL selected);
    virtual BOOL MoveMarker(const char* name, LONG pos);
    virtual LONG FindMarker(const char* name);
    virtual std::list<NamedTimeEntry> GetMarkersAt(LONG pos);
    // Moves the markers from from (-1: the start) up to but excluding to
    // (-1: no limit) by delta; how many moved.
    virtual LONG ShiftMarkers(LONG from, LONG to, LONG delta);
    // Removes the markers from from up to but excluding to (-1: start or
    // end; both -1: all); how many went.
    virtual LONG RemoveMarkers(LONG from, LONG to);
    // The markers with the present special markers among them.
    virtual MarkerMap GetAllMarkers();

    // Why the last marker operation that can refuse a name refused it.
    MarkerError GetLastMarkerError() const { return m_lastMarkerError; }
    // Whether name may be given to a marker: not blank, not reserved, not
    // taken; sets the last marker error.
    bool CheckNewMarkerName(const char* name);
    // The texts under which the user sees the special markers, accepted as
    // their names; the program sets them from its resources.
    static void SetSpecialMarkerDisplayNames(const char* start, const char* end);

    const std::vector<Clip>& GetClips() const { return m_clips; }
    const MarkerMap& GetMarkers() const { return m_markers; }
    bool HasBeginMarker() const { return m_bHasBeginMarker; }
    bool HasEndMarker() const { return m_bHasEndMarker; }
    const NamedTimeEntry& GetBeginMarker() const { return m_beginMarker; }
    const NamedTimeEntry& GetEndMarker() const { return m_endMarker; }

private:
    // The index of the clip holding pos, or -1.
    int FindClip(LONG pos) const;
    void UpdateClipFlags(size_t index);
    // Releases and removes the clips [first, last).
    void ReleaseClips(size_t first, size_t last);
    // Splits clip index at offset: the tail becomes a clip of its own right
    // after it. False when the clip's stream cannot split.
    bool SplitClip(size_t index, LONG offset);
    // Gives clip index a stream of its own when its stream is held elsewhere too.
    bool MakeClipStreamPrivate(size_t index);
    // Shortens clip index to offset, dropping the rest of its stream.
    bool CutClip(size_t index, LONG offset);
    void NoteClipStream(IMediaStream* stream);
    // Copies another edit stream's markers to offset + their positions,
    // those whose names are free here.
    void TakeMarkersOf(IMediaStream* stream, LONG offset);
    // Whether name is the name of a present special marker.
    bool IsPresentSpecialName(const CString& name) const;
    MarkerMap::iterator FindEntry(const CString& name);
    // The first ordinary marker of that name; end, with the reason in the
    // last marker error, for a special one or none.
    MarkerMap::iterator FindOrdinaryMarker(const char* name);
    void DropClips();

    LONG m_lSampleCount { 0 };
    BOOL m_bCanGetMultipleSamples { TRUE };
    LONG m_lMaxSampleSize { 0 };
    LONG m_samplesPerSecond { 0 };
    std::vector<BYTE> m_readBuffer;
    std::vector<Clip> m_clips;
    MarkerMap m_markers;
    bool m_bHasBeginMarker { false };
    NamedTimeEntry m_beginMarker;
    bool m_bHasEndMarker { false };
    NamedTimeEntry m_endMarker;
    MarkerError m_lastMarkerError { MarkerError::None };
    // Marks of the walks through nested streams (CStreamWalk).
    unsigned m_sameWalkMark { 0 };
    unsigned m_namesWalkMark { 0 };
};
