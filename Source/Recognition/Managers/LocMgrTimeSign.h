// Time signatures of a page: those the system vote reads at measure starts
// (one entry per system and signature, a part per stave) and those the
// manager's own pass finds by scanning every stave for two stacked numbers
// and for the common-time and cut-time symbols, classified by the nets.
// Duplicates in a system are resolved; a signature standing at the very
// end of its stave (a courtesy signature) is not exported.
#pragma once

#include "Managers/LocMgr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace jx {

class CLocStave;
class CTimeSignStaveScan;
struct TStaveInfo;
struct TStaveLines;

class CLocMgrTimeSign : public CLocMgr {
public:
    // The symbol list of one stave's scan keeps at most this many.
    static constexpr int kMaxSymbols = 1000;
    // PickRunRect counts for the first this many rectangles of a run.
    static constexpr int kRunTable = 100;

    struct TTimeSignPart {
        CRect rect;
        std::uint8_t ownPass = 0;   // 1 found by LocateAll, 0 by the vote
    };
    struct TTimeSignData : TLocMgrData {
        std::int32_t upper = 0;   // 0 for a symbol
        std::int32_t lower = 0;   // 4 common time, 2 cut time for a symbol
        std::vector<TTimeSignPart> parts;

        // An entry of one part.
        static std::unique_ptr<TTimeSignData> Make(int stave, int upper, int lower, const CRect& rect,
                                                   std::uint8_t ownPass);
        // Appended; from the second part on the rect grows to hold it.
        void AddPart(const CRect& r, std::uint8_t ownPass);
        // Adds each part of other's that overlaps none of these.
        void AdoptParts(const TTimeSignData& other);
        bool HasPartFrom(std::uint8_t ownPass) const;
    };
    using TCandidates = std::vector<std::unique_ptr<TTimeSignData>>;
    // Every other candidate that absorbed picks gives its parts to
    // candidates[i] and leaves the list; i follows its candidate.
    static void FoldInto(TCandidates& candidates, std::size_t& i,
                         const std::function<bool(const TTimeSignData&)>& absorbed);
    // Numbers whose box the scan found but of which the net read one number
    // only or none (the unread ones 0).
    struct TPartialRead {
        int stave = 0;
        int upper = 0, lower = 0;
        CRect rect;
    };

    using CLocMgr::CLocMgr;

