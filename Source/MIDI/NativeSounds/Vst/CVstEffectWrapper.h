// The program's side of one plug-in's effect record: the channel buffers it
// processes into, its editor, its bypass state, and the dispatcher calls the
// host makes. Every attached wrapper is entered in the effect registry, by
// which the host callback finds the wrapper of the effect calling it.
#pragma once

#include "Threads/CCriticalSection.h"
#include "VstInterface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace jx {

class CVstEditor;

class CVstEffectWrapper {
public:
    // Samples in each output buffer.
    static constexpr std::uint32_t kBufferSamples = 24000;
    // More inputs or outputs than this are refused: no instrument has them,
    // and each output costs a buffer.
    static constexpr std::int32_t kMaxChannels = 64;

    CVstEffectWrapper();
    // Clears the wrapper when an effect is still attached.
    ~CVstEffectWrapper();
    CVstEffectWrapper(const CVstEffectWrapper&) = delete;
    CVstEffectWrapper& operator=(const CVstEffectWrapper&) = delete;

    // Refuses a record without the magic or with more than kMaxChannels
    // inputs or outputs; otherwise registers it and builds the buffers.
    bool Attach(vst::EffectRecord* effect);
    // Closes and deletes the editor, frees the buffers, unregisters; true
    // when the registry entry was found and removed.
    bool Clear();

    vst::EffectRecord* GetEffect() const { return m_pEffect; }
    CVstEditor* GetEditor() const { return m_pEditor.get(); }
    bool HasEditor() const;
    bool CanReplacing() const;

    void SetInput(std::uint32_t channel, float* buffer);
    float* GetOutput(std::uint32_t channel) const;
    std::uint32_t GetInputCount() const { return m_nInputs; }
    std::uint32_t GetOutputSlots() const { return m_nOutputSlots; }
    float** GetInputs() { return m_inputs.data(); }
    float** GetOutputs() { return m_outputs.data(); }

    // Dispatcher calls: true when an effect is attached (the plug-in's own
    // answer is not examined unless said).
    bool Open();
    bool Close();
    // The parameter's zero-terminated name.
    bool GetParameterName(std::int32_t parameter, std::string& name);
    bool SetSampleRate(float rate);
    bool SetBlockSize(std::int32_t frames);
    bool Resume();
    bool Suspend();
    bool ProcessEvents(vst::EventList* events);
    // The answer as a category (2: instrument); 0 without an effect.
    std::int32_t GetCategory();
    bool SetBypass(bool bypass);
    bool GetEffectName(std::string& name);
    // True only when the plug-in answers 1 to "bypass".
    bool CanDoBypass();
    bool ProcessReplacing(float** inputs, float** outputs, std::int32_t frames);
    bool ProcessAccumulating(float** inputs, float** outputs, std::int32_t frames);
    std::intptr_t Dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* pointer, float opt);

    // Held while the effect processes and while its outputs are read.
    CCriticalSection& GetLock() { return m_lock; }

    bool IsSoftBypassed() const { return m_bSoftBypass; }
    void SetSoftBypass(bool bypass) { m_bSoftBypass = bypass; }
    std::int32_t GetBypassParameter() const { return m_nBypassParameter; }
    void SetBypassParameter(std::int32_t index) { m_nBypassParameter = index; }

private:
    void FreeBuffers();

    vst::EffectRecord* m_pEffect = nullptr;
    std::unique_ptr<CVstEditor> m_pEditor;
    CCriticalSection m_lock;
    std::vector<float*> m_inputs;
    std::vector<float*> m_outputs;
    // The buffers the output slots point at; a mono effect's second slot
    // shares the first's.
    std::vector<std::unique_ptr<float[]>> m_outputBuffers;
    std::uint32_t m_nInputs = 0;
    std::uint32_t m_nOutputSlots = 0;
    bool m_bSoftBypass = false;
    std::int32_t m_nBypassParameter = -1;
};

// The effect registry: which wrapper an effect record belongs to. Read by
// the host callback on any thread, changed by Attach and Clear; a
// read-write lock keeps the two apart.
CVstEffectWrapper* FindEffectWrapper(const vst::EffectRecord* effect);
// Whether the registry exists (it is deleted with its last entry).
bool EffectRegistryExists();

} // namespace jx
