// Rests among the symbol pass's candidate boxes: the filled block of a
// whole or half rest by where it meets the lines, the flagged and quarter
// rests by scored shape tests on the normalised box, and, for what is left
// at the end of the pass, the rests net on a square around the box.
#pragma once

#include "Geometry.h"
#include "Locator/RectHelpers.h"
#include "Staves/StaveRecords.h"

#include <array>
#include <cstdint>
#include <vector>

namespace jx {

class CLocPage;
class CRleImage;

class CRestAnalyser {
public:
    // What the net path found: the rest's box and the symbol code the rest
    // manager merges by; all zero when no rest was found.
    struct TNetRest {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int code = 0;
    };

    // Symbol codes of the rests net and of the rest manager.
    enum : int {
        kNetBlock = 194,
        kNetQuarter = 114,
        kNetEighth = 115,
        kNetSixteenth = 116,
        kNetThirtySecond = 117,
        kNetQuarterAlt = 195,
        kNetQuarterUpper = 197,
        kNetQuarterLower = 198,
        kNetEighthAltA = 199,
        kNetEighthAltB = 200,
        kWholeBlock = 112,
        kHalfBlock = 113,
        kNoRest = 15,
    };
    // The quarter test's lowest full-column value.
    static constexpr double kQuarterFullColumnsLow = 0.69;
    // The least line spacing, in pixels, of a scan fine enough for the
    // net path's width and head checks (about 200 dpi).
    static constexpr int kFineSpacing = 14;
    // Staves past this index are never analysed.
    static constexpr int kLastStave = 35;

    CRestAnalyser(CLocPage& page, const CRleImage& image, const TStaveList& staves);

    // The geometric path. On true code is 2..7; for 4..7 the box becomes
    // the accepting test's box and confidence its score in percent; a whole
    // or half rest leaves the box as it came.
    bool Classify(CRect& box, int stave, int& code, int& confidence);
    // The net path over a leftover box. It must meet the stave band, and its
    // quarter and flagged rests centre inside the stave, unless the box is
    // one the geometric path placed (inStaveOnly false).
    TNetRest ClassifyByNet(const TXYWHRect &candidate, int stave, int &code,
                           bool inStaveOnly = true);
    // A quarter rest of the geometric path asked of the net on its box:
    // true with code 6 when the net names a sixteenth rest, false when it
    // names no rest, else true with code 4. Clear of the stave band, on a
    // fine scan, only the net's quarter rest keeps it.
    bool ConfirmQuarter(const CRect& box, int stave, int& code);
    // Whether a box this wide may hold a quarter rest on the stave last
    // analysed: on a fine scan a quarter rest is at least 0.88 spacings
    // wide in every face, and arpeggios and accidental strokes are thinner;
    // a coarse scan's boxes tell no width.
    bool IsQuarterWide(int width) const { return m_S < kFineSpacing || width > 0.77 * m_S; }

    // ---- Shared steps --------------------------------------------------------
    bool LoadStave(const CRect& box, int stave);
    bool TestWholeHalf(CRect& box);
    // Trims the side columns that hold only a line's thickness of ink.
    void TrimLineEnds(CRect& box) const;
    // What is cut off the fitted rows before the sides are widened.
    enum class ECut { None, ArcBelow, ArcAbove, BeamStub };
    // The box normalised and the four shape tests in their order; on true
    // box, code and confidence are the accepting test's.
    bool TestShapes(CRect work, int stave, CRect& box, int& code, int& confidence, ECut cut);
    // Cuts the box's bottom where a thin arc under the symbol leaves it at
    // a side; false, the box unchanged, when its lowest ink is no such arc.
    bool CutArcBelow(CRect& box) const;
    // Cuts the box's top down to the symbol's first ink where a thin arc
    // crosses the box above it and leaves at a side; false, the box
    // unchanged, when its highest ink (stave lines aside) is no such arc.
    bool CutArcAbove(CRect& box) const;
    // Cuts the rows of a beam's short piece off the box's top or bottom:
    // a block at most a spacing thick, partly narrower than the box, whose
    // rows each hold a run of three quarters of a spacing or more reaching
    // a side. False, the box unchanged, when neither end holds one.
    bool CutBeamStub(CRect& box) const;
    // With an arc or stub cut the fitted rows are cut again, before the
    // sides are widened.
    void ExpandSides(CRect& box, ECut cut = ECut::None);
    void ExpandToWhiteColumns(CRect& box, int a, int b);
    void FitRows(CRect& box, int a, int b);
    void TrimLineColumns(CRect& box);
    bool IsProfileIrregular(const CRect& box);
    void MeasureSolidRows(const CRect& box);
    void MeasureFullColumns(const CRect& box);
    bool Hanging() const { return m_hanging != 0; }
    bool Standing() const { return m_standing != 0; }

