// Pedal marks ("pedl"): a simply placed pedal-down (kind 1) or pedal-up
// (any other kind) sign that sends sustain controller changes, with an
// invisible copy ("pdv~") on every other staff of its staff group.
#pragma once

#include "Items/CSimpleMeasureChunk.h"
#include "Items/IControlChange.h"

#include <vector>

namespace jx {

class CVisitingPedalChunk;

// The controller changes of a pedal item by its role: per voice a
// pedal-down sends 0 then 127, a change 0, 0, 127 and a pedal-up 0.
enum class PedalRole { none, down, change, up };
int PedalControlCount(PedalRole role);
int PedalControlVoice(PedalRole role, int index);
int PedalControlValue(PedalRole role, int index);
constexpr int kSustainController = 64;

class CPedalBaseChunk : public CSimpleMeasureChunk, public IControlChange {
public:
    // Own staff, step -7.
    static constexpr std::int32_t kDefaultPitch = 0x87ff900;
    static constexpr std::uint16_t kKindDown = 1;
    static constexpr std::uint16_t kKindUp = 0;

    CPedalBaseChunk(ScoreId id, std::uint32_t tag, std::uint16_t kind = kKindDown);

    // 3 staff spaces for pedal down, 2 for pedal up, others unchanged.
    void UpdateWidth() override;
    PedalRole GetRole() const { return m_nKind == kKindDown ? PedalRole::down : PedalRole::up; }

    // ---- Controller changes ----------------------------------------------------------------
    int GetControlCount() const override { return PedalControlCount(GetRole()); }
    int GetControlVoice(int index) const override { return PedalControlVoice(GetRole(), index); }
    int GetControlNumber(int) const override { return kSustainController; }
    int GetControlValue(int index) const override { return PedalControlValue(GetRole(), index); }
    // The value follows from the kind.
    void SetControlValue(CEditTransaction&, int, int) override {}
    int GetControlTime(int) const override { return GetTime(); }
    void SetControlTime(CEditTransaction& transaction, CSystem* scoreSystem, int index, int time) override;
};

class CPedalChunk : public CPedalBaseChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("pedl");
    static constexpr int kToolDown = 16532;
    static constexpr int kToolUp = 16533;

    explicit CPedalChunk(ScoreId id, std::uint16_t kind = kKindDown) : CPedalBaseChunk(id, kTag, kind) {}
    // The copies go with their owner.
    ~CPedalChunk() override;

    const std::vector<CMeasureChunk*>& GetVisitingCopies() const { return m_copies; }
    void UpdateVisitingPedals();
    // The owner's events and its copies' are made again.
    void RefreshControlEvents();
    // Only a copy that goes calls this.
    void ForgetVisitingCopy(const CMeasureChunk& copy);

    bool AttachToMeasure(CMeasure* measure) override;
    bool DetachFromMeasure(CMeasure* measure) override;
    void SetPositionRaw(std::int32_t position) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    int GetToolId(CChunkBox* box) override;

private:
    std::vector<CMeasureChunk*> m_copies;
};

class CVisitingPedalChunk : public CPedalBaseChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("pdv~");

    CVisitingPedalChunk(ScoreId id, CPedalChunk& owner);
    ~CVisitingPedalChunk() override;

    CPedalChunk* GetOwner() const { return m_pOwner; }
    // The owner is going: no call back into it.
    void ForgetOwner() { m_pOwner = nullptr; }

    // Moves the owner.
    void SetControlTime(CEditTransaction& transaction, CSystem* scoreSystem, int index, int time) override;
    // Invisible and never stored.
    void Layout(CChunkBoxPool&, const ChunkLayoutArgs&, std::vector<int>&) override {}
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    void Write(CLnfWriter&, bool) override {}
    void Read(CLnfReader&) override {}
    int GetToolId(CChunkBox*) override { return 0; }

private:
    CPedalChunk* m_pOwner;
};

// A pedal mark of the kind at the position, as one atom of the open step.
CPedalChunk* InsertPedalMark(CEditTransaction& transaction, CMeasure& measure, std::int32_t position,
                             std::uint16_t kind);

} // namespace jx
