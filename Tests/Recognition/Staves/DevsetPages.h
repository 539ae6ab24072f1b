// The committed pages of the development set with their truth, loaded into
// a page recognizer.
#pragma once

#include "GDI/ImageBuffer.h"
#include "GDI/TiffFile.h"
#include "Locator/PageRecognizer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace jx {

struct DevsetPage {
    QString name;
    QJsonObject truth;
    ImageBuffer* image = nullptr;

    DevsetPage() = default;
    DevsetPage(const DevsetPage&) = delete;
    DevsetPage& operator=(const DevsetPage&) = delete;
    ~DevsetPage() { ImageFree(image); }

    static QDir Folder() { return QDir(QStringLiteral(MELVANE_SOURCE_DIR "/tools/devset/subset")); }
    static QStringList Names()
    {
        return Folder().entryList({QStringLiteral("*-bw.tif")}, QDir::Files, QDir::Name);
    }

    // False when the page or its truth does not open.
    bool Load(const QString& pageName)
    {
        name = pageName;
        QFile truthFile(Folder().filePath(QString(pageName).replace(QStringLiteral("-bw.tif"), QStringLiteral(".json"))));
        if (!truthFile.open(QIODevice::ReadOnly))
            return false;
        truth = QJsonDocument::fromJson(truthFile.readAll()).object();
        TiffHandle* handle = TiffOpenRead(Folder().filePath(pageName).toUtf8().constData());
        if (!handle)
            return false;
        image = ImageAlloc();
        const bool loaded = LoadTiff(handle, image) == 0;
        TiffClose(handle);
        return loaded;
    }

    // Builds the run-length image in the recognizer (a set bit is ink).
    bool Build(CPageRecognizer& recognizer) const
    {
        recognizer.SetResolution(ImageGetXDpi(image));
        recognizer.SetPageSize(ImageGetWidth(image), ImageGetHeight(image), false);
        return recognizer.Image().Build(recognizer.Header(), ImageGetBits(image)) == 1;
    }
};

} // namespace jx
