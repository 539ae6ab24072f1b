// The page's holder of located slurs, ties, hairpins, endings and tuplets,
// with the pass that finds the arcs and hairpins: every stave band is swept
// row by row for horizontal runs longer than a note head; a run is the flat
// top of a cap (found sweeping down) or the flat bottom of a cup (sweeping
// up), or the open end of a hairpin. The legs of an arc are followed to
// their ends, the candidate tested and stored, and at the end of the page
// everything is exported into the page result.
#pragma once

#include "Locator/RectHelpers.h"
#include "Locator/StaveParams.h"
#include "Symbols/ArcRecords.h"
#include "Symbols/DigitReadings.h"
#include "Symbols/TupletNumbers.h"
#include "TextOcr/CropEngine.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace jx {

class CLocNote;
class CLocStem;
class CRleRowWalk;
class CTextOcr;
struct TRecogPageInfo;
struct TStaveInfo;
struct TStaveList;

class CLocArches {
public:
    // One column's black run, both rows inclusive.
    struct TRunPair {
        int top = 0;
        int bottom = -1;
    };
    // A stroke's extent in its first (A) and last (B) column, xA <= xB.
    struct TStroke {
        int topA = 0, bottomA = -1, xA = 0;
        int topB = 0, bottomB = -1, xB = 0;
    };
    struct TSegment {
        int top = 0, bottom = -1, x = 0;
    };
    // A black (or white) run [from, to) of one row or column.
    struct TRun {
        int from = 0;
        int to = 0;
        bool black = false;
    };

    // What the tuplet and ending numbers are read with: the page's image
    // set, the page's text result (null without a page reader) and a maker
    // of fresh engines for single crops; without the images or the maker
    // nothing is read.
    struct TTextAccess {
        const TRecogPageInfo* images = nullptr;
        const std::vector<TOcrCharList>* pageText = nullptr;
        std::function<std::unique_ptr<CTextOcr>()> makeEngine;
    };

    explicit CLocArches(CLocPage* page);
    ~CLocArches();
    CLocArches(const CLocArches&) = delete;
    CLocArches& operator=(const CLocArches&) = delete;

    // Drops every record and the text access; the holder is ready for the
    // next page.
    void Reset();
    void SetTextAccess(TTextAccess access);
    // Every record into the page result: hairpins and ties first, then the
    // slurs, then tuplets and endings.
    void ExportAll(CPageResult& result, int slot);
    // The other ties and slurs of arc i's stave whose ends span at least
    // half of arc i's; none when its ends span no width.
    std::vector<const CArcheInfo*> OverlappingArcs(int i) const;
    bool IsDuplicateHairpin(int i) const;
    bool IsDuplicateTuplet(int i) const;
    bool IsTupletExportable(int i) const;
    // The first exportable tuplet whose number covers rect; null.
    const CTuplet* FindTupletForRect(const CRect& rect) const;

    // ---- The page pass ----------------------------------------------------
    // Every stave's band swept for arcs and hairpins, then the clean-ups.
    void LocatePage(const TStaveList& staves);
    // Makes stave s (its parameter block bound) the one worked on; false
    // when the stave has no usable block.
    bool SetCurrentStave(const TStaveList& staves, int s);
    // The rows swept around stave s: up to the middle of each gap to a
    // neighbour, or 2 stave heights above and 3 below at a page edge or a
    // flagged neighbour, and then still to the gap's middle.
    CRect StaveBand(const TStaveList& staves, int s) const;
    void ScanBandRows(const CRect& band);
    // Refused (false) on a stave line or inside a found arc.
    bool HandleLongRun(CRect run, bool fromTop);
    void DropArcsUnderTupletHooks();
    bool CleanUpArcPairs();

