/*
 * Keeps the list of registered targets and the process-wide surroundings they run in: environment
 * variables, a temporary folder and one Qt application. The starters set the environment before
 * they construct the application, because Qt picks its platform plugin during construction.
 */
#include "FuzzTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace jx::fuzz {

namespace {

std::vector<Target>& TargetList()
{
    // Built on first use: targets register from static initialisers of other source files, and the
    // order between files is not fixed.
    static std::vector<Target> targets;
    return targets;
}

char** ApplicationArguments(int*& argc)
{
    // Static because Qt keeps references to argc and argv for as long as the application lives.
    static int count = 1;
    static char name[] = "fuzz";
    static char* arguments[] = {name, nullptr};
    argc = &count;
    return arguments;
}

// Made once and never destroyed: at exit Qt's own statics may already be gone.
template <class Application>
void StartApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    SetUpFuzzEnvironment();
    int* argc = nullptr;
    char** argv = ApplicationArguments(argc);
    new Application(*argc, argv);
}

} // namespace

void SetUpFuzzEnvironment()
{
    // The last argument 0 keeps a platform the caller has already chosen; the folders below are
    // replaced regardless.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("XDG_DATA_HOME", ProcessFolder().toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", ProcessFolder().toUtf8().constData(), 1);
}

void StartCoreApplication() { StartApplication<QCoreApplication>(); }

void StartGuiApplication() { StartApplication<QGuiApplication>(); }

bool RegisterTarget(const Target& target)
{
    TargetList().push_back(target);
    return true;
}

const std::vector<Target>& Targets() { return TargetList(); }

QString ProcessFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

QString WriteInputFile(const std::uint8_t* data, std::size_t size, const char* suffix)
{
    const QString path = QDir(ProcessFolder()).filePath(QStringLiteral("input") + QString::fromLatin1(suffix));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

} // namespace jx::fuzz
