// The registry functions over one settings file per hive.
//
// Each hive keeps its tree in memory together with the identity of the file
// it came from (device, inode, size, modification time). Every call first
// compares that with the file on the disk and reads the file again when it
// changed, so another process's writes are seen. A change takes the hive's
// lock file, reads the file again under it, applies the change to that fresh
// tree and replaces the file atomically before letting go of the lock: two
// processes writing at once both keep their values.
#include <win32/atomic_file.h>
#include <win32/registry.h>

#include "errors.h"
#include "path.h"
#include "registry_store.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef MAXIMUM_ALLOWED
// Asks for whatever the hive can give. OpenBelow turns it into full access on a writable hive and
// read access on the others.
#define MAXIMUM_ALLOWED 0x02000000
#endif

namespace lintavo::win32 {
namespace {

// The kind decides the file's path, whether it may be changed and what stands in for a missing
// file. Only the current user's hive is writable.
enum class HiveKind { ClassesRoot, CurrentUser, LocalMachine };

// Access bits that allow a change: set value, create subkey, create link,
// delete, write DAC, write owner.
constexpr REGSAM kWriteAccess = 0x0002 | 0x0004 | 0x0020 | 0x00010000 | 0x00040000 | 0x00080000;

// The hive of file types when the machine has no classes file: web pages
// open in the user's browser through xdg-open.
constexpr std::string_view kDefaultClasses = "Lintavo settings 1\n"
                                             "[.htm]\n"
                                             "@=\"htmlfile\"\n"
                                             "[.html]\n"
                                             "@=\"htmlfile\"\n"
                                             "[htmlfile\\shell\\open\\command]\n"
                                             "@=\"\\\"/usr/bin/xdg-open\\\" \\\"%1\\\"\"\n"
                                             "end\n";

// 67108864 bytes. Refresh treats a larger file as damaged, and ReadWhole stops soon after passing
// this size.
constexpr off_t kMaxFileSize = 64 << 20;

// Tells whether the file on the disk is still the one the tree was read from. The default value
// stands for a file that does not exist.
struct FileStamp {
    bool exists { false };
    dev_t device { 0 };
    ino_t inode { 0 };
    off_t size { 0 };
    timespec modified {};

