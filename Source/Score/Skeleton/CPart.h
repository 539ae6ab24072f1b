// One part of a score: a separately printable set of staves and systems.
// It owns its system manager, which owns the staves, systems and measures.
#pragma once

#include "CString.h"
#include "Core/CScoreObject.h"
#include "Tables/CPageFormat.h"
#include "Tables/CPageImageList.h"

#include <memory>

namespace jx {

class CEditTransaction;

class CBarlineChunk;
class CLnfWriter;
class CLongChunkData;
class CScore;
class CSystemManager;

// The numbered parameters of GetParam and SetParam.
enum PartParam {
    partParamTitleShown = 0,
    partParamComposerShown = 1,
    partParamTitleOffset = 2,
    partParamComposerOffset = 3,
};

class CPart : public CScoreObject {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("part");

    explicit CPart(ScoreId id);
    ~CPart() override;

    // One new staff and one new system of width 100, all ids new.
    void CreateEmpty(CScore* score);
    // One staff, one system 10668 wide with one measure, and its two
    // barlines, all of the given ids.
    void CreateWithIds(CScore* score, ScoreId staffId, ScoreId systemId, ScoreId measureId, ScoreId startBarlineId,
                       ScoreId endBarlineId);

    CScore* GetScore() const { return m_pScore; }
    void SetScore(CScore* score) { m_pScore = score; }
    CSystemManager* GetSystemManager() const { return m_pManager.get(); }
    int GetNumber() const { return m_nNumber; }
    void SetNumber(int number) { m_nNumber = number; }
    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }

    CPageFormatList& PageFormats() { return m_pageFormats; }
    const CPageFormatList& PageFormats() const { return m_pageFormats; }
    CPageImageList& PageImages() { return m_pageImages; }
    const CPageImageList& PageImages() const { return m_pageImages; }

    // ---- Record ----------------------------------------------------------------
    // Row 0 the staff ids, row 1 the system ids.
    void Read(CLnfReader& reader) override;
    // The record, then every staff's, then the systems with their measures
    // and barlines.
    void Write(CLnfWriter& writer, bool selectedOnly);
    // A loaded part's system manager with empty places for the staves and
    // systems its rows name; nothing when it has one.
    void CreateSystemManager(CScore* score);

    // The barline of that id at a side of one of the part's systems, or null.
    CBarlineChunk* FindBarline(ScoreId id) const;

    // Kinds 0 and 1 as 0 or 1; other kinds give 0 and set nothing.
    std::int32_t GetParam(int kind) const;
    void SetParam(int kind, std::int32_t value);

    // The part and everything its system manager holds.
    void SetCopyMark(bool marked) override;
    // Marked when any system or staff of the part is.
    bool MarkCopyFromSelection() override;

    // The staves, systems and their contents, then the part.
    void Collect(std::vector<CScoreObject*>& objects) override;

    // ---- Playback order and layout ---------------------------------------------
    // The systems in the order in which they sound, into the sequence.
    void BuildPlaybackOrder(class CSystemSequence& sequence);
    // Lays the systems out on lines and pages anew with the part's page
    // formats; in the long view all go on one line of one page.
    void Paginate(class IScorePageLayout& layout, bool longView);
    // The span data of that id on any staff of the part, or null.
    CLongChunkData* FindLongChunkData(ScoreId id) const;

    // ---- Spans -----------------------------------------------------------------------
    // Every staff lays the pieces of its spans out again.
    void UpdateSpanGeometry();
    // The staves' group flags made consistent again (start and end bits
    // where a group lacks them), as one change of the open step.
    void NormalizeBracketing(CEditTransaction& transaction);


    // Every crescendo line of the kind (1 or 2) takes the values.
    void SetCrescendoValues(class CEditTransaction& transaction, std::int32_t begin, std::int32_t end, std::int32_t kind);
    // ---- Copies ----------------------------------------------------------------------------------
    // A deep copy for the target score, read back from the part's record;
    // its objects are numbered on from the target document's counter. Not
    // yet added to the target; null when the copy does not read back.
    std::unique_ptr<CPart> Duplicate(CScore& target);
    // ---- Pasting and appending -----------------------------------------------------------
    // This (clipboard) part pastes its columns into the target from the index on.
    void Paste(CPart& target, std::size_t systemIndex, CEditTransaction& transaction,
               class CPasteAssociationsMap& associations, struct PasteOptions& options);
    // The other part's page images, per-page formats, staves and columns go
    // to the end of this part; the caller deletes the emptied other part.
    void Append(CPart& other, bool fromBottom);
    // ---- Pending references of a converted file ------------------------------------------
    void AddStaffRef(ScoreId id) { EnsurePendingRows(); m_referenceRows[0].push_back(id); }
    void AddSystemRef(ScoreId id) { EnsurePendingRows(); m_referenceRows[1].push_back(id); }
    void EnsurePendingRows()
    {
        if (m_referenceRows.size() < 2)
            m_referenceRows.resize(2);
    }
private:
    // A system manager over the score's id counter (the part keeps its
    // score for later lookups).
    void MakeSystemManager(CScore* score);

    CScore* m_pScore = nullptr;
    std::unique_ptr<CSystemManager> m_pManager;
    int m_nNumber = 0;
    CString m_strName;
    bool m_bTitleShown = false;
    bool m_bComposerShown = false;
    std::int32_t m_nTitleOffset = 0;
    std::int32_t m_nComposerOffset = 0;
    CPageFormatList m_pageFormats;
    CPageImageList m_pageImages;
};

} // namespace jx
