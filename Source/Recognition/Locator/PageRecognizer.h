// The per-thread page recognizer: it owns one page's header, units and
// run-length image, and the page analysis runs as its operations. Each
// recognition thread has its own; nothing here is shared.
#pragma once

#include "Barlines/BarlineLists.h"
#include "CString.h"
#include "Clefs/ClefTypes.h"
#include "Geometry.h"
#include "Keys/KeyTypes.h"
#include "Locator/MeasureZones.h"
#include "Locator/PageImageHeader.h"
#include "Locator/RleImage.h"
#include "WinTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vantor {
class CropDump;
class Image;
}

namespace jx {

class CLocMgrTimeSign;
class CLocPage;
class CStaveParams;
class CProgressInterface;
struct TRecogPageInfo;
struct TRecogThreadContext;

struct TArcTrace;
struct TLongRun;
struct TMarkProbe;
struct TMeasureSlot;
struct TPassMemory;
struct TLongRunList;
struct TStaveCandidate;
struct TStaveList;
struct TStaveInfo;
struct TStaveLines;
struct TXYWHRect;
class CStaveParams;

class CPageRecognizer {
public:
    CPageRecognizer();
    ~CPageRecognizer();
    CPageRecognizer(const CPageRecognizer&) = delete;
    CPageRecognizer& operator=(const CPageRecognizer&) = delete;

    // ---- One page --------------------------------------------------------
    // The thread context whose page result the page is built into.
    void SetOwner(TRecogThreadContext* owner) { m_pOwner = owner; }
    TRecogThreadContext* GetOwner() const { return m_pOwner; }
    // Recognizes the handed-out page into the owner's page result: 1, or 0
    // when the page failed (with the record's skew set when skewed staves
    // failed it and the skew test was on). The work memory of the page is
    // released on every path.
    int RecognizePage(TRecogPageInfo& record, CProgressInterface* row);
    // What a tool is shown of each page before its work memory goes: the
    // refined staves of the page the record names.
    using PageReport = std::function<void(const TRecogPageInfo& record, const TStaveList& staves)>;
    void SetPageReport(PageReport report) { m_pageReport = std::move(report); }
    // A dump (not owned; null for none) that records every crop the symbol
    // nets classify on the pages recognized from now on.
    void SetCropDump(vantor::CropDump* dump) { m_cropDump = dump; }
    // The one-bit page as the symbol nets read it: paper 255, ink 0, rows
    // from the top. Empty without a page.
    std::shared_ptr<vantor::Image> GetBilevelImage() const;
    // The grey page with bright paper (inverted unless more than half of it
    // is bright), rows from the top. Empty without a page.
    std::shared_ptr<vantor::Image> GetGreyImage() const;
    // r from a bitmap header's resolution (300 when it has none).
    static int ResolutionOf(const BITMAPINFOHEADER& header);

    // Sets the units of a page at this resolution (300 when none is known):
    // the sixth r / 6 and the tolerance unit r / 64, at least 1.
    void SetResolution(int dotsPerInch);
    // Fills the header for a page; a 1 bit is paper once the page is loaded.
    void SetPageSize(int width, int height, bool oneIsWhite = true);

    const TPageImageHeader& Header() const { return m_header; }
    CRleImage& Image() { return m_image; }
    const CRleImage& Image() const { return m_image; }
    int Resolution() const { return m_resolution; }
    std::int16_t Sixth() const { return m_sixth; }
    std::int16_t Tolerance() const { return m_tolerance; }

    // Grows the rectangle by dx, dy and clips a non-empty result to the page;
    // true when nothing had to be clipped.
    bool InflateRectInPage(TShortRect& rect, int dx, int dy) const;
    // The rectangle clipped to the page; false (nothing written) for an
    // empty input, else whether the result is not empty.
    bool ClipShortRectToPage(TShortRect& out, const TShortRect& rect) const;

    // ---- Line candidates of stave detection --------------------------------
    // The candidates of the built page, cleaned and with the line spacing
    // voted: 1, or 0 when no row qualifies or there are too many candidates.
    int FindLineCandidates(TLongRunList& list) const;
    // The row scan: the list's count, -1 past its capacity.
    int FindLongRuns(TLongRunList& list) const;
    // Rows beyond y that a candidate starting at y took; -1 when the list is
    // full. The centre window is [b, b + 2a), the side windows a wide.
    int ScanLongRunRow(int y, TLongRunList& list, int a, int b) const;
    // Length of the black run through x with small gaps bridged, 0 for none.
    int RunLengthAt(const std::int16_t* rowRecord, int x, int& endX) const;
    // Mode bit 1 extends the right ends, bit 2 the left ends; 1 when any moved.
    int ExtendLongRuns(TLongRunList& list, int mode) const;
    // Side 0 left, 2 right; 1 when the end moved outwards.
    int ExtendLongRunEnd(TLongRun& entry, int side) const;
    static int DropShortRuns(TLongRunList& list, int minimum);
    int EstimateRunDistance(const TLongRunList& list) const;
    int MergeCloseRuns(TLongRunList& list) const;
    void VoteLineSpacing(TLongRunList& list) const;

