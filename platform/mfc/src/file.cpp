// CFile and CFileException.
#include <afx.h>

#include <cerrno>
#include <cstring>

IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

struct ErrorCause {
    LONG error;
    int cause;
};

constexpr ErrorCause kOsErrorCauses[] = {
    { ERROR_FILE_NOT_FOUND, CFileException::fileNotFound },
    { ERROR_PATH_NOT_FOUND, CFileException::badPath },
    { ERROR_INVALID_NAME, CFileException::badPath },
    { ERROR_BAD_PATHNAME, CFileException::badPath },
    { ERROR_FILENAME_EXCED_RANGE, CFileException::badPath },
    { ERROR_DIRECTORY, CFileException::badPath },
    { ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles },
    { ERROR_ACCESS_DENIED, CFileException::accessDenied },
    { ERROR_WRITE_PROTECT, CFileException::accessDenied },
    { ERROR_FILE_EXISTS, CFileException::accessDenied },
    { ERROR_ALREADY_EXISTS, CFileException::accessDenied },
    { ERROR_INVALID_HANDLE, CFileException::invalidFile },
    { ERROR_DIR_NOT_EMPTY, CFileException::removeCurrentDir },
    { ERROR_CANNOT_MAKE, CFileException::directoryFull },
    { ERROR_NEGATIVE_SEEK, CFileException::badSeek },
    { ERROR_READ_FAULT, CFileException::hardIO },
    { ERROR_WRITE_FAULT, CFileException::hardIO },
    { ERROR_GEN_FAILURE, CFileException::hardIO },
    { ERROR_NOT_READY, CFileException::hardIO },
    { ERROR_SHARING_VIOLATION, CFileException::sharingViolation },
    { ERROR_LOCK_VIOLATION, CFileException::lockViolation },
    { ERROR_DISK_FULL, CFileException::diskFull },
    { ERROR_HANDLE_DISK_FULL, CFileException::diskFull },
    { ERROR_HANDLE_EOF, CFileException::endOfFile },
};

constexpr ErrorCause kErrnoCauses[] = {
    { ENOENT, CFileException::fileNotFound },
    { ENOTDIR, CFileException::badPath },
    { ENAMETOOLONG, CFileException::badPath },
    { ELOOP, CFileException::badPath },
    { EISDIR, CFileException::accessDenied },
    { EMFILE, CFileException::tooManyOpenFiles },
    { ENFILE, CFileException::tooManyOpenFiles },
    { EACCES, CFileException::accessDenied },
    { EPERM, CFileException::accessDenied },
    { EROFS, CFileException::accessDenied },
    { EEXIST, CFileException::accessDenied },
    { EBADF, CFileException::invalidFile },
    { ENOTEMPTY, CFileException::removeCurrentDir },
    { ESPIPE, CFileException::badSeek },
    { EIO, CFileException::hardIO },
    { EBUSY, CFileException::sharingViolation },
    { ENOLCK, CFileException::lockViolation },
    { ENOSPC, CFileException::diskFull },
    { EDQUOT, CFileException::diskFull },
    { EFBIG, CFileException::diskFull },
};

template <size_t N>
int cause_of(const ErrorCause (&table)[N], LONG error)
{
    for (const ErrorCause& entry : table)
        if (entry.error == error)
            return entry.cause;
    return CFileException::genericException;
}

// What each cause says; %s is the file's name.
constexpr const char* kCauseTexts[] = {
    "No error occurred with %s.",
    "An unexpected error occurred with %s.",
    "The file %s could not be found.",
    "The path %s is not valid.",
    "%s could not be opened: too many files are open.",
    "Access to %s was refused.",
    "The handle of %s is not valid.",
    "The folder %s could not be removed because it is in use or not empty.",
    "%s could not be created: the folder is full.",
    "The position could not be moved within %s.",
    "A device error occurred while reading or writing %s.",
    "%s is in use by another program.",
    "A part of %s is locked.",
    "The disk is full: %s could not be written.",
    "The end of %s was reached before the data expected.",
};