    // ---- Tuplets (only with the tuplets option on) --------------------------
    static bool TupletsWanted();
    // Numbers over and under beamed stem groups (kind 2).
    void FindBeamedGroupTuplets();
    // The complete beamed groups' tuplets whose number stands upright and
    // a tuplet digit's height and touches the beam, taken out of the list.
    std::vector<std::unique_ptr<CTuplet>> TakeTouchingGroupTuplets();
    // The tuplets given that overlap no tuplet of their stave join the list.
    void AddUnknownTuplets(std::vector<std::unique_ptr<CTuplet>>& found);
    bool FindNumberOverBand(const TLineBand& band, int beam, CTuplet& tuplet);
    // Numbers of the beamed groups that neither their beam's own search nor
    // a bracket gave one: digits the page already holds beside the beams,
    // else a number read at one of the beam's ends.
    void FindKnownNumbersBesideBeams();
    // A digit the page already holds on the beam's side of the group, near
    // or past the beam's ends; the tuplet spans what the number centres.
    bool FindKnownNumberBesideBeam(const TLineBand& band, int beam, CTuplet& tuplet);
    // A number read over (under) one of the beam's ends, where a group
    // going on past the beam in rests or unbeamed notes has it.
    bool FindNumberAtBeamEnd(const TLineBand& band, int beam, CTuplet& tuplet);
    // The number (value, -1 for none) read in the columns of area on the
    // beam's side of band: next to the beam (with recentre, also about the
    // ink a crop there found), else beyond the stave when that first zone
    // lies on it; area becomes the zone read. False when the zone next to
    // the beam is not wholly in the page.
    bool ReadNumberBesideBand(CRect& area, CRect& numberRect, int& value, const TLineBand& band, int stave,
                              int side, const CStaveParams* params, bool recentre = false);
    // Whether the number read at numberRect stands beyond the stave with
    // ink right beside it: a letter or digit of a word (a chord name).
    bool IsLetterOfWord(const CRect& numberRect, int stave, const CStaveParams* params) const;
    // The band moved off the beam past the articulation marks its stems in
    // area's columns carry on the beam's side, which stand between the
    // beam and the number; false when no such mark reaches into area.
    bool MoveBeyondMarks(TLineBand& band, const CRect& area, int beam, int side, const CStaveParams& params) const;
    // The number read in a zone two heads wide and two spacings high about
    // the centre of numberRect, a crop that read none; -1 for none.
    int ReadAboutCroppedInk(CRect& numberRect, const CStaveParams* params);
    // Whether a barline, clef, key or time signature of the stave lies in
    // the columns from x0 to x1.
    bool CrossesMeasureSign(int stave, int x0, int x1) const;
    // Whether rect meets a located rest.
    bool OnRest(const CRect& rect) const;
    // Whether column x lies over another beam of the stave on the same side.
    bool IsOverOtherBeam(int x, int beam, int stave, int side) const;
    // Whether the digit at rect belongs to another sign of the stave's
    // (a fingering, a time signature), by the page's digits and text.
    bool IsOtherSignOnStave(const CRect& rect, const CStaveParams* params) const;
    // The tuplet of a group from x0 to x1 whose number is in area.
    static void FillGroupTuplet(CTuplet& tuplet, const TLineBand& band, int x0, int x1, const CRect& area,
                                const CRect& numberRect, int value, int stave, int side, int N);
    // rect's top and bottom: the zone just beyond the beam's note heads.
    void GetGroupVerticalExtent(CRect& rect, int beam) const;
    // A group's tuplet takes in the nearest stem on either side of its beam
    // that holds a beam piece of its own (the group going on past a rest),
    // within four heads, with no other stem and no measure sign between.
    void TakeInStubStems(CTuplet& tuplet, int beam) const;
    // The columns of a stem with its heads.
    static CRect ChordColumns(const CLocStem& stem);
    // Tuplets of the page's digits 3, 5 and 6 standing alone beyond a stave
    // midway between two chords that no beam joins to others, or centred on
    // a group of short notes that rests and beam pieces break (kind 1); a
    // three round a lone short rest gives two bare chords the rest's value.
    // The digit list's boxes too tall for fingerings are read here, and the
    // digits the page's text reads alone are taken too.
    void FindLoneNumberTuplets();
    // One such number at digit, value -1 when it is still to be read.
    void AddLoneNumberTuplet(CRect digit, int value);
    // A bracket on a long run outside the stave (kind 1); always false.
    bool FindTupletBracket(const CRect& run);
    // One half of a sloped bracket traced from a short run of its line, kept
    // as a one-part tuplet (kind 1).
    void FindSlopedTupletBracket(const CRect& run);
    // One half of a bracket broken by its number (kind 1): the left or
    // right part, placed by the stave beside the point (x, y).
    CTuplet BracketHalf(bool left, int side, const CRect& part, int x, int y) const;
    // The stave a whole bracket found over the current one numbers: hooked
    // towards the stave past the current one's lines, that stave's notes.
    int BracketStave(const CRect& bracket, int side, int x) const;
    // Whether a run seen from above lies where a tuplet's bracket may:
    // beyond the current stave's lines, with tuplets wanted.
    bool MayHoldTupletBracket(const CRect& run, bool fromTop) const;
    // Bracket parts beside the digits already read on the page (kind 1).
    void FindTupletsFromNumbers();
    void FindBracketNearNumber(const TXYWHRect& number, int value, bool toLeft);
    // A copy of a one-part tuplet stored, or merged into a stored one.
    void AddOrMergeTuplet(const CTuplet& tuplet);
    // The first exportable beamed-group tuplet whose number covers rect goes.
    void DropGroupTupletAt(const CRect& rect);
    // The number (2..10) in area with the given stave's parameters; -1.
    // bracket, when given, is the tuplet whose parts the number breaks.
    int ReadNumberAt(CRect& numberRect, const CRect& area, const CStaveParams* params,
                     const CTuplet* bracket = nullptr) const;
    // The stave parameters of a created stave; null for none.
    const CStaveParams* ParamsOfStave(int s) const { return StaveParamsOf(s); }
    const CStaveParams& CurrentParams() const { return m_params; }

