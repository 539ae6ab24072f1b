#include "CDockState.h"

#include "IO/CArchive.h"
#include "IO/CFile.h"
#include "IO/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace jx {
namespace {

TEST(CDockState, IsSerialSchemaZeroAndRegisteredAtStartUp)
{
    const CRuntimeClass* record = RUNTIME_CLASS(CDockState);
    EXPECT_STREQ(record->m_lpszClassName, "CDockState");
    EXPECT_EQ(record->m_wSchema, 0u);
    EXPECT_EQ(record->m_pBaseClass, RUNTIME_CLASS(CObject));

    bool registered = false;
    for (const CRuntimeClass* c = AfxGetClassList().m_pHead; c != nullptr; c = c->m_pNextClass)
        registered = registered || c == record;
    EXPECT_TRUE(registered);
}

// Stored with its class, the state comes back as a new dock state found by
// name in the class list; it carries no data of its own.
TEST(CDockState, RoundTripsThroughAnArchive)
{
    test::TestFolder dir;
    const std::string path = dir.Path("dock.bin");
    {
        CDockState state;
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(&state);
        ar.WriteObject(&state);   // a second reference is an index, not a copy
        ar << static_cast<DWORD>(0x12345678);
        ar.Close();
    }
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CObject> first(ar.ReadObject(RUNTIME_CLASS(CDockState)));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsKindOf(RUNTIME_CLASS(CDockState)));
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CDockState)), first.get());
    DWORD marker = 0;
    ar >> marker;
    EXPECT_EQ(marker, 0x12345678u) << "the state must read exactly what it wrote";
}

} // namespace
} // namespace jx