    // ---- Stave detection --------------------------------------------------
    // Builds the page's run-length image from its bitmap and finds its
    // staves into the list: 1, or 0 when the page fails.
    int DetectStaves(const std::uint8_t* bits, TStaveList& staves);
    // Staves of the built image: 1, or 0 when no line candidate was found
    // (or too many). A page with candidates but no stave gives 1 and none.
    int FindStaves(TStaveList& staves);
    // Walks the candidates top to bottom and writes the staves it accepts;
    // the number of staves.
    int AssembleStaves(TLongRunList& list, TStaveList& staves);
    // Equally spaced candidates from entry i into the work record: the
    // entries it took (at least 3), or 0.
    int CollectStaveLines(int i, TStaveCandidate& candidate, TLongRunList& list) const;
    void ClusterLineEnds(TStaveCandidate& candidate, int side) const;
    int FitLineCount(TStaveCandidate& candidate, bool pad) const;
    int UnevenEnd(const TStaveCandidate& candidate) const;
    void ExtendStaveLines(TStaveCandidate& candidate, int side) const;
    // Segment: the inner point and the end point, x and y; side 0 left, 2
    // right. 1 when the end moved to a continuation of the line.
    int ExtendLineSegment(std::int16_t segment[4], int side) const;
    int AcceptStave(const TStaveCandidate& candidate, TStaveList& staves) const;
    int ReachStaveEnds(TStaveCandidate& candidate, int mode, int side) const;
    int ImproveEnds(TStaveCandidate& candidate, int& endX, TShortRect& window, int mode, int side) const;
    int FindLineRow(int& offset, int& peak, int s, int maximum, int level,
                    const std::vector<std::int16_t>& profile) const;
    // The ends of all assembled staves measured again (once per page).
    void RefineStaveEnds(TStaveList& staves) const;
    int FindStaveRightEnd(TStaveInfo& stave, std::vector<std::int16_t>& buffer, int extra) const;
    // The first (side 0) or last column carried on outwards while most of
    // its lines still show ink along their course (broken lines of thin
    // scans end the line runs early); 1 when the end moved.
    int ExtendEndAlongLines(TStaveInfo& stave, int side) const;
    int CutRightEndAtStroke(const TShortRect& window, int maximum, TStaveInfo& stave,
                            const std::vector<std::int16_t>& profile) const;
    void AdjustColumnLines(const TShortRect& window, int maximum, int spacing, TStaveLines& column,
                           const std::vector<std::int16_t>& profile) const;
    // Every measurement column's line rows measured again to a fraction of
    // a pixel (the fractions into the columns' spare words).
    void MeasureLineCentres(TStaveList& staves) const;
    // The centre of one line over the pixel columns [from, to) around x,
    // starting from row at x and falling by slope per column, from the
    // runs within reach rows of it no longer than longest; false when too
    // few columns show the line.
    bool MeasureLineCentre(int x, int from, int to, double row, double slope, int reach, int longest,
                           std::vector<double>& samples, double& centre) const;
    // Reports of the last page for the user ("up to 36 staves"), each once.
    const std::vector<CString>& Reports() const { return m_reports; }

    // ---- Systems, page skew, braces and brackets ---------------------------
    // Which staves form one system, joined at their left and right ends:
    // 1, or 0 when a window does not fit the profile buffer (reported).
    int GetSystems(TStaveList& staves);
    // An even number of staves all joined in pairs, most of them also at
    // their right ends, become grand staves in the right-end flags.
    void PairGrandStaves(TStaveList& staves) const;
    // Run per pixel of drift of the staves' top lines, 0 for a level page;
    // also kept in the list.
    int MeasureSkew(TStaveList& staves) const;
    // Systems standing side by side become two systems each, the left piece
    // first. 1 when the pass ran.
    int SplitSystems(TStaveList& staves) const;
    // The bracket and brace joins at the starts of the staves.
    void FindBracesAndBrackets(TStaveList& staves) const;
    // Up to four strokes of the profile (region-relative columns) whose
    // counts reach the threshold, scanned leftwards from the column
    // firstColumn; pairs of region x written from the table's end back.
    // The number found.
    static int FindFullHeightStrokes(std::int16_t strokes[10], const std::int16_t* profile, const TShortRect& region,
                                     int firstColumn, int threshold);
    // Whether a height histogram (h entries) has the outline of a brace
    // on a stave, respectively in the gap between two staves.
    bool IsJoinShapeOnStave(const TShortRect& region, const std::int16_t* histogram) const;
    bool IsJoinShapeInGap(const TShortRect& region, const std::int16_t* histogram) const;
    // Whether one thin stroke runs left of both staves' start from the
    // upper's top line to the lower's bottom line, bent out to a point in
    // their gap: the outline of a brace of any engraving's font.
    bool IsBraceOutlineBeside(const TStaveInfo& upper, const TStaveInfo& lower) const;


