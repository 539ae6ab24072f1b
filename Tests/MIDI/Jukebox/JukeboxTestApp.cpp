// The application the jukebox tests run under: the class library's own, so
// that the documents the jukebox opens find the program's settings.
#include "CWinApp.h"

#include <TestEnvironment.h>

namespace jx::test {
namespace {

const ApplicationFactoryRegistration g_jukeboxTestAppFactory([](int& argc, char** argv) {
    QCoreApplication::setOrganizationName("MelvaneTests");
    auto app = std::make_unique<CWinApp>(argc, argv, "JukeboxTests");
    if (app->InitApplication())
        app->InitInstance();
    return std::unique_ptr<QCoreApplication>(std::move(app));
});

} // namespace
} // namespace jx::test
