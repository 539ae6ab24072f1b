/*
 * Checks how JXQtDialog takes over a form holder: it runs the form's setup on itself, answers the
 * holder through GetForm and deletes it at the end. Small fake forms with and without a button box
 * take the place of generated ones.
 */
#include "Controls/JXQtDialog.h"

#include "Controls/JXQtUI.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

namespace jx {
namespace {

// What a generated form class looks like.
struct FakeForm {
    // Both widgets are created with the dialog as parent, so Qt deletes them with it and the form
    // must not.
    QLineEdit* name = nullptr;
    QDialogButtonBox* buttons = nullptr;
    void setupUi(QDialog* dialog)
    {
        name = new QLineEdit(dialog);
        buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    }
};

struct PlainForm {
    void setupUi(QWidget*) {}
};

// Counts its destruction, to show the holder deletes its form.
struct CountedUI : JXQtFormUI<PlainForm> {
    // The count is kept by reference, so it must outlive the holder; the test declares it outside
    // the inner block.
    explicit CountedUI(int& deaths) : deaths(deaths) {}
    ~CountedUI() override { ++deaths; }
    int& deaths;
};

TEST(JXQtDialog, SetsTheFormUpWithoutHelpButton)
{
    QWidget parent;
    auto* form = new JXQtFormUI<FakeForm, QDialog>;
    JXQtDialog dialog(form, &parent, nullptr);
    EXPECT_EQ(dialog.parentWidget(), &parent);
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(dialog.GetForm(), form);
    EXPECT_EQ(form->form.name->parentWidget(), &dialog);
    EXPECT_EQ(form->GetButtonBox(), form->form.buttons);
}

TEST(JXQtDialog, FormWithoutButtonBoxAnswersNull)
{
    int deaths = 0;
    {
        // The holder has to come from new, because the dialog deletes it.
        auto* form = new CountedUI(deaths);
        JXQtDialog dialog(form, nullptr, nullptr);
        EXPECT_EQ(form->GetButtonBox(), nullptr);
    }
    EXPECT_EQ(deaths, 1) << "the dialog deletes its form";
}

} // namespace
} // namespace jx
