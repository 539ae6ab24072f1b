/*
 * Checks what the drawing objects share through their base: a handle that can be attached, read
 * and deleted, the refusal of stock indexes, and runtime class information. The handle is a plain
 * pointer, and null means that none is set.
 */
#include "GDI/CGdiObject.h"

#include <gtest/gtest.h>

#include <cstring>

#include "GDI/CBrush.h"
#include "GDI/CFont.h"
#include "GDI/CPen.h"
#include "GDI/CRgn.h"

namespace jx {
namespace {

TEST(CGdiObject, AttachRefusesNullAndKeepsTheHandle)
{
    CGdiObject object;
    EXPECT_EQ(object.GetSafeHandle(), nullptr);

    int target = 0;
    EXPECT_TRUE(object.Attach(&target));
    // A refused null must not clear the earlier handle.
    EXPECT_FALSE(object.Attach(nullptr));
    EXPECT_EQ(object.GetSafeHandle(), &target);
}

TEST(CGdiObject, DeleteObjectAnswersWhetherAHandleWasSet)
{
    CGdiObject object;
    EXPECT_FALSE(object.DeleteObject());
    // The handle is the object's own address. Deleting clears the field and the object stays
    // usable, so a second delete finds nothing and answers FALSE.
    object.Attach(&object);
    EXPECT_TRUE(object.DeleteObject());
    EXPECT_EQ(object.m_hObject, nullptr);
    EXPECT_FALSE(object.DeleteObject());
}

TEST(CGdiObject, OnlyPensAndFontsServeStockIndexes)
{
    CGdiObject object;
    CBrush brush;
    CRgn region;
    for (int index = 0; index <= 20; ++index) {
        EXPECT_FALSE(object.CreateStockObject(index)) << index;
        EXPECT_FALSE(brush.CreateStockObject(index)) << index;
        EXPECT_FALSE(region.CreateStockObject(index)) << index;
    }
    EXPECT_EQ(brush.GetSafeHandle(), nullptr);
}

TEST(CGdiObject, EveryDrawingObjectHasItsRuntimeClass)
{
    CGdiObject object;
    CPen pen;
    CBrush brush;
    CFont font;
    CRgn region;
    // The objects are reached through CObject pointers, so the names must come from the actual
    // type.
    const struct {
        const CObject* object;
        const char* name;
    } cases[] = {{&object, "CGdiObject"}, {&pen, "CPen"}, {&brush, "CBrush"}, {&font, "CFont"}, {&region, "CRgn"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(c.object->GetRuntimeClass()->m_lpszClassName, c.name);
        EXPECT_TRUE(c.object->IsKindOf(RUNTIME_CLASS(CGdiObject))) << c.name;
    }
    // Pens and brushes are siblings: sharing a base does not make one a kind of the other.
    EXPECT_FALSE(pen.IsKindOf(RUNTIME_CLASS(CBrush)));
}

} // namespace
} // namespace jx
