// Where each net's consumer cuts its picture, placed at the truth: the
// windows of a page that show one of the net's classes, and windows of the
// same geometry over everything else (other symbols, bare stave lines,
// stems, beams, text) that show none of them.
#pragma once

#include "TrainingPage.h"
#include "vantor/NetCatalogue.h"
#include "vantor/SymbolData.h"

#include <random>
#include <string>
#include <vector>

namespace training {

// SingleDigitsNet's window is the digit box grown by this much each way.
constexpr double kDigitWindowGrowth = 1.5;

struct CropWindow {
    vantor::Rect rect;
    int label = 0;              // output index; the reject class or kNoClass for none
    bool jitter = false;        // a positive that may be cut shifted and scaled
    bool reduced = false;       // a small positive also cut at reduced resolutions
};

// The nets this tool can cut crops for, by table name ("noteheadsNet" ...).
std::vector<std::string> TrainableNetNames();
bool IsTrainableNet(const std::string& name);
vantor::NetKind NetKindNamed(const std::string& name);

// The windows of one page for the named net. `rng` places the windows on
// bare staves.
std::vector<CropWindow> PageWindows(const std::string& net, const TrainingPage& page, std::mt19937& rng);

// The window shifted and scaled by up to a tenth of its size.
vantor::Rect JitterWindow(const vantor::Rect& rect, std::mt19937& rng);

} // namespace training
