// The development pages a trainer reads: the pages' manifest, the split of
// their engraver-font pairs, and a walk over every page with its split.
#pragma once

#include "CropSet.h"
#include "TrainingPage.h"

#include <QJsonObject>
#include <QString>

#include <functional>

namespace training {

// Throws std::runtime_error when the file does not read as a JSON object.
QJsonObject TrainReadJson(const QString& path);

// The split of an engraver-font pair: train, held out, else validation.
CropSplit TrainSplitOf(const QJsonObject& split, const QString& engraver, const QString& font);

// Loads every page PAGES/manifest.json lists, in its order, and hands it to
// `visit` with its split.
void ForEachTrainingPage(const QString& pagesFolder, const QString& splitPath,
                         const std::function<void(const TrainingPage&, CropSplit)>& visit);

} // namespace training
