/*
 * Checks the run-time class records of a short chain of CObject classes, in which each step down
 * uses a stronger declaration macro than the one above. A table compares every record with its
 * expected name, base and abilities, going through lookup and creation by name. The statements
 * after the table cover schema, size, names that find nothing and IsKindOf along the chain.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <memory>

class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
public:
    int radius = 3;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

class CStoredCircle : public CCircle {
    DECLARE_SERIAL(CStoredCircle)
};
// The schema word holds the number and the VERSIONABLE_SCHEMA flag together, so the test compares
// m_wSchema with the whole expression and not with 2.
IMPLEMENT_SERIAL(CStoredCircle, CCircle, 2 | VERSIONABLE_SCHEMA)

namespace {

TEST(RuntimeClass, KindsNamesAndFactories)
{
    struct Case {
        const CRuntimeClass* cls;
        const char* name;
        const CRuntimeClass* base;
        bool creatable;
        bool serializable;
    } cases[] = {
        { RUNTIME_CLASS(CObject), "CObject", nullptr, false, false },
        { RUNTIME_CLASS(CShape), "CShape", RUNTIME_CLASS(CObject), false, false },
        { RUNTIME_CLASS(CCircle), "CCircle", RUNTIME_CLASS(CShape), true, false },
        { RUNTIME_CLASS(CStoredCircle), "CStoredCircle", RUNTIME_CLASS(CCircle), true, true },
        { RUNTIME_CLASS(CFileException), "CFileException", RUNTIME_CLASS(CException), false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.cls->m_lpszClassName, c.name);
        EXPECT_EQ(c.cls->GetBaseClass(), c.base);
        EXPECT_EQ(CRuntimeClass::FromName(c.name), c.cls); // registered before main
        // The smart pointer frees whatever was created at the end of each pass; a class that
        // cannot be created by name gives null.
        std::unique_ptr<CObject> made(CRuntimeClass::CreateObject(c.name));
        EXPECT_EQ(made != nullptr, c.creatable);
        if (made) {
            EXPECT_EQ(made->GetRuntimeClass(), c.cls);
            EXPECT_EQ(made->IsSerializable() != FALSE, c.serializable);
        }
    }
    EXPECT_EQ(RUNTIME_CLASS(CStoredCircle)->m_wSchema, 2 | VERSIONABLE_SCHEMA);
    EXPECT_EQ(RUNTIME_CLASS(CCircle)->m_nObjectSize, static_cast<int>(sizeof(CCircle)));
    EXPECT_EQ(CRuntimeClass::FromName("CSquare"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("ccircle"), nullptr); // names are exact
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CSquare"), nullptr);

    CStoredCircle stored;
    // Seen through a CObject reference, the kind must still come from the object's own class and
    // its bases.
    const CObject& object = stored;
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CStoredCircle)));
    EXPECT_FALSE(object.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_FALSE(object.IsKindOf(nullptr));
    EXPECT_EQ(static_cast<const CCircle&>(object).radius, 3);
}

} // namespace
