// A parent window with an owner-drawn score list bound to its list widget,
// under the application theme, and rows drawn into images without
// antialiasing so that colours can be counted exactly.
#pragma once

#include "ControlID.h"
#include "Controls/ColorConversion.h"
#include "Themes/CurrentTheme.h"

#include <QImage>
#include <QListWidget>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace jx::test {

// Keeps the scroll codes in arrival order, so a test can compare the whole sequence the list sent
// to its parent.
class ScrollListParent : public CWnd {
public:
    void OnVScroll(UINT code, UINT /*position*/, CScrollBar* /*bar*/) override { scrollCodes.push_back(code); }
    std::vector<UINT> scrollCodes;
};

template <class List>
class ScrollListFixture : public ::testing::Test {
protected:
    static constexpr int kListId = 1120;
    static constexpr int kWidth = 240;
    static constexpr int kRowHeight = 20;
    // Opaque magenta as 0xAARRGGBB. A pixel that still has this value after DrawRow was not
    // painted by the list.
    static constexpr QRgb kUntouched = 0xFFFF00FF;

    void SetUp() override
    {
        // A theme that is already there is left alone; the flag makes TearDown release just the
        // one installed here.
        if (GetCurrentTheme() == nullptr) {
            InstallApplicationTheme();
            installedTheme = true;
        }
        parent.Attach(&form);
        widget = new QListWidget(&form);
        widget->resize(kWidth, 200);
        // The ID has to be on the widget before SubclassDlgItem, which looks the control up under
        // the parent by that ID.
        SetControlID(widget, kListId, 0);
        ASSERT_TRUE(list.SubclassDlgItem(kListId, &parent));
    }
    void TearDown() override
    {
        // Both wrappers let go while the widgets still exist. The form is a member and owns the
        // list widget as its Qt child, so the widget is deleted with the form.
        list.Detach();
        parent.Detach();
        if (installedTheme)
            ReleaseApplicationTheme();
    }

    // The row drawn over a magenta image.
    QImage DrawRow(int row, bool selected = false)
    {
        QImage image(kWidth, kRowHeight, QImage::Format_ARGB32);
        image.fill(kUntouched);
        QPainter painter(&image);
        QFont font = widget->font();
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setRenderHint(QPainter::Antialiasing, false);
        DRAWITEMSTRUCT item{};
        item.itemID = static_cast<UINT>(row);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = selected ? ODS_SELECTED : 0;
        // Right and bottom are 239 and 19, the coordinates of the last pixel in the 240 by 20
        // image.
        item.rcItem = RECT{0, 0, kWidth - 1, kRowHeight - 1};
        item.hDC = &painter;
        list.DrawItem(&item);
        return image;
    }
    static int CountColour(const QImage& image, COLORREF colour, const QRect& area = QRect())
    {
        // QColor::rgb() sets alpha to 255, so only fully opaque pixels can match.
        const QRgb wanted = QColorFromColorRef(colour).rgb();
        // A null area means the whole image. A given area must lie inside the image, because
        // QImage::pixel needs valid coordinates. QRect's bottom() and right() are inclusive, so 20
        // rows run from 0 to 19 and the loops use <=.
        const QRect box = area.isNull() ? image.rect() : area;
        int count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                count += image.pixel(x, y) == wanted ? 1 : 0;
        return count;
    }

    QWidget form;
    ScrollListParent parent;
    QListWidget* widget = nullptr;
    List list;
    bool installedTheme = false;
};

} // namespace jx::test
