// The page locator: it holds what the passes find on one page until the
// pass driver exports it into the page result, and offers the page-wide
// services the passes share: staves by index, parameter block or position,
// clipping to the page and tests of what is already taken. One per page
// recognizer, emptied by Reset after every page.
#pragma once

#include "Geometry.h"
#include "Locator/DigitList.h"
#include "Locator/LocArpeggioList.h"
#include "Locator/LocOttava.h"
#include "Locator/RectHelpers.h"
#include "Locator/StrokeScanner.h"
#include "Managers/LocMgr.h"
#include "Managers/LocMgrBarline.h"
#include "Managers/LocMgrBeam.h"
#include "Managers/LocMgrDynamics.h"
#include "Managers/LocMgrFingering.h"
#include "Managers/LocMgrGraceNotes.h"
#include "Managers/LocMgrKeySign.h"
#include "Managers/LocMgrRest.h"
#include "Managers/LocMgrSigns.h"
#include "Managers/LocMgrTimeSign.h"
#include "Symbols/LocArches.h"
#include "Symbols/SymbolMask.h"

#include <array>
#include <utility>
#include <functional>
#include <memory>
#include <vector>

namespace vantor {
class Vantor;
}

namespace jx {

class CComponentFinder;
class CLocStave;
class CPageRecognizer;
class CPageResult;
class CProgressInterface;
class CRleImage;
class CStaveParams;
struct TStaveInfo;
struct TStaveList;
struct TMeasureLists;
struct TMeasureZones;
struct TStaveNeighbours;
struct TPageImageHeader;
struct TOcrChar;

class CLocPage {
public:
    static constexpr int kMaxStaves = 64;

    // The stave-list access leads to the recognizer's current stave list.
    CLocPage(CRleImage* image, TStaveList* const* staves, CPageRecognizer* owner);
    ~CLocPage();
    CLocPage(const CLocPage&) = delete;
    CLocPage& operator=(const CLocPage&) = delete;

    // ---- Staves: an index above 63 throws CLocExc_BadNumStave -------------
    // The first empty slot.
    int GetStaveCount() const;
    // The slot's stave, created on first use.
    CLocStave* GetStave(int index);
    CLocStave* StaveAt(int index) const;
    CLocStave* FindStaveByParams(const CStaveParams* params) const;
    // The stave nearest in height to the rectangle's middle row: the first
    // local minimum walking down the page, the lower of two equally near
    // ones; null without staves. The staves' parameter blocks must be set up.
    CLocStave* GetNearestStave(const CRect& rect, int* index);
    CLocStave* NearestStaveAt(const CRect& rect, int* index) const;
    // The staves the rectangle touches, in stave order; their number.
    int FindStavesAt(const TXYWHRect& rect, int* indexes) const;
    // Halfway between the stave's bottom line and the next stave's top line
    // at x; the page's last row below the last stave.
    int GetStaveGapY(int stave, int x) const;
    int* GetBeamPair(int stave);
    void DeleteStaves();
    // The record of a page stave; null outside the stave list.
    const TStaveInfo* GetStaveInfo(int index) const;
    // First to last line: the parameter block's, else the record's.
    int GetStaveHeight(int index) const;

    // ---- Page geometry ----------------------------------------------------
    int GetPageWidth() const;
    int GetPageHeight() const;
    bool IsRectInPage(int x, int y, int width, int height) const;
    // A negative x or y becomes 0 (the size kept); a size reaching past the
    // page is cut at its edge; nothing left gives all four 0.
    void ClipRectToPage(TXYWHRect& rect) const;
    void ClipBoundsToPage(CRect& rect) const;

    // ---- What is taken ----------------------------------------------------
    // The first clef overlapping the rectangle replaces it.
    bool FindClefRect(CRect& rect) const;
    bool FindGuitarRect(CRect& rect) const;
    // What the text interpreter must not make a second time: a located
    // mark of the word's kind that the rectangle meets.
    bool HasOttavaIn(const CRect& rect) const;
    // Whether the rectangle meets a found ottava line.
    bool HitsOttava(const CRect& rect) const { return ottava.HitTest(rect); }
    // Whether the rectangle lies mostly on a found ottava line: a word read
    // there is the line's ink read again.
    bool HasOttavaOver(const CRect& rect) const { return ottava.HoldsMostOf(rect); }
    bool HasDynamicOrPedalIn(const CRect& rect) const;
    // Whether the rectangle covers most of a located dynamic or pedal mark:
    // a word read there is the mark's letters read again.
    bool HasDynamicOrPedalOver(const CRect& rect) const;
    bool HasFingeringOver(const CRect& rect) const;
    bool HasTrillIn(const CRect& rect) const;

