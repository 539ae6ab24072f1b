// The committed pages of the development set with their truth, loaded into
// a page recognizer.
#pragma once

#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"
#include "GDI/TiffFile.h"
#include "Locator/PageRecognizer.h"
#include "PreparedPage.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

namespace jx {

// The rescaling and the degraders are the prepared page's, which the
// recognize tool shares; the truth's lengths times scale are pixels of the
// prepared image, and Map places the truth's points on it.
struct DevsetPage : CPreparedPage {
    QString name;
    QJsonObject truth;

    static QDir Folder() { return QDir(QStringLiteral(MELVANE_SOURCE_DIR "/tools/devset/subset")); }
    // The set's own thin scans, 1-bit pages whose stave lines the threshold
    // left 1.2 to 1.6 px thick, and a broken one (1.4 px, lines broken every
    // few pixels); read only as they are.
    static QDir ScansFolder() { return QDir(Folder().filePath(QStringLiteral("scans"))); }
    // Pages of the wide set engraved at 150 dpi, where the subset's own
    // 150-dpi pages are reduced from 300 dpi; read as they are.
    static QDir WideFolder() { return QDir(Folder().filePath(QStringLiteral("wide150"))); }
    static QStringList Names()
    {
        return Folder().entryList({QStringLiteral("*-bw.tif")}, QDir::Files, QDir::Name);
    }
    static QStringList ScanNames()
    {
        return ScansFolder().entryList({QStringLiteral("*-bw.tif")}, QDir::Files, QDir::Name);
    }

    // The layout of the page's score from the manifests: "single", "grand"
    // (a piano grand staff under a brace) or "duo" (two single-staff
    // parts); empty when the manifest does not list the page.
    static QString Layout(const QString& pageName)
    {
        static const std::map<QString, QString> layouts = [] {
            std::map<QString, QString> out;
            for (const QDir& folder : {Folder(), ScansFolder()}) {
                QFile file(folder.filePath(QStringLiteral("manifest.json")));
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QJsonArray pages
                    = QJsonDocument::fromJson(file.readAll()).object()[QStringLiteral("pages")].toArray();
                for (const auto& value : pages) {
                    const QJsonObject entry = value.toObject();
                    for (const auto& fileName : entry[QStringLiteral("files")].toArray())
                        out[fileName.toString()] = entry[QStringLiteral("layout")].toString();
                }
            }
            return out;
        }();
        const auto found = layouts.find(pageName);
        return found == layouts.end() ? QString() : found->second;
    }

    // What is done to a page after rescaling: nothing, a scanned copy with
    // thickened strokes, or a 1-bit scan whose thin lines broke up when it
    // was thresholded. A scan of the set's own (ScanNames) and a wide page
    // are read as they are, at their own resolution.
    enum Treatment { kClean = 0, kDegraded = 1, kThinScan = 2, kScanned = 3, kWide = 4 };

    // The pages a treatment applies to.
    static QStringList NamesFor(int treatment) { return treatment == kScanned ? ScanNames() : Names(); }

    // The page as the tests share it, prepared once per process: at dpi
    // (rescaled from the stored resolution when that differs) and, when
    // asked, degraded with a seed of its own for that page and resolution.
    // Null when the page cannot be opened or prepared. Callers only read it.
    static const DevsetPage* Shared(const QString& pageName, int dpi, int treatment)
    {
        static std::map<std::tuple<QString, int, int>, std::unique_ptr<DevsetPage>> prepared;
        const auto key = std::make_tuple(pageName, dpi, treatment);
        const auto found = prepared.find(key);
        if (found != prepared.end())
            return found->second.get();
        auto page = std::make_unique<DevsetPage>();
        const unsigned seed = static_cast<unsigned>(Names().indexOf(pageName)) * 16 + static_cast<unsigned>(dpi / 50);
        const QDir folder = treatment == kScanned ? ScansFolder() : treatment == kWide ? WideFolder() : Folder();
        const bool ready = page->Load(pageName, folder)
                           && (ImageGetXDpi(page->image) == dpi || page->Rescale(dpi))
                           && (treatment != kDegraded || page->Degrade(seed))
                           && (treatment != kThinScan || page->ThinScan(seed));
        if (!ready)
            page.reset();
        return (prepared[key] = std::move(page)).get();
    }

    // False when the page or its truth does not open.
    bool Load(const QString& pageName, const QDir& folder = Folder())
    {
        name = pageName;
        QFile truthFile(folder.filePath(QString(pageName).replace(QStringLiteral("-bw.tif"), QStringLiteral(".json"))));
        if (!truthFile.open(QIODevice::ReadOnly))
            return false;
        truth = QJsonDocument::fromJson(truthFile.readAll()).object();
        TiffHandle* handle = TiffOpenRead(folder.filePath(pageName).toUtf8().constData());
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
