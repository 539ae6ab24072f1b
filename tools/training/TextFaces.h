// Debian's text faces that the drawn-text training lines are set in, and
// the pieces every drawer of such lines needs.
#pragma once

#include "CropSet.h"

#include <QFont>
#include <QImage>
#include <QRect>

#include <string>

namespace training {

struct TextFace {
    const char* family;
    bool italic;
    bool bold;
    CropSplit split;
};

// The face at a pixel size, without kerning (each character is drawn alone).
QFont TextFaceFont(const TextFace& face, int pixelSize);
// "Family Style", for the manifest.
std::string TextFaceName(const TextFace& face);
// The box of the pixels darker than the threshold; empty when there are none.
QRect TextInkBox(const QImage& picture, int threshold);

} // namespace training
