// Key signatures of a page: the rows the key-signature location finds at
// each stave start and key change, the rows of the key-signature
// recognizers after arbitration, and the cancelling naturals that precede a
// key. Each entry is exported as the key signature of its measure.
#pragma once

#include "Keys/KeyTypes.h"
#include "Managers/LocMgr.h"

#include <array>
#include <vector>

namespace jx {

class TBarlineLists;

class CLocMgrKeySign : public CLocMgr {
public:
    static constexpr int kMaxRects = 8;
    static constexpr int kCandidateLists = 6;
    static constexpr int kListCapacity = 128;
    using TCandidateLists = std::array<std::vector<TKeySigCandidate>, kCandidateLists>;

    struct TKeySignData : TLocMgrData {
        TKeySignData(int staveIndex, int flatFlag) : flat(flatFlag) { stave = staveIndex; }
        // Adds to the accidentals or the naturals (at most 8 each); the
        // entry's rect grows to hold it (the first rectangle is the rect).
        void AddAccidental(const CRect& rect);
        void AddNatural(const CRect& rect);

        std::int32_t flat = 0;
        std::int32_t accidentalCount = 0;
        std::array<CRect, kMaxRects> accidentals{};
        std::int32_t fromRecognizer = 0;
        std::array<CRect, kMaxRects> naturals{};
        std::int32_t naturalCount = 0;

    private:
        void Grow(const CRect& rect);
    };

    using CLocMgr::CLocMgr;

    // A row of the key-signature location (flat flag from bit 9 of its key
    // word, count its low byte): appended as it is, the first 8 kept.
    void AddLocated(int stave, int flat, int count, const TShortRect* rects);
    // A recognizer's row: it replaces every overlapping entry of its stave
    // unless one of the same kind holds at least as many accidentals (and,
    // for 3 or more, its next accidental follows as closely as the others);
    // over a located entry's naturals it is dropped.
    bool AddRecognized(int stave, int flat, int count, const TXYWHRect* rects);
    // Cancelling naturals: merged into the key signature that follows them
    // within three line spacings, dropped when they overlap one, else an
    // entry of their own (a key of 0 accidentals).
    bool AddNaturals(const TKeySigCandidate& candidate);
    // The same for the naturals the key-change check matched after a
    // barline: an entry of their own counts as located, not recognized, so
    // the clean-up of small recognized keys beside stems leaves it.
    bool AddLocatedNaturals(const TKeySigCandidate& candidate);
    // Every key-signature recognizer over the page, each into its own list
    // (the four runs of the table-driven flat recognizer share one), then
    // the lists merged into the entries.
    void RunRecognizers();
    // Whether the clef before a recognizer's row, on its stave, is of the
    // family whose order the row was read with (naturals fit every clef
    // with key positions; a percussion clef takes the treble rows; a stave
    // without a clef takes any row).
    bool FitsClefInForce(const TKeySigCandidate& candidate) const;
    // Keys of one or two accidentals with an accidental crossed by a stem
    // that reaches more than a line spacing above or below it are a note's
    // flag or accidental read as a key: removed, except for the cancelling
    // naturals before them, which stay as a key of none. Runs before the
    // stems under accidentals go.
    void DropSmallOnLongStems();
    // Recognized keys that do not open a measure: a key change follows the
    // barline before it, or the line's start, with nothing before it but a
    // clef and other keys (its cancelling naturals), each close after the
    // one before. The others are a note's accidental and stem, or other
    // ink, read as a key: removed before their stems are swept. The next
    // line's key after the line's last barline stays.
    void DropAwayFromMeasureStarts(const TBarlineLists& barLines);
    // The page column where the measure around page column x of the stave
    // starts: the right edge of the last barline of the stave's lists
    // ending at or before x, else where the stave's lines begin.
    int MeasureStartBefore(const TBarlineLists& barLines, int stave, int x) const;
    // Whether a barline of the stave's lists starts at or right of page
    // column x.
    static bool BarlineAfter(const TBarlineLists& barLines, int stave, int x);
    // Whether entry index opens its measure, as above; a key after the
    // line's last barline is the next line's and counts as opening.
    bool OpensMeasure(const TBarlineLists& barLines, int index) const;
    // The staves of a system print one key at the same place: a key read
    // with fewer accidentals than the key of another stave of its system
    // that starts where it does (within half a spacing, of the same kind)
    // lost the others, signs too faint, broken or crowded at low
    // resolutions, and takes them back where a stroke of a stave space or
    // more stands in its own stave's columns of each, and no clef or time
    // signature of its stave. A stave with no ink there prints its own key,
    // as a transposing part does.
    void CompleteSystemKeys();
    // Recognized keys of fewer than three accidentals whose rectangle,
    // widened by a line spacing to the right, crosses a stem with its heads
    // are parts of notes: removed.
    void DropSmallNearStems();
    // The recognizers' lists after their runs: overlapping candidates of a
    // stave arbitrated (the one with more accidentals stays, at equal counts
    // the left one), then every remaining candidate added in list order.
    void MergeCandidates(TCandidateLists& lists);
    // Of two candidates of one stave whose bounds overlap by at least 150
    // permille of the narrower, the weaker is removed from its list.
    static void ArbitrateCandidates(TCandidateLists& lists);

    // Entry index keeps only its accidentals and naturals that end left of
    // x, its rect made anew from them; false, the entry as it was, when no
    // accidental would remain.
    bool KeepLeftOf(int index, int x);

    const TKeySignData& Entry(int index) const { return static_cast<const TKeySignData&>(*GetAt(index)); }
    // The rectangle an entry is exported with: its union, starting 5 pixels
    // right of the first cancelling natural when it has naturals.
    CRect ExportRect(int index) const;
    // What entry index is: a key of the score, the next line's key printed
    // at a line's end, or a key under a percussion clef, whose unpitched
    // notes it does not alter. The manager keeps the last two, so that
    // their ink closes the line and is read as nothing else; the next
    // line's key opens that line where it prints none.
    enum class EKeyRole { score, nextLine, unpitched };
    EKeyRole Role(int index) const;
    // Whether entry index is a key of the score.
    bool IsExported(int index) const { return Role(index) == EKeyRole::score; }
    // Whether entry index is the next line's key printed after the line's
    // last barline, with at most a time signature after it.
    bool ClosesLine(int index) const;
    // Whether the clef in force before entry index is a percussion clef.
    bool UnderPercussionClef(int index) const;
    // Whether an accidental of entry index lies on a clef of its stave: the
    // clef's strokes, read as a sharp or flat.
    bool OnClef(int index) const;
    // Whether a note head stands close after the last accidental of entry
    // index, at its height: the sign is that note's, for a key keeps its
    // distance from the first note.
    bool HeadsLastSign(int index) const;
    // The page column where the last note stem or rest of the stave left of
    // entry index ends; -1 for none. Stems among the stave's signatures are
    // their strokes, no notes.
    int MusicEndBefore(int index) const;
    void ExportEntry(int index, CPageResult* result, int cursor) override;
    // Every stem of an entry's stave that crosses one of its accidentals or
    // naturals leaves the page.
    void RemoveStemsUnderAccidentals();
    // Every accidental and natural rectangle (not the union).
    void EraseRects(CSymbolEraser* mask) override;

private:
    // Entry index keeps its naturals only (a key of no accidentals).
    void KeepNaturalsOnly(int index);
};

} // namespace jx
