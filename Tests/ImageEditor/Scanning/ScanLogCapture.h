// The log of the scanner layer while the object lives, written to a file of
// its own and read back as text.
#pragma once

#include "base/Logging.h"

#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace jx::test {

class ScanLogCapture {
public:
    ScanLogCapture() : m_path(m_folder.filePath(QStringLiteral("scan.log")).toStdString())
    {
        LoggingSettings settings;
        settings.destinations = LOG_TO_FILE;
        settings.logFile = m_path.c_str();
        settings.oldFileRule = DELETE_OLD_LOG_FILE;
        ApplyLoggingSettings(settings);
    }
    ~ScanLogCapture() { ResetLogging(); }
    ScanLogCapture(const ScanLogCapture&) = delete;
    ScanLogCapture& operator=(const ScanLogCapture&) = delete;

    std::string Text() const
    {
        QFile file(QString::fromStdString(m_path));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

private:
    QTemporaryDir m_folder;
    std::string m_path;
};

} // namespace jx::test
