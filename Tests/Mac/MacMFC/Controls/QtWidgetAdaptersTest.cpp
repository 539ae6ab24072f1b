/*
 * Checks four Qt helpers on widgets that are not shown: painting handed to an owner window, size
 * hints that follow the content, splitter ratio and orientation, and the background of a combo
 * box's line edit. The tests render into an image or read back hints, sizes and style sheets. They
 * share no state, and apart from the paint test, which needs FillingWindow as the owner, they use
 * plain Qt widgets as input.
 */
#include "Controls/ComboEditTransparency.h"
#include "Controls/JXQtAutoSizeWidgets.h"
#include "Controls/JXQtPaintFrame.h"
#include "Controls/SplitterOperations.h"

#include "CWnd.h"
#include "GDI/CDC.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QSplitter>

#include <gtest/gtest.h>

namespace jx {
namespace {

// A window that fills what it is given to draw on.
class FillingWindow : public CWnd {
public:
    void OnDraw(CDC* dc) override
    {
        ++draws;
        dc->FillSolidRect(0, 0, 20, 20, RGB(255, 0, 0));
    }
    int draws = 0;
};

TEST(JXQtPaintFrameAdapter, PaintsThroughItsOwnerOnly)
{
    JXQtPaintFrame frame;
    frame.setFrameShape(QFrame::Box);
    frame.resize(20, 20);
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    // DrawChildren without DrawWindowBackground keeps Qt from filling the background first, so a
    // changed pixel can only come from the frame's own painting.
    frame.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));   // not even the frame

    FillingWindow owner;
    owner.Attach(&frame);
    frame.SetOwner(&owner);
    frame.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(owner.draws, 1);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(0, 0), QColor(Qt::red));   // the frame is drawn over it
    // The owner was declared last and is destroyed first, so it lets go of the frame while both
    // still exist.
    owner.Detach();
}

TEST(JXQtAutoSizeAdapters, ListAsksForItsFirstRowsOnly)
{
    JXQtAutoSizeListWidget list;
    EXPECT_EQ(list.sizeHint().height(), 0);
    EXPECT_EQ(list.minimumSizeHint().height(), 0);
    list.addItems({"one", "two", "three"});
    list.SetMaximumRows(2);
    const int twoRows = list.sizeHint().height();
    // The hint is the height of the rows up to the limit plus the frame on both sides. An empty
    // list asks for 0, without even the frame.
    EXPECT_EQ(twoRows, list.sizeHintForRow(0) + list.sizeHintForRow(1) + 2 * list.frameWidth());
    list.SetMaximumRows(10);
    EXPECT_GT(list.sizeHint().height(), twoRows);
}

TEST(JXQtAutoSizeAdapters, ScrollAreaAsksForItsContent)
{
    JXQtAutoSizeScrollArea area;
    auto* label = new QLabel("some content");
    area.setWidget(label);
    EXPECT_EQ(area.sizeHint(), label->sizeHint());
    EXPECT_EQ(area.minimumSizeHint().height(), 0);
    area.SetOrientation(1);
    EXPECT_EQ(area.minimumSizeHint().width(), 0);
}

TEST(SplitterAdapters, RatioAndOrientation)
{
    QSplitter splitter(Qt::Horizontal);
    auto* first = new QLabel("a");
    auto* second = new QLabel("b");
    splitter.addWidget(first);
    splitter.addWidget(second);
    splitter.resize(400, 300);
    splitter.setSizes({300, 100});
    // The ratio is the first pane's share: 300 of 300 + 100 is 0.75.
    EXPECT_FLOAT_EQ(SplitterGetRatio(&splitter), 0.75f);

    SplitterSetRatio(&splitter, 0.25f);
    const QList<int> sizes = splitter.sizes();
    EXPECT_EQ(sizes[0] + sizes[1] + splitter.handleWidth(), 400);
    // Panes have whole pixels and the handle takes part of the 400, so the ratio is met only
    // roughly.
    EXPECT_NEAR(SplitterGetRatio(&splitter), 0.25f, 0.02f);

    SplitterSetOrientation(&splitter, 2);   // already horizontal
    EXPECT_EQ(splitter.widget(0), first);
    // A real change of orientation also swaps the two panes; asking for the present one leaves
    // their order alone.
    SplitterSetOrientation(&splitter, 1);
    EXPECT_EQ(splitter.orientation(), Qt::Vertical);
    EXPECT_EQ(splitter.widget(0), second);
    EXPECT_EQ(splitter.widget(1), first);

    // Without panes there is no total to divide by, and the ratio is given as 1.
    QSplitter empty;
    EXPECT_FLOAT_EQ(SplitterGetRatio(&empty), 1.0f);
}

TEST(ComboEditTransparencyAdapter, OnlyEditableComboBoxesChange)
{
    // A combo box that is not editable has no line edit, so the helper must stop before using it,
    // as it must for null.
    QComboBox plain;
    MakeComboEditTransparent(&plain);
    MakeComboEditTransparent(nullptr);
    QComboBox editable;
    editable.setEditable(true);
    MakeComboEditTransparent(&editable);
    EXPECT_EQ(editable.lineEdit()->styleSheet(), "QLineEdit { background: transparent; }");
    EXPECT_TRUE(plain.styleSheet().isEmpty());
}

} // namespace
} // namespace jx
