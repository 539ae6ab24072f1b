// A second opinion on a page's key signatures: recognizers that search each
// stave from its left end for a row of one kind of accidental, measure every
// accidental by its vertical strokes at the staff positions of a clef's key
// order and have the symbol net confirm it. Each row found becomes a
// candidate for the key-signature manager.
#pragma once

#include "Keys/KeyTypes.h"
#include "Staves/StaveRecords.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace jx {

class CColumnInkCache;
class CLocPage;
class CLocStave;

// Key clef indexes of the recognizers: 0 treble, 1 bass, 2 tenor, 3 alto,
// 4 a clef without key lists, 5 soprano.
constexpr int kKeyClefTreble = 0;
constexpr int kKeyClefBass = 1;
constexpr int kKeyClefWithoutKeys = 4;
constexpr int kKeyClefSoprano = 5;

// Staff positions (0 the top line, half line spaces downwards) of the seven
// accidentals of a kind (0 sharps, 1 flats) in key order; an unknown index,
// or sharps of the treble and bass, leave out untouched.
void GetAccidentalOrder(int kind, int keyClef, int out[7]);

// The vertical profile of a sharp's (or natural's) left stroke: band tests
// at staff positions, each needing ink (ratio at least the threshold, in
// permille) or light (at most the threshold).
struct TSharpTemplate {
    struct TTest {
        std::int32_t position = 0;
        std::int32_t threshold = 0;
        bool ink = false;
    };
    std::array<TTest, 20> tests{};
    std::int32_t count = 0;
    std::int32_t position = 0;

    // A 21st test is ignored.
    void Add(int p, int threshold, bool ink);
    // The same tests in the same order.
    bool SameTests(const TSharpTemplate& other) const;
};

// The two 2-pixel strokes of one sharp or natural, left stroke first.
struct TStrokePair {
    TXYWHRect left;
    TXYWHRect right;
};

// A column range: x0 to x0 + width - 1.
struct TColumnRange {
    int x0 = 0;
    int width = 0;
    int End() const { return x0 + width - 1; }
};

class KeySignatureRecognizer {
public:
    // The most candidates one page run writes.
    static constexpr int kMaxCandidates = 128;

    explicit KeySignatureRecognizer(CLocPage* page);
    virtual ~KeySignatureRecognizer();
    KeySignatureRecognizer(const KeySignatureRecognizer&) = delete;
    KeySignatureRecognizer& operator=(const KeySignatureRecognizer&) = delete;

    // The recognizers of one page share their column counts; without a
    // shared table the recognizer keeps one of its own.
    void ShareColumnInk(CColumnInkCache* ink) { m_ink = ink; }

    // Fills candidates from index first (0 for a list of its own, the
    // count so far for runs sharing one) over every stave of the page, room
    // for kMaxCandidates in all; the new count. A row found when the list
    // is full is dropped, and the log says so.
    virtual int RecognizePage(TKeySigCandidate* candidates, int first = 0);
    // Searches one stave, writing from index n; the new count.
    virtual int RecognizeStave(CLocStave& stave, TKeySigCandidate* candidates, int n);
    virtual void InitCandidate(TKeySigCandidate& /*candidate*/) {}
    // The x from which to search for the next candidate, -1 when none.
    virtual int FindFirstPair(CLocStave& /*stave*/, int /*x*/, TKeySigCandidate& /*candidate*/) { return -1; }
    virtual void ExtendCandidate(CLocStave& /*stave*/, TKeySigCandidate& /*candidate*/) {}

    // ---- Measurements shared by the family -----------------------------------
    // The first column of the range whose band tests all pass (plus the
    // offset most tests passed at), -1 when none.
    int ScanTemplate(CLocStave& stave, TColumnRange range, const TSharpTemplate& t) const;
    // The centre of the stroke near x on the band around position p.
    int StrokeCentre(CLocStave& stave, int x, int p) const;
    // The column of a sharp's right stroke from its left stroke at x.
    int FindSecondStroke(CLocStave& stave, int x, int p) const;
    bool MeasureSharp(CLocStave& stave, int x, int p, TStrokePair& pair) const;
    bool StrokesBalanced(CLocStave& stave, const TXYWHRect& left, const TXYWHRect& right) const;
    // The box of a sharp the symbol net calls a sharp; empty when refused.
    TXYWHRect ConfirmSharp(CLocStave& stave, const TStrokePair& pair, int p) const;
    // Whether every 2-pixel window across the pair on position p's band
    // holds at most threshold permille of ink.
    bool BandIsClear(CLocStave& stave, const TStrokePair& pair, int p, int threshold, int margin) const;
    // A stroke template for an accidental centred on position a; omit
    // leaves out the light tests of the spaces below or above a.
    static constexpr int kOmitNone = -1;
    static constexpr int kOmitAbove = 0;
    static constexpr int kOmitBelow = 1;
    static void BuildPositionTemplate(int a, TSharpTemplate& t, int omit = kOmitNone);
    // The two strokes of the accidental Ta and Tb describe, the right one
    // within a line spacing of the left; empty strokes where none.
    TStrokePair FindStrokePair(CLocStave& stave, TColumnRange range, const TSharpTemplate& ta,
                               const TSharpTemplate& tb) const;

protected:
    CLocPage* Page() const { return m_pPage; }
    const TStaveInfo& Info(const CLocStave& stave) const;
    int Spacing(const CLocStave& stave) const;
    // The row of staff position p at column x.
    int Y(const CLocStave& stave, int x, int p) const;
    // Black pixels of [x, x + width) x [top, bottom), 0 when it leaves the
    // page.
    int Ink(int x, int width, int top, int bottom) const;
    // The list is full and a further row of the stave was found: it is
    // dropped with a log line.
    void LogDroppedRow(const CLocStave& stave) const;
    // The best class the symbol net gives the box.
    int Classify(const TXYWHRect& box) const;
    // The box around a pair, widened by a third of a spacing each side,
    // from row top to bottom inclusive.
    TXYWHRect PairBox(CLocStave& stave, const TStrokePair& pair, int top, int bottom) const;

private:
    // The column counts the recognizer reads: the shared ones or its own.
    CColumnInkCache& ColumnInk() const;
    // ScanTemplate's scan itself: the first passing column into first
    // (-1 when none) and what ScanTemplate returns for it.
    int FirstPassing(CLocStave& stave, TColumnRange range, const TSharpTemplate& t, int& first) const;
    // StaveLinesAt for the stave, each column's lines worked out once
    // while the recognizer stays on that stave: the scans pass over the
    // same columns again and again. Valid until the next call.
    const TStaveLines& LinesAt(const CLocStave& stave, int x) const;

    CLocPage* m_pPage;
    mutable CColumnInkCache* m_ink = nullptr;
    mutable std::unique_ptr<CColumnInkCache> m_ownInk;
    // The last scans: the columns from .. to of a stave scanned with a
    // template, the first that passed (-1 for none) and the answer.
    struct TScanMemo {
        int stave = -1;
        TSharpTemplate t;
        int from = 0;
        int to = -1;
        int first = -1;
        int result = -1;
    };
    mutable std::array<TScanMemo, 8> m_scans{};
    mutable std::size_t m_nextScan = 0;
    // The lines of stave m_linesStave from its left end on, and which
    // columns have them.
    mutable int m_linesStave = -1;
    mutable const TStaveInfo* m_linesInfo = nullptr;
    mutable std::vector<TStaveLines> m_lines;
    mutable std::vector<std::uint8_t> m_linesKnown;
    // The lines of a column beyond the stave's ends.
    mutable TStaveLines m_linesOutside;
};

} // namespace jx
