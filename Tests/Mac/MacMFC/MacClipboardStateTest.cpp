#include "MacClipboardState.h"

#include "WinApi/WinApiClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace jx {
namespace {

TEST(MacClipboardState, FlagsFollowTheClipboardWithoutANewOpen)
{
    OpenClipboard(nullptr);
    MacClipboardState* state = MacClipboardCurrentState();
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(MacClipboardOpen()) << "the record exists already";
    EXPECT_EQ(MacClipboardCurrentState(), state);

    // Text put there by someone else is seen at the next query.
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    EXPECT_TRUE(MacClipboardHasText(*state));
    EXPECT_TRUE(state->hasText);
    const std::unique_ptr<QString> text(MacClipboardGetText(*state));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, QStringLiteral("from elsewhere"));

    // Clearing leaves the flag until the next query refreshes it.
    EXPECT_TRUE(MacClipboardClear());
    EXPECT_TRUE(state->hasText);
    EXPECT_FALSE(MacClipboardHasText(*state));
    EXPECT_FALSE(state->hasText);
    EXPECT_EQ(MacClipboardGetText(*state), nullptr);
    EXPECT_EQ(MacClipboardGetPixmap(*state), nullptr);

    EXPECT_FALSE(MacClipboardSetText(*state, nullptr));
}

} // namespace
} // namespace jx