    // ---- Stave refinement: line ink, barlines and their kinds -------------
    // Measures every stave's line ink and finds the page's barlines into
    // BarLines (per stave) and SpaceBarLines (the gap above each stave), with
    // the join flags they prove: 1, or 0 when its work memory cannot be had
    // (the page fails; a log line says why).
    int RefineStaves(TStaveList& staves);
    TBarlineLists& BarLines() { return m_barLines; }
    const TBarlineLists& BarLines() const { return m_barLines; }
    TBarlineLists& SpaceBarLines() { return m_spaceBarLines; }
    TBarlineRunTable& BarlineRuns() { return m_barlineRuns; }
    // The rectangle around a stave's lines the in-stave search looks at.
    TShortRect GetStaveBand(const TStaveInfo& stave) const;
    void MeasureLineInk(TStaveInfo& stave);
    void SearchGapBarlines(int stave);
    // 1 when the stave produced runs (or was skipped as traced), else 0.
    int SearchStaveBarlines(int stave);
    // The in-stave search on a stave whose barlines the system trace found:
    // the barlines it finds apart from the traced ones (a barline that
    // stops at this stave, or one the trace lost to a mark in the gap) are
    // added among them. True when any was added.
    bool AddStaveBarlinesToTraced(int stave);
    // Gap barlines: 0 or a code 1 .. 6; the current stave is the lower one.
    int ClassifyGapBarline(int k, int spacing, TBarlineEntry& entry);
    // 1 a stroke crosses (or lies at a stave end), 0 none, -1 or -2 ink
    // beside it too tall.
    int CheckGapStroke(const TStaveInfo& stave, const TShortRect& window, int reference);
    // Whether the vertical stroke in columns [left, right) over the stave
    // rows top .. bottom carries a note head at one of its ends (a stem);
    // ends 1 looks at the top end only, 2 at the bottom end only.
    bool HasHeadAtStrokeEnd(int left, int right, int top, int bottom, int spacing, int ends = 3) const;
    // In-stave barlines: 0, 1 weak, 2 thin, 4 thick (also the entry's kind).
    int ClassifyBarlineSingle(int k, int index, int a, TBarlineEntry& entry);
    int ClassifyBarlineJoined(int k, int index, int a, TBarlineEntry& entry, bool relaxAbove, bool relaxBelow);
    // 2 thin, 4 thick or 0, with the stroke's start x and width; the joined
    // variant gives -1 when no column reaches the threshold.
    int FindStroke(const TBarProfile& window, int threshold, int bandHeight, int& start, int& width,
                   const std::int16_t* profile) const;
    int FindStrokeJoined(const TBarProfile& window, int threshold, int bandHeight, int& start, int& width,
                         const std::int16_t* profile) const;
    // System barlines traced from the gap candidates.
    void MergeGapBarlines();
    void FindSystemBarlines();
    void TraceSystemBarlines(int first, int end, bool mark);
    void TraceSystemBarline(int candidate, int first, int end, int referenceY, bool mark);
    int MeasureStrokeWidth(const TBarProfile& window, int extension, const std::int16_t* profile) const;
    // End and side checks of a traced stroke on one stave.
    int CheckBarlineEnds(const TStaveInfo& stave, const TShortRect& stroke);
    int CheckBarlineSides(const TStaveInfo& stave, const TShortRect& stroke, int spacing);
    int CheckBarlineTop(const TStaveInfo& stave, const TShortRect& stroke);
    int CheckBarlineBottom(const TStaveInfo& stave, const TShortRect& stroke);
    // Lines the barlines of each system up into common columns (walking the
    // stave list's systems by joinFlags bit 4): 1.
    // With the page result's recognized systems it walks those instead.
    int AlignSystemBarlines(TStaveList& staves, TBarlineLists& barLines);
    // The alignment of the system of staves l .. b - 1.
    void AlignSystem(TStaveList& staves, TBarlineLists& barLines, int l, int b);

