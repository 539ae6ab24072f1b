/*
 * Reads recognition's options from the program options, passing the caller's fallback along, and
 * tells which ids are read as yes or no. The part linking id is not among them, being read as a
 * number.
 */
#include "Job/RecogOptions.h"

#include "Options/IPropertiesOwner.h"

namespace jx {

bool IsRecogSwitch(UINT id)
{
    switch (id) {
    case kOptionRecognizeText:
    case kOptionRecognizeTuplets:
    case kOptionHymnalFonts:
    case kOptionPedals:
    case kOptionBowings:
    case kOptionOssias:
    case kOptionLimitToTriplets:
    case kOptionSuppressFingerings:
        return true;
    default:
        return false;
    }
}

bool RecogOptionBool(UINT id, bool fallback) { return GetProgramBool(id, fallback); }

int RecogOptionInt(UINT id, int fallback) { return GetProgramInt(id, fallback); }

} // namespace jx
