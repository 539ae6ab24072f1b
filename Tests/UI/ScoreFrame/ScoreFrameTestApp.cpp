// The application the score frame tests run under: the class library's own,
// so that documents, templates and message boxes find it.
#include "CWinApp.h"

#include <TestEnvironment.h>

namespace jx::test {
namespace {

const ApplicationFactoryRegistration g_scoreFrameTestAppFactory([](int& argc, char** argv) {
    QCoreApplication::setOrganizationName("MelvaneTests");
    auto app = std::make_unique<CWinApp>(argc, argv, "ScoreFrameTests");
    if (app->InitApplication())
        app->InitInstance();
    return std::unique_ptr<QCoreApplication>(std::move(app));
});

} // namespace
} // namespace jx::test
