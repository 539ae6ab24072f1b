/*
 * Drives a plug-in from the option's list to a running engine and answers what it calls back.
 * Start runs its stages in a fixed order (load, instantiate, initialise the effects, start the
 * engine) and unwinds through Shutdown when one fails. In the other direction, the static callback
 * finds the live host and the calling effect's wrapper, and Dispatch makes that wrapper current
 * while OnHostOpcode works out the answer. The automation and resize handlers know their plug-in
 * only through that current wrapper, so they do nothing without one.
 */
#include "CVstHost.h"

#include "CVstEditor.h"
#include "CVstEditorWnd.h"
#include "CVstEffectWrapper.h"
#include "CVstInUseList.h"
#include "CWnd.h"
#include "Options/OptionTables.h"
#include "base/Logging.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

namespace jx {

namespace {

// The callback is a static function with no host argument, so it reaches the host through this
// pointer. It is atomic because plug-ins may call from other threads than the one making or
// destroying the host.
std::atomic<CVstHost*> g_liveHost{nullptr};

// What the host answers to a plug-in's can-do questions.
constexpr struct {
    const char* capability;
    bool answer;
} kHostCapabilities[] = {
    {"sendVstEvents", true},
    {"sendVstMidiEvent", true},
    {"sendVstTimeInfo", true},
    {"receiveVstEvents", false},
    {"receiveVstMidiEvent", false},
    {"receiveVstTimeInfo", false},
    {"reportConnectionChanges", false},
    {"acceptIOChanges", false},
    {"sizeWindow", true},
    {"asyncProcessing", false},
    {"supplyIdle", false},
    {"supportShell", false},
    {"offline", false},
    {"openFileSelector", true},
    {"editFile", false},
    {"closeFileSelector", true},
    {"startStopProcess", false},
    {"shellCategory", false},
    {"sendVstMidiEventFlagIsRealtime", false},
};

// Opcodes that do nothing and answer 0; the others without an answer of
// their own answer 1.
bool AnswersZero(std::int32_t opcode)
{
    static constexpr std::int32_t kZero[] = {2, 10, 11, 12, 13, 18, 19, 20, 21, 22, 23,
                                             24, 28, 29, 31, 35, 39, 41, 45, 46, 49};
    return std::find(std::begin(kZero), std::end(kZero), opcode) != std::end(kZero);
}

// A null pointer is skipped here, yet the opcode that asked for the text still answers 1.
void CopyText(void* pointer, const char* text)
{
    if (pointer != nullptr)
        std::strcpy(static_cast<char*>(pointer), text);
}

} // namespace

CVstHost::CVstHost() { g_liveHost = this; }

CVstHost::~CVstHost()
{
    // Shutdown comes before the pointer is cleared, so plug-ins still get real answers while they
    // are suspended and closed. Called from a destructor, it is this class's Shutdown that runs,
    // not an override.
    Shutdown();
    g_liveHost = nullptr;
}

// The pointers stay owned by the host and dangle once UnloadAll has run.
std::vector<CVstPluginImpl*> CVstHost::GetPlugins() const
{
    std::vector<CVstPluginImpl*> plugins;
    for (const auto& plugin : m_plugins)
        plugins.push_back(plugin.get());
    return plugins;
}

std::string CVstHost::Ordinal(int number)
{
    const char* suffix = number == 1 ? "st" : number == 2 ? "nd" : number == 3 ? "rd" : "th";
    return std::to_string(number) + suffix;
}

// Only the first row is ever tried: if its library does not load, the later rows are still passed
// over, and the answer is true with no plug-in held. False means only that memory ran out.
bool CVstHost::LoadPlugins()
{
    CVstInUseList list(optionVstPluginsInUse);
    list.Load();
    UnloadAll();
    bool first = true;
    for (const CVstInUseList::Plugin& row : list.GetRows()) {
        if (!first) {
            LOG(WARNING) << "Only one plugin is available at the same time";
            continue;
        }
        first = false;
        std::unique_ptr<CVstPluginImpl> plugin(new (std::nothrow) CVstPluginImpl);
        if (!plugin)
            return false;
        if (!plugin->Load(row.path)) {
            LOG(WARNING) << "Plugin " << row.path << " was not loaded";
            continue;
        }
        m_plugins.push_back(std::move(plugin));
    }
    return true;
}

bool CVstHost::Start()
{
    if (!LoadPlugins()) {
        LOG(ERROR) << "Loading plugins failed";
        Shutdown();
        return false;
    }
    int number = 1;
    for (const auto& plugin : m_plugins) {
        if (!plugin->Instantiate(true)) {
            LOG(ERROR) << Ordinal(number) << " plugin is not a valid plugin";
            Shutdown();
            return false;
        }
        ++number;
    }
    if (!InitEffects()) {
        LOG(ERROR) << "Effects initialization failed";
        Shutdown();
        return false;
    }
    if (!m_engine.Start(this)) {
        LOG(ERROR) << "Engine initialization failed";
        Shutdown();
        return false;
    }
    return true;
}

bool CVstHost::Shutdown()
{
    // Whatever may call into the plug-ins stops before they are closed and unloaded. Each step is
    // written before "&& done" so that an earlier failure cannot short-circuit it away.
    bool done = m_engine.StopTimer();
    done = m_engine.Stop() && done;
    done = SuspendAndCloseAll() && done;
    return UnloadAll() && done;
}

bool CVstHost::InitEffects()
{
    // Asked through OnHostOpcode, which is virtual, so a plug-in is set up with the same figures
    // it gets when it asks: 44100 and 4410 here.
    const float rate = static_cast<float>(OnHostOpcode(vst::hostGetSampleRate, 0, 0, nullptr, 0));
    const auto block = static_cast<std::int32_t>(OnHostOpcode(vst::hostGetBlockSize, 0, 0, nullptr, 0));
    for (const auto& plugin : m_plugins) {
        // Each setter answers false only without an attached effect, so one false ends the chain
        // and closes every plug-in. The block size is changed only while the effect is suspended,
        // hence the Suspend between the two Resume calls.
        CVstEffectWrapper& wrapper = plugin->GetWrapper();
        // The plug-in's answers to these are not examined.
        if (!wrapper.Open() || !wrapper.SetSampleRate(rate) || !wrapper.SetBlockSize(11025) || !wrapper.Resume() ||
            !wrapper.Suspend() || !wrapper.SetBlockSize(block) || !wrapper.Resume()) {
            SuspendAndCloseAll();
            return false;
        }
    }
    return true;
}

bool CVstHost::SuspendAndCloseAll()
{
    bool done = true;
    for (const auto& plugin : m_plugins) {
        done = plugin->GetWrapper().Suspend() && done;
        done = plugin->GetWrapper().Close() && done;
    }
    return done;
}

bool CVstHost::UnloadAll()
{
    bool done = true;
    // The entry is erased even when Unload fails, which is what lets the loop end; the failure
    // survives in the result.
    while (!m_plugins.empty()) {
        done = m_plugins.front()->Unload() && done;
        m_plugins.erase(m_plugins.begin());
    }
    return done;
}

std::intptr_t CVstHost::VstHostCallback(vst::EffectRecord* effect, std::int32_t opcode, std::int32_t index,
                                        std::intptr_t value, void* pointer, float opt)
{
    CVstHost* host = g_liveHost.load();
    if (host == nullptr)
        return 0;
    // The wrapper is null for an effect that is not registered. General questions such as the
    // version are still answered then.
    return host->Dispatch(FindEffectWrapper(effect), opcode, index, value, pointer, opt);
}

std::intptr_t CVstHost::Dispatch(CVstEffectWrapper* wrapper, std::int32_t opcode, std::int32_t index,
                                 std::intptr_t value, void* pointer, float opt)
{
    // Only this thread can have stored its own id, so a match proves it holds the mutex, and the
    // test needs no lock. Locking a std::mutex twice on one thread is undefined behaviour, so the
    // nested call must take this branch.
    if (m_owner.load() == std::this_thread::get_id()) {
        // The plug-in calls back from inside a call the host is making to
        // it: the lock is this thread's already.
        CVstEffectWrapper* outer = m_pCurrent;
        m_pCurrent = wrapper;
        const std::intptr_t answer = OnHostOpcode(opcode, index, value, pointer, opt);
        // The outer call may still need its own wrapper after the nested one returns, so it is put
        // back rather than cleared.
        m_pCurrent = outer;
        return answer;
    }
    std::lock_guard lock(m_mutex);
    // Owner and current wrapper are set after locking and reset before the guard unlocks, so the
    // next thread never finds stale values.
    m_owner = std::this_thread::get_id();
    m_pCurrent = wrapper;
    const std::intptr_t answer = OnHostOpcode(opcode, index, value, pointer, opt);
    m_pCurrent = nullptr;
    m_owner = std::thread::id();
    return answer;
}

std::intptr_t CVstHost::OnHostOpcode(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* pointer,
                                     float opt)
{
    switch (opcode) {
    case vst::hostAutomate: OnAutomate(index, opt); return 1;
    case vst::hostVersion: return kVstVersion;
    // The answer is an address inside the host's process, passed as an integer; the engine
    // provides the structure.
    case vst::hostGetTime: return reinterpret_cast<std::intptr_t>(m_engine.TimeInfo());
    case vst::hostSizeWindow: return OnSizeWindow(index, value);
    case vst::hostGetSampleRate: return kSampleRate;
    case vst::hostGetBlockSize: return kBlockSize;
    case vst::hostGetVendorString: CopyText(pointer, kVendorName); return 1;
    case vst::hostGetProductString: CopyText(pointer, kProductName); return 1;
    case vst::hostGetVendorVersion: return kVendorVersion;
    case vst::hostCanDo: return pointer != nullptr && CanDo(static_cast<const char*>(pointer)) ? 1 : 0;
    case vst::hostGetLanguage: return 1;
    // The conditional applies to the whole "&&" chain: 10 is in the table and gives 0, 5 is in
    // range but not in it and gives 1, and -1 fails the range test and gives 1.
    default: return opcode >= 0 && opcode <= 49 && AnswersZero(opcode) ? 0 : 1;
    }
}

bool CVstHost::CanDo(const char* capability) const
{
    for (const auto& entry : kHostCapabilities)
        if (std::strcmp(entry.capability, capability) == 0)
            return entry.answer;
    // An unknown capability gets the same answer as a refused one.
    return false;
}

void CVstHost::OnAutomate(std::int32_t index, float value)
{
    CVstEffectWrapper* wrapper = m_pCurrent;
    if (wrapper == nullptr)
        return;
    // -1 means the bypass parameter is not known yet. Until it is, each automated parameter has
    // its name fetched and compared; once found, the index is kept and later calls compare numbers
    // only.
    if (wrapper->GetBypassParameter() == -1) {
        std::string name;
        wrapper->GetParameterName(index, name);
        // The unsigned char parameter matters: std::tolower is undefined for negative values,
        // which a plain char can hold.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name != "bypass")
            return;
        wrapper->SetBypassParameter(index);
    }
    if (index != wrapper->GetBypassParameter())
        return;
    // Only exactly 1.0 switches bypass on; 0.99 switches it off.
    if (wrapper->CanDoBypass())
        wrapper->SetBypass(value == 1.0f);
    else
        wrapper->SetSoftBypass(value == 1.0f);
}

std::intptr_t CVstHost::OnSizeWindow(std::int32_t width, std::intptr_t height)
{
    CVstEditor* editor = m_pCurrent != nullptr ? m_pCurrent->GetEditor() : nullptr;
    CWnd* window = editor != nullptr ? editor->GetWindow() : nullptr;
    if (window == nullptr)
        return 0;
    if (auto* editorWindow = dynamic_cast<CVstEditorWnd*>(window))
        editorWindow->Resize(width, static_cast<int>(height));
    else
        window->SetWindowPos(nullptr, 0, 0, width, static_cast<int>(height), SWP_NOMOVE | SWP_NOZORDER);
    return 1;
}

} // namespace jx
