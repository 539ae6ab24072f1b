/*
 * Keeps the interface language in one atomic value for the process, which reads as other until
 * set.
 */
#include "Tables/InterfaceLanguage.h"

#include <atomic>

namespace jx {

namespace {

std::atomic<InterfaceLanguage> g_interfaceLanguage{InterfaceLanguage::other};

} // namespace

void SetInterfaceLanguage(InterfaceLanguage language)
{
    g_interfaceLanguage.store(language);
}

InterfaceLanguage GetInterfaceLanguage()
{
    return g_interfaceLanguage.load();
}

} // namespace jx
