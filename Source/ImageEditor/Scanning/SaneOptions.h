// Reading and writing the options of an open SANE device, and the rule that
// snaps a wanted number to one the device accepts. Every call here must run
// under the SANE lock of the caller.
#pragma once

#include <sane/sane.h>

#include <optional>
#include <string>
#include <vector>

namespace jx {

// Of the values, the first not below the wanted one, or its predecessor when
// that is nearer (the larger when both are equally near); the largest when
// all lie below. Nothing for an empty list.
std::optional<int> NearestInList(std::vector<int> values, int wanted);
// The wanted value held inside [minimum, maximum].
int NearestInRange(int minimum, int maximum, int wanted);
// The option's legal value nearest to the wanted one, for integer and
// fixed-point options (fixed values truncated) with a word list or a range;
// nothing for any other option.
std::optional<int> NearestLegalValue(const SANE_Option_Descriptor& option, int wanted);
// Of the three standard modes (0 Lineart, 1 Gray, 2 Color), the offered one
// nearest to the wanted one, the richer when two are equally near; nothing
// when the list offers none of them.
std::optional<std::string> NearestScanMode(const SANE_String_Const* offered, int wanted);

// The index of the active, settable option of that name, or -1.
int FindSaneOption(SANE_Handle handle, const char* name);
// Writes an integer to an integer or fixed-point option. False when the
// device refused it.
bool SetSaneNumber(SANE_Handle handle, int index, int value);
bool SetSaneString(SANE_Handle handle, int index, const std::string& value);
// The current value of an integer or fixed-point option.
std::optional<double> GetSaneNumber(SANE_Handle handle, const char* name);

} // namespace jx
