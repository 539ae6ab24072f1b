/*
 * Answers a preference flag only if the option is found under type 'b', so an unregistered id is
 * never asked for its value.
 */
#include "ProgramFlag.h"

#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"

namespace jx {

bool GetProgramPrefFlag(UINT id, bool fallback)
{
    const IPropertiesOwner* options = *GetSettingsApp();
    const CPropertySet* set = options ? options->GetPrefSet() : nullptr;
    if (!set || set->Find(id, 'b') == nullptr)
        return fallback;
    return options->GetPrefBool(id) != FALSE;
}

} // namespace jx
