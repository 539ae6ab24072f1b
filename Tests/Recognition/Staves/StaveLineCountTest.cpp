// Trimming a stave candidate's evenly spaced lines down to the five of the
// stave: ledger lines and beams beside it go, the stave's own lines stay.
#include "Staves/LongRuns.h"
#include "Staves/StaveCandidate.h"

#include "Locator/PageRecognizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace jx {
namespace {

struct TestLine {
    int row, leftX, rightX;
};

// A candidate of level lines from slot 1 on, as stave assembly collects them.
TStaveCandidate CandidateOf(const std::vector<TestLine>& lines, int spacing, int sixth)
{
    TStaveCandidate candidate;
    int slot = 1;
    for (const TestLine& line : lines) {
        TLongRun run;
        run.leftX = static_cast<std::int16_t>(line.leftX);
        run.rightX = static_cast<std::int16_t>(line.rightX);
        run.coreLeft = static_cast<std::int16_t>(line.leftX + 10);
        run.coreRight = static_cast<std::int16_t>(line.rightX - 10);
        run.leftRow = run.rightRow = run.centreRow = static_cast<std::int16_t>(line.row);
        candidate.WriteLine(slot++, run, 0, sixth);
    }
    auto& header = candidate.Header();
    header[TStaveCandidate::kFirstSlot] = 1;
    header[TStaveCandidate::kEndSlot] = static_cast<std::int16_t>(slot);
    header[TStaveCandidate::kSpacing] = static_cast<std::int16_t>(spacing);
    return candidate;
}

TEST(StaveLineCountTest, KeepsTheStavesOwnLinesBesideLedgerLinesAndBeams)
{
    constexpr int kLeft = 61, kRight = 1140;
    struct Case {
        const char* what;
        std::vector<TestLine> lines;
        int firstRow, lastRow;
    } cases[] = {
        // A short last stave of a degraded page under three ledger lines
        // (notes high above it), its fourth line read two rows low where it
        // is measured: the gaps beside that line stray, not the last line's.
        {"ledger lines above, an inner line read low",
         {{778, 582, 782}, {799, 590, 750}, {821, 585, 750}, {842, kLeft, kRight}, {864, kLeft, kRight},
          {885, kLeft, kRight}, {908, kLeft, kRight}, {927, kLeft, kRight}},
         842, 927},
        // A beam four fifths of a spacing under the last line, longer than
        // the first line as read: the uneven gap is its own.
        {"a long beam close under the stave",
         {{842, 400, kRight}, {864, kLeft, kRight}, {885, kLeft, kRight}, {906, kLeft, kRight},
          {927, kLeft, kRight}, {944, kLeft, kRight}},
         842, 927},
    };
    auto recognizer = std::make_unique<CPageRecognizer>();
    recognizer->SetResolution(300);
    recognizer->SetPageSize(2480, 3508, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TStaveCandidate candidate = CandidateOf(c.lines, 21, 300 / 6);
        EXPECT_EQ(recognizer->FitLineCount(candidate, false), 5);
        EXPECT_EQ(candidate.PointY(candidate.FirstSlot(), 1), c.firstRow);
        EXPECT_EQ(candidate.PointY(candidate.EndSlot() - 1, 1), c.lastRow);
    }
}

} // namespace
} // namespace jx
