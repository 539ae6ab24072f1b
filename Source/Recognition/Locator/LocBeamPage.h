// One recognized beam of the page: its line and the stems it joins, each
// named by its stave and its slot there, with the end that touches the
// beam.
#pragma once

#include "Locator/LocBeam.h"

#include <array>

namespace jx {

class CLocPage;
class CLocStem;
class CRleImage;
class CStaveParams;

struct TBeamStemEntry {
    int stave = -1;
    int stem = -1;
    int side = 0;   // 0 the stem's top end touches the beam, 1 its bottom end
};

class CLocBeamPage {
public:
    static constexpr int kMaxStems = 32;

    explicit CLocBeamPage(CLocPage* page = nullptr);

    // No stems; every entry free.
    void Reset();
    void SetBeam(const TLocBeam& line) { beam = line; }
    // The new entry's index; -1 when the list is full.
    int AddStem(int stave, int stem, int side);
    // The other's stems this one does not list yet, while there is room.
    void AddStemsOf(const CLocBeamPage& other);
    int HasStem(int stave, int stem) const;
    // The entry equal in all three; -1 when there is none.
    int FindStem(int stave, int stem, int side) const;

    // Each throws CLocExc_BadNumStem for an index outside the list.
    const TBeamStemEntry& EntryAt(int i) const;
    void GetStem(int i, int& stave, int& stem, int& side) const;
    void SetStem(int i, int stave, int stem, int side);
    void RemoveStem(int i);
    // The stem of entry i; CLocExc_BadNumStave when its stave is missing.
    CLocStem* StemPtr(int i) const;

    // Staves ascending, within a stave the higher slot first.
    void SortStems();
    // The most frequent stave (the first met on ties) and the end most
    // stems touch (the bottom on ties); CLocExc_NoStemsInBeam without stems.
    void GetMajority(int& stave, int& side) const;
    // The stave the beam with its stems lies in; -1 when a stave boundary
    // cuts it near its middle or no stave takes it.
    int ChooseStave() const;
    // Whether a stem belongs to this beam and the end it touches it with:
    // near enough in columns (within gap, further than a few columns only
    // across solid ink), touching the beam or joined to it by ink; with
    // followSteps that ink may step aside by the stem's width.
    int AcceptsStem(const CRect& rect, int gap, int& side, const CStaveParams& params,
                    bool followSteps = false) const;

    TLocBeam beam;
    int stemCount = 0;
    std::array<TBeamStemEntry, kMaxStems> stems{};
    // The stem count when the beams were first grouped, before stems
    // under a beam were attached.
    int initialStemCount = 0;

private:
    void CheckIndex(int i) const;
};

// The rows of [from, to) holding no ink over a stem's columns, walked from
// the stem's end (upwards from to for a beam above the stem): a stroke that
// steps a column aside at a time is followed, by up to steps columns.
int EmptyRowsTowards(const CRleImage& image, const CRect& rect, int from, int to, bool upwards, int steps);

} // namespace jx