    // The vote's signature of one stave: a new entry for the first stave of
    // a system (or an empty manager); otherwise a part of the last entry
    // when that carries the same values, else nothing.
    void AddOrExtendLast(bool first, int stave, const CRect& rect, int upper, int lower);
    // The own pass over every stave of the page, its findings taken.
    void LocateAll();
    // The stems under every part of every entry leave their staves.
    void RemoveStemsUnderSigns();
    // An entry one of whose parts is crossed by a stem that passes a line
    // spacing beyond the outer lines is the heads of a chord: it goes.
    void RemoveSignsCrossedByStems();
    // The own pass's stem tests: a symbol column crossed by a stem reaching
    // past the outer lines, two numbers crossed by one reaching a spacing
    // beyond them.
    bool IsSymbolCrossedByStem(int index, const TXYWHRect& r) const;
    bool AreNumbersCrossedByStem(int index, const TXYWHRect& r) const;
    // Once the heads are found: a finding that overlaps a located note
    // head, or ends just before one on its rows (the accidental in front of
    // a note), is music, not a signature. With notesWithinAreOwn (and
    // always up to 192 dots per inch) a note whose stem and head stand
    // wholly within the finding is taken for the finding's own ink.
    bool IsNoteOrAccidental(int index, const TXYWHRect& r, bool notesWithinAreOwn = false) const;
    // Whether a finding stands where a measure opens: within two spacings
    // of a barline (or of the stave's start) and the clefs and keys after
    // it. The changes within a line stand there; notes and rests that look
    // like a signature mostly stand elsewhere.
    bool OpensMeasure(int index, const CRect& r) const;
    // Where the own pass keeps a finding: where a measure opens, or at the
    // stave's right end. A courtesy signature after the last barline opens
    // none, but kept its stems go and its ink is not read as notes; export
    // drops it.
    bool StandsWhereSignaturesGo(int index, const CRect& r) const;
    // Numbers found right after a barline take in the barline's columns:
    // they start past it and its gap (empty when too narrow then).
    void SkipBarlineAtLeft(int index, const CTimeSignStaveScan& scan, TXYWHRect& r) const;
    // The net reads some fonts' twelve as one digit: a box whose upper half
    // reads as a one followed by a digit gives that number, else single.
    int TwoDigitNumerator(int index, const TXYWHRect& r, int single) const;
    // A pair the net reads that no signature has, from digits drawn
    // touching across the middle line: the digit reader's pair when it is
    // one and agrees with the net on one number (the net having read a
    // number in both halves), else the net's pair.
    std::pair<int, int> PairReadAcrossTouchingDigits(int index, const TXYWHRect& r, int upper, int lower) const;
    // The net reads a three for other upper digits: a six whose stroke a
    // scan's ragged ink breaks where it leaves the bowl, and on clean pages
    // of several fonts most fives, sevens and nines. The digit reader,
    // which tests the holes, decides when it reads one of them over the
    // net's lower number and the pair is a signature.
    int NumeratorReadAsThree(int index, const TXYWHRect& r, int upper, int lower) const;
    // A scan's ragged four reads to the net as a twelve's one and two. The
    // digit reader splits a half into two digits only when it is wide
    // enough to hold them: its pair stands when it reads one digit there.
    std::pair<int, int> OneDigitReadAsTwelve(int index, const TXYWHRect& r, int upper, int lower) const;
    // Some engravers' digits reach past the outer lines: the rectangle
    // grown over the rows above and below it that hold ink in its columns,
    // up to two spacings each way.
    TXYWHRect TallNumbersRect(int index, const TXYWHRect& r) const;
    // The upper and lower numbers the digit reader gives the rectangle; 0
    // for one it cannot read.
    std::pair<int, int> ReadNumbers(int index, const TXYWHRect& r) const;
    // The net tells the two symbols apart poorly in some fonts: the cut
    // time's stroke, through the bow and past it, decides.
    bool HasCutStroke(int index, const TXYWHRect& g) const;
    // Whether one of the symbol's columns holds an upright that passes both
    // outer lines by more than a fifth of a spacing and less than a whole
    // one: some hand-drawn fonts draw the cut time's stroke that long. A
    // note's stem leaves its head to one side only, a chord's stem or a
    // barline runs on further; a common time has no upright.
    bool HasStaveLongStroke(int index, const TXYWHRect& r) const;
    // Whether a dot stands in a space at the symbol's right end: a small
    // free blob of ink there, touching no line. A dotted rest's flags can
    // show the bow of a common time; the symbols themselves are one stroke
    // across the lines.
    bool HasDotAtRight(int index, const TXYWHRect& g) const;
    // Whether one of the rectangle's columns holds a stroke from a spacing
    // above the middle line to a spacing below it: the two numbers of a
    // signature stand apart there, a chord's stem runs on through.
    bool HasStrokeAcrossMiddle(int index, const TXYWHRect& r) const;
    // Whether the rectangle overlaps a located clef or key signature. For a
    // pair of numbers read on stave pairStave, a clef change found on the
    // numbers themselves does not count.
    bool IsOnClefOrKey(const TXYWHRect& r, int pairStave = -1) const;
    // Removes the clef changes found on a pair of numbers kept on stave index.
    void DropClefChangesOnNumbers(int index, const TXYWHRect& r);
    // The own pass's findings appended in order, then ResolveDuplicates.
    void TakeCandidates(TCandidates& candidates);
    // Whether a time signature may show upper over lower.
    static bool IsAcceptedPair(int upper, int lower);
    // Of two entries of one system whose columns overlap, the one to keep:
    // equal values merge into the first; otherwise the own pass beats the
    // vote, and between equals the one with more parts stays.
    void ResolveDuplicates();
    // -1 removes a, 1 removes b, 0 keeps both.
    int ComparePair(TTimeSignData& a, TTimeSignData& b) const;
    // A finding of the own pass: a part of the candidate of the same
    // system and values whose columns it overlaps, else a new candidate.
    void AddOrMerge(int upper, int lower, const TXYWHRect& r, int stave, TCandidates& candidates) const;
    // A partial read of the same system at a candidate's columns that
    // agrees with the number it read, or read none, is a part of that
    // candidate: one stave's numbers can go unread where the others show
    // them.
    void SupportWithPartialReads(TCandidates& candidates, const std::vector<TPartialRead>& partial) const;
    // Numbers that meet only notes standing wholly within their box (a
    // digit's thickened stroke and loop taken for a stem and its head)
    // are a signature when another stave of the system reads the same pair
    // at their columns (notes do not repeat so on the staves of a system),
    // or when every such stem is wider than any stem is drawn. The held
    // numbers then face the rule every candidate does, that a signature
    // stands on most staves of its system: the wide strokes alone keep
    // numbers on a one-stave system only.
    void AddHeldNumbers(TCandidates& candidates, const std::vector<TPartialRead>& held);
    // Whether the stems with notes on rows and columns of r are all wider
    // than a fifth of a spacing (and there is one).
    bool AreStemsDigitStrokes(int index, const CRect& r) const;
    // Two digits read over the same lower number as another stave of the
    // system shows one digit over, in a box under half as wide again as
    // that one's: the one digit's strokes were read as two (a hand's six as
    // a twelve), and its parts join the one-digit reading.
    void FoldTwoDigitMisreads(TCandidates& candidates) const;
    // A three over the same lower number as another stave of the system
    // shows a five, six, seven or nine over, the digit reader's reading of
    // the net's three there: one signature, whose staves agree only where
    // the digit reader saw the digit clearly; the three's parts join it.
    void FoldMisreadThrees(TCandidates& candidates) const;
    // The rightmost signature of its system standing within the last stave
    // height of its stave's right end.
    bool IsCourtesySign(int index) const;
    // Whether the rectangle lies within the last stave height of the
    // stave's right end, where a courtesy signature stands.
    bool StandsAtStaveEnd(int index, const CRect& r) const;

    // Rectangles that overlap the union of their run so far form a run;
    // one representative per run.
    static std::vector<TXYWHRect> GroupRuns(const std::vector<TXYWHRect>& list);
    // The first rectangle whose right edge most of the later ones share
    // (within 2 columns).
    static TXYWHRect PickRunRect(const std::vector<TXYWHRect>& run);

    const TTimeSignData& Entry(int index) const { return static_cast<const TTimeSignData&>(*GetAt(index)); }
    void ExportEntry(int index, CPageResult* result, int cursor) override;
    // Every part's rectangle (not the union).
    void EraseRects(CSymbolEraser* mask) override;

private:
    int SystemOf(int stave) const;
    void LocateInStave(int index, TCandidates& candidates, std::vector<TPartialRead>& partial,
                       std::vector<TPartialRead>& held);
};

} // namespace jx
