// One located stem of a stave with everything that hangs on it: up to
// sixteen note heads kept in slots and in a list ordered top to bottom, the
// places where heads were tried and confirmed, the beam lines at both ends,
// marks, flags and dots. A fixed-size record, moved between the stave's
// slots by assignment.
#pragma once

#include "Geometry.h"
#include "Locator/LocBeam.h"
#include "Locator/LocNote.h"
#include "Locator/RectHelpers.h"
#include "Managers/LocMgrKeySign.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace jx {

class CBeamChunkData;
class CLinearGlyphClassifier;
class CLocMgrGraceNotes;
class CLocPage;
class CPageRecognizer;
class CPageResult;
class CRleImage;
class CStemArticulations;
class CLocStave;
class CStaveParams;
class CSymbolMask;
struct TStaveInfo;
struct TStaveLines;
struct TXYWHRect;

// The beam lines found at one end of a stem.
struct TStemEndLines {
    int leftCount = 0;
    int rightCount = 0;
    int baseRow = 0;
    int leftEndRow = 0;
    int rightEndRow = 0;
    int pitch = 0;
    double slope = 0;
    // Whether beam lines start at this end, on either side of the stem.
    bool HasLines() const { return leftCount > 0 || rightCount > 0; }
};

// A place along the stem where a head is tried, or a confirmed head.
struct THeadTrial {
    CRect rect;
    int side = 0;   // 0 left of the stem, 1 right
    int position = 0;
};

class CLocStem {
public:
    static constexpr int kMaxNotes = 16;
    static constexpr int kMaxTrials = 56;
    static constexpr int kMarkKinds = 16;
    // Mark bits: two per kind of mark, the first above the chord, the
    // second below (bowing: up-bow, down-bow).
    static constexpr std::uint32_t kMarkUpBow = 1u << 0;
    static constexpr std::uint32_t kMarkDownBow = 1u << 1;
    static constexpr std::uint32_t kMarkFermataAbove = 1u << 2;
    static constexpr std::uint32_t kMarkFermataBelow = 1u << 3;
    static constexpr std::uint32_t kMarkAccentAbove = 1u << 4;
    static constexpr std::uint32_t kMarkAccentBelow = 1u << 5;
    static constexpr std::uint32_t kMarkStrongAccentAbove = 1u << 6;
    static constexpr std::uint32_t kMarkStrongAccentBelow = 1u << 7;
    static constexpr std::uint32_t kMarkTenutoAbove = 1u << 8;
    static constexpr std::uint32_t kMarkTenutoBelow = 1u << 9;
    static constexpr std::uint32_t kTenutoMarks = kMarkTenutoAbove | kMarkTenutoBelow;
    static constexpr std::uint32_t kMarkStaccatoAbove = 1u << 10;
    static constexpr std::uint32_t kMarkStaccatoBelow = 1u << 11;

    // With attach the stem takes the page and is reset; without it the
    // record waits to be reset or overwritten.
    explicit CLocStem(CLocPage* owner = nullptr, bool attach = true);
    CLocStem(const CLocStem& other) { *this = other; }
    // Copies everything but the confirmed heads; the order list of the copy
    // points into the copy's own slots.
    CLocStem& operator=(const CLocStem& other);

    void Reset();
    // The page of the stem, of both beams and of every note slot.
    void SetPage(CLocPage* owner);

    // The stem united with its heads, accidentals, dots, first mark and
    // flags.
    void UpdateBounds(bool withNotes);
    void ComputeNoteBounds();
    void UpdateDirection();
    // A white gap across the stem's columns [left, right) between two rows
    // (both exclusive): 1 with its first and last row, else 0 with both -1
    // (rows apart by at most one leave them untouched). Mode 0 also tries
    // the looser test against the middle column.
    int FindGap(int mode, int fromRow, int toRow, int left, int right, int& first, int& last) const;

