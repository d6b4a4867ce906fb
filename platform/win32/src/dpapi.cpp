// CryptProtectData and CryptUnprotectData on libsodium's secret box.
#include <win32/dpapi.h>
#include <win32/global_memory.h>

#include "errors.h"
#include "path.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sodium.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lintavo::win32 {

namespace {

// Seals data with a key kept in the user's settings folder and opens it again. A blob is one
// version byte, a random nonce, then the secret box output of MAC and ciphertext. Both entry
// points get their key from SealingKey, which loads the key file through LoadKey and mixes in the
// entropy; sealing may create the key file, opening may not. Results leave through Deliver in a
// LocalAlloc block.
constexpr BYTE kBlobVersion = 1;
constexpr char kKeyFileName[] = "data-protection.key";
constexpr size_t kKeySize = crypto_secretbox_KEYBYTES;
static_assert(kKeySize == 32);

// The settings folder, opened without following a link at its last step;
// made (0700, with missing parents) when it is missing and `create` is set.
int OpenFolder(bool create)
{
    std::string folder = UserSettingsFolder();
    if (folder.empty()) {
        errno = ENOENT;
        return -1;
    }
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT || !create)
        return fd;
    // Makes each prefix in turn: for /a/b/c it tries /a, then /a/b, then the whole path once find
    // returns npos. The search starts at 1 to skip the root slash, and EEXIST is normal for
    // parents already there.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string prefix = folder.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return -1;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST above does not tell a folder from a link or a plain file; these flags do.
    return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Reads the key of an open key file after checking what it is.
DWORD ReadKey(int fd, unsigned char* key)
{
    struct stat info { };
    if (fstat(fd, &info) != 0)
        return ErrorFromErrno(errno);
    // The key must be a regular file of the effective user, exactly 32 bytes long, with no rights
    // for group or others: mode 0640 is refused because 0640 & 077 is 040.
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0
        || info.st_size != off_t(kKeySize))
        return ERROR_ACCESS_DENIED;
    size_t have = 0;
    while (have < kKeySize) {
        ssize_t got = read(fd, key + have, kKeySize - have);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before the whole key was read, which is as fatal as an error.
        if (got <= 0)
            return ERROR_READ_FAULT;
        have += size_t(got);
    }
    return ERROR_SUCCESS;
}

// The user's key; made when missing and `create` is set. A key file is
// made under a temporary name and linked into place whole, so another
// process or thread never reads half a key, and one made meanwhile wins.
DWORD LoadKey(bool create, unsigned char* key)
{
    int folder = OpenFolder(create);
    if (folder < 0)
        return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno);
    DWORD result = ERROR_SUCCESS;
    // The first pass may create the key; the second opens whatever then stands under the final
    // name, so the loser of a race takes the winner's key.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = openat(folder, kKeyFileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            result = ReadKey(fd, key);
            close(fd);
            break;
        }
        // O_NOFOLLOW turns a symbolic link under the key's name into ELOOP.
        if (errno == ELOOP) {
            result = ERROR_ACCESS_DENIED;
            break;
        }
        if (errno != ENOENT || !create) {
            result = errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno);
            break;
        }
        // The random number keeps threads apart, which share one process id.
        std::string temporary = std::string(".") + kKeyFileName + "." + std::to_string(getpid()) + "."
            + std::to_string(randombytes_random());
        int made = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (made < 0) {
            result = ErrorFromErrno(errno);
            break;
        }
        unsigned char fresh[kKeySize];
        randombytes_buf(fresh, sizeof fresh);
        // fchmod sets 0600 whatever the umask took away. The fsync comes before the link, so the
        // final name is not given to bytes that have yet to reach the disk.
        bool written
            = fchmod(made, 0600) == 0 && write(made, fresh, sizeof fresh) == ssize_t(sizeof fresh) && fsync(made) == 0;
        sodium_memzero(fresh, sizeof fresh);
        close(made);
        // linkat refuses an existing name where rename would replace it. Replacing the key would
        // make all blobs sealed with the old one unreadable, so EEXIST counts as success.
        if (written && linkat(folder, temporary.c_str(), folder, kKeyFileName, 0) != 0 && errno != EEXIST)
            written = false;
        int link_error = errno;
        unlinkat(folder, temporary.c_str(), 0);
        if (!written) {
            result = ErrorFromErrno(link_error);
            break;
        }
        // Read back through the checks, whichever of the racing keys won.
    }
    close(folder);
    return result;
}

