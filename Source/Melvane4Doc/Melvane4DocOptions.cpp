/*
 * Looks up and stores remembered path texts in the application's settings, and splits file paths
 * into folder, extension and remainder. Both text functions pass the same registration check, so
 * an unregistered id reads as empty and a write to it is dropped. The path functions work on the
 * string alone and take only "/" as separator.
 */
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

namespace {

// The index of the file name's dot, or -1; a name that starts with its only
// dot has no extension.
int Melvane4DocExtensionDot(const CString& path)
{
    const int slash = path.ReverseFind('/');
    const int dot = path.ReverseFind('.');
    // The dot must lie beyond the name's first character: "a.b/c" has dot 1 and slash 3, and
    // ".mid" has dot 0 and slash -1, so both give -1.
    return dot > slash + 1 ? dot : -1;
}

} // namespace

CString Melvane4DocExtension(const CString& path)
{
    const int dot = Melvane4DocExtensionDot(path);
    if (dot < 0)
        return CString();
    CString extension = path.Mid(dot + 1);
    extension.MakeLower();
    return extension;
}

CString Melvane4DocWithoutExtension(const CString& path)
{
    const int dot = Melvane4DocExtensionDot(path);
    return dot < 0 ? path : path.Left(dot);
}

} // namespace jx