    // ---- Stave checks, the barline hand-over and the passes ----------------
    // Per recognized system: the barlines left of the staves skipped, the
    // system-start barline recognized, close strokes merged into double and
    // repeat barlines with their codes, one barline per column handed to the
    // barline manager, the end barline snapped to the stave end; then every
    // stave gets a start entry. 1.
    int CheckStaves(TStaveList& staves, TBarlineLists& barLines);
    void FixStartBarlines(TStaveList& staves, TBarlineLists& barLines);
    // Every stave's barlines, and the gap candidates standing at their x,
    // to the barline manager as marks of the page.
    void HandOverBarlines(const TStaveList& staves);
    // Ossia staves above the measures of every stave, inserted into the
    // stave list (each with an empty barline slot) and built into the page
    // result. Always 0.
    int FindOssias(TStaveList& staves, TBarlineLists& barLines);
    // Every pass of the page in its order, the export into the page result
    // and the locator's reset: 1, or 0 when the page has no stave, its work
    // memory cannot be had or the user cancelled.
    int RunPasses(TStaveList& staves, TBarlineLists& barLines, TRecogPageInfo& record, CProgressInterface* row);
    CLocPage& Locator() { return *m_pLocator; }
    // The symbol pass over the gaps between the staves with the dynamics
    // and pedal-mark recognizer and the pair pass.
    void RunDynamicsPass(const TStaveList& staves, CProgressInterface* progress);
    // Flags right of a stem without a beam, from the row profile beside it:
    // every stretch of inked rows longer than an eighth of the stave height
    // that is not a solid block is one flag per quarter of the stave height.
    // The region receives the flags' rectangle when any are found.
    int CountStemFlags(const CRect& stem, bool flagsAtTop, CRect& region, const CStaveParams& params) const;
    // Flags traced beside the stem and named by the flag net: the net's
    // flag count, 0 when no flag region is found or the net sees none.
    int ClassifyStemFlags(const CRect& stem, bool flagsAtTop, CRect& region, const CStaveParams& params) const;
    // True when ink other than stave lines stands right of the traced flag
    // in the flag net's square centred at (cx, cy).
    bool InkRightOfFlag(const CRect& flag, int cx, int cy, const CStaveParams& params) const;
    // The most strokes one row of the flag crosses apart, right of the ink
    // that joins the stem: hooks run together near the stem part lower down.
    int StrokesAcrossFlag(const CRect& stem, const CRect& flag) const;
    // The hooks a column close right of a down stem crosses over the flag's
    // reach above the stem's foot: runs thicker than a stave line or a slur.
    int HooksAlongFoot(const CRect& stem, int spacing) const;
    // The hooks columns a quarter and a half spacing right of a down stem
    // cross over the same rows: the more of the two, 0 when either misses.
    int HooksOutFromFoot(const CRect& stem, int spacing) const;
    // The hooks a column a quarter spacing right of an up stem crosses
    // below its top, short of its heads: runs thicker than a stave line.
    int HooksAlongTop(const CRect& stem, int spacing) const;
    // The bumps of the stem's row extents (cleaned, one per stem row) that
    // trace as flag strokes, at most six: their number; the region is the
    // union of the traced strokes.
    int FindFlagBumps(const CRect& stem, bool flagsAtTop, CRect& region, const CStaveParams& params,
                      const std::int16_t* extents) const;
    // A flag stroke followed from the start row away from the stem's flag
    // end; rect comes in as the stem and leaves as the stroke when it is
    // long, wide and close enough to the stem to be a flag.
    bool TraceFlagStroke(CRect& rect, int startRow, int startWidth, int stemWidth, const CStaveParams& params,
                         bool flagsAtTop) const;
    // The rows beside the stem's flag end where short runs stand, as a
    // region 1.25 spacings wide: false when there is none.
    bool FindFlagRegion(const CRect& stem, bool flagsAtTop, CRect& region, const CStaveParams& params) const;
    // The row where the stem's own ink ends at its flag end: a stem may
    // reach over a gap to a line beyond it (a hairpin, a slur). A gap that
    // starts more than depth rows from the end is the stem's own.
    int InkedStemEnd(const CRect& stem, bool flagsAtTop, int depth) const;
    // The stave list the locator reads (RecognizePage sets its own).
    void SetStaveList(TStaveList* staves) { m_pStaves = staves; }
    // What a tool is shown of the locator's findings before the reset.
    using LocatedReport = std::function<void(const TRecogPageInfo& record, const CLocPage& locator)>;
    void SetLocatedReport(LocatedReport report) { m_locatedReport = std::move(report); }
    // Whether a stroke in columns [left, right) (give or take t) fills the
    // stave from its top line to its bottom line.
    bool HasStrokeAcrossStave(const TStaveInfo& stave, int left, int right) const;
    // A column of barlines found on some staves of the system first .. end - 1
    // at entry w, near x: added to the others (all but those set aside)
    // when each shows a stroke there; false (nothing changed) when one
    // does not.
    bool ConfirmBarlineColumn(const TStaveList& staves, TBarlineLists& barLines, const bool* aside, int first,
                              int end, int w, int x, int tolerance);
    // Marks in aside (indexed by stave) the staves of the system first ..
    // end - 1 that the alignment leaves alone: those whose search found no
    // barline past their start while another stave of the system found two
    // or more (their lines were found in the wrong rows, or the barlines
    // stop at their own lines).
    static void StavesWithoutBarlines(const TStaveList& staves, const TBarlineLists& barLines, int first, int end,
                                      bool* aside);
    // Thin or thick by the widths most common in the system first .. end - 1.
    void ClassifyBarlineWidths(int first, int end);
    void PairBarlines();
    // Side +1 looks right of the entry, -1 left; mode 2, 4 or 6. True (and
    // kind bit 0x10) when repeat dots stand there.
    bool CheckRepeatDots(int stave, TBarlineEntry& entry, int side, int mode, int otherGap);
    // Whether the rectangle holds a wavy vertical line (an arpeggio); it is
    // then tightened around the line. edges holds length 16-bit values.
    // waves, when given, receives the fewest swings (peaks or troughs) that
    // either edge made.
    bool IsWavyVerticalLine(CRect& rect, std::int16_t* edges, int length, int minimumPeriod,
                            int* waves = nullptr) const;
    bool IsWavyLineInGap(const TShortRect& window);
    // Largest minus smallest of values[from .. to - 1]; 0x80000001 for none.
    static int RangeOfValues(const std::int16_t* values, int from, int to);

    // ---- Clefs ---------------------------------------------------------------
    // The clef opening the stave (index, its record): 0 none, 1 treble, 2
    // bass, 3 to 5 the C clefs, 10 percussion; out gets the clef's ink box
    // (also when the code is 0).
    int RecognizeStaveClef(TShortRect& out, TClefWork& work, const TStaveInfo& stave, int index);
    // Clef changes in the measure window (left and right the x range between
    // two barlines) of a five-line stave, each added to the clef manager with
    // kClefInMeasure set and inserted into the stave object list. Always 0.
    int FindClefChanges(const TShortRect& window, TClefWork& work, int index);
    // The candidate walkers over the walk's column profile.
    void FindBassClef(TClefWalk& walk);
    void FindTrebleClef(TClefWalk& walk);
    void FindCClef(TClefWalk& walk);
    // The percussion bars in the region with its middle-band column profile:
    // 0 when no bar passed, else 0.5 or 1 with out around the bar pair.
    double FindPercussionClef(const TShortRect& region, const std::int16_t* profile, TShortRect& out) const;
    // The shape scorers: a confidence from 0 to 1; the candidate becomes the
    // ink box they measured. Mode 1 at a stave start, 0 inside a measure.
    double ScoreBassClef(TShortRect& rect, TClefWork& work, int mode);
    double ScoreTrebleClef(TShortRect& rect, TClefWork& work, int mode);
    double ScoreCClef(TShortRect& rect, TClefWork& work, int mode);
    // The feature table of the last scored candidate, the result last.
    const TClefFeatureTable& LastClefFeatures() const { return m_clefFeatures; }
    // The stave the clef searches are working on (null between searches).
    const TStaveInfo* ClefStave() const { return m_clefStave; }
    void SetClefStave(const TStaveInfo* stave) { m_clefStave = stave; }

