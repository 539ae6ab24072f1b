/*
 * Reads one program preference by id, or 0 while no options object exists.
 */
#include "Tables/PageFormatOptions.h"

#include "Options/IPropertiesOwner.h"

namespace jx {

int PageFormatProgramOption(UINT id)
{
    const IPropertiesOwner* options = *GetSettingsApp();
    return options ? options->GetPrefInt(id) : 0;
}

} // namespace jx
