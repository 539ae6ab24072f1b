// The host of the VST 2 instrument plug-ins: loads the plug-in in use,
// checks and opens it with the host's audio settings, hands it to the
// render engine, and answers every call a plug-in makes back into the host.
#pragma once

#include "CPlayerEngine.h"
#include "CVstPluginImpl.h"
#include "VstInterface.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace jx {

class CVstEffectWrapper;

class CVstHost {
public:
    static constexpr std::int32_t kSampleRate = 44100;
    static constexpr std::int32_t kBlockSize = 4410;
    static constexpr std::int32_t kVstVersion = 2400;
    static constexpr std::int32_t kVendorVersion = 4000;
    static constexpr const char* kVendorName = "Halvorn";
    static constexpr const char* kProductName = "Melvane";

    // Becomes the live host that plug-ins' calls reach.
    CVstHost();
    // Shuts down; no host is live afterwards.
    virtual ~CVstHost();
    CVstHost(const CVstHost&) = delete;
    CVstHost& operator=(const CVstHost&) = delete;

    // Loads, checks and opens the plug-ins and starts the engine; on any
    // failure it has shut down again and answers false.
    virtual bool Start();
    // Stops the engine's timer and the engine, suspends, closes and unloads
    // every plug-in; true when every step succeeded.
    virtual bool Shutdown();

    bool LoadPlugins();
    bool InitEffects();
    bool SuspendAndCloseAll();
    bool UnloadAll();

    // The callback every plug-in is given; 0 while no host is live.
    static std::intptr_t VstHostCallback(vst::EffectRecord* effect, std::int32_t opcode, std::int32_t index,
                                         std::intptr_t value, void* pointer, float opt);
    // Answers a call with the wrapper as the current plug-in. A call the
    // plug-in makes from inside one of the host's own calls to it (on the
    // thread already answering) is answered at once, without the lock.
    std::intptr_t Dispatch(CVstEffectWrapper* wrapper, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                           void* pointer, float opt);
    // The answer to one opcode; 1 for those outside 0 to 49 and for 5.
    virtual std::intptr_t OnHostOpcode(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* pointer,
                                       float opt);
    // Exact, case-sensitive look-up in the capability table.
    virtual bool CanDo(const char* capability) const;

    std::int32_t GetSampleRate() const { return kSampleRate; }
    std::int32_t GetBlockSize() const { return kBlockSize; }
    std::vector<CVstPluginImpl*> GetPlugins() const;
    CPlayerEngine& GetEngine() { return m_engine; }
    CVstEffectWrapper* GetCurrentPlugin() const { return m_pCurrent; }

    // "1st", "2nd", "3rd", "4th"...
    static std::string Ordinal(int number);

private:
    // Automation of the plug-in's bypass parameter (named "bypass" in any
    // case): the plug-in's own bypass when it has one, else the engine
    // skips it.
    void OnAutomate(std::int32_t index, float value);
    std::intptr_t OnSizeWindow(std::int32_t width, std::intptr_t height);

    std::vector<std::unique_ptr<CVstPluginImpl>> m_plugins;
    CVstEffectWrapper* m_pCurrent = nullptr;
    std::mutex m_mutex;
    std::atomic<std::thread::id> m_owner;
    CPlayerEngine m_engine;
};

} // namespace jx
