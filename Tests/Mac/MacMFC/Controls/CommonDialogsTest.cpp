/*
 * Runs the print, colour and font dialogs and checks the records they hold before and after. The
 * print dialog returns at once, while the other two enter a modal loop in DoModal. Their answer is
 * therefore queued with a zero timer beforehand, and it fires inside that loop.
 */
#include "Controls/CColorDialog.h"
#include "Controls/CFontDialog.h"
#include "Controls/CPrintDialog.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace jx {
namespace {

TEST(CPrintDialogTest, HoldsTheRecordAndShowsNothing)
{
    CPrintDialog setupOnly(TRUE, 0x14000C, nullptr);
    // The constructor adds 0x3040 to the flags it is given: 0x14000C | 0x3040 = 0x14304C.
    EXPECT_EQ(setupOnly.m_pd.Flags, 0x14304Cu);
    EXPECT_EQ(setupOnly.m_nIDHelp, 28681u);
    EXPECT_EQ(setupOnly.m_pd.lStructSize, sizeof(PRINTDLG));
    EXPECT_EQ(setupOnly.DoModal(), 0);

    CPrintDialog print(FALSE, PD_RETURNIC, nullptr);
    // PD_RETURNIC is replaced by PD_RETURNDC and not kept beside it.
    EXPECT_EQ(print.m_pd.Flags, PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK | PD_RETURNDC);
    EXPECT_EQ(print.m_nIDHelp, 28680u);

    const std::unique_ptr<CPrintDialog> attached(print.AttachOnSetup());
    // Both dialogs share one record, so print has to outlive attached; the declaration order sees
    // to that.
    EXPECT_EQ(&attached->m_pd, &print.m_pd);
    EXPECT_EQ(attached->m_nIDHelp, 28681u);
    EXPECT_EQ(attached->m_hWnd, nullptr);
}

TEST(CColorDialogTest, AcceptedUnchangedGivesTheInitialColourBack)
{
    for (const bool accept : {true, false}) {
        CColorDialog dialog(0x0000FF);
        // A COLORREF keeps red in its low byte, so 0x0000FF is red and not blue.
        EXPECT_EQ(dialog.currentColor(), QColor(Qt::red));
        // This must be queued before DoModal, which does not return until the dialog is answered.
        QTimer::singleShot(0, [&dialog, accept] { accept ? dialog.accept() : dialog.reject(); });
        EXPECT_EQ(dialog.DoModal(), accept ? IDOK : IDCANCEL);
        EXPECT_EQ(dialog.GetColor(), 0x0000FFu);
    }
}

TEST(CFontDialogTest, AcceptedWritesTheChosenFontBackAndCancelLeavesTheRecord)
{
    LOGFONT record;
    std::memset(&record, 0, sizeof(record));
    record.lfHeight = 12;
    // 450 is no multiple of 100, so the check on the remainder below shows that the weight was
    // written anew.
    record.lfWeight = 450;
    std::strcpy(record.lfFaceName, "Sans Serif");

    CFontDialog cancelled(&record);
    EXPECT_EQ(cancelled.m_cf.Flags, CF_EFFECTS | CF_SCREENFONTS | CF_ENABLEHOOK | CF_INITTOLOGFONTSTRUCT);
    QTimer::singleShot(0, [&cancelled] { cancelled.reject(); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(record.lfHeight, 12);
    EXPECT_EQ(record.lfWeight, 450);

    CFontDialog accepted(&record);
    QTimer::singleShot(0, [&accepted] { accepted.accept(); });
    EXPECT_EQ(accepted.DoModal(), IDOK);
    // An accepted dialog writes the height back as a negative number, even though 12 went in and
    // nothing was changed.
    EXPECT_EQ(record.lfHeight, -12);
    // The weight comes back as the Qt weight of the style the dialog found,
    // which depends on the installed fonts.
    EXPECT_EQ(record.lfWeight % 100, 0);
    EXPECT_EQ(accepted.m_cf.lpLogFont, &record);
}

TEST(CFontDialogTest, ClosingWithoutARunningDialogDoesNothing)
{
    EXPECT_TRUE(CFontDialog::CloseFontDialog());
    CFontDialog own;
    // Without a record from the caller the dialog works on its own m_lf.
    EXPECT_EQ(own.m_cf.lpLogFont, &own.m_lf);
    QTimer::singleShot(0, [] { CFontDialog::CloseFontDialog(); });
    EXPECT_EQ(own.DoModal(), IDCANCEL);
}

} // namespace
} // namespace jx