    // ---- Articulation marks ----------------------------------------------
    // A tenuto bar in the band above (below != 0: below) the probe's box: 2
    // to 2a/3 rows of solid ink, about a head (b) long, centred on the box;
    // rows that cross the whole band (stave lines) do not count, nor do
    // ledger lines. The probe's profile buffer holds the band's height plus
    // its width widened by b.
    bool DetectTenuto(const TShortRect& band, const TMarkProbe& probe, int below, TShortRect& out) const;
    // The tenutos over (0x100) and under (0x200) the probe's box, in bands
    // 3a high.
    int ProbeTenutos(const TMarkProbe& probe, TShortRect& above, TShortRect& below) const;
    // The other probes over and under the object, each with the bits of
    // what it found and the marks' rectangles: fermatas (0x4 over, 0x8
    // under), bowings (0x1 up-bow, 0x2 down-bow, both over), accents (0x10,
    // 0x20), strong accents (0x40, 0x80) and staccato dots (0x800 under,
    // else 0x400 over).
    int ProbeFermatas(const TMarkProbe& probe, TShortRect& above, TShortRect& below) const;
    int ProbeBowings(const TMarkProbe& probe, TShortRect& upBow, TShortRect& downBow) const;
    int ProbeAccents(const TMarkProbe& probe, TShortRect& above, TShortRect& below) const;
    int ProbeStrongAccents(const TMarkProbe& probe, TShortRect& above, TShortRect& below) const;
    int ProbeStaccatos(const TMarkProbe& probe, TShortRect& above, TShortRect& below) const;
    // A fermata arc in the band, apex up (opening down) or down, with its
    // dot; widths receive the arms' mean widths.
    bool DetectFermata(const TShortRect& band, bool apexUp, const TMarkProbe& probe, TShortRect& out,
                       int widths[2]) const;
    // A wedge of two straight arms, apex up (^) or down (V); both widths -1
    // when the arms are one stroke.
    bool DetectWedge(const TShortRect& band, bool apexUp, const TMarkProbe& probe, TShortRect& out,
                     int widths[2]) const;
    // A staccatissimo's wedge above or below the object, its point towards
    // it, sized by the line spacing S.
    bool DetectStaccatissimo(const TShortRect& object, bool above, int S, TShortRect& out) const;
    // An accent (>) in the band.
    bool DetectAccent(const TShortRect& band, const TMarkProbe& probe, TShortRect& out) const;
    // A down-bow: a bar with two legs hanging from its ends.
    bool DetectDownBow(const TShortRect& band, const TMarkProbe& probe, TShortRect& out) const;
    // The column of [xFrom, xTo] whose black run through row y reaches
    // furthest below (above) it; runs of limit or more count 0. Mode < 0
    // the first longest, > 0 the last, 0 the first from the middle out.
    int FindLongestRunBelow(int xFrom, int xTo, int y, int mode, int limit) const;
    int FindLongestRunAbove(int xFrom, int xTo, int y, int mode, int limit) const;

    // ---- Dots ----------------------------------------------------------------
    // A solid round blob of minimum size m and maximum size L in the window,
    // right of right - g when g > 0: its rightmost column (out its box, the
    // bottom exclusive), or 0. The buffers hold the window's height and twice
    // the dot's height.
    int DetectRoundDot(const TShortRect& window, std::int16_t* profile, std::int16_t* outline, int m, int L, int g,
                       TShortRect& out) const;
    // The least side of a dot on the stave, also the dot search's row step:
    // one and a half line thicknesses, and 4 pixels or more where dots are
    // that large; 3 on staves whose spacing is under 10 pixels, where a
    // dot of the smaller faces comes out 3 by 4 pixels.
    static int LeastDotSize(const TStaveInfo& stave);
    // The first dot in the window that meets none of the obstacles, from its
    // middle row outwards; all zero for none.
    TXYWHRect FindDotInWindow(TXYWHRect& out, const TXYWHRect& window, const TXYWHRect* obstacles, int count,
                              const CStaveParams& params);
    // The dot grown from the black run [from, to] of the row; all zero when
    // the blob is no dot.
    void FindDotAt(TXYWHRect& out, int from, int to, int row, const TXYWHRect& window, const TXYWHRect* obstacles,
                   int count, const CStaveParams& params);
    // One direction (+1 down, -1 up) of a blob's growth into box; closed
    // when it ended at a row without ink.
    void TraceBlob(TXYWHRect& box, int from, int to, int row, const TXYWHRect& window, int direction,
                   const CStaveParams& params, bool& closed) const;
    // Whether the dot net calls the square window of side size centred on
    // the rectangle a dot.
    bool IsDotSymbol(const TXYWHRect& rect, int size) const;

