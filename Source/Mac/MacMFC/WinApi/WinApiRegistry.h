// The Win32 registry functions. A key is a profile store; since no key is
// ever opened, the program keeps its settings through the profile functions
// of the application object instead.
#pragma once

#include "WinTypes.h"

namespace jx {

class CMacPreferences;

using HKEY = CMacPreferences*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

// What the key functions answer, since no key can be opened or changed.
inline constexpr LONG ERROR_OPEN_FAILED = 110;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_SUCCESS = 0;

// Warns that it is not implemented; ERROR_OPEN_FAILED, nothing opened.
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// ERROR_OPEN_FAILED; nothing else.
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                     LPVOID security, PHKEY result, DWORD* disposition);
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, DWORD* nameLength, DWORD* reserved, LPSTR keyClass,
                   DWORD* classLength, FILETIME* lastWriteTime);
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// ERROR_SUCCESS; writes nothing.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// Destroys the key's profile store; ERROR_INVALID_HANDLE for null.
LONG RegCloseKey(HKEY key);

} // namespace jx
