// The upload index file, the folder scan and the comparison.
#include "uploader/UploadIndex.h"

#include "uploader/resource.h"

#include <win32/atomic_file.h>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintavo::uploader {

namespace {

// The usual decimal conversion (blanks, a sign, digits up to the first
// other character) into 32 bits, as the index's writer meant them.
DWORD DecimalBits(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    uint32_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = value * 10u + uint32_t(text[at] - '0');
    // Unsigned arithmetic wraps modulo 2^32, so "-1" and "4294967295" both give 0xFFFFFFFF. Text
    // without a digit gives 0; nothing is refused here.
    return negative ? 0u - value : value;
}

// The 0-terminated field at `at`, or false when the data ends first.
bool TakeField(std::string_view bytes, size_t& at, std::string_view& field)
{
    // `at` moves past the terminator only on success. An empty field is accepted, so the caller
    // judges the content.
    size_t end = bytes.find('\0', at);
    if (end == std::string_view::npos)
        return false;
    field = bytes.substr(at, end - at);
    at = end + 1;
    return true;
}

} // namespace

// Splits the path at each separator and refuses it at the first bad part: "\images\logo.gif"
// passes, "\a\..\b" fails at its second part and "\images\" fails at the empty part after the last
// separator.
bool IsSafeRelativePath(std::string_view path)
{
    if (path.size() < 2 || path[0] != '\\')
        return false;
    // Without the cast, ANSI letters from 0x80 up would be negative where char is signed, and
    // would be refused as control characters.
    for (char c : path)
        if ((unsigned char)c < 0x20 || c == 0x7f)
            return false;
    // Both separators count: the file layer and the server take '/' too.
    size_t start = 1;
    for (;;) {
        size_t end = path.find_first_of("\\/", start);
        std::string_view part
            = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part == std::string_view(".") || part == std::string_view(".."))
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

// Appends to `records` without clearing it, so the caller empties the list first. No bytes at all
// are a complete index of no records.
IndexParse ParseIndex(std::string_view bytes, UploadRecordList& records)
{
    size_t at = 0;
    while (at < bytes.size()) {
        std::string_view path, high, low;
        if (!TakeField(bytes, at, path) || !TakeField(bytes, at, high) || !TakeField(bytes, at, low))
            return IndexParse::Corrupt;
        // `at` is at most the size after TakeField, so the subtraction cannot wrap, and testing
        // the length first keeps both reads inside the data.
        if (bytes.size() - at < 2 || bytes[at] != '\r' || bytes[at + 1] != '\n')
            return IndexParse::Corrupt;
        at += 2;
        if (!IsSafeRelativePath(path))
            return IndexParse::Corrupt;
        UploadRecord record;
        record.m_strRelativePath = CString(path);
        record.m_dwTimeHigh = DecimalBits(high);
        record.m_dwTimeLow = DecimalBits(low);
        records.push_back(std::move(record));
    }
    return IndexParse::Complete;
}

std::string FormatIndex(const UploadRecordList& records)
{
    std::string bytes;
    for (const UploadRecord& record : records) {
        bytes += record.m_strRelativePath.str();
        bytes += '\0';
        // The signed cast matches the file's format: 0xFFFFFFFF is written as "-1", which
        // DecimalBits turns back into the same 32 bits.
        bytes += std::to_string(int32_t(record.m_dwTimeHigh));
        bytes += '\0';
        bytes += std::to_string(int32_t(record.m_dwTimeLow));
        bytes += '\0';
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace lintavo::uploader

using namespace lintavo::uploader;

namespace {

void ShowError(UINT formatId, const CString& path)
{
    CString text, caption;
    text.Format(formatId, path.GetString());
    caption.LoadString(IDS_ERROR);
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

bool IsIndexName(const char* name)
{
    // Compared without regard to case, so "Index.ULM" is left out of the scan as well.
    return lstrcmpiA(name, "index.ulm") == 0 || lstrcmpiA(name, "serversettings.ulm") == 0;
}

std::string Native(const CString& path)
{
    // The paths kept here use '\', while open() takes '/' as its separator.
    std::string native = path.str();
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}

} // namespace

CUploadIndex::CUploadIndex(const char* siteFolder)
    : m_strSiteFolder(siteFolder)
{
}

CString CUploadIndex::IndexPath() const
{
    return m_strSiteFolder + "\\index.ulm";
}

BOOL CUploadIndex::ReadIndexFile()
{
    CString path = IndexPath();
    // OPEN_ALWAYS creates an empty index on the first upload from a folder. That file has size 0
    // and counts as success below, so every scanned file is then new. The share mode 0 keeps
    // others from opening the file during the read.
    HANDLE file
        = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowError(IDS_INDEX_CANNOT_OPEN, path);
        return FALSE;
    }
    // A new index would get the hidden attribute, which means nothing here.
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    // INVALID_FILE_SIZE is also a possible low half of a real size, so only the last error tells a
    // failure from it.
    if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
        ShowError(IDS_INDEX_NO_SIZE, path);
        CloseHandle(file);
        return FALSE;
    }
    if (high != 0) {
        MessageBoxA(nullptr, "Failure to allocate memory for index.ulm file data.", "Internal error",
                    MB_OK | MB_ICONERROR);
        CloseHandle(file);
        return FALSE;
    }
    if (size == 0) {
        CloseHandle(file);
        return TRUE;
    }
    std::string bytes(size, '\0');
    DWORD read = 0;
    // A short read counts as a failure too, since the rest of the buffer would still hold zeros
    // and be parsed as data.
    if (!ReadFile(file, bytes.data(), size, &read, nullptr) || read != size) {
        MessageBoxA(nullptr, "Failed to read index.ulm file data.", "Internal error", MB_OK | MB_ICONERROR);
        CloseHandle(file);
        return FALSE;
    }
    CloseHandle(file);
    if (ParseIndex(bytes, m_previousIndex) == IndexParse::Corrupt) {
        ShowError(IDS_INDEX_CORRUPT, path);
        return FALSE;
    }
    return TRUE;
}

// Calls itself for each subfolder and appends to m_currentFiles as it goes. After FALSE the list
// may hold part of the folder, so it must not be compared with the index.
BOOL CUploadIndex::ScanFolder(const CString& relativePath)
{
    std::string folder = Native(m_strSiteFolder + relativePath);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* entries = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!entries) {
        // fdopendir takes over the descriptor when it succeeds, and closedir then closes it; only
        // after its failure is the descriptor still to be closed here.
        if (fd >= 0)
            close(fd);
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    BOOL result = TRUE;
    // readdir answers null both at the end and on an error, and only errno tells them apart. It
    // must therefore be 0 before each call, or a leftover value would make a complete scan fail.
    errno = 0;
    while (dirent* entry = readdir(entries)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (std::strchr(name, '\\'))
            continue; // a path of the index cannot carry it
        struct stat info { };
        // Asked relative to the open folder and without following links, so a link is seen as a
        // link, fits neither branch below and is skipped.
        if (fstatat(dirfd(entries), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            errno = 0;
            continue; // gone meanwhile
        }
        CString childPath = relativePath + "\\" + name;
        if (S_ISDIR(info.st_mode)) {
            if (!ScanFolder(childPath)) {
                result = FALSE;
                break;
            }
        } else if (S_ISREG(info.st_mode) && !IsIndexName(name)) {
            // Last-write time in 100-ns units since 1601, as the file system reports it.
            uint64_t time = (uint64_t(info.st_mtim.tv_sec) + 11644473600ull) * 10'000'000ull
                + uint64_t(info.st_mtim.tv_nsec) / 100;
            UploadRecord record;
            record.m_strRelativePath = childPath;
            // The 64-bit time is split as the index stores it: the start of 1970 is
            // 0x019DB1DED53E8000, giving low 0xD53E8000 and high 0x019DB1DE.
            record.m_dwTimeLow = DWORD(time);
            record.m_dwTimeHigh = DWORD(time >> 32);
            record.m_dwSize = DWORD(info.st_size);
            m_currentFiles.push_back(std::move(record));
        }
        errno = 0;
    }
    if (result && errno != 0) {
        SetLastError(ERROR_READ_FAULT);
        result = FALSE;
    }
    closedir(entries);
    return result;
}

// With a and b in the index, and a changed b and a new c in the folder, the upload list becomes b
// and c, and a is left in m_previousIndex as deleted.
BOOL CUploadIndex::BuildUploadList()
{
    m_previousIndex.clear();
    m_currentFiles.clear();
    m_uploadList.clear();
    if (!ReadIndexFile())
        return FALSE;
    // Copied before the comparison below takes records out of m_previousIndex. The new index thus
    // starts with all the old records and changes only through RecordUpload and RecordDeletion.
    m_newIndex = m_previousIndex;
    if (!ScanFolder(""))
        return FALSE;
    for (const UploadRecord& current : m_currentFiles) {
        // Found by path alone, without regard to case, so a file renamed only from "A.htm" to
        // "a.htm" is not taken for one deleted and one new file.
        auto previous = std::find(m_previousIndex.begin(), m_previousIndex.end(), current);
        if (previous == m_previousIndex.end()) {
            m_uploadList.push_back(current);
            continue;
        }
        // Any change of the time counts, later or earlier.
        if (previous->m_dwTimeLow != current.m_dwTimeLow || previous->m_dwTimeHigh != current.m_dwTimeHigh)
            m_uploadList.push_back(current);
        // Every match is taken out, changed or not, so that what remains after the loop is exactly
        // the files no longer in the folder.
        m_previousIndex.erase(previous);
    }
    return TRUE;
}

DWORD CUploadIndex::GetTotalSize() const
{
    DWORD total = 0;
    for (const UploadRecord& record : m_currentFiles)
        total += record.m_dwSize;
    return total;
}

DWORD CUploadIndex::GetUploadSize() const
{
    DWORD total = 0;
    for (const UploadRecord& record : m_uploadList)
        total += record.m_dwSize;
    return total;
}

BOOL CUploadIndex::RecordUpload(const UploadRecord& record)
{
    // Removing the equal record first keeps one record per path. The argument must not be an
    // element of m_newIndex itself, since the removal moves the elements it is compared with.
    RecordDeletion(record);
    m_newIndex.push_back(record);
    return TRUE;
}

BOOL CUploadIndex::RecordDeletion(const UploadRecord& record)
{
    std::erase(m_newIndex, record);
    return TRUE;
}

// Needs a successful BuildUploadList before it: m_newIndex gets the earlier records only there,
// and writing without them would forget the previous uploads.
BOOL CUploadIndex::WriteIndexFile()
{
    CString path = IndexPath();
    std::string bytes = FormatIndex(m_newIndex);
    AtomicFileWriter writer(path);
    if (!writer.Open()) {
        ShowError(IDS_INDEX_CANNOT_OPEN, path);
        return FALSE;
    }
    if (!writer.Write(bytes.data(), bytes.size()) || !writer.Commit()) {
        ShowError(IDS_INDEX_CANNOT_WRITE, path);
        return FALSE;
    }
    return TRUE;
}
