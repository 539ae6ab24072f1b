// The class relations of the dialog, drawing, data-exchange and splitter
// declarations. Only types are inspected: most bodies live elsewhere.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFontDialog>
#include <QObject>

#include <type_traits>

#include "CDataExchange.h"
#include "CTestCmdUI.h"
#include "Controls/CColorDialog.h"
#include "Controls/CCommonDialog.h"
#include "Controls/CDialog.h"
#include "Controls/CFontDialog.h"
#include "Controls/CPrintDialog.h"
#include "Controls/CSplitterWnd.h"
#include "GDI/CBitmap.h"
#include "GDI/CBrush.h"
#include "GDI/CDC.h"
#include "GDI/CFont.h"
#include "GDI/CGdiObject.h"
#include "GDI/CPen.h"
#include "GDI/CRgn.h"

namespace jx {
namespace {

TEST(DrawingLayerDeclarations, ClassesDeriveFromTheirBases)
{
    // Drawing objects and device contexts.
    EXPECT_TRUE((std::is_base_of_v<CObject, CGdiObject>));
    EXPECT_TRUE((std::is_base_of_v<CGdiObject, CPen>));
    EXPECT_TRUE((std::is_base_of_v<CGdiObject, CBrush>));
    EXPECT_TRUE((std::is_base_of_v<CGdiObject, CFont>));
    EXPECT_TRUE((std::is_base_of_v<CGdiObject, CBitmap>));
    EXPECT_TRUE((std::is_base_of_v<CGdiObject, CRgn>));
    EXPECT_TRUE((std::is_base_of_v<CObject, CDC>));
    EXPECT_TRUE((std::is_base_of_v<CDC, CPaintDC>));

    // Dialogs: QObject first, then the window part.
    EXPECT_TRUE((std::is_base_of_v<QObject, CDialog>));
    EXPECT_TRUE((std::is_base_of_v<CWnd, CDialog>));
    EXPECT_TRUE((std::is_base_of_v<CDialog, CCommonDialog>));
    EXPECT_TRUE((std::is_base_of_v<CCommonDialog, CPrintDialog>));
    EXPECT_TRUE((std::is_base_of_v<QColorDialog, CColorDialog>));
    EXPECT_TRUE((std::is_base_of_v<QFontDialog, CFontDialog>));
    EXPECT_FALSE((std::is_base_of_v<CObject, CColorDialog>));
    EXPECT_FALSE((std::is_base_of_v<CObject, CFontDialog>));

    EXPECT_TRUE((std::is_base_of_v<CWnd, CSplitterWnd>));
    EXPECT_TRUE((std::is_base_of_v<CCmdUI, CTestCmdUI>));
    EXPECT_FALSE((std::is_base_of_v<CObject, CDataExchange>));
}

TEST(DrawingLayerDeclarations, SplitterNeedsAScrollStyle)
{
    // Every concrete splitter supplies SetScrollStyle.
    EXPECT_TRUE(std::is_abstract_v<CSplitterWnd>);
    EXPECT_FALSE(std::is_abstract_v<CDialog>);
    EXPECT_FALSE(std::is_abstract_v<CDC>);
}

TEST(DrawingLayerDeclarations, DrawingObjectsAreNotCopyable)
{
    // A drawing object is its own handle; a copy would name the original.
    EXPECT_FALSE(std::is_copy_constructible_v<CGdiObject>);
    EXPECT_FALSE(std::is_copy_constructible_v<CBitmap>);
    EXPECT_FALSE(std::is_copy_constructible_v<CDC>);
}

TEST(DrawingLayerDeclarations, Win32RecordsHaveTheir64BitSizes)
{
    EXPECT_EQ(sizeof(LOGFONT), 284u);
    EXPECT_EQ(sizeof(PRINTDLG), 120u);
    EXPECT_EQ(sizeof(CHOOSEFONT), 104u);
    EXPECT_EQ(sizeof(CFontDialog::m_szStyleName), 64u);
}

} // namespace
} // namespace jx
