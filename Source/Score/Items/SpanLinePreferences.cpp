/*
 * Forwards a numbered preference lookup, with its fallback, to the program-wide preferences.
 */
#include "Items/SpanLinePreferences.h"

#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"

namespace jx {

int SpanLinePreference(UINT id, int fallback)
{
    return GetProgramPrefInt(id, fallback);
}

} // namespace jx
