/*
 * Checks that a widget tied to another object by InstallFillOnResize follows that object's resize
 * events, and that the object still receives them itself.
 */
#include "Controls/FillOnResize.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace jx {
namespace {

class ResizeCounter : public QObject {
public:
    int resizes = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            ++resizes;
        return QObject::event(e);
    }
};

// sendEvent delivers at once, so a plain QObject can be given a resize without a window or an
// event loop.
void SendResize(QObject* object, QSize size)
{
    QResizeEvent event(size, QSize());
    QCoreApplication::sendEvent(object, &event);
}

TEST(FillOnResize, WidgetTakesTheNewSizeAndTheObjectStillGetsTheResize)
{
    ResizeCounter object;
    QWidget widget;
    // The odd position shows that filling also moves the widget back to 0, 0.
    widget.setGeometry(5, 6, 7, 8);
    InstallFillOnResize(&object, &widget);

    SendResize(&object, QSize(120, 80));
    EXPECT_EQ(widget.geometry(), QRect(0, 0, 120, 80));
    EXPECT_EQ(object.resizes, 1);
}

TEST(FillOnResize, FollowsAShownContainer)
{
    QWidget container;
    auto* child = new QWidget(&container);
    InstallFillOnResize(&container, child);
    container.show();
    container.resize(300, 200);
    EXPECT_EQ(child->geometry(), QRect(0, 0, 300, 200));
}

TEST(FillOnResize, WidgetDeletedFirstIsLeftAlone)
{
    ResizeCounter object;
    auto* widget = new QWidget;
    InstallFillOnResize(&object, widget);
    // The filter stays on the object after this, so the next resize must not touch the deleted
    // widget.
    delete widget;

    SendResize(&object, QSize(10, 10));
    EXPECT_EQ(object.resizes, 1);
}

} // namespace
} // namespace jx