    // ---- Stems ------------------------------------------------------------
    // The upper median of the black counts of one-spacing windows along
    // every stave line; the record's line weight when no window fits.
    int MeasureLineInk(const TStaveInfo& stave, std::int16_t* buffer) const;
    // Segno and coda signs around the start of measure region M of stave
    // index, into jumps; runningX starts at 0 for a stave and carries on
    // from measure to measure.
    void FindSegnoCoda(const TStaveInfo& stave, const TShortRect& M, int& runningX, int index);
    // A five-line stave of long, equally spaced rows in region G (the rows
    // of a stave of the given spacing lowered by one spacing), inserted
    // into the stave list before stave insertAt with insert set, else
    // appended, as an ossia stave joined to its neighbour. G becomes the
    // stave's box and rightEdge its right end. False when there is none or
    // the list is full.
    bool FindOssiaStave(int spacing, TShortRect& G, int insertAt, int& rightEdge, TStaveList& staves,
                        bool insert) const;
    // Both stroke scanners over one measure of stave index: A with the
    // widest stroke the line weight allows, B two pixels wider.
    int RunScanners(const TStaveNeighbours& staves, const TMeasureLists& lists, const TMeasureZones& zones, int index);
    // The stave's parameter block bound to its record (the stave created
    // when absent).
    void InitStaveParams(int index, const TStaveInfo* stave, const TPageImageHeader* image, int a, int b, int ref);
    // The scanners' lists, nested strokes dropped, handed to the stave as
    // its stems and stem-middle candidates; a CLocExc leaves the stave as
    // it was.
    void SetStaveInput(int index, std::int16_t** buffers);
    // Every stem of stave i < n left of start[i], where stave i's first
    // measure begins (kept for GetFirstMeasureLeft).
    void RemoveStemsBefore(const int* start, int n);
    // Where the stave's first measure begins: before it stand only its
    // clef, key and time signature. 0 until RemoveStemsBefore.
    int GetFirstMeasureLeft(int stave) const;
    // Throws CLocExc_BadNumStave when the stave does not exist.
    void RemoveStem(int stave, int stem);
    // Every stem of the stave whose box passes the test; nothing when the
    // stave does not exist.
    void RemoveStemsWhere(int stave, const std::function<bool(const CRect&)>& test);
    // Every head of the stave's stems that its stem's test says goes (the
    // test may take it elsewhere first), and every stem left without heads
    // with it. testOf makes a stem's test before any of its heads goes.
    // Throws CLocExc_BadNumStave when the stave does not exist.
    void RemoveHeadsWhere(int stave,
                          const std::function<std::function<bool(CLocNote&)>(const CLocStem&)>& testOf);
    // Every head on the page lying half or more inside box, and every stem
    // left without heads with it.
    void RemoveHeadsHalfInside(const TXYWHRect& box);
    // The row between stave a and the next at column x; the page's last
    // row below the last stave.
    int GetStaveBoundaryRow(int a, int x) const;
    // Whether rect touches the box of a beam's two ends (beams shorter than
    // minLength left out, none when it is 0); rect becomes that box.
    bool IsOnBeam(CRect& rect, int minLength) const;
    // Whether a beam at least minLength long reaches rect.
    bool TouchesBeam(const CRect& rect, int minLength) const;
    // Every stave's head candidates along its staff positions; the first
    // stave that fails ends the walk.
    void CollectHeadCandidates();
    // Every stave's head candidates that a beam runs through go.
    void DropHeadCandidatesOnBeams();
    void LocateAllStems();
    void ValidateStems();
    // The flags of every stem with heads.
    void CountStemFlags();
    // The beams at both ends of every stem; with mode 1 the slanted-beam
    // finder is asked too and the stem chooses between the two.
    void FindStemEndBeams(int mode);
    // The accidental in front of every head of every stem; the number of
    // heads that received one.
    int FindHeadAccidentals();
    // The augmentation dots right of every stem's heads.
    void AssignStemDots();
    // The articulation marks and fermatas of every stem with heads.
    void FindStemMarks();
    // The stems left without heads by the head search, kept with their
    // staves for the grace-note pass.
    void KeepBareStems();
    // The grace notes left of every stem with heads, and at the stems kept
    // bare, into graceNotes.
    void FindGraceNotes();
    // Each head's accidental that is a grace note's own stem and slash,
    // meeting a grace note found, cleared.
    void DropAccidentalsOfGraceNotes();
    // The accidental in front of each grace head that has none.
    void FindGraceNoteAccidentals();
    // ---- Stems across staves --------------------------------------------
    void SetMedianStemWidths();
    // A stem reaching into the half of the neighbouring stave that faces
    // it is copied there, both copies marked inserted.
    void ShareCrossStaffStems();
    // Of two copies of a stem on staves u and l, the stave whose copy goes;
    // -1 when they are no copies of one stem. Throws CLocExc_BadNumStave
    // for a stave that does not exist.
    int ChooseCopyToRemove(int u, int a, int l, int c);
    // Each copied stem kept by one stave, the one its heads and ends lean
    // towards; stems of the lower stave on the upper stave's notes go.
    void ResolveCrossStaffStems();
    // A stem carrying two voices becomes two stems.
    void SplitDoubleStems();
    // Of two stems of one stave that claim the same heads, flag or
    // accidental, the one that is none goes.
    void MergeDuplicateStems();
    // Once flags, dots and marks are known: of two stems of a stave within
    // the stave height of each other, dots on the other's heads go, and a
    // stem that is none goes.
    void CheckStemPairs();
    // Every stem that its own completion and check rejects goes.
    void RemoveInvalidStems();
    // The stems settled once their heads are known: headless ones out, one
    // copy of each stem kept, two-voice stems split, duplicates merged,
    // failing stems out.
    void CleanUpStems();
    // The thin-stem flag, unless stems at most two pixels wide are fewer
    // than half as many as wider ones.
    void VoteThinStems();
    // Every stem with heads of every stave whose parameter block is bound.
    void ForEachStemWithHeads(const std::function<void(CLocStem&, const CStaveParams&, CLocStave&)>& visit);
    // Every stem without heads goes; one that crosses no head or accidental
    // of any stave is kept by the barline manager as a free stroke.
    void RemoveEmptyStems();

