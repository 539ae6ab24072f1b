// The numbering in which every net and recognition pass names what a picture
// shows: 2 .. 95 printable characters (character code - 31), 96 .. 170 music
// symbols, 171 "none of the classes", 172 .. 190 the numbers 1 to 19, and the
// further shapes 191 .. 208.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace vantor {

using SymbolCode = std::int32_t;

constexpr SymbolCode kNoSymbol = 0;
constexpr SymbolCode kRejectSymbol = 171;

bool IsTallCharacter(SymbolCode code);
bool IsDescenderCharacter(SymbolCode code);
bool IsAlphanumericCode(SymbolCode code);
bool IsDigitCode(SymbolCode code);
bool IsLetterCode(SymbolCode code);
// The number 1 to 19 a code names; 0 for any other code.
int NumberFromCode(SymbolCode code);
// The digit 0 to 9 a character code names; -1 for any other code.
int DigitFromCode(SymbolCode code);

// (numerator, denominator) of a time-signature code; (-1, -1) for any other.
std::pair<int, int> TimeSignatureFromCode(SymbolCode code);
// The code of a time signature; 0 when it has none.
SymbolCode CodeFromTimeSignature(int numerator, int denominator);

// "[first second]" in decimal, for diagnostic dumps.
std::string FormatIntPair(int first, int second);

} // namespace vantor
