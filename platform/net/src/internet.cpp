// Internet handles: the table, closing, options and the FTP and HTTP calls.
#include <net/wininet.h>

#include "ftp_session.h"
#include "http_client.h"

#include <strings.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace lintavo::net {

namespace {

// Implements the Internet handle calls on a table of reference-counted objects, where a handle is
// the address of its object. A call looks its handle up, holds a reference while it works, and
// reports through its return value and the thread's last error. Connections take their time-outs
// from the root and watch its cancel event and their own; files and requests keep their connection
// alive. FTP commands take turns through ConnectionCall, and HTTP exchanges through the
// connection's operation lock. Closing a handle removes everything registered under it, then
// raises the cancel events of what was removed.
enum class Kind { Root, FtpConnection, FtpFind, FtpFile, HttpConnection, HttpRequest };

// The parent refers to its children weakly, for closing them along with itself; the table holds
// the strong reference. The cancel event is shared because the sessions and clients built on it
// hold it as well.
struct InternetObject {
    explicit InternetObject(Kind kind)
        : kind(kind)
    {
    }
    virtual ~InternetObject() = default;
    // Fixed at construction, since Lookup relies on it to cast to the derived type.
    const Kind kind;
    std::shared_ptr<CancelEvent> cancel = std::make_shared<CancelEvent>();
    Timeouts timeouts;
    std::mutex children_lock;
    std::vector<std::weak_ptr<InternetObject>> children;
};

struct RootObject : InternetObject {
    RootObject(std::string agent, bool proxy_from_environment)
        : InternetObject(Kind::Root)
        , agent(std::move(agent))
        , proxy_from_environment(proxy_from_environment)
    {
    }
    const std::string agent;
    const bool proxy_from_environment;
};

struct FtpConnectionObject : InternetObject {
    // The session gets a pointer to this object's time-outs, not a copy, so the values assigned in
    // the body and those set later by InternetSetOptionA reach it. The base class is constructed
    // first, so cancel and timeouts exist by the time session is built.
    FtpConnectionObject(const RootObject& root)
        : InternetObject(Kind::FtpConnection)
        , session(CancelEvents { root.cancel, cancel }, &timeouts)
    {
        timeouts = root.timeouts;
    }
    std::mutex operation; // one call at a time on the control connection
    FtpSession session;
    // Guarded by operation. FtpOpenFileA sets it, closing the file handle clears it, and in
    // between ConnectionCall refuses other commands.
    bool file_open { false }; // a STOR under way holds the connection
};

// Holds a finished listing, already filtered. Going through it needs no network, so it works even
// while an upload occupies the connection.
struct FtpFindObject : InternetObject {
    FtpFindObject()
        : InternetObject(Kind::FtpFind)
    {
    }
    std::vector<FtpEntry> entries;
    // Index of the entry that the next InternetFindNextFileA returns.
    size_t next { 0 };
};

struct FtpFileObject : InternetObject {
    FtpFileObject(std::shared_ptr<FtpConnectionObject> connection)
        : InternetObject(Kind::FtpFile)
        , connection(std::move(connection))
    {
    }
    // A strong reference: the session must outlive the transfer even if the connection's handle
    // leaves the table first.
    std::shared_ptr<FtpConnectionObject> connection;
    Socket data;
    // Guarded by the connection's operation lock. Once set, later writes fail with the same error
    // and closing skips the final reply.
    DWORD failure { 0 }; // a failed write leaves the transfer broken
};

struct HttpConnectionObject : InternetObject {
    HttpConnectionObject(const RootObject& root, std::string host, INTERNET_PORT port)
        : InternetObject(Kind::HttpConnection)
        , host(std::move(host))
        , port(port)
        , client(CancelEvents { root.cancel, cancel }, &timeouts, root.agent, root.proxy_from_environment)
    {
        // Copied once: a later change on the root does not reach connections that exist already.
        timeouts = root.timeouts;
    }
    const std::string host;
    const INTERNET_PORT port; // 0: the scheme's
    std::mutex operation;     // one exchange at a time
    HttpClient client;
};

struct HttpRequestObject : InternetObject {
    explicit HttpRequestObject(std::shared_ptr<HttpConnectionObject> connection)
        : InternetObject(Kind::HttpRequest)
        , connection(std::move(connection))
    {
    }
    std::shared_ptr<HttpConnectionObject> connection;
    // Guards the members below. It is taken before the connection's operation lock; taking them
    // the other way round elsewhere could deadlock.
    std::mutex lock; // the request's own state
    HttpRequestData request;
    bool secure { false };
    // Set when an exchange has succeeded; until then the response must not be read.
    bool sent { false };
    HttpResponse response;
    // How much of response.body has been handed out; it stays at or below the body's size.
    size_t read_at { 0 };
};

// Guards the table. It is not held together with an object's children_lock, so the two need no
// order between them.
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
        // Dead entries are swept out whenever a child is added, so a long-lived parent that opens
        // and closes many handles does not pile them up.
        std::erase_if(parent->children, [](const auto& child) { return child.expired(); });
        parent->children.push_back(object);
    }
    std::lock_guard lock(g_table_lock);
    // Read before the move below empties the pointer. The address stays unique as a handle for as
    // long as the table keeps the object alive.
    void* handle = object.get();
    Table()[handle] = std::move(object);
    return handle;
}

