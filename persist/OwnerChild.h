// Mix-ins for persistent objects that belong to another: a child knows its
// owner and stores the owner's id as "Owner"; an owner deletes or releases
// its children when it is deleted. Both derive virtually from
// CPersistentObject, so one class can be both and keep a single identity.
#pragma once

#include "persist/PersistentObject.h"

class COwner;

class CChild : public virtual CPersistentObject {
public:
    CChild() = default;
    ~CChild() override;

    // Forgets the owner without telling it (marks the child dirty).
    virtual void ClearOwner();
    // Leaves the present owner (which is told) for owner; the new owner adds
    // the child to its own collection itself.
    virtual void SetOwner(COwner* owner);

    // Writes the owner's id, never the owner itself.
    bool Save(CStorage* storage, bool saveReferenced) override = 0;
    // Takes the stored owner if it is an owner; not dirty, the owner not told.
    bool Load(CStorage* storage) override = 0;

    COwner* GetOwner() const { return m_pOwner; }

protected:
    // Leaves the owner before the child is deleted.
    void Destroy() override;

private:
    COwner* m_pOwner { nullptr };
};

class COwner : public virtual CPersistentObject {
public:
    COwner() = default;
    ~COwner() override;

    virtual void DestroyChildren() = 0;
    // Called by a child that leaves this owner.
    virtual void RemoveChild(CChild* child) = 0;

protected:
    // Deletes or releases the children before the owner is deleted.
    void Destroy() override;
};