    // ---- Beams at the ends ------------------------------------------------
    // The beams at the top and bottom end into beams[0] and beams[1];
    // trySlanted also runs the slope finder and keeps the better of each
    // pair. May move the stem's top or bottom to a beam cut off by a gap.
    void FindBeams(CStaveParams& params, int trySlanted);
    // The beam of an end; CLocExc_NotRecognizedBeam when there is none.
    TLocBeam& GetBeam(int index);
    TLocBeam& BeamAt(int index) { return beams[static_cast<std::size_t>(index)]; }
    const TLocBeam& BeamAt(int index) const { return beams[static_cast<std::size_t>(index)]; }
    // Of a traced and a slanted beam of one end (side 0 top, 1 bottom) the
    // one that better fits the ink.
    TLocBeam ChooseBeam(const TLocBeam& a, const TLocBeam& b, int side, const CStaveParams& params) const;

    // ---- Beam line stacks at the ends ---------------------------------------
    // Starts the stack of an end from a beam over columns [leftX, rightX]
    // with edge row row and line height pitch; 0 when the end has lines
    // already or the beam reaches neither side.
    int InitEndLines(int row, int leftX, int rightX, int pitch, double slope, int end);
    // The rows from the base to a side's last line (side 0 left, 1 right)
    // in ascending order; 0 when the side has none.
    int GetEndLineSpan(int end, int side, int& x, int& fromRow, int& toRow) const;
    // The rows of line k of a side; 0 when the side has k lines or fewer.
    int GetEndLine(int end, int side, int& x, int& fromRow, int& toRow, int k) const;
    void ClearEndLines(int end);
    // Further lines inwards along the stem, beside an end with one line on
    // a side.
    void ExtendEndLines(int end, const CStaveParams& params);
    // Further lines beyond the stem end.
    void AddOuterBeamLines(int end, const CStaveParams& params);

    // ---- Head trials --------------------------------------------------------
    // Ledger lines in the window a beside a stave's lines (the stave's own
    // lines listed too), top to bottom into out (at most capacity rows),
    // with the staff position code of the first in top and the box of the
    // counted ones in extent. Returns how many ledger lines outside the
    // rows of x were found; an expected line that shows no ink is listed at
    // its expected row but not counted. Uses work buffers 4 and 5.
    static int FindLines(const CRect& a, const TStaveLines& lines, int* out, int& count, int& top, CRect& extent,
                         int capacity, const CRect& x, const CStaveParams& params, const CRleImage& image);
    // The places on both sides where a head may stand, one per line and
    // space between the stem's ends (at most kMaxTrials), with the ledger
    // lines beside the stem; an already filled table is kept.
    int FillTrials(const CStaveParams& params);
    // The beam line stacks grown at both ends, then the heads the head fit
    // finds at the trials, into the note slots; they all go when they sit
    // at the stem's other end than its direction's.
    void LocateNotesQuick(const CStaveParams& params);
    // The trials the stem-note nets take for heads, beside the stem.
    void FillConfirmedHeads(const CStaveParams& params);
    // The stem's heads in full: fitted at the trials, read from the
    // confirmed heads, searched at the positions the trials missed. 1 when
    // heads stay at the stem's head end (status 1), else 0. Throws
    // CLocExc_BadRect for an empty stem.
    int LocateNotesFull(CLocStave& stave);
    int LocateNotes(CLocStave& stave);
    // With the heads found, their bounds and the stem's direction; true
    // when the heads sit at the end the direction does not give them, and
    // the stem then keeps none.
    bool DropHeadsAtStemEnd();
    // The number of heads found (quick skips the search); in full mode
    // the heads of a stem at least (3H + 2) / 4 tall feed the stave's
    // head-width means.
    int LocateHeads(CLocStave& stave);
    void HeadsFromCandidates(const CStaveParams& params);
    void HeadsFromNet(const CStaveParams& params);
    void TrimHeadsToStem();
    // The part of the stem that the beam lines of an end cover (sides 0
    // left, 1 right, 2 both); empty when there are none or they miss it.
    TXYWHRect GetEndLinesRect(int end, int sides) const;

