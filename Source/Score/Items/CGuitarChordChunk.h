// A guitar chord symbol in a measure: a chord name with an optional
// fretboard diagram, placed by position and pitch word. Font, size, colour,
// name style and scale are the document's options.
#pragma once

#include "Items/CGuitarChord.h"
#include "Items/CMeasureSimplePosChunk.h"

namespace jx {

class CScoreDocumentCore;

constexpr UINT kIdsDeleteGuitarChord = 44067;
// Files before this version have no appearance byte.
constexpr std::uint16_t kLnfGuitarChordAppearanceVersion = 515;
// Six staff spaces above the bottom line of the own staff.
constexpr std::int32_t kGuitarChordStartPitch = 0x08800C00;

// Document options of the chord symbols.
enum GuitarChordOption : UINT {
    optionGuitarChordColour = 8193,
    optionGuitarChordAppearance = 8194,   // 0 name and diagram, 1 diagram, 2 name
    optionGuitarChordLongNames = 8196,
    optionGuitarChordFontName = 8197,
    optionGuitarChordItalic = 8198,
    optionGuitarChordBold = 8200,
    optionGuitarChordSize = 8201,         // percent
    optionGuitarChordScale = 8203,        // percent
};

class CGuitarChordChunk : public CMeasureSimplePosChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("guch");
    static constexpr int kToolId = 16531;

    explicit CGuitarChordChunk(ScoreId id);

    // After the pitch-placed item's fields: the chord record, then (from
    // 515) the appearance byte.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;

    const CGuitarChord& GetChord() const { return m_chord; }
    std::int32_t GetAppearanceOverride() const { return m_nAppearanceOverride; }
    // Without undo: what the change operation stores.
    void SetChordRaw(const CGuitarChord& chord, std::int32_t appearanceOverride);
    // The appearance drawn: the override less one, else the document's.
    int GetAppearance() const;

    // Root, marks, normalized kind, extension, alteration and "/bass".
    CString GetName() const;

    // The document whose options the symbol uses: its measure's, or the one
    // given for a symbol shown outside a score.
    const CScoreDocumentCore* GetOptionsOwner() const;
    void SetOptionsOwner(const CScoreDocumentCore* owner) { m_pOptionsOwner = owner; }
    // The owner's option, or the program's default when the owner lacks it.
    int GetOption(UINT id, int fallback) const;

    // A new symbol with a new id: an atom in the open step, directly without one.
    static CGuitarChordChunk* Insert(CEditTransaction& transaction, CMeasure& measure, std::int32_t position);

    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    // One step "Delete guitar chord": chord and pitch are reset first, so
    // that undo gives them back.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    int GetToolId(CChunkBox* box) override;
    void PasteInto(CMeasure& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                   const PasteOptions* options, std::int32_t offset) override;

private:
    std::int32_t m_nAppearanceOverride = 0;
    CGuitarChord m_chord;
    const CScoreDocumentCore* m_pOptionsOwner = nullptr;
};

} // namespace jx
