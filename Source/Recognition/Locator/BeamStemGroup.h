// Walks a beam's stems in groups: every stem at once, or the runs of
// neighbouring stems that one beam line joins at their top or bottom ends.
#pragma once

#include "Locator/BeamSlopeFinder.h"

#include <memory>
#include <utility>
#include <vector>

namespace jx {

class CLocBeamPage;
class CLocStem;

class CBeamStemGroup {
public:
    // level 0 every stem, joined by the beam's own line; +k the stems the
    // k-th further line joins at their top ends, -k at their bottom ends.
    // Positioned on the first group.
    CBeamStemGroup(const CLocBeamPage* beamPage, int level);
    // The end of other's walk.
    static CBeamStemGroup MakeEnd(const CBeamStemGroup& other);

    void Next();
    bool operator!=(const CBeamStemGroup& other) const;
    int From() const { return m_from; }
    int To() const { return m_to; }
    CLocStem* StemAt(int i) const { return (*m_stems)[static_cast<std::size_t>(i)]; }
    int ListSize() const { return static_cast<int>(m_stems->size()); }
    // The beam line's segment over the current group, reaching a line
    // spacing past its outer stems; empty when the lines are missing.
    TBeamBand GetBand() const;

private:
    CBeamStemGroup() = default;
    void BuildStemList();
    std::pair<int, int> NextRange(int start) const;
    // Line |level| (0 the beam's own line) at a stem end on one side.
    bool LineOf(const CLocStem& stem, int end, int side, int& x, int& fromRow, int& toRow) const;

    const CLocBeamPage* m_beamPage = nullptr;
    int m_level = 0;
    int m_from = 0;
    int m_to = 0;
    std::shared_ptr<std::vector<CLocStem*>> m_stems;
};

} // namespace jx
