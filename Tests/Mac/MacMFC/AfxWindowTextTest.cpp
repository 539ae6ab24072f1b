/*
 * Checks that UTF-8 text with two-byte and three-byte characters reaches the widget title
 * undamaged.
 */
#include "AfxWindowText.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(AfxWindowText, SetsTheTitleFromUtf8)
{
    QWidget widget;
    AfxSetWindowText(&widget, "Caf\xC3\xA9 \xE2\x99\xAB");
    EXPECT_EQ(widget.windowTitle(), QString::fromUtf8("Caf\xC3\xA9 \xE2\x99\xAB"));
}

} // namespace
} // namespace jx