std::shared_ptr<InternetObject> Find(HINTERNET handle)
{
    std::lock_guard lock(g_table_lock);
    auto it = Table().find(handle);
    // The copy of the shared pointer keeps the object alive for the caller, even if another thread
    // closes the handle meanwhile.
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
    // The kind was checked above, which makes the static cast valid.
    return std::static_pointer_cast<T>(object);
}

// Takes a handle and everything under it out of the table and breaks off
// whatever waits under it.
std::vector<std::shared_ptr<InternetObject>> Unregister(HINTERNET handle)
{
    std::vector<std::shared_ptr<InternetObject>> removed;
    std::shared_ptr<InternetObject> object;
    {
        // Released before the children are visited: the recursion below locks the same mutex,
        // which is not recursive.
        std::lock_guard lock(g_table_lock);
        auto it = Table().find(handle);
        if (it == Table().end())
            return removed;
        // Copied before the erase, which could otherwise destroy the object while it is still
        // needed.
        object = it->second;
        Table().erase(it);
    }
    removed.push_back(object);
    std::vector<std::weak_ptr<InternetObject>> children;
    {
        std::lock_guard lock(object->children_lock);
        children.swap(object->children);
    }
    // A child whose object is gone is skipped. One that was closed but is still in use elsewhere
    // is no longer in the table, so its Unregister returns an empty list. Parents come before
    // their children in the result.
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
    // Null counts as unfit, so a caller may read the text once this has returned true.
    return text && !std::strpbrk(text, "\r\n");
}

