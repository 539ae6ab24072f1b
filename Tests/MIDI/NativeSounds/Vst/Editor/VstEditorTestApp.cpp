// The editor window tests need native X11 windows: the application of this
// test program runs on the xcb platform against an Xvfb server it starts on
// a free display. Without Xvfb it stays off-screen and the tests skip.
#include "VstEditorTestApp.h"

#include "TestEnvironment.h"
#include "XvfbTestServer.h"

#include <QApplication>

namespace jx::test {
namespace {

const ApplicationFactoryRegistration g_editorTestAppFactory([](int& argc, char** argv) {
    StartXvfbTestServer();
    return std::unique_ptr<QCoreApplication>(std::make_unique<QApplication>(argc, argv));
});

} // namespace

const std::string& XvfbSkipReason() { return StartXvfbTestServer(); }

} // namespace jx::test