    // ---- Marks, dots and accidentals claimed twice ---------------------------
    // Marks that are a beam, a guitar chord, a rest, a pedal mark or a
    // dynamic go, and of neighbouring stems that hold one mark only one
    // keeps it. Always 1.
    int CleanStemMarks();
    // Every stem lying wholly inside the accidental of one of its own heads
    // that another stem's head holds as well: the accidental's upright
    // stroke with the next head beside it.
    void RemoveStemsInOwnAccidentals();
    // Of two overlapping stems of a stave, the first loses the accidentals
    // it shares with the second.
    void DropOverlappingAccidentals();
    // A head's accidental centred within a located time signature of its
    // stave is one of the signature's digits (the loops of an 8 read as a
    // sharp before the first note).
    void DropAccidentalsInTimeSigns();
    // A key-signature entry that a stem's accidental claims goes; one that
    // the stem does not claim takes the accidental from its head.
    void DropKeySignsAtStems();
    // Dots that reach into an eighth or sixteenth rest right of a stem are
    // the rest's.
    void TrimDotsAtRests();
    // A staccato that is a head's single dot, on its stave or a neighbour,
    // goes when the head is nearer to it than the staccato's own heads;
    // otherwise the head loses the dot.
    void ResolveStaccatoDots();
    // Before a stem of the stave is given mark rect of kind (its bits): 1
    // when another stem there keeps an overlapping mark of the kind, being
    // nearer to it than stem; those farther lose theirs. 0 without owner.
    int FindMarkOwner(const CRect& rect, std::uint32_t bits, int kind, int stave, const CLocStem& stem);
    // Marks below the stems of a stave that a stem of the next stave owns
    // above it leave the upper stem.
    void HandMarksToNextStave();

    // ---- Export and reset ---------------------------------------------------
    // Every finding into the page result, barlines first.
    void ExportAll(CPageResult* result, int cursor);
    // Every stem with heads not yet exported, stave by stave, as a chord.
    void ExportStems(CPageResult* result, int cursor);
    void Reset();

    CPageRecognizer* GetOwner() const { return m_pOwner; }
    CPageResult* GetPageResult() const;
    const CRleImage& GetImage() const { return *m_pImage; }
    void SetFront(vantor::Vantor* front) { m_pFront = front; }
    vantor::Vantor* GetFront() const { return m_pFront; }
    // The finder over the recognizer's page image (null when none is set).
    void SetComponentFinder(CComponentFinder* finder) { m_pComponentFinder = finder; }
    CComponentFinder* GetComponentFinder() const { return m_pComponentFinder; }
    bool HasThinStems() const { return m_bThinStems; }
    void SetThinStems() { m_bThinStems = true; }

