/*
 * Loads a plug-in library, finds its entry function and hands the effect record that function
 * returns to the wrapper. Load has to succeed before Instantiate, which gives up while the entry
 * pointer is null. Unload undoes both steps, and the destructor runs it when a library is still
 * held.
 */
#include "CVstPluginImpl.h"

#include "CVstHost.h"
#include "WinApi/WinApiLibraries.h"

#include <QString>

namespace jx {

CVstPluginImpl::~CVstPluginImpl()
{
    if (m_hLibrary != nullptr)
        Unload();
}

bool CVstPluginImpl::Load(const std::string& path)
{
    // QString reads the narrow string as UTF-8, so paths outside the ANSI code page still reach
    // the wide loader call.
    const std::wstring wide = QString::fromStdString(path).toStdWString();
    m_hLibrary = LoadLibraryW(wide.c_str());
    if (m_hLibrary == nullptr)
        return false;
    FARPROC entry = GetProcAddress(m_hLibrary, "VSTPluginMain");
    if (entry == nullptr)
        entry = GetProcAddress(m_hLibrary, "main");
    if (entry == nullptr) {
        m_wrapper.Clear();
        FreeLibrary(m_hLibrary);
        m_hLibrary = nullptr;
        m_pEntry = nullptr;
        return false;
    }
    m_pEntry = reinterpret_cast<vst::EntryFunction>(entry);
    return true;
}

bool CVstPluginImpl::Instantiate(bool fullHost)
{
    if (m_pEntry == nullptr)
        return false;
    vst::EffectRecord* effect = m_pEntry(fullHost ? &CVstHost::VstHostCallback : &MinimalCallback);
    return effect != nullptr && m_wrapper.Attach(effect);
}

bool CVstPluginImpl::Unload()
{
    // The attached record belongs to code in the library, so the wrapper has to let go before
    // FreeLibrary unmaps it.
    m_wrapper.Clear();
    m_pEntry = nullptr;
    if (m_hLibrary != nullptr)
        FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
    return true;
}

std::intptr_t CVstPluginImpl::MinimalCallback(vst::EffectRecord*, std::int32_t opcode, std::int32_t, std::intptr_t,
                                              void*, float)
{
    return opcode == vst::hostVersion ? 2400 : 0;
}

} // namespace jx
