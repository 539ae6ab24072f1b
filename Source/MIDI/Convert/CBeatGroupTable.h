// How many units of a meter's denominator one automatic beam group spans:
// the score's beaming asks the MIDI link, which answers from this table.
#pragma once

namespace jx {

class CBeatGroupTable {
public:
    // Unknown denominators give 2; a known one gives its numerator's entry,
    // else its own default.
    static int Get(int numerator, int denominator);
};

} // namespace jx