    // ---- Shape tests -----------------------------------------------------------
    bool TestEighth(CRect& box, int& confidence);
    bool TestSixteenth(CRect& box, int& confidence);
    bool TestThirtySecond(CRect& box, int& confidence);
    bool TestQuarter(CRect& box, int& confidence);
    // The slanted stem from the box's bottom upwards; a short stem's upper
    // end is looked for above the trace up to the middle row of hook. With
    // passEdgesFromLeft a wide run from well left of the box into the stem
    // does not end the trace: the eighth's and sixteenth's stem runs on
    // below its lowest hook, the thirty-second's meets the third hook's
    // bottom where its trace ends.
    void MeasureStem(const CRect& box, const CRect& hook, bool passEdgesFromLeft);
    void MeasureEighthHook(const CRect& box);
    // Hooks 1, 2 and 3 of a flagged rest; sixteenth is false for a
    // thirty-second.
    void MeasureHook(const CRect& box, int hook, bool sixteenth);
    double MeasureStraightRun(const CRect& box);
    void MeasureQuarterHooks(const CRect& box);
    // Drops the last rows while one of the three rows ending there is
    // nearly black across, and first a speck of noise below such a row;
    // two rows stay.
    void CutBottom(CRect& box);

    // ---- Net path --------------------------------------------------------------
    void RefineNetBox(TXYWHRect& box);
    // Whether the refined box is sized and placed for the net's square:
    // at least half a spacing wide and no wider than the stave is high, a
    // third of a spacing high or more and no higher than the stave with
    // one line's thickness, and (inBand) overlapping the stave band widened
    // by half a spacing.
    bool FitsNetSquare(const TXYWHRect& box, const TStaveLines& lines, bool inBand = true) const;
    // Whether the net's quarter rest has the quarter rest's stroke: a
    // quarter rest's width, a smooth column profile and few columns black
    // from top to bottom.
    bool IsQuarterStroke(const TXYWHRect& box);
    // The profile part of it alone, for a box grown from half a quarter.
    bool HasQuarterProfile(const TXYWHRect& box);
    // Whether ink crosses all but a twentieth of the box's rows, as a
    // quarter rest's stroke runs on from its top to its bottom; the row
    // profile stays in the work buffer.
    bool InkInEveryRow(const CRect& box);
    // Whether the box holds a solid square a third of a spacing across, as
    // the ball of a flagged rest's hook.
    bool HasSolidBall(const TXYWHRect& box);
    // Whether the net's rest block has a block's proportions, no line
    // through its middle, and hangs from the second line or stands on the
    // middle one.
    bool IsRestBlock(const TXYWHRect& box) const;
    // Whether a located stem on that stave beside the block, within a
    // quarter spacing of its left or right edge, reaches its rows: a beam's
    // piece at its stem, which the net names a rest block.
    bool BlockMeetsStem(const TXYWHRect& box, int stave) const;
    // Whether a located stem on that stave crosses the block between its
    // sides: the stem through a tremolo's strokes.
    bool StemRunsThroughBlock(const CRect& box, int stave) const;
    // Whether the net's quarter, eighth, sixteenth or thirty-second rest is
    // as high as the shape test of that value lets a rest be, and not
    // narrower.
    bool HasRestSize(const TXYWHRect& box, int code) const;
    // Whether the box's middle row lies between the stave's top and bottom
    // lines, as the net's quarter and flagged rests must: it names accents,
    // slur pieces and ottava figures above or below the stave as rests.
    bool CentresInStave(const TXYWHRect& box) const;
    // Whether the box covers a quarter or more of a head the stem pass
    // located on that stave: the net takes a head with its articulation
    // or trill for a rest. Never on a scan coarser than kFineSpacing.
    bool CoversLocatedHead(const TXYWHRect& box, int stave) const;
    // Whether the box stands against the flag end of a located stem with a
    // filled head and neither flag nor beam there, starting within a
    // quarter spacing right of it: a flag the flag reading missed (a grace
    // note's, worn on a poor scan) is left on the page there, and the net
    // takes it for an eighth rest.
    bool HangsFromFlaglessStem(const TXYWHRect& box, int stave) const;
    // Whether a quarter or more of the box lies on a located grace note:
    // the net takes the flag and slash of a grace note for a rest.
    bool CoversGraceNote(const TXYWHRect& box) const;
    int MapNetCode(TXYWHRect& box, int& symbolCode);
    int MeasureLineGap(const TXYWHRect& box, bool above);

