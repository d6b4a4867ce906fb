/*
 * Checks that COM initialisation is counted separately for each thread, and who frees a storage
 * medium or a task memory block. The first test raises and lowers the count of the test's own
 * thread while a second thread keeps its own. The second test passes blocks to ReleaseStgMedium
 * with and without an owner object, whose destruction shows through a flag.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Com, InitialisationIsCountedPerThread)
{
    ASSERT_EQ(lintavo::win32::ComInitializations(), 0);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE); // needs no CoUninitialize
    // S_OK and S_FALSE both count and the refused mode change does not, so three calls leave 2.
    EXPECT_EQ(lintavo::win32::ComInitializations(), 2);
    std::thread other([] {
        EXPECT_EQ(lintavo::win32::ComInitializations(), 0);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        CoUninitialize();
    });
    other.join();
    CoUninitialize();
    CoUninitialize();
    CoUninitialize(); // one too many changes nothing
    EXPECT_EQ(lintavo::win32::ComInitializations(), 0);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK); // a fresh start may choose again
    CoUninitialize();
}

struct Counted final : IUnknown {
    // Starts at one for the creator, so a single Release destroys the object.
    ULONG refs { 1 };
    bool* freed;
    explicit Counted(bool* flag)
        : freed(flag)
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // Kept in a local because the object no longer exists at the return.
        ULONG left = --refs;
        if (!left) {
            *freed = true;
            delete this;
        }
        return left;
    }
};

TEST(Com, ReleaseStgMediumFreesTheBlockOrReleasesItsOwner)
{
    STGMEDIUM medium {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 16);
    ReleaseStgMedium(&medium); // the sanitizers see the block freed
    EXPECT_EQ(medium.tymed, DWORD(TYMED_NULL));
    EXPECT_EQ(medium.hGlobal, nullptr);

    bool freed = false;
    HGLOBAL kept = GlobalAlloc(GMEM_MOVEABLE, 16);
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = kept;
    // The medium takes over the creator's only reference, so releasing the medium destroys the
    // owner.
    medium.pUnkForRelease = new Counted(&freed);
    ReleaseStgMedium(&medium);
    EXPECT_TRUE(freed);
    EXPECT_EQ(GlobalSize(kept), SIZE_T(16)); // the owner's to free
    GlobalFree(kept);

    void* memory = CoTaskMemAlloc(8);
    ASSERT_TRUE(memory);
    memory = CoTaskMemRealloc(memory, 64);
    CoTaskMemFree(memory);
    CoTaskMemFree(nullptr);
}

} // namespace
