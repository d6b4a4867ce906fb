// Feeds arbitrary text to the XML storage's loader, with and without new
// ids; whatever loaded is written out again and must load again.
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
        CXMLStorageManager manager(&pom);
        manager.DeleteStorageIfNotCreated(!remap);
        if (!manager.Load(data, static_cast<LONG>(size), remap))
            continue;
        std::list<CPersistentObject*> found;
        manager.GetObjectsByType("CTestItem", found);
        void* saved = nullptr;
        LONG length = 0;
        if (!manager.Save(saved, length))
            std::abort();
        CFactory none;
        CPOM again(&none);
        CXMLStorageManager reader(&again);
        if (!reader.Load(saved, length, false))
            std::abort();
        std::free(saved);
    }
    return 0;
}