    // Feature records of the shape tests, by position.
    enum EQuarter {
        kQHeight, kQWidth, kQFullColumns, kQSolidRows, kQLowerOffset, kQLowerPeak, kQUpperOffset, kQUpperPeak,
        kQMiddleOffset, kQMiddleMinimum, kQPeakPosition, kQPeakDrop, kQPeakCount, kQPeakRun, kQStraightRun,
        kQuarterValues
    };
    enum EFlagged { kFHeight, kFWidth, kFFullColumns, kFSolidRows, kFirstHook };
    std::array<double, kQuarterValues> quarter{};
    std::array<double, 9> eighth{};
    std::array<double, 12> sixteenth{};
    std::array<double, 15> thirtySecond{};
    CRect stemRect;
    std::array<CRect, 3> hookRects{};

private:
    struct TRun {
        int from = 0;
        int to = 0;
        bool black = false;
        int Length() const { return to - from; }
        bool Spans(int a, int b) const { return from <= a && to >= b; }
    };
    struct THook {
        double height = 0;
        double width = 0;
        double fill = 0;
    };

    TRun RowRun(int x, int y) const;
    TRun ColumnRun(int x, int y) const;
    // Black counts per row (column) of [left, right) x [top, bottom) into
    // the work buffer; the sum comes back, 0 for a box off the page.
    int RowProfile(const CRect& box) { return Profile(box, true); }
    int ColumnProfile(const CRect& box) { return Profile(box, false); }
    int Profile(const CRect& box, bool rows);
    // Black pixels of {x, y, width, height}, counted through the work
    // buffer; 0 off the page.
    int CountBlack(int x, int y, int width, int height);
    std::int16_t Work(int i) const { return m_work[static_cast<std::size_t>(i)]; }
    TStaveLines Lines(const CRect& box) const;
    // The same at the middle column of a box given by its width.
    TStaveLines Lines(const TXYWHRect& box) const;
    int LineY(const TStaveLines& lines, int i) const { return lines.y[static_cast<std::size_t>(i)]; }
    bool OnLine(const TStaveLines& lines, int row) const;
    bool LineOnlyColumn(int x, const CRect& box, const TStaveLines& lines, int a) const;
    bool WhiteColumn(int x, int a, int b) const;
    bool UniformRow(int y, int a, int b) const { return RowRun(a, y).Spans(a, b); }
    void SetBoxSize(const CRect& box);
    // Width ratio, the three height ratios and the two shared measurements.
    void MeasureCommon(const CRect& box);
    // The right edge of a hook window by the runs through column x; in a
    // row where x is white, a run starting at most gap pixels right of it
    // serves.
    int TraceHookRight(const CRect& window, int x, int gap = 0) const;
    // Whether a row of the eighth rest's hook runs in ink, inside the box,
    // from the hook's left edge through its traced right edge to the stem.
    bool HookRunsIntoStem(const CRect& box, const CRect& hook) const;
    THook HookValues(const CRect& window);
    void StoreHook(int hook, bool sixteenth, const THook& values);
    void StoreStem(double length, double width);

    CLocPage& m_page;
    const CRleImage& m_image;
    const TStaveList& m_staves;
    std::vector<std::int16_t> m_work;
    TStaveInfo m_stave{};
    int m_S = 0;
    int m_W = 0;
    int m_boxHeight = 0;
    int m_boxWidth = 0;
    int m_lineThickness = 0;
    int m_heightLimit = 0;
    std::int16_t m_hanging = 0;
    std::int16_t m_standing = 0;
};

} // namespace jx
