// One drawn stave with a stem below its middle, the page the head and flag
// searches beside a stem are tried on.
#pragma once

#include "LocatorPageFixture.h"
#include "Locator/LocStave.h"
#include "Locator/StemNoteFinder.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace jx {

// One stave (S 20) at rows 100 .. 180 and a stem at columns 200 .. 202,
// rows 150 .. 269, below which heads are drawn clear of the lines.
struct HeadPage : StaveParamsPage {
    static constexpr int kStemX = 200;

    explicit HeadPage(int height = 300) : StaveParamsPage(400, height)
    {
        AddStave(20, 380, 100);
        Fill(kStemX, 150, kStemX + 3, 270);
    }
    // A filled head left of the stem, the window's full height about y.
    void HeadLeftAt(int y) { Fill(kStemX - 20, y - 10, kStemX, y + 10); }
    // The heads the finder keeps for the candidate heights, as their rows.
    std::vector<int> HeadRows(const std::vector<std::pair<int, int>>& candidates, int stemX = kStemX)
    {
        CStaveParams& params = Ready();
        CStemNoteFinder finder({stemX, 150, 3, 120}, &Locator(), &params);
        for (const auto& [key, y] : candidates)
            finder.AddCandidate(key, y);
        finder.Run();
        std::vector<int> rows;
        for (int i = 0; i < finder.GetNoteCount(); ++i)
            rows.push_back(finder.GetNote(i).rect.top);
        return rows;
    }
};

} // namespace jx