    // ---- Endings --------------------------------------------------------------
    // A long run seen from above as the line of an ending bracket over the
    // current or the next stave; true when an ending was stored.
    bool FindEnding(const CRect& run);
    // The pass numbers written under the bracket's line, as bits.
    void ReadEndingNumbers(CEnding& ending) const;
    // Whether the rectangle crosses a stem with heads where a beam leaves it.
    bool IsOnStemEnd(const CRect& rect) const;

    // ---- Short ties ---------------------------------------------------------
    // Ties too short for the row scan between equal-position heads of
    // neighbouring stems of the current stave (and from its first and last
    // stems towards heads imagined a stave height away).
    void FindShortTies();
    // Searches the zone above (dir +1) or below (-1) two heads.
    void FindTieBetween(const TXYWHRect& q, const TXYWHRect& r, int dir);
    // One row run of a zone tried as the tie's apex; pairs holds the ends
    // already tried in the zone.
    void TestTieRun(const TXYWHRect& q, const TXYWHRect& r, int dir, const TXYWHRect& run,
                    std::vector<std::pair<CPoint, CPoint>>& pairs);
    // A short arc from P to Q over the middle run, between the heads q and r.
    bool CheckShortArc(const TXYWHRect& q, const TXYWHRect& r, int side, const TXYWHRect& middle, CPoint p,
                       CPoint e) const;
    // Follows a stroke from the start column in direction d to its end,
    // along its bottom edge (side +1) or its top edge (-1).
    CPoint FollowStrokePath(const TSegment& start, int d, int side) const;
    // The first column beside x (within half a spacing) where the runs
    // touching the given ones are thin again and on a stave line; -1.
    int SkipThickPart(const std::vector<TRunPair>& runs, int x, int step, std::vector<TRunPair>& out) const;
    // The short-tie net's class for a square of the page; the page's
    // recognizer answers unless replaced.
    std::function<int(const TXYWHRect&)> classifyShortTie;

    // ---- Arcs ---------------------------------------------------------------
    // minRise: the height the candidate's ends rectangle must reach, for
    // runs that can only be the top of a steep arc.
    bool TraceArc(const CRect& run, bool cap, int minRise = 0);
    bool IsThinRun(const CRect& run) const;
    int StaveForSide(int s, int side, int x, int y) const;
    CRect ThickenApex(const CRect& run, bool cap) const;
    bool TryLongPedalLine(const CRect& rect) const;
    // The band between staves the point lies in, clear of the lines by a
    // tenth of a spacing.
    void GetGapBand(int x, int y, int& bandTop, int& bandBottom) const;
    // The leg followers from a run end S; false only when S is white.
    bool FollowLeftEndDown(CPoint s, CPoint& e, bool flag);
    bool FollowRightEndDown(CPoint s, CPoint& e, bool flag);
    bool FollowLeftEndUp(CPoint s, CPoint& e, bool flag);
    bool FollowRightEndUp(CPoint s, CPoint& e, bool flag);

    // ---- Acceptance ---------------------------------------------------------
    bool IsThickArc(const CArcheInfo& arc) const;
    bool MergeWithKnownArc(const CArcheInfo& arc);
    bool JoinInStaveArc(const CArcheInfo& arc);
    bool IsNotArcInStave(const CArcheInfo& arc) const;
    bool JoinsEqualNotes(const CArcheInfo& arc) const;

    // ---- Stroke tools -------------------------------------------------------
    // The row of a stave line within or near [top, bottom] at column x; -1.
    int StaveLineNear(int top, int bottom, int x) const;
    // Status 0 faded out, 2 on a stave line, 3 into something thick.
    TStroke FollowStroke(const TSegment& start, int d, int& status);
    // The strokes starting in the box that end on a line or in a blob.
    void CollectStrokes(const TXYWHRect& box, int d, std::vector<TStroke>& out);
    bool StrokeReachesEnd(const TStroke& stroke, CPoint e, int d, bool cap) const;
    bool FindTiedNotePair(const CRect& apex, CPoint e1, CPoint e2, bool cap, const CLocNote*& a,
                          const CLocNote*& b) const;
    // The arc's ends moved onto the strokes leaving two tied heads.
    void RefineEndsAtNotes(const CRect& apex, CPoint& e1, CPoint& e2, bool cap);
    // The two ends of a thin horizontal line on rect.bottom; rect's left
    // and right become theirs.
    void TraceLineEnds(CRect& rect, bool bridge, CPoint* left, CPoint* right) const;

