// An ordered set of 32-bit integers that is itself a project object (the
// main window keeps its set of frame numbers in one).
#pragma once

#include "recorder/model/PersistentObjectNoAutoDelete.h"

#include <set>

class CPersistentSet : public std::set<LONG>, public CPersistentObjectNoAutoDelete {
    ORMET_TYPE(CPersistentSet)

    CPersistentSet() = default;
    explicit CPersistentSet(CPOM* pom) { JoinProjectManager(*this, pom); }

    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;
};
