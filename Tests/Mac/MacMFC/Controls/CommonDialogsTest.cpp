#include "Controls/CColorDialog.h"
#include "Controls/CPrintDialog.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace jx {
namespace {

TEST(CPrintDialogTest, HoldsTheRecordAndShowsNothing)
{
    CPrintDialog setupOnly(TRUE, 0x14000C, nullptr);
    EXPECT_EQ(setupOnly.m_pd.Flags, 0x14304Cu);
    EXPECT_EQ(setupOnly.m_nIDHelp, 28681u);
    EXPECT_EQ(setupOnly.m_pd.lStructSize, sizeof(PRINTDLG));
    EXPECT_EQ(setupOnly.DoModal(), 0);

    CPrintDialog print(FALSE, PD_RETURNIC, nullptr);
    EXPECT_EQ(print.m_pd.Flags, PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK | PD_RETURNDC);
    EXPECT_EQ(print.m_nIDHelp, 28680u);

    const std::unique_ptr<CPrintDialog> attached(print.AttachOnSetup());
    EXPECT_EQ(&attached->m_pd, &print.m_pd);
    EXPECT_EQ(attached->m_nIDHelp, 28681u);
    EXPECT_EQ(attached->m_hWnd, nullptr);
}

TEST(CColorDialogTest, AcceptedUnchangedGivesTheInitialColourBack)
{
    for (const bool accept : {true, false}) {
        CColorDialog dialog(0x0000FF);
        EXPECT_EQ(dialog.currentColor(), QColor(Qt::red));
        QTimer::singleShot(0, [&dialog, accept] { accept ? dialog.accept() : dialog.reject(); });
        EXPECT_EQ(dialog.DoModal(), accept ? IDOK : IDCANCEL);
        EXPECT_EQ(dialog.GetColor(), 0x0000FFu);
    }
}

} // namespace
} // namespace jx
