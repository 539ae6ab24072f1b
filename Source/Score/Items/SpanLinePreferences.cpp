#include "Items/SpanLinePreferences.h"

#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"

namespace jx {

int SpanLinePreference(UINT id, int fallback)
{
    const IPropertiesOwner* options = *GetSettingsApp();
    const CPropertySet* set = options ? options->GetPrefSet() : nullptr;
    // A missing option would read as -1.
    if (set != nullptr && set->Find(id, 'i') != nullptr)
        return options->GetPrefInt(id);
    return fallback;
}

} // namespace jx
