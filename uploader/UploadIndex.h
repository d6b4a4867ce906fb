// The upload index: what was uploaded from a site folder before ("index.ulm"
// in the folder), the scan of the folder, and the comparison that yields
// what to upload and what was deleted since.
//
// "index.ulm" is a sequence of records, each the relative path ("\" first
// and between folders, ANSI), a 0 byte, the high and the low 32 bits of the
// file's last-write time as signed decimal text, each followed by a 0 byte,
// and CR LF. Nothing else: no header, no count. A record whose path is not
// one below the site folder (no leading "\", an empty, "." or ".." part, a
// control character) makes the file corrupt, like a record without its
// CR LF, so that a hand-edited index cannot name a file outside the
// destination. The index is replaced whole when it is written, so a failed
// write leaves the one before.
//
// The scan follows no links and lists regular files only; names holding
// "\" (which a path of the index cannot carry) and the files "index.ulm" and
// "serversettings.ulm" at any level are left out. Everything here runs on
// the upload's worker thread; failures are shown in message boxes (no
// owner) and answer FALSE.
#pragma once

#include <afxwin.h>

#include <string_view>
#include <vector>

struct UploadRecord {
    CString m_strRelativePath; // "\images\logo.gif"
    DWORD m_dwTimeLow = 0;
    DWORD m_dwTimeHigh = 0;
    DWORD m_dwSize = 0; // from the scan; 0 in records read from the index

    // The same file: the paths equal without regard to case.
    bool operator==(const UploadRecord& other) const
    {
        return m_strRelativePath.CompareNoCase(other.m_strRelativePath) == 0;
    }
};

using UploadRecordList = std::vector<UploadRecord>;

class CUploadIndex {
public:
    explicit CUploadIndex(const char* siteFolder);

    // Reads the index, scans the folder and compares: afterwards the upload
    // list holds the new and changed files and the previous index the
    // deleted ones. FALSE after its message when a step fails.
    BOOL BuildUploadList();
    BOOL ReadIndexFile();
    // Appends what the folder below the relative path ("" for the site
    // folder) holds, depth first.
    BOOL ScanFolder(const CString& relativePath);

    DWORD GetTotalSize() const;
    DWORD GetUploadSize() const;

    const UploadRecordList& GetCurrentFiles() const { return m_currentFiles; }
    const UploadRecordList& GetUploadList() const { return m_uploadList; }
    const UploadRecordList& GetDeletedFiles() const { return m_previousIndex; }
    const UploadRecordList& GetNewIndex() const { return m_newIndex; }

    // A file sent: its record (with the scan's time) goes to the end of the
    // new index in place of any equal one.
    BOOL RecordUpload(const UploadRecord& record);
    // A file deleted on the server: the new index forgets it.
    BOOL RecordDeletion(const UploadRecord& record);

    BOOL WriteIndexFile();

    CString IndexPath() const;

private:
    CString m_strSiteFolder;
    UploadRecordList m_previousIndex;
    UploadRecordList m_currentFiles;
    UploadRecordList m_uploadList;
    UploadRecordList m_newIndex;
};

namespace lintavo::uploader {

enum class IndexParse { Complete, Corrupt };

// Reads the records of an index file's bytes; the records before a damage
// stay in `records`.
IndexParse ParseIndex(std::string_view bytes, UploadRecordList& records);
// The bytes of an index file holding the records.
std::string FormatIndex(const UploadRecordList& records);
// Whether a relative path names a file below the site folder.
bool IsSafeRelativePath(std::string_view path);

} // namespace lintavo::uploader
