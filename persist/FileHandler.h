// Moves the buffer of a storage manager to and from a file. A file holds
// the buffer and nothing else. Results: 0 success; -1 the file could not be
// written or read; -2 (loading) it was read but no storage form loads it.
#pragma once

#include "persist/Storage.h"

class CFileHandler {
public:
    CFileHandler() = default;
    virtual ~CFileHandler();

    // Writes what the manager produces. The new contents replace the file as
    // a whole, so a failed save leaves the file that was there untouched.
    int SaveFile(CString path, CStorageManager* manager);
    // Reads the whole file and loads it into pom, in the XML form if it is
    // one, else in the binary form. *manager receives the storage manager
    // that was used (the binary one after -2, none after -1); the caller
    // deletes it, which leaves the loaded objects in pom.
    int LoadFile(CString path, CPOM* pom, CStorageManager** manager, bool remapIds, bool deleteStorageIfNotCreated);
};
