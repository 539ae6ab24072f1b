/*
 * Answers the registry calls with fixed results and keeps no state of its own; only closing a key
 * acts on its argument.
 */
#include "WinApi/WinApiRegistry.h"

#include "CMacPreferences.h"
#include "WinApi/NotImplemented.h"

namespace jx {

LONG RegOpenKeyExA(HKEY, LPCSTR, DWORD, REGSAM, PHKEY)
{
    NOT_IMPLEMENTED_WARN_LABEL("TODO: implement");
    return ERROR_OPEN_FAILED;
}

LONG RegCreateKeyExA(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPVOID, PHKEY, DWORD*)
{
    return ERROR_OPEN_FAILED;
}

LONG RegDeleteKeyA(HKEY, LPCSTR)
{
    return ERROR_OPEN_FAILED;
}

LONG RegEnumKeyExA(HKEY, DWORD, LPSTR, DWORD*, DWORD*, LPSTR, DWORD*, FILETIME*)
{
    return ERROR_OPEN_FAILED;
}

LONG RegSetValueExA(HKEY, LPCSTR, DWORD, DWORD, const BYTE*, DWORD)
{
    return ERROR_OPEN_FAILED;
}

LONG RegQueryValueExA(HKEY, LPCSTR, DWORD*, DWORD*, BYTE*, DWORD*)
{
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    if (key == nullptr)
        return ERROR_INVALID_HANDLE;
    // The caller gives up ownership here, so the key must not be used or closed again. Deleting
    // needs the complete CMacPreferences type, hence its include.
    delete key;
    return ERROR_SUCCESS;
}

} // namespace jx