    // ---- Key signatures --------------------------------------------------
    // The key signature right of a stave's clef (rectangle 0 of the record):
    // the key word, count in bits 0 to 7 with kKeyWordSharps or
    // kKeyWordFlats; 0 for none with the record untouched. startOfStave 1
    // right after the stave's clef (a time signature under the row refuses
    // it), 0 for a key change after a barline. The buffer receives the
    // profiles and is at least as long as the page is wide.
    int LocateKeySignature(int startOfStave, int clefCode, TKeyAccidentalRects& rects, const TStaveInfo& stave,
                           std::int16_t* buffer);
    // One kind's row from rectangle 0's start: the accidentals found, 0 to 7.
    // octaveRetry lets an accidental missing at its position be taken an
    // octave away (the C-clef lists; the seventh flat of every list).
    int LocateAccidentalRow(TKeyAccidentalRects& rects, const std::uint8_t* positions, bool octaveRetry,
                            std::int16_t* buffer, const TStaveInfo& stave, bool extended);
    // Kind kKeyKindFlat or kKeyKindSharp at a staff position code in the
    // window: the permille score, the window replaced by the accidental's
    // rectangle; 0 when not found (the window's left may have moved).
    // inRow: an accidental after the row's first, whose sharp may have
    // strokes a pixel wide (ScoreSharp's thinStrokes); the first one alone
    // could be a note's accidental after a barline.
    int FindAccidental(int kind, TShortRect& window, int code, std::int16_t* buffer, const TStaveInfo& stave,
                       bool inRow = false);
    int FindFlat(TShortRect& window, int code, std::int16_t* buffer, const TStaveInfo& stave);
    int FindSharp(TShortRect& window, int code, std::int16_t* buffer, const TStaveInfo& stave, bool inRow = false);
    // Point scorers of a candidate a centred on row yc in a stave of height
    // H: 0, or a permille confidence with out set to a.
    int ScoreFlat(const TShortRect& a, TShortRect& out, int yc, int H, std::int16_t* buffer) const;
    // thinStrokes (a key's row): strokes a pixel wide on small staves at
    // low resolutions still count as standing out of the box's thirds.
    int ScoreSharp(const TShortRect& a, TShortRect& out, int yc, int hw, int c, int H, std::int16_t* buffer,
                   bool thinStrokes = false) const;
    int ScoreNatural(const TShortRect& a, TShortRect& out, int yc, int hw, int c, int H, std::int16_t* buffer) const;
    // The naturals after a barline that cancel the previous key word's
    // accidentals: how many of them they cancel, or 0. strokes holds the
    // stave's objects ordered by left edge, taken as the naturals' strokes.
    int MatchCancellingNaturals(int clefCode, int previousKey, TShortRect& window, const TStaveInfo& stave,
                                const std::vector<TShortRect>& strokes, std::int16_t* buffer);
    // Per column of [from, to): the length of the vertical black run through
    // row y (0 when y is white) into the buffer, with their extremes. The
    // bridged form adds the black run gap rows beyond each end of the run
    // (or gap) through y when that end lies nearer than reach to y.
    void ColumnRunsThrough(int from, int to, int y, std::int16_t* buffer, int& maximum, int& minimum) const;
    void BridgedColumnRunsThrough(int from, int to, int y, std::int16_t* buffer, int& maximum, int& minimum, int gap,
                                  int reach) const;
    // The accidental in front of each of count note heads (at most
    // kMaxNoteAccidentals, a stem's heads). On entry a note's left is the
    // limit its accidental ends before, top and bottom the head's rows,
    // and codes hold the staff position codes; on return codes hold the
    // accidental codes (kNoteSharp, ..., 0 for none) and each note found
    // holds its accidental's rectangle. True when any was found.
    static constexpr int kMaxNoteAccidentals = 16;
    bool FindNoteAccidentals(TShortRect* notes, int* codes, int count, std::int16_t* buffer,
                             const TStaveInfo& stave) const;
    // The searches for one note whose accidental ends left of x, its row y,
    // in a stave of height H: a permille score, 0 for none.
    int FindSharpOrNatural(int x, int code, int y, int H, TShortRect& out, std::int16_t* buffer,
                           const TStaveInfo& stave, int& kind) const;
    int FindFlatBeforeNote(int x, int code, int y, int H, TShortRect& out, std::int16_t* buffer,
                           const TStaveInfo& stave) const;
    int FindDoubleSharp(int x, int y, int H, TShortRect& out, std::int16_t* buffer) const;
    // The permille of a's area that b covers (bounds inclusive).
    static int OverlapPermille(const TShortRect& a, const TShortRect& b);
    static void BoundingShortRect(TShortRect& out, const TShortRect& a, const TShortRect& b);
    // Whether something that crosses the stave like a time signature stands
    // in the rectangle's columns (non-zero); key location at a stave start
    // refuses a row standing on one. Set by the time-signature stage; none
    // is tested without it.
    using TimeSignatureTest = std::function<int(const TShortRect&, std::int16_t*, const TStaveInfo&)>;
    void SetTimeSignatureTest(TimeSignatureTest test) { m_timeSignatureTest = std::move(test); }

    // ---- Measure zones and the objects at measure starts -----------------
    // The three zones of measure m (1-based) of the neighbours' current
    // stave, A and B its lines at the zones' left and right: 1, or 0 when
    // there is no such measure (a last barline at the stave's end). The
    // start block's right edge is read from zones.
    int SetMeasureZones(int m, const TStaveNeighbours& neighbours, TStaveLines& A, TStaveLines& B,
                        TMeasureZones& zones, const TStaveMeasures& measures) const;
    // The zones of the whole stave line, for a system's first stave: 1.
    int SetSystemZones(const TStaveNeighbours& neighbours, TStaveLines& A, TStaveLines& B, TMeasureZones& zones) const;
    // The objects of the measure's zones appended to the object list: 0
    // when the upper zone is empty, else 1.
    int LocateInMeasure(const TStaveNeighbours& neighbours, TMeasureLists& lists, const TMeasureZones& zones);
    // Every maximal run of the zone's columns whose profile reaches the
    // threshold appended as {x, width, peak, 0}; the list's entry count.
    static int FindColumnRuns(int threshold, const TShortRect& zone, const std::int16_t* profile, TObjectList& list);
    // The three zones' new runs merged by x into the object list: runs
    // that touch (give or take the tolerance unit) become one object.
    int MergeRunLists(TObjectList& upper, TObjectList& stave, TObjectList& lower, TObjectList& merged) const;
    // The new objects widened over dark columns and split into their
    // vertical parts ({x, width, top, height}).
    void RefineObjects(const TStaveInfo& stave, TMeasureLists& lists, const TMeasureZones& zones);
    // An entry inserted by x (then by width) into a list that may grow to
    // 3000 elements: 0 when it is full.
    static int InsertRunSorted(const TObjectList::TEntry& entry, std::int16_t* list);

