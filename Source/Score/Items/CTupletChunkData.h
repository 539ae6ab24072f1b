// A tuplet: a run of chords and rests of one voice (or of all four) between
// a begin marker "tup[" and an end marker "tup]", played as `actual` notes
// in the time of `normal`. The chords and rests between the markers are its
// member durations; each lists the tuplet and has its length scaled by
// normal / actual. The pieces ("tup~") draw the bracket and its number text
// measure by measure.
#pragma once

#include "CString.h"
#include "Items/CLongChunk.h"
#include "Items/CLongChunkData.h"

#include <utility>
#include <vector>

namespace jx {

class CChunkTagTable;
class CDurationChunk;
class CMeasure;
class CTupletChunkData;

constexpr UINT kIdsDeleteTuplet = 44082;
// Document options: the bracket's form (0 flat, 1 beamed, 2 round, 3 none)
// and whether the number stands inside the bracket.
constexpr UINT kOptionTupletBracket = 8208;
constexpr UINT kOptionTupletInsideBracket = 8209;

// Palette tools by ratio.
enum TupletTool : int {
    tupletToolDuplet = 16498,
    tupletToolTriplet = 16499,
    tupletToolQuadruplet = 16500,
    tupletToolQuintuplet = 16501,
    tupletToolSextuplet = 16502,
    tupletToolCustom = 16503,
    tupletToolSeptuplet = 16561,
};

class CTupletChunk : public CLongChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("tup~");

    explicit CTupletChunk(ScoreId id) : CLongChunk(id, kTag) {}

    CTupletChunkData* GetTuplet() const;

    // From the piece's start to its end (the last reaching the end offset
    // further), half a staff space beyond the bracket's heights.
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    // The first piece: the bracket's start (role 1); the last: its end (role 2).
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    void OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    int GetToolId(CChunkBox* box) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;

private:
    std::int32_t m_nStaffSpace = 0;
};

class CTupletChunkData : public CLongChunkData {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("tup-");
    static constexpr std::uint32_t kBeginTag = MakeScoreTag("tup[");
    static constexpr std::uint32_t kEndTag = MakeScoreTag("tup]");
    static constexpr std::int32_t kDefaultBracketPitch = 0x08801000;
    // Bodies before these format versions lack the bracket pitches (the voice).
    static constexpr std::uint16_t kVersionBracketPitches = 514;
    static constexpr std::uint16_t kVersionVoice = 524;

    explicit CTupletChunkData(ScoreId id);
    ~CTupletChunkData() override;

    // A new tuplet on the staff of the begin measure with both markers: by
    // undoable steps with a recording transaction, at once otherwise
    // (without a transaction the ids come from the staff's id counter).
    static CTupletChunkData* Create(CEditTransaction* transaction, CMeasure& beginMeasure, std::int32_t beginPosition,
                                    CMeasure& endMeasure, std::int32_t endPosition);

    // ---- Ratio and number text ---------------------------------------------------------
    std::int32_t GetActual() const { return m_nActual; }
    std::int32_t GetNormal() const { return m_nNormal; }
    const CString& GetNumberText() const { return m_numberText; }
    // Counts below 1 are refused: a member's length is divided by actual.
    void SetRatio(std::int32_t actual, std::int32_t normal, const CString& text);
    bool SetRatioEx(CEditTransaction& transaction, std::int32_t actual, std::int32_t normal, const CString& text);
    // (normal, actual) with its default text.
    bool SetRatioFromPair(CEditTransaction& transaction, std::pair<std::int32_t, std::int32_t> ratio);
    // The number text a ratio shows by default: "3" for 3:2, "9:8" for 9:8.
    static CString DefaultNumberText(std::int32_t normal, std::int32_t actual);
    // The (normal, actual) pairs of the common tuplets, duplet to septuplet.
    static const std::vector<std::pair<std::int32_t, std::int32_t>>& StandardRatios();
    static std::int32_t ScaleByRatio(std::pair<std::int32_t, std::int32_t> ratio, std::int32_t value);
    // A number read from the page: its text and the ratio it stands for;
    // numbers without a known ratio change nothing.
    void SetRecognizedNumber(int number);
    // The palette tool of the ratio.
    int GetRatioToolId() const;

    // ---- Bracket ---------------------------------------------------------------------------
    // Index 0 the start, 1 the end; other indexes read 0 and are ignored.
    std::int32_t GetBracketPitch(int index) const;
    void SetBracketPitch(int index, std::int32_t pitch);
    bool SetBracketPitchEx(CEditTransaction& transaction, int index, std::int32_t pitch);
    // Both ends three steps beyond the members' lowest (highest) point, at
    // least three staff spaces below (above) the staff.
    void AutoPlace(CEditTransaction* transaction);
    // Without undo: the markers move to take in whole beamed groups, then
    // the bracket is placed.
    void FitToBeams();

    // ---- Members -------------------------------------------------------------------------------
    const std::vector<CDurationChunk*>& GetDurations() const { return m_durations; }
    CDurationChunk* GetFirstDuration() const { return m_durations.empty() ? nullptr : m_durations.front(); }
    CDurationChunk* GetLastDuration() const { return m_durations.empty() ? nullptr : m_durations.back(); }
    // The member after the duration; null for the last or a stranger.
    CDurationChunk* GetNextMember(const CDurationChunk& duration) const;
    // Two characters per member: code + 64 (chord) or + 96 (rest), then the dots' digit.
    CString DescribeMembers() const;
    // The written value of one of the "normal" notes in the unit (ticks per
    // quarter): a duration code and dots; false when it has none.
    bool GetNormalNoteType(std::int32_t unit, int& type, int& dots) const;
    // Only the duration chunks call these, from AddTuplet and RemoveTuplet.
    void AddDuration(CDurationChunk& duration);
    void DropDuration(CDurationChunk& duration);

    // ---- Span ----------------------------------------------------------------------------------
    void RebuildChunks() override;
    void UpdateGeometry() override;
    bool IsComplete() const override { return true; }
    bool AttachEnd(CLongChunkEnd& marker) override;
    bool Remove(CEditTransaction& transaction) override;
    void CollectMembers(std::vector<CScoreObject*>& members) override;
    CChunk* GetFirstMember() const override;
    CChunk* GetLastMember() const override;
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
    void MarkMembers(bool mark) override;
    std::unique_ptr<CLongChunk> CreatePiece(ScoreId id) override;

private:
    // Top and bottom of a member's glyph or stem as pitch words; 0 for none.
    static std::int32_t MemberEdge(const CDurationChunk& member, bool top);
    // Every member leaves the tuplet; no measure is re-timed.
    void ReleaseDurations();
    void RecalcMemberTimes() const;

    std::vector<CDurationChunk*> m_durations;
    std::int32_t m_nActual = 3;
    std::int32_t m_nNormal = 2;
    CString m_numberText = "3";
    int m_nVoice = -1;
    std::int32_t m_nStartPitch = kDefaultBracketPitch;
    std::int32_t m_nEndPitch = kDefaultBracketPitch;
    bool m_bReleasing = false;
};

void RegisterTupletKind(CChunkTagTable& table);

} // namespace jx
