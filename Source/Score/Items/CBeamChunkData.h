// A beam: the shared data of the chords of one voice joined at their stems.
// It lists the chords in score order and holds the heights of the beam at
// the first and at the last chord (pitch words); its pieces ("bea~"), one in
// every measure from the first chord's to the last chord's, list the chords
// of their measure and draw the beam segments there. After each change the
// beam puts every chord's stem end on the straight line between its two end
// heights. A beam has no begin or end markers.
#pragma once

#include "Core/CChunkTagTable.h"
#include "Items/CLongChunkData.h"

#include <cstdint>
#include <vector>

namespace jx {

class CBeamChunk;
class CDurationChunk;
class CStemChunk;
class CVerticalEventChunk;

class CBeamChunkData : public CLongChunkData {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("bea-");
    static constexpr std::uint32_t kTabStemTag = MakeScoreTag("tstm");
    static constexpr std::int32_t kDefaultPitch = 0x08801000;
    // The bits of a pitch word that name the staff it is anchored on.
    static constexpr std::int32_t kAnchorMask = 0x2F000000;
    static constexpr std::int32_t kStepMask = static_cast<std::int32_t>(0xD0FFFFFFu);

    explicit CBeamChunkData(ScoreId id);
    // Every chord lets go of the beam first; the pieces go with the base.
    ~CBeamChunkData() override;

    // Registers "bea-" (no markers) with the table.
    static void Register(CChunkTagTable& table);

    // ---- Chords and pitch words -------------------------------------------------------------
    const std::vector<CDurationChunk*>& GetStems() const { return m_stems; }
    std::int32_t GetStartPitch() const { return m_nStartPitch; }
    std::int32_t GetEndPitch() const { return m_nEndPitch; }
    // Store the pitch word; the other end takes over its staff anchor when it
    // differs. Both answer the other end's former anchor bits.
    std::int32_t SetStartPitch(std::int32_t pitch);
    std::int32_t SetEndPitch(std::int32_t pitch);
    // Through an undoable atom when the transaction records history.
    void SetStartPitchEx(CEditTransaction* transaction, std::int32_t pitch);
    void SetEndPitchEx(CEditTransaction* transaction, std::int32_t pitch);
    // -1 until the first UpdateGeometry.
    std::int32_t GetBeamTotalLength() const { return m_nBeamTotalLength; }
    std::int32_t GetFirstStemEnd() const { return m_nFirstStemEnd; }
    std::int32_t GetStemEndDifference() const { return m_nStemEndDifference; }
    CBeamChunk* GetFirstPiece() const;
    CBeamChunk* GetLastPiece() const;

    // ---- Editing ---------------------------------------------------------------------------------
    // A new beam on the staff: through the transaction's steps when it
    // records history, else made at once (ids from the document's counter
    // without a transaction).
    static CBeamChunkData* Create(CEditTransaction* transaction, CStaff& staff);
    // The chord joins (leaves) the beam and the pieces are made again.
    void AddStem(CDurationChunk& chord);
    void RemoveStem(CDurationChunk& chord);
    // The beam's heights from the chords' notes: at least five steps beyond
    // the outermost note of every chord, on the side of the first stem.
    void AutoSlope(CEditTransaction* transaction);
    // Mirrors the beam to the other side of its chords.
    void Flip(CEditTransaction* transaction);
    // The chords after (before) the given one move to a new beam.
    void SplitAfter(CEditTransaction* transaction, CDurationChunk& chord);
    void SplitBefore(CEditTransaction* transaction, CDurationChunk& chord);
    // Every chord of the other beam joins this one; the other beam goes.
    void MergeFrom(CEditTransaction* transaction, CBeamChunkData& other);
    void SetStemsVoice(CEditTransaction& transaction, int voice);
    void SetStemsPermanentVoice(CEditTransaction& transaction, int voice);
    // The pieces' chord lists dealt out again (a chord moved).
    void DistributeStems();