// The key the data is sealed with: the user's key, or with entropy a key
// derived from both.
DWORD SealingKey(bool create, const DATA_BLOB* entropy, unsigned char* key)
{
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    if (sodium_init() < 0)
        return ERROR_GEN_FAILURE;
    if (DWORD error = LoadKey(create, key))
        return error;
    if (entropy && entropy->cbData > 0) {
        unsigned char derived[kKeySize];
        // The entropy is the message and the user's key the hash key, so the same pair gives the
        // same sealing key each time. Null and empty entropy both leave the user's key as it is.
        crypto_generichash(derived, sizeof derived, entropy->pbData, entropy->cbData, key, kKeySize);
        std::memcpy(key, derived, kKeySize);
        sodium_memzero(derived, sizeof derived);
    }
    return ERROR_SUCCESS;
}

// Copies the bytes into a new block that the caller then owns. At least one byte is allocated, so
// an empty result is still a real block with cbData 0.
BOOL Deliver(const std::vector<unsigned char>& bytes, DATA_BLOB* out)
{
    HLOCAL block = LocalAlloc(LMEM_FIXED, std::max<size_t>(bytes.size(), 1));
    if (!block)
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    BYTE* target = static_cast<BYTE*>(LocalLock(block));
    if (!bytes.empty())
        std::memcpy(target, bytes.data(), bytes.size());
    out->cbData = DWORD(bytes.size());
    out->pbData = target;
    return TRUE;
}

} // namespace

} // namespace lintavo::win32

using namespace lintavo::win32;

BOOL CryptProtectData(DATA_BLOB* data_in, LPCWSTR description, DATA_BLOB* entropy, PVOID reserved,
                      CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* data_out)
{
    if (!data_in || !data_out || (data_in->cbData && !data_in->pbData))
        return Fail(ERROR_INVALID_PARAMETER);
    if (flags & CRYPTPROTECT_LOCAL_MACHINE)
        return Fail(ERROR_NOT_SUPPORTED);
    unsigned char key[kKeySize];
    if (DWORD error = SealingKey(true, entropy, key))
        return Fail(error);
    // With a 24-byte nonce and a 16-byte MAC, 100 bytes of data make a blob of 1 + 24 + 16 + 100 =
    // 141.
    std::vector<unsigned char> blob(1 + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + data_in->cbData);
    blob[0] = kBlobVersion;
    unsigned char* nonce = blob.data() + 1;
    // A nonce must not repeat under one key, hence a fresh one per call. It is stored in the clear
    // because opening needs it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, data_in->pbData, data_in->cbData, nonce, key);
    sodium_memzero(key, sizeof key);
    return Deliver(blob, data_out);
}

BOOL CryptUnprotectData(DATA_BLOB* data_in, LPWSTR* description, DATA_BLOB* entropy, PVOID reserved,
                        CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* data_out)
{
    // Sealing does not store its description, so there is none to return. Cleared ahead of the
    // checks, so it is null on failure too.
    if (description)
        *description = nullptr;
    if (!data_in || !data_out || (data_in->cbData && !data_in->pbData))
        return Fail(ERROR_INVALID_PARAMETER);
    if (flags & CRYPTPROTECT_LOCAL_MACHINE)
        return Fail(ERROR_NOT_SUPPORTED);
    constexpr size_t overhead = 1 + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // The length test comes first: it guards the read of the version byte and keeps the
    // subtraction for the plain text from wrapping.
    if (data_in->cbData < overhead || data_in->pbData[0] != kBlobVersion)
        return Fail(ERROR_INVALID_DATA);
    unsigned char key[kKeySize];
    // Without a key file nothing can be opened, so the blob is reported as bad data and no key is
    // made.
    if (DWORD error = SealingKey(false, entropy, key))
        return Fail(error == ERROR_FILE_NOT_FOUND ? ERROR_INVALID_DATA : error);
    const unsigned char* nonce = data_in->pbData + 1;
    std::vector<unsigned char> plain(data_in->cbData - overhead);
    // The length covers MAC and ciphertext. The MAC is checked before decrypting, so a changed
    // blob, another user's key or different entropy all end in ERROR_INVALID_DATA.
    int opened = crypto_secretbox_open_easy(plain.data(), nonce + crypto_secretbox_NONCEBYTES,
                                            data_in->cbData - 1 - crypto_secretbox_NONCEBYTES, nonce, key);
    sodium_memzero(key, sizeof key);
    if (opened != 0)
        return Fail(ERROR_INVALID_DATA);
    BOOL delivered = Deliver(plain, data_out);
    // Deliver has made its own copy, so this one is wiped before the vector gives its memory back.
    sodium_memzero(plain.data(), plain.size());
    return delivered;
}
