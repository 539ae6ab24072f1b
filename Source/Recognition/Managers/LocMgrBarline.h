// The barlines of one page. Plain entries come from the stave checks (one
// barline position each, or with noExport a candidate that only marks the
// page); candidate rectangles from the page's barline lists are gathered by
// Sort into groups by x, and each group is validated against the staves of
// every system it spans: an accepted group is one system barline, exported
// once for its system.
#pragma once

#include "Managers/LocMgr.h"

#include <array>

namespace jx {

struct TBarlineGroup {
    static constexpr int kMaxRects = 100;

    std::array<TXYWHRect, kMaxRects> rects{};
    std::int32_t rectCount = 0;
    std::int32_t kind = 1;
    std::int32_t topStave = 0;   // the smallest member stave, at most 9999
    TXYWHRect bounds;            // the union of the members

    // The centre column of the bounds.
    int CentreX() const { return (2 * bounds.x + bounds.width - 1) / 2; }
};

class CLocArpeggioList;
class TBarlineLists;
struct TStaveList;

class CLocMgrBarline : public CLocMgr {
public:
    struct TBarlineData : TLocMgrData {
        TBarlineData(int staveIndex, const CRect& box, std::uint8_t skip, std::int32_t barlineKind)
            : TLocMgrData(staveIndex, box), kind(barlineKind), noExport(skip)
        {
        }
        std::int32_t kind = 1;
        std::uint8_t noExport = 0;
    };
    // The held strokes the arpeggio export would take: left, top, right,
    // bottom, right and bottom inclusive.
    struct TStroke {
        std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    };

    using CLocMgr::CLocMgr;

    // Keeps the entries ordered by stave, then left edge; a new entry goes
    // before existing ones with the same stave and left edge.
    void AddEntry(int stave, const CRect& rect, std::uint8_t noExport, int kind);
    void Add(int stave, const CRect& rect, std::uint8_t noExport, int kind) { AddEntry(stave, rect, noExport, kind); }
    void AddCandidate(const TXYWHRect& rect) { m_candidates.push_back(rect); }
    // Tall strokes that proved to be no stems, kept for the arpeggios.
    void AddFreeStroke(const TXYWHRect& rect) { m_freeStrokes.push_back(rect); }
    const std::vector<TXYWHRect>& FreeStrokes() const { return m_freeStrokes; }
    // Every barline entry of the first staveCount stave slots becomes a
    // candidate.
    void TakeBarLines(const TBarlineLists& barLines, int staveCount);

    void RemoveAll() override;
    void ExportEntry(int index, CPageResult* result, int cursor) override;
    // Groups the candidates and validates the groups.
    void Sort() override;
    void ExportAll(CPageResult* result, int cursor) override;
    int MaxOverlapArea(const TXYWHRect& r) const override;

    TBarlineGroup* FindGroupAt(const TXYWHRect& r);
    void AddToGroup(TBarlineGroup& group, const TXYWHRect& r, int stave);
    // For each stroke, the first group its bounds overlap is removed.
    void RemoveGroupsOnArpeggios(const TStroke* strokes, int count);
    // The groups the page's arpeggios explain go.
    void CompareArpeggios(const CLocArpeggioList& arpeggios);

    const std::vector<TXYWHRect>& Candidates() const { return m_candidates; }
    const std::vector<TBarlineGroup>& Groups() const { return m_groups; }
    // The uncovered parts of rows [a, b] (at most 100): those touching a or
    // b; an inner gap is not reported.
    static std::vector<std::pair<int, int>> FindGaps(const TBarlineGroup& group, int a, int b);

