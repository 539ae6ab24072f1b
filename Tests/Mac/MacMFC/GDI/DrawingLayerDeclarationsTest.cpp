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

template <class Base, class Derived> constexpr bool kDerives = std::is_base_of_v<Base, Derived>;

TEST(DrawingLayerDeclarations, ClassesDeriveFromTheirBases)
{
    // Drawing objects and device contexts.
    EXPECT_TRUE((kDerives<CObject, CGdiObject>));
    EXPECT_TRUE((kDerives<CGdiObject, CPen>));
    EXPECT_TRUE((kDerives<CGdiObject, CBrush>));
    EXPECT_TRUE((kDerives<CGdiObject, CFont>));
    EXPECT_TRUE((kDerives<CGdiObject, CBitmap>));
    EXPECT_TRUE((kDerives<CGdiObject, CRgn>));
    EXPECT_TRUE((kDerives<CObject, CDC>));
    EXPECT_TRUE((kDerives<CDC, CPaintDC>));

    // Dialogs: QObject first, then the window part.
    EXPECT_TRUE((kDerives<QObject, CDialog>));
    EXPECT_TRUE((kDerives<CWnd, CDialog>));
    EXPECT_TRUE((kDerives<CDialog, CCommonDialog>));
    EXPECT_TRUE((kDerives<CCommonDialog, CPrintDialog>));
    EXPECT_TRUE((kDerives<QColorDialog, CColorDialog>));
    EXPECT_TRUE((kDerives<QFontDialog, CFontDialog>));
    EXPECT_FALSE((kDerives<CObject, CColorDialog>));
    EXPECT_FALSE((kDerives<CObject, CFontDialog>));

    EXPECT_TRUE((kDerives<CWnd, CSplitterWnd>));
    EXPECT_TRUE((kDerives<CCmdUI, CTestCmdUI>));
    EXPECT_FALSE((kDerives<CObject, CDataExchange>));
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
