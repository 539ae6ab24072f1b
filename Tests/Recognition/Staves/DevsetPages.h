// The committed pages of the development set with their truth, loaded into
// a page recognizer.
#pragma once

#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"
#include "GDI/TiffFile.h"
#include "Locator/PageRecognizer.h"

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

    // The layout of the page's score from the manifest: "single", "grand"
    // (a piano grand staff under a brace) or "duo" (two single-staff
    // parts); empty when the manifest does not list the page.
    static QString Layout(const QString& pageName)
    {
        static const std::map<QString, QString> layouts = [] {
            std::map<QString, QString> out;
            QFile file(Folder().filePath(QStringLiteral("manifest.json")));
            if (!file.open(QIODevice::ReadOnly))
                return out;
            const QJsonArray pages = QJsonDocument::fromJson(file.readAll()).object()[QStringLiteral("pages")].toArray();
            for (const auto& value : pages) {
                const QJsonObject entry = value.toObject();
                for (const auto& fileName : entry[QStringLiteral("files")].toArray())
                    out[fileName.toString()] = entry[QStringLiteral("layout")].toString();
            }
            return out;
        }();
        const auto found = layouts.find(pageName);
        return found == layouts.end() ? QString() : found->second;
    }

    // What is done to a page after rescaling: nothing, a scanned copy with
    // thickened strokes, or a 1-bit scan whose thin lines broke up when it
    // was thresholded.
    enum Treatment { kClean = 0, kDegraded = 1, kThinScan = 2 };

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
        const bool ready = page->Load(pageName) && (ImageGetXDpi(page->image) == dpi || page->Rescale(dpi))
                           && (treatment != kDegraded || page->Degrade(seed))
                           && (treatment != kThinScan || page->ThinScan(seed));
        if (!ready)
            page.reset();
        return (prepared[key] = std::move(page)).get();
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

    // The page at another resolution, with the truth's lengths scaled alike:
    // halved with the image library's reduction, doubled pixel for pixel.
    bool Rescale(int dpi)
    {
        const int from = ImageGetXDpi(image);
        const int width = ImageGetWidth(image) * dpi / from;
        const int rows = ImageGetHeight(image) * dpi / from;
        ImageBuffer* scaled = nullptr;
        if (dpi < from) {
            scaled = ImageScaleBilevel(image, width, rows, 200);
        } else {
            if (dpi != 2 * from)
                return false;
            scaled = ImageNew(rows, width);
            if (scaled) {
                // Each source byte becomes two: every bit twice.
                std::array<std::uint16_t, 256> doubled{};
                for (int byte = 0; byte < 256; ++byte)
                    for (int bit = 0; bit < 8; ++bit)
                        if (byte >> bit & 1)
                            doubled[static_cast<std::size_t>(byte)] |= static_cast<std::uint16_t>(3u << (2 * bit));
                const int sourceBytes = (ImageGetWidth(image) + 7) / 8;
                for (int y = 0; y < rows; ++y) {
                    const BYTE* in = ImageGetRow(image, y / 2);
                    BYTE* out = ImageGetRow(scaled, y);
                    std::fill(out, out + ImageGetStride(scaled), BYTE{0});
                    for (int i = 0; i < sourceBytes; ++i) {
                        const std::uint16_t pair = doubled[in[i]];
                        out[2 * i] = static_cast<BYTE>(pair >> 8);
                        out[2 * i + 1] = static_cast<BYTE>(pair);
                    }
                }
            }
        }
        if (!scaled)
            return false;
        ImageSetXDpi(scaled, dpi);
        ImageSetYDpi(scaled, dpi);
        ImageFree(image);
        image = scaled;
        scale = scale * dpi / from;
        return true;
    }

    // Rounds as std::lround does, without its library call per pixel.
    static int RoundHalfAway(double value) { return static_cast<int>(value >= 0 ? value + 0.5 : value - 0.5); }

    // A scanned-looking copy from a seed: turned about the page centre by
    // up to half a degree, strokes thickened by a row, and specks of ink
    // strewn over the page.
    bool Degrade(unsigned seed)
    {
        std::mt19937 random(seed);
        if (!Turn(std::uniform_real_distribution<double>(-0.5, 0.5)(random)))
            return false;
        const int width = ImageGetWidth(image), rows = ImageGetHeight(image);
        const int stride = ImageGetStride(image);
        for (int y = rows - 1; y > 0; --y) {
            BYTE* row = ImageGetRow(image, y);
            const BYTE* above = ImageGetRow(image, y - 1);
            for (int i = 0; i < stride; ++i)
                row[i] |= above[i];
        }
        const int specks = width * rows / 4000;
        for (int i = 0; i < specks; ++i)
            ImageFillRect(image, static_cast<int>(random() % width), static_cast<int>(random() % rows),
                          1 + random() % 3, 1 + random() % 3, true);
        return true;
    }

    // A 1-bit scan of thin lines: turned like Degrade, then every vertical
    // run of one or two pixels (stave lines, thin strokes) loses a pixel at
    // random, so lines come out 1 to 2 pixels thick (about 1.2 to 1.6 on
    // average) and broken into dashes and dots where a pixel row vanished.
    bool ThinScan(unsigned seed)
    {
        std::mt19937 random(seed);
        if (!Turn(std::uniform_real_distribution<double>(-0.5, 0.5)(random)))
            return false;
        const int width = ImageGetWidth(image), rows = ImageGetHeight(image);
        const auto bit = [](BYTE* row, int x) { return (row[x / 8] >> (7 - x % 8)) & 1; };
        const auto clear = [](BYTE* row, int x) { row[x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8))); };
        std::uniform_int_distribution<int> percent(0, 99);
        for (int y = 1; y + 2 < rows; ++y) {
            BYTE* above = ImageGetRow(image, y - 1);
            BYTE* row = ImageGetRow(image, y);
            BYTE* below = ImageGetRow(image, y + 1);
            BYTE* under = ImageGetRow(image, y + 2);
            for (int x = 0; x < width; ++x) {
                if (!bit(row, x) || bit(above, x))
                    continue;
                if (!bit(below, x)) {
                    if (percent(random) < 25)
                        clear(row, x);
                } else if (!bit(under, x) && percent(random) < 60) {
                    clear(percent(random) < 50 ? row : below, x);
                }
            }
        }
        return true;
    }

    // The page turned about its centre; positive degrees turn the right
    // side down.
    bool Turn(double degrees)
    {
        const int width = ImageGetWidth(image), rows = ImageGetHeight(image);
        ImageBuffer* turned = ImageNew(rows, width);
        if (!turned)
            return false;
        ImageSetXDpi(turned, ImageGetXDpi(image));
        ImageSetYDpi(turned, ImageGetYDpi(image));
        centreX = width / 2.0;
        centreY = rows / 2.0;
        cosine = std::cos(degrees * 3.14159265358979 / 180);
        sine = std::sin(degrees * 3.14159265358979 / 180);
        // Row addresses looked up once: the lookup per pixel cost more than
        // the turn itself.
        std::vector<const BYTE*> sourceRows(static_cast<std::size_t>(rows));
        for (int y = 0; y < rows; ++y)
            sourceRows[static_cast<std::size_t>(y)] = ImageGetRow(image, y);
        const auto ink = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < width && y < rows
                   && (sourceRows[static_cast<std::size_t>(y)][x / 8] >> (7 - x % 8) & 1);
        };
        for (int y = 0; y < rows; ++y) {
            BYTE* out = ImageGetRow(turned, y);
            std::fill(out, out + ImageGetStride(turned), BYTE{0});
            for (int x = 0; x < width; ++x) {
                // The source of each pixel: the inverse of Map.
                const double dx = x - centreX, dy = y - centreY;
                const int sx = RoundHalfAway(centreX + dx * cosine + dy * sine);
                const int sy = RoundHalfAway(centreY - dx * sine + dy * cosine);
                if (ink(sx, sy))
                    out[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            }
        }
        ImageFree(image);
        image = turned;
        return true;
    }

    // Where a point of the (scaled) truth lies on the current image.
    void Map(double& x, double& y) const
    {
        const double dx = x - centreX, dy = y - centreY;
        x = centreX + dx * cosine - dy * sine;
        y = centreY + dx * sine + dy * cosine;
    }

    double centreX = 0, centreY = 0, cosine = 1, sine = 0;

    // Truth lengths times this give pixels of the current image.
    double scale = 1.0;

    // Builds the run-length image in the recognizer (a set bit is ink).
    bool Build(CPageRecognizer& recognizer) const
    {
        recognizer.SetResolution(ImageGetXDpi(image));
        recognizer.SetPageSize(ImageGetWidth(image), ImageGetHeight(image), false);
        return recognizer.Image().Build(recognizer.Header(), ImageGetBits(image)) == 1;
    }
};

} // namespace jx
