// Lengths in pixels, inches and metres, and the paper sizes of scanning and
// recognition.
#pragma once

namespace jx {

enum LengthUnit : int {
    LENGTH_PIXELS = 0,
    LENGTH_INCHES = 1,
    LENGTH_METRES = 2,
};

// Converts a length between units; the resolution counts dots per inch or
// per metre, whichever unit the other side is. Unknown pairs give 0.0.
// Densities convert the other way round: dots per metre become dots per inch
// with (value, LENGTH_INCHES, LENGTH_METRES).
double ConvertLength(double value, int fromUnit, int toUnit, int resolution);

// Width and height in inches of paper row 0 (Letter), 1 (A4), 2 (Legal) or
// 3 (Letter); 0.0 for any other index.
double GetPaperWidth(int index);
double GetPaperHeight(int index);

} // namespace jx
