// CFileFind: a listing of the names in one folder that match a pattern.
#include <afx.h>

#include <cstring>

// Lists the names matching a pattern while reading one entry ahead: FindFile opens the search and
// holds the first match as pending, and FindNextFile makes the pending match current and fetches
// the one after it. The accessors read the current match, so FindNextFile must run once before
// them, even for the first name. Its FALSE means that nothing follows; the match it has just made
// current is still valid and has to be handled before the loop ends.
IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind() = default;

CFileFind::~CFileFind()
{
    Close();
}

void CFileFind::Close()
{
    if (m_hContext)
        FindClose(m_hContext);
    m_hContext = nullptr;
    m_hasFound = m_hasNext = false;
    m_strRoot.Empty();
}

BOOL CFileFind::FindFile(LPCSTR name, DWORD)
{
    Close();
    CString pattern = name && *name ? name : "*.*";
    // The root is the folder part of the pattern as it was written, so that
    // paths built from it keep their separators; a bare pattern lists the
    // current folder.
    int cut = pattern.GetLength();
    while (cut > 0 && pattern[cut - 1] != '/' && pattern[cut - 1] != '\\')
        --cut;
    if (cut > 0) {
        m_separator = pattern[cut - 1];
        m_strRoot = pattern.Left(cut == 1 ? 1 : cut - 1);
    } else {
        m_separator = '/';
        char folder[4096];
        DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
        // A result of the buffer size or more is the size needed, not a length, and the buffer
        // then holds no usable path.
        if (n == 0 || n >= sizeof folder)
            return FALSE;
        m_strRoot = CString(folder, static_cast<int>(n));
    }
    HANDLE find = ::FindFirstFileA(pattern, &m_next);
    // Failure is INVALID_HANDLE_VALUE, not null, so it must not reach m_hContext, which the other
    // methods test against null.
    if (find == INVALID_HANDLE_VALUE) {
        m_strRoot.Empty();
        return FALSE;
    }
    m_hContext = find;
    m_hasNext = true;
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (!m_hContext || !m_hasNext)
        return FALSE;
    // Copied first, because the next read overwrites m_next.
    m_found = m_next;
    m_hasFound = true;
    m_hasNext = ::FindNextFileA(m_hContext, &m_next) != FALSE;
    return m_hasNext;
}

const WIN32_FIND_DATAA& CFileFind::found() const
{
    // Asking before FindNextFile has moved to a match is a caller's error.
    if (!m_hasFound)
        AfxThrowInvalidArgException();
    return m_found;
}

ULONGLONG CFileFind::GetLength() const
{
    const WIN32_FIND_DATAA& data = found();
    // Widened before the shift, which would not fit 32 bits: high 1 and low 5 give 4294967301.
    return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

CString CFileFind::GetFileName() const
{
    return found().cFileName;
}

CString CFileFind::GetFilePath() const
{
    CString path = m_strRoot;
    char last = path.IsEmpty() ? '\0' : path[path.GetLength() - 1];
    // A root such as "/" already ends in a separator and must not get a second one.
    if (last != '/' && last != '\\')
        path += m_separator;
    return path + GetFileName();
}

CString CFileFind::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // "a.tar.gz" gives "a.tar"; ".profile" has its only dot at 0 and stays whole.
    return dot > 0 ? name.Left(dot) : name;
}

CString CFileFind::GetFileURL() const
{
    return "file://" + GetFilePath();
}

BOOL CFileFind::IsDots() const
{
    const char* name = found().cFileName;
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

BOOL CFileFind::MatchesMask(DWORD mask) const
{
    return (found().dwFileAttributes & mask) != 0;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const
{
    if (!time)
        return FALSE;
    *time = found().ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* time) const
{
    if (!time)
        return FALSE;
    *time = found().ftLastAccessTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* time) const
{
    if (!time)
        return FALSE;
    *time = found().ftCreationTime;
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const
{
    time = CTime(found().ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& time) const
{
    time = CTime(found().ftLastAccessTime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& time) const
{
    time = CTime(found().ftCreationTime);
    return TRUE;
}
