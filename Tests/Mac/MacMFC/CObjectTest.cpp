/*
 * Checks the run-time class records that the DECLARE_ and IMPLEMENT_ macros give to classes
 * derived from CObject: kind tests, record contents, creation by record, checked down-casts and
 * the global class list. The small classes cover the dynamic, dynamically creatable and serial
 * forms, and the tests reach them through their records. A record's address is its identity, so
 * two records with the same name still stand for different classes.
 */
#include "CObject.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

class CRecordOnly : public CObject {
    DECLARE_DYNAMIC(CRecordOnly)
};
IMPLEMENT_DYNAMIC(CRecordOnly, CObject)

class CCreatable : public CRecordOnly {
    DECLARE_DYNCREATE(CCreatable)
public:
    int m_value = 7;
};
IMPLEMENT_DYNCREATE(CCreatable, CRecordOnly)

class CSerialThing : public CObject {
    DECLARE_SERIAL(CSerialThing)
};
IMPLEMENT_SERIAL(CSerialThing, CObject, 3)

// A second class that happens to carry the same name as CRecordOnly.
class COther : public CObject {
    DECLARE_DYNAMIC(COther)
};
// Defined by hand because the macro would use the class's own name, and the test needs a record
// whose name repeats that of another class.
constinit const CRuntimeClass COther::classCOther{"CRecordOnly", sizeof(COther), 0xFFFF, nullptr,
                                                  RUNTIME_CLASS(CObject), nullptr, nullptr};
const CRuntimeClass* COther::GetRuntimeClass() const { return &classCOther; }

TEST(RuntimeClass, KindTestsFollowTheBaseChainByIdentity)
{
    CCreatable c;
    EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CCreatable)));
    EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CRecordOnly)));
    EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(c.IsKindOf(nullptr));
    EXPECT_FALSE(c.IsKindOf(RUNTIME_CLASS(CSerialThing)));

    COther o;
    EXPECT_FALSE(o.IsKindOf(RUNTIME_CLASS(CRecordOnly))) << "same name, different record";
    EXPECT_FALSE(o.IsViewObject());
}

TEST(RuntimeClass, RecordsDescribeTheirClass)
{
    const CRuntimeClass* r = RUNTIME_CLASS(CCreatable);
    EXPECT_STREQ(r->m_lpszClassName, "CCreatable");
    EXPECT_EQ(r->m_nObjectSize, static_cast<int>(sizeof(CCreatable)));
    EXPECT_EQ(r->m_wSchema, 0xFFFFu);
    EXPECT_EQ(r->m_pBaseClass, RUNTIME_CLASS(CRecordOnly));
    EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CSerialThing)->m_wSchema, 3u);
}

TEST(RuntimeClass, CreatesOnlyDynamicallyCreatableClasses)
{
    EXPECT_EQ(RUNTIME_CLASS(CRecordOnly)->CreateObject(), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CObject)->CreateObject(), nullptr);

    // CreateObject hands over a heap object, so the caller must delete it.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CCreatable)->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CCreatable));
    // The value 7 comes from the member initializer, so it shows that a real CCreatable was
    // constructed.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCreatable, made.get())->m_value, 7);
}

TEST(RuntimeClass, DownCastAnswersNullForOtherKindsAndNull)
{
    CRecordOnly r;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCreatable, &r), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CRecordOnly, &r), &r);
    EXPECT_EQ(AfxDynamicDownCast(RUNTIME_CLASS(CObject), nullptr), nullptr);
}

TEST(RuntimeClass, SerialClassesAreRegisteredAtStartUp)
{
    bool found = false;
    // Other classes share this list, so the walk looks for one record and assumes nothing about
    // order or length.
    for (const CRuntimeClass* c = AfxGetClassList().m_pHead; c != nullptr; c = c->m_pNextClass)
        found = found || c == RUNTIME_CLASS(CSerialThing);
    EXPECT_TRUE(found);
}

} // namespace
} // namespace jx
