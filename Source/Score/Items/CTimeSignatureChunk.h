// A time signature: in force over a run of consecutive systems of a part,
// from the system where the meter changes up to the next change. Each
// system of the run refers to it; it gives their measures the length with
// which their vertical events are timed and the meter of their MIDI
// rendition. It lives as long as a system refers to it.
#pragma once

#include "Items/CChunk.h"

#include <vector>

namespace jx {

class CPasteAssociationsMap;
class CSystem;

// Names of the undo steps.
constexpr UINT kIdsChangeTimeSignature = 44068;

// Palette tools of time signatures.
enum TimeSignatureTool : int {
    timeSignatureToolCommon = 16474,   // 4/0
    timeSignatureToolCut = 16475,      // 2/0
    timeSignatureTool22 = 16476,
    timeSignatureTool24 = 16477,
    timeSignatureTool34 = 16478,
    timeSignatureTool44 = 16479,
    timeSignatureTool38 = 16480,
    timeSignatureTool68 = 16481,
    timeSignatureToolOther = 16497,
};

class CTimeSignatureChunk : public CChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("tmsg");

    // Common time (4/0), shown at the end of the line before, no systems.
    explicit CTimeSignatureChunk(ScoreId id);
    // Frees the list only: whoever deletes it takes its systems out first.
    ~CTimeSignatureChunk() override;

    // A numerator of at least 1, a denominator of at least 0 (0: the
    // symbol form) and a measure that lasts no longer than an int holds.
    static bool AreValidValues(std::int32_t numerator, std::int32_t denominator);

    // ---- Record --------------------------------------------------------------------------
    // Numerator, denominator, courtesy and hidden. Values that
    // AreValidValues refuses make the stream damaged.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    // Sorts the systems by index.
    void AfterLoad() override;

    // ---- Values ------------------------------------------------------------------------------
    std::int32_t GetNumerator() const { return m_nNumerator; }
    std::int32_t GetDenominator() const { return m_nDenominator; }
    bool GetShowCourtesy() const { return m_bShowCourtesy; }
    // The numerator and the denominator, the numerator again for a symbol.
    void GetValues(std::int32_t& numerator, std::int32_t& second) const;
    std::int32_t GetMeasureDuration() const;
    std::int32_t GetBeatDuration() const;
    // Without undo; false, nothing changed, for values AreValidValues
    // refuses. Every system of the run is re-timed, in the score and in
    // the MIDI rendition.
    bool SetValues(std::int32_t numerator, std::int32_t denominator, bool courtesy);
    // The numerator as groups of beats that add up to it ("3+2" of 5/8),
    // as a MusicXML file writes it; empty for a plain numerator. Groups go
    // with a change of the numerator or of the denominator, and a score
    // file keeps only their sum.
    const std::vector<std::int32_t>& GetBeatGroups() const { return m_beatGroups; }
    // False, nothing changed, unless there are two or more groups of at
    // least 1 each that add up to the numerator of a fraction.
    bool SetBeatGroups(std::vector<std::int32_t> groups);
    // Through the change atom in the open step, directly without one.
    bool ChangeValues(CEditTransaction& transaction, std::int32_t numerator, std::int32_t denominator,
                      bool courtesy);
    // Step "Change chunk visibility".
    void SetHidden(CEditTransaction& transaction, bool hide);

    // ---- The run of systems -------------------------------------------------------------------------
    const std::vector<CSystem*>& GetSystems() const { return m_systems; }
    CSystem* GetFirstSystem() const { return m_systems.empty() ? nullptr : m_systems.front(); }
    bool StartsAt(const CSystem& system) const { return GetFirstSystem() == &system; }
    // The system comes under this time signature (leaving its former one,
    // which is deleted when left without systems); with sort the list is
    // ordered by system index.
    void AddSystem(CSystem& system, bool sort);
    // The system leaves the run; with deleteWhenEmpty the time signature
    // deletes itself when no system is left (the pointer is then dangling).
    void RemoveSystem(CSystem& system, bool deleteWhenEmpty);
    // The system is going away: it leaves the list without being re-timed;
    // the time signature deletes itself when no system is left.
    void ForgetSystem(CSystem& system);
    // A new time signature with the id in force from the system on.
    static CTimeSignatureChunk* Insert(CEditTransaction& transaction, CSystem& system, ScoreId id);

    // ---- Layout, drawing, tools ---------------------------------------------------------------------
    void Layout(CChunkBoxPool& pool, std::int32_t x, std::int32_t staffSpace, std::vector<int>& boxes);
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    int GetToolId(CChunkBox* box) override;

    // ---- Editing ---------------------------------------------------------------------------------------
    // One step that records the values and the visibility, then deletes it.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    // Gives the target system a time signature starting there with these values.
    bool PasteInto(CSystem& target, CEditTransaction& transaction, CPasteAssociationsMap& associations);

private:
    // The systems' meters in the MIDI rendition and their measures' times.
    void RetimeSystem(CSystem& system);
    void SortSystems();

    std::vector<CSystem*> m_systems;
    bool m_bShowCourtesy = true;
    std::int32_t m_nNumerator = 4;
    std::int32_t m_nDenominator = 0;
    std::vector<std::int32_t> m_beatGroups;
};

} // namespace jx
