// Plug-in editor windows on native X11 windows (Xvfb): their client area,
// the keys that give none, the idle calls while shown, and the plug-in's
// own size request.
#include "CVstDevice.h"
#include "CVstEditorWnd.h"
#include "VstEditorTestApp.h"

#include "GlobalEventFilter.h"
#include "Options/IPropertiesOwner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

#include <dlfcn.h>

namespace jx::test {
namespace {

constexpr std::int32_t kInUse = 1824;

// A function the test plug-in library exports.
template <class Function>
Function PluginFunction(const char* library, const char* name)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return nullptr;
    auto function = reinterpret_cast<Function>(dlsym(handle, name));
    dlclose(handle);
    return function;
}

void Pump(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Pumps until done holds or the limit passes: a loaded machine runs the
// editor's 20 ms idle timer late.
void PumpUntil(const std::function<bool()>& done, int limit = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

SIZE ClientSize(CWnd& window)
{
    RECT client{};
    window.GetClientRect(&client);
    return {client.right - client.left, client.bottom - client.top};
}

// A device whose host has loaded and opened the plug-in in use, without the
// engine: the editor needs no sound.
class VstEditorWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XvfbSkipReason().empty())
            GTEST_SKIP() << XvfbSkipReason();
        // Window timers reach their windows as posted task events.
        static GlobalEventFilter tasks;
        QCoreApplication::instance()->installEventFilter(&tasks);
        m_pSaved = *GetSettingsApp();
        *GetSettingsApp() = &m_owner;
        m_owner.CreateMainSet(false);
        m_owner.AddString(kInUse, false, "", false);
    }
    void TearDown() override
    {
        if (m_device) {
            m_device->CloseEditors();
            m_device->GetHost().Shutdown();
        }
        if (XvfbSkipReason().empty())
            *GetSettingsApp() = m_pSaved;
    }

    CVstDevice& OpenDevice(const char* library)
    {
        m_owner.SetString(kInUse, CString((std::string("Editor|") + library + "|3").c_str()));
        // One host is live at a time: the old one goes first.
        m_device.reset();
        m_device = std::make_unique<CVstDevice>();
        CVstHost& host = m_device->GetHost();
        EXPECT_TRUE(host.LoadPlugins());
        for (CVstPluginImpl* plugin : host.GetPlugins())
            EXPECT_TRUE(plugin->Instantiate(true));
        EXPECT_TRUE(host.InitEffects());
        return *m_device;
    }

    IPropertiesOwner m_owner;
    IPropertiesOwner* m_pSaved = nullptr;
    std::unique_ptr<CVstDevice> m_device;
};

TEST_F(VstEditorWndTest, AnEmptyRectangleGetsEightHundredByFourHundred)
{
    CVstDevice& device = OpenDevice(MELVANE_TESTEDITOREMPTY);
    EXPECT_EQ(device.CreateEditorWindow(1), nullptr) << "a key equal to the plug-in count";
    std::unique_ptr<CWnd> window = device.CreateEditorWindow(0);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->HandleWidget()->isVisible()) << "made hidden";
    EXPECT_EQ(window->HandleWidget()->windowTitle(), QStringLiteral("Test Sine"));
    EXPECT_TRUE(window->HandleWidget()->windowFlags().testFlag(Qt::Tool));
    const SIZE size = ClientSize(*window);
    EXPECT_EQ(size.cx, 800);
    EXPECT_EQ(size.cy, 400);

    // The editor asks for another size: the client area takes it.
    using RequestSize = std::intptr_t (*)(std::int32_t, std::int32_t);
    auto request = PluginFunction<RequestSize>(MELVANE_TESTEDITOREMPTY, "TestVstRequestSize");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request(320, 240), 1);
    const SIZE resized = ClientSize(*window);
    EXPECT_EQ(resized.cx, 320);
    EXPECT_EQ(resized.cy, 240);
    window->DestroyWindow();
}

TEST_F(VstEditorWndTest, APluginWithoutRectangleGetsNoWindow)
{
    EXPECT_EQ(OpenDevice(MELVANE_TESTEDITORNULL).CreateEditorWindow(0), nullptr);
    m_device->GetHost().Shutdown();
    EXPECT_EQ(OpenDevice(MELVANE_TESTSINE).CreateEditorWindow(0), nullptr) << "no editor at all";
}

TEST_F(VstEditorWndTest, ClosingHidesAndShowingResumesTheIdleCalls)
{
    CVstDevice& device = OpenDevice(MELVANE_TESTEDITOREMPTY);
    auto idles = PluginFunction<int (*)()>(MELVANE_TESTEDITOREMPTY, "TestVstReadIdles");
    ASSERT_NE(idles, nullptr);
    ASSERT_TRUE(device.ShowEditor(0));
    EXPECT_TRUE(device.IsEditorVisible(0));
    const int before = idles();
    PumpUntil([&] { return idles() - before >= 3; });
    EXPECT_GE(idles() - before, 3) << "an idle call every 20 ms";

    QWidget* widget = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("CVstEditorWnd") && top->isVisible())
            widget = top;
    ASSERT_NE(widget, nullptr);
    widget->close();
    Pump(30);
    EXPECT_FALSE(device.IsEditorVisible(0)) << "closing hides";
    const int hidden = idles();
    Pump(100);
    EXPECT_EQ(idles(), hidden) << "no idle calls while hidden";

    ASSERT_TRUE(device.ShowEditor(0));
    PumpUntil([&] { return idles() > hidden; });
    EXPECT_GT(idles(), hidden) << "showing resumes them";
    EXPECT_TRUE(device.HideEditor(0));
}

} // namespace
} // namespace jx::test
