/*
 * Checks the rule that tells a letter's bowl from an open note head by the absence of ledger
 * lines. Each case draws its ledger lines, builds a stem from head boxes alone and asks for the
 * verdict, which thus rests on the position, the fill, the number of heads and the ink at the
 * ledger rows.
 */
#include "Locator/LedgerlessHeads.h"

#include "../Symbols/WholeNotePageFixture.h"
#include "Locator/LocStem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx {
namespace {

constexpr int kX = 100;

// A box 2S wide and S high, centred on the position's row.
CRect OffStaveHead(int position)
{
    const int cy = WholeNotePage::Row(position);
    constexpr int S = WholeNotePage::S;
    return CRect(kX - S, cy - S / 2, kX + S, cy + S / 2);
}

struct LedgerCase {
    std::string what;
    std::vector<int> positions;   // the stem's heads
    std::vector<int> ledgers;     // positions of the ledger lines drawn
    bool solid;
    bool ledgerless;
};

} // namespace

TEST(LedgerlessHeadsTest, ALoneOpenHeadOffTheStaveWithoutLedgerLinesIsALettersBowl)
{
    // Even positions are lines, from 128 at the bottom to 136 at the top. A head at 123 therefore
    // needs lines at 126 and 124, while 127 and 137 touch the stave and need none.
    const std::vector<LedgerCase> cases = {
        {"the bowl of a p three spaces under the stave", {123}, {}, false, true},
        {"the bowl of a p over the stave", {141}, {}, false, true},
        {"a half note on its ledger line", {126}, {126}, false, false},
        {"a half note under two ledger lines", {123}, {126, 124}, false, false},
        {"a half note in the space under the stave", {127}, {}, false, false},
        {"a half note in the space over the stave", {137}, {}, false, false},
        {"a half note on the stave", {131}, {}, false, false},
        {"a filled head off the stave", {123}, {}, true, false},
        {"a chord's head off the stave", {123, 131}, {}, false, false},
    };
    for (const LedgerCase& c : cases) {
        WholeNotePage page;
        for (int p : c.ledgers)
            page.Ledger(kX, WholeNotePage::Row(p));
        const CStaveParams& params = page.Ready();
        CLocStem stem(&page.Locator());
        for (int p : c.positions)
            stem.AddStemlessNote(p, OffStaveHead(p));
        // Fill is set on the first head alone; the chord case is decided by its second head.
        stem.notes[0].solid = c.solid ? 1 : 0;
        EXPECT_EQ(IsLedgerlessOpenHead(stem, params, page.Locator().GetImage()), c.ledgerless) << c.what;
    }
}

} // namespace jx
