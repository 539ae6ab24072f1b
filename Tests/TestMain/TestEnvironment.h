// The sandbox every test run lives in, and the application object the tests
// run under.
#pragma once

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <string>

namespace jx::test {

// Points the user's configuration, data, cache and temporary folders at a
// fresh folder for the length of the run, and selects the off-screen Qt
// platform, so no test touches a user's settings or files.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    const std::string& Root() const { return m_root; }

private:
    std::string m_root;
};

// Makes the process's one application object. A test executable whose layer
// has an application class of its own installs a factory for it by defining a
// static ApplicationFactoryRegistration.
using ApplicationFactory = std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)>;

struct ApplicationFactoryRegistration {
    explicit ApplicationFactoryRegistration(ApplicationFactory factory);
};

std::unique_ptr<QCoreApplication> CreateTestApplication(int& argc, char** argv);

} // namespace jx::test
