/*
 * Turns the codes read on a system's staves into one winner and decides whether enough staves back
 * it. Codes above 255 are counted by high byte as numerator and low byte as denominator, the rest
 * as symbols. Zeros land in slot 0, which the winner search skips, yet they still raise the stave
 * count behind the symbol threshold.
 */
#include "Times/TimeSignatureVote.h"

#include <algorithm>
#include <array>

namespace jx {

namespace {

using TCounts = std::array<int, 24>;

int VoteWinner(const TCounts& votes)
{
    // With no votes at all the ties carry best up to 19, so callers must test the winner's count
    // for zero.
    int best = 1;
    for (int i = 1; i <= 19; ++i)
        if (votes[static_cast<std::size_t>(i)] >= votes[static_cast<std::size_t>(best)])
            best = i;
    // An 8 or 9 is the digit most often misread for a 3.
    if ((best == 8 || best == 9) && votes[3] == votes[static_cast<std::size_t>(best)])
        best = 3;
    return best;
}

} // namespace

TTimeSignatureVote VoteTimeSignature(const std::vector<int>& codes)
{
    TCounts numerators{}, denominators{}, symbols{};
    for (const int code : codes) {
        if (code > 255) {
            ++numerators[static_cast<std::size_t>(std::min((code >> 8) & 0xFF, 23))];
            ++denominators[static_cast<std::size_t>(std::min(code & 0xFF, 23))];
        } else {
            ++symbols[static_cast<std::size_t>(std::clamp(code, 0, 23))];
        }
    }
    TTimeSignatureVote vote;
    vote.numerator = VoteWinner(numerators);
    vote.denominator = VoteWinner(denominators);
    vote.value = VoteWinner(symbols);
    const int staves = static_cast<int>(codes.size());
    const int nu = numerators[static_cast<std::size_t>(vote.numerator)];
    const int nt = denominators[static_cast<std::size_t>(vote.denominator)];
    const int nv = symbols[static_cast<std::size_t>(vote.value)];
    if (nv > nu || nv > nt) {
        vote.symbol = true;
        vote.accepted = nv > 0 && nv >= (staves + 1) / 2;
    } else {
        // One stave's 3/4 gives 1 + 1 = 2, enough in a system of any size; an 8 on top needs a
        // third vote once there are two staves.
        const int needed = std::min(std::max(staves, 1), 2);
        vote.accepted = nu > 0 && nt > 0 && (vote.numerator == 8 ? nu + nt > needed : nu + nt >= needed);
    }
    return vote;
}

bool KeepsTimeSignature(const std::vector<int>& codes)
{
    const auto carrying = std::count_if(codes.begin(), codes.end(), [](int code) { return code != 0; });
    return 4 * static_cast<int>(carrying) >= static_cast<int>(codes.size());
}

} // namespace jx
