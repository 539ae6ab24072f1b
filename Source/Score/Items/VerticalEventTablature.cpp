#include "Items/CTabStringAssigner.h"
#include "Items/CVerticalEventChunk.h"

namespace jx {

void CVerticalEventChunk::RefreshTablature(CEditTransaction& transaction)
{
    if (!HoldsTablatureChord())
        return;
    // A preferred fret below 0 follows the event before.
    CTabStringAssigner().Run(transaction, *this, -1);
    UpdateAllPitches();
}

} // namespace jx
