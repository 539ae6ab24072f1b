/*
 * Clicks through the paste dialog and checks both the state of its controls and the options it
 * leaves in the clipboard object. Run opens the dialog and calls a function inside its modal loop,
 * and that function has to finish with Press, or Run does not return. Control states are copied to
 * local variables during the loop and checked afterwards, when the dialog is gone.
 */
#include "CDialogPaste.h"

#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Operations/CScoreClipboard.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace jx {
namespace {

class DialogPasteTest : public ::testing::Test {
protected:
    // Runs the dialog modally; `act` runs inside its loop and ends it.
    INT_PTR Run(const std::function<void(CDialogPaste&)>& act)
    {
        // Each run builds a new dialog on the fixture's clipboard. Options set before Run are
        // there when it opens, and its choices can be read after it is destroyed.
        CDialogPaste dialog(clipboard, nullptr);
        // The timer can fire only once DoModal is processing events. Capturing the dialog by
        // reference is sound because DoModal keeps this function, and so the dialog, alive until
        // then.
        QTimer::singleShot(0, [&dialog, act] { act(dialog); });
        return dialog.DoModal();
    }

    static void Click(CDialogPaste& dialog, int id)
    {
        QWidget* found = nullptr;
        // The lookup needs the control's kind as well as its ID. Every ID except kShowBeforeId is
        // taken for a radio button, so a further check box would have to be added here.
        const UINT kind = id == CDialogPaste::kShowBeforeId ? kKindCheckBox : kKindRadioButton;
        FindChildByControlID(dialog.m_pWindowWidget, ControlID{id, kind}, found);
        // Leaves only Click when the control is missing; the caller goes on and can still close
        // the dialog.
        ASSERT_NE(found, nullptr) << id;
        static_cast<QAbstractButton*>(found)->click();
    }

    static void Press(CDialogPaste& dialog, QDialogButtonBox::StandardButton which)
    {
        // OK and Cancel belong to the button box, so they are found by their standard role and not
        // by a control ID.
        dialog.m_pWindowWidget->findChild<QDialogButtonBox*>()->button(which)->click();
    }

    static bool Enabled(CDialogPaste& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    static bool Checked(CDialogPaste& dialog, int id) { return dialog.IsDlgButtonChecked(id) == BST_CHECKED; }

    CScoreClipboard clipboard;
};

TEST_F(DialogPasteTest, ReplacingDisablesTheBarlineChoiceAndInsertingEnablesIt)
{
    struct Seen {
        bool merge, beforeEnabled, replaceChecked, replaceBefore, insertAfter, mergeAfterInsert;
    } seen{};
    const INT_PTR result = Run([&seen](CDialogPaste& d) {
        seen.merge = Checked(d, CDialogPaste::kMergeId);
        seen.beforeEnabled = Enabled(d, CDialogPaste::kBeforeBarlineId);
        Click(d, CDialogPaste::kReplaceId);
        // Tests both sides of the exclusive choice: Replace must be on and Merge must have gone
        // off.
        seen.replaceChecked = Checked(d, CDialogPaste::kReplaceId) && !Checked(d, CDialogPaste::kMergeId);
        // Joined with OR, so the later EXPECT_FALSE requires both barline buttons to be disabled.
        // The matching line after Insert uses AND, so there both must be enabled.
        seen.replaceBefore = Enabled(d, CDialogPaste::kBeforeBarlineId) || Enabled(d, CDialogPaste::kAfterBarlineId);
        Click(d, CDialogPaste::kInsertId);
        seen.insertAfter = Enabled(d, CDialogPaste::kBeforeBarlineId) && Enabled(d, CDialogPaste::kAfterBarlineId);
        seen.mergeAfterInsert = Checked(d, CDialogPaste::kReplaceId);
        Click(d, CDialogPaste::kAfterBarlineId);
        // One click toggles the check box, and after OK the clipboard must no longer ask for the
        // dialog.
        Click(d, CDialogPaste::kShowBeforeId);
        Press(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(seen.merge);
    EXPECT_FALSE(seen.beforeEnabled);
    EXPECT_TRUE(seen.replaceChecked);
    EXPECT_FALSE(seen.replaceBefore);
    EXPECT_TRUE(seen.insertAfter);
    EXPECT_FALSE(seen.mergeAfterInsert);
    EXPECT_TRUE(clipboard.Options().insertBars);
    EXPECT_FALSE(clipboard.Options().replaceExisting);
    EXPECT_FALSE(clipboard.Options().beforeBarline);
    EXPECT_FALSE(clipboard.GetShowDialog());
}

TEST_F(DialogPasteTest, AReplaceRequestOpensWithReplaceCheckedAndCancelKeepsTheClicks)
{
    // Set before Run, because it decides which button the dialog opens with.
    clipboard.Options().replaceExisting = true;
    bool replaceChecked = false;
    const INT_PTR result = Run([&replaceChecked](CDialogPaste& d) {
        replaceChecked = Checked(d, CDialogPaste::kReplaceId);
        Click(d, CDialogPaste::kMergeId);
        Press(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(replaceChecked);
    // It was true before the run and the Merge click made it false. Had Cancel restored the
    // options, it would be true again.
    EXPECT_FALSE(clipboard.Options().replaceExisting);
    EXPECT_FALSE(clipboard.Options().insertBars);
}

} // namespace
} // namespace jx
