#include "TestEnvironment.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace jx::test {

namespace {

ApplicationFactory& Factory()
{
    static ApplicationFactory factory = [](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
        return std::make_unique<QApplication>(argc, argv);
    };
    return factory;
}

} // namespace

TestEnvironment::TestEnvironment()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/melvane-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create the test sandbox folder " + pattern);
    m_root = pattern;

    for (const char* sub : {"config", "data", "cache", "tmp", "runtime"})
        std::filesystem::create_directories(m_root + "/" + sub);
    // The runtime folder must be private, or Qt warns about it.
    std::filesystem::permissions(m_root + "/runtime", std::filesystem::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (m_root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (m_root + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_root + "/runtime").c_str(), 1);
    setenv("TMPDIR", (m_root + "/tmp").c_str(), 1);
    // The autosave folder lives under "TEMP" when it is set. A test that
    // runs the program in child processes shares one folder between them.
    const char* shared = std::getenv("MELVANE_TEST_TEMP");
    setenv("TEMP", shared != nullptr && *shared ? shared : (m_root + "/tmp").c_str(), 1);
    // An off-screen platform with options (a screen size for screenshots,
    // "offscreen:configfile=screens.json") is kept; any other becomes the
    // plain off-screen one, so that no test opens a real window.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || std::string(platform).rfind("offscreen:", 0) != 0)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

TestEnvironment::~TestEnvironment()
{
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
}

ApplicationFactoryRegistration::ApplicationFactoryRegistration(ApplicationFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<QCoreApplication> CreateTestApplication(int& argc, char** argv)
{
    return Factory()(argc, argv);
}

} // namespace jx::test
