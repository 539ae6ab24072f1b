/*
 * Checks how AddContextMenuTitle puts a title in front of a QMenu's items, and how its label is
 * styled, parented and destroyed. The tests add a title to a real menu and then look at it from
 * two sides: the action list, where it is the first entry, and the QLabel that is a direct child
 * of the menu. The style provider outlives a single test, so the fixture clears it afterwards.
 */
#include "ContextMenuTitleStyle.h"
#include "JXQtContextMenuTitleAction.h"
#include "MenuItems.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

namespace jx {
namespace {

// Every test leaves the menus without a theme, as it found them.
class ContextMenuTitleTest : public ::testing::Test {
protected:
    void TearDown() override { SetContextMenuTitleStyleProvider(nullptr); }

    // The menu shows a title as a label of its own, its only one here.
    static QLabel* TitleLabel(QMenu& menu) { return menu.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly); }
};

TEST_F(ContextMenuTitleTest, TitleGoesAboveTheFirstItem)
{
    QMenu menu;
    QAction* cut = menu.addAction("Cut");
    QAction* paste = menu.addAction("Paste");

    // The bytes C3 BC are one character in UTF-8, so the title has six characters; reading it byte
    // by byte would give seven.
    AddContextMenuTitle(&menu, "Note \xc3\xbc");

    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 3);
    auto* title = dynamic_cast<JXQtContextMenuTitleAction*>(actions[0]);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetTitle(), QString::fromUtf8("Note \xc3\xbc"));
    EXPECT_EQ(actions[1], cut);
    EXPECT_EQ(actions[2], paste);
    QLabel* label = TitleLabel(menu);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), title->GetTitle());
    EXPECT_EQ(label->parentWidget(), &menu);
}

TEST_F(ContextMenuTitleTest, EmptyMenuGetsTheTitleAsItsOnlyItem)
{
    QMenu menu;
    AddContextMenuTitle(&menu, "Staff");
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_NE(dynamic_cast<JXQtContextMenuTitleAction*>(menu.actions()[0]), nullptr);
    AddContextMenuTitle(nullptr, "Staff");   // no menu: nothing to do
}

TEST_F(ContextMenuTitleTest, LabelTakesTheInstalledLookOrThePlainOne)
{
    QMenu plainMenu;
    AddContextMenuTitle(&plainMenu, "Plain");
    QLabel* plain = TitleLabel(plainMenu);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->styleSheet(), "QLabel { qproperty-alignment: AlignCenter; font: bold; }");
    // Qt applies a style sheet's font and properties when the widget is polished, normally at its
    // first show. This menu is never shown, so the checks below need the call.
    plain->ensurePolished();
    EXPECT_TRUE(plain->font().bold());
    EXPECT_EQ(plain->alignment(), Qt::AlignCenter);

    SetContextMenuTitleStyleProvider([] { return QStringLiteral("QLabel { color: #123456; }"); });
    QMenu themedMenu;
    AddContextMenuTitle(&themedMenu, "Themed");
    QLabel* themed = TitleLabel(themedMenu);
    ASSERT_NE(themed, nullptr);
    EXPECT_EQ(themed->styleSheet(), "QLabel { color: #123456; }");
}

TEST_F(ContextMenuTitleTest, RemovedTitleLabelIsDeletedLater)
{
    QMenu menu;
    AddContextMenuTitle(&menu, "Gone");
    QAction* title = menu.actions()[0];
    // QPointer turns null when the label is destroyed, so it can still be tested after the
    // deletion.
    QPointer<QLabel> label = TitleLabel(menu);
    ASSERT_FALSE(label.isNull());

    menu.removeAction(title);
    // Deferred: the menu may still be handling an event of the label.
    EXPECT_FALSE(label.isNull());
    // No event loop runs here, so the posted deletion has to be delivered by hand; a null receiver
    // stands for all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(label.isNull());
}

} // namespace
} // namespace jx
