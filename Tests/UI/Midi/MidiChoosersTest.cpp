// The MIDI editor's owner-drawn choosers: the controller lane's chooser with
// its 129 items and its place under the ruler, the colour combo box's
// swatches.
#include "CColorCombo.h"
#include "CGrCtControllerCmb.h"
#include "Geometry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace jx::test {
namespace {

// A plain window to put the controls in.
class ChooserHost : public ::testing::Test {
protected:
    ChooserHost() : form(std::make_unique<QWidget>()), host(std::make_unique<CWnd>())
    {
        form->resize(400, 300);
        host->Attach(form.get());
    }
    ~ChooserHost() override { host->Detach(); }

    std::unique_ptr<QWidget> form;
    std::unique_ptr<CWnd> host;
};

TEST_F(ChooserHost, ControllerChooserListsVelocityTempoAndTheControllers)
{
    CGrCtControllerCmb chooser;
    ASSERT_TRUE(chooser.CreateFor(host.get(), 120, 20));
    ASSERT_EQ(chooser.GetCount(), 129);
    struct Case {
        int index;
        const char* text;
        DWORD_PTR data;
    };
    for (const Case& c : {Case{0, "VELOCITY", 255}, Case{1, "TEMPO", 254}, Case{2, " 1 - Modulation", 1},
                          Case{8, " 7 - Volume", 7}, Case{65, " 64 - Damper pedal", 64}, Case{4, " 3", 3},
                          Case{128, "127", 127}}) {
        CString text;
        chooser.GetLBText(c.index, text);
        EXPECT_STREQ(text, c.text) << c.index;
        EXPECT_EQ(chooser.GetItemData(c.index), c.data) << c.index;
    }
    for (const auto& [ruler, field] : {std::pair{20, 20}, std::pair{16, 15}, std::pair{18, 17}}) {
        chooser.PlaceAt(120, ruler);
        const QWidget* widget = chooser.HandleWidget();
        EXPECT_EQ(widget->height(), field) << ruler;
        EXPECT_EQ(widget->y() + widget->height(), ruler) << "flush with the ruler's bottom";
    }
}

// Share of the pixels of the picture's rectangle that are of the colour.
double ShareOf(const QImage& picture, const QRect& wanted, QRgb colour)
{
    const QRect rect = wanted.intersected(picture.rect());
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += (picture.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu) ? 1 : 0;
    return static_cast<double>(count) / std::max(1, rect.width() * rect.height());
}

// The chooser draws its items itself: black text on white in the field and
// the list, the row under the mouse of the open list white on black, rows
// 15 pixels high.
TEST_F(ChooserHost, ControllerChooserDrawsItsItemsOnWhiteAndTheChosenRowInverted)
{
    form->show();
    CGrCtControllerCmb chooser;
    ASSERT_TRUE(chooser.CreateFor(host.get(), 120, 20));
    chooser.PlaceAt(120, 20);
    chooser.SetCurSel(8);
    auto* combo = qobject_cast<QComboBox*>(chooser.HandleWidget());
    ASSERT_NE(combo, nullptr);
    const QImage field = combo->grab().toImage();
    EXPECT_GT(ShareOf(field, field.rect(), qRgb(255, 255, 255)), 0.4) << "a white field";
    EXPECT_GT(ShareOf(field, field.rect().adjusted(0, 0, -field.width() / 2, 0), qRgb(0, 0, 0)), 0.0)
        << "black text at its left";

    EXPECT_EQ(combo->view()->sizeHintForRow(0), 15);
    // Windows that earlier tests left for deletion go first: one deleted
    // while the list is open takes the activation and closes the list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    combo->showPopup();
    QApplication::processEvents();
    ASSERT_TRUE(chooser.GetDroppedState());
    QAbstractItemView* list = combo->view();
    const QImage rows = list->viewport()->grab().toImage();
    const QRect chosen = list->visualRect(list->model()->index(8, 0));
    const QRect other = list->visualRect(list->model()->index(9, 0));
    EXPECT_GT(ShareOf(rows, chosen, qRgb(0, 0, 0)), 0.6) << "the chosen row inverted";
    EXPECT_GT(ShareOf(rows, other, qRgb(255, 255, 255)), 0.6) << "the next row on white";
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        field.save(folder + "/controller-chooser-field.png", "PNG");
        rows.save(folder + "/controller-chooser-list.png", "PNG");
    }
    combo->hidePopup();
}

TEST_F(ChooserHost, ColourComboShowsItsColourAsASwatch)
{
    CColorCombo combo;
    ASSERT_TRUE(combo.Create(0x3, CRect(0, 0, 100, 20), host.get(), 1));
    EXPECT_EQ(combo.AddColor(0x0000FF, " 1"), 0);
    EXPECT_EQ(combo.AddColor(0xFF0000, " 2"), 1);
    auto* widget = qobject_cast<QComboBox*>(combo.HandleWidget());
    ASSERT_NE(widget, nullptr);
    const QImage red = widget->itemIcon(0).pixmap(50, 50).toImage();
    EXPECT_EQ(red.pixel(25, 25), qRgb(255, 0, 0)) << "0x0000FF is red: red is the lowest byte";
    EXPECT_EQ(widget->itemIcon(1).pixmap(50, 50).toImage().pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(widget->itemText(1), " 2");
}

} // namespace
} // namespace jx::test
