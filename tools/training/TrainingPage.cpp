/*
 * Loads one development page from its truth JSON and the matching 1-bit TIFF, and finds the stave
 * nearest to a height. The truth is read first, then the picture, and a failure in either throws,
 * so a caller never receives a half-filled page. Staves are filtered while loading, and the stave
 * lookup relies on that, since a stave's top and bottom are its first and last line.
 */
#include "TrainingPage.h"

#include "GDI/ImageBuffer.h"
#include "GDI/TiffFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace training {

// Distance is 0 inside a stave, otherwise the gap to its nearer outer line. With staves at 100 to
// 140 and 200 to 240, y 160 picks the first (20 against 40); at 170 both are 30 away and the
// earlier one stays. The pointer leads into the page's own list, so it must not outlive the page
// or a change to its staves.
const TruthStave* TrainingPage::StaveAt(double y) const
{
    const TruthStave* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    for (const TruthStave& stave : staves) {
        const double distance = y < stave.Top() ? stave.Top() - y : (y > stave.Bottom() ? y - stave.Bottom() : 0.0);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &stave;
        }
    }
    return best;
}

namespace {

// A 1-bit page (a set bit is ink, most significant bit first) as the grey
// picture the recognizer classifies: ink 0, background 255.
vantor::Image TrainingPageGrey(const jx::ImageBuffer* bits)
{
    const int width = jx::ImageGetWidth(bits);
    const int height = jx::ImageGetHeight(bits);
    vantor::Image grey(width, height, 1, 1, 255);
    for (int y = 0; y < height; ++y) {
        const jx::BYTE* row = jx::ImageGetRow(bits, y);
        // Output rows are taken as packed, one byte per pixel without padding. The grey picture
        // starts as background, so only ink is written: x 10 tests byte 1 with mask 0x20.
        std::uint8_t* out = grey.Data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            if (row[x >> 3] & (0x80 >> (x & 7)))
                out[x] = 0;
    }
    return grey;
}

// The order is left, top, right, bottom; a missing or non-numeric entry reads as 0.
TruthBox TrainingBoxFrom(const QJsonArray& a)
{
    return {a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble()};
}

} // namespace

TrainingPage LoadTrainingPage(const QString& folder, const QString& truthName,
                              const std::string& engraver, const std::string& font)
{
    TrainingPage page;
    page.name = truthName;
    page.engraver = engraver;
    page.font = font;
    const QDir dir(folder);
    QFile truthFile(dir.filePath(truthName));
    if (!truthFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + truthFile.fileName().toStdString());
    // Text that does not parse gives an empty object too, so broken JSON ends in the same
    // exception as an empty truth.
    const QJsonObject truth = QJsonDocument::fromJson(truthFile.readAll()).object();
    if (truth.isEmpty())
        throw std::runtime_error("no truth in " + truthFile.fileName().toStdString());

    for (const auto& value : truth.value(QStringLiteral("staves")).toArray()) {
        const QJsonObject s = value.toObject();
        TruthStave stave;
        for (const auto& line : s.value(QStringLiteral("lines")).toArray())
            stave.lines.push_back(line.toDouble());
        stave.left = s.value(QStringLiteral("left")).toDouble();
        stave.right = s.value(QStringLiteral("right")).toDouble();
        stave.spacing = s.value(QStringLiteral("spacing")).toDouble();
        // Other staves are dropped silently. The lines must not be empty for the stave lookup, and
        // the window code scales its limits by the spacing.
        if (stave.lines.size() == 5 && stave.spacing > 0)
            page.staves.push_back(stave);
    }
    for (const auto& value : truth.value(QStringLiteral("tokens")).toArray()) {
        const QJsonObject t = value.toObject();
        TruthToken token;
        token.kind = t.value(QStringLiteral("kind")).toString().toStdString();
        const QJsonValue v = t.value(QStringLiteral("value"));
        // The truth may hold text or a number: a whole number 4 becomes the text 4, and a missing
        // value an empty string.
        token.value = v.isString() ? v.toString().toStdString()
                                   : (v.isDouble() ? std::to_string(v.toInt()) : std::string());
        token.grace = t.value(QStringLiteral("grace")).toBool();
        for (const auto& box : t.value(QStringLiteral("boxes")).toArray())
            token.boxes.push_back(TrainingBoxFrom(box.toArray()));
        // An absent list reads as empty, which is how a note without a drawn stem is recognised
        // later.
        for (const auto& box : t.value(QStringLiteral("stem")).toArray())
            token.stems.push_back(TrainingBoxFrom(box.toArray()));
        for (const auto& box : t.value(QStringLiteral("flag")).toArray())
            token.flags.push_back(TrainingBoxFrom(box.toArray()));
        for (const auto& box : t.value(QStringLiteral("dots")).toArray())
            token.dots.push_back(TrainingBoxFrom(box.toArray()));
        for (const auto& curve : t.value(QStringLiteral("curves")).toArray())
            token.curves.push_back(curve.toString().toStdString());
        page.tokens.push_back(std::move(token));
    }

    QString tiffName = truthName;
    // page7.json leads to page7-bw.tif, so the truth name has to carry the .json ending.
    tiffName.replace(QStringLiteral(".json"), QStringLiteral("-bw.tif"));
    const std::string tiffPath = dir.filePath(tiffName).toStdString();
    jx::TiffHandle* handle = jx::TiffOpenRead(tiffPath.c_str());
    if (!handle)
        throw std::runtime_error("cannot open " + tiffPath);
    std::unique_ptr<jx::ImageBuffer, void (*)(jx::ImageBuffer*)> bits(jx::ImageAlloc(), jx::ImageFree);
    // The result is kept so that the handle is closed before anything throws; the buffer frees
    // itself on every path.
    const bool loaded = bits && jx::LoadTiff(handle, bits.get()) == 0;
    jx::TiffClose(handle);
    if (!loaded || jx::ImageGetBitCount(bits.get()) != 1)
        throw std::runtime_error("not a 1-bit page: " + tiffPath);
    // The conversion reads eight pixels from each byte, so it may run only after the bit count has
    // been checked.
    page.image = TrainingPageGrey(bits.get());
    return page;
}

} // namespace training
