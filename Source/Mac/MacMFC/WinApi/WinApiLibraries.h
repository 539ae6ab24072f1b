// The Win32 dynamic-library functions over the system's loader (dlopen):
// each library is loaded with its symbols resolved at once and kept to
// itself, so two plug-ins exporting the same names never see each other's.
#pragma once

#include "WinTypes.h"

namespace jx {

using FARPROC = void (*)();

// The library at the path (wide text, converted to UTF-8); null when it
// cannot be loaded.
HMODULE LoadLibraryW(LPCWSTR path);
// The exported function of that name; null when there is none.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// TRUE when the library was released.
BOOL FreeLibrary(HMODULE module);

} // namespace jx
