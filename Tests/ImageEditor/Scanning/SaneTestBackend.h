// SANE's "test" backend for one test: a configuration folder whose dll.conf
// names only "test" (the system's backend list, with its network discovery,
// is never read) and whose test.conf sets the picture and faults the test
// wants. SANE reads the folder's name once per process, so every test uses
// the same folder and writes its own test.conf there (later lines win over
// the defaults written first); the backend reads it
// when the scanner layer starts SANE, so the layer is made after this
// object and ended before the next test writes its settings.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <string>

#include <dlfcn.h>

namespace jx::test {

class SaneTestBackend {
public:
    // Lines of test.conf after the defaults below, e.g. "depth 1".
    explicit SaneTestBackend(const std::string& settings = "")
    {
        Write("dll.conf", "test\n");
        // Every setting a test may change is written: the backend stays
        // loaded and keeps what an earlier test.conf set.
        Write("test.conf", "number_of_devices 2\nmode Gray\ndepth 8\nresolution 100\n"
                           "test-picture \"Grid\"\nhand-scanner false\nthree-pass false\n"
                           "read-limit false\nread-delay false\nread-status-code \"Default\"\n"
                           "fuzzy-parameters false\nppl-loss 0\ngeometry_max 200.0\n" +
                               settings + "\n");
    }

private:
    // In the test run's own temporary folder; no trailing colon, so the
    // system's folders are not searched after it.
    static const QString& Folder()
    {
        static const QString folder = [] {
            // A test program that set SANE's folder up already keeps it.
            const QString set = qEnvironmentVariable("SANE_CONFIG_DIR");
            const QString path = !set.isEmpty() && !set.contains(QLatin1Char(':'))
                                     ? set
                                     : QDir::temp().filePath(QStringLiteral("sane-test-backend"));
            QDir().mkpath(path);
            setenv("SANE_CONFIG_DIR", path.toLocal8Bit().constData(), 1);
            // The backend loses a read buffer after a failed or cancelled
            // scan; kept loaded for the whole run, the leak check can still
            // name it as the backend's (SaneLeakSuppressions.cpp). Where SANE
            // looks for its backends:
            for (const char* place : {"/usr/lib/x86_64-linux-gnu/sane", "/usr/lib/sane", "/usr/lib64/sane"})
                if (dlopen((std::string(place) + "/libsane-test.so.1").c_str(), RTLD_NOW | RTLD_NODELETE) != nullptr)
                    break;
            return path;
        }();
        return folder;
    }
    static void Write(const char* name, const std::string& text)
    {
        QFile file(Folder() + QLatin1Char('/') + QLatin1String(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QByteArray::fromStdString(text));
    }
};

} // namespace jx::test
