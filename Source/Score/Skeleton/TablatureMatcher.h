// Pairs a tablature staff with the notation staff above it: their chords are
// matched measure by measure by pitch class and, where the staves agree well
// enough, each tablature chord takes the duration, beam group and tuplet of
// its partner. Recognition reads the tablature's numbers well but its rhythm
// poorly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Core/ScoreIds.h"
#include "Items/ChordDescription.h"

namespace jx {

class CBeamChunkData;
class CDurationChunk;
class CEditTransaction;
class CStaff;
class CTupletChunkData;

class TablatureMatcher {
public:
    struct Chord : ChordDescription {
        Chord* partner = nullptr;
    };
    using MeasureChords = std::vector<Chord>;

    // False, changing nothing, when the staves do not agree in more than
    // half of the tablature staff's measures.
    bool Align(CEditTransaction& transaction, CStaff& tablature, CStaff& notation);
    // Links the two as partners when their pitch classes agree.
    static bool ChordsMatch(Chord& tab, Chord& notation);
    bool StavesMatch(CStaff& tablature, CStaff& notation);

    // The chords of every measure of the staff in time order.
    static std::vector<MeasureChords> CollectChords(const CStaff& staff);

private:
    static bool MeasureAgrees(MeasureChords& tab, MeasureChords& notation);
    void CopyRhythm(CEditTransaction& transaction, CStaff& tablature, std::size_t measure);
    // The tablature chord joins the tuplets of its partner: one tablature
    // tuplet per notation tuplet, from its first to its last joined chord.
    void NoteTuplets(const CDurationChunk& notation, CDurationChunk& tab);
    void MakeTuplets(CEditTransaction& transaction);

    std::vector<MeasureChords> m_tab;
    std::vector<MeasureChords> m_notation;
    bool m_bBuilt = false;
    // Notation beam id -> the tablature beam made for it.
    std::map<ScoreId, CBeamChunkData*> m_beams;
    // Notation tuplet id -> the tuplet and the tablature chords it covers.
    struct TupletCopy {
        const CTupletChunkData* model = nullptr;
        std::vector<CDurationChunk*> members;
    };
    std::map<ScoreId, TupletCopy> m_tuplets;
};

} // namespace jx
