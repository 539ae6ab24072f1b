/*
 * Classifies symbol codes by fixed ranges and converts some of them to digits, numbers and time
 * signatures. The character tests rest on code = character code - 31, so '0' (48) is 17, 'A' (65)
 * is 34 and 'a' (97) is 66. Time signatures go through one table, searched in both directions.
 */
#include "vantor/SymbolCode.h"

namespace vantor {

namespace {

struct TimeSignatureCode {
    SymbolCode code;
    int numerator;
    int denominator;
};

// Each code and each pair stands here once, so the two lookups undo each other. Pairs are matched
// as written, not reduced: 2/2 is 127 and 4/4 is 130.
constexpr TimeSignatureCode kTimeSignatureCodes[] = {
    {127, 2, 2}, {128, 2, 4}, {129, 3, 4}, {130, 4, 4}, {131, 3, 8}, {132, 6, 8},
    {152, 1, 2}, {153, 5, 8}, {154, 7, 8}, {155, 9, 8}, {156, 12, 8},
    {160, 5, 4}, {161, 6, 4}, {162, 7, 4}, {163, 2, 1}, {164, 4, 1}, {165, 3, 2}, {166, 4, 2},
};

} // namespace

bool IsDigitCode(SymbolCode code)
{
    return code >= 17 && code <= 26;
}

// 172 gives 1 and 190 gives 19, so 0 is free to mean "no number".
int NumberFromCode(SymbolCode code) { return code >= 172 && code <= 190 ? code - 171 : 0; }

int DigitFromCode(SymbolCode code) { return IsDigitCode(code) ? code - 17 : -1; }

bool IsLetterCode(SymbolCode code)
{
    return (code >= 34 && code <= 59) || (code >= 66 && code <= 91);
}

bool IsAlphanumericCode(SymbolCode code)
{
    return IsDigitCode(code) || IsLetterCode(code);
}

bool IsTallCharacter(SymbolCode code)
{
    // Digits, capitals and b, d, f, h, i, j, k, l, t.
    if (IsDigitCode(code) || (code >= 34 && code <= 59))
        return true;
    switch (code) {
    case 67: case 69: case 71: case 73: case 74: case 75: case 76: case 77: case 85:
        return true;
    default:
        return false;
    }
}

bool IsDescenderCharacter(SymbolCode code)
{
    // g, j, p, q, y.
    return code == 72 || code == 75 || code == 81 || code == 82 || code == 90;
}

std::pair<int, int> TimeSignatureFromCode(SymbolCode code)
{
    for (const TimeSignatureCode& entry : kTimeSignatureCodes) {
        if (entry.code == code)
            return {entry.numerator, entry.denominator};
    }
    return {-1, -1};
}

SymbolCode CodeFromTimeSignature(int numerator, int denominator)
{
    for (const TimeSignatureCode& entry : kTimeSignatureCodes) {
        if (entry.numerator == numerator && entry.denominator == denominator)
            return entry.code;
    }
    return kNoSymbol;
}

std::string FormatIntPair(int first, int second)
{
    return "[" + std::to_string(first) + " " + std::to_string(second) + "]";
}

} // namespace vantor
