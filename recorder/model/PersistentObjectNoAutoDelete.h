// The base of every project object. Deleting a project object through its
// object manager only takes it out of the manager: the object lives on until
// whoever holds it frees it (for streams, overlay tracks and overlays, the
// last Release of their reference count).
#pragma once

#include "persist/Ormet.h"

class CPersistentObjectNoAutoDelete : public CPersistentObject {
public:
    CPersistentObjectNoAutoDelete() = default;

    // Leaves the manager; the object is not deleted.
    void DoDelete() override;
};

// Binds a project object made with a manager: a new id, its class name as
// type name. A null manager leaves the object free.
inline void JoinProjectManager(CPersistentObject& object, CPOM* pom)
{
    if (pom)
        object.Initialize(pom, "", ID_NULL_OBJECT);
}

// How many numbered properties in a row may be absent before a loader stops
// walking a stored count ("item_%d", "marker%d").
inline constexpr LONG kMaxMissingItems = 1024;
