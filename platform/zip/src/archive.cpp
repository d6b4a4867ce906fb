/*
 * Wraps libzip so that one handle carries an open archive from CreateZip through the ZipAdd calls
 * to CloseZip, which ends it. Paths are normalised and checked up front, so a missing folder or
 * source is answered at once, while libzip reads the sources and writes the archive at the close.
 * Each of the three calls, once its arguments pass, asks a table of armed faults whether it has to
 * fail. That table is shared by the whole process and guarded by a mutex.
 */
#include "zip/archive.h"

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <string>

struct ZipArchive {
    zip_t* archive = nullptr;
};

namespace lintavo::zip {
namespace {

struct Fault {
    bool armed = false;
    int remaining = 0;
};

std::mutex g_faultLock;
// Indexed by the value of ZipCall, so the size has to match its three enumerators.
Fault g_faults[3];

// Counts one call of the kind and answers whether it is the one to fail.
bool TakeFault(ZipCall call)
{
    std::lock_guard<std::mutex> hold(g_faultLock);
    Fault& fault = g_faults[static_cast<int>(call)];
    if (!fault.armed)
        return false;
    // Armed with 2, the first call takes the count to 1 and passes, the second takes it to 0 and
    // fails.
    if (--fault.remaining > 0)
        return false;
    fault.armed = false;
    return true;
}

std::string NativePath(LPCSTR path)
{
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

} // namespace

void InjectZipFault(ZipCall call, int nth)
{
    std::lock_guard<std::mutex> hold(g_faultLock);
    // An nth of zero or less arms nothing and drops a fault armed earlier for that kind.
    g_faults[static_cast<int>(call)] = Fault { nth > 0, nth };
}

void ClearZipFaults()
{
    std::lock_guard<std::mutex> hold(g_faultLock);
    for (Fault& fault : g_faults)
        fault = Fault {};
}

} // namespace lintavo::zip

using lintavo::zip::NativePath;
using lintavo::zip::TakeFault;
using lintavo::zip::ZipCall;

HZIP CreateZip(LPCSTR zipPath, LPCSTR password)
{
    if (!zipPath || !*zipPath || (password && *password))
        return nullptr;
    if (TakeFault(ZipCall::Create))
        return nullptr;
    std::string path = NativePath(zipPath);
    // The archive's folder must exist now; libzip would only find out on close.
    std::string folder = path.rfind('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
    struct stat info { };
    // A path such as /a.zip has its only slash at 0, which leaves an empty name for the root
    // folder.
    if (folder.empty())
        folder = "/";
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return nullptr;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return nullptr;
    return new ZipArchive { archive };
}

ZRESULT ZipAdd(HZIP zip, LPCSTR nameInZip, LPCSTR sourcePath)
{
    if (!zip || !nameInZip || !*nameInZip || !sourcePath || !*sourcePath)
        return ZR_ARGS;
    if (TakeFault(ZipCall::Add))
        return ZR_WRITE;
    std::string source = NativePath(sourcePath);
    struct stat info { };
    if (stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return ZR_NOFILE;
    zip_source_t* data = zip_source_file(zip->archive, source.c_str(), 0, 0);
    if (!data)
        return ZR_NOFILE;
    // On success the archive owns the source; on failure it stays with the caller, hence the free
    // below.
    zip_int64_t index = zip_file_add(zip->archive, nameInZip, data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(data);
        return zip_error_code_zip(zip_get_error(zip->archive)) == ZIP_ER_EXISTS ? ZR_DUPNAME : ZR_FAILED;
    }
    auto entry = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(zip->archive, entry, ZIP_CM_DEFLATE, 0) != 0
        || zip_file_set_mtime(zip->archive, entry, info.st_mtime, 0) != 0)
        return ZR_FAILED;
    return ZR_OK;
}

ZRESULT CloseZip(HZIP zip)
{
    if (!zip)
        return ZR_ARGS;
    ZRESULT result = ZR_OK;
    if (TakeFault(ZipCall::Close)) {
        zip_discard(zip->archive);
        result = ZR_WRITE;
    } else if (zip_close(zip->archive) != 0) {
        // A failed zip_close leaves libzip's handle open, so it still has to be discarded.
        zip_discard(zip->archive);
        result = ZR_WRITE;
    }
    delete zip;
    return result;
}
