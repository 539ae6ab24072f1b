/*
 * Checks that a CBrush keeps its Qt brush, its handle and its colour fractions in step, however it
 * was created.
 */
#include "GDI/CBrush.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(CBrush, DefaultBrushIsEmptyWithANullHandle)
{
    CBrush brush;
    EXPECT_EQ(brush.m_brush.style(), Qt::NoBrush);
    EXPECT_EQ(brush.GetSafeHandle(), nullptr);
}

TEST(CBrush, ColourConstructorAndCreateSolidBrushMakeTheSameSolidBrush)
{
    CBrush made(RGB(64, 128, 192));
    CBrush created;
    EXPECT_TRUE(created.CreateSolidBrush(RGB(64, 128, 192)));
    for (const CBrush* brush : {&made, &created}) {
        EXPECT_EQ(brush->GetSafeHandle(), brush);
        EXPECT_EQ(brush->m_brush.style(), Qt::SolidPattern);
        EXPECT_EQ(brush->m_brush.color(), QColor(64, 128, 192));
        // Channels are divided by 256, not 255: 64 / 256 is exactly 0.25.
        EXPECT_FLOAT_EQ(brush->m_fRed, 0.25f);
        EXPECT_FLOAT_EQ(brush->m_fGreen, 0.5f);
        EXPECT_FLOAT_EQ(brush->m_fBlue, 0.75f);
    }
}

TEST(CBrush, TopByteOfTheColourIsTransparency)
{
    CBrush clear(0xFF00FF00);
    EXPECT_EQ(clear.m_brush.color().alpha(), 0);
    // Alpha is 255 minus the top byte: 255 - 127 = 128. A plain RGB value is therefore opaque.
    CBrush half(0x7F00FF00);
    EXPECT_EQ(half.m_brush.color().alpha(), 128);
}

} // namespace
} // namespace jx
