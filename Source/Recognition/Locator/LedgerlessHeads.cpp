#include "Locator/LedgerlessHeads.h"

#include "Locator/LocStem.h"
#include "Locator/LocStemLists.h"

namespace jx {

namespace {

// The space just below the bottom line and the one just above the top line
// need no ledger line.
constexpr int kLowestUnledgered = 127;
constexpr int kHighestUnledgered = 137;

} // namespace

bool IsLedgerlessOpenHead(const CLocStem& stem, const CStaveParams& params, const CRleImage& image)
{
    if (stem.noteCount != 1)
        return false;
    const CLocNote& head = stem.notes[0];
    if (head.solid != 0 || (head.position >= kLowestUnledgered && head.position <= kHighestUnledgered))
        return false;
    return CLocStemLists::CountLedgerLines(head.position, head.rect, params, image) == 0;
}

} // namespace jx