    // ---- The note list ----------------------------------------------------
    // Slot i for 0 <= i <= 15, in use or not; throws CLocExc_BadNumNote.
    CLocNote* GetNote(int i);
    bool HasNoteAt(int position) const;
    // A head of a stemless chord: the next slot, taken; the stem becomes
    // the union of its heads. Throws CLocExc_NoEmptyNote when full.
    void AddStemlessNote(int position, const CRect& head);
    // Removes slot i (0 <= i < noteCount, else CLocExc_BadNumNote); with
    // fromList its pointer leaves the order list too.
    void RemoveNote(int i, bool fromList);
    // Drops the heads whose solid flag differs from solid.
    void KeepHeadsOfKind(int solid);
    // Marks the heads filled when beam lines reach either end of the stem
    // and none of them is: only filled heads are beamed, so a hole that
    // worn or speckled ink opens in a beamed head makes no half note.
    void FillBeamedHeads();
    // Gives heads filled for their beam back their open fill when the end
    // exported (0 top, 1 bottom) has lost its lines: a beam left with one
    // stem is no beam, and its stem may be a half note's.
    void ReopenUnbeamedHeads(int end);
    // Recounts the sides and rebuilds the order list.
    void SortNotes();
    // Once the heads are found: their order, whether one is filled, their
    // bounds and the stem's direction.
    void SettleHeads();
    // With heads on both sides of the stem, a head apart from the stem is
    // the next note's head taken in by a trial anchored at the stem: it
    // goes, so that the other end decides the direction.
    void DropDetachedHeads();
    // Positions of the heads within the stave read from the other stem's
    // overlapping heads, or from their rows.
    void AssignStaffPositions(const CStaveParams& params, const CLocStem& other, const CStaveParams& otherParams,
                              int reverse);
    // Heads of this stem inside rect compared with the other stem's: equal
    // positions are marked 1 in both mark arrays, different ones 2.
    bool MatchSharedHeads(CLocStem& other, const CRect& rect, int marksA[kMaxNotes], int marksB[kMaxNotes],
                          int& matched, int& unmatched, int& minCode, int& maxCode);
    int HasTwoSidedPattern(const CStaveParams& params) const;
    int ClassifyHeadPlacement(const CStaveParams& params, const CLocStem& other) const;
    // Whether the stem is a stroke of a natural sign: a stem up its left
    // stroke, the ink from its left column over about a spacing rating as a
    // natural centred below its middle; a stem down its right stroke, the
    // ink up to its right column, centred above.
    bool IsNaturalStroke(const CStaveParams& params) const;

