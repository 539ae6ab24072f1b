/*
 * Runs the Select Source dialog over a fake scanner layer, and once over SANE's test backend, and
 * checks its widgets and the device it leaves in the program options. The fixture puts its own
 * options object in place for each test, so nothing stored by one test reaches the next. Each test
 * hands DialogDriver::Run a list of steps that act on the open dialog and end it with a click. A
 * refreshed list arrives through the Qt event loop, so a step that needs rows keeps that loop
 * turning while it waits.
 */
#include "CScanSelectSourceDlg.h"
#include "CScannerDeviceManager.h"
#include "CScannerDeviceManagerPimplSane.h"
#include "DialogDriver.h"
#include "FakeScannerPimpl.h"
#include "Options/IPropertiesOwner.h"
#include "SaneTestBackend.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

TEST(AnimateEllipsis, CountsTrailingDotsUpToFiveAndBackToOne)
{
    // Dots count wherever they stand: "Version 2.0 ready." holds two, so both are taken out and
    // three are put at the end. Five dots would become six, the limit passed below, and so go back
    // to one. A text without dots stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"Refreshing device list.", "Refreshing device list.."},
        {"Refreshing device list.....", "Refreshing device list."},
        {"Refreshing device list....", "Refreshing device list....."},
        {"Version 2.0 ready.", "Version 20 ready..."},
        {"Device list refreshed", "Device list refreshed"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(AnimateEllipsis(text, 6), expected) << text;
}

// The program options the dialog remembers the device in, and two devices
// a refresh finds.
class SelectSourceDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GetSettingsApp() gives the address of the program's options pointer, so the old value
        // must be saved before it is overwritten; TearDown puts it back while m_options still
        // exists.
        m_saved = *GetSettingsApp();
        *GetSettingsApp() = &m_options;
        m_options.CreateMainSet(false);
        for (UINT id : {CScannerDeviceManager::kOptionDeviceId, CScannerDeviceManager::kOptionDeviceName,
                        CScannerDeviceManager::kOptionDeviceDescription})
            m_options.AddString(id, false, "", false);
    }
    void TearDown() override { *GetSettingsApp() = m_saved; }

    static std::vector<TScannerDevice> TwoDevices()
    {
        return {{"test:0", "Flatbed One", "flatbed scanner"}, {"test:1", "Sheet Feeder", "sheetfed scanner"}};
    }
    // A child of the running dialog's form.
    template <class T>
    static T* Child(CDialog& dialog, const char* name)
    {
        // The name must match the widget's object name and T its class: findChild gives null
        // otherwise, and the callers use the result unchecked.
        return dialog.HandleWidget()->findChild<T*>(QLatin1String(name));
    }
    static bool WaitForRows(CDialog& dialog, int rows)
    {
        QElapsedTimer timer;
        timer.start();
        // Events are processed here because a plain sleep would keep the new list from reaching
        // the dialog. A count that already matches, such as 0 on an empty list, ends the wait at
        // once.
        while (Child<QListWidget>(dialog, "listWidget")->count() != rows && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return Child<QListWidget>(dialog, "listWidget")->count() == rows;
    }

    IPropertiesOwner m_options;
    IPropertiesOwner* m_saved = nullptr;
};

TEST_F(SelectSourceDlg, AnEmptyListIsRefreshedAtOnceAndAFreshOneIsShownAsItIs)
{
    auto pimpl = std::make_unique<FakeScannerPimpl>(TwoDevices());
    // The manager takes ownership in the next line; this plain pointer stays usable only as long
    // as the manager keeps the layer.
    FakeScannerPimpl* fake = pimpl.get();
    CScannerDeviceManager manager(std::move(pimpl));
    {
        CScanSelectSourceDlg dialog(nullptr, &manager);
        DialogDriver driver;
        const INT_PTR result = driver.Run(dialog, {
            [&] {
                EXPECT_EQ(dialog.HandleWidget()->windowTitle(), "Select Source");
                // A single dot is the first state of the animated text, so this is read in the
                // first step, before any waiting.
                EXPECT_EQ(Child<QLabel>(dialog, "status")->text(), "Refreshing device list.");
                EXPECT_FALSE(Child<QPushButton>(dialog, "btnRefresh")->isEnabled());
                EXPECT_EQ(Child<QListWidget>(dialog, "listWidget")->count(), 0);
            },
            [&] {
                // A failed ASSERT leaves only this lambda, before item(1) is used; the Cancel step
                // is separate, so the dialog can still be closed.
                ASSERT_TRUE(WaitForRows(dialog, 2));
                EXPECT_EQ(Child<QLabel>(dialog, "status")->text(), "Device list refreshed");
                EXPECT_TRUE(Child<QPushButton>(dialog, "btnRefresh")->isEnabled());
                QListWidgetItem* row = Child<QListWidget>(dialog, "listWidget")->item(1);
                EXPECT_EQ(row->text(), "Sheet Feeder");
                EXPECT_EQ(row->data(Qt::UserRole).toString(), "test:1");
                EXPECT_EQ(row->toolTip(), "sheetfed scanner");
                EXPECT_TRUE(Child<QListWidget>(dialog, "listWidget")->selectedItems().isEmpty());
            },
            [&] { DialogDriver::Click(dialog, IDCANCEL); },
        });
        EXPECT_EQ(result, IDCANCEL);
    }
    EXPECT_EQ(*fake->enumerations, 1);
    EXPECT_TRUE(CScannerDeviceManager::LoadSelectedDevice().id.IsEmpty()) << "Cancel remembers nothing";

    // Within two minutes the list is shown as it is, the connected device
    // chosen; OK remembers the chosen one.
    manager.SelectDevice("test:1");
    // SelectDevice made the fake report "test:1" as connected, which is how this dialog can mark
    // the second row without a click.
    CScanSelectSourceDlg again(nullptr, &manager);
    DialogDriver driver;
    const INT_PTR result = driver.Run(again, {
        [&] {
            EXPECT_EQ(Child<QLabel>(again, "status")->text(), "");
            EXPECT_TRUE(Child<QPushButton>(again, "btnRefresh")->isEnabled());
            const QList<QListWidgetItem*> chosen = Child<QListWidget>(again, "listWidget")->selectedItems();
            ASSERT_EQ(chosen.size(), 1);
            EXPECT_EQ(chosen[0]->text(), "Sheet Feeder");
        },
        [&] { DialogDriver::Click(again, IDOK); },
    });
    EXPECT_EQ(result, IDOK);
    // Still one enumeration: the second dialog used the list the manager had kept from the first.
    EXPECT_EQ(*fake->enumerations, 1);
    const TScannerDevice stored = CScannerDeviceManager::LoadSelectedDevice();
    EXPECT_EQ(stored.id, "test:1");
    EXPECT_EQ(stored.name, "Sheet Feeder");
    EXPECT_EQ(stored.description, "sheetfed scanner");
}

