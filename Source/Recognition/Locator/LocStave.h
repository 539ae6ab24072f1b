// One stave as the page locator keeps it while the passes run: up to 256
// located stems ordered right to left, the stem-middle and note-head
// candidates they are found from, and the parameter block the passes
// refine. Created on first use and deleted after every page.
#pragma once

#include "Locator/LocStem.h"
#include "Locator/RectHelpers.h"
#include "Locator/StaveParams.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace jx {

class CLocPage;
class CStrokeScanner;
struct TStaveLines;

// The stem slots of a stave, each made when it is first reached: a slot is
// a large record and most staves use a few dozen of their 256. The deque
// keeps made slots in place while it grows, so pointers to them hold.
class CStemSlots {
public:
    explicit CStemSlots(CLocPage* page) : m_pPage(page) {}
    CLocStem& operator[](std::size_t index) { return Reach(index); }
    const CLocStem& operator[](std::size_t index) const { return Reach(index); }

private:
    CLocStem& Reach(std::size_t index) const
    {
        while (m_slots.size() <= index)
            m_slots.emplace_back(m_pPage, true);
        return m_slots[index];
    }

    CLocPage* m_pPage;
    mutable std::deque<CLocStem> m_slots;
};

class CLocStave {
public:
    static constexpr int kMaxStems = 256;
    static constexpr int kMaxMiddleCandidates = 256;

    CLocStave(CLocPage* page, int index);

    int GetIndex() const { return m_nIndex; }
    CLocPage* GetPage() const { return m_pPage; }
    CStaveParams& Params() { return m_params; }
    // From the stave's record; a stave without one is a plain stave.
    bool IsOssia() const;
    int SplitFlags() const;
    const CStaveParams& Params() const { return m_params; }

    // ---- Stem slots: an index outside 0 .. 255 throws CLocExc_BadNumStem --
    int GetStemCount() const { return m_nStemCount; }
    // Slot index, in use or not.
    CLocStem* GetStem(int index);
    const CLocStem* GetStem(int index) const;
    // Slots index .. count - 1 move up; index must lie in 0 .. count and the
    // stave must have room.
    void InsertStem(int index, const CLocStem& stem);
    // Placed by decreasing left edge; both copies marked inserted. Does
    // nothing once 255 stems are in use.
    void InsertStemSorted(CLocStem& stem);
    // Later slots move down; the freed slot is reset.
    void RemoveStem(int index);
    // Pointers to the stems in use in slot order (rebuilt when the count
    // changed).
    void BuildStemIndex();
    // The median width of the stems, the upper one of an even count, into
    // the parameter block; kept without stems.
    void SetMedianStemWidth();
    const std::vector<CLocStem*>& StemIndex() const { return m_stemIndex; }

    // ---- Stem location ------------------------------------------------------
    // Stems from scanner A's strokes, stem-middle candidates from scanner
    // B's; the candidates the stem-middle net accepts become stems too.
    // Throws CLocExc_BadStaveParams without a set-up parameter block and
    // CLocExc_NoEmptyStem at the 256th stroke.
    void SetInput(std::int16_t** buffers, const CStrokeScanner& listA, const CStrokeScanner& listB);
    void VerifyMiddleCandidates();
    // On a stave of a fine spacing, a stem with a beam at its end and a
    // stem in the same columns running on from its other end become one
    // stem over both their rows.
    void JoinStemPieces();
    // The beams at both ends of every stem in use; mode 1 looks for
    // slanted beams too. A stem that fails keeps what it found. Then a
    // stem broken in two is joined where its beam shows it (JoinStemPieces).
    void FindAllBeams(int mode);
    // The middle candidates no stem covers by half of the smaller area.
    std::vector<TXYWHRect> UncoveredMiddleCandidates() const;
    int GetMiddleCandidateCount() const { return m_nMiddleCount; }
    const TXYWHRect& GetMiddleCandidate(int i) const { return m_middles[static_cast<std::size_t>(i)]; }
    // The note at the point's staff position on the nearest stems right of
    // it, within three line spacings; null when none.
    CLocNote* FindNoteAt(const CPoint& point);
    // ---- Note heads ---------------------------------------------------------
    // Filled heads along every staff position between the measurement
    // columns, merged; clusters of touching ones probed again by stems at
    // their edges.
    void CollectHeadCandidates();
    // Every stem's heads in full, after the stem-note nets confirmed the
    // heads at its trials; a stem that fails keeps none.
    void LocateAllStems();
    // Two-voice stems cut in two, then every stem checked; those that fail
    // go.
    void ValidateStems();
    void MergeHeadCandidates();
    // A head found next along the same position widens the last candidate
    // when it has the same rows and mostly overlaps it.
    static void AppendHeadCandidate(std::vector<TXYWHRect>& list, const TXYWHRect& q);
    // Heads a probe stem at the cluster's left edge finds, and one at its
    // right edge when it is wider than 1.75 spacings.
    void ProbeHeads(const TXYWHRect& r, std::vector<TXYWHRect>& out);
    // Candidates a beam of at least two spacings runs through are parts of
    // it.
    void DropHeadCandidatesOnBeams();
    std::vector<TXYWHRect>& HeadCandidates() { return m_headCandidates; }
    // A filled head with its stem, the one whose width across both is
    // nearest the stave's mean; empty without filled heads.
    TXYWHRect GetTypicalHead() const;
    // The flags of every stem with heads, hanging from its end away from
    // them.
    void CountStemFlags();
    // The lines of a beam piece one head long drawn at the free end of a
    // stem with no beam and no flags (too short for the beam tracer): their
    // count, 0 when there is none; side 0 when it lies left of the stem, 1
    // right of it and 2 on both sides.
    int CountStubLines(const CLocStem& stem, bool flagsAtTop, int& side) const;
    // Such a piece gives the stem's free end its lines.
    void TakeStubBeam(CLocStem& stem, bool flagsAtTop);
    // The lines of a beam too short for the beam tracer joining the free
    // ends of stem and the stem close right of it: 0 when there is none.
    int CountJoiningLines(const CLocStem& stem, const CLocStem& right, bool flagsAtTop) const;
    // Such a beam gives both free ends its lines.
    void TakeJoiningBeam(CLocStem& stem, CLocStem& right, bool flagsAtTop);
    // Rows of the top and bottom line at column x.
    CPoint GetStaveSpan(int x) const;
    bool IsRectNearStave(const CRect& r, int margin) const;
    bool OverlapsStave(const TXYWHRect& r) const;
    int VerticalGapToStave(const TXYWHRect& r) const;
    // Whether a fermata of a stem, grown by half its size, holds the
    // rectangle.
    bool IsInFermata(const CRect& r) const;

private:
    void CheckStemIndex(int index) const;
    void ShiftBeamRefs(int slot);
    CPoint LinesAt(int x) const;

    CStemSlots m_stems;
    int m_nStemCount = 0;
    std::array<TXYWHRect, kMaxMiddleCandidates> m_middles{};
    int m_nMiddleCount = 0;
    std::vector<TXYWHRect> m_headCandidates;
    std::vector<CLocStem*> m_stemIndex;
    CStaveParams m_params;
    CLocPage* m_pPage;
    int m_nIndex;
};

} // namespace jx
