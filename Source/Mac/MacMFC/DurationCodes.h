// The two-character duration codes of notes and rests, and their English
// (translated) description.
//
// A code is a letter for the duration class ('A'..'I' for a note of class
// 1..9, 'a'..'i' for a rest; class 1 is the double whole note, 9 the 128th)
// followed by '0' plus the number of augmentation dots. A sequence of
// symbols is the concatenation of their codes, e.g. "D0e1E0".
#pragma once

namespace jx {

class CString;

void AppendDurationCode(CString& codes, bool isRest, int durationClass, int dots);

// Names the distinct codes with how often they occur, e.g. "quarter notes and
// eighth dotted note"; notes come before rests, each by class, then dots.
CString DescribeDurationCodes(const CString& codes);

} // namespace jx
