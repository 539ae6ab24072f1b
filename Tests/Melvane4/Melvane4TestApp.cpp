#include "Melvane4TestApp.h"

#include "AppIdentity.h"
#include "CMainFrame.h"

#include <TestEnvironment.h>

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace jx::test {

namespace {

// A main window whose frame cannot be loaded.
class Melvane4FailingFrame : public CMainFrame {
public:
    BOOL LoadFrame(UINT, DWORD, CWnd*, CCreateContext*) override { return FALSE; }
};

Melvane4TestApp* g_melvane4TestApp = nullptr;

std::vector<std::string>& Melvane4TestArguments()
{
    static std::vector<std::string> arguments;
    return arguments;
}

const ApplicationFactoryRegistration g_melvane4TestAppFactory([](int& argc, char** argv) {
    // A home folder inside the sandbox: the run marker and the documents
    // folder with the samples go there.
    const QString home = SandboxFolder() + QStringLiteral("/home");
    QDir().mkpath(home);
    setenv("HOME", home.toLocal8Bit().constData(), 1);
    // Scanners come from SANE's test backend alone: a configuration folder
    // whose backend list names only "test" (no trailing colon, so the
    // system's list with its network discovery is never read).
    const QString sane = SandboxFolder() + QStringLiteral("/sane");
    QDir().mkpath(sane);
    QFile backends(sane + QStringLiteral("/dll.conf"));
    if (backends.open(QIODevice::WriteOnly | QIODevice::Truncate))
        backends.write("test\n");
    backends.close();
    setenv("SANE_CONFIG_DIR", sane.toLocal8Bit().constData(), 1);
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(kProductTitle));

    std::vector<std::string>& arguments = Melvane4TestArguments();
    arguments.assign(1, argc > 0 ? argv[0] : "Melvane4Tests");
    const char* chosen = std::getenv("MELVANE_TEST_ARGS");
    if (chosen != nullptr) {
        for (const QString& argument : QString::fromUtf8(chosen).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            arguments.push_back(argument.toStdString());
    } else {
        arguments.push_back(SampleScorePath().toStdString());
    }
    static std::vector<char*> pointers;
    pointers.clear();
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    static int count = 0;
    count = static_cast<int>(arguments.size());

    auto app = std::make_unique<Melvane4TestApp>(count, pointers.data());
    const char* fail = std::getenv("MELVANE_TEST_FAIL_MAIN");
    app->m_bFailMainFrame = fail != nullptr && std::string(fail) == "1";
    // A known start: English chosen, launched once before, no start-up
    // windows. A first start asks for them.
    const char* first = std::getenv("MELVANE_TEST_FIRST_START");
    const bool firstStart = first != nullptr && std::string(first) == "1";
    app->WriteProfileString("Language", "Language", "English");
    app->WriteProfileInt("Settings", "92", firstStart ? 0 : 1);
    app->WriteProfileInt("Settings", "43", firstStart ? 1 : 0);
    // MIDI files open without the modal hint that they can become scores
    // (option 8345, kept under its id in hexadecimal).
    app->WriteProfileInt("Settings", "2099", 0);
    g_melvane4TestApp = app.get();
    return std::unique_ptr<QCoreApplication>(std::move(app));
});

} // namespace

CMainFrame* Melvane4TestApp::CreateMainFrame()
{
    return m_bFailMainFrame ? new Melvane4FailingFrame : CMelvane4App::CreateMainFrame();
}

Melvane4TestApp& TestApp() { return *g_melvane4TestApp; }

QString SampleScorePath() { return QStringLiteral(MELVANE_SOURCE_DIR "/samples/minuet.lnf"); }

QString SandboxFolder()
{
    // The test environment points TMPDIR into its sandbox.
    QDir temp(QString::fromLocal8Bit(std::getenv("TMPDIR")));
    temp.cdUp();
    return temp.absolutePath();
}

std::vector<std::string>& Melvane4Boxes::Texts()
{
    static std::vector<std::string> texts;
    return texts;
}

int& Melvane4Boxes::Answer()
{
    static int answer = IDOK;
    return answer;
}

int Melvane4Boxes::Show(const char* text, UINT /*type*/, UINT /*helpId*/)
{
    Texts().emplace_back(text);
    return Answer();
}

} // namespace jx::test
