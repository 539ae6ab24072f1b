/*
 * Wraps a plug-in's effect record: Attach checks it, registers it and builds the channel pointer
 * tables and output buffers, and Clear takes all that down again. Nearly every other call is an
 * opcode sent through Dispatch, which turns into a no-op without an effect. A registry shared by
 * all wrappers leads from an effect record back to its wrapper. The bool results of the opcode
 * calls mostly say that an effect is attached, not that the plug-in accepted the request.
 */
#include "CVstEffectWrapper.h"

#include "CVstEditor.h"
#include "CriticalSectionGuard.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <shared_mutex>

namespace jx {

namespace {

using EffectRegistry = std::map<const vst::EffectRecord*, CVstEffectWrapper*>;

// Guards both the map and the pointer to it, since the map is made by the first registration and
// freed with the last entry. Lookups share the lock; changes take it alone.
std::shared_mutex g_effectRegistryLock;
std::unique_ptr<EffectRegistry> g_effectRegistry;

void RegisterEffect(const vst::EffectRecord* effect, CVstEffectWrapper* wrapper)
{
    std::unique_lock lock(g_effectRegistryLock);
    if (!g_effectRegistry)
        g_effectRegistry = std::make_unique<EffectRegistry>();
    (*g_effectRegistry)[effect] = wrapper;
}

bool UnregisterWrapper(const CVstEffectWrapper* wrapper)
{
    std::unique_lock lock(g_effectRegistryLock);
    if (!g_effectRegistry)
        return false;
    bool found = false;
    // Searched by wrapper rather than by effect, so that every record registered for this wrapper
    // goes, however many there are. erase returns the next entry, which keeps the loop valid.
    for (auto entry = g_effectRegistry->begin(); entry != g_effectRegistry->end();) {
        if (entry->second == wrapper) {
            entry = g_effectRegistry->erase(entry);
            found = true;
        } else {
            ++entry;
        }
    }
    if (g_effectRegistry->empty())
        g_effectRegistry.reset();
    return found;
}

} // namespace

// Gives null for an unknown effect. The lock covers only the lookup, so the caller must know that
// the wrapper outlives its use of the pointer.
CVstEffectWrapper* FindEffectWrapper(const vst::EffectRecord* effect)
{
    std::shared_lock lock(g_effectRegistryLock);
    if (!g_effectRegistry)
        return nullptr;
    const auto entry = g_effectRegistry->find(effect);
    return entry != g_effectRegistry->end() ? entry->second : nullptr;
}

bool EffectRegistryExists()
{
    std::shared_lock lock(g_effectRegistryLock);
    return g_effectRegistry != nullptr;
}

CVstEffectWrapper::CVstEffectWrapper() = default;

CVstEffectWrapper::~CVstEffectWrapper()
{
    if (m_pEffect != nullptr)
        Clear();
}

bool CVstEffectWrapper::Attach(vst::EffectRecord* effect)
{
    if (effect == nullptr || effect->magic != vst::kEffectMagic)
        return false;
    // Counts from a library of another vendor size the buffers: refuse what
    // no instrument has rather than allocate on its word.
    if (effect->inputCount < 0 || effect->inputCount > kMaxChannels || effect->outputCount < 0 ||
        effect->outputCount > kMaxChannels)
        return false;
    RegisterEffect(effect, this);
    m_pEffect = effect;
    CriticalSectionGuard guard(m_lock);
    m_nInputs = static_cast<std::uint32_t>(effect->inputCount);
    const std::uint32_t outputs = static_cast<std::uint32_t>(effect->outputCount);
    // At least two slots, so that a stereo caller can ask for channels 0 and 1 of any plug-in.
    m_nOutputSlots = std::max<std::uint32_t>(outputs, 2);
    m_inputs.assign(m_nInputs, nullptr);
    m_outputs.assign(m_nOutputSlots, nullptr);
    try {
        for (std::uint32_t i = 0; i < outputs; ++i) {
            m_outputBuffers.push_back(std::make_unique<float[]>(kBufferSamples));
            m_outputs[i] = m_outputBuffers.back().get();
        }
        // A mono plug-in gets its one buffer in both slots, so left and right read the same
        // samples. With no outputs at all the slots stay null, and GetOutput returns null for
        // them.
        if (outputs > 0)
            for (std::uint32_t i = outputs; i < m_nOutputSlots; ++i)
                m_outputs[i] = m_outputs[0];
        if (HasEditor())
            m_pEditor = std::make_unique<CVstEditor>(this);
    } catch (const std::bad_alloc&) {
        // Clear takes the same lock again in FreeBuffers, so it is given up first.
        guard.Unlock();
        Clear();
        return false;
    }
    return true;
}

void CVstEffectWrapper::FreeBuffers()
{
    CriticalSectionGuard guard(m_lock);
    m_inputs.clear();
    m_outputs.clear();
    m_outputBuffers.clear();
    m_nInputs = 0;
    m_nOutputSlots = 0;
}

// The editor goes first because closing it still dispatches to the effect, which is why m_pEffect
// is reset last. The plug-in itself is not sent opClose here; that is left to Close. Returns
// whether the wrapper was registered.
bool CVstEffectWrapper::Clear()
{
    if (m_pEditor) {
        m_pEditor->Close();
        m_pEditor.reset();
    }
    FreeBuffers();
    const bool found = UnregisterWrapper(this);
    m_pEffect = nullptr;
    return found;
}

bool CVstEffectWrapper::HasEditor() const { return m_pEffect != nullptr && (m_pEffect->flags & vst::kFlagHasEditor); }

bool CVstEffectWrapper::CanReplacing() const
{
    return m_pEffect != nullptr && (m_pEffect->flags & vst::kFlagCanReplacing);
}

// The wrapper keeps the pointer without owning the buffer, so the buffer must live until
// processing is done. Channels the plug-in does not have are ignored.
void CVstEffectWrapper::SetInput(std::uint32_t channel, float* buffer)
{
    if (channel < m_nInputs)
        m_inputs[channel] = buffer;
}

float* CVstEffectWrapper::GetOutput(std::uint32_t channel) const
{
    return channel < m_nOutputSlots ? m_outputs[channel] : nullptr;
}

std::intptr_t CVstEffectWrapper::Dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* pointer,
                                          float opt)
{
    if (m_pEffect == nullptr || m_pEffect->dispatcher == nullptr)
        return 0;
    return m_pEffect->dispatcher(m_pEffect, opcode, index, value, pointer, opt);
}

