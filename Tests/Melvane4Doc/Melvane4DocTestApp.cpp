// The application the document tests run under: the class library's own,
// so that documents find the program's stored settings and recent files.
#include "CWinApp.h"

#include <TestEnvironment.h>

namespace jx::test {
namespace {

const ApplicationFactoryRegistration g_melvane4DocTestAppFactory([](int& argc, char** argv) {
    QCoreApplication::setOrganizationName("MelvaneTests");
    auto app = std::make_unique<CWinApp>(argc, argv, "Melvane4DocTests");
    if (app->InitApplication())
        app->InitInstance();
    return std::unique_ptr<QCoreApplication>(std::move(app));
});

} // namespace
} // namespace jx::test
