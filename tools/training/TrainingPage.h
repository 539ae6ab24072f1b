// One page of the development set as training sees it: the picture the
// recognizer would get (white background, black ink) and the truth's staves
// and symbol boxes.
#pragma once

#include "vantor/Image.h"

#include <QString>

#include <string>
#include <vector>

namespace training {

struct TruthBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double CentreX() const { return (x0 + x1) / 2; }
    double CentreY() const { return (y0 + y1) / 2; }
    double Width() const { return x1 - x0; }
    double Height() const { return y1 - y0; }
};

struct TruthStave {
    std::vector<double> lines;   // y of the line centres, top down
    double left = 0, right = 0;
    double spacing = 0;
    double Top() const { return lines.front(); }
    double Bottom() const { return lines.back(); }
};

struct TruthToken {
    std::string kind;
    std::string value;           // written value, clef, signature, pedal kind ...
    bool grace = false;
    std::vector<TruthBox> boxes;
    // Drawn parts of a note or rest (a chord's go with its first note).
    std::vector<TruthBox> stems, flags, dots;
    // Ties and slurs: per box, "above" when the arc bends above its ends.
    std::vector<std::string> curves;
};

struct TrainingPage {
    QString name;                // file name of the truth, without folder
    std::string engraver;
    std::string font;
    vantor::Image image;
    std::vector<TruthStave> staves;
    std::vector<TruthToken> tokens;

    // The stave whose band is nearest to y; null when the page has none.
    const TruthStave* StaveAt(double y) const;
};

// Reads NAME.json and NAME-bw.tif from the folder. Throws std::runtime_error
// with the file's name when either does not read.
TrainingPage LoadTrainingPage(const QString& folder, const QString& truthName,
                              const std::string& engraver, const std::string& font);

} // namespace training
