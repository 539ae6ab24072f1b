// One VST 2 plug-in library: loaded, its entry function found, the effect
// record it returns attached to the wrapper.
#pragma once

#include "CVstEffectWrapper.h"
#include "VstInterface.h"

#include <string>

namespace jx {

class CVstPluginImpl {
public:
    CVstPluginImpl() = default;
    // Unloads when a library is loaded.
    virtual ~CVstPluginImpl();
    CVstPluginImpl(const CVstPluginImpl&) = delete;
    CVstPluginImpl& operator=(const CVstPluginImpl&) = delete;

    // Loads the library and finds "VSTPluginMain", else "main"; a library
    // with neither is freed again and the result is false.
    bool Load(const std::string& path);
    // Calls the entry function with the full host callback or the minimal
    // one and attaches the record; the library stays loaded on failure.
    bool Instantiate(bool fullHost);
    // Clears the wrapper and frees the library; true.
    bool Unload();

    bool IsLoaded() const { return m_hLibrary != nullptr; }
    vst::EntryFunction GetEntry() const { return m_pEntry; }
    CVstEffectWrapper& GetWrapper() { return m_wrapper; }

    // Answers the version (2400) and 0 to everything else: enough for a
    // plug-in asked for its name and category without a live host.
    static std::intptr_t MinimalCallback(vst::EffectRecord* effect, std::int32_t opcode, std::int32_t index,
                                         std::intptr_t value, void* pointer, float opt);

private:
    void* m_hLibrary = nullptr;
    vst::EntryFunction m_pEntry = nullptr;
    CVstEffectWrapper m_wrapper;
};

} // namespace jx