    CLocMgrTrash trash{this};
    CLocMgrGuitar guitar{this};
    CLocMgrGuitarChord guitarChords{this};
    CLocMgrText text{this};
    CLocMgrBeam beams{this};
    CLocMgrClef clefs{this};
    CLocMgrKeySign keySigns{this};
    CLocMgrTimeSign timeSigns{this};
    CLocMgrBarline barlines{this};
    CLocMgrMultiMeasureRests multiMeasureRests{this};
    CLocMgrOssia ossias{this};
    CLocMgrMeasureRepeat measureRepeats{this};
    CLocMgrRest rests{this};
    CLocMgrGraceNotes graceNotes{this};
    // The stems KeepBareStems kept, by stave index.
    std::vector<std::pair<int, CLocStem>> bareStems;
    CLocMgrFingering fingerings{this};
    CLocMgrJumps jumps{this};
    CLocMgrTrill trills{this};
    CLocMgrLongPedal longPedals{this};
    CLocDynamics dynamics{this};
    // Slurs, ties, hairpins, endings and tuplets.
    CLocArches arcs{this};
    // Fingering digit candidates of the symbol pass.
    CDigitList digits{this};
    CLocOttava ottava;
    CLocArpeggioList arpeggios{this};
    CStrokeScanner strokeScannerA{this};
    CStrokeScanner strokeScannerB{this};
    // The eraser of what is located and the work image as it was before.
    CSymbolMask symbolMask;
    std::vector<std::uint8_t> savedImage;

    // The saved image and the work image exchanged (they are exchanged in
    // pairs); false, with nothing changed, before anything was erased.
    bool SwapWorkImage();
    // The arcs and hairpins of the page as it was, then the whole arcs pass
    // again on the erased page, which is the image the later passes see.
    void RunArcsOnErasedImage(const TStaveList& staves);
    // The work image kept as savedImage, then every stem, flag, head and
    // accidental and every manager's symbols painted out of it; the staff
    // lines redrawn and the run-length image rebuilt from what is left.
    void EraseLocatedSymbols(BITMAPINFOHEADER* image, const TStaveList& staves);
    // Every stem through CLocStem::MaskInk; mode 1 only the accidentals.
    void EraseStems(CSymbolMask& mask, int mode);
    // Ordinary heads that lie half or more inside a grace note the
    // grace-note pass found go, and stems left without heads with them.
    void RemoveGraceNoteHeads();
    // Heads that lie half or more inside the numeral of an ottava line go,
    // and stems left without heads with them: the loops of an 8 beside a
    // stroke of its own pass the head tests, but the ottava finder, which
    // runs after them, knows the numeral.
    void RemoveHeadsOnOttavaNumerals();
    // Heads that lie half or more inside a segno or coda the stave scan
    // read go, and stems left without heads with them: on thickened ink a
    // coda's ring beside its upright stroke passes for a head on a stem.
    void RemoveHeadsInJumpSigns();
    // Heads whose columns and rows lie within a system barline go, and
    // stems left without heads with them: on thickened ink a heavy
    // barline's stretch between two staves passes for a column of heads on
    // a stem. A note's head beside a stem the barline took in sticks out of
    // the barline's columns and stays.
    void RemoveHeadsOnSystemBarlines();
    // Dynamics letters touching a recognized word of at least as many
    // letters go: a word of five letters can hide any of them, one of two
    // only p and f.
    void RemoveDynamicsUnderWords(const std::vector<std::vector<TOcrChar>>& lines);
    // The digit candidates as fingerings on their nearest stave, those a
    // tuplet's number covers left out unless the tuplet is a beamed
    // group's; none while fingerings are suppressed.
    void AddFingerings();
    // Beamed groups with fingerings over two or more of their heads lose
    // the tuplet numbers under them; fingerings still under a tuplet number
    // go, and then all of them unless enough digits recur.
    void ResolveFingeringsOnBeams();
    // The symbol pass over the page without its dynamics recognizer; the
    // boxes nothing took go to out when it is given. The page's words, when
    // given, keep the trill search off running text.
    void RunSymbolPass(const TStaveList& staves, std::vector<TXYWHRect>* out, CProgressInterface* progress,
                       const std::vector<CRect>* words = nullptr);

private:
    static void CheckIndex(int index);
    CLocStave* Nearest(const CRect& rect, int* index) const;
    // The managers in the order they are emptied.
    std::array<CLocMgr*, 18> Managers();

    CPageRecognizer* m_pOwner;
    vantor::Vantor* m_pFront = nullptr;
    CComponentFinder* m_pComponentFinder = nullptr;
    CRleImage* m_pImage;
    TStaveList* const* m_ppStaves;
    int m_nStaveCount = 0;
    std::array<std::unique_ptr<CLocStave>, kMaxStaves> m_staves;
    bool m_bThinStems = false;
    std::array<std::array<int, 2>, kMaxStaves> m_beamPairs{};
    std::array<int, kMaxStaves> m_firstMeasureLeft{};
};

} // namespace jx
