#include "recorder/base/AutoDelPtr.h"

CBank::~CBank()
{
    // Registration order: an object registered early may be referred to by
    // one registered later, never the other way round.
    for (CAutoDelPtrBase* holder : m_holders)
        delete holder;
    m_holders.clear();
}

void CBank::Add(CAutoDelPtrBase* pHolder)
{
    m_holders.push_back(pHolder);
}
