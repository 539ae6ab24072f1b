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
struct HeadPage : LocatorPage {
    static constexpr int kStemX = 200;
    std::vector<std::vector<std::int16_t>> storage =
        std::vector<std::vector<std::int16_t>>(CStaveParams::kScratchBuffers, std::vector<std::int16_t>(1000));
    std::array<std::int16_t*, CStaveParams::kScratchBuffers> buffers{};

    explicit HeadPage(int height = 300) : LocatorPage(400, height)
    {
        AddStave(20, 380, 100);
        Fill(kStemX, 150, kStemX + 3, 270);
    }
    CStaveParams& Ready()
    {
        EXPECT_TRUE(Begin());
        Locator().InitStaveParams(0, &Stave(0), &Recognizer().Header(), 16, 16, 15);
        for (std::size_t k = 0; k < buffers.size(); ++k)
            buffers[k] = storage[k].data();
        CStaveParams& params = Locator().GetStave(0)->Params();
        params.SetTrBufs(buffers.data());
        return params;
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
