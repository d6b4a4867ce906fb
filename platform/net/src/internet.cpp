// Internet handles: the table, closing, options and the FTP calls.
#include <net/wininet.h>

#include "ftp_session.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace lintavo::net {

namespace {

enum class Kind { Root, FtpConnection, FtpFind, FtpFile };

struct InternetObject {
    explicit InternetObject(Kind kind)
        : kind(kind)
    {
    }
    virtual ~InternetObject() = default;
    const Kind kind;
    std::shared_ptr<CancelEvent> cancel = std::make_shared<CancelEvent>();
    Timeouts timeouts;
    std::mutex children_lock;
    std::vector<std::weak_ptr<InternetObject>> children;
};

struct RootObject : InternetObject {
    RootObject()
        : InternetObject(Kind::Root)
    {
    }
};

struct FtpConnectionObject : InternetObject {
    FtpConnectionObject(const RootObject& root)
        : InternetObject(Kind::FtpConnection)
        , session(CancelEvents { root.cancel, cancel }, &timeouts)
    {
        timeouts = root.timeouts;
    }
    std::mutex operation; // one call at a time on the control connection
    FtpSession session;
    bool file_open { false }; // a STOR under way holds the connection
};

struct FtpFindObject : InternetObject {
    FtpFindObject()
        : InternetObject(Kind::FtpFind)
    {
    }
    std::vector<FtpEntry> entries;
    size_t next { 0 };
};

struct FtpFileObject : InternetObject {
    FtpFileObject(std::shared_ptr<FtpConnectionObject> connection)
        : InternetObject(Kind::FtpFile)
        , connection(std::move(connection))
    {
    }
    std::shared_ptr<FtpConnectionObject> connection;
    Socket data;
    DWORD failure { 0 }; // a failed write leaves the transfer broken
};

std::mutex g_table_lock;
std::map<void*, std::shared_ptr<InternetObject>>& Table()
{
    static std::map<void*, std::shared_ptr<InternetObject>> table;
    return table;
}

HINTERNET Register(std::shared_ptr<InternetObject> object, InternetObject* parent)
{
    if (parent) {
        std::lock_guard lock(parent->children_lock);
        std::erase_if(parent->children, [](const auto& child) { return child.expired(); });
        parent->children.push_back(object);
    }
    std::lock_guard lock(g_table_lock);
    void* handle = object.get();
    Table()[handle] = std::move(object);
    return handle;
}

std::shared_ptr<InternetObject> Find(HINTERNET handle)
{
    std::lock_guard lock(g_table_lock);
    auto it = Table().find(handle);
    return it == Table().end() ? nullptr : it->second;
}

// The object of a handle of the wanted kind, else null with the last error.
template <typename T>
std::shared_ptr<T> Lookup(HINTERNET handle, Kind kind)
{
    auto object = Find(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (object->kind != kind) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return std::static_pointer_cast<T>(object);
}

// Takes a handle and everything under it out of the table and breaks off
// whatever waits under it.
std::vector<std::shared_ptr<InternetObject>> Unregister(HINTERNET handle)
{
    std::vector<std::shared_ptr<InternetObject>> removed;
    std::shared_ptr<InternetObject> object;
    {
        std::lock_guard lock(g_table_lock);
        auto it = Table().find(handle);
        if (it == Table().end())
            return removed;
        object = it->second;
        Table().erase(it);
    }
    removed.push_back(object);
    std::vector<std::weak_ptr<InternetObject>> children;
    {
        std::lock_guard lock(object->children_lock);
        children.swap(object->children);
    }
    for (auto& weak : children)
        if (auto child = weak.lock())
            for (auto& below : Unregister(child.get()))
                removed.push_back(below);
    return removed;
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// Paths and names go into one command line: CR and LF would end it.
bool SafeArgument(const char* text)
{
    return text && !std::strpbrk(text, "\r\n");
}

// A call on a connection: takes its turn on the control connection.
class ConnectionCall {
public:
    explicit ConnectionCall(HINTERNET handle)
        : m_connection(Lookup<FtpConnectionObject>(handle, Kind::FtpConnection))
    {
        if (!m_connection)
            return;
        m_lock = std::unique_lock(m_connection->operation);
        if (m_connection->file_open) {
            SetLastError(ERROR_FTP_TRANSFER_IN_PROGRESS);
            m_lock.unlock();
            m_connection.reset();
        } else if (m_connection->session.io().Cancelled()) {
            SetLastError(ERROR_INTERNET_OPERATION_CANCELLED);
            m_lock.unlock();
            m_connection.reset();
        }
    }
    explicit operator bool() const { return bool(m_connection); }
    FtpConnectionObject* operator->() const { return m_connection.get(); }
    const std::shared_ptr<FtpConnectionObject>& connection() const { return m_connection; }

private:
    std::shared_ptr<FtpConnectionObject> m_connection;
    std::unique_lock<std::mutex> m_lock;
};

BOOL Result(DWORD error)
{
    if (error)
        return Fail(error);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

bool Matches(const char* pattern, const char* name)
{
    // '*' any run, '?' any one character; letters as they are (servers keep case).
    if (*pattern == '\0')
        return *name == '\0';
    if (*pattern == '*')
        return Matches(pattern + 1, name) || (*name && Matches(pattern, name + 1));
    if (*name && (*pattern == '?' || *pattern == *name))
        return Matches(pattern + 1, name + 1);
    return false;
}

void Fill(const FtpEntry& entry, WIN32_FIND_DATAA* data)
{
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = entry.directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    data->ftLastWriteTime.dwLowDateTime = DWORD(entry.write_time);
    data->ftLastWriteTime.dwHighDateTime = DWORD(entry.write_time >> 32);
    data->ftCreationTime = data->ftLastWriteTime;
    data->ftLastAccessTime = data->ftLastWriteTime;
    data->nFileSizeLow = DWORD(entry.size);
    data->nFileSizeHigh = DWORD(entry.size >> 32);
    std::strncpy(data->cFileName, entry.name.c_str(), MAX_PATH - 1);
}

DWORD* TimeoutOption(InternetObject& object, DWORD option)
{
    switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
        return &object.timeouts.connect;
    case INTERNET_OPTION_SEND_TIMEOUT:
    case INTERNET_OPTION_DATA_SEND_TIMEOUT:
        return &object.timeouts.send;
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
    case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT:
        return &object.timeouts.receive;
    default:
        return nullptr;
    }
}

} // namespace

} // namespace lintavo::net

using namespace lintavo::net;

BOOL InternetAttemptConnect(DWORD)
{
    // There is no dial-up connection to bring up: the network is there or not.
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

HINTERNET InternetOpenA(LPCSTR, DWORD access_type, LPCSTR proxy, LPCSTR, DWORD flags)
{
    if (access_type == INTERNET_OPEN_TYPE_PROXY || (flags & INTERNET_FLAG_ASYNC)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return Register(std::make_shared<RootObject>(), nullptr);
}

HINTERNET InternetConnectA(HINTERNET internet, LPCSTR server_name, INTERNET_PORT server_port, LPCSTR user_name,
                           LPCSTR password, DWORD service, DWORD flags, DWORD_PTR)
{
    auto root = Lookup<RootObject>(internet, Kind::Root);
    if (!root)
        return nullptr;
    if (service != INTERNET_SERVICE_FTP) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (!server_name || !*server_name || (user_name && !SafeArgument(user_name))
        || (password && !SafeArgument(password))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto connection = std::make_shared<FtpConnectionObject>(*root);
    // Registered before it connects, so that closing the root breaks off
    // the connecting too.
    HINTERNET handle = Register(connection, root.get());
    DWORD error;
    {
        std::lock_guard lock(connection->operation);
        error = connection->session.Open(server_name, server_port ? server_port : INTERNET_DEFAULT_FTP_PORT,
                                         user_name ? user_name : "", password ? password : "",
                                         flags & INTERNET_FLAG_PASSIVE);
    }
    if (error) {
        Unregister(handle);
        SetLastError(error);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    auto object = Find(handle);
    if (!object)
        return Fail(ERROR_INVALID_HANDLE);
    // A remote file ends with its transfer: the server's final reply says
    // whether the file was taken.
    DWORD error = 0;
    if (object->kind == Kind::FtpFile) {
        auto file = std::static_pointer_cast<FtpFileObject>(object);
        std::lock_guard lock(file->connection->operation);
        if (file->data.is_open()) {
            if (file->failure)
                file->data.Close(); // the broken transfer's error was reported by the write
            else
                error = file->connection->session.EndStore(file->data);
        }
        file->connection->file_open = false;
    }
    auto removed = Unregister(handle);
    for (auto& closed : removed)
        closed->cancel->Raise();
    for (auto& closed : removed) {
        if (closed->kind != Kind::FtpConnection)
            continue;
        auto connection = std::static_pointer_cast<FtpConnectionObject>(closed);
        std::unique_lock lock(connection->operation, std::try_to_lock);
        if (lock.owns_lock())
            connection->session.Quit();
    }
    return Result(error);
}

BOOL InternetSetOptionA(HINTERNET handle, DWORD option, LPVOID buffer, DWORD buffer_length)
{
    auto object = Find(handle);
    if (!object)
        return Fail(handle ? ERROR_INVALID_HANDLE : ERROR_INTERNET_INVALID_OPERATION);
    DWORD* target = TimeoutOption(*object, option);
    if (!target)
        return Fail(ERROR_INTERNET_INVALID_OPTION);
    if (!buffer || buffer_length < sizeof(DWORD))
        return Fail(ERROR_INTERNET_BAD_OPTION_LENGTH);
    if (object->kind == Kind::FtpConnection) {
        // Its session reads the values between the calls it serialises.
        auto connection = std::static_pointer_cast<FtpConnectionObject>(object);
        std::lock_guard lock(connection->operation);
        std::memcpy(target, buffer, sizeof(DWORD));
    } else {
        std::memcpy(target, buffer, sizeof(DWORD));
    }
    return Result(0);
}

BOOL InternetQueryOptionA(HINTERNET handle, DWORD option, LPVOID buffer, LPDWORD buffer_length)
{
    auto object = Find(handle);
    if (!object)
        return Fail(ERROR_INVALID_HANDLE);
    if (!buffer_length)
        return Fail(ERROR_INVALID_PARAMETER);
    DWORD value;
    if (option == INTERNET_OPTION_HANDLE_TYPE) {
        static constexpr DWORD kTypes[] = { INTERNET_HANDLE_TYPE_INTERNET, INTERNET_HANDLE_TYPE_CONNECT_FTP,
                                            INTERNET_HANDLE_TYPE_FTP_FIND, INTERNET_HANDLE_TYPE_FTP_FILE };
        value = kTypes[int(object->kind)];
    } else if (DWORD* timeout = TimeoutOption(*object, option)) {
        value = *timeout;
    } else {
        return Fail(ERROR_INTERNET_INVALID_OPTION);
    }
    if (!buffer || *buffer_length < sizeof value) {
        *buffer_length = sizeof value;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, &value, sizeof value);
    *buffer_length = sizeof value;
    return Result(0);
}

BOOL InternetGetLastResponseInfoA(LPDWORD error, LPSTR buffer, LPDWORD buffer_length)
{
    if (!buffer_length)
        return Fail(ERROR_INVALID_PARAMETER);
    const FtpReply& reply = LastReply();
    if (error)
        *error = DWORD(reply.code);
    if (!buffer || *buffer_length < reply.text.size() + 1) {
        *buffer_length = DWORD(reply.text.size() + 1);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, reply.text.c_str(), reply.text.size() + 1);
    *buffer_length = DWORD(reply.text.size());
    return Result(0);
}

HINTERNET FtpFindFirstFileA(HINTERNET connect, LPCSTR search_file, LPWIN32_FIND_DATAA find_data, DWORD, DWORD_PTR)
{
    if (search_file && !SafeArgument(search_file)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ConnectionCall call(connect);
    if (!call)
        return nullptr;
    // The folder part is listed; the name part picks entries, '*' and '?'
    // as wildcards, a plain name the one entry of that name.
    std::string pattern = search_file && *search_file ? search_file : "*";
    std::string folder, mask = pattern;
    if (size_t slash = pattern.find_last_of('/'); slash != std::string::npos) {
        folder = slash == 0 ? "/" : pattern.substr(0, slash);
        mask = pattern.substr(slash + 1);
    }
    std::vector<FtpEntry> entries;
    if (DWORD error = call->session.List(folder, entries)) {
        SetLastError(error);
        return nullptr;
    }
    std::erase_if(entries, [&](const FtpEntry& entry) { return !Matches(mask.c_str(), entry.name.c_str()); });
    if (entries.empty()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return nullptr;
    }
    auto find = std::make_shared<FtpFindObject>();
    find->entries = std::move(entries);
    if (find_data)
        Fill(find->entries[0], find_data);
    find->next = 1;
    SetLastError(ERROR_SUCCESS);
    return Register(find, call.connection().get());
}

BOOL InternetFindNextFileA(HINTERNET handle, LPVOID find_data)
{
    auto find = Lookup<FtpFindObject>(handle, Kind::FtpFind);
    if (!find)
        return FALSE;
    if (find->next >= find->entries.size())
        return Fail(ERROR_NO_MORE_FILES);
    if (find_data)
        Fill(find->entries[find->next], static_cast<WIN32_FIND_DATAA*>(find_data));
    ++find->next;
    return Result(0);
}

BOOL FtpGetCurrentDirectoryA(HINTERNET connect, LPSTR current_directory, LPDWORD length)
{
    if (!length)
        return Fail(ERROR_INVALID_PARAMETER);
    ConnectionCall call(connect);
    if (!call)
        return FALSE;
    std::string path;
    if (DWORD error = call->session.CurrentDirectory(path))
        return Fail(error);
    if (!current_directory || *length < path.size() + 1) {
        *length = DWORD(path.size() + 1);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(current_directory, path.c_str(), path.size() + 1);
    *length = DWORD(path.size());
    return Result(0);
}

namespace {

template <typename Operation>
BOOL PathCall(HINTERNET connect, LPCSTR path, Operation operation)
{
    if (!SafeArgument(path) || !*path)
        return Fail(ERROR_INVALID_PARAMETER);
    ConnectionCall call(connect);
    if (!call)
        return FALSE;
    return Result(operation(call->session, std::string(path)));
}

} // namespace

BOOL FtpSetCurrentDirectoryA(HINTERNET connect, LPCSTR directory)
{
    return PathCall(connect, directory, [](FtpSession& s, const std::string& p) { return s.ChangeDirectory(p); });
}

BOOL FtpCreateDirectoryA(HINTERNET connect, LPCSTR directory)
{
    return PathCall(connect, directory, [](FtpSession& s, const std::string& p) { return s.MakeDirectory(p); });
}

BOOL FtpRemoveDirectoryA(HINTERNET connect, LPCSTR directory)
{
    return PathCall(connect, directory, [](FtpSession& s, const std::string& p) { return s.RemoveDirectory(p); });
}

BOOL FtpDeleteFileA(HINTERNET connect, LPCSTR file_name)
{
    return PathCall(connect, file_name, [](FtpSession& s, const std::string& p) { return s.Delete(p); });
}

HINTERNET FtpOpenFileA(HINTERNET connect, LPCSTR file_name, DWORD access, DWORD, DWORD_PTR)
{
    if (!SafeArgument(file_name) || !*file_name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (access != GENERIC_WRITE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    ConnectionCall call(connect);
    if (!call)
        return nullptr;
    auto file = std::make_shared<FtpFileObject>(call.connection());
    if (DWORD error = call->session.BeginStore(file_name, file->data)) {
        SetLastError(error);
        return nullptr;
    }
    call->file_open = true;
    SetLastError(ERROR_SUCCESS);
    return Register(file, call.connection().get());
}

BOOL InternetWriteFile(HINTERNET handle, LPCVOID buffer, DWORD bytes_to_write, LPDWORD bytes_written)
{
    if (bytes_written)
        *bytes_written = 0;
    auto file = Lookup<FtpFileObject>(handle, Kind::FtpFile);
    if (!file)
        return FALSE;
    if (!buffer && bytes_to_write)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard lock(file->connection->operation);
    if (file->failure)
        return Fail(file->failure);
    if (!file->data.is_open())
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    if (DWORD error = file->connection->session.Write(file->data, buffer, bytes_to_write)) {
        file->failure = error;
        return Fail(error);
    }
    if (bytes_written)
        *bytes_written = bytes_to_write;
    return Result(0);
}
