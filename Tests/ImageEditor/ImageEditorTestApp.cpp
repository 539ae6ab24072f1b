// The application the image editor's tests run under: the class library's
// own, so that dialogs and their message boxes find it.
#include "CWinApp.h"

#include <TestEnvironment.h>

namespace jx::test {
namespace {

const ApplicationFactoryRegistration g_imageEditorTestAppFactory([](int& argc, char** argv) {
    QCoreApplication::setOrganizationName("MelvaneTests");
    auto app = std::make_unique<CWinApp>(argc, argv, "ImageEditorTests");
    if (app->InitApplication())
        app->InitInstance();
    return std::unique_ptr<QCoreApplication>(std::move(app));
});

} // namespace
} // namespace jx::test