    // ---- Queries ---------------------------------------------------------------------------------
    CDurationChunk* GetNextStem(const CDurationChunk& chord) const;
    CDurationChunk* GetPrevStem(const CDurationChunk& chord) const;
    // What a member chord of either kind answers about its beam (null: none):
    // its neighbours in the beam, and the events of all the beam's chords.
    static bool FindNeighbours(const IMemberSpanData* beam, const CDurationChunk& chord,
                               const CDurationChunk*& previous, const CDurationChunk*& next);
    static bool CollectEvents(const IMemberSpanData* beam, std::vector<CVerticalEventChunk*>& events);
    // The beam of a chord of either kind, or null.
    static CBeamChunkData* OfChord(const CDurationChunk& chord);
    bool IsSecondStem(const CDurationChunk& chord) const;
    bool IsSecondToLastStem(const CDurationChunk& chord) const;
    bool IsGraceBeam() const;
    bool IsStemDown() const;
    virtual bool IsFirstMember(const CBeamChunk& piece) const;
    virtual bool IsLastMember(const CBeamChunk& piece) const;

    // ---- Span operations -------------------------------------------------------------------------
    bool IsCopyMarked() const override;
    void Read(CLnfReader& reader) override;
    void ResolveReference(CScoreObject& object) override;
    void AfterLoad() override;
    bool IsHidden() const override;
    void RebuildChunks() override;
    void UpdateGeometry() override;
    bool IsComplete() const override;
    bool AttachEnd(CLongChunkEnd&) override { return false; }
    void DetachEnd(CLongChunkEnd&) override {}
    bool Remove(CEditTransaction& transaction) override;
    void CollectMembers(std::vector<CScoreObject*>& members) override;
    // The first and last chord: what the chords ask of their beam.
    CChunk* GetFirstMember() const override;
    CChunk* GetLastMember() const override;
    void OnMemberAdded(CChunk& member) override;
    void DropMember(CChunk& member) override;
    void WriteBody(CLnfWriter& writer) override;
    int GetVoice() const override;
    void Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
               const PasteOptions* options, std::int32_t offset) override;
    void UpdateStaff(CEditTransaction& transaction) override;
    bool IsValid() const override;
    bool AttachMember(CChunk& member) override;
    bool DetachMember(CChunk& member) override;
    std::unique_ptr<CLongChunk> CreatePiece(ScoreId id) override;
    // The first (last) chord's stem end moved with its note: the start
    // (end) of the beam moves as far, as an atom of the open step.
    void OnMemberStemEndMoved(CEditTransaction& transaction, CChunk& member, std::int32_t delta) override;

private:
    // A beam made next to this one for a split.
    CBeamChunkData* CreateSibling(CEditTransaction* transaction, CStaff& staff);
    // The chord leaves this beam and joins the other, undoably when recorded.
    void MoveStemTo(CEditTransaction* transaction, CDurationChunk& chord, CBeamChunkData& target);
    void SortStems();
    // The pieces' extents from the first to the last stem, and every stem
    // ended on the beam's line.
    void PlaceAlongStems();
    void ComputeLevels();

    std::vector<CDurationChunk*> m_stems;
    std::int32_t m_nBeamTotalLength = -1;
    std::int32_t m_nStemEndDifference = 0;
    std::int32_t m_nFirstStemEnd = 0;
    std::int32_t m_nStartPitch = kDefaultPitch;
    std::int32_t m_nEndPitch = kDefaultPitch;
    // While a load links the chords: no pieces are made yet.
    bool m_bLoading = false;
};

// The x of a chord's stem in its measure, page units from the measure's left
// edge.
std::int32_t BeamChordX(const CDurationChunk& chord);
// Where a beamed chord's stem ends now, as a pitch word.
std::int32_t BeamStemEndPitch(const CDurationChunk& chord);

} // namespace jx