    // ---- Verification -----------------------------------------------------
    // Keeps a consistent set of the heads found: one per place, none
    // crowding an accepted neighbour on its side.
    void SelectHeads(const CStaveParams& params);
    // Heads off the stem's head end or on the wrong side; with removable
    // (one flag per slot) only those flagged may go. True when one went.
    bool RemoveMisplacedHeads(const int* removable);
    // 1 when the stem is no stem: no head stays, the heads sit at the
    // wrong end, or it is too short; else 0 with the stem ended at its heads.
    int Validate(const CStaveParams& params);
    // Solid heads under the flags near the stem's flag end are the flags'
    // ink (a chord keeps at least one head).
    void RemoveHeadsUnderFlags();
    // The stem cut to the rows; heads left outside go. True when one went.
    bool ClampToRows(int top, int bottom);
    // Dots inside region are another symbol's: a head loses them or keeps
    // those outside. True when a head changed.
    bool TrimDots(const CRect& region);
    // A tenuto mark on a ledger line in region is the line. True when a
    // mark went.
    bool ClearLedgerMarks(const CRect& region, const CStaveParams& params);
    void RecountBeamLines(int end, const CStaveParams& params);
    // The stem's dots: the count most of its heads carry.
    void SetDominantDots();
    // Each head's dots (up to three) right of all the stem's heads, in its
    // space or, on a line, in the spaces beside it below the dots found for
    // the heads above.
    void FindDots(const CStaveParams& params, const CLocStave& stave);
    // Whether the space below a head on a line at the position holds the dot
    // of a head of this chord below it: a head in that space, or one on the
    // line below whose space above is free, while the space above the given
    // head is free for its own dot.
    bool SpaceBelowIsAnothers(int position) const;
    // A dot right of each head, given to the nearest head of the stem that
    // has none; the heads of every stem of the stave are no dots.
    void AssignDots(const CStaveParams& params, CLocStave& stave);
    // Gives the dot to the strictly nearest head without one, unless it
    // meets a dot a head already holds.
    void GiveDotToNearestHead(const TXYWHRect& dot);
    // The box of the dots the stem's heads other than the given one hold.
    CRect ChordDotColumn(int except) const;
    // Whether a dot-sized blob lies at least half in a column of dots (an
    // empty column holds none) and is no stroke's piece.
    bool InDotColumn(const TXYWHRect& dot, const CRect& column) const;
    // Whether a dot found beside the heads is the end of the stem's own
    // flag: inside the flag's box and narrower than a third of a spacing,
    // a stroke no row of which spans two thirds of its width, or the
    // swollen end of a tail that runs into it from above.
    bool IsFlagTip(const TXYWHRect& dot, const CStaveParams& params) const;
    // Whether a dot-sized piece is a stroke's: no row of it spans two
    // thirds of its width, where a dot's middle rows fill it.
    bool IsStrokePiece(const TXYWHRect& dot) const;
    // Whether the blob stands free on its sides: grown from its middle row
    // in a window a spacing wider on every side, it stays a dot's size and
    // ends on an empty row. The end of a tie, slur or arpeggio wave, or a
    // flat's bowl, that the search window cut off grows on along its stroke.
    bool IsFreeBlob(const TXYWHRect& dot, const CStaveParams& params) const;
    // Up to ten heads of the stave's stems and their accidentals (a flat's
    // bowl by the next head is no dot) that overlap the region, into out;
    // their count.
    static int HeadsInRegion(const CLocStave& stave, const TXYWHRect& region, std::array<TXYWHRect, 10>& out);
    // Whether a head of another stem of the stave stands, by its middle
    // column, between column from and the dot, in the dot's rows: the dot
    // is that head's (or its flag's end), not one of this stem's.
    bool IsPastOtherHead(const CLocStave& stave, int from, const TXYWHRect& dot) const;
    // Whether the dot of this stem's lone head stands by a head of another
    // stem of the stave on the side away from that stem, its middle column
    // within the head's columns and less than a spacing from it: that
    // head's staccato, not this stem's dot. (A dot on the stem's side may be
    // another voice's.)
    bool IsOverOtherHead(const CLocStave& stave, const TXYWHRect& dot, int spacing) const;
    // The first dot in the region outside the obstacles that is not the
    // tip of the stem's flag nor, away from the flag, a blob that is not
    // free (the blobs passed join the obstacles); a dot the
    // flag's tail runs into is looked for below where the tail meets it.
    // A tip in the column of chordDots (the dots of the stem's other heads)
    // is a dot.
    TXYWHRect FindDotPastFlag(CPageRecognizer& recognizer, const TXYWHRect& region,
                              std::array<TXYWHRect, 10>& obstacles, int count, const CStaveParams& params,
                              const CRect& chordDots = CRect()) const;
    // Where the dot of a head of width w stands: its space, or for a head
    // on a line the spaces above and below.
    TXYWHRect DotRegion(const CLocNote& head, int w) const;
    // A stem of two voices: the lower chord with the bottom end's beam
    // lines moves to lower, the upper stays (heads of both fills are split
    // by fill). Throws CLocExc_NoEmptyNote when lower fills up.
    void Split(CLocStem& lower);
    void SplitByKind(CLocStem& lower);

    // The kept copy of a stem two staves hold: the heads only the other
    // copy found are added, placed on this stem's stave; no longer
    // inserted.
    void TakeOverCopy(const CStaveParams& params, const CLocStem& other);

