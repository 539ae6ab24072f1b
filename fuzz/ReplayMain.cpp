// Replays the regression corpus of one fuzz target through the target's own
// entry points: `fuzz-replay TARGET FILE-OR-FOLDER...`. Each file must finish
// within the time limit, counted in the process's processor time so that a
// busy machine does not fail a file (and on the wall, more loosely, for a
// file that waits instead of working); a sanitizer report ends the process
// with its own failure. Prints "N passed, N failed".
#include "FuzzTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr qint64 kLimitMs = 2000;
constexpr qint64 kWallLimitMs = 10000;

qint64 ProcessorMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void CollectFiles(const QString& path, QStringList& files)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        const QDir folder(path);
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
            files.push_back(folder.filePath(name));
    } else {
        files.push_back(path);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "Usage: fuzz-replay TARGET FILE-OR-FOLDER...\n");
        return 2;
    }
    const jx::fuzz::Target* target = nullptr;
    for (const jx::fuzz::Target& candidate : jx::fuzz::Targets())
        if (std::strcmp(candidate.name, argv[1]) == 0)
            target = &candidate;
    if (target == nullptr) {
        std::fprintf(stderr, "No fuzz target named %s\n", argv[1]);
        return 2;
    }
    QStringList files;
    for (int i = 2; i < argc; ++i)
        CollectFiles(QString::fromLocal8Bit(argv[i]), files);
    if (files.isEmpty()) {
        std::fprintf(stderr, "No files to replay\n");
        return 2;
    }
    target->initialize();
    int passed = 0;
    int failed = 0;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::printf("FAILED %s: cannot be read\n", qPrintable(path));
            ++failed;
            continue;
        }
        const QByteArray bytes = file.readAll();
        std::printf("%s\n", qPrintable(QFileInfo(path).fileName()));
        std::fflush(stdout);
        QElapsedTimer timer;
        timer.start();
        const qint64 start = ProcessorMs();
        target->run(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
        const qint64 used = ProcessorMs() - start;
        const qint64 elapsed = timer.elapsed();
        if (used > kLimitMs || elapsed > kWallLimitMs) {
            std::printf("FAILED %s: took %lld ms of processor time (limit %lld ms), %lld ms on the wall (limit %lld ms)\n",
                        qPrintable(path), static_cast<long long>(used), static_cast<long long>(kLimitMs),
                        static_cast<long long>(elapsed), static_cast<long long>(kWallLimitMs));
            ++failed;
        } else {
            ++passed;
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
