#include "recorder/model/PersistentSet.h"

bool CPersistentSet::Save(CStorage* storage, bool)
{
    if (!storage)
        return false;
    storage->Save("lItemCount", static_cast<LONG>(size()));
    int index = 0;
    for (LONG value : *this) {
        CString name;
        name.Format("item_%d", index++);
        storage->Save(name, value);
    }
    return true;
}

bool CPersistentSet::Load(CStorage* storage)
{
    clear();
    if (!storage)
        return false;
    LONG count = 0;
    if (!storage->Load("lItemCount", count))
        return true;
    // Missing items are skipped; a long run of them ends the walk, so that a
    // damaged count does not make it look up two billion absent names.
    LONG missing = 0;
    for (LONG i = 0; i < count && missing < kMaxMissingItems; ++i) {
        CString name;
        name.Format("item_%d", static_cast<int>(i));
        if (!storage->HasProperty(name)) {
            ++missing;
            continue;
        }
        missing = 0;
        LONG value = 0;
        if (storage->Load(name, value))
            insert(value);
    }
    return true;
}
