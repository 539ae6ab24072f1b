// Reading and writing the options of an open SANE device, and the rule that
// snaps a wanted number to one the device accepts. Every call here must run
// under the SANE lock of the caller.
#pragma once

#include <sane/sane.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace jx {

// Of the values, the first not below the wanted one, or its predecessor when
// that is nearer (the larger when both are equally near); the largest when
// all lie below. Nothing for an empty list.
template <typename Number>
std::optional<Number> NearestInList(std::vector<Number> values, Number wanted)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const auto above = std::lower_bound(values.begin(), values.end(), wanted);
    if (above == values.end())
        return values.back();
    if (above == values.begin())
        return *above;
    const double up = static_cast<double>(*above) - static_cast<double>(wanted);
    const double down = static_cast<double>(wanted) - static_cast<double>(*(above - 1));
    return up <= down ? *above : *(above - 1);
}
// The wanted value held inside [minimum, maximum].
template <typename Number>
Number NearestInRange(Number minimum, Number maximum, Number wanted)
{
    return wanted > maximum ? maximum : wanted < minimum ? minimum : wanted;
}
// The option's legal value nearest to the wanted one, for integer and
// fixed-point options (fixed values exact, so that millimetres keep their
// fractions) with a word list or a range; nothing for any other option.
std::optional<double> NearestLegalValue(const SANE_Option_Descriptor& option, double wanted);
// Of the three standard modes (0 Lineart, 1 Gray, 2 Color), the offered one
// nearest to the wanted one, the richer when two are equally near; nothing
// when the list offers none of them.
std::optional<std::string> NearestScanMode(const SANE_String_Const* offered, int wanted);

// The index of the active, settable option of that name, or -1.
int FindSaneOption(SANE_Handle handle, const char* name);
// Writes a number to an integer option (rounded) or a fixed-point one. False
// when the device refused it.
bool SetSaneNumber(SANE_Handle handle, int index, double value);
bool SetSaneString(SANE_Handle handle, int index, const std::string& value);
// The current value of an integer or fixed-point option.
std::optional<double> GetSaneNumber(SANE_Handle handle, const char* name);

} // namespace jx
