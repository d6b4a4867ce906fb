// Feeds arbitrary bytes to the binary store's loader, with and without new
// ids, into a manager whose factory knows the test types; whatever loaded is
// written out again and must parse again.
#include "persist/tests/TestObjects.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CFactory factory;
    ormet_test::RegisterTestTypes(factory);
    CPOM pom(&factory);
    for (bool remap : { false, true }) {
        CBinStorageManager manager(&pom);
        manager.DeleteStorageIfNotCreated(!remap);
        if (!manager.Load(data, static_cast<LONG>(size), remap))
            continue;
        void* saved = nullptr;
        LONG length = 0;
        if (manager.Save(saved, length) && saved) {
            // A factory that knows no type keeps every storage, so the
            // second load succeeds exactly when the bytes parse.
            CFactory none;
            CPOM again(&none);
            CBinStorageManager reader(&again);
            reader.DeleteStorageIfNotCreated(false);
            if (!reader.Load(saved, length, false))
                std::abort();
        }
        std::free(saved);
    }
    return 0;
}
