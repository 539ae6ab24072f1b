// The MIDI editor's owner-drawn choosers: the controller lane's chooser with
// its 129 items and its place under the ruler, the colour combo box's
// swatches.
#include "CColorCombo.h"
#include "CGrCtControllerCmb.h"
#include "Geometry.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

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
