// A metronome mark: a beat unit with its dots and a rate, e.g. a dotted
// quarter = 60. A mark that is not shown gets no layout box but still sets
// the tempo.
#pragma once

#include "Items/CMeasureSimplePosChunk.h"
#include "Items/ITempoChange.h"
#include "Operations/COpDynamicsTempo.h"

namespace jx {

constexpr UINT kIdsTempoMarkProperties = 44116;
constexpr UINT kIdsRemoveTempoMark = 44097;
// Files before this version have no shown flag: every mark is shown.
constexpr std::uint16_t kLnfTempoMarkShownVersion = 522;

class CTempoMarkChunk : public CMeasureSimplePosChunk, public ITempoChange {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("temk");
    static constexpr int kToolId = 16528;

    explicit CTempoMarkChunk(ScoreId id);

    // After the pitch-placed item's fields: beat unit, dots, u16 rate, the
    // hidden flag again, the shown flag. A beat unit outside 1-18 or a rate
    // of 0 makes the record damaged.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;

    void GetTempo(int& beatUnit, int& dots, int& beatsPerMinute) const;
    TempoMarkValues GetValues() const { return m_values; }
    bool IsShown() const { return m_values.shown; }
    // Stores the values and brings the MIDI tempo event in step; false,
    // nothing changed, for a beat unit outside 1-18, negative dots or a
    // rate outside 1-65535.
    bool SetTempo(int beatUnit, int dots, int beatsPerMinute, bool shown);
    // One step "Tempo mark properties"; the shown flag stays.
    void ChangeTempo(CEditTransaction& transaction, int beatUnit, int dots, int beatsPerMinute);
    static CTempoMarkChunk* Insert(CEditTransaction& transaction, CMeasure& measure, std::int32_t position,
                                   ScoreId id);

    // ---- ITempoChange ---------------------------------------------------------------------------
    int GetQuarterTempo() const override;
    void SetQuarterTempo(CEditTransaction& transaction, int quarterTempo) override;
    int GetTempoTime() const override { return GetTime(); }
    void SetTempoTime(CEditTransaction& transaction, CSystem* scoreSystem, int time) override;

    // One step "Remove tempo mark": undo gives the values back.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    // Only when shown: from half a staff space left to eight right, from the
    // pitch word up by six steps.
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    int GetToolId(CChunkBox* box) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;

private:
    TempoMarkValues m_values;
};

// The box of the metronome and rubato marks.
void LayoutTempoItem(CMeasureChunk& item, std::int32_t pitch, CChunkBoxPool& pool, const ChunkLayoutArgs& args,
                     std::vector<int>& boxes);
// The tools a tempo item accepts as its own: the tempo words and the
// metronome mark.
bool IsTempoItemTool(int tool);

} // namespace jx