    // Whether only clefs, keys and time signatures stand from page column x
    // to the line's end, each close after the one before: the next line's,
    // printed at this line's end.
    bool OnlySignaturesFollow(int stave, int x) const { return SignaturesCloseLine(stave, x, false); }

private:
    // Whether page column x stands within two line spacings after clefs,
    // keys or time signatures that begin within four after page column
    // from, each within two after the one before, with no stem between but
    // theirs: from is the stave's left for the signatures the line opens
    // with, or a barline's for a change.
    bool FollowsSignatures(int stave, int from, int x) const;
    // The nearest exported entry of the same stave right or left of the
    // entry at index; -1 for none.
    int ExportedNeighbour(int index, bool right) const;
    // The entry before it that the repeat sign at index joins into one
    // barline, -1 for none: a repeat start after a barline and a key or time
    // change, or a repeat sign right after another with nothing between.
    int FoldTarget(int index, int staveLeft) const;
    // The repeat sign right after the entry at index that folds into it; -1
    // for none.
    int FoldedAfter(int index, int staveLeft) const;
    // The entry's kind joined with that of folded, the repeat sign folded
    // into it (-1 for none).
    std::int32_t KindWithFolds(int index, int folded) const;
    // How far from the line's end a barline at page column x still closes
    // the line: a stave height, or up to the line's end when only clefs,
    // keys and time signatures (the next line's, printed after the last
    // barline) follow it on a stave of its system, and no note on any.
    // A clef change before the line's last barline counts as such
    // signatures too, when no note stands between.
    int LineEndReach(int stave, int x) const;
    // The page column where the first barline of the stave's system, an
    // entry or a group, starts from page column from on; -1 for none.
    int NextBarlineStart(int stave, int from) const;
    // Whether a clef stands in page columns [from, to) on a stave of the
    // system, and no note or rest on any (keys and time signatures may).
    bool OnlyChangesBetween(int stave, int from, int to) const;
    // The entry at index's lineEnd (its LineEndReach), or up to the line's
    // end when folded, the repeat sign folded into it (-1 for none), ends
    // the line: the two are then the line's end barline, and what stands
    // between them (a grace note printed before the barline of the measure
    // it opens) makes no measure.
    int ExportReach(int index, int staveLeft, int lineEnd, int folded) const;
    // The page staves of the stave's system; the stave alone outside any.
    std::vector<int> SystemStaves(int stave) const;
    // The page staves of the page result's system, in page order.
    std::vector<int> StavesOfSystem(int system) const;
    // The room before the stave's end that the next line's signatures
    // take when the next system of the page opens the stave at the same
    // place with another key than the one in force at page column x, or
    // with a time signature: this line announces them after its last
    // barline, with the naturals cancelling the old key. 0 when nothing
    // changes or no system follows on the page.
    int CourtesyRoom(int stave, int x) const;
    // OnlySignaturesFollow; with shortKeys a wider gap before a signature or
    // between two passes where neither a barline nor a stemless symbol of a
    // measure (a rest, a multi-measure rest, a measure-repeat sign) stands:
    // a key read short, its first or middle signs lost to specks or broken
    // strokes. Only a barline asks so: the whole notes of a measure are
    // found as its stems by then.
    bool SignaturesCloseLine(int stave, int x, bool shortKeys) const;
    // Whether a barline of the stave's system, an entry or a group, starts
    // in page columns [from, to).
    bool BarlineStartsIn(int stave, int from, int to) const;
    // Whether the group bridges stave m at the column cx.
    bool BridgesStave(const TBarlineGroup& group, int m, int cx) const;
    void Validate();

    std::vector<TXYWHRect> m_candidates;
    std::vector<TXYWHRect> m_freeStrokes;
    std::vector<TBarlineGroup> m_groups;
    // A barline the export moved onto the line's start or the barline
    // before it, or one that closes the line from further than a plain one
    // would: the system barline found at its page x goes to x too.
    struct TFoldedSign {
        int stave = 0;
        int pageX = 0;
        int x = 0;   // from the stave's left, as the entries hold it
        int reach = -1; // the entry's reach when it closes the line
    };
    std::vector<TFoldedSign> m_foldedSigns;
};

} // namespace jx
