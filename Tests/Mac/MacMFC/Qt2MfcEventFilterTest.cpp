/*
 * Sends hand-made Qt events to a plain widget and checks which CWnd handlers they reach, in what
 * order and with which numbers. RecordingWindow is attached to the widget and turns each handler
 * call into a short string, so a test compares one list. Some calls arrive only through events the
 * bridge posts while handling the first one, which is why the fixture flushes the posted queue
 * after each send. The last test uses its own window class, one that deletes itself in the middle
 * of an event.
 */
#include "Qt2MfcEventFilter.h"

#include "CWnd.h"
#include "JXQtBridgeEvents.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace jx {
namespace {

// Writes every handler call; handlers named in `defaults` call Default and
// so leave the Qt event to the widget.
class RecordingWindow : public CWnd {
public:
    std::vector<std::string> calls;
    std::vector<std::string> defaults;

    // Takes the formatted call for the list and the bare handler name for the lookup in
    // `defaults`, since the call text also holds numbers. The call is stored before Default runs,
    // so anything Default sets off is listed after it.
    void Record(const std::string& call, const std::string& name)
    {
        calls.push_back(call);
        for (const std::string& d : defaults) {
            if (d == name)
                Default();
        }
    }
    int OnMouseActivate(CWnd*, UINT, UINT) override
    {
        Record("activate", "activate");
        return 0;
    }
    void OnLButtonDown(UINT flags, CPoint p) override { Record(Mouse("ldown", flags, p), "ldown"); }
    void OnLButtonDblClk(UINT flags, CPoint p) override { Record(Mouse("ldbl", flags, p), "ldbl"); }
    void OnRButtonUp(UINT flags, CPoint p) override { Record(Mouse("rup", flags, p), "rup"); }
    void OnMouseMove(UINT flags, CPoint p) override { Record(Mouse("move", flags, p), "move"); }
    void OnKeyDown(UINT key, UINT repeat, UINT) override
    {
        Record("keydown " + std::to_string(key) + " " + std::to_string(repeat), "keydown");
    }
    void OnKeyUp(UINT key, UINT, UINT) override { Record("keyup " + std::to_string(key), "keyup"); }
    void OnChar(UINT ch, UINT, UINT) override { Record("char " + std::to_string(ch), "char"); }
    BOOL OnMouseWheel(UINT flags, short delta, CPoint p) override
    {
        Record("wheel " + std::to_string(flags) + " " + std::to_string(delta) + " " + std::to_string(p.x) + "," +
                   std::to_string(p.y),
               "wheel");
        return TRUE;
    }
    void OnClose() override { Record("close", "close"); }
    void OnSize(UINT, int cx, int cy) override
    {
        Record("size " + std::to_string(cx) + "x" + std::to_string(cy), "size");
    }
    BOOL OnSetCursor(CWnd*, UINT hit, UINT) override
    {
        Record("cursor " + std::to_string(hit), "cursor");
        return TRUE;
    }

private:
    // Gives "name flags x,y", the form the expected lists use; the flags stay one decimal sum of
    // the MK_ bits.
    static std::string Mouse(const char* name, UINT flags, CPoint p)
    {
        return std::string(name) + " " + std::to_string(flags) + " " + std::to_string(p.x) + "," + std::to_string(p.y);
    }
};

class Qt2MfcEventFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.Attach(&widget);
        // Only the listed types reach the handlers. QEvent::Leave is left out on purpose: a later
        // test sends it as the unwatched case.
        window.FilterQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseMove, QEvent::KeyPress, QEvent::KeyRelease, QEvent::Wheel,
                               QEvent::Close, QEvent::Resize, QEvent::InputMethod, kCharEventType,
                               kSetCursorEventType});
    }
    void TearDown() override { window.Detach(); }

    // Delivers the event to the widget and then what the bridge posted.
    bool Send(QEvent& event)
    {
        // sendEvent runs the filter at once, while characters and cursor requests wait in the
        // queue. Without the flush below they would be missing from the list or turn up after the
        // next event.
        const bool delivered = QCoreApplication::sendEvent(&widget, &event);
        QCoreApplication::sendPostedEvents(&widget);
        return delivered;
    }

    // Declared before the window, so it is destroyed after it; TearDown has detached the two by
    // then.
    QWidget widget;
    RecordingWindow window;
};

TEST_F(Qt2MfcEventFilterTest, KeysBecomeKeyDownThenPostedCharacters)
{
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    Send(a);
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, "");   // no text: no character
    Send(shift);
    QKeyEvent unknown(QEvent::KeyPress, Qt::Key_F20, Qt::NoModifier, "");
    Send(unknown);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    Send(release);
    // Key codes are Windows ones: A is 65, Shift is 16, and F20, which gets no code here, still
    // gives a key-down with 0. The character 97 comes from the event's text, and the release gives
    // none although it carries "a" too.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"keydown 65 1", "char 97", "keydown 16 1", "keydown 0 1",
                                                      "keyup 65"}));
    EXPECT_TRUE(a.isAccepted());
}

