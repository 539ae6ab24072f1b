// Pedal lines ("ped-"): the sustain pedal drawn as a bracket from its first
// step to its last. Steps ("ped^") are measure items: the first presses the
// pedal, the last releases it and every one between is a change (release
// and press again); the role follows from the step's place in the line's
// list, sorted by system and position. Every step keeps invisible copies
// ("lpv~") on the other staves of its group, so that the changes reach
// their MIDI tracks too; the line has one piece ("ped~") per measure.
#pragma once

#include "CString.h"
#include "Items/CLongChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CPedalChunk.h"
#include "Items/IControlChange.h"

#include <vector>

namespace jx {

class CLongPedalStepChunk;

constexpr UINT kIdsInsertPedal = 44131;
constexpr UINT kIdsDeletePedal = 44132;

class CLongPedalChunkData : public CLongChunkData {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("ped-");
    static constexpr std::int32_t kKindPlain = 7;
    static constexpr std::int32_t kKindWithChanges = 8;
    static constexpr int kToolPlain = 16535;
    static constexpr int kToolWithChanges = 16534;
    // Own staff, step -16; nine steps high.
    static constexpr std::int32_t kDefaultBasePitch = 0x87ff000;
    static constexpr std::int32_t kDefaultHeight = 2304;

    explicit CLongPedalChunkData(ScoreId id, std::int32_t kind = kKindPlain);
    // Deletes the steps still listed (out of their measures).
    ~CLongPedalChunkData() override;

    // The kind for a palette tool: plain for its tool, with changes for any other.
    static std::int32_t KindForTool(int tool) { return tool == kToolPlain ? kKindPlain : kKindWithChanges; }

    const std::vector<CLongPedalStepChunk*>& GetSteps() const { return m_steps; }
    // Appends, sorts, links the step to this line; RemoveStep the reverse.
    void AddStep(CLongPedalStepChunk& step);
    void RemoveStep(CLongPedalStepChunk& step);
    PedalRole GetStepRole(const CLongPedalStepChunk& step) const;
    std::int32_t GetLineLength() const { return m_nLineLength; }
    // The steps of the piece's measure, as the last geometry update found them.
    std::vector<CLongPedalStepChunk*> GetStepsOfPiece(const CLongChunk& piece) const;

    // ---- Span ------------------------------------------------------------------------
    void RebuildChunks() override;
    void UpdateGeometry() override;
    bool IsComplete() const override { return m_steps.size() > 1; }
    // A step ("ped^") joins the line; lines have no begin or end markers.
    bool AttachEnd(CLongChunkEnd& marker) override;
    void DetachEnd(CLongChunkEnd& marker) override;
    bool Remove(CEditTransaction& transaction) override;
    void CollectMembers(std::vector<CScoreObject*>& members) override;
    CChunk* GetFirstMember() const override;
    CChunk* GetLastMember() const override;
    void WriteBody(CLnfWriter& writer) override;
    void Read(CLnfReader& reader) override;
    void ResolveReference(CScoreObject& object) override;
    bool MarkCopyFromSelection() override;
    bool HasBasePitch() const override { return true; }
    std::int32_t GetBasePitch() const override { return m_nBasePitch; }
    void SetBasePitch(std::int32_t pitch) override { m_nBasePitch = pitch; }
    std::int32_t GetParam0() const override { return m_nHeight; }
    void SetParam0(std::int32_t height) override { m_nHeight = height; }
    void Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
               const PasteOptions* options, std::int32_t offset) override;
    void CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source) override;
    // What the generic link steps do for a pedal line.
    bool AttachMember(CChunk& member) override;
    bool DetachMember(CChunk& member) override;
    std::unique_ptr<CLongChunk> CreatePiece(ScoreId id) override;

private:
    // Stable, by the system of the step's measure, then its position; the
    // steps whose role changed send their controller changes again.
    void SortSteps();
    void SyncStepEvents();

    std::vector<CLongPedalStepChunk*> m_steps;
    std::vector<std::vector<CLongPedalStepChunk*>> m_pieceSteps;
    std::int32_t m_nBasePitch = kDefaultBasePitch;
    std::int32_t m_nHeight = kDefaultHeight;
    std::int32_t m_nLineLength = 1;
};

class CLongPedalChunk : public CLongChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("ped~");

    explicit CLongPedalChunk(ScoreId id) : CLongChunk(id, kTag) {}

    std::int32_t GetHandlePitch() const override;
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    // Every step of the piece builds its own handles.
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    int GetToolId(CChunkBox* box) override;
};