    // ---- Neighbouring stems claiming the same ink ---------------------------
    // The pair operations answer 1 when one stem of the pair is to go: the
    // out flag names it (1 this stem, 0 other); 0 keeps both.
    // This stem's accidentals that overlap one of other's by an eighth of
    // the stave height wide and a quarter high are dropped; true when one
    // went.
    bool ClearSharedAccidentals(const CLocStem& other, const CStaveParams& params);
    // Accidentals of this stem's heads inside a key-signature entry: true
    // with out 1 when one sits right before its head (the entry is no key
    // signature and goes); otherwise the heads lose them, true when one did.
    bool CheckKeySignature(const CLocMgrKeySign::TKeySignData& entry, int& out);
    // An accidental of the right stem's heads taken for part of the left
    // stem: the left stem is cut away from it and loses the heads under it.
    int ResolveAccidentalOnStem(CLocStem& other, int& out, const CStaveParams& params);
    // A flag of one stem over the heads of the other.
    int ResolveFlagOverlap(CLocStem& other, int& out, const CStaveParams& params);
    // Heads both stems claim: two voices on one chord keep one head each
    // where they meet; of two stems of one direction the weaker goes or
    // keeps its heads on the normal side only.
    int ResolveSharedHeads(CLocStem& other, int& out, const CStaveParams& params);
    // The three operations above in turn: 1 when this stem is to go, 0 when
    // other is, -1 when both stay.
    int ResolvePair(CLocStem& other, const CStaveParams& params);

    // The accidentals in front of the heads, searched once for the chord
    // (they stand staggered) with the stave's params and heads, each found
    // one tagged with value; the number of heads that received one, 0
    // without a page recognizer. Throws CLocExc when the stave has no work
    // buffers.
    int FindAccidentals(const CLocStave& stave, int value);
    // Whether a head of another stem of the stave reaches into box from its
    // left by a fifth of its width or more; a head inside box was read in
    // the box's own ink, and one merely touching it is a neighbour.
    bool ReachesOtherHead(const CLocStave& stave, const CRect& box) const;

    // ---- Marks ------------------------------------------------------------
    // The articulations, fermatas and (with the bowings option) bowing
    // marks above and below the stem and its heads into marks and
    // markRects; no staccato is looked for under or over a fermata. 1 when
    // a mark was found. Throws CLocExc when the stave has no measurement
    // columns.
    int FindMarks(const CStaveParams& params);

    // ---- Erasing ----------------------------------------------------------
    // The stem (grown by its width, at least 2, and a quarter spacing), its
    // flag, its heads (grown a quarter of their height, snapped to a stave
    // line within a quarter spacing) and their accidentals painted out
    // through the mask; with accidentalsOnly only the accidentals that
    // carry a value. Throws CLocExc_BadStaveParams without a stave record.
    void MaskInk(CSymbolMask& mask, int accidentalsOnly, const CStaveParams& params) const;
    // The parts of the grown stem and heads above the first and below the
    // last stave line brought back from the saved image.
    void RestoreOutsideParts(CSymbolMask& mask, const std::vector<std::uint8_t>& saved,
                             const CStaveParams& params) const;

