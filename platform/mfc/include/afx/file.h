// Files: CFile over the file handles of the Win32 layer, CStdioFile for text
// read and written a line at a time, CFileFind for listing a folder, and
// CFileException, which every failing operation throws.
#pragma once

#include <afx/exception.h>
#include <afx/time.h>
#include <afxstr.h>

#include <string>

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, LONG osError = -1, LPCSTR fileName = nullptr)
        : m_cause(cause)
        , m_lOsError(osError)
        , m_strFileName(fileName)
    {
    }

    // Throws a file exception for a Win32 error code (or an errno value);
    // a code of 0 means no error and throws nothing.
    static void ThrowOsError(LONG osError, LPCSTR fileName = nullptr);
    static void ThrowErrno(int errnoValue, LPCSTR fileName = nullptr);
    // The cause that a Win32 error code (or an errno value) stands for.
    static int OsErrorToException(LONG osError);
    static int ErrnoToException(int errnoValue);

    // A sentence naming the file and what went wrong.
    BOOL GetErrorMessage(LPSTR buffer, UINT maxLength, UINT* helpContext = nullptr) const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, LPCSTR fileName = nullptr);

// What CFile::GetStatus tells of a file.
struct CFileStatus {
    CTime m_ctime; // creation (the last change where the file system keeps no birth time)
    CTime m_atime; // last access
    CTime m_mtime; // last write
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0; // CFile::Attribute bits
    BYTE m_padding = 0;
    CHAR m_szFullName[MAX_PATH] = {};
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };
    // The bits of CFileStatus::m_attribute.
    enum Attribute {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };

    static const HANDLE hFileNull;

    CFile();
    // Works on an open handle that stays the caller's: destroying the CFile
    // leaves it open (Close still closes it).
    explicit CFile(HANDLE file);
    // Opens the file, throwing CFileException on failure.
    CFile(LPCSTR fileName, UINT openFlags);
    ~CFile() override;

    // FALSE on failure, with the reason in *error when given.
    virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // Closes the file; a failure to close throws.
    virtual void Close();
    // Closes the file, ignoring any failure.
    virtual void Abort();

    // The number of bytes read; 0 at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    // Writes all of buffer; a short write (a full disk) throws.
    virtual void Write(const void* buffer, UINT count);
    virtual void Flush();

    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);

    virtual CString GetFileName() const;  // the last part of the path
    virtual CString GetFileTitle() const; // the name without its extension
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual void SetFilePath(LPCSTR path) { m_strFileName = path; }

    BOOL GetStatus(CFileStatus& status) const;
    static BOOL GetStatus(LPCSTR fileName, CFileStatus& status);
    // Throw CFileException on failure.
    static void Rename(LPCSTR oldName, LPCSTR newName);
    static void Remove(LPCSTR fileName);

    operator HANDLE() const { return m_hFile; }

    HANDLE m_hFile;

protected:
    BOOL m_bCloseOnDelete;
    CString m_strFileName;
};

// A file of text lines. In text mode (the default; typeBinary turns it off)
// a line read may end with "\r\n" or "\n" and is handed out ending with "\n",
// and each "\n" written is stored as "\r\n", as text files of the original
// are. Reads and writes are buffered.
class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile() = default;
    CStdioFile(LPCSTR fileName, UINT openFlags);
    ~CStdioFile() override;

    BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
    void Close() override;
    void Abort() override;

    // The next line without its line end; FALSE at the end of the file.
    virtual BOOL ReadString(CString& line);
    // At most maxLength - 1 characters of the next line, keeping its "\n",
    // always terminated; NULL at the end of the file.
    virtual LPSTR ReadString(LPSTR buffer, UINT maxLength);
    virtual void WriteString(LPCSTR text);

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    void Flush() override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG newLength) override;

private:
    // One byte of the file, or -1 at its end; text mode folds "\r\n" to "\n".
    int next_char();
    bool fill();
    void flush_output();
    void drop_input();

    bool m_text = true;
    std::string m_in; // bytes read ahead of the position
    size_t m_inPos = 0;
    std::string m_out; // bytes written after the position, not yet stored
};

class CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind();
    ~CFileFind() override;

    // Starts a listing of the names matching the pattern ("*.*" when none);
    // FALSE when nothing matches.
    virtual BOOL FindFile(LPCSTR name = nullptr, DWORD unused = 0);
    // Moves to the next match; FALSE when the match moved to is the last.
    virtual BOOL FindNextFile();
    void Close();

    ULONGLONG GetLength() const;
    virtual CString GetFileName() const;
    virtual CString GetFilePath() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFileURL() const;
    virtual CString GetRoot() const { return m_strRoot; }

    BOOL GetLastWriteTime(FILETIME* time) const;
    BOOL GetLastAccessTime(FILETIME* time) const;
    BOOL GetCreationTime(FILETIME* time) const;
    BOOL GetLastWriteTime(CTime& time) const;
    BOOL GetLastAccessTime(CTime& time) const;
    BOOL GetCreationTime(CTime& time) const;

    // "." or "..".
    virtual BOOL IsDots() const;
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsCompressed() const { return MatchesMask(0x800); }
    BOOL IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsTemporary() const { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }
    BOOL IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
    virtual BOOL MatchesMask(DWORD mask) const;

private:
    // The current match; throws when FindNextFile has not been called.
    const WIN32_FIND_DATAA& found() const;

    HANDLE m_hContext = nullptr;
    WIN32_FIND_DATAA m_found {};
    WIN32_FIND_DATAA m_next {};
    bool m_hasFound = false;
    bool m_hasNext = false;
    CString m_strRoot;
    char m_separator = '/';
};