bool CVstEffectWrapper::Open()
{
    Dispatch(vst::opOpen, 0, 0, nullptr, 0);
    return m_pEffect != nullptr;
}

// Drops the editor before opClose, so that a later Clear has no editor left to close and sends the
// plug-in nothing more. The effect stays attached and registered until Clear.
bool CVstEffectWrapper::Close()
{
    if (m_pEditor) {
        m_pEditor->Close();
        m_pEditor.reset();
    }
    Dispatch(vst::opClose, 0, 0, nullptr, 0);
    return m_pEffect != nullptr;
}

bool CVstEffectWrapper::GetParameterName(std::int32_t parameter, std::string& name)
{
    // Zeroed first, so a plug-in that writes nothing yields an empty name; the forced last byte
    // limits the name to 111 characters.
    char text[112] = {};
    Dispatch(vst::opGetParamName, parameter, 0, text, 0);
    text[sizeof text - 1] = '\0';
    name = text;
    return m_pEffect != nullptr;
}

bool CVstEffectWrapper::SetSampleRate(float rate)
{
    Dispatch(vst::opSetSampleRate, 0, 0, nullptr, rate);
    return m_pEffect != nullptr;
}

bool CVstEffectWrapper::SetBlockSize(std::int32_t frames)
{
    Dispatch(vst::opSetBlockSize, 0, frames, nullptr, 0);
    return m_pEffect != nullptr;
}

// Resume and Suspend send the same opcode and differ only in its value, 1 for on and 0 for off.
bool CVstEffectWrapper::Resume()
{
    Dispatch(vst::opMainsChanged, 0, 1, nullptr, 0);
    return m_pEffect != nullptr;
}

bool CVstEffectWrapper::Suspend()
{
    Dispatch(vst::opMainsChanged, 0, 0, nullptr, 0);
    return m_pEffect != nullptr;
}

bool CVstEffectWrapper::ProcessEvents(vst::EventList* events)
{
    Dispatch(vst::opProcessEvents, 0, 0, events, 0);
    return m_pEffect != nullptr;
}

std::int32_t CVstEffectWrapper::GetCategory()
{
    return static_cast<std::int32_t>(Dispatch(vst::opGetPlugCategory, 0, 0, nullptr, 0));
}

bool CVstEffectWrapper::SetBypass(bool bypass)
{
    Dispatch(vst::opSetBypass, 0, bypass ? 1 : 0, nullptr, 0);
    return m_pEffect != nullptr;
}

bool CVstEffectWrapper::GetEffectName(std::string& name)
{
    char text[40] = {};
    Dispatch(vst::opGetEffectName, 0, 0, text, 0);
    text[sizeof text - 1] = '\0';
    name = text;
    return m_pEffect != nullptr;
}

bool CVstEffectWrapper::CanDoBypass()
{
    char text[] = "bypass";
    // Only an answer of 1 counts as yes; 0, which Dispatch also gives without an effect, and
    // negative answers count as no.
    return Dispatch(vst::opCanDo, 0, 0, text, 0) == 1;
}

// False means the plug-in has no such function and the outputs were left untouched. When the
// outputs are this wrapper's own buffers, frames must not exceed kBufferSamples, the length Attach
// gave them.
bool CVstEffectWrapper::ProcessReplacing(float** inputs, float** outputs, std::int32_t frames)
{
    if (m_pEffect == nullptr || m_pEffect->processReplacing == nullptr)
        return false;
    m_pEffect->processReplacing(m_pEffect, inputs, outputs, frames);
    return true;
}

bool CVstEffectWrapper::ProcessAccumulating(float** inputs, float** outputs, std::int32_t frames)
{
    if (m_pEffect == nullptr || m_pEffect->processAccumulating == nullptr)
        return false;
    m_pEffect->processAccumulating(m_pEffect, inputs, outputs, frames);
    return true;
}

} // namespace jx
