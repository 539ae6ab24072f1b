// A slur: an arc between a begin marker "slu[" and an end marker "slu]" in
// the measures of its staff, drawn piece by piece ("slu~"). It keeps the
// chords of its voice that lie between its markers; their notes are
// lengthened by its extend-duration percentage when the MIDI rendition is
// built (legato).
#pragma once

#include "Items/CArcChunkData.h"

namespace jx {

class CMeasure;
class CSlurChunkData;
class CStemChunk;
class CVerticalEventChunk;

constexpr UINT kIdsDeleteLegato = 44055;
// Palette tool "Legato".
constexpr int kSlurToolId = 16436;
// New slurs lengthen their notes by this percentage.
constexpr std::int32_t kDefaultSlurExtendDuration = 25;

class CSlurChunk : public CArcChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("slu~");

    explicit CSlurChunk(ScoreId id) : CArcChunk(id, kTag) {}

    CSlurChunkData* GetSlur() const;
    // The curve through which the piece is drawn (forDrawing) or laid out,
    // from a box spanning boxLeft to boxRight; size is the staff space.
    ArcCurve ComputeCurve(std::int32_t boxLeft, std::int32_t boxRight, std::int32_t size, bool forDrawing) const;

    // One box from the curve's start to its end (the first and last piece
    // reach past the markers), as high as the control points.
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    // The first piece: the start (role 0) and its inner point (1); the last
    // piece: the end's inner point (2) and the end (3).
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    void OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    int GetToolId(CChunkBox* box) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;

private:
    std::int32_t m_nStaffSpace = 0;
};

class CSlurChunkData : public CArcChunkData {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("slu-");
    static constexpr std::uint32_t kBeginTag = MakeScoreTag("slu[");
    static constexpr std::uint32_t kEndTag = MakeScoreTag("slu]");

    explicit CSlurChunkData(ScoreId id);
    ~CSlurChunkData() override;

    // A new slur with its markers, in the open step.
    static CSlurChunkData* Create(CEditTransaction& transaction, CMeasure& beginMeasure, std::int32_t beginPosition,
                                  CMeasure& endMeasure, std::int32_t endPosition);

    const std::vector<CStemChunk*>& GetChords() const { return m_chords; }
    std::int32_t GetExtendDuration() const { return m_nExtendDuration & 0x7F; }
    // Lengthening switched off.
    bool IsExtendDurationMarked() const { return (m_nExtendDuration & 0x80) != 0; }
    void SetExtendDuration(std::int32_t value, bool on);
    // One step "Slur properties".
    bool SetExtendDurationEx(CEditTransaction& transaction, std::int32_t value, bool on);
    bool IsBelow() const { return GetPoint(1).y < 0; }
    void PlaceSide(CEditTransaction& transaction, bool below);

    // The chords call these from AddSlur / RemoveSlur.
    void AddChord(CStemChunk& chord);
    void RemoveChord(CStemChunk& chord);
    void DetachAllChords();
    bool StartsAt(const CVerticalEventChunk& event) const;
    bool EndsAt(const CVerticalEventChunk& event) const;
    // Runs of consecutive chords that share a vertical event.
    int CountChordPositions() const;

    // ---- Span ---------------------------------------------------------------------------
    void RebuildChunks() override;
    void UpdateGeometry() override;
    bool IsComplete() const override;
    bool AttachEnd(CLongChunkEnd& marker) override;
    bool Remove(CEditTransaction& transaction) override;
    void CollectMembers(std::vector<CScoreObject*>& members) override;
    CChunk* GetFirstMember() const override;
    CChunk* GetLastMember() const override;
    void OnMemberAdded(CChunk& member) override;
    void OnMemberRemoved(CChunk& member) override;
    void DropMember(CChunk& member) override;
    void WriteBody(CLnfWriter& writer) override;
    void Read(CLnfReader& reader) override;
    int GetVoice() const override { return m_nVoice; }
    void SetVoice(int voice) override { m_nVoice = voice; }
    std::int32_t GetStartOffset(std::int32_t staffSpace) const override;
    std::int32_t GetEndOffset(std::int32_t staffSpace) const override;
    void Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
               const PasteOptions* options, std::int32_t offset) override;
    void CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source) override;
    void UpdateMembers() override;
    void SyncMidi() override;
    void MarkMembers(bool mark) override;
    std::unique_ptr<CLongChunk> CreatePiece(ScoreId id) override;

private:
    // Raises the inner points (lowers them below) until the curve passes
    // clear of the heads and stems of the chords between its ends.
    void ClearInnerChords(CEditTransaction& transaction, bool below);
    // The chords between the two markers, without telling the rendition.
    void CollectMembers();

    std::vector<CStemChunk*> m_chords;
    int m_nVoice = -1;
    std::uint8_t m_nExtendDuration = kDefaultSlurExtendDuration;
    std::uint8_t m_nReserved = 0;
    bool m_bReleasing = false;
    // While the members are gathered anew.
    bool m_bCollecting = false;
};

} // namespace jx
