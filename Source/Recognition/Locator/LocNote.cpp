#include "Locator/LocNote.h"

namespace jx {

void CLocNote::Reset()
{
    CLocPage* owner = page;
    *this = CLocNote(owner);
}

void CLocNote::Init(int code, const CRect& head, int isTaken)
{
    Reset();
    rect = head;
    position = code;
    taken = isTaken;
}

} // namespace jx
