/*
 * Clears the manager link through SetPOM; without a manager nothing happens.
 */
#include "recorder/model/PersistentObjectNoAutoDelete.h"

void CPersistentObjectNoAutoDelete::DoDelete()
{
    if (m_pPOM) {
        SetPOM(nullptr, ID_NULL_OBJECT);
        m_pPOM = nullptr;
    }
}