// Throws for the failed call just made on a file: its last error, or a
// general failure when it left none.
[[noreturn]] void fail(LPCSTR fileName)
{
    LONG error = static_cast<LONG>(GetLastError());
    if (error == 0)
        AfxThrowFileException(CFileException::genericException, -1, fileName);
    AfxThrowFileException(CFileException::OsErrorToException(error), error, fileName);
}

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

CString full_path(LPCSTR name)
{
    if (is_separator(name[0]))
        return name;
    char buffer[4096];
    DWORD n = GetFullPathNameA(name, sizeof buffer, buffer, nullptr);
    if (n == 0 || n >= sizeof buffer)
        return name;
    return CString(buffer, static_cast<int>(n));
}

CString last_part(const CString& path)
{
    int i = path.GetLength();
    while (i > 0 && !is_separator(path[i - 1]))
        --i;
    return path.Mid(i);
}

CString without_extension(const CString& name)
{
    int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

void fill_status(CFileStatus& status, const FILETIME& creation, const FILETIME& access, const FILETIME& write,
                 ULONGLONG size, DWORD attributes, const CString& fullName)
{
    status.m_ctime = CTime(creation);
    status.m_atime = CTime(access);
    status.m_mtime = CTime(write);
    status.m_size = size;
    status.m_attribute = static_cast<BYTE>(attributes & ~FILE_ATTRIBUTE_NORMAL & 0xFF);
    AfxCopyMessage(fullName, status.m_szFullName, sizeof status.m_szFullName);
}

} // namespace

void CFileException::ThrowOsError(LONG osError, LPCSTR fileName)
{
    if (osError != 0)
        AfxThrowFileException(OsErrorToException(osError), osError, fileName);
}

void CFileException::ThrowErrno(int errnoValue, LPCSTR fileName)
{
    if (errnoValue != 0)
        AfxThrowFileException(ErrnoToException(errnoValue), errnoValue, fileName);
}

int CFileException::OsErrorToException(LONG osError)
{
    return cause_of(kOsErrorCauses, osError);
}
int CFileException::ErrnoToException(int errnoValue)
{
    return cause_of(kErrnoCauses, errnoValue);
}

BOOL CFileException::GetErrorMessage(LPSTR buffer, UINT maxLength, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    int cause = m_cause >= none && m_cause <= endOfFile ? m_cause : genericException;
    CString text;
    text.Format(kCauseTexts[cause], m_strFileName.IsEmpty() ? "an unnamed file" : m_strFileName.GetString());
    AfxCopyMessage(text, buffer, maxLength);
    return TRUE;
}

void AfxThrowFileException(int cause, LONG osError, LPCSTR fileName)
{
    throw new CFileException(cause, osError, fileName);
}

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile()
    : m_hFile(hFileNull)
    , m_bCloseOnDelete(FALSE)
{
}

CFile::CFile(HANDLE file)
    : m_hFile(file)
    , m_bCloseOnDelete(FALSE)
{
}

