/*
 * Turns note-type and accidental codes into MusicXML words; callers in the writers leave the
 * element out on null.
 */
#include "MusicXmlNames.h"

#include "Items/CNoteChunk.h"

namespace jx {

const char* MusicXmlNoteTypeName(int code)
{
    static const char* const kNoteTypes[] = {"breve", "whole", "half", "quarter", "eighth",
                                             "16th", "32nd", "64th", "128th"};
    // Codes start at 1, so 4 reads index 3, "quarter", while 0 and 10 give null.
    return code >= 1 && code <= 9 ? kNoteTypes[code - 1] : nullptr;
}

const char* MusicXmlAccidentalName(std::uint8_t accidental)
{
    // Dropping the bracket bit first lets a bracketed flat match the plain one.
    switch (accidental & ~kAccidentalBracketed) {
    case kAccidentalNatural: return "natural";
    case kAccidentalFlat: return "flat";
    case kAccidentalDoubleFlat: return "flat-flat";
    case kAccidentalSharp: return "sharp";
    case kAccidentalDoubleSharp: return "double-sharp";
    default: return nullptr;
    }
}

} // namespace jx
