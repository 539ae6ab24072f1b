// One drawn stave (lines from row 100, S 20 and H 80 unless asked) whose parameter
// block has scratch buffers, for the beam searches at stem ends.
#pragma once

#include "LocatorPageFixture.h"
#include "Locator/LocBeamPage.h"
#include "Locator/LocStave.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace jx {

struct BeamPage : LocatorPage {
    std::vector<std::vector<std::int16_t>> storage =
        std::vector<std::vector<std::int16_t>>(CStaveParams::kScratchBuffers, std::vector<std::int16_t>(4000));
    std::array<std::int16_t*, CStaveParams::kScratchBuffers> buffers{};

    explicit BeamPage(int width = 500, int height = 400, int spacing = kSpacing) : LocatorPage(width, height)
    {
        AddStave(20, width - 20, 100, spacing);
    }
    CStaveParams& Ready(int ref = 15)
    {
        EXPECT_TRUE(Begin());
        Locator().InitStaveParams(0, &Stave(0), &Recognizer().Header(), 16, 16, ref);
        for (std::size_t k = 0; k < buffers.size(); ++k)
            buffers[k] = storage[k].data();
        CStaveParams& params = Locator().GetStave(0)->Params();
        params.SetTrBufs(buffers.data());
        return params;
    }
    // A stem of columns x .. x + 3 over rows [top, bottom), drawn, and its
    // record on the page.
    CLocStem Stem(int x, int top, int bottom)
    {
        Fill(x, top, x + 4, bottom);
        CLocStem stem(nullptr, true);
        stem.rect = stem.bounds = CRect(x, top, x + 4, bottom);
        return stem;
    }
};

// The (stave, stem, side) of each stem a beam page lists, in order.
using TStemEntries = std::vector<std::array<int, 3>>;

inline TStemEntries StemEntries(const CLocBeamPage& page)
{
    TStemEntries out;
    for (int i = 0; i < page.stemCount; ++i)
        out.push_back({page.EntryAt(i).stave, page.EntryAt(i).stem, page.EntryAt(i).side});
    return out;
}

} // namespace jx
