// The page's second look: the ink left once the located symbols are erased
// is cut into candidate boxes, and every box is offered to a chain of
// analysers (rests, whole notes, stems, dynamics and pedal marks, measure
// repeats); a box an analyser takes is consumed, neighbouring leftovers are
// offered once more as pairs, and the clean-up passes (rests by net, trills,
// fingering digits) look at what is still left.
#pragma once

#include "Locator/RectHelpers.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace jx {

class CLocPage;
class CProgressInterface;
class CRleImage;
struct TStaveList;

// A candidate box in page coordinates. A negative left edge marks it
// consumed; readers take the absolute value.
struct TBox16 {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
};

// The analysers the pass asks, each answering whether it took the box. An
// analyser that is not given refuses every box.
struct TSymbolAnalysers {
    // A rest: its duration code (2 whole .. 7 thirty-second); the analyser
    // may fit the box to the rest.
    std::function<bool(CRect& box, int stave, int& code)> rest;
    // The whole notes of the box, stored by the analyser.
    std::function<bool(const CRect& box, int stave)> wholeNote;
    // A tall wavy stroke, an arpeggio, for the page's arpeggio list, stored
    // by the test.
    std::function<bool(const CRect& box, int stave)> stem;
    // A dynamics letter group or pedal mark, stored with its own fitted
    // rectangle by the recognizer.
    std::function<bool(const CRect& box, int stave)> dynamics;
    // A measure-repeat sign as the detector sees it: its rectangle and weak
    // flag; the pass stores it once the simile-mark net agrees.
    std::function<bool(const CRect& box, int stave, CRect& found, int& weak)> measureRepeat;
    // A rest by the rests net over a leftover box: its rectangle, rest code
    // and the net's symbol code.
    std::function<bool(const CRect& box, int stave, CRect& found, int& code, int& netCode)> restByNet;
    // A trill over a leftover box (clipped to the page): its rectangle.
    std::function<bool(const TXYWHRect& box, CRect& found)> trill;
    // A fingering digit taken by the page's digit list.
    std::function<bool(const TXYWHRect& box, int stave)> digit;
    // The whole notes among the leftover boxes (clipped to the page),
    // stored by the scanner: the heads it found into regions.
    std::function<void(const std::vector<TXYWHRect>& boxes, std::vector<TXYWHRect>& regions)> wholeNoteScan;
};

class CSymbolPass {
public:
    enum : std::uint32_t {
        kRegionsOverStaves = 0x1,
        kRegionsBetweenStaves = 0x2,
        kRests = 0x4,
        kWholeNotes = 0x8,
        kStemTest = 0x10,
        kDynamics = 0x40,
        kMeasureRepeats = 0x80,
        kPairPass = 0x4000,
        kAll = 0xFFFFFFFFu,
    };
    static constexpr int kFirstCapacity = 1000;
    static constexpr int kCapacityStep = 200;

    CSymbolPass(const CRleImage& rle, const TStaveList& staves, CLocPage* page);

    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    std::uint32_t GetFlags() const { return m_flags; }
    void SetAnalysers(TSymbolAnalysers analysers) { m_analysers = std::move(analysers); }

    // Candidate boxes, then their classification; a cancel between the two
    // ends the pass.
    void Run(CProgressInterface* progress);
    void ClassifyBoxes(CProgressInterface* progress);
    // One box down the chain; an analyser may change it. True when taken.
    bool Classify(CRect& box);
    int NearestStave(const CRect& rect) const;
    void RemoveConsumed();
    // Neighbouring unconsumed boxes within 4 A of each other offered as
    // one; true when any pair was taken.
    bool PairPass(int A, CProgressInterface* progress);
    // The boxes as {left, top, width + 1, height + 1}.
    void GetBoxes(std::vector<TXYWHRect>& list) const;

    // ---- Candidate boxes ----------------------------------------------------
    void FindCandidateBoxes();
    void SplitByColumnSteps(const TBox16& region, int K);
    void SplitRows(const TBox16& region);
    void SplitColumns(const TBox16& region);
    void SplitRowsAndAdd(const TBox16& region);
    void AddBox(const TBox16& box, bool merge);
    bool MergeTouchingBox(const TBox16& box);
    void GrowBoxes(int n);

    const std::vector<TBox16>& Boxes() const { return m_boxes; }
    int BoxCapacity() const { return static_cast<int>(m_boxes.capacity()); }
    static bool IsConsumed(const TBox16& box) { return box.left < 0; }
    static void Consume(TBox16& box) { box.left = static_cast<std::int16_t>(-box.left); }
    static bool IsPairCandidate(const TBox16& a, const TBox16& b, int limit);

private:
    // The row-run split shared by SplitRows and SplitRowsAndAdd.
    void SplitRowRuns(const TBox16& region, const std::function<void(const TBox16&)>& piece);
    void Append(const TBox16& box);
    void RemoveBoxesIf(const std::function<bool(const TBox16&)>& taken);
    bool ClassifyRest(CRect& box, int stave);
    // Whether the box starts left of the right edge of the clef opening the
    // stave: nothing but the clef stands there, and on a thickened page the
    // clef's box may leave out its tail, whose hook has a rest's shape.
    bool BeforeOpeningClef(const CRect& box, int stave) const;
    // The union of a flagged rest of code and the box above it read by the
    // rests net as a rest of more hooks: U becomes the net's box.
    bool ReadFlaggedRestByNet(CRect& U, int stave, int code, int& unionCode) const;
    bool ClassifyMeasureRepeat(const CRect& box, int stave);
    // Marks consumed every unconsumed box inside rect.
    void ConsumeInside(const CRect& rect);
    void RunCleanUps();
    // Boxes that the whole-note scanner's heads cover go.
    void RemoveWholeNoteRegions();

    const CRleImage& m_rle;
    const TStaveList& m_staves;
    CLocPage* m_pPage;
    std::vector<std::int16_t> m_columnBuf;
    std::vector<std::int16_t> m_rowBuf;
    std::uint32_t m_flags = kAll;
    std::vector<TBox16> m_boxes;
    TSymbolAnalysers m_analysers;
};

} // namespace jx
