/*
 * Converts lengths by picking the factor for each pair of units, and looks up paper sizes in a
 * fixed table whose two getters share one bounds check.
 */
#include "Units.h"

namespace jx {

namespace {

constexpr double kMetresPerInch = 0.0254;

struct PaperSize {
    double width;
    double height;
};

constexpr PaperSize kPaperSizes[] = {
    {8.5, 11.0},
    {8.284, 11.716},
    {8.5, 14.0},
    {8.5, 11.0},
};

const PaperSize* FindPaper(int index)
{
    if (index < 0 || index >= static_cast<int>(sizeof(kPaperSizes) / sizeof(kPaperSizes[0])))
        return nullptr;
    return &kPaperSizes[index];
}

} // namespace

// At 300 dots per inch, 600 pixels become 2 inches; the value is a double, so the division keeps
// fractions. For a density, 11811 dots per metre times 0.0254 gives about 300 dots per inch.
double ConvertLength(double value, int fromUnit, int toUnit, int resolution)
{
    // Equal units return first, so even an unknown unit converts to itself.
    if (fromUnit == toUnit)
        return value;
    switch (fromUnit) {
    case LENGTH_PIXELS:
        if (toUnit == LENGTH_INCHES || toUnit == LENGTH_METRES)
            return value / resolution;
        break;
    case LENGTH_INCHES:
        if (toUnit == LENGTH_PIXELS)
            return value * resolution;
        if (toUnit == LENGTH_METRES)
            return value * kMetresPerInch;
        break;
    case LENGTH_METRES:
        if (toUnit == LENGTH_PIXELS)
            return value * resolution;
        if (toUnit == LENGTH_INCHES)
            return value / kMetresPerInch;
        break;
    default:
        break;
    }
    return 0.0;
}

double GetPaperWidth(int index)
{
    const PaperSize* paper = FindPaper(index);
    return paper ? paper->width : 0.0;
}

double GetPaperHeight(int index)
{
    const PaperSize* paper = FindPaper(index);
    return paper ? paper->height : 0.0;
}

} // namespace jx
