// Pairs of recognized note heads of two chords: the place tests of voices
// and chord merging ask whether any head of one chord stands in some way
// to a head of the other, read from the boxes the heads were found in.
#pragma once

#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"

namespace jx {

// Whether test(p, q) holds for the found boxes p of a head of a and q of a
// head of b; heads without a found box take no part.
template <typename Test>
bool AnyRecognizedHeadPair(const CStemChunk& a, const CStemChunk& b, Test test)
{
    for (const auto& x : a.GetNotes())
        for (const auto& y : b.GetNotes()) {
            if (!x->GetRecogRect().HasArea() || !y->GetRecogRect().HasArea())
                continue;
            if (test(x->GetRecogRect().GetRect(), y->GetRecogRect().GetRect()))
                return true;
        }
    return false;
}

} // namespace jx
