// A drawn page (staves, strokes) whose page recognizer has a page result
// with the page's skeleton, so that the locator, the stave checks and the
// pass driver run as on a recognized page.
#pragma once

#include "../Barlines/BarlinePageFixture.h"
#include "Job/RecogPageInfo.h"
#include "Locator/LocPage.h"
#include "PageResult/PageResult.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"
#include "Tables/CPageFormat.h"
#include "Locator/LocStave.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace jx {

struct LocatorPage : BarlinePage {
    CScore score;
    CPageResult result{score, nullptr};
    TRecogThreadContext context;
    CPageFormat format;
    // The built page's bitmap, handed to the recognizer's owner as the job
    // hands it, so that the nets are shown the page drawn.
    std::vector<std::uint8_t> bilevel;

    LocatorPage(int width, int height) : BarlinePage(width, height)
    {
        context.pageResult = &result;
        Recognizer().SetOwner(&context);
        Recognizer().SetStaveList(staves.get());
        result.CreatePart();
    }
    // Builds the image and the skeleton; the barline lists start empty.
    bool Begin(int dpi = 300)
    {
        if (!Build(dpi))
            return false;
        bilevel = BitmapBlock();
        context.bilevelHeader = reinterpret_cast<BITMAPINFOHEADER*>(bilevel.data());
        Recognizer().BarLines().Reset();
        Recognizer().SpaceBarLines().Reset();
        format.SetSizeFromPixels(page.width, page.height, dpi);
        result.BeginPage(nullptr, 1, format, dpi);
        result.BuildSkeleton(*staves);
        return true;
    }
    CLocPage& Locator() { return Recognizer().Locator(); }
    // The built page's bitmap as the job hands it out: header, palette, bits.
    std::vector<std::uint8_t> BitmapBlock()
    {
        const TPageImageHeader& header = Recognizer().Header();
        BITMAPINFOHEADER info{};
        info.biSize = sizeof info;
        info.biWidth = header.width;
        info.biHeight = header.height;
        info.biPlanes = 1;
        info.biBitCount = 1;
        std::vector<std::uint8_t> block(sizeof info + 8, 0);
        std::memcpy(block.data(), &info, sizeof info);
        block.insert(block.end(), page.bits.begin(), page.bits.end());
        return block;
    }
    // Sets stave i's barline entries (left, right, kind), over its lines.
    void SetBarlines(int i, const std::vector<std::array<int, 3>>& entries)
    {
        TBarlineLists& lists = Recognizer().BarLines();
        TBarlineEntry* slot = lists.Slot(i);
        const TStaveInfo& stave = Stave(i);
        int k = 1;
        for (const auto& [left, right, kind] : entries)
            slot[k++] = {static_cast<std::int16_t>(left), static_cast<std::int16_t>(stave.columns[0].y[0]),
                         static_cast<std::int16_t>(right), static_cast<std::int16_t>(stave.columns[0].y[4]),
                         static_cast<std::int16_t>(kind)};
        lists.SetCount(i, k);
    }
    std::size_t Columns() const { return result.GetPart()->GetSystemManager()->GetSystemCount(); }
};

// A drawn page whose stave 0 has its parameter block and work buffers
// bound as the page pass leaves them.
struct StaveParamsPage : LocatorPage {
    std::vector<std::vector<std::int16_t>> storage =
        std::vector<std::vector<std::int16_t>>(CStaveParams::kScratchBuffers, std::vector<std::int16_t>(1000));
    std::array<std::int16_t*, CStaveParams::kScratchBuffers> buffers{};

    using LocatorPage::LocatorPage;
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
};

} // namespace jx
