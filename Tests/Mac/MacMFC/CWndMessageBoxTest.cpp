#include "CWnd.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace jx {
namespace {

// Presses Yes in the next message box and records its title and parent.
struct BoxSpy {
    QString title;
    QWidget* parent = nullptr;

    void Arm()
    {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            parent = box->parentWidget();
            box->button(QMessageBox::Yes)->click();
        });
    }
};

// The name the application object was made with, not Qt's application name.
TEST(CWndMessageBox, NullCaptionIsTheApplicationsName)
{
    const QString savedName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Scorewright");
    QWidget widget;
    CWnd window(&widget);
    BoxSpy spy;
    spy.Arm();
    EXPECT_EQ(window.MessageBox("Sure?", nullptr, MB_YESNO), IDYES);
    QCoreApplication::setApplicationName(savedName);
    EXPECT_EQ(spy.title, "MacMFCTests");
    EXPECT_EQ(spy.parent, &widget);

    CWnd unbound;
    spy.Arm();
    EXPECT_EQ(unbound.MessageBox("Sure?", "Own caption", MB_YESNO), IDYES);
    EXPECT_EQ(spy.title, "Own caption");
    EXPECT_EQ(spy.parent, nullptr);
}

} // namespace
} // namespace jx