TEST_F(Qt2MfcEventFilterTest, InputMethodTextGivesOneCharacterPerCodePoint)
{
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xC3\xA9\xF0\x9D\x84\x9E"));   // e acute, G clef
    Send(commit);
    // The G clef is U+1D11E, 119070 in decimal. QString holds it as two surrogates, yet it must
    // arrive as one call and not two.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"char 233", "char 119070"}));
}

TEST_F(Qt2MfcEventFilterTest, PressesActivateFirstAndDoubleClicksDoNot)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(3, 4), Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(Send(press));   // handled: Qt stops here
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 6), QPointF(5, 6), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    Send(dbl);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 2), QPointF(1, 2), Qt::RightButton, Qt::MiddleButton,
                   Qt::MetaModifier);
    Send(up);
    // The flags add up the MK_ bits: left 1 + Shift 4 + Control 8 = 13, with Alt adding nothing.
    // The release reports the middle button still held, 16, and 16384 for the Meta key. Only the
    // single press is preceded by "activate".
    EXPECT_EQ(window.calls, (std::vector<std::string>{"activate", "ldown 13 3,4", "ldbl 1 5,6",
                                                      "rup 16400 1,2"}));
}

TEST_F(Qt2MfcEventFilterTest, MovesAskForTheCursorAfterwards)
{
    widget.setMouseTracking(true);   // as views do; Qt drops button-less moves otherwise
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 8), QPointF(70, 80), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    Send(move);
    // The handler gets the widget position 7,8 and not the global 70,80. The cursor request is
    // listed second, with hit code 1, the client area.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"move 0 7,8", "cursor 1"}));
}

TEST_F(Qt2MfcEventFilterTest, WheelTurnsBothWaysGiveTwoCallsHorizontalFirst)
{
    QWheelEvent wheel(QPointF(1, 1), QPointF(10.5, -2.5), QPoint(), QPoint(-120, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    Send(wheel);
    // One Qt event with both angles set is split in two. The horizontal call carries the extra
    // flag 32768 and the x angle -120, the vertical one the y angle 240. Both use the global
    // position, rounded from 10.5,-2.5 to 11,-3; the local 1,1 is not used.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"wheel 32768 -120 11,-3", "wheel 0 240 11,-3"}));
}

TEST_F(Qt2MfcEventFilterTest, CloseIsAcceptedOnlyWhenLeftToDefaultProcessing)
{
    QCloseEvent kept;
    // The result of Send and the accepted flag differ here: the handler consumed the event, so
    // delivery reports true, but it did not call Default, so the close is refused.
    EXPECT_TRUE(Send(kept));
    EXPECT_FALSE(kept.isAccepted());

    window.defaults = {"close"};
    QCloseEvent closing;
    Send(closing);
    EXPECT_TRUE(closing.isAccepted());
}

TEST_F(Qt2MfcEventFilterTest, UnwatchedAndDetachedEventsPassUntouched)
{
    QResizeEvent resize(QSize(30, 40), QSize(10, 10));
    Send(resize);
    QEvent leave(QEvent::Leave);   // not watched
    Send(leave);
    // The size is the new one, 30x40; the old size is not passed on.
    EXPECT_EQ(window.calls, std::vector<std::string>{"size 30x40"});

    window.Detach();
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    Send(a);
    // The count stays at the one resize call, so the key press after Detach was not recorded.
    // TearDown then calls Detach a second time, on a window already detached.
    EXPECT_EQ(window.calls.size(), 1u);
}

// A window destroyed by its own handler: the rest of the event must not
// reach it.
class SelfDestroyingWindow : public CWnd {
public:
    // Static because the count is read after the object has deleted itself.
    static int s_chars;
    void OnChar(UINT, UINT, UINT) override
    {
        ++s_chars;
        delete this;
    }
};
int SelfDestroyingWindow::s_chars = 0;

TEST(Qt2MfcEventFilterLifetime, AWindowGoneInsideItsHandlerGetsNoFurtherCalls)
{
    QWidget widget;
    auto* window = new SelfDestroyingWindow;
    window->Attach(&widget);
    window->FilterQtEvents({kCharEventType});
    SelfDestroyingWindow::s_chars = 0;
    // Two characters would normally mean two OnChar calls. The first deletes the window, so the
    // filter has to notice that before it delivers "b"; a count of 2 would mean a call on a dead
    // object.
    JXQtCharEvent twoCharacters(QStringLiteral("ab"));
    QCoreApplication::sendEvent(&widget, &twoCharacters);
    EXPECT_EQ(SelfDestroyingWindow::s_chars, 1);
    // A null receiver means all objects, so deletions put off with deleteLater are carried out
    // here, while the widget still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace jx
