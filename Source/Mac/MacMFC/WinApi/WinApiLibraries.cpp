/*
 * Loads plug-in libraries through dlopen and looks up their functions. The system counts loads, so
 * each successful LoadLibraryW needs its own FreeLibrary.
 */
#include "WinApi/WinApiLibraries.h"

#include "base/Logging.h"

#include <QString>

#include <dlfcn.h>

namespace jx {

HMODULE LoadLibraryW(LPCWSTR path)
{
    if (path == nullptr)
        return nullptr;
    const QByteArray utf8 = QString::fromWCharArray(path).toUtf8();
    void* module = dlopen(utf8.constData(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // dlerror may answer null, which must not reach the log stream.
        const char* reason = dlerror();
        VLOG(1) << "cannot load " << utf8.constData() << ": " << (reason ? reason : "");
    }
    return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    // Some systems take a null handle as a search through all global symbols, so it is refused
    // first.
    if (module == nullptr || name == nullptr)
        return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(module, name));
}

BOOL FreeLibrary(HMODULE module) { return module != nullptr && dlclose(module) == 0; }

} // namespace jx
