/*
 * Reads the page manifest and the split file, then loads the listed pages one at a time and hands
 * each to a callback with the split of its engraver-font pair. The pair decides the split, so
 * pages of one pair land on the same side. Both JSON files are read before the first page loads,
 * so an unreadable one throws before the callback has run.
 */
#include "PageManifest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace training {

namespace {

bool PairIn(const QJsonArray& pairs, const QString& engraver, const QString& font)
{
    for (const auto& pair : pairs) {
        const QJsonArray p = pair.toArray();
        if (p.at(0).toString() == engraver && p.at(1).toString() == font)
            return true;
    }
    return false;
}

} // namespace

QJsonObject TrainReadJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        throw std::runtime_error("not a JSON object: " + path.toStdString());
    return document.object();
}

CropSplit TrainSplitOf(const QJsonObject& split, const QString& engraver, const QString& font)
{
    // "held_out" is a single [engraver, font] pair, whereas "train" is a list of such pairs.
    const QJsonArray heldOut = split.value(QStringLiteral("held_out")).toArray();
    // The train list is checked first, so a pair named in both places counts as training.
    if (PairIn(split.value(QStringLiteral("train")).toArray(), engraver, font))
        return CropSplit::Train;
    if (heldOut.at(0).toString() == engraver && heldOut.at(1).toString() == font)
        return CropSplit::HeldOut;
    return CropSplit::Validation;
}

void ForEachTrainingPage(const QString& pagesFolder, const QString& splitPath,
                         const std::function<void(const TrainingPage&, CropSplit)>& visit)
{
    const QJsonObject split = TrainReadJson(splitPath);
    const QJsonObject manifest = TrainReadJson(pagesFolder + QStringLiteral("/manifest.json"));
    for (const auto& entry : manifest.value(QStringLiteral("pages")).toArray()) {
        const QJsonObject p = entry.toObject();
        const QString engraver = p.value(QStringLiteral("engraver")).toString();
        const QString font = p.value(QStringLiteral("font")).toString();
        QString truthName;
        // There is no break here: of several .json names the last one wins.
        for (const auto& f : p.value(QStringLiteral("files")).toArray())
            if (f.toString().endsWith(QStringLiteral(".json")))
                truthName = f.toString();
        if (truthName.isEmpty())
            continue;
        // The page lives for one turn of the loop, so a visitor must copy what it wants to keep.
        const TrainingPage page = LoadTrainingPage(pagesFolder, truthName, engraver.toStdString(), font.toStdString());
        visit(page, TrainSplitOf(split, engraver, font));
    }
}

} // namespace training
