// Time signatures of a page's systems at one measure column: each stave's
// signature read after its start block, the system's vote, the symbol
// checked again on every stave, and the result kept in the time-signature
// manager with one part per stave.
#include "Keys/KeyGeometry.h"
#include "Locator/PageRecognizer.h"
#include "Managers/LocMgrTimeSign.h"
#include "Staves/StaveRecords.h"
#include "Times/TimeSignatureCodes.h"
#include "Times/TimeSignatureVote.h"

#include <algorithm>

namespace jx {

// Slot 8 of a stave's block is both input and result: it starts as the rectangle the signature
// must follow and is overwritten with the signature's own box when one is read. codes and carried
// run parallel to the system's list, while blocks, keys and times are indexed by stave number. The
// return value is 1 whatever was found.
int CPageRecognizer::LocateTimeSignatures(const std::vector<std::vector<int>>& systems, std::vector<TStartBlock>& blocks,
                                          const std::int16_t* keys, std::int16_t* times, std::int16_t* scratch,
                                          const TStaveList& staves, CLocMgrTimeSign& manager)
{
    const int tol = m_tolerance;
    const auto info = [&](int s) -> const TStaveInfo& { return staves.staves[static_cast<std::size_t>(s)]; };
    // The low byte of the key entry picks the slot the reading starts after. Values of 8 and more
    // fall back to slot 0, so slot 8, which is being written, is never its own source.
    const auto keyEnd = [&](int s) {
        const int k = keys[s] & 0xFF;
        return k < 8 ? k : 0;
    };
    for (const std::vector<int>& system : systems) {
        // 1. Each stave's own reading.
        std::vector<int> codes;
        std::vector<bool> carried;
        for (const int s : system) {
            TStartBlock& block = blocks[static_cast<std::size_t>(s)];
            block[8] = block[static_cast<std::size_t>(keyEnd(s))];
            const int code = ReadTimeSignature(block[8], scratch, info(s));
            if (code == 0)
                block[8] = block[static_cast<std::size_t>(keyEnd(s))];
            codes.push_back(code);
            // codes may be cleared later; carried still tells which staves have a box of their own
            // in slot 8.
            carried.push_back(code >= 1);
        }

        // 2 to 4. The vote.
        const TTimeSignatureVote vote = VoteTimeSignature(codes);
        if (!vote.accepted)
            std::fill(codes.begin(), codes.end(), 0);

        // 5. A symbol is checked again on every stave over the columns of
        // those that carry it.
        if (vote.accepted && vote.symbol && std::find(carried.begin(), carried.end(), true) != carried.end()) {
            // An accepted symbol has at least one vote, so some stave replaces these start values.
            // The span takes in every stave with a reading, digits included.
            int left = 1 << 30, right = -1;
            for (std::size_t j = 0; j < system.size(); ++j)
                if (carried[j]) {
                    const TShortRect& r = blocks[static_cast<std::size_t>(system[j])][8];
                    left = std::min<int>(left, r.left);
                    right = std::max<int>(right, r.right);
                }
            left = std::max(left - 2 * tol, 0);
            right = std::min<int>(right + 2 * tol, m_header.width);
            for (std::size_t j = 0; j < system.size(); ++j) {
                const TStaveLines lines = StaveLinesAt(info(system[j]), left);
                TShortRect U{static_cast<std::int16_t>(left), static_cast<std::int16_t>(lines.y[0] - 2 * tol),
                             static_cast<std::int16_t>(right), static_cast<std::int16_t>(KeyLastLine(lines) + 2 * tol)};
                ClipShortRectToPage(U, U);
                const int passed = vote.value == kTimeCut    ? CheckCutTime(U, lines)
                                   : vote.value == kTimeCommon ? CheckCommonTime(U, lines)
                                                               : 1;
                // The check only takes codes away: a stave that read nothing stays at 0 even when
                // it passes.
                if (passed == 0)
                    codes[j] = 0;
            }
        }

        // 6. Kept when a quarter of the staves carry it.
        for (std::size_t j = 0; j < system.size(); ++j)
            times[system[j]] = static_cast<std::int16_t>(codes[j]);
        // One stave in five reading 3/4 can win the vote, but 4 * 1 < 5 drops it here; two in five
        // stay, as 8 >= 5.
        if (!vote.accepted || !KeepsTimeSignature(codes)) {
            for (const int s : system)
                blocks[static_cast<std::size_t>(s)][8] = blocks[static_cast<std::size_t>(s)][static_cast<std::size_t>(keyEnd(s))];
            continue;
        }
        const auto first = std::find(carried.begin(), carried.end(), true);
        const TShortRect F = first != carried.end()
                                 ? blocks[static_cast<std::size_t>(system[static_cast<std::size_t>(first - carried.begin())])][8]
                                 : TShortRect{};
        for (std::size_t j = 0; j < system.size(); ++j) {
            TShortRect& rect = blocks[static_cast<std::size_t>(system[j])][8];
            // A stave without a reading borrows the columns of the first carrying stave and keeps
            // its own top and bottom.
            if (!carried[j]) {
                rect.left = F.left;
                rect.right = F.right;
            }
            // The manager gets the winner even where the stave's own code in times differs. A
            // symbol goes in as 0 over its code.
            const int upper = vote.symbol ? 0 : vote.numerator;
            const int lower = vote.symbol ? vote.value : vote.denominator;
            manager.AddOrExtendLast(j == 0, system[j], CRect(rect.left, rect.top, rect.right, rect.bottom), upper, lower);
        }
    }
    return 1;
}

} // namespace jx
