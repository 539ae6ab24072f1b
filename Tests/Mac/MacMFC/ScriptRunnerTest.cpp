/*
 * Checks that a ScriptRunner answers each use with a "not implemented" message box and that Run
 * fails. The fixture swaps the function that runs the box for one that records it, so nothing
 * blocks; the last test uses the built-in one and closes the real box from a timer.
 */
#include "ScriptRunner.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

struct ShownNotImplementedBox {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool hasParent = false;
};
std::vector<ShownNotImplementedBox> g_shownBoxes;

void RecordBox(QMessageBox& box) { g_shownBoxes.push_back({box.text(), box.icon(), box.parent() != nullptr}); }

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_shownBoxes.clear();
        SetNotImplementedBoxRunner(RecordBox);
    }
    // Null brings back the built-in runner, which the test outside this fixture depends on.
    void TearDown() override { SetNotImplementedBoxRunner(nullptr); }
};

TEST_F(ScriptRunnerTest, EveryStepShowsTheWarningAndRunFails)
{
    {
        ScriptRunner runner;
        EXPECT_EQ(g_shownBoxes.size(), 1u);
        EXPECT_EQ(runner.Run(), FALSE);
        EXPECT_EQ(g_shownBoxes.size(), 2u);
    }
    // Constructor, Run and destructor show one box each, so the third is there only after the
    // scope ends.
    ASSERT_EQ(g_shownBoxes.size(), 3u);
    for (const ShownNotImplementedBox& box : g_shownBoxes) {
        EXPECT_EQ(box.text, "Not implemented yet. ");
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_FALSE(box.hasParent);
    }
}

TEST(ShowNotImplementedBox, BuiltInRunnerShowsAModalBox)
{
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Queued before the box opens, because the call below blocks until the box's own event loop
    // runs this and rejects it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        icon = box->icon();
        box->reject();
    });
    ShowNotImplementedBox();
    EXPECT_EQ(text, "Not implemented yet. ");
    EXPECT_EQ(icon, QMessageBox::Warning);
}

} // namespace
} // namespace jx