// A call on a connection: takes its turn on the control connection.
class ConnectionCall {
public:
    // Waits for the call under way, then looks at the state under the lock, because a file may
    // have been opened or the handle closed during the wait. On refusal the last error is set and
    // the object tests false.
    explicit ConnectionCall(HINTERNET handle)
        : m_connection(Lookup<FtpConnectionObject>(handle, Kind::FtpConnection))
    {
        if (!m_connection)
            return;
        m_lock = std::unique_lock(m_connection->operation);
        if (m_connection->file_open) {
            SetLastError(ERROR_FTP_TRANSFER_IN_PROGRESS);
            // Unlocked before the reference is dropped: the mutex lives inside the connection,
            // which the reset may destroy.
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
    // Declared before m_lock and so destroyed after it: the mutex is unlocked while its connection
    // still exists.
    std::shared_ptr<FtpConnectionObject> m_connection;
    std::unique_lock<std::mutex> m_lock;
};

// Success also clears the last error, so a caller that looks at it does not see one left by an
// earlier call.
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
    // Either the star stands for nothing more, or it swallows one character and tries again. With
    // "*.zip" and "a.zip", ".zip" first fails against "a.zip"; the star then takes the "a" and the
    // rest matches.
    if (*pattern == '*')
        return Matches(pattern + 1, name) || (*name && Matches(pattern, name + 1));
    if (*name && (*pattern == '?' || *pattern == *name))
        return Matches(pattern + 1, name + 1);
    return false;
}

void Fill(const FtpEntry& entry, WIN32_FIND_DATAA* data)
{
    // The zeros also end the name: at most MAX_PATH - 1 characters are copied below, so a longer
    // name is cut but stays terminated.
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = entry.directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    data->ftLastWriteTime.dwLowDateTime = DWORD(entry.write_time);
    data->ftLastWriteTime.dwHighDateTime = DWORD(entry.write_time >> 32);
    data->ftCreationTime = data->ftLastWriteTime;
    data->ftLastAccessTime = data->ftLastWriteTime;
    // A 5 GiB file has the size 0x140000000, which gives a low part of 0x40000000 and a high part
    // of 1.
    data->nFileSizeLow = DWORD(entry.size);
    data->nFileSizeHigh = DWORD(entry.size >> 32);
    std::strncpy(data->cFileName, entry.name.c_str(), MAX_PATH - 1);
}

// Gives the address of the value, so that setting and querying share one mapping; null means the
// option is not a time-out. The data options lead to the same values as the general ones.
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

HINTERNET InternetOpenA(LPCSTR agent, DWORD access_type, LPCSTR, LPCSTR, DWORD flags)
{
    // The calls here work synchronously, and a proxy named by the caller is not supported, so both
    // requests are turned down rather than ignored.
    if (access_type == INTERNET_OPEN_TYPE_PROXY || (flags & INTERNET_FLAG_ASYNC)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // Whatever is not explicitly direct may use the environment's proxy.
    const bool proxy_from_environment = access_type != INTERNET_OPEN_TYPE_DIRECT;
    return Register(std::make_shared<RootObject>(agent ? agent : "", proxy_from_environment), nullptr);
}

HINTERNET InternetConnectA(HINTERNET internet, LPCSTR server_name, INTERNET_PORT server_port, LPCSTR user_name,
                           LPCSTR password, DWORD service, DWORD flags, DWORD_PTR)
{
    auto root = Lookup<RootObject>(internet, Kind::Root);
    if (!root)
        return nullptr;
    if (service == INTERNET_SERVICE_HTTP) {
        // Names the server only: each request connects (or reuses the
        // connection kept alive).
        if (!server_name || !*server_name || std::strpbrk(server_name, "\r\n /?#@")) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        SetLastError(ERROR_SUCCESS);
        return Register(std::make_shared<HttpConnectionObject>(*root, server_name, server_port), root.get());
    }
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
        // The handle is in the table already, so another call on it must wait until the login is
        // done.
        std::lock_guard lock(connection->operation);
        error = connection->session.Open(server_name, server_port ? server_port : INTERNET_DEFAULT_FTP_PORT,
                                         user_name ? user_name : "", password ? password : "",
                                         flags & INTERNET_FLAG_PASSIVE);
    }
    if (error) {
        // Takes the half-made connection out again; the caller gets null and has no handle to
        // close.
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
        // Waits for a write under way, so the transfer is not ended in the middle of a block.
        std::lock_guard lock(file->connection->operation);
        // Already closed when another thread has ended this transfer first; the final reply is
        // then not read a second time.
        if (file->data.is_open()) {
            if (file->failure)
                file->data.Close(); // the broken transfer's error was reported by the write
            else
                error = file->connection->session.EndStore(file->data);
        }
        // Lets ConnectionCall admit other commands again, whether or not the transfer ended well.
        file->connection->file_open = false;
    }
    // The handle goes away even when the server refused the file: a FALSE from this call then
    // reports the upload, and the handle must not be closed again.
    auto removed = Unregister(handle);
    // Raised before the connections are dealt with below, so that calls waiting under the closed
    // handles give up.
    for (auto& closed : removed)
        closed->cancel->Raise();
    for (auto& closed : removed) {
        if (closed->kind != Kind::FtpConnection)
            continue;
        auto connection = std::static_pointer_cast<FtpConnectionObject>(closed);
        // Only tried, not waited for: a call still running on another thread owns the control
        // connection, and then no QUIT is sent.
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
    } else if (object->kind == Kind::HttpConnection) {
        auto connection = std::static_pointer_cast<HttpConnectionObject>(object);
        // An exchange holds this lock while it reads the time-outs, so a change waits for it and
        // applies from the next one.
        std::lock_guard lock(connection->operation);
        std::memcpy(target, buffer, sizeof(DWORD));
    } else {
        // On a root this affects the connections made from now on, which copy the values.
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
        // Indexed by Kind, so the order must follow the enumeration: FtpFind is 2 and picks the
        // third entry. A new kind needs its entry at the same place.
        static constexpr DWORD kTypes[]
            = { INTERNET_HANDLE_TYPE_INTERNET, INTERNET_HANDLE_TYPE_CONNECT_FTP,  INTERNET_HANDLE_TYPE_FTP_FIND,
                INTERNET_HANDLE_TYPE_FTP_FILE, INTERNET_HANDLE_TYPE_CONNECT_HTTP, INTERNET_HANDLE_TYPE_HTTP_REQUEST };
        value = kTypes[int(object->kind)];
    } else if (DWORD* timeout = TimeoutOption(*object, option)) {
        value = *timeout;
    } else {
        return Fail(ERROR_INTERNET_INVALID_OPTION);
    }
    // A call with a null buffer or too little room learns the size it needs, here 4 bytes.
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
    // Written before the buffer is checked, so a call that just asks for the length gets the reply
    // code as well.
    if (error)
        *error = DWORD(reply.code);
    // The length counts the terminator when the buffer is too small, but not on success: a text of
    // 20 characters asks for 21 and then reports 20.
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
    // Tested after filtering, so a successful find has at least one entry and entries[0] below
    // exists.
    if (entries.empty()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return nullptr;
    }
    auto find = std::make_shared<FtpFindObject>();
    find->entries = std::move(entries);
    if (find_data)
        Fill(find->entries[0], find_data);
    // Entry 0 goes out with this call, so the enumeration carries on at 1.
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
    // Advances even when the caller passed no structure to fill, which skips that entry.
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
    // Follows the length rule of InternetGetLastResponseInfoA: the terminator is counted in the
    // size asked for, not in the size returned.
    if (!current_directory || *length < path.size() + 1) {
        *length = DWORD(path.size() + 1);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(current_directory, path.c_str(), path.size() + 1);
    *length = DWORD(path.size());
    return Result(0);
}

namespace {

// Common body of the calls that take one path. The operation runs while `call` holds the control
// connection, so its command and reply are not mixed with another thread's.
template <typename Operation>
BOOL PathCall(HINTERNET connect, LPCSTR path, Operation operation)
{
    // The order matters: SafeArgument turns away null before the first character is read.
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
    // Files can be uploaded but not downloaded, so other access is refused before the server is
    // asked.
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
    // Set while `call` still holds the lock, so no other command can slip in between the start of
    // the transfer and the flag.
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
    // Locks the connection directly instead of through ConnectionCall, which would refuse because
    // this very file is open.
    std::lock_guard lock(file->connection->operation);
    if (file->failure)
        return Fail(file->failure);
    if (!file->data.is_open())
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    if (DWORD error = file->connection->session.Write(file->data, buffer, bytes_to_write)) {
        // Remembered because part of the block may have gone out; carrying on would leave a gap in
        // the remote file.
        file->failure = error;
        return Fail(error);
    }
    if (bytes_written)
        *bytes_written = bytes_to_write;
    return Result(0);
}

// HTTP -----------------------------------------------------------------------

namespace {

bool SameName(const std::string& header, const std::string& name)
{
    // The size is checked before the index. The colon must follow at once: "Accept" does not match
    // "Accept-Language: en", where position 6 holds a hyphen.
    return header.size() > name.size() && header[name.size()] == ':'
        && strncasecmp(header.c_str(), name.c_str(), name.size()) == 0;
}

// Adds header lines to a request under the modifiers' rules; 0 or the error.
DWORD AddHeaders(HttpRequestData& request, std::string_view text, DWORD modifiers)
{
    // The whole text is parsed before the request is touched, so a malformed line leaves the
    // headers as they were.
    std::vector<std::pair<std::string, std::string>> lines;
    while (!text.empty()) {
        const size_t end = text.find("\r\n");
        // The last line may lack its CR LF: the search then gives npos and substr takes the rest.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
        if (line.empty())
            continue;
        const size_t colon = line.find(':');
        // Refuses a missing or empty name, and a lone CR or LF inside the line, which could start
        // a header of its own.
        if (colon == 0 || colon == std::string_view::npos || line.find_first_of("\r\n") != std::string_view::npos)
            return ERROR_HTTP_INVALID_HEADER;
        std::string name(line.substr(0, colon));
        if (name.find_first_of(" \t") != std::string::npos)
            return ERROR_HTTP_INVALID_HEADER;
        std::string_view value = line.substr(colon + 1);
        // Leading blanks go, and the line is put together again with exactly one. InformationText
        // counts on that form when it cuts the value out.
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        lines.emplace_back(std::move(name), std::string(value));
    }
    for (auto& line : lines) {
        const std::string& name = line.first;
        std::string& value = line.second;
        auto existing = std::find_if(request.headers.begin(), request.headers.end(),
                                     [&](const std::string& header) { return SameName(header, name); });
        const bool present = existing != request.headers.end();
        if ((modifiers & HTTP_ADDREQ_FLAG_ADD_IF_NEW) && present)
            return ERROR_HTTP_HEADER_ALREADY_EXISTS;
        // An existing header is overwritten in place, or removed when the new value is empty. A
        // missing one is added when ADD is given too and there is a value. Without REPLACE the
        // line is appended, even beside one of the same name.
        if (modifiers & HTTP_ADDREQ_FLAG_REPLACE) {
            if (present) {
                if (value.empty())
                    request.headers.erase(existing);
                else
                    *existing = name + ": " + value;
                continue;
            }
            if (!(modifiers & HTTP_ADDREQ_FLAG_ADD) || value.empty())
                continue;
        }
        request.headers.push_back(name + ": " + value);
    }
    return 0;
}

// The text that an information level asks for; false when there is none.
bool InformationText(const HttpRequestObject& request, DWORD level, const char* custom, DWORD* index, std::string& text)
{
    // The level carries the item wanted together with flags, which are split here. For request
    // headers the status items are not served and end in the default case below.
    const DWORD what = level & HTTP_QUERY_HEADER_MASK;
    const bool of_request = level & HTTP_QUERY_FLAG_REQUEST_HEADERS;
    if (!of_request) {
        switch (what) {
        case HTTP_QUERY_STATUS_CODE:
            text = std::to_string(request.response.status);
            return true;
        case HTTP_QUERY_STATUS_TEXT:
            text = request.response.status_text;
            return true;
        case HTTP_QUERY_VERSION:
            text = request.response.version;
            return true;
        case HTTP_QUERY_RAW_HEADERS_CRLF:
            text = request.response.raw_headers;
            return true;
        default:
            break;
        }
    }
    std::string name;
    switch (what) {
    case HTTP_QUERY_CONTENT_TYPE:
        name = "Content-Type";
        break;
    case HTTP_QUERY_CONTENT_LENGTH:
        name = "Content-Length";
        break;
    case HTTP_QUERY_LOCATION:
        name = "Location";
        break;
    case HTTP_QUERY_CUSTOM:
        name = custom ? custom : "";
        break;
    default:
        return false;
    }
    std::vector<std::string> values;
    if (of_request) {
        for (const std::string& header : request.request.headers)
            if (SameName(header, name))
                values.push_back(header.substr(name.size() + 2));
    } else {
        for (const auto& [key, value] : request.response.headers)
            if (strcasecmp(key.c_str(), name.c_str()) == 0)
                values.push_back(value);
    }
    // Picks one of several headers with the same name. With two matches, index 0 gives the first
    // and becomes 1, 1 gives the second and becomes 2, and 2 finds nothing.
    const DWORD wanted = index ? *index : 0;
    if (name.empty() || wanted >= values.size())
        return false;
    text = values[wanted];
    if (index)
        *index = wanted + 1;
    return true;
}

} // namespace

HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR object_name, LPCSTR version, LPCSTR, LPCSTR*,
                           DWORD flags, DWORD_PTR)
{
    auto connection = Lookup<HttpConnectionObject>(connect, Kind::HttpConnection);
    if (!connection)
        return nullptr;
    // Null and empty arguments alike take the default: GET, the root path and HTTP/1.1. Nothing is
    // sent until HttpSendRequestA.
    const std::string method = verb && *verb ? verb : "GET";
    const std::string path = object_name && *object_name ? object_name : "/";
    const std::string protocol = version && *version ? version : "HTTP/1.1";
    // A blank or a line end would change the request line.
    if (method.find_first_of(" \t\r\n") != std::string::npos || path.find_first_of(" \t\r\n") != std::string::npos) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    if (protocol != "HTTP/1.0" && protocol != "HTTP/1.1") {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (flags & INTERNET_FLAG_ASYNC) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto request = std::make_shared<HttpRequestObject>(connection);
    request->request.verb = method;
    request->request.path = path;
    request->request.version = protocol;
    request->request.keep_alive = flags & INTERNET_FLAG_KEEP_CONNECTION;
    request->secure = flags & INTERNET_FLAG_SECURE;
    SetLastError(ERROR_SUCCESS);
    return Register(request, connection.get());
}

BOOL HttpAddRequestHeadersA(HINTERNET handle, LPCSTR headers, DWORD headers_length, DWORD modifiers)
{
    auto request = Lookup<HttpRequestObject>(handle, Kind::HttpRequest);
    if (!request)
        return FALSE;
    if (!headers)
        return Fail(ERROR_INVALID_PARAMETER);
    // A length of -1 means the text ends in a zero; otherwise exactly that many characters are
    // read and no terminator is needed.
    const size_t length = headers_length == DWORD(-1) ? std::strlen(headers) : headers_length;
    std::lock_guard lock(request->lock);
    return Result(AddHeaders(request->request, std::string_view(headers, length), modifiers));
}

BOOL HttpSendRequestA(HINTERNET handle, LPCSTR headers, DWORD headers_length, LPVOID optional, DWORD optional_length)
{
    auto request = Lookup<HttpRequestObject>(handle, Kind::HttpRequest);
    if (!request)
        return FALSE;
    if (!optional && optional_length)
        return Fail(ERROR_INVALID_PARAMETER);
    // Held for the whole exchange, so queries and reads on this request wait for the reply.
    std::lock_guard lock(request->lock);
    if (headers) {
        const size_t length = headers_length == DWORD(-1) ? std::strlen(headers) : headers_length;
        // These headers stay on the request. Because they replace rather than append, sending
        // again with the same ones does not double them.
        if (DWORD error = AddHeaders(request->request, std::string_view(headers, length),
                                     HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE))
            return Fail(error);
    }
    request->request.body.assign(static_cast<const char*>(optional), optional ? optional_length : 0);
    // Cleared before the exchange, so a failed repeat cannot leave the earlier reply readable.
    request->sent = false;
    request->read_at = 0;
    HttpConnectionObject& connection = *request->connection;
    // Without a port on the connection the request's own scheme decides: 443 when secure, else 80.
    const uint16_t port = connection.port
        ? connection.port
        : (request->secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
    DWORD error;
    {
        // Requests on one connection share its client, which can run one exchange at a time.
        std::lock_guard exchange(connection.operation);
        error = connection.client.Exchange(connection.host, port, request->secure, request->request, request->response);
    }
    if (error)
        return Fail(error);
    request->sent = true;
    return Result(0);
}

BOOL HttpQueryInfoA(HINTERNET handle, DWORD info_level, LPVOID buffer, LPDWORD buffer_length, LPDWORD index)
{
    auto request = Lookup<HttpRequestObject>(handle, Kind::HttpRequest);
    if (!request)
        return FALSE;
    if (!buffer_length)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard lock(request->lock);
    if (!request->sent && !(info_level & HTTP_QUERY_FLAG_REQUEST_HEADERS))
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    // A custom header's name comes in the buffer.
    std::string custom;
    // Copied out first, because the value found is written over the same buffer. The search for
    // the end stops at the buffer's length.
    if ((info_level & HTTP_QUERY_HEADER_MASK) == HTTP_QUERY_CUSTOM && buffer)
        custom.assign(static_cast<const char*>(buffer), strnlen(static_cast<const char*>(buffer), *buffer_length));
    // A working copy: the caller's index moves on only after success, so a retry with a larger
    // buffer gets the same header.
    DWORD probe = index ? *index : 0;
    std::string text;
    if (!InformationText(*request, info_level, custom.c_str(), index ? &probe : nullptr, text))
        return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
    if (info_level & HTTP_QUERY_FLAG_NUMBER) {
        char* end = nullptr;
        const unsigned long number = std::strtoul(text.c_str(), &end, 10);
        // The whole text must be a number: "1024" passes, while "1024 bytes" leaves a rest and
        // fails.
        if (text.empty() || *end)
            return Fail(ERROR_HTTP_INVALID_HEADER);
        if (!buffer || *buffer_length < sizeof(DWORD)) {
            *buffer_length = sizeof(DWORD);
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        }
        const DWORD value = DWORD(number);
        std::memcpy(buffer, &value, sizeof value);
        *buffer_length = sizeof value;
    } else {
        if (!buffer || *buffer_length < text.size() + 1) {
            *buffer_length = DWORD(text.size() + 1);
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        }
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        *buffer_length = DWORD(text.size());
    }
    if (index)
        *index = probe;
    return Result(0);
}

BOOL InternetReadFile(HINTERNET handle, LPVOID buffer, DWORD bytes_to_read, LPDWORD bytes_read)
{
    if (!bytes_read)
        return Fail(ERROR_INVALID_PARAMETER);
    *bytes_read = 0;
    auto object = Find(handle);
    if (!object)
        return Fail(ERROR_INVALID_HANDLE);
    // Remote files are opened for writing, so there is nothing to read from them.
    if (object->kind == Kind::FtpFile)
        return Fail(ERROR_NOT_SUPPORTED);
    if (object->kind != Kind::HttpRequest)
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    if (!buffer && bytes_to_read)
        return Fail(ERROR_INVALID_PARAMETER);
    auto request = std::static_pointer_cast<HttpRequestObject>(object);
    std::lock_guard lock(request->lock);
    if (!request->sent)
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    const std::string& body = request->response.body;
    // With 10 bytes in the body and 8 handed out, a request for 4 gets 2. The next one succeeds
    // with 0 bytes, which marks the end.
    const size_t count = std::min<size_t>(bytes_to_read, body.size() - request->read_at);
    std::memcpy(buffer, body.data() + request->read_at, count);
    request->read_at += count;
    *bytes_read = DWORD(count);
    return Result(0);
}

BOOL InternetQueryDataAvailable(HINTERNET handle, LPDWORD bytes_available, DWORD, DWORD_PTR)
{
    if (!bytes_available)
        return Fail(ERROR_INVALID_PARAMETER);
    auto request = Lookup<HttpRequestObject>(handle, Kind::HttpRequest);
    if (!request)
        return FALSE;
    std::lock_guard lock(request->lock);
    // The body is in memory once the request counts as sent, so the answer is what
    // InternetReadFile has yet to hand out, and 0 at the end.
    if (!request->sent)
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    *bytes_available = DWORD(std::min<size_t>(request->response.body.size() - request->read_at, 0xFFFFFFFFu));
    return Result(0);
}