    // ---- Grace notes ------------------------------------------------------
    // A short stem standing in rect (inclusive rows and columns): 1 with
    // rect cut to a head width about the stem's column and to the stem's
    // rows, 0 when there is too little ink, no column tall enough, or the
    // stem is shorter than 1.5 or longer than longest line spacings. With
    // ownStem the short stem is sought in that stem's columns only.
    int CheckGraceStem(TShortRect& rect, const CStaveParams& params, const CRect* ownStem = nullptr,
                       double longest = 3.1) const;
    // The last row of the grace head at the foot of a stem whose column ends
    // at row bottom, for head width w: the head's ink a quarter head width
    // left of the stem followed down, when the head is smaller than an
    // ordinary one; else bottom.
    static int GraceHeadFoot(const CRleImage& image, int stemColumn, int bottom, int w);
    // The last row of a stem's own ink in column, from top to foot: a thin
    // line, wider than a head of width headWidth, that the stroke was drawn
    // on into across a gap is left out.
    static int StemInkFoot(const CRleImage& image, int column, int top, int foot, int spacing, int headWidth);
    // True when the tallest stroke in rect, at least 1.5 spacings tall,
    // ends in a head hanging left of its foot: a grace note's stem, where a
    // flat's stem ends in its bowl on the right. The head starts below the
    // stroke's top (a barline beside it does not) and is half a spacing to
    // a head wide (a stave line is wider).
    static bool IsGraceStemAtFoot(const CRleImage& image, const TShortRect& rect, double spacing);
    // True when the tallest stroke in rect, at least 1.5 spacings tall, has
    // a head's ink right of its top, where a flat's or a sharp's strokes
    // are thin: a stem-down note read as a key's accidental.
    static bool IsHeadAtStemTop(const CRleImage& image, const TShortRect& rect, double spacing);
    // True when the tallest stroke in rect, at least 1.5 spacings tall, has
    // ink left of it within half a spacing over half its rows or more (rows
    // of stave or ledger lines aside), joined to it in two rows or more: the
    // stroke through a cut-time C, where nothing stands left of a flat's
    // stem.
    static bool IsCutTimeStroke(const CRleImage& image, const TShortRect& rect, double spacing);
    // True when the short stroke found for a grace stem stands in the flag
    // of another stem of the stave, in the accidental of a head there or in
    // a stack of a chord's heads, and no located stem stands at it.
    bool StandsInFlagOrAccidental(const CLocStave& stave, const CRect& stroke) const;
    // The staff position of a grace head: the nearest line or space to its
    // centre row, above the stave too.
    static int GraceHeadPosition(const CStaveParams& params, const CRect& head);
    // The column run of a grace stem standing inside the box of the stem's
    // one head, for head width w and line spacing s: true and its rows in
    // stroke when one ends in the head's rows, 1.5 spacings or more tall.
    bool GraceStemInsideHead(const CRleImage& image, int w, double s, CRect& stroke) const;
    // The width of the black run through column x of a head spanning rows
    // top to foot, a quarter of its height below its middle, where a grace
    // head is told from an ordinary one; 0 when that pixel is white.
    static int HeadInkWidth(const CRleImage& image, int x, int top, int foot);
    // The area left of the stem checked for a grace note's stem and its cut
    // classified; a grace note found is added to manager as a stem record
    // with its one head, unless an entry already covers the place. When
    // none is, a head's accidental whose stroke ends in a grace head
    // (IsGraceStemAtFoot) is searched as the grace note it is. 1 when one
    // was added.
    int FindGraceNote(CLocMgrGraceNotes& manager, CLinearGlyphClassifier& classifier,
                      const CStaveParams& params) const;
    // The stem itself put to the same test when it carries one head smaller
    // than an ordinary one: the area a chord standing a head width right of
    // the stem would have searched. A head narrower than 0.92 spacings goes
    // to the grace note whole; one narrower than 0.95 spacings by more than
    // a pixel lets the stem be up to 4.3 spacings long; either lets it be
    // as long as LedgerGraceStemSpacings allows on ledger lines. A stem
    // shorter than 3.1 spacings with an ordinary head box, a grace flag's
    // tail, has the grace stem standing inside that box tested, else, when
    // the ink across the box is narrower than an ordinary head, goes to the
    // test with its head whole. 1 when a grace note was added.
    int FindOwnGraceNote(CLocMgrGraceNotes& manager, CLinearGlyphClassifier& classifier,
                         const CStaveParams& params) const;
    // A stem the head search left bare put to the same test, its own
    // columns searched: a grace head too small for that search hangs left
    // of its foot, smaller than an ordinary head. Under ledger lines the
    // stem may be as long as LedgerGraceStemSpacings allows, and the head
    // goes to the grace note. 1 when a grace note was added.
    int FindBareGraceNote(CLocMgrGraceNotes& manager, CLinearGlyphClassifier& classifier,
                          const CStaveParams& params) const;
    // How long, in spacings, the stem of a grace head on ledger lines may
    // be: the head's distance from the stave's middle line when the stem
    // runs towards the stave and stops a quarter spacing or more short of
    // that line; 0 otherwise.
    double LedgerGraceStemSpacings(const CRect& head, const TStaveInfo& staveInfo) const;

