// The console's controls: the voice button's number and readable text
// colour, the picture states of the console buttons, the auto-repeat's
// quickening, the faders' doubled ids and pixel mapping, and the channels
// grid with its striped rows.
#include "CChanBox.h"
#include "CMCButton.h"
#include "CMCRepetition.h"
#include "CMCScrollBar.h"
#include "CWnd.h"
#include "Controls/CScrollBar.h"
#include "Controls/JXQtFormWidgets.h"
#include "ControlID.h"
#include "JXQtMidiConsoleChannelsWidget.h"
#include "Themes/CTheme.h"
#include "Themes/CurrentTheme.h"
#include "Themes/ThemeIds.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

TEST(ConsoleControls, VoiceButtonShowsItsNumberInAReadableColour)
{
    QPushButton widget;
    SetControlID(&widget, 21201, kKindButton);
    CChanBox box;
    box.Attach(&widget);
    // Init takes a zero-based number and shows it one higher, padded to two characters: 0 gives "
    // 1" and 11 gives "12", while -1 leaves the face blank. The text colour follows the
    // background: grey 128 gets black text, the darker grey 100 and full blue get white.
    const struct {
        int number;
        COLORREF colour;
        const char* text;
        COLORREF textColour;
    } cases[] = {{0, RGB(128, 128, 128), " 1", 0}, {-1, RGB(100, 100, 100), "", 0xFFFFFF}, {11, RGB(0, 0, 255), "12", 0xFFFFFF}};
    for (const auto& c : cases) {
        EXPECT_EQ(box.Init(c.number, c.colour), 0);
        EXPECT_EQ(widget.text().toStdString(), c.text) << c.number;
        EXPECT_EQ(box.GetTextColor(), c.textColour) << c.number;
        // The style sheet has to carry the same colour that GetTextColor reports, so both are
        // checked against the one value from the table.
        const QString colour = c.textColour == 0 ? QStringLiteral("color: rgb(0, 0, 0);")
                                                 : QStringLiteral("color: rgb(255, 255, 255);");
        EXPECT_TRUE(widget.styleSheet().contains(colour)) << widget.styleSheet().toStdString();
        EXPECT_TRUE(widget.styleSheet().startsWith(QStringLiteral("QPushButton { border: none; background: rgb(")));
    }
    box.Detach();
}

TEST(ConsoleControls, ButtonStatesChangeOnlyToAPictureOfTheirOwn)
{
    QToolButton widget;
    SetControlID(&widget, 20984, kKindButton);
    CMCButton button;
    button.Attach(&widget);
    // The two zeros at the end leave state 2 without a picture, which the last step of this test
    // relies on.
    button.SetImages(20815, 20814, 64266, 64267, 0, 0);
    const QString first = widget.styleSheet();
    ASSERT_FALSE(first.isEmpty());
    // State 3 lies past the states given pictures above. Going there and back to 0 must end with
    // the state and the style of the start.
    button.SetState(3);
    button.SetState(0);
    EXPECT_EQ(button.GetState(), 0);
    EXPECT_EQ(widget.styleSheet(), first);
    button.SetState(1);
    EXPECT_NE(widget.styleSheet(), first);
    // Kept so that state 2 can be compared with it: the state number moves on to 2 while the
    // button goes on showing the picture of state 1.
    const QString second = widget.styleSheet();
    button.SetState(2);
    EXPECT_EQ(button.GetState(), 2);
    EXPECT_EQ(widget.styleSheet(), second) << "state 2 has no normal picture: the style stays";
    button.Detach();
}

// Records the tick at which each repeat comes.
class CountingRepetition : public CMCRepetition {
public:
    using CMCRepetition::CMCRepetition;
    void OnRepeat() override { ticks.push_back(now); }
    // Set by the test's own loop before each OnTick, so a repeat is recorded under the number of
    // the tick that caused it.
    int now = 0;
    std::vector<int> ticks;
};