CFile::CFile(LPCSTR fileName, UINT openFlags)
    : CFile()
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error)
{
    auto refuse = [&](int cause, LONG osError) {
        if (error) {
            error->m_cause = cause;
            error->m_lOsError = osError;
            error->m_strFileName = fileName;
        }
        return FALSE;
    };
    if (!fileName || !*fileName)
        return refuse(CFileException::badPath, ERROR_INVALID_NAME);
    if (m_hFile != hFileNull)
        return refuse(CFileException::genericException, ERROR_INVALID_PARAMETER);

    DWORD access;
    switch (openFlags & 3) {
    case modeRead:
        access = GENERIC_READ;
        break;
    case modeWrite:
        access = GENERIC_WRITE;
        break;
    case modeReadWrite:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    default:
        return refuse(CFileException::genericException, ERROR_INVALID_PARAMETER);
    }
    DWORD share = 0;
    switch (openFlags & 0x70) {
    case shareDenyWrite:
        share = FILE_SHARE_READ;
        break;
    case shareDenyRead:
        share = FILE_SHARE_WRITE;
        break;
    case shareDenyNone:
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    }
    DWORD disposition = OPEN_EXISTING;
    if (openFlags & modeCreate)
        disposition = (openFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (openFlags & osWriteThrough)
        attributes |= FILE_FLAG_WRITE_THROUGH;
    if (openFlags & osNoBuffer)
        attributes |= FILE_FLAG_NO_BUFFERING;
    if (openFlags & osRandomAccess)
        attributes |= FILE_FLAG_RANDOM_ACCESS;
    if (openFlags & osSequentialScan)
        attributes |= FILE_FLAG_SEQUENTIAL_SCAN;

    HANDLE file = CreateFileA(fileName, access, share, nullptr, disposition, attributes, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        LONG osError = static_cast<LONG>(GetLastError());
        return refuse(CFileException::OsErrorToException(osError), osError);
    }
    m_hFile = file;
    m_bCloseOnDelete = TRUE;
    m_strFileName = full_path(fileName);
    return TRUE;
}

void CFile::Close()
{
    BOOL closed = TRUE;
    if (m_hFile != hFileNull)
        closed = CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    CString name = m_strFileName;
    m_strFileName.Empty();
    if (!closed)
        fail(name);
}

void CFile::Abort()
{
    if (m_hFile != hFileNull)
        CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (count == 0)
        return 0;
    DWORD read = 0;
    if (!ReadFile(m_hFile, buffer, count, &read, nullptr))
        fail(m_strFileName);
    return read;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    DWORD written = 0;
    if (!WriteFile(m_hFile, buffer, count, &written, nullptr))
        fail(m_strFileName);
    if (written != count)
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

void CFile::Flush()
{
    if (m_hFile != hFileNull && !FlushFileBuffers(m_hFile))
        fail(m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (from > end)
        AfxThrowInvalidArgException();
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    if (!SetFilePointerEx(m_hFile, distance, &position, from)) {
        LONG error = static_cast<LONG>(GetLastError());
        AfxThrowFileException(CFileException::badSeek, error ? error : -1, m_strFileName);
    }
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER distance, position;
    distance.QuadPart = 0;
    if (!SetFilePointerEx(m_hFile, distance, &position, FILE_CURRENT))
        fail(m_strFileName);
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size))
        fail(m_strFileName);
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG newLength)
{
    Seek(static_cast<LONGLONG>(newLength), begin);
    if (!SetEndOfFile(m_hFile))
        fail(m_strFileName);
}

CString CFile::GetFileName() const
{
    return last_part(m_strFileName);
}

CString CFile::GetFileTitle() const
{
    return without_extension(GetFileName());
}

BOOL CFile::GetStatus(CFileStatus& status) const
{
    FILETIME creation, access, write;
    LARGE_INTEGER size;
    if (m_hFile == hFileNull || !GetFileTime(m_hFile, &creation, &access, &write) || !GetFileSizeEx(m_hFile, &size))
        return FALSE;
    DWORD attributes = GetFileAttributesA(m_strFileName);
    fill_status(status, creation, access, write, static_cast<ULONGLONG>(size.QuadPart),
                attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes, m_strFileName);
    return TRUE;
}

BOOL CFile::GetStatus(LPCSTR fileName, CFileStatus& status)
{
    // A pattern would list other files: only a plain name is looked up.
    if (!fileName || !*fileName || std::strpbrk(fileName, "*?"))
        return FALSE;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(fileName, &data);
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(find);
    fill_status(status, data.ftCreationTime, data.ftLastAccessTime, data.ftLastWriteTime,
                (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow, data.dwFileAttributes,
                full_path(fileName));
    return TRUE;
}

void CFile::Rename(LPCSTR oldName, LPCSTR newName)
{
    if (!MoveFileA(oldName, newName))
        fail(oldName);
}

void CFile::Remove(LPCSTR fileName)
{
    if (!DeleteFileA(fileName))
        fail(fileName);
}
