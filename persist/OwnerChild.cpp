#include "persist/OwnerChild.h"

#include "persist/Storage.h"

CChild::~CChild() = default;

void CChild::SetOwner(COwner* owner)
{
    if (owner == m_pOwner)
        return;
    SetDirty();
    if (m_pOwner)
        m_pOwner->RemoveChild(this);
    m_pOwner = owner;
}

void CChild::ClearOwner()
{
    if (!m_pOwner)
        return;
    SetDirty();
    m_pOwner = nullptr;
}

void CChild::Destroy()
{
    if (!m_pOwner)
        return;
    SetDirty();
    COwner* owner = m_pOwner;
    m_pOwner = nullptr;
    owner->RemoveChild(this);
}

bool CChild::Save(CStorage* storage, bool)
{
    if (m_pOwner && storage)
        storage->SaveObjectRef("Owner", m_pOwner, false);
    return true;
}

bool CChild::Load(CStorage* storage)
{
    m_pOwner = storage ? dynamic_cast<COwner*>(storage->LoadObjectRef("Owner")) : nullptr;
    return true;
}

COwner::~COwner() = default;

void COwner::Destroy()
{
    DestroyChildren();
}
