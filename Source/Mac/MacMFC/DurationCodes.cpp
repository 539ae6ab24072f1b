/*
 * Packs notes and rests into two-byte codes and turns a run of such codes into a translated
 * phrase. AppendDurationCode adds one pair per symbol; DescribeDurationCodes counts equal pairs in
 * a sorted map and words each entry from the text table.
 */
#include "DurationCodes.h"

#include "CString.h"
#include "TextTable.h"

#include <map>
#include <utility>

namespace jx {

namespace {

constexpr UINT kTextDurationNames = 25100;   // + duration class
constexpr UINT kTextNote = 25110;
constexpr UINT kTextNotes = 25111;
constexpr UINT kTextRest = 25112;
constexpr UINT kTextRests = 25113;
constexpr UINT kTextDotted = 25114;
constexpr UINT kTextAnd = 25129;

constexpr int kNoteBase = 64;   // 'A' is class 1
constexpr int kRestBase = 96;   // 'a' is class 1

} // namespace

void AppendDurationCode(CString& codes, bool isRest, int durationClass, int dots)
{
    // An eighth rest, class 5, becomes 96 + 5 = 101, which is 'e'.
    codes.AppendChar(static_cast<char>((isRest ? kRestBase : kNoteBase) + durationClass));
    codes.AppendChar(static_cast<char>('0' + dots));
}

CString DescribeDurationCodes(const CString& codes)
{
    // Distinct codes in ascending byte order, with their counts.
    using Code = std::pair<unsigned char, unsigned char>;
    // The unsigned bytes sort upper-case letters before lower-case ones, which puts notes ahead of
    // rests.
    std::map<Code, int> counts;
    // A last character without a partner is ignored.
    for (int i = 0; i + 1 < codes.GetLength(); i += 2)
        ++counts[{static_cast<unsigned char>(codes[i]), static_cast<unsigned char>(codes[i + 1])}];

    CString description;
    std::size_t visited = 0;
    for (const auto& [code, count] : counts) {
        ++visited;
        // Only the last of several codes is joined with the "and" text; earlier ones get a comma.
        if (!description.IsEmpty())
            description += visited == counts.size() ? " " + GetTextTableEntry(kTextAnd) + " " : CString(", ");

        const bool isRest = code.first > kRestBase;
        const int durationClass = code.first - (isRest ? kRestBase : kNoteBase);
        description += GetTextTableEntry(kTextDurationNames + durationClass) + " ";
        if (code.second > '0')
            description += GetTextTableEntry(kTextDotted) + " ";
        if (isRest)
            description += GetTextTableEntry(count == 1 ? kTextRest : kTextRests);
        else
            description += GetTextTableEntry(count == 1 ? kTextNote : kTextNotes);
    }
    return description;
}

} // namespace jx
