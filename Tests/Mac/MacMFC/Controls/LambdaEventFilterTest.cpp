/*
 * Checks LambdaEventFilter, which looks up a handler by event type and lets its result decide
 * whether the event goes on, and JXQtStepSpinFilter, which turns wheel and arrow key events of
 * another object into steps of a spin box. A Recorder is the watched object in both, so what it
 * received shows what the filter let through.
 */
#include "Controls/LambdaEventFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSpinBox>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace jx {
namespace {

// The watched object: records the event types that get through to it
// (apart from the notice of the filter becoming its child).
class Recorder : public QObject {
public:
    std::vector<int> received;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::ChildAdded)
            received.push_back(e->type());
        return QObject::event(e);
    }
};

// Types from QEvent::User upwards have no meaning to Qt, so QObject::event does nothing with them.
constexpr auto kStopped = static_cast<QEvent::Type>(QEvent::User + 10);
constexpr auto kPassed = static_cast<QEvent::Type>(QEvent::User + 11);
constexpr auto kUnhandledType = static_cast<QEvent::Type>(QEvent::User + 12);

TEST(LambdaEventFilter, HandlerResultDecidesAndFirstHandlerStays)
{
    Recorder target;
    // The target is the filter's parent and deletes it.
    auto* filter = new LambdaEventFilter(&target);
    std::vector<QObject*> seenBy;
    filter->AddHandler(kStopped, [&](QObject* object, QEvent*) {
        seenBy.push_back(object);
        return true;
    });
    filter->AddHandler(kPassed, [](QObject*, QEvent*) { return false; });
    bool laterCalled = false;
    // A second handler for the same type is dropped. Were it to replace the first, its false would
    // let kStopped through.
    filter->AddHandler(kStopped, [&](QObject*, QEvent*) {
        laterCalled = true;
        return false;
    });
    target.installEventFilter(filter);

    for (QEvent::Type type : {kStopped, kPassed, kUnhandledType}) {
        QEvent event(type);
        QCoreApplication::sendEvent(&target, &event);
    }
    // kStopped is missing because its handler returned true; kPassed had a handler that returned
    // false, and the last type had none.
    EXPECT_EQ(target.received, (std::vector<int>{kPassed, kUnhandledType}));
    EXPECT_EQ(seenBy, std::vector<QObject*>{&target});
    EXPECT_FALSE(laterCalled);
}

class JXQtStepSpinFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        spin->setRange(0, 10);
        spin->setValue(5);
        // The filter keeps hold of a spin box that it does not own, while the target owns the
        // filter.
        target.installEventFilter(new JXQtStepSpinFilter(spin.get(), &target));
    }

    // Sends an ignored event and answers whether it was accepted.
    bool Send(QEvent&& event)
    {
        // Qt events start out accepted, so without this the answer would be true even if nobody
        // had handled the event.
        event.ignore();
        QCoreApplication::sendEvent(&target, &event);
        return event.isAccepted();
    }
    static QWheelEvent Wheel(QPoint angle)
    {
        // Only the angle varies; the pixel delta stays empty, so the angle alone can set the
        // direction.
        return QWheelEvent(QPointF(1, 1), QPointF(1, 1), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
    }
    static QKeyEvent Key(int key) { return QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier); }

    std::unique_ptr<QSpinBox> spin = std::make_unique<QSpinBox>();
    Recorder target;
};

TEST_F(JXQtStepSpinFilterTest, WheelStepsByVerticalDirection)
{
    EXPECT_TRUE(Send(Wheel({0, 120})));
    EXPECT_EQ(spin->value(), 6);
    EXPECT_TRUE(Send(Wheel({0, -120})));
    EXPECT_EQ(spin->value(), 5);
    // The step goes up only for a positive vertical angle, so 0 goes down, from 5 to 4.
    EXPECT_TRUE(Send(Wheel({120, 0}))) << "no vertical turn counts as down";
    EXPECT_EQ(spin->value(), 4);
    EXPECT_TRUE(target.received.empty());
}

TEST_F(JXQtStepSpinFilterTest, UpAndDownKeysStepOtherKeysPass)
{
    EXPECT_TRUE(Send(Key(Qt::Key_Up)));
    EXPECT_TRUE(Send(Key(Qt::Key_Up)));
    EXPECT_EQ(spin->value(), 7);
    EXPECT_TRUE(Send(Key(Qt::Key_Down)));
    EXPECT_EQ(spin->value(), 6);
    EXPECT_TRUE(target.received.empty());

    // A QSpinBox with focus would step on PageUp itself; the filter handles only the two arrow
    // keys, and only their press.
    Send(Key(Qt::Key_PageUp));
    Send(QKeyEvent(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier));
    EXPECT_EQ(spin->value(), 6);
    EXPECT_EQ(target.received, (std::vector<int>{QEvent::KeyPress, QEvent::KeyRelease}));
}

TEST_F(JXQtStepSpinFilterTest, EventsPassOnceTheSpinBoxIsGone)
{
    // The filter remains installed, so it has to notice that the spin box is gone and let the
    // events through.
    spin.reset();
    Send(Key(Qt::Key_Up));
    Send(Wheel({0, 120}));
    EXPECT_EQ(target.received, (std::vector<int>{QEvent::KeyPress, QEvent::Wheel}));
}

} // namespace
} // namespace jx
