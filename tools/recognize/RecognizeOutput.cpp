/*
 * Checks an output path, then writes a score or the recognized tokens to it. MusicXML parts and
 * tokens reach their final names only after being written in full under other names. Callers go by
 * the returned bool, since WriteScore fills in the error before it starts.
 */
#include "RecognizeOutput.h"

#include "Core/CLnfWriter.h"
#include "MusicXmlExporter.h"
#include "Skeleton/CScore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <cstdio>
#include <vector>

namespace jx {

bool CanWriteOutput(const std::string& path, std::string& error)
{
    // The folder must be writable even when the file exists, because new files are made in it and
    // renamed. A path that passes leaves error untouched.
    const QFileInfo file(QString::fromStdString(path));
    const QFileInfo folder(file.absolutePath());
    if (file.isDir())
        error = "Cannot write " + path + ": it is a folder";
    else if (!folder.isDir())
        error = "Cannot write " + path + ": its folder does not exist";
    else if (!folder.isWritable() || (file.exists() && !file.isWritable()))
        error = "Cannot write " + path + ": permission denied";
    else
        return true;
    return false;
}

bool WriteScore(CScore& score, const std::string& path, std::string& error)
{
    error = "Cannot write " + path;
    if (QFileInfo(QString::fromStdString(path)).suffix().toLower() == "lnf") {
        CLnfWriter writer{CString(path.c_str())};
        score.Write(writer, false);
        return writer.SaveToFile() != FALSE;
    }
    // Each part into a file beside its output, renamed once all are whole.
    const QFileInfo target(QString::fromStdString(path));
    // For out.musicxml and process 1234 this is .out.1234.partial.musicxml, in the target's own
    // folder so that the rename stays on one file system.
    const QString temporary = target.dir().filePath(QStringLiteral(".%1.%2.partial.musicxml")
                                                        .arg(target.completeBaseName())
                                                        .arg(QCoreApplication::applicationPid()));
    const std::size_t parts = score.GetPartCount();
    std::vector<std::pair<std::string, std::string>> renames;
    // A score without parts counts as a failure.
    bool written = parts > 0;
    for (std::size_t part = 0; part < parts && written; ++part) {
        const int index = static_cast<int>(part);
        CMusicXmlExporter exporter(score, CString(temporary.toUtf8().constData()));
        // Listed before the export, so a part that fails halfway has its file removed below.
        renames.emplace_back(CMusicXmlExporter::PartFilePath(CString(temporary.toUtf8().constData()), index, parts)
                                 .ToStdString(),
                             CMusicXmlExporter::PartFilePath(CString(path.c_str()), index, parts).ToStdString());
        written = exporter.Prepare(index) && exporter.ExportPart(nullptr, index);
    }
    // A failed rename clears written too, and the temporary files after it are removed.
    for (const auto& [from, to] : renames) {
        if (written)
            written = std::rename(from.c_str(), to.c_str()) == 0;
        else
            std::remove(from.c_str());
    }
    return written;
}

bool WriteTokens(const QJsonArray& pages, const std::string& path, std::string& error)
{
    QSaveFile file(QString::fromStdString(path));
    // Until commit succeeds, a file already at the path keeps its old contents.
    if (file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(pages).toJson(QJsonDocument::Indented)) >= 0
        && file.commit())
        return true;
    error = "Cannot write " + path + ": " + file.errorString().toStdString();
    return false;
}

} // namespace jx