    // ---- Time signatures ----------------------------------------------------
    // The two numbers of a time signature read from the region's digits
    // without a net: true when both are valid (an invalid one comes back 0).
    bool ReadTimeSignatureDigits(const TShortRect& region, int& numerator, int& denominator, std::int16_t* scratch,
                                 const TStaveInfo& stave) const;
    void TrimDigitColumns(TShortRect& box) const;
    void TrimDigitRows(TShortRect& box) const;
    // A number of one or two digits in the box (0 for none).
    int ReadNumber(TShortRect& box, std::int16_t* scratch, int middleLine) const;
    int ClassifyDigit(const TShortRect& box, std::int16_t* scratch, int middleLine) const;
    int TraceDigitHalf(const TShortRect& half, int lastRow, int side) const;
    int ClassifyLoops(const TShortRect& box, bool& flag) const;
    int TraceFourStroke(const TShortRect& box, int middleLine) const;
    // The time signature after what precedes it (the rectangle's right
    // edge): a time-signature code, the rectangle replaced by the
    // signature's when one is found.
    int ReadTimeSignature(TShortRect& rect, std::int16_t* scratch, const TStaveInfo& stave) const;
    // The variant the key location asks about each accidental it finds:
    // whether the columns show a time signature instead (its code, or 0).
    int ReadTimeSignatureAt(const TShortRect& rect, std::int16_t* scratch, const TStaveInfo& stave) const;
    // 0 when the region holds barline strokes rather than digits, else 1028.
    int IsDigitRegion(const TShortRect& region, const TStaveInfo& stave) const;
    // 1 when the rectangle (over the lines) shows the symbol, else 0.
    int CheckCommonTime(const TShortRect& rect, const TStaveLines& lines) const;
    int CheckCutTime(const TShortRect& rect, const TStaveLines& lines) const;
    // A stave's start block at a measure column: 0 the clef (or the
    // barline), 1 to 7 the key's end for that many accidentals, 8 the end
    // of the whole block with its time signature.
    using TStartBlock = std::array<TShortRect, 9>;
    // A key change at the measure start x of stave s into the key manager:
    // the naturals cancelling the key in force (previousKey, read after
    // the stave's objects) and the new key after them, taken only when the
    // two change the key. key receives the new key word (minus the
    // naturals' count when they stand alone), 0 for no change; the block
    // holds the clef rectangle at x, the key's ends and, in 8, where a
    // time signature may start.
    bool CheckMeasureStart(int s, int x, int clef, int previousKey, std::int16_t& key, TStartBlock& block,
                           const TStaveInfo& stave, const std::vector<TShortRect>& objects, std::int16_t* buffer,
                           CLocPage& locator);
    // The time signatures of every system (page stave indexes, top to
    // bottom) at one measure column: each stave read after its key (keys
    // and blocks by page stave), the system's vote, the codes into times
    // and the accepted signatures into the manager. 1.
    int LocateTimeSignatures(const std::vector<std::vector<int>>& systems, std::vector<TStartBlock>& blocks,
                             const std::int16_t* keys, std::int16_t* times, std::int16_t* scratch,
                             const TStaveList& staves, CLocMgrTimeSign& manager);

private:
    // The black runs of column x thicker than thick within [top, bottom).
    int ThickColumnRuns(int x, int top, int bottom, int thick) const;
    int FindLongestColumnRun(int xFrom, int xTo, int y, int mode, int limit, bool below) const;
    // From a black run of the band's centre column up (or down) to the
    // apex of an arc, then both arms away from it.
    bool ClimbToApex(int x, int runFrom, int runTo, bool apexUp, int b, int& apexX, int& apexY) const;
    int TraceArm(int x, int y, bool apexUp, bool leftArm, int b, int maxRows, std::int16_t* edges) const;
    bool TraceArc(const TShortRect& band, bool apexUp, int b, int runFrom, int runTo, std::int16_t* edges,
                  TArcTrace& arc) const;
    // Traces an arc from each black run of the band's centre column, from
    // the top, and calls shape with those whose arms match in length and
    // move apart, until it accepts one.
    template <typename Shape>
    bool ForEachArc(const TShortRect& band, bool apexUp, int b, std::int16_t* edges, Shape&& shape) const;
    // Every row and column of the bar stays within the bar and a slack of
    // b / 3 + 1: no longer stroke runs through it.
    bool CheckTenutoBar(const TShortRect& bar, int a, int b) const;
    // Column profile of the rectangle clipped to the page into the buffer
    // (grown to fit); false when nothing of it lies on the page.
    bool StaveColumnProfile(TShortRect& rect, std::vector<std::int16_t>& buffer, int& minimum, int& maximum,
                            int& average) const;
    // The stave's start or the gap above it: strokes into the table and
    // whether the brace outline test passed.
    bool FindJoinShape(TShortRect region, std::int16_t strokes[10], int& strokeCount, bool gap,
                       std::vector<std::int16_t>& profile, std::vector<std::int16_t>& histogram) const;
    bool IsJoinShape(const TShortRect& region, const std::int16_t* histogram, bool gap) const;
    // Profiles of a rectangle into a vector sized to it; what lies off the
    // page counts nothing.
    TKeyProfile TimeColumns(int left, int top, int right, int bottom, std::vector<std::int16_t>& out) const;
    TKeyProfile TimeRows(int left, int top, int right, int bottom, std::vector<std::int16_t>& out) const;
    // Whether the band around row (space s between lines s - 1 and s) over
    // the columns shows the ink of a digit.
    bool PassesSpaceTest(int left, int right, int row, int s, int H) const;
    // The first row past an outer line, walking from row from by step
    // (-1 up, 1 down) at most reach rows, with no ink in the columns
    // [left, right): the end of what reaches past the line (the row after
    // it going up, the row itself going down); -1 when ink runs on or
    // none of its rows spans a third of the columns.
    int InkEndPastLine(int left, int right, int from, int step, int reach) const;
    // The digits of the columns [c0, c1) over the rows [top, bottom) read
    // when they are no solid block nor barline strokes; the code, with R
    // set to them, or 0.
    int ReadDigitColumns(TShortRect& R, std::int16_t* scratch, const TStaveInfo& stave, int c0, int c1, int top,
                         int bottom) const;
    // The digit step of ReadTimeSignature over the columns [left, right).
    int ReadTimeSignatureNumbers(TShortRect& rect, std::int16_t* scratch, const TStaveInfo& stave, int left,
                                 int right) const;
    // The stroke scanners of the page locator over every measure of stave
    // i, its measures starting after the signatures at contentStart and
    // between its barlines, then over the strip before its first measure:
    // the first measure's left edge, 100000 when the stave has none. Each
    // measure's window (its zone above the stave and the stave's) goes to
    // the given step as well, with the zone above on its own (empty when
    // the stave has no room above).
    int ScanStaveStrokes(int i, const TStaveList& staves, int staveCount, int contentStart,
                         const TBarlineLists& barLines, TPassMemory& memory, CLocPage& locator,
                         const std::function<void(const CRect& window, const CRect& above)>& measureWindow
                         = {}) const;
    // SetMeasureZones and SetSystemZones between two columns.
    int SetZonesBetween(int left, int right, const TStaveNeighbours& neighbours, TStaveLines& A, TStaveLines& B,
                        TMeasureZones& zones, bool system) const;

