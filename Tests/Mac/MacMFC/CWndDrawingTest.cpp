#include "CWnd.h"

#include "GDI/CDC.h"
#include "GDI/CFont.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(CWndDrawing, TheMeasuringDCIsSharedUntilItsLastRelease)
{
    QWidget widget;
    CWnd window(&widget);
    CDC* first = window.GetDC();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->m_hDC, nullptr);
    EXPECT_TRUE(first->m_hDC->isActive());
    EXPECT_EQ(window.GetDC(), first);
    EXPECT_TRUE(window.ReleaseDC(first));   // one use left: kept
    EXPECT_EQ(window.m_pMeasureDC, first);
    EXPECT_TRUE(window.ReleaseDC(first));   // deleted (ASan reports a second delete)
    EXPECT_EQ(window.m_pMeasureDC, nullptr);

    // A DC still held when the window goes is deleted with it (no leak).
    EXPECT_NE(window.GetDC(), nullptr);
}

TEST(CWndDrawing, SetFontGivesTheWidgetTheFontsQFont)
{
    QWidget widget;
    CWnd window(&widget);
    CFont font;
    ASSERT_TRUE(font.CreateFont(-20, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Sans"));
    window.SetFont(&font);
    EXPECT_EQ(window.GetFont(), &font);
    EXPECT_EQ(widget.font(), font.ToQFont(&widget));
    EXPECT_TRUE(widget.font().bold());

    CWnd unbound;
    unbound.SetFont(&font);   // remembered, nothing to apply to
    EXPECT_EQ(unbound.GetFont(), &font);
}

} // namespace
} // namespace jx
