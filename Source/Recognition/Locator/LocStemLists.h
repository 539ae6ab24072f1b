// The stemless chords the symbol pass finds (whole notes, alone or
// stacked), kept per stave until the pass is over; then each is cleaned of
// seconds, given its accidentals, marks and dots on the page as it was
// before the erasing, and inserted among its stave's stems, where it is
// exported like any chord.
#pragma once

#include "Geometry.h"

#include <memory>
#include <vector>

namespace jx {

class CLocPage;
class CLocStem;
class CRleImage;
class CStaveParams;
class CWholeNoteHeads;

class CLocStemLists {
public:
    // One empty list for each stave the page has created.
    explicit CLocStemLists(CLocPage& page);
    ~CLocStemLists();
    CLocStemLists(const CLocStemLists&) = delete;
    CLocStemLists& operator=(const CLocStemLists&) = delete;

    // The group's heads join a listed chord whose middle lies within two
    // head widths of the first head (only the positions it lacks), else
    // they make a new chord. False without heads or for a stave without a
    // list.
    bool AddChord(int stave, const CWholeNoteHeads& group);
    // The ledger lines between a head outside the stave and the stave.
    int FindLedgerLines(int position, const CRect& head, int stave) const;
    // The same on a stave's parameter block: 0 on the stave (positions
    // 128 to 136); otherwise the lines counted in the columns of the head,
    // widened by a tenth, between it and the stave.
    static int CountLedgerLines(int position, CRect head, const CStaveParams& params, const CRleImage& image);
    // Every listed chord settled and inserted into its stave, then the
    // stems of each stave arbitrated again. False when there are no lists.
    bool RunStemPass();
    // A copy of the stem before the first stem further left; a CLocExc on
    // the way is dropped.
    void InsertIntoStave(int stave, const CLocStem& stem);

    int GetStaveCount() const { return static_cast<int>(m_lists.size()); }
    const std::vector<std::unique_ptr<CLocStem>>& Chords(int stave) const
    {
        return m_lists[static_cast<std::size_t>(stave)];
    }
    // Of two heads a second apart in one column the one on a line goes.
    static void RemoveSeconds(CLocStem& chord);

private:
    // Accidentals, marks and dots of one chord; false when it stands in a
    // time signature and is no chord.
    bool SettleChord(CLocStem& chord, int stave);
    // Whether column x of the stave lies after its line's last barline
    // where only the next line's signatures stand, on the stave or on
    // another of its system.
    bool InLineEndSignatures(int stave, int x) const;

    CLocPage& m_page;
    std::vector<std::vector<std::unique_ptr<CLocStem>>> m_lists;
};

} // namespace jx
