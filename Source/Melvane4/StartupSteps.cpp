/*
 * Holds independent start-up helpers that return no error. The executable's folder lives in one
 * static string, empty until SetExecutableFolder is called. The other functions work on settings
 * and files, and give up quietly or go on to the next file when something fails.
 */
#include "StartupSteps.h"

#include "CWinApp.h"
#include "AfxState.h"
#include "FilesAndFolders.h"
#include "PageTemplatesFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdlib>

namespace jx {

namespace {

constexpr const char* kResetSection = "ResetToFactoryDefault";

CString& StartupExecutableFolder()
{
    static CString folder;
    return folder;
}

constexpr const char* kStartupSampleNames[] = {"Chorale.tif", "Fandango.tif", "Gluck.tif", "Nocturne.tif",
                                               "Waltz.tif"};

} // namespace

const CString& GetExecutableFolder() { return StartupExecutableFolder(); }

void SetExecutableFolder(const CString& folder) { StartupExecutableFolder() = folder; }

void ApplyFactoryResetRequest()
{
    CWinApp* app = AfxGetApp();
    // Section and key share one name; a missing value reads as 0, which means no request.
    if (app == nullptr || app->GetProfileInt(kResetSection, kResetSection, 0) == 0)
        return;
    QSettings settings;
    settings.clear();
    // Writes the cleared state out at once, so it does not depend on a later flush.
    settings.sync();
    // Cleared settings hold no language either, so the next step asks.
    QFile::remove(QString::fromUtf8(static_cast<const char*>(GetPageTemplatesPath(false))));
}

const char* const* GetSampleFileNames(int& count)
{
    count = static_cast<int>(std::size(kStartupSampleNames));
    return kStartupSampleNames;
}

void CopySampleFiles(const CString& sourceFolder, const CString& targetFolder)
{
    QDir().mkpath(QString::fromUtf8(static_cast<const char*>(targetFolder)));
    for (const char* name : kStartupSampleNames) {
        const QString target = QString::fromUtf8(static_cast<const char*>(targetFolder)) + QLatin1Char('/') + QLatin1String(name);
        QFile existing(target);
        if (existing.open(QIODevice::ReadOnly))
            continue;
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            continue;
        QFile in(QString::fromUtf8(static_cast<const char*>(sourceFolder)) + QLatin1Char('/') + QLatin1String(name));
        const QByteArray data = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        // The target was already created by opening it, so an unreadable or empty source and a
        // short write all end in its removal. A leftover file would pass for an existing sample on
        // the next run and block a new copy.
        if (data.isEmpty() || out.write(data) != data.size()) {
            out.close();
            out.remove();
        }
    }
}

void WriteRunMarker(bool withPath)
{
    const char* home = std::getenv("HOME");
    if (home == nullptr)
        return;
    const QString folder = QString::fromLocal8Bit(home) + QStringLiteral("/.halvorn");
    QDir().mkpath(folder);
    QFile marker(folder + QStringLiteral("/.jxmarkrun"));
    // Truncating matters when the new line is shorter than the old one, as the rest of an earlier
    // path would otherwise remain.
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QByteArray line = withPath ? QCoreApplication::applicationFilePath().toUtf8() : QByteArray();
    marker.write(line + '\n');
}

} // namespace jx
