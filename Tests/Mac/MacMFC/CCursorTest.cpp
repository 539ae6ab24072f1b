#include "CCursor.h"

#include "CWnd.h"
#include "WinApi/WinApiCursors.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace jx {
namespace {

class CCursorTest : public ::testing::Test {
protected:
    void TearDown() override { ClearCursorRegistry(); }
};

TEST_F(CCursorTest, SystemIdsGiveQtShapesAndAreMadeOnce)
{
    struct Case {
        UINT id;
        Qt::CursorShape shape;
    };
    for (const Case& c : {Case{IDC_ARROW, Qt::ArrowCursor}, Case{IDC_NO, Qt::BlankCursor},
                          Case{IDC_HAND, Qt::OpenHandCursor}, Case{IDC_SIZENS, Qt::SizeVerCursor},
                          Case{IDC_ICON, Qt::ArrowCursor}, Case{IDC_HELP, Qt::WhatsThisCursor}}) {
        CCursor* cursor = LoadCursorA(nullptr, c.id);
        ASSERT_NE(cursor, nullptr) << c.id;
        EXPECT_EQ(cursor->GetQCursor().shape(), c.shape) << c.id;
        EXPECT_EQ(LoadCursorA(nullptr, c.id), cursor) << c.id;   // from the registry
    }
    EXPECT_EQ(LoadCursorA(nullptr, 32517), nullptr);
    EXPECT_EQ(CThemeCursor::Create(1), nullptr);
    EXPECT_EQ(FindRegisteredCursor(1), nullptr);
}

TEST_F(CCursorTest, CursorsApplyToWidgetsAndWindows)
{
    QWidget widget;
    EXPECT_EQ(SetCursor(LoadCursorA(nullptr, IDC_CROSS), &widget), nullptr);
    EXPECT_EQ(widget.cursor().shape(), Qt::CrossCursor);
    SetCursor(nullptr, &widget);
    EXPECT_EQ(widget.cursor().shape(), Qt::CrossCursor);

    CWnd window(&widget);
    window.SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
    EXPECT_EQ(widget.cursor().shape(), Qt::IBeamCursor);
    CWnd unbound;
    unbound.SetCursor(LoadCursorA(nullptr, IDC_WAIT));   // nothing to apply to
}

TEST_F(CCursorTest, ClearingTheRegistryForgetsEveryCursor)
{
    ASSERT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    ClearCursorRegistry();
    EXPECT_EQ(FindRegisteredCursor(IDC_ARROW), nullptr);
}

} // namespace
} // namespace jx
