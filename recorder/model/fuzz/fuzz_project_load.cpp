// Feeds arbitrary bytes to the binary store with every project class
// registered, as when a damaged project file is opened, then reads from
// every stream that loaded. The media files the streams name are looked for
// in a private folder that holds one small recording.
#include "recorder/model/Registration.h"
#include "recorder/model/fuzz/FuzzRecording.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    SetStreamFolder(model_fuzz::FuzzFolder().c_str());
    CFactory factory;
    RegisterProjectClasses(factory);
    std::vector<IMediaStream*> streams;
    std::vector<CPersistentObject*> others;
    {
        CPOM pom(&factory);
        CBinStorageManager manager(&pom);
        manager.Load(data, static_cast<LONG>(size), false);
        std::list<CPersistentObject*> objects;
        pom.GetAllObjects(objects);
        // Every stream is held here first, so that releasing one that holds
        // another frees nothing this loop still uses.
        for (CPersistentObject* object : objects) {
            if (IMediaStream* stream = AsMediaStream(object)) {
                stream->AddRef();
                streams.push_back(stream);
            } else {
                others.push_back(object);
            }
        }
        for (IMediaStream* stream : streams)
            model_fuzz::Exercise(*stream);
    }
    for (IMediaStream* stream : streams)
        stream->Release();
    for (CPersistentObject* object : others)
        delete object;
    SetStreamFolder("");
    return 0;
}
