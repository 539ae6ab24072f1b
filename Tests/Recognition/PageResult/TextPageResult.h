// A page result of one five-line stave for the adders of spans, marks and
// text: lines 100 pixels apart from y 1000 (the middle line at 1200, 50
// pixels a staff step), from x 1000 to 5000, split by a barline at x 3000
// into two measures 2000 wide.
#pragma once

#include "PageResult/PageResult.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Staves/StaveRecords.h"

#include <memory>

namespace jx {

// A five-line stave from x 1000 to 5000, lines 100 pixels apart from top.
inline void FillTextStave(TStaveInfo& stave, int top)
{
    stave.spacing = 100;
    stave.leftX = 1000;
    stave.rightX = 5000;
    stave.columnCount = 2;
    for (int c = 0; c < 2; ++c) {
        TStaveLines& column = stave.columns[static_cast<std::size_t>(c)];
        column.x = c == 0 ? 1000 : 5000;
        column.lineCount = 5;
        for (int i = 0; i < 5; ++i)
            column.y[static_cast<std::size_t>(i)] = top + 100 * i;
    }
}

// A part and a page of the given resolution built on the staves, stave 0
// of system 0 selected.
inline void BeginTextPage(CPageResult& result, const TStaveList& staves, int resolution = 9144)
{
    result.CreatePart();
    CPageFormat format;
    format.SetSizeFromPixels(8000, 12000, resolution);
    result.BeginPage(nullptr, 1, format, resolution);
    result.BuildSkeleton(staves);
    result.SelectStave(0, 0);
}

struct TextPageResult {
    CScore score;
    CPageResult result{score, nullptr};
    std::unique_ptr<TStaveList> staves = std::make_unique<TStaveList>();

    // At 9144 dpi a pixel is one score unit.
    explicit TextPageResult(int resolution = 9144, bool barline = true)
    {
        staves->count = 1;
        FillTextStave(staves->staves[0], 1000);
        BeginTextPage(result, *staves, resolution);
        if (barline)
            result.AddBarline(0, 2000, -1);
    }
    CSystemManager& Manager() { return *score.GetPart(0)->GetSystemManager(); }
    CStaff& Staff() { return *Manager().GetStaff(0); }
    CMeasure& Measure(std::size_t column) { return *Manager().GetSystem(column)->GetMeasure(0); }
    // The items of the tag in a measure.
    template <class Chunk>
    std::vector<Chunk*> Items(std::size_t column)
    {
        std::vector<Chunk*> found;
        CMeasure& measure = Measure(column);
        for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
            if (measure.GetChunk(i)->GetTag() == Chunk::kTag)
                found.push_back(static_cast<Chunk*>(measure.GetChunk(i)));
        return found;
    }
};

} // namespace jx
