/*
 * Fits wanted numbers and scan modes to what a SANE device offers, and reads and writes its
 * options. A write takes two steps: FindSaneOption turns a name into an index, and SetSaneNumber
 * or SetSaneString fetches the descriptor at that index again and checks its type and size before
 * sending the value. GetSaneNumber does its own search by name. Failures come back as false, -1 or
 * an empty optional.
 */
#include "SaneOptions.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace jx {

namespace {

// A word of an option as a number: fixed-point values exact.
double SaneWordAsNumber(SANE_Value_Type type, SANE_Word word)
{
    // Fixed-point words carry 16 fractional bits, so the word 98304 stands for 1.5.
    return type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : static_cast<double>(word);
}

// The position in this array is the mode's rank, which NearestScanMode measures distances in, so
// the order matters.
const std::array<const char*, 3> kSaneModes = {SANE_VALUE_SCAN_MODE_LINEART, SANE_VALUE_SCAN_MODE_GRAY,
                                               SANE_VALUE_SCAN_MODE_COLOR};

} // namespace

std::optional<double> NearestLegalValue(const SANE_Option_Descriptor& option, double wanted)
{
    if (option.type != SANE_TYPE_INT && option.type != SANE_TYPE_FIXED)
        return std::nullopt;
    if (option.constraint_type == SANE_CONSTRAINT_WORD_LIST && option.constraint.word_list != nullptr) {
        const SANE_Word* list = option.constraint.word_list;
        std::vector<double> values;
        // The first word of a SANE word list is its length, so the values start at index 1. From
        // {3, 75, 150, 300} a wanted 200 gives 150, which is 50 away where 300 is 100 away.
        for (SANE_Word i = 1; i <= list[0]; ++i)
            values.push_back(SaneWordAsNumber(option.type, list[i]));
        return NearestInList(std::move(values), wanted);
    }
    if (option.constraint_type == SANE_CONSTRAINT_RANGE && option.constraint.range != nullptr) {
        const SANE_Range& range = *option.constraint.range;
        return NearestInRange(SaneWordAsNumber(option.type, range.min), SaneWordAsNumber(option.type, range.max),
                              wanted);
    }
    return std::nullopt;
}

std::optional<std::string> NearestScanMode(const SANE_String_Const* offered, int wanted)
{
    if (offered == nullptr)
        return std::nullopt;
    // Names outside the three standard modes are skipped. If only Lineart and Color are offered
    // and Gray (1) is wanted, ranks 0 and 2 are equally near and Color wins.
    std::vector<int> ranks;
    for (const SANE_String_Const* entry = offered; *entry != nullptr; ++entry)
        for (std::size_t rank = 0; rank < kSaneModes.size(); ++rank)
            if (std::strcmp(*entry, kSaneModes[rank]) == 0)
                ranks.push_back(static_cast<int>(rank));
    const std::optional<int> rank = NearestInList(std::move(ranks), wanted);
    if (!rank)
        return std::nullopt;
    return std::string(kSaneModes[static_cast<std::size_t>(*rank)]);
}

// The walk starts at 1 because SANE reserves option 0 for the option count, and it ends at the
// first null descriptor. An inactive or read-only option of the same name is passed over and the
// search goes on.
int FindSaneOption(SANE_Handle handle, const char* name)
{
    // The device may rebuild its options after any write, so they are looked
    // up afresh for every write rather than kept.
    for (int index = 1;; ++index) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, index);
        if (option == nullptr)
            return -1;
        if (option->name != nullptr && std::strcmp(option->name, name) == 0 && SANE_OPTION_IS_ACTIVE(option->cap) &&
            SANE_OPTION_IS_SETTABLE(option->cap))
            return index;
    }
}

bool SetSaneNumber(SANE_Handle handle, int index, double value)
{
    const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, index);
    // An option of several words (a gamma table) is not one of ours.
    if (option == nullptr || (option->type != SANE_TYPE_INT && option->type != SANE_TYPE_FIXED) ||
        option->size != static_cast<SANE_Int>(sizeof(SANE_Word)))
        return false;
    // Held to what a word can carry: a fixed word holds 16 bits of whole number.
    SANE_Word word =
        option->type == SANE_TYPE_FIXED
            ? SANE_FIX(std::clamp(value, -32768.0, 32767.0))
            : static_cast<SANE_Word>(std::lround(std::clamp(value, -2147483648.0, 2147483647.0)));
    // The device may report here that it rounded the value or changed other options. The flags are
    // not examined, so a rounded value still counts as written.
    SANE_Int info = 0;
    return sane_control_option(handle, index, SANE_ACTION_SET_VALUE, &word, &info) == SANE_STATUS_GOOD;
}

bool SetSaneString(SANE_Handle handle, int index, const std::string& value)
{
    // The text must be shorter than the option's size to leave room for the terminating null: a
    // size of 6 just holds "Color".
    const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, index);
    if (option == nullptr || option->type != SANE_TYPE_STRING || option->size <= 0 ||
        value.size() >= static_cast<std::size_t>(option->size))
        return false;
    // Sized to the whole option and zero-filled, so everything after the text is null.
    std::vector<char> buffer(static_cast<std::size_t>(option->size), '\0');
    std::copy(value.begin(), value.end(), buffer.begin());
    SANE_Int info = 0;
    return sane_control_option(handle, index, SANE_ACTION_SET_VALUE, buffer.data(), &info) == SANE_STATUS_GOOD;
}

std::optional<double> GetSaneNumber(SANE_Handle handle, const char* name)
{
    for (int index = 1;; ++index) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, index);
        if (option == nullptr)
            return std::nullopt;
        // Settable is not required here, unlike in FindSaneOption, so read-only options can be
        // read too. The first active match decides: if it is not a single number, the result is
        // empty and no later option is tried.
        if (option->name == nullptr || std::strcmp(option->name, name) != 0 || !SANE_OPTION_IS_ACTIVE(option->cap))
            continue;
        if ((option->type != SANE_TYPE_INT && option->type != SANE_TYPE_FIXED) ||
            option->size != static_cast<SANE_Int>(sizeof(SANE_Word)))
            return std::nullopt;
        SANE_Word word = 0;
        if (sane_control_option(handle, index, SANE_ACTION_GET_VALUE, &word, nullptr) != SANE_STATUS_GOOD)
            return std::nullopt;
        return option->type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : static_cast<double>(word);
    }
}

} // namespace jx
