// Whole notes the stem search never sees and the whole-note analyser missed:
// open heads looked for at every staff position of the leftover candidate
// boxes inside each stave, and on and between the ledger lines above and
// below it. A window must show the ring of an open head (dark sides, a light
// middle) and be confirmed by the net for heads on a line or in a space;
// the hits are handed to the stem lists as stemless chords.
#pragma once

#include "Locator/RectHelpers.h"

#include <cstdint>
#include <vector>

namespace jx {

class CLocPage;
class CLocStemLists;
struct TStaveInfo;

// One head found: its window, staff position code (128 the bottom line of a
// five-line stave, a half spacing a step) and stave index.
struct TWholeNoteHit {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t position = 0;
    std::int32_t stave = 0;
};
using TWholeNoteHits = std::vector<TWholeNoteHit>;

// The ring measure of a head-wide window: the side density in per mille.
struct TRingProfile {
    bool ok = false;
    int density = 0;
};

class CWholeNoteScanner {
public:
    // Rests covering this many per mille of a candidate keep it out.
    static constexpr int kRestCover = 400;
    // The heads' nets' answer for a whole note.
    static constexpr int kWholeNoteCode = 97;

    explicit CWholeNoteScanner(CLocPage& page);

    // The symbol pass's leftover boxes, clipped to the page.
    std::vector<TXYWHRect>& Candidates() { return m_candidates; }

    void Scan(TWholeNoteHits& hits);
    void ScanCandidates(TWholeNoteHits& hits);
    void ScanLedgerGroups(TWholeNoteHits& hits);

    // Candidates near each other and on one side of every barline joined.
    std::vector<TXYWHRect> MergeCandidates(const std::vector<TXYWHRect>& input) const;
    // Each rectangle cut to every stave's rows from two half spacings above
    // its top line to its bottom position below.
    std::vector<TXYWHRect> ClipToStaveZones(const std::vector<TXYWHRect>& merged) const;
    bool SeparatedByBarline(const TXYWHRect& a, const TXYWHRect& b) const;
    // Every staff position inside the stave whose row lies in r.
    void ClassifyInStave(const TXYWHRect& r, TWholeNoteHits& hits) const;
    // One ledger-line group (boxes from the stave outward) of stave s.
    void ScanLedgerGroup(const std::vector<TXYWHRect>& group, int stave, TWholeNoteHits& hits) const;
    // The item, or what of it is left beside the stave's heads, reported.
    void SplitAroundHeads(const TXYWHRect& item, int stave, int position, TWholeNoteHits& hits) const;
    // What of the item no head of the stave's stems covers: the parts
    // beside a head at least three quarters of a spacing wide.
    std::vector<TXYWHRect> PiecesBesideHeads(const TXYWHRect& item, int stave) const;

private:
    CLocPage& m_page;
    std::vector<TXYWHRect> m_candidates;
};

// The ledger lines of a group with a one-row marker for the space beyond
// each: two items for each line.
std::vector<TXYWHRect> InterleaveLedgerGaps(const std::vector<TXYWHRect>& group, const TStaveInfo& stave);
// Whether a stroke leaves the middle half of a head's window through its
// top or bottom row and runs on beyond it for more than three quarters of a
// spacing: the stem of a dynamic mark or a digit's body, which a whole
// note's ring, ending at its window, does not have.
bool StrokeLeavesWindow(const CLocPage& page, const TXYWHRect& window, int S);
void ReportLedgerPiece(CLocPage& page, const TXYWHRect& q, int stave, int position, TWholeNoteHits& hits);
void ClassifyOnLine(CLocPage& page, TXYWHRect B, int stave, int position, TWholeNoteHits& hits);
void ClassifyOnSpace(CLocPage& page, TXYWHRect B, int stave, int position, TWholeNoteHits& hits);
TRingProfile MeasureRingProfile(const CLocPage& page, int x, int y, int b, int h);
bool HasRingSides(const CLocPage& page, const TXYWHRect& window);
// Hits at one x and different positions of one stave become one chord each;
// the hit list itself is left as it is.
void AddWholeNoteChords(const TWholeNoteHits& hits, CLocStemLists& stemLists);

} // namespace jx