    // ---- Hairpins -----------------------------------------------------------
    bool FindCrescendo(CRect& run);
    bool FindDecrescendo(CRect& run);
    bool FollowLineDownLeft(CPoint& p, CPoint q) const;
    bool FollowLineDownRight(CPoint p, CPoint& q) const;

    // ---- The current stave ----------------------------------------------------
    // yTop of stave s at x: its first line, following the stave's slope.
    int StaveTopAt(int s, int x) const;
    static int TopLineAt(const CStaveParams& params, int x);
    int StaveBottomAt(int s, int x) const;

    TRun RowRun(int x, int y) const;
    // The same along a row swept left to right (the walk is row y's).
    TRun RowRun(CRleRowWalk& walk, int x, int y) const;
    TRun ColumnRun(int x, int y) const;
    bool IsBlack(int x, int y) const { return RowRun(x, y).black; }

    std::vector<std::unique_ptr<CArcheInfo>> arcs;
    std::vector<std::unique_ptr<CTuplet>> tuplets;
    std::vector<std::unique_ptr<CEnding>> endings;

private:
    enum class EArcVariant { CapOutside, CupOutside, CapInStave, CupInStave };
    bool TraceVariant(const CRect& run, EArcVariant variant, int minRise);
    bool FollowEnd(CPoint s, CPoint& e, bool flag, bool down, bool left, bool inStave);
    void ExtendEnd(CPoint a, CPoint& e, int bLimit, bool flag, bool down, bool left, bool inStave);
    bool ExtendUpRightWalk(const CArcheInfo& guide, CPoint p, int& xe, int& ye) const;
    // More than 40 per cent of the columns under the span thick at row y
    // (weighted: very thick ones count five times).
    bool ThickColumnsExceed(const CRect& span, int y, bool weighted) const;
    bool IsOnStaveLine(int row, int x) const;
    bool InsideFoundArc(const CRect& run) const;
    bool InsideStave(int x, int y) const;
    bool InTupletBracket(const CRect& rect) const;
    // Whether an arc's ends are the bracket of a tuplet the export writes.
    bool IsTupletBracketArc(const CRect& ends) const;
    bool IsInStemMarkOrRest(const CRect& rect) const;
    // What the page shows around an arc that may become a slur: how far
    // its ends lie from the nearest chord (pixels across, and up as
    // negative or down), whether
    // they lie before the first or after the last chord of its stave, and
    // whether a jump sign holds it.
    struct TSlurEvidence {
        CPoint gap1, gap2;
        bool lineStart = false, lineEnd = false, onJumpSign = false;
    };
    TSlurEvidence SlurEvidence(const CArcheInfo& a) const;
    // A long stroke running straight from end to end (S: its stave's line
    // spacing): a stave line of a skewed scan, a hairpin's leg.
    bool FollowsItsChord(const CArcheInfo& a, int S) const;
    bool ConfirmsSlur(const CArcheInfo& a) const;
    bool IntersectsLongPedal(const CRect& rect) const;
    // The black runs of column x touching the runs (diagonally too),
    // within the clip box when given.
    void ConnectedRuns(const std::vector<TRunPair>& runs, int x, std::vector<TRunPair>& out,
                       const TXYWHRect* clip = nullptr) const;
    const CRleImage& Image() const;
    const CStaveParams* StaveParamsOf(int s) const;
    // The stave and side of a beam's majority of stems and that stave's
    // parameters; none for a band without width.
    const CStaveParams* BeamBandStave(const TLineBand& band, int beamIndex, int& stave, int& side) const;

    // The depth of ink under the line row top in column x; 0 when a gap
    // of limit rows or more parts the line from what lies below.
    int HookDepthAt(int x, int top, int limit) const;

    CLocPage* m_pPage;
    TTextAccess m_text;
    // The engine the tuplet digits are read with, made by the text
    // access's maker on first use and restarted for every crop.
    mutable CCropEngine m_cropEngine;
    // The text reader's digits for the crops of one LocatePage; the const
    // number reading adds to them.
    mutable CDigitReadings m_digitReadings;
    // Halves of sloped brackets found on this page, waiting for their other
    // half.
    std::vector<CTuplet> m_slopedHalves;
    CStaveParams m_params;
    const TStaveInfo* m_pStaveInfo = nullptr;
    int m_nCurrentStave = 0;
    int m_nStaveCount = 0;
    int m_nHandOvers = 0;
    // The segments the stroke search has visited; the band's row profile.
    std::vector<TSegment> m_visited;
    std::vector<std::int16_t> m_profile;
};

} // namespace jx
