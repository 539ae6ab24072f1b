// A rubato mark: a deviation in per mille from the tempo in force before
// it (the latest tempo word or metronome mark of its system's staves or an
// earlier system; rubato marks are never a base for another).
#pragma once

#include "Items/CMeasureSimplePosChunk.h"
#include "Items/ITempoChange.h"

namespace jx {

constexpr UINT kIdsTempoRubatoProperties = 64753;
// The deviations a user may set.
constexpr int kRubatoLimit = 150;

class CTempoRubatoChunk : public CMeasureSimplePosChunk, public ITempoChange {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("temr");

    explicit CTempoRubatoChunk(ScoreId id);

    // After the pitch-placed item's fields: i32 deviation.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;

    int GetRubato() const { return m_nRubato; }
    // Stores it only.
    void SetRubato(int perMille) { m_nRubato = perMille; }
    static CTempoRubatoChunk* Insert(CEditTransaction& transaction, CMeasure& measure, std::int32_t position,
                                     ScoreId id, int perMille);
    // The quarter tempo the rubato deviates from; the score's default when
    // no tempo item before it gives a usable one, 120 outside a score.
    int GetTempoBefore() const;

    // The linear map between pitch words 0x7ff900..0x800f00 and deviations
    // -150..150 (each limited to its range first).
    static int RubatoFromPitch(std::int32_t pitch);
    static std::int32_t PitchFromRubato(int perMille);

    // ---- ITempoChange ---------------------------------------------------------------------------
    int GetQuarterTempo() const override;
    // One step "Tempo rubato properties"; the deviation is limited to
    // -150..150. Nothing when the tempo is already that.
    void SetQuarterTempo(CEditTransaction& transaction, int quarterTempo) override;
    int GetTempoTime() const override { return GetTime(); }
    void SetTempoTime(CEditTransaction& transaction, CSystem* scoreSystem, int time) override;

    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    int GetToolId(CChunkBox* box) override { return 0; }

private:
    int m_nRubato = 0;
};

} // namespace jx