TEST(ConsoleControls, RepeatQuickensFromSevenTicksToEveryTick)
{
    CountingRepetition repeat;
    repeat.Start();
    for (repeat.now = 1; repeat.now <= 13; ++repeat.now)
        repeat.OnTick();
    // The wait shrinks from 7 ticks to 3 and then to 1: the repeats come at 7, at 7 + 3 = 10, and
    // from there at 11, 12 and 13.
    EXPECT_EQ(repeat.ticks, (std::vector<int>{7, 10, 11, 12, 13}));
    EXPECT_EQ(repeat.GetThreshold(), 1);
    repeat.Stop();
    EXPECT_FALSE(repeat.IsActive());
}

// On a window: the first of the repeat's timer ids, and repeats only while
// the held pointer stays inside the window; back inside, the quickening goes
// on where it paused (3 ticks, then every tick).
TEST(ConsoleControls, RepeatPausesWhileThePointerIsOutsideItsWindow)
{
    QWidget widget;
    widget.resize(100, 20);
    CWnd window;
    window.Attach(&widget);
    CountingRepetition repeat(&window);
    repeat.Start();
    EXPECT_EQ(repeat.GetTimerId(), CMCRepetition::kFirstTimerId);
    // The counts add up over the cases, so their order matters. The window is 100 by 20: x = 150
    // is outside and gives 0, (50, 5) gives the first repeat after 7 ticks, y = 30 is outside and
    // adds none. At (99, 19), the last pixel inside, one repeat comes after 3 ticks and four more
    // on the remaining ticks: 1 + 1 + 4 = 6.
    const struct {
        CPoint point;
        int repeatsAfterSevenTicks;
    } cases[] = {{CPoint(150, 5), 0}, {CPoint(50, 5), 1}, {CPoint(50, 30), 1}, {CPoint(99, 19), 6}};
    for (const auto& c : cases) {
        repeat.OnMouseMove(MK_LBUTTON, c.point);
        for (int tick = 0; tick < CMCRepetition::kFirstThreshold; ++tick)
            repeat.OnTick();
        EXPECT_EQ(repeat.GetRepeatCount(), c.repeatsAfterSevenTicks) << c.point.x << "," << c.point.y;
    }
    repeat.Stop();
    window.Detach();
}

TEST(ConsoleControls, FaderDoublesTheIdAndMapsValuesToPixels)
{
    JXQtScrollBar slider(Qt::Horizontal);
    SetControlID(&slider, 20888, kKindScrollBar);
    CScrollBar bar;
    bar.Attach(&slider);
    CMCScrollBar fader;
    EXPECT_EQ(fader.GetScrollPos(), 0) << "nothing attached";
    fader.Attach(&bar);
    // Attaching the fader changes the id of the bar itself: 20888 * 2 = 41776.
    EXPECT_EQ(bar.GetDlgCtrlID(), 41776);
    EXPECT_TRUE(fader.IsHorizontal());
    fader.SetScrollRange(0, 100);
    // A track of 110 pixels less a thumb of 10 leaves 100 pixels of travel for the range 0 to 100,
    // so pixel and value are the same number. Input beyond either end is held at the end: value
    // 150 gives pixel 100, pixel -5 gives value 0.
    fader.SetTrack(0, 110, 10);
    for (auto [value, pixel] : {std::pair{0, 0}, std::pair{50, 50}, std::pair{100, 100}, std::pair{150, 100}})
        EXPECT_EQ(fader.ValueToPixel(value), pixel) << value;
    for (auto [pixel, value] : {std::pair{-5, 0}, std::pair{33, 33}, std::pair{200, 100}})
        EXPECT_EQ(fader.PixelToValue(pixel), value) << pixel;
    fader.SetScrollPos(40);
    EXPECT_EQ(fader.GetThumbPixel(), 40);
    // One value only, or a track no longer than the thumb: no division.
    fader.SetScrollRange(7, 7);
    // With a single value the thumb sits in the middle of its 100 pixels of travel, and a pixel
    // can only mean that value.
    EXPECT_EQ(fader.ValueToPixel(7), 50);
    EXPECT_EQ(fader.PixelToValue(60), 7);
    fader.SetScrollRange(0, 100);
    fader.SetTrack(0, 10, 10);
    EXPECT_EQ(fader.PixelToValue(5), 0);
    bar.Detach();
}

