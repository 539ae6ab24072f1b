/*
 * Rates measured features by trapezoid membership into one weighted mean, and separately keeps a
 * capped list of stave objects sorted by left, then top.
 */
#include "Clefs/ClefTypes.h"

#include <algorithm>

namespace jx {

double ScoreFuzzyFeatures(TFuzzyFeature* features, int count)
{
    if (count < 1)
        return 0;
    double sum = 0;
    double weights = 0;
    // The last entry is no feature but receives the total. With lo 2 and coreLo 4, a value of 3
    // rates 0.5.
    for (int i = 0; i + 1 < count; ++i) {
        TFuzzyFeature& f = features[i];
        const double v = f.value;
        if (v < f.lo || v > f.hi)
            f.rating = 0;
        else if (v >= f.coreLo && v <= f.coreHi)
            f.rating = 1;
        else if (v < f.coreLo)
            f.rating = f.coreLo - f.lo < 1e-5 ? 0.5 : (v - f.lo) / (f.coreLo - f.lo);
        else
            f.rating = f.hi - f.coreHi < 1e-5 ? 0.5 : (f.hi - v) / (f.hi - f.coreHi);
        sum += f.weight * f.rating;
        weights += f.weight;
    }
    TFuzzyFeature& total = features[count - 1];
    total.value = total.rating = weights <= 1e-5 ? 0 : sum / weights;
    return total.rating;
}

bool InsertStaveObject(std::vector<TShortRect>& objects, const TShortRect& rect)
{
    if (objects.size() >= TClefWork::kMaxObjects)
        return false;
    // Needs a list already in this order; an equal rectangle goes in after those present.
    const auto at = std::upper_bound(objects.begin(), objects.end(), rect, [](const TShortRect& a, const TShortRect& b) {
        return a.left != b.left ? a.left < b.left : a.top < b.top;
    });
    objects.insert(at, rect);
    return true;
}

} // namespace jx