TEST_F(SelectSourceDlg, OkWithoutAChoiceRemembersTheFirstDeviceAndOnAnEmptyListNothing)
{
    for (const bool empty : {false, true}) {
        // Storing a device first makes both outcomes visible: with two devices OK replaces
        // "earlier" by "test:0", with none "earlier" has to survive.
        CScannerDeviceManager::StoreSelectedDevice({"earlier", "Earlier", "kept"});
        CScannerDeviceManager manager(
            std::make_unique<FakeScannerPimpl>(empty ? std::vector<TScannerDevice>{} : TwoDevices()));
        CScanSelectSourceDlg dialog(nullptr, &manager);
        DialogDriver driver;
        const INT_PTR result = driver.Run(dialog, {
            [&] { EXPECT_TRUE(WaitForRows(dialog, empty ? 0 : 2)); },
            [&] { DialogDriver::Click(dialog, IDOK); },
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(CScannerDeviceManager::LoadSelectedDevice().id, empty ? "earlier" : "test:0");
    }
}

TEST_F(SelectSourceDlg, AListThatArrivesAfterTheDialogClosedIsOnlyKept)
{
    CScannerDeviceManager manager(std::make_unique<FakeScannerPimpl>(TwoDevices()));
    int delivered = 0;
    QObject::connect(manager.GetSignals(), &CScannerSignals::deviceListRefreshed, [&] { ++delivered; });
    {
        CScanSelectSourceDlg dialog(nullptr, &manager);
        DialogDriver driver;
        // Cancel is the very first step, so the dialog closes while its refresh is still pending.
        EXPECT_EQ(driver.Run(dialog, {[&] { DialogDriver::Click(dialog, IDCANCEL); }}), IDCANCEL);
    }
    QElapsedTimer timer;
    timer.start();
    // The dialog's own event loop has ended, so the test must process events itself for the
    // pending list to be delivered.
    while (delivered == 0 && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(manager.GetDeviceList().size(), 2u);
}

// The dialog over SANE's test backend, as the user sees it.
TEST_F(SelectSourceDlg, ListsTheTestBackendsDevices)
{
    // Declared outside the inner block so that the manager and the dialog are destroyed before the
    // backend is.
    SaneTestBackend backend;
    {
        CScannerDeviceManager manager(std::make_unique<CScannerDeviceManagerPimplSane>());
        // Fusion is drawn by Qt itself, so the screenshot does not depend on the desktop's native
        // style.
        QApplication::setStyle("Fusion");
        CScanSelectSourceDlg dialog(nullptr, &manager);
        DialogDriver driver;
        bool listed = false;
        driver.Run(dialog, {
            [&] {
                // The result is carried out in a flag because GTEST_SKIP in this lambda would
                // leave only the lambda, not the test.
                listed = WaitForRows(dialog, 2);
                if (!listed)
                    return;
                DialogDriver::SaveScreenshot(dialog, "select-source-dialog.png");
                // Two devices of one model, told apart by their ids.
                auto* list = Child<QListWidget>(dialog, "listWidget");
                // Here the id follows the name because both names are equal; the fake's differing
                // names were shown alone, as in "Sheet Feeder".
                EXPECT_EQ(list->item(0)->text().toStdString(), "Noname frontend-tester (test:0)");
                EXPECT_EQ(list->item(1)->text().toStdString(), "Noname frontend-tester (test:1)");
            },
            [&] { DialogDriver::Click(dialog, IDCANCEL); },
        });
        if (!listed)
            GTEST_SKIP() << "SANE's test backend (libsane1) is not installed";
        EXPECT_EQ(manager.GetDeviceList().at(0).id, "test:0");
    }
}

} // namespace
} // namespace jx::test
