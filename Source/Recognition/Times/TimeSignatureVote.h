// The vote of a system's staves for one time signature: each stave's code
// counts for its numerator and denominator, or for its symbol, and the
// winners are accepted when enough staves agree.
#pragma once

#include <vector>

namespace jx {

struct TTimeSignatureVote {
    bool accepted = false;
    bool symbol = false;
    int numerator = 0;     // u
    int denominator = 0;   // t
    int value = 0;         // v, the symbol's code
};

// The winners of the staves' codes (one per stave, 0 for none); a later
// value wins a tie, but 3 beats an equally voted 8 or 9.
TTimeSignatureVote VoteTimeSignature(const std::vector<int>& codes);
// Whether enough staves (a quarter) carry a code for the system to keep
// the signature.
bool KeepsTimeSignature(const std::vector<int>& codes);

} // namespace jx
