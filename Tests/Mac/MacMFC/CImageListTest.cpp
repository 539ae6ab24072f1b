/*
 * Checks through the runtime class record that an image list can be created by class, derives
 * directly from CObject and starts with a null handle.
 */
#include "CImageList.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(CImageList, IsCreatedByRecordWithAnEmptySlot)
{
    const CRuntimeClass* record = RUNTIME_CLASS(CImageList);
    EXPECT_EQ(record->m_wSchema, 0xFFFFu);
    EXPECT_EQ(record->m_pBaseClass, RUNTIME_CLASS(CObject));
    std::unique_ptr<CObject> made(record->CreateObject());
    CImageList* list = DYNAMIC_DOWNCAST(CImageList, made.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_hImageList, nullptr);
}

} // namespace
} // namespace jx
