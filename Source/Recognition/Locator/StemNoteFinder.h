// The filled note heads beside one located stem: at each candidate height
// a head-sized window on either side of the stem is searched for a densely
// inked block, and heads that overlap each other are thinned to the best
// set of heads that do not.
#pragma once

#include "Locator/LocNote.h"
#include "Locator/RectHelpers.h"

#include <array>
#include <cstdint>

namespace jx {

class CLocPage;
class CStaveParams;

class CStemNoteFinder {
public:
    static constexpr int kMaxCandidates = 100;
    // Heads that overlap by this share of a head's area (permille) collide.
    static constexpr int kOverlapLimit = 150;

    struct TCandidate {
        int key = 0;
        int y = 0;
    };

    CStemNoteFinder(const TXYWHRect& stem, CLocPage* locator, CStaveParams* params);

    // A height to search, keyed (the stave position it stands for); false
    // when the list is full.
    bool AddCandidate(int key, int y);
    // Searches every candidate with a key not seen before, then thins
    // overlapping heads.
    void Run();
    // The head box at the candidate's height, empty when none; ink receives
    // the black pixels of the box.
    TXYWHRect FindHeadAt(const TCandidate& candidate, int& ink) const;
    // Whether the strip of the window next to the stem's left (right) edge
    // is inked throughout, as where a head touches the stem.
    bool SideIsSolid(const TXYWHRect& window, bool right) const;

    int GetNoteCount() const { return m_nNoteCount; }
    const CLocNote& GetNote(int i) const { return m_notes[static_cast<std::size_t>(i)]; }
    // The head's ink per area, permille.
    int GetFill(int i) const { return m_fills[static_cast<std::size_t>(i)]; }

private:
    void ResolveOverlaps();

    std::array<TCandidate, kMaxCandidates> m_candidates{};
    int m_nCandidateCount = 0;
    TXYWHRect m_stem;
    CStaveParams* m_pParams;
    CLocPage* m_pLocator;
    std::array<CLocNote, kMaxCandidates> m_notes{};
    std::array<int, kMaxCandidates> m_fills{};
    int m_nNoteCount = 0;
};

// The width-wide part of the window (full height) whose profile sum is the
// largest, the first of equal ones; the profile starts at window.x.
TXYWHRect BestColumnWindow(const TXYWHRect& window, const std::int16_t* profile, int width);
// The column (an index into the profile) that splits two heads touching
// inside the window, or -1: a thin valley between two inked parts of which
// the one away from the stem is clearly denser than the valley.
int FindHeadSplit(const TXYWHRect& stem, const TXYWHRect& window, const std::int16_t* profile, int first,
                  int last);

} // namespace jx