class CLongPedalStepChunk : public CLongChunkEnd, public IControlChange {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("ped^");

    explicit CLongPedalStepChunk(ScoreId id) : CLongChunkEnd(id, kTag) {}
    // The copies go first, then the line forgets the step.
    ~CLongPedalStepChunk() override;

    CLongPedalChunkData* GetLine() const;
    // Stores the line (or none) and makes the controller events anew.
    void SetLine(CLongPedalChunkData* line);
    const std::vector<CMeasureChunk*>& GetVisitingCopies() const { return m_copies; }
    void UpdateVisitingSteps();
    // The step's events and its copies' are made again.
    void RefreshControlEvents();
    // Only a copy that goes calls this.
    void ForgetVisitingCopy(const CMeasureChunk& copy);
    PedalRole GetRole() const;

    // ---- Controller changes ----------------------------------------------------------------
    int GetControlCount() const override { return PedalControlCount(GetRole()); }
    int GetControlVoice(int index) const override { return PedalControlVoice(GetRole(), index); }
    int GetControlNumber(int) const override { return kSustainController; }
    int GetControlValue(int index) const override { return PedalControlValue(GetRole(), index); }
    void SetControlValue(CEditTransaction&, int, int) override {}
    int GetControlTime(int) const override { return GetTime(); }
    void SetControlTime(CEditTransaction& transaction, CSystem* scoreSystem, int index, int time) override;

    // ---- Measure item --------------------------------------------------------------
    // Handle role bits: the step's x, the line's base pitch, its top.
    static constexpr std::int32_t kHandleMoves = 1;
    static constexpr std::int32_t kHandleBase = 2;
    static constexpr std::int32_t kHandleTop = 4;
    // box is the box of the line's piece in the step's measure. The first
    // and the last step have a handle at the bracket's base and one at its
    // top; a change step one in the middle.
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    void OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction) override;
    // Leaves the line (an undoable step), then the measure.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    bool AttachToMeasure(CMeasure* measure) override;
    bool DetachFromMeasure(CMeasure* measure) override;
    void SetPositionRaw(std::int32_t position) override;

private:
    std::vector<CMeasureChunk*> m_copies;
};

// The invisible copy of a step on another staff of its group: it answers
// the controller changes of its step and is never stored.
class CLongPedalStepVisitingChunk : public CMeasureChunk, public IControlChange {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("lpv~");

    CLongPedalStepVisitingChunk(ScoreId id, CLongPedalStepChunk& owner) : CMeasureChunk(id, kTag), m_pOwner(&owner) {}
    ~CLongPedalStepVisitingChunk() override;

    CLongPedalStepChunk* GetOwner() const { return m_pOwner; }
    void ForgetOwner() { m_pOwner = nullptr; }

    int GetControlCount() const override { return m_pOwner ? m_pOwner->GetControlCount() : 0; }
    int GetControlVoice(int index) const override { return m_pOwner ? m_pOwner->GetControlVoice(index) : 0; }
    int GetControlNumber(int index) const override { return m_pOwner ? m_pOwner->GetControlNumber(index) : 0; }
    int GetControlValue(int index) const override { return m_pOwner ? m_pOwner->GetControlValue(index) : 0; }
    void SetControlValue(CEditTransaction& transaction, int index, int value) override;
    int GetControlTime(int index) const override { return m_pOwner ? m_pOwner->GetControlTime(index) : 0; }
    void SetControlTime(CEditTransaction& transaction, CSystem* scoreSystem, int index, int time) override;

    void Layout(CChunkBoxPool&, const ChunkLayoutArgs&, std::vector<int>&) override {}
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    void Write(CLnfWriter&, bool) override {}
    void Read(CLnfReader&) override {}
    int GetToolId(CChunkBox*) override { return 0; }

private:
    CLongPedalStepChunk* m_pOwner;
};

// A line of the kind with a step at each end, in the open step; null when
// the first measure's staff has no score.
CLongPedalChunkData* CreatePedalLine(CEditTransaction& transaction, std::int32_t kind, CMeasure& firstMeasure,
                                     std::int32_t firstPosition, CMeasure& lastMeasure, std::int32_t lastPosition);
// A new step at the position, linked to the line.
CLongPedalStepChunk* InsertPedalStep(CEditTransaction& transaction, CMeasure& measure, std::int32_t position,
                                     CLongPedalChunkData& line);

// Registers "ped-" and its steps "ped^".
void RegisterPedalLineKind(CChunkTagTable& table);

} // namespace jx