TEST(ConsoleChannels, RowsGoOnlyWhereTheyExistAndArePaintedInStripes)
{
    // The stripes take the theme's two row colours.
    const bool installed = GetCurrentTheme() == nullptr;
    // A theme that is already installed is used as it is and left in place; only one installed
    // here is released at the end.
    if (installed)
        InstallApplicationTheme();
    JXQtMidiConsoleChannelsWidget channels;
    channels.resize(900, 200);
    QGridLayout* grid = channels.Grid();
    EXPECT_EQ(channels.Content()->sizeHint().height(), 0) << "no rows ask for no height";
    // A row can be inserted only before an existing row or directly after the last one, so
    // position 1 is refused while the grid is empty.
    channels.InsertRow(1);
    EXPECT_EQ(channels.GetRowCount(), 0);
    channels.InsertRow(0);
    channels.InsertRow(1);
    ASSERT_EQ(channels.GetRowCount(), 2);
    auto* outside = new QLabel(QStringLiteral("x"));
    channels.PlaceWidget(outside, 0, 12, Qt::AlignHCenter);
    channels.PlaceWidget(outside, 2, 0, Qt::AlignHCenter);
    // Both places lie outside the grid, one by its column and one by its row. The label was not
    // taken into the layout, so the test still owns it and deletes it.
    EXPECT_EQ(grid->indexOf(outside), -1);
    delete outside;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < JXQtMidiConsoleChannelsWidget::kColumns; ++column) {
            auto* cell = new QLabel();
            // The fixed size gives the rows a height, so there is a stripe to sample in the
            // picture.
            cell->setFixedSize(30, 30);
            channels.PlaceWidget(cell, row, column, Qt::AlignHCenter);
        }
    // A row moved down keeps its column.
    QWidget* first = grid->itemAtPosition(0, 3)->widget();
    channels.InsertRow(0);
    EXPECT_EQ(grid->itemAtPosition(1, 3)->widget(), first);
    EXPECT_EQ(grid->itemAtPosition(0, 3), nullptr);
    channels.show();
    // The layout has to be settled before the grab, because colourAt combines the grid's cell
    // rectangles with pixels of this picture.
    channels.Content()->adjustSize();
    const QImage picture = channels.Content()->grab().toImage();
    const auto colourAt = [&](int row) {
        const QRect cell = grid->cellRect(row, 0);
        // In the gap beside the cell, which the stripe covers as well.
        return QColor(picture.pixel(cell.right() + 1, cell.center().y()));
    };
    const CTheme& theme = *GetCurrentTheme();
    EXPECT_EQ(colourAt(0), theme.GetColor(THEME_COLOR_ROW_EVEN));
    EXPECT_EQ(colourAt(1), theme.GetColor(THEME_COLOR_ROW_ODD));
    EXPECT_EQ(colourAt(2), theme.GetColor(THEME_COLOR_ROW_EVEN));
    // If the theme's two row colours were equal, the three checks above would pass without any
    // stripes.
    ASSERT_NE(theme.GetColor(THEME_COLOR_ROW_EVEN), theme.GetColor(THEME_COLOR_ROW_ODD));
    // Without the lock column that column takes no width.
    channels.SetColumnWidths(false);
    EXPECT_EQ(grid->columnMinimumWidth(JXQtMidiConsoleChannelsWidget::kLockColumn), 0);
    channels.ClearRows();
    EXPECT_EQ(channels.GetRowCount(), 0);
    // Clearing must empty the cells too: this one held the label that was moved down.
    EXPECT_EQ(grid->itemAtPosition(1, 3), nullptr);
    if (installed)
        ReleaseApplicationTheme();
}

} // namespace
} // namespace jx::test
