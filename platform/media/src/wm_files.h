// Internal helpers of the Windows Media finishing objects: the layout of an
// ASF file's top-level objects, what libavformat reads of a file, re-muxing a
// file in place with stream copy, and the threads that report status.
#pragma once

#include <wmsdk.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AVFormatContext;

namespace lintavo::media {

// ---------------------------------------------------------------- top-level objects
enum class AsfLayoutState {
    Complete, // a header object first, one data object, every object within the file
    NotAsf,   // no ASF header object at the start
    Damaged,  // an object runs past the end of the file, or is too small to be one
};

struct AsfLayout {
    AsfLayoutState state = AsfLayoutState::NotAsf;
    bool has_simple_index = false;
    int objects = 0;
};

// Reads `size` bytes at `offset` into `out`; answers how many it read.
using AsfByteReader = std::function<size_t(uint64_t offset, void* out, size_t size)>;

// Walks the top-level objects (16-byte GUID, 64-bit little-endian size) of a
// file of file_size bytes. At most kMaxAsfObjects are taken.
AsfLayout WalkAsfObjects(const AsfByteReader& read, uint64_t file_size);
constexpr int kMaxAsfObjects = 4096;

// ---------------------------------------------------------------- files
// The UTF-16 path as the system wants it: UTF-8 with '/' for '\'. Empty for a
// null path.
std::string NativeMediaPath(const WCHAR* path);

// An errno value as an HRESULT (a missing file is ERROR_FILE_NOT_FOUND).
HRESULT HresultFromErrno(int error_number);
// A libavformat error code as an HRESULT.
HRESULT HresultFromAv(int error);

struct AsfMarker {
    std::u16string name;
    QWORD time = 0; // 100-ns units
};

// What the editor needs of a file: its length and its markers in time order.
struct AsfFacts {
    QWORD duration = 0; // 100-ns units
    std::vector<AsfMarker> markers;
};

// Opens the file as ASF (the format is not guessed) and reads its stream
// information. The caller closes the context with avformat_close_input.
HRESULT OpenAsf(const std::string& native_path, AVFormatContext** context);
HRESULT ReadAsfFacts(const std::string& native_path, AsfFacts* facts);

// Writes the file again with every stream copied, through a temporary file in
// the same folder that is renamed over the original (the file layer's rename
// fault is asked first); on any failure the temporary file is removed and the
// original is untouched. The muxer writes the simple index object. With
// markers, they become the file's chapters; without, its own are kept.
HRESULT RemuxAsf(const std::string& native_path, const std::vector<AsfMarker>* markers);

// ---------------------------------------------------------------- objects
// The IUnknown half of an object with two interfaces: IUnknown is the first
// one's, the count is thread-safe from one, and the object goes at zero.
template <typename First, const IID& kFirst, typename Second, const IID& kSecond>
class TwoInterfaces : public First, public Second {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == kFirst)
            *object = static_cast<First*>(this);
        else if (iid == kSecond)
            *object = static_cast<Second*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_references.fetch_add(1) + 1; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG left = m_references.fetch_sub(1) - 1;
        if (!left)
            delete this;
        return left;
    }

protected:
    virtual ~TwoInterfaces() = default;

private:
    std::atomic<ULONG> m_references { 1 };
};

// ---------------------------------------------------------------- status thread
// Runs tasks in order on a thread of its own. A task holds references to what
// it uses, so the owner may be destroyed by the last Release on that very
// thread: the thread is then let go instead of joined, and it ends without
// touching the owner.
class StatusThread {
public:
    StatusThread() = default;
    ~StatusThread();
    StatusThread(const StatusThread&) = delete;
    StatusThread& operator=(const StatusThread&) = delete;

    void Post(std::function<void()> task);

private:
    struct Queue {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> tasks;
        bool stop = false;
    };
    std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
    std::thread m_thread;
};

} // namespace lintavo::media
