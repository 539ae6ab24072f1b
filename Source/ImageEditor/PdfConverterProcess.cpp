#include "PdfToTiff.h"

#include "Threads/CMacProgressThread.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <signal.h>
#include <unistd.h>

#include <algorithm>

namespace jx {

namespace {

// How long the worker sleeps in the child's wait before it looks at Cancel.
constexpr int kConverterPollMs = 100;
// How long a killed converter may take to be reaped.
constexpr int kConverterReapMs = 5000;

CString& ConverterFolderSetting()
{
    static CString folder;
    return folder;
}

// The converter runs Ghostscript as a child of its own; it is started as the
// leader of a process group of its own, so that ending the group on Cancel
// or a failure leaves nothing of it writing the output.
void EndConverterGroup(QProcess& process, qint64 leader)
{
    ::kill(-static_cast<pid_t>(leader), SIGKILL);
    process.waitForFinished(kConverterReapMs);
}

} // namespace

void SetPdfConverterFolder(const CString& folder) { ConverterFolderSetting() = folder; }

CString GetPdfConverterFolder()
{
    const CString& folder = ConverterFolderSetting();
    return folder.IsEmpty() ? CString(QCoreApplication::applicationDirPath()) : folder;
}

std::string PdfConverterReason(const QByteArray& errors)
{
    // The converter's own last word on what went wrong.
    constexpr char kPrefix[] = "pdf2img64: ";
    const QList<QByteArray> lines = errors.split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (line->startsWith(kPrefix))
            return line->mid(static_cast<qsizetype>(sizeof kPrefix - 1)).trimmed().toStdString();
    return std::string();
}

bool RunPdfConverterProcess(const std::string& pdfPath, const std::string& tiffPath, CProgressInterface* progress,
                            std::string* reason)
{
    progress->SetText(CString(QCoreApplication::translate("ConvertPdfToTiff", "Converting PDF pages to TIFF pages")));
    const QString folder = QString(GetPdfConverterFolder());
    const QString program = folder + QLatin1Char('/') + QLatin1String(kPdfConverterProgram);
    if (!QFileInfo(program).isFile())
        return false;

    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProgram(program);
    process.setArguments({QStringLiteral("-r"), QStringLiteral("350"), QStringLiteral("-gray"),
                          QStringLiteral("-multipage"), QString::fromStdString(pdfPath),
                          QString::fromStdString(tiffPath)});
    // The converter's messages are kept, the last few kilobytes of them, for
    // the reason of a failure.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QByteArray errors;
    constexpr qsizetype kKeptErrorBytes = 8192;
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        errors += process.readAllStandardError();
        if (errors.size() > kKeptErrorBytes)
            errors = errors.right(kKeptErrorBytes);
    });
    process.setChildProcessModifier([] { ::setpgid(0, 0); });

    bool rangeOpened = false;
    bool processError = false;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
        const QByteArray output = process.readAllStandardOutput();
        const auto [page, count] = ParsePdfConverterProgress(std::string(output.constData(), output.size()));
        if (!rangeOpened) {
            // A range holds at least one step, whatever a line claims.
            progress->BeginRange(std::max(count, 1));
            rangeOpened = true;
        }
        progress->SetStep(page);
    });
    QObject::connect(&process, &QProcess::errorOccurred, [&](QProcess::ProcessError) { processError = true; });

    process.start(QIODevice::ReadWrite);
    const qint64 leader = process.processId();
    bool converted = false;
    for (;;) {
        if (process.waitForFinished(kConverterPollMs)) {
            if (rangeOpened)
                progress->EndRange();
            // A converter that says it failed has failed, whatever it wrote.
            converted = process.exitStatus() == QProcess::NormalExit && !processError && process.exitCode() == 0;
            break;
        }
        if (process.error() != QProcess::Timedout || progress->IsCancelled())
            break;
    }
    // A converter that never started wrote nothing: a file at the output
    // path is not its own.
    if (!converted && leader > 0 && process.error() != QProcess::FailedToStart) {
        EndConverterGroup(process, leader);
        // A partial file would be offered as a finished conversion next time.
        QFile::remove(QString::fromStdString(tiffPath));
    }
    if (!converted && reason != nullptr) {
        errors += process.readAllStandardError();
        *reason = PdfConverterReason(errors);
    }
    return converted;
}

} // namespace jx