    static FileStamp Of(const struct stat& info)
    {
        return { true, info.st_dev, info.st_ino, info.st_size, info.st_mtim };
    }
    bool operator==(const FileStamp& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

std::string UserFolder()
{
    return UserSettingsFolder();
}

// A variable that is set but empty counts as unset. It is looked up again each time a predefined
// key is resolved, while handles already open keep the path they were opened with.
std::string MachineFolder()
{
    const char* configured = std::getenv("LINTAVO_CONFIG_DIR");
    if (configured && *configured)
        return configured;
    return "/etc/lintavo";
}

// Makes each level in turn, for "/a/b" first "/a" and then "/a/b". The search starts at 1 to step
// over the leading slash, which would otherwise ask for a folder with an empty name. Levels that
// exist are fine.
bool MakeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string prefix = folder.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// Holds one file's tree. The registry's mutex must be held around all use, Refresh must have
// succeeded before root() is read, and changes go through Modify. Refresh can replace the whole
// tree, so pointers to keys inside it must not be kept from one call to the next.
class Hive {
public:
    Hive(std::string path, bool writable, std::string_view defaults)
        : m_path(std::move(path))
        , m_writable(writable)
        , m_defaults(defaults)
    {
    }

    const RegKey& root() const { return m_root; }
    bool writable() const { return m_writable; }
    const FileStamp& stamp() const { return m_stamp; }

    // Brings the tree up to date with the file. ERROR_BADDB when the file
    // turned out damaged (it has been reported and, where we may, set aside).
    DWORD Refresh()
    {
        // Another round is needed only when a damaged file changed before it could be set aside.
        // The limit keeps a file that is forever being rewritten from holding the caller here.
        for (int attempt = 0; attempt < 8; ++attempt) {
            struct stat info { };
            if (stat(m_path.c_str(), &info) != 0) {
                if (errno != ENOENT)
                    return ErrorFromErrno(errno) == ERROR_ACCESS_DENIED ? DWORD(ERROR_ACCESS_DENIED)
                                                                        : DWORD(ERROR_CANTREAD);
                // A missing file is a normal state and means the defaults, or an empty tree. They
                // are built on the first call or when a file that was there has gone; otherwise
                // the tree in memory already stands for the missing file.
                if (!m_loaded || m_stamp.exists) {
                    m_root = RegKey();
                    if (!m_defaults.empty())
                        ParseRegistryText(m_defaults, m_root);
                    m_stamp = FileStamp();
                    m_loaded = true;
                }
                return ERROR_SUCCESS;
            }
            // Taken before the file is read. If the file is replaced in between, the kept stamp
            // describes the older file, the next call sees a difference and reads again. A stamp
            // taken after reading could hide such a change.
            FileStamp current = FileStamp::Of(info);
            if (m_loaded && current == m_stamp)
                return ERROR_SUCCESS;
            std::string text;
            DWORD read_error = ReadWhole(text);
            if (read_error != ERROR_SUCCESS)
                return read_error;
            RegKey parsed;
            std::optional<std::string> damage;
            if (!S_ISREG(info.st_mode))
                damage = "it is not a regular file";
            else if (info.st_size > kMaxFileSize)
                damage = "it is larger than any settings file";
            else
                damage = ParseRegistryText(text, parsed);
            if (!damage) {
                // The parsed tree takes over only once it is known to be good, so a half-read tree
                // never becomes visible.
                m_root = std::move(parsed);
                m_stamp = current;
                m_loaded = true;
                return ERROR_SUCCESS;
            }
            if (SetAside(current, *damage))
                return ERROR_BADDB;
            // The file changed while it was being looked at: read it again.
        }
        return ERROR_CANTREAD;
    }

    // Applies `change` to the current tree and writes it back, all under the
    // lock shared with the other processes.
    DWORD Modify(const std::function<DWORD(RegKey&)>& change)
    {
        if (!m_writable)
            return ERROR_ACCESS_DENIED;
        FileLock lock(*this);
        if (!lock.ok())
            return ERROR_CANTWRITE;
        // Read the file again under the lock rather than trust the stamp: a
        // file another process replaced can come back with the same inode,
        // size and (coarse) modification time, and writing our older tree
        // over it would lose that process's change.
        m_loaded = false;
        DWORD result = Refresh();
        if (result != ERROR_SUCCESS)
            return result;
        result = change(m_root);
        // A change that fails must not have touched the tree: nothing is written, but this tree
        // stays in use and still counts as matching the file. The callers therefore do their
        // checks before they alter anything.
        if (result != ERROR_SUCCESS)
            return result;
        std::string text = FormatRegistryText(m_root);
        if (!WriteFileAtomically(m_path.c_str(), text.data(), text.size())) {
            DWORD error = GetLastError();
            // Makes the next Refresh read the file again, which drops the change that could not be
            // saved.
            m_loaded = false; // the tree now differs from the file
            return error == ERROR_SUCCESS ? DWORD(ERROR_CANTWRITE) : error;
        }
        struct stat info { };
        // The new file's stamp is taken while the lock is still held, before another process that
        // honours the lock can write. With it the next call need not read back what was just
        // written.
        if (stat(m_path.c_str(), &info) == 0)
            m_stamp = FileStamp::Of(info);
        else
            m_loaded = false;
        return ERROR_SUCCESS;
    }

private:
    // Holds the hive's lock file; re-entrant within this object, since the
    // process's registry lock already keeps its threads apart.
    class FileLock {
    public:
        explicit FileLock(Hive& hive)
            : m_hive(hive)
        {
            // Modify holds the lock while Refresh may call SetAside, which asks for it again. A
            // second open and flock of the same file would wait for the first one without end, so
            // the inner object only notes that the lock is held and leaves the release to the
            // outer one.
            if (m_hive.m_lock_fd >= 0) {
                m_ok = true;
                return;
            }
            size_t slash = m_hive.m_path.find_last_of('/');
            // The lock may be the first thing ever created for this hive, so its folder is made
            // here. A file directly below "/" needs none.
            if (slash != std::string::npos && slash > 0 && !MakeFolders(m_hive.m_path.substr(0, slash)))
                return;
            // The lock has a file of its own because the settings file gets replaced: a lock on
            // the old file would not keep anyone out of the new one. O_CLOEXEC keeps started
            // programs from inheriting the descriptor and the lock with it.
            int fd = open((m_hive.m_path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0)
                return;
            int locked;
            do
                locked = flock(fd, LOCK_EX);
            while (locked != 0 && errno == EINTR);
            if (locked != 0) {
                close(fd);
                return;
            }
            m_hive.m_lock_fd = fd;
            m_owner = true;
            m_ok = true;
        }
        ~FileLock()
        {
            // Only the object that took the lock may release it; otherwise the end of SetAside
            // would unlock the file in the middle of Modify.
            if (m_owner) {
                close(m_hive.m_lock_fd); // closing drops the lock
                m_hive.m_lock_fd = -1;
            }
        }
        bool ok() const { return m_ok; }

    private:
        Hive& m_hive;
        bool m_ok { false };
        bool m_owner { false };
    };

    DWORD ReadWhole(std::string& text)
    {
        int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return errno == EACCES ? DWORD(ERROR_ACCESS_DENIED) : DWORD(ERROR_CANTREAD);
        char buffer[65536];
        for (;;) {
            ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            text.append(buffer, size_t(got));
            // Bounds the memory used to the limit plus one buffer, even if the file grows while it
            // is being read.
            if (text.size() > size_t(kMaxFileSize))
                break;
        }
        close(fd);
        return ERROR_SUCCESS;
    }

    // Reports a damaged file and moves it out of the way. False when the
    // file on the disk is no longer the one found damaged.
    bool SetAside(const FileStamp& damaged, const std::string& why)
    {
        // Stays empty for a hive that is not writable, so no lock file is created for the
        // machine's files. When present, it is released on every return below.
        std::optional<FileLock> lock;
        if (m_writable)
            lock.emplace(*this);
        if (!m_writable || !lock->ok()) {
            // Not ours to move: leave it, and use none of it.
            std::fprintf(stderr, "lintavo: the settings file %s is damaged (%s); its settings are not used\n",
                         m_path.c_str(), why.c_str());
            m_root = RegKey();
            // Remembering the damaged file's stamp makes later calls accept the empty tree. Only
            // the first call gets ERROR_BADDB and prints the message, until the file changes.
            m_stamp = damaged;
            m_loaded = true;
            return true;
        }
        struct stat info { };
        // Checked again under the lock, since another process may have repaired or moved the file
        // in the meantime. False sends Refresh round once more instead of moving a good file away.
        if (stat(m_path.c_str(), &info) != 0 || !(FileStamp::Of(info) == damaged))
            return false;
        std::string aside = m_path + ".damaged";
        // The first copy is named ".damaged", the next ".damaged.2", then ".damaged.3"; the search
        // ends at ".damaged.999".
        for (int number = 2; access(aside.c_str(), F_OK) == 0 && number < 1000; ++number)
            aside = m_path + ".damaged." + std::to_string(number);
        if (rename(m_path.c_str(), aside.c_str()) == 0)
            std::fprintf(
                stderr,
                "lintavo: the settings file %s is damaged (%s); it was kept as %s and the settings start empty\n",
                m_path.c_str(), why.c_str(), aside.c_str());
        else
            std::fprintf(
                stderr,
                "lintavo: the settings file %s is damaged (%s) and could not be set aside; its settings are not used\n",
                m_path.c_str(), why.c_str());
        m_root = RegKey();
        // After the move there is no file, which this stamp says, so the next Refresh keeps the
        // empty tree. If the move failed, the file still there differs from the stamp and is
        // examined again.
        m_stamp = FileStamp();
        m_loaded = true;
        return true;
    }

    std::string m_path;
    bool m_writable;
    // Only a view: the text must outlive the hive, as the constant string it is given does.
    std::string_view m_defaults;
    RegKey m_root;
    FileStamp m_stamp;
    // While false, the stamp is not believed and Refresh goes back to the disk.
    bool m_loaded { false };
    // -1 while the lock is not held. Nested FileLock objects share it to find out whether an outer
    // one has it.
    int m_lock_fd { -1 };
};

// What a handle stands for: the path of names from the hive's root, not a pointer, because the
// tree is replaced whenever the file is read again. A key deleted meanwhile shows up as a failed
// Walk.
struct OpenKey {
    HiveKind hive;
    std::string hive_path;
    std::vector<std::string> names;
    REGSAM access;
};

// The mutex guards the hives with their trees as well as the handles, so one registry call runs at
// a time in this process.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<Hive>> hives;
    std::map<uintptr_t, OpenKey> keys;
    // Handles go up in steps of 4 and closing one does not give its number back, so an old handle
    // is refused instead of meaning some newer key.
    uintptr_t next_handle { 0x1000 };
};

// Made on first use and never deleted, so calls from static destructors at exit still find it.
Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

// Empty only when the user has no settings folder. Resolve then finds no key, and the caller gets
// ERROR_INVALID_HANDLE.
std::string HivePath(HiveKind kind)
{
    switch (kind) {
    case HiveKind::CurrentUser: {
        std::string folder = UserFolder();
        return folder.empty() ? std::string() : folder + "/user.reg";
    }
    case HiveKind::LocalMachine:
        return MachineFolder() + "/machine.reg";
    case HiveKind::ClassesRoot:
        return MachineFolder() + "/classes.reg";
    }
    return {};
}

// One hive per path, kept for the life of the process. A new one has read nothing yet; the
// caller's Refresh fills it.
Hive& HiveAt(Registry& registry, HiveKind kind, const std::string& path)
{
    auto& slot = registry.hives[path];
    if (!slot)
        slot = std::make_unique<Hive>(path, kind == HiveKind::CurrentUser,
                                      kind == HiveKind::ClassesRoot ? kDefaultClasses : std::string_view());
    return *slot;
}

// The key behind a handle; predefined keys are resolved to their hive's
// current file.
std::optional<OpenKey> Resolve(Registry& registry, HKEY key)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(key);
    std::optional<HiveKind> predefined;
    if (key == HKEY_CLASSES_ROOT)
        predefined = HiveKind::ClassesRoot;
    else if (key == HKEY_CURRENT_USER)
        predefined = HiveKind::CurrentUser;
    else if (key == HKEY_LOCAL_MACHINE)
        predefined = HiveKind::LocalMachine;
    if (predefined) {
        std::string path = HivePath(*predefined);
        if (path.empty())
            return std::nullopt;
        // Predefined keys are not opened, so their access is fixed here. Read access on the
        // machine's hives makes WithKey refuse a value change on them before the file is touched.
        REGSAM access = *predefined == HiveKind::CurrentUser ? REGSAM(KEY_ALL_ACCESS) : REGSAM(KEY_READ);
        return OpenKey { *predefined, path, {}, access };
    }
    auto found = registry.keys.find(value);
    if (found == registry.keys.end())
        return std::nullopt;
    return found->second;
}

// Serves both the reading and the changing callers, hence the cast. A key reached from hive.root()
// is for reading only; changes start from the root that Modify hands over. With no names the
// result is the root itself.
RegKey* Walk(const RegKey& root, const std::vector<std::string>& names)
{
    RegKey* key = const_cast<RegKey*>(&root);
    for (const std::string& name : names) {
        key = key->FindSubkey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

// Null and "" give no names and so mean the handle's own key. "a\b" and "a\b\" both give "a" and
// "b", while a leading or doubled backslash is a bad path. After an error the list may be partly
// filled and must not be used.
DWORD SplitSubKey(LPCSTR sub_key, std::vector<std::string>& names)
{
    if (!sub_key)
        return ERROR_SUCCESS;
    std::string_view rest = sub_key;
    if (!rest.empty() && rest[0] == '\\')
        return ERROR_BAD_PATHNAME;
    while (!rest.empty()) {
        size_t end = rest.find('\\');
        std::string_view name = rest.substr(0, end);
        if (name.empty())
            return ERROR_BAD_PATHNAME;
        if (name.size() > kMaxKeyNameLength || names.size() >= kMaxKeyDepth)
            return ERROR_INVALID_PARAMETER;
        names.emplace_back(name);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1); // a trailing '\' ends the path
    }
    return ERROR_SUCCESS;
}

// The registry's mutex must be held, since the counter and the map are changed together.
HKEY NewHandle(Registry& registry, OpenKey key)
{
    uintptr_t handle = registry.next_handle;
    registry.next_handle += 4;
    registry.keys.emplace(handle, std::move(key));
    return reinterpret_cast<HKEY>(handle);
}

// These types are stored without their terminating zero, and reading puts it back. Other types,
// REG_MULTI_SZ among them, keep their bytes exactly as given.
bool IsStringType(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// Copies a value out with the query functions' conventions.
DWORD DeliverValue(const RegValue& value, LPDWORD type, LPBYTE data, LPDWORD data_size)
{
    // The size a caller sees includes the terminator: a REG_SZ "abc" is stored as 3 bytes and
    // reported as 4.
    DWORD size = DWORD(value.data.size() + (IsStringType(value.type) ? 1 : 0));
    if (type)
        *type = value.type;
    // Without a size there is no telling how much fits, so a buffer alone is refused. With
    // neither, the call only reports the type.
    if (!data_size)
        return data ? DWORD(ERROR_INVALID_PARAMETER) : DWORD(ERROR_SUCCESS);
    if (!data) {
        *data_size = size;
        return ERROR_SUCCESS;
    }
    // The size needed is handed back and no data is written, so the caller can try again with a
    // larger buffer. The type has been reported already.
    if (*data_size < size) {
        *data_size = size;
        return ERROR_MORE_DATA;
    }
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!value.data.empty())
        std::memcpy(data, value.data.data(), value.data.size());
    if (IsStringType(value.type))
        data[value.data.size()] = 0;
    *data_size = size;
    return ERROR_SUCCESS;
}

// The length comes in as the buffer's size with room for the terminator and goes out without it: a
// name of 5 characters needs at least 6 and returns 5. When the buffer is too small, the length
// stays as it was.
DWORD DeliverName(const std::string& name, LPSTR buffer, DWORD* length)
{
    if (!buffer || !length)
        return ERROR_INVALID_PARAMETER;
    if (name.size() >= *length)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *length = DWORD(name.size());
    return ERROR_SUCCESS;
}

void StampToFileTime(const FileStamp& stamp, LPFILETIME time)
{
    if (!time)
        return;
    // Seconds from the start of FILETIME to the start of Unix time. A FILETIME tick is 100 ns, so
    // Unix second 0 becomes 11644473600 * 10000000 = 116444736000000000 ticks. A hive without a
    // file gives 0.
    constexpr LONGLONG kEpochDifference = 11644473600LL;
    ULONGLONG ticks = stamp.exists
        ? ULONGLONG((LONGLONG(stamp.modified.tv_sec) + kEpochDifference) * 10000000LL + stamp.modified.tv_nsec / 100)
        : 0;
    time->dwLowDateTime = DWORD(ticks);
    time->dwHighDateTime = DWORD(ticks >> 32);
}

// Runs `action` on the hive and key of a handle after bringing the hive up to
// date; `needed` is the access the handle must have been opened with.
template <typename Action>
LSTATUS WithKey(HKEY key, REGSAM needed, Action action)
{
    Registry& registry = TheRegistry();
    // Held until the action returns, so the action works on a tree no other thread can replace.
    // The mutex is not recursive: an action must not call one of the Reg functions.
    std::lock_guard lock(registry.mutex);
    std::optional<OpenKey> open = Resolve(registry, key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    // All the needed bits must be there. A caller passing 0 gets through with any open handle and
    // does its own checks in the action.
    if ((open->access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    Hive& hive = HiveAt(registry, open->hive, open->hive_path);
    DWORD refreshed = hive.Refresh();
    if (refreshed != ERROR_SUCCESS)
        return LSTATUS(refreshed);
    return LSTATUS(action(registry, *open, hive));
}

} // namespace
} // namespace lintavo::win32

using namespace lintavo::win32;

namespace {

// What opening and creating share: the path below the handle's key, and the
// key to be opened with the access asked for.
template <typename Open>
LSTATUS OpenBelow(HKEY key, LPCSTR sub_key, REGSAM desired, PHKEY result, Open open)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::vector<std::string> names;
    // The path is checked before the lock is taken, so a malformed one fails without a look at the
    // handle or the disk.
    if (DWORD error = SplitSubKey(sub_key, names))
        return LSTATUS(error);
    // No access is asked of the base handle for opening. What the new handle may do follows from
    // the hive and the access asked for, not from the handle it was opened through.
    return WithKey(key, 0, [&](Registry& registry, const OpenKey& base, Hive& hive) -> DWORD {
        REGSAM access = (desired & MAXIMUM_ALLOWED) ? (hive.writable() ? KEY_ALL_ACCESS : KEY_READ) : desired;
        if ((access & kWriteAccess) && !hive.writable())
            return ERROR_ACCESS_DENIED;
        // Tells a base key that was deleted after its handle was opened from a subkey that was
        // never there.
        if (!Walk(hive.root(), base.names))
            return ERROR_KEY_DELETED;
        // The new handle carries its full path, the base's names followed by the new ones, so it
        // goes on working after the base handle is closed.
        OpenKey opened { base.hive, base.hive_path, base.names, access };
        opened.names.insert(opened.names.end(), names.begin(), names.end());
        return open(registry, base, hive, names, opened);
    });
}

} // namespace

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD, REGSAM desired, PHKEY result)
{
    return OpenBelow(
        key, sub_key, desired, result,
        [&](Registry& registry, const OpenKey&, Hive& hive, const std::vector<std::string>&, OpenKey& opened) -> DWORD {
            // A null or empty path ends at the base key itself, so the result is a second handle
            // to the same key, possibly with other access.
            if (!Walk(hive.root(), opened.names))
                return ERROR_FILE_NOT_FOUND;
            *result = NewHandle(registry, std::move(opened));
            return ERROR_SUCCESS;
        });
}

// Asks for the most the hive allows, so the read-only hives open for reading instead of being
// refused.
LSTATUS RegOpenKeyA(HKEY key, LPCSTR sub_key, PHKEY result)
{
    return RegOpenKeyExA(key, sub_key, 0, MAXIMUM_ALLOWED, result);
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD, LPSTR, DWORD, REGSAM desired, const SECURITY_ATTRIBUTES*,
                        PHKEY result, LPDWORD disposition)
{
    return OpenBelow(key, sub_key, desired, result,
                     [&](Registry& registry, const OpenKey& base, Hive& hive, const std::vector<std::string>& names,
                         OpenKey& opened) -> DWORD {
                         bool existed = Walk(hive.root(), opened.names) != nullptr;
                         if (!existed) {
                             // This right is looked up on the base handle, and only when something
                             // has to be created. An existing key can be opened through a handle
                             // that has only read access.
                             if (!(base.access & KEY_CREATE_SUB_KEY))
                                 return ERROR_ACCESS_DENIED;
                             DWORD made = hive.Modify([&](RegKey& root) -> DWORD {
                                 // Walked again from the fresh root: Modify has read the file
                                 // anew, so pointers from before are gone and another process may
                                 // have deleted the base key.
                                 RegKey* at = Walk(root, base.names);
                                 if (!at)
                                     return ERROR_KEY_DELETED;
                                 // Goes down one level per name, so "a\b\c" can be made in a
                                 // single call and a single write of the file.
                                 for (const std::string& name : names)
                                     at = at->AddSubkey(name);
                                 return ERROR_SUCCESS;
                             });
                             if (made != ERROR_SUCCESS)
                                 return made;
                         }
                         if (disposition)
                             *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
                         *result = NewHandle(registry, std::move(opened));
                         return ERROR_SUCCESS;
                     });
}

LSTATUS RegCreateKeyA(HKEY key, LPCSTR sub_key, PHKEY result)
{
    return RegCreateKeyExA(key, sub_key, 0, nullptr, REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED, nullptr, result,
                           nullptr);
}

// Predefined keys have no entry in the map, so closing them does nothing and succeeds. This does
// not go through WithKey, so a handle can be closed even when its file cannot be read. Closing it
// a second time gives ERROR_INVALID_HANDLE.
LSTATUS RegCloseKey(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.keys.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD data_size)
{
    // A null name and an empty one mean the same value, here and in the functions that set and
    // delete values.
    std::string name = value_name ? value_name : "";
    return WithKey(key, KEY_QUERY_VALUE, [&](Registry&, const OpenKey& open, Hive& hive) -> DWORD {
        RegKey* at = Walk(hive.root(), open.names);
        if (!at)
            return ERROR_KEY_DELETED;
        const RegValue* value = at->FindValue(name);
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        return DeliverValue(*value, type, data, data_size);
    });
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR value_name, DWORD, DWORD type, const BYTE* data, DWORD data_size)
{
    std::string name = value_name ? value_name : "";
    if ((!data && data_size > 0) || name.size() > kMaxValueNameLength)
        return ERROR_INVALID_PARAMETER;
    // Null data has passed the check above only with size 0, and then both ends are equal and the
    // vector is empty. The bytes are copied here so that they can be trimmed without touching the
    // caller's buffer.
    std::vector<BYTE> bytes(data, data + (data ? data_size : 0));
    if (IsStringType(type)) {
        // Up to the first zero: a text given without its terminator is kept
        // whole, one given with it loses nothing.
        auto zero = std::find(bytes.begin(), bytes.end(), BYTE(0));
        // "ab" given with size 2 and the same text given with its zero and size 3 both store 2
        // bytes, and DeliverValue adds the terminator back for either.
        bytes.erase(zero, bytes.end());
    }
    return WithKey(key, KEY_SET_VALUE, [&](Registry&, const OpenKey& open, Hive& hive) -> DWORD {
        return hive.Modify([&](RegKey& root) -> DWORD {
            RegKey* at = Walk(root, open.names);
            if (!at)
                return ERROR_KEY_DELETED;
            // Moving the bytes out is fine because Modify runs the change at most once.
            at->SetValue(name, type, std::move(bytes));
            return ERROR_SUCCESS;
        });
    });
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR value_name)
{
    std::string name = value_name ? value_name : "";
    return WithKey(key, KEY_SET_VALUE, [&](Registry&, const OpenKey& open, Hive& hive) -> DWORD {
        RegKey* current = Walk(hive.root(), open.names);
        if (!current)
            return ERROR_KEY_DELETED;
        // Answers for a missing value without taking the lock file or rewriting the settings. The
        // same checks follow inside Modify, because the tree read there may differ from this one.
        if (!current->FindValue(name))
            return ERROR_FILE_NOT_FOUND;
        return hive.Modify([&](RegKey& root) -> DWORD {
            RegKey* at = Walk(root, open.names);
            if (!at)
                return ERROR_KEY_DELETED;
            return at->RemoveValue(name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        });
    });
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR sub_key)
{
    std::vector<std::string> names;
    // An empty path would mean the handle's own key, which cannot be deleted this way. Past the
    // split below, at least one name is certain.
    if (!sub_key || !*sub_key)
        return ERROR_INVALID_PARAMETER;
    if (DWORD error = SplitSubKey(sub_key, names))
        return LSTATUS(error);
    return WithKey(key, 0, [&](Registry&, const OpenKey& open, Hive& hive) -> DWORD {
        // Whether the key may go depends on the hive alone; the access the handle was opened with
        // is not looked at.
        if (!hive.writable())
            return ERROR_ACCESS_DENIED;
        std::vector<std::string> path = open.names;
        path.insert(path.end(), names.begin(), names.end());
        // The full path is split into the parent's path and the last name, since a key is removed
        // through its parent. For a handle on "a" and the path "b\c", the parent is "a\b" and the
        // name "c".
        std::string last = path.back();
        path.pop_back();
        return hive.Modify([&](RegKey& root) -> DWORD {
            RegKey* parent = Walk(root, path);
            RegKey* target = parent ? parent->FindSubkey(last) : nullptr;
            if (!target)
                return ERROR_FILE_NOT_FOUND;
            // A key that still has subkeys is refused, so a tree has to be deleted from its leaves
            // upwards. The key's own values do not stand in the way.
            if (!target->subkeys().empty())
                return ERROR_ACCESS_DENIED;
            parent->RemoveSubkey(last);
            return ERROR_SUCCESS;
        });
    });
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD name_length, LPDWORD, LPSTR key_class,
                      LPDWORD class_length, LPFILETIME last_write_time)
{
    return WithKey(key, KEY_ENUMERATE_SUB_KEYS, [&](Registry&, const OpenKey& open, Hive& hive) -> DWORD {
        RegKey* at = Walk(hive.root(), open.names);
        if (!at)
            return ERROR_KEY_DELETED;
        // The index is a position in the list as it is at this call. Deleting a key moves those
        // after it down by one, so a caller that deletes while counting upwards skips some.
        if (index >= at->subkeys().size())
            return ERROR_NO_MORE_ITEMS;
        DWORD result = DeliverName(at->subkeys()[index]->name(), name, name_length);
        if (result != ERROR_SUCCESS)
            return result;
        // Keys have no class here, so an empty text of length 0 is reported.
        if (key_class && class_length && *class_length > 0)
            key_class[0] = '\0';
        if (class_length)
            *class_length = 0;
        // Times are kept for the file and not for single keys, so all keys of a hive report the
        // same one.
        StampToFileTime(hive.stamp(), last_write_time);
        return ERROR_SUCCESS;
    });
}

// The length is this function's own copy, so the caller gets the terminated name but not its
// length.
LSTATUS RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD name_length)
{
    return RegEnumKeyExA(key, index, name, &name_length, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR value_name, LPDWORD value_name_length, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD data_size)
{
    return WithKey(key, KEY_QUERY_VALUE, [&](Registry&, const OpenKey& open, Hive& hive) -> DWORD {
        RegKey* at = Walk(hive.root(), open.names);
        if (!at)
            return ERROR_KEY_DELETED;
        if (index >= at->values().size())
            return ERROR_NO_MORE_ITEMS;
        const RegValue& value = at->values()[index];
        // The name goes out before the data. When only the data does not fit, the name is already
        // written and its length replaced by the shorter count without the terminator, so the
        // caller must set that length again before retrying.
        DWORD result = DeliverName(value.name, value_name, value_name_length);
        if (result != ERROR_SUCCESS)
            return result;
        return DeliverValue(value, type, data, data_size);
    });
}

LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR key_class, LPDWORD class_length, LPDWORD, LPDWORD sub_keys,
                         LPDWORD max_sub_key_length, LPDWORD max_class_length, LPDWORD values,
                         LPDWORD max_value_name_length, LPDWORD max_value_length, LPDWORD security_descriptor_size,
                         LPFILETIME last_write_time)
{
    return WithKey(key, KEY_QUERY_VALUE, [&](Registry&, const OpenKey& open, Hive& hive) -> DWORD {
        RegKey* at = Walk(hive.root(), open.names);
        if (!at)
            return ERROR_KEY_DELETED;
        // The longest names are counted without a terminator, so a name buffer needs one more. The
        // longest value includes it for text types: if "abc" as REG_SZ is the longest, the result
        // is 4. All stay 0 for an empty key.
        DWORD longest_key = 0, longest_name = 0, longest_value = 0;
        for (const auto& subkey : at->subkeys())
            longest_key = std::max(longest_key, DWORD(subkey->name().size()));
        for (const RegValue& value : at->values()) {
            longest_name = std::max(longest_name, DWORD(value.name.size()));
            longest_value = std::max(longest_value, DWORD(value.data.size() + (IsStringType(value.type) ? 1 : 0)));
        }
        if (key_class && class_length && *class_length > 0)
            key_class[0] = '\0';
        if (class_length)
            *class_length = 0;
        if (sub_keys)
            *sub_keys = DWORD(at->subkeys().size());
        if (max_sub_key_length)
            *max_sub_key_length = longest_key;
        if (max_class_length)
            *max_class_length = 0;
        if (values)
            *values = DWORD(at->values().size());
        if (max_value_name_length)
            *max_value_name_length = longest_name;
        if (max_value_length)
            *max_value_length = longest_value;
        if (security_descriptor_size)
            *security_descriptor_size = 0;
        StampToFileTime(hive.stamp(), last_write_time);
        return ERROR_SUCCESS;
    });
}

// There is nothing left to write, since Modify saves each change before it returns. What remains
// is to check the handle and that its key still exists.
LSTATUS RegFlushKey(HKEY key)
{
    return WithKey(key, 0, [&](Registry&, const OpenKey& open, Hive& hive) -> DWORD {
        return Walk(hive.root(), open.names) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
    });
}
