// Pairs a tablature staff with the notation staff above it: their chords are
// matched measure by measure by pitch class and, where the staves agree well
// enough, each tablature chord takes the duration of its partner. Recognition
// reads the tablature's numbers well but its rhythm poorly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jx {

class CDurationChunk;
class CStaff;

class TablatureMatcher {
public:
    struct Chord {
        CDurationChunk* chunk = nullptr;
        std::vector<std::int32_t> keys;   // the notes' MIDI keys in chord order
        Chord* partner = nullptr;
    };
    using MeasureChords = std::vector<Chord>;

    // False, changing nothing, when the staves do not agree in more than
    // half of the tablature staff's measures.
    bool Align(CStaff& tablature, CStaff& notation);
    // Links the two as partners when their pitch classes agree.
    static bool ChordsMatch(Chord& tab, Chord& notation);
    bool StavesMatch(CStaff& tablature, CStaff& notation);

    // The chords of every measure of the staff in time order.
    static std::vector<MeasureChords> CollectChords(const CStaff& staff);

private:
    static bool MeasureAgrees(MeasureChords& tab, MeasureChords& notation);
    void CopyRhythm(std::size_t measure);

    std::vector<MeasureChords> m_tab;
    std::vector<MeasureChords> m_notation;
    bool m_bBuilt = false;
};

} // namespace jx
