// Time-signature codes of a stave (0 none, 1 to 255 a symbol: 4 common
// time, 2 cut time; 256 and above numerator << 8 | denominator) and the
// numbers a time signature may carry.
#pragma once

namespace jx {

struct TDigitProfile;

constexpr int kTimeCommon = 4;
constexpr int kTimeCut = 2;

constexpr int TimeCode(int numerator, int denominator) { return numerator * 256 + denominator; }

// The number when a time signature may carry it as numerator
// (denominator), else 0. A lower 3, 6 or 9 reads as 8.
int ValidTimeSignatureNumerator(int number);
int ValidTimeSignatureDenominator(int number);

// Shape tests of the digit reader over a digit box's row profile (w and h
// the box's size, m the middle line's row in it).
bool IsOneShape(const TDigitProfile& rows, int w, int h, int m, int tolerance);
bool IsFourShape(const TDigitProfile& rows, int w, int h, int m);
// A four that hangs below the lines, as hand-drawn fonts set it: its bar
// at the box's middle or lower and only a thin stem under it. The bar's
// row, or -1 for another shape.
int HangingFourBar(const TDigitProfile& rows, int w, int h);

} // namespace jx