    // ---- Export -----------------------------------------------------------
    // The duration code of the chord: 2 a stemless chord, 3 without a
    // filled head, else 4 + the beam lines at end (0 top, 1 bottom), or
    // 4 + the flags when that end has none, else 4 + the unprinted lines.
    int ExportDuration(int end) const;
    // The marks as the chord's articulations (the fermata is set apart).
    CStemArticulations ExportArticulations() const;
    // The stem as a chord of the page result at the cursor's stave, joined
    // to beam when given; its heads go onto the stave level (0 the own
    // stave, else the heads' walk marks decide). Sets exported; a chord
    // the page result refuses leaves it clear.
    void Export(CPageResult& result, int cursor, int level, int end, CBeamChunkData* beam);

    int status = 0;
    int inserted = 0;
    CRect rect;
    CRect bounds;
    // 0 up (heads at the lower end), 1 down; above 1 undecided.
    int direction = 0;
    CLocPage* page = nullptr;
    std::array<TStemEndLines, 2> endLines{};
    std::array<TLocBeam, 2> beams{};
    std::array<THeadTrial, kMaxTrials> trials{};
    int trialCount = 0;
    std::array<THeadTrial, kMaxTrials> confirmedHeads{};
    int confirmedHeadCount = 0;
    std::array<CLocNote, kMaxNotes> notes{};
    std::array<CLocNote*, kMaxNotes> order{};
    int noteCount = 0;
    CRect headBounds;
    CRect fullBounds;
    int hasSolidHead = 1;
    int headsFilledForBeam = 0;   // 1 once FillBeamedHeads filled open heads
    int notesChanged = 0;
    int leftHeadCount = 0;
    int rightHeadCount = 0;
    int ledgerCount = 0;
    CRect ledgerRect;
    int dotCount = 0;
    int dotRight = 0;
    std::array<CRect, kMarkKinds> markRects{};
    std::uint32_t marks = 0;
    int flagKind = 1;
    int flagCount = 0;
    CRect flagRect;
    // Beam lines of a tuplet's bare chord that the page leaves out over the
    // tuplet's rest: the rest's own lines.
    int unprintedLines = 0;
    int exported = 0;
    std::uint8_t quick = 0;

private:
    // Both halves of the beam at an end traced from row and joined.
    bool TraceEnd(int end, CStaveParams& params, const CRect& area, int row);
    void CheckNoteIndex(int i, int limit) const;
    // The next free note slot, reset; throws CLocExc_NoEmptyNote when only
    // the last is left.
    CLocNote& TakeNoteSlot();
    void RemoveUntakenHeads();
    // The row a two-voice stem is cut at; shared receives the place both
    // voices hold, or -1.
    int FindSplitRow(int& shared) const;
    CLocStem StartLowerPart() const;
    void MoveLowerEndTo(CLocStem& lower);
    void MoveHeadsTo(CLocStem& lower, const std::function<bool(const CLocNote&)>& moves);
    void FinishSplit(CLocStem& lower);
    // The grace-note test of the area left of a chord whose left edge is
    // chordLeft, over the rows of bounds; with ownStem, the short stem found
    // must be that stem, and smallHead, when given, is that stem's grace head,
    // which the entry covers whole (off the stave, the stem's own rows are
    // classified too). No stem longer than longest spacings is a grace stem.
    // A bare stem's round head measured beside its foot, bareHead, places
    // one more cut at its left edge, and on a fine scan needs no classifier.
    int FindGraceNoteBefore(int chordLeft, const CRect* ownStem, const CRect* smallHead, double longest,
                            CLocMgrGraceNotes& manager, CLinearGlyphClassifier& classifier,
                            const CStaveParams& params, const CRect* bareHead = nullptr) const;
};

} // namespace jx