    // Column or row profile of a rectangle clipped to the page.
    TBarProfile BarColumnProfile(int left, int top, int right, int bottom, std::int16_t* buffer) const
    {
        return BarProfile(left, top, right, bottom, buffer, true);
    }
    TBarProfile BarRowProfile(int left, int top, int right, int bottom, std::int16_t* buffer) const
    {
        return BarProfile(left, top, right, bottom, buffer, false);
    }
    TBarProfile BarProfile(int left, int top, int right, int bottom, std::int16_t* buffer, bool columns) const;
    // Profile columns of the window around run k, as the classifiers take it.
    void BarRunWindow(int k, int half, int& left, int& right) const;
    // Line set of the stave at x (the list's current stave moved to it).
    TStaveLines BarLinesAt(int stave, int x) const;
    // The quarter test of a stroke over the lines top .. bottom: true when
    // the quarters that ink fills still show the stroke's edges.
    bool BarQuarterTest(int left, int right, int top, int bottom) const;
    // What the two in-stave classifiers share.
    int ClassifyBarlineRun(int k, int index, int a, TBarlineEntry& entry, bool joined, bool relaxAbove,
                           bool relaxBelow);
    int ClassifyBarlineFast(int k, int index, int a, TBarlineEntry& entry, bool joined, int left, int right);

    TStaveList* m_barStaves = nullptr;
    TBarlineLists m_barLines;
    TBarlineLists m_spaceBarLines;
    TBarlineRunTable m_barlineRuns;
    std::vector<std::int16_t> m_barColumns;    // one counter per page column
    std::vector<std::int16_t> m_barProfile;    // windows of the classifiers
    std::vector<std::int16_t> m_barHistogram;  // line-ink histogram
    std::vector<std::int16_t> m_wavyEdges;     // edges of the wavy-line test

    // How far a line broken into dashes (a thin line of a 1-bit scan)
    // carries on from x along row y, outward -1 or 1; 0 where it stops.
    int BrokenLineStep(int x, int y, int outward) const;

    // The first candidate line found by row scans over a few rows, in the
    // windows around centreX.
    bool SearchLineRows(int fromRow, int rows, int centreX, TLongRun& found) const;

    // A profile of the key searches: the rectangle's column (row) counts
    // into the buffer; a rectangle not wholly on the page gives zeros.
    TKeyProfile KeyColumns(int left, int top, int right, int bottom, std::int16_t* buffer) const;
    TKeyProfile KeyRows(int left, int top, int right, int bottom, std::int16_t* buffer) const;
    // The points of a sharp's or natural's crossbars: the band between the
    // strokes (left and right stroke columns of the box) lighter in its
    // middle, and rows H/8 above and below the centre darker than the box's
    // row average.
    int CrossbarPoints(const TShortRect& a, int yc, int c, int H, int leftStroke, int rightStroke,
                       std::int16_t* buffer) const;
    // A key search's time-signature test; 0 when no stage set one.
    int TimeSignatureAt(const TShortRect& rect, std::int16_t* buffer, const TStaveInfo& stave) const;

    // Every work buffer of the page let go.
    void ReleasePageBuffers();

    TRecogThreadContext* m_pOwner = nullptr;
    PageReport m_pageReport;
    LocatedReport m_locatedReport;
    vantor::CropDump* m_cropDump = nullptr;
    TPageImageHeader m_header;
    int m_resolution = 300;
    std::int16_t m_sixth = 50;
    std::int16_t m_tolerance = 4;
    CRleImage m_image;
    // The stave list of the page being recognized, which the locator reads.
    TStaveList* m_pStaves = nullptr;
    const TStaveInfo* m_clefStave = nullptr;
    TClefFeatureTable m_clefFeatures{};
    TimeSignatureTest m_timeSignatureTest;
    std::unique_ptr<CLocPage> m_pLocator;
    std::vector<CString> m_reports;
};

} // namespace jx
