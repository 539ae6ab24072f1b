// How option doubles are kept in the profile and in score files: whole
// hundredths, rounded to the nearest and signed.
#pragma once

namespace jx {

// Saturates at the limits of a signed 32-bit integer.
int OptionHundredths(double value);
double OptionFromHundredths(int hundredths);

} // namespace jx
