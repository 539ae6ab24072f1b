#include "Melvane4DocOptions.h"

#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"

namespace jx {

namespace {

bool Melvane4DocHasProgramText(UINT id)
{
    const IPropertiesOwner* owner = *GetSettingsApp();
    return owner != nullptr && owner->GetMainSet() != nullptr && owner->GetMainSet()->Find(id, 's') != nullptr;
}

} // namespace

CString GetMelvane4DocProgramText(UINT id)
{
    return Melvane4DocHasProgramText(id) ? (*GetSettingsApp())->GetString(id) : CString();
}

void SetMelvane4DocProgramText(UINT id, const CString& value)
{
    if (Melvane4DocHasProgramText(id))
        (*GetSettingsApp())->SetString(id, value);
}

CString Melvane4DocFolderOf(const CString& path)
{
    const int slash = path.ReverseFind('/');
    return slash >= 0 ? path.Left(slash + 1) : CString();
}

} // namespace jx
