#include "Keys/NoteAccidentalChoice.h"

#include "Locator/PageRecognizer.h"

#include <algorithm>

namespace jx {

int ChooseNoteAccidentalSlot(const TAccidentalSlots& found)
{
    if (found[kSlotDoubleSharp].score >= 1)
        return kSlotDoubleSharp;
    if (found[kSlotFlat].score > found[kSlotSharpOrNatural].score)
        return kSlotFlat;
    return kSlotSharpOrNatural;
}

bool StandsCloseLeftOfFlat(const TShortRect& flat, const TShortRect& left)
{
    return flat.left - left.right <= (flat.right - flat.left) / 4;
}

bool AccidentalsCollide(const TAccidentalSlot& first, const TAccidentalSlot& second)
{
    return first.score != 0 && second.score != 0 && CPageRecognizer::OverlapPermille(first.rect, second.rect) > 500;
}

bool FirstAccidentalLoses(const TAccidentalSlot& first, const TAccidentalSlot& second, int firstTallest,
                          int secondTallest)
{
    if (first.score != second.score)
        return first.score < second.score;
    return firstTallest <= secondTallest;
}

int SharpWindowLeftPastTallColumn(const std::int16_t* columns, const TKeyProfile& profile, int left, int H)
{
    if (profile.maximum < H)
        return -1;
    return left + FindLastPeak(columns, profile.count - 1, profile.maximum, 1) + 2;
}

int FlatWindowLeftPastTallColumn(const std::int16_t* columns, const TKeyProfile& profile, int left, int H)
{
    if (profile.maximum < H - 2)
        return left;
    int k = std::max(FindLastPeak(columns, profile.count - 1, profile.maximum, 2), 0);
    while (k < profile.count && columns[k] > profile.average)
        ++k;
    return left + k > 0 ? left + k : left;
}

} // namespace jx
