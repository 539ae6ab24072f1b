/*
 * Checks that a colour set on the control becomes the auto-filled Window background of the
 * attached swatch, and that a control without a widget changes nothing.
 */
#include "Controls/CStaticColor.h"

#include "ControlID.h"
#include "Controls/JXQtStaticColor.h"

#include <QPalette>

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(CStaticColor, SetColorFillsTheSwatch)
{
    JXQtStaticColor swatch;
    SetControlID(&swatch, 5, 0);
    CStaticColor control;
    EXPECT_EQ(control.GetControlKind(), kKindStaticColor);
    control.SetColor(RGB(255, 0, 0));   // unbound: nothing happens
    EXPECT_FALSE(swatch.autoFillBackground());

    ASSERT_TRUE(control.Attach(&swatch));
    control.SetColor(RGB(0x12, 0x34, 0x56));
    EXPECT_TRUE(swatch.autoFillBackground());
    // Three different channel values would show red and blue being swapped: the packed value is
    // 0x563412.
    EXPECT_EQ(swatch.palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
    control.Detach();
}

} // namespace
} // namespace jx
