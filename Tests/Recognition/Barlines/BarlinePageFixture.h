// Drawn pages for the barline searches: five-line staves with known
// geometry, strokes and dots, and the stave records that describe them (as
// stave detection would leave them), built into a page recognizer.
#pragma once

#include "../Locator/RlePageFixture.h"
#include "Staves/StaveRecords.h"

#include <memory>

namespace jx {

struct BarlinePage {
    static constexpr int kSpacing = 20;
    static constexpr int kThickness = 3;

    TestRlePage page;
    std::unique_ptr<TStaveList> staves = std::make_unique<TStaveList>();

    BarlinePage(int width, int height) : page(width, height) {}

    void Fill(int left, int top, int right, int bottom)
    {
        for (int y = std::max(0, top); y < std::min(bottom, page.height); ++y)
            for (int x = std::max(0, left); x < std::min(right, page.width); ++x)
                page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
    }
    // y of line i (0 top) of the stave whose top line starts at row top.
    static int LineY(int top, int i) { return top + i * kSpacing; }

    // A stave of five lines from left to right, its top line's first row at
    // top, spacing rows apart; its record is appended to the list.
    TStaveInfo& AddStave(int left, int right, int top, int spacing = kSpacing)
    {
        const auto lineY = [&](int i) { return top + i * spacing; };
        for (int i = 0; i < 5; ++i)
            Fill(left, lineY(i), right, lineY(i) + kThickness);
        TStaveInfo& stave = staves->staves[static_cast<std::size_t>(staves->count++)];
        stave.spacing = spacing;
        stave.leftX = left;
        stave.rightX = right - 1;
        stave.columnCount = 3;
        const int xs[3] = {left, (left + right) / 2, right - 1};
        for (int c = 0; c < 3; ++c) {
            TStaveLines& column = stave.columns[static_cast<std::size_t>(c)];
            column.x = xs[c];
            column.lineCount = 5;
            for (int i = 0; i < 5; ++i)
                column.y[static_cast<std::size_t>(i)] = lineY(i) + 1;
        }
        return stave;
    }
    // Joins staves first .. last into one system, as stave detection marks
    // a system whose barlines run through it.
    void JoinSystem(int first, int last)
    {
        for (int i = first; i <= last; ++i) {
            TStaveInfo& stave = staves->staves[static_cast<std::size_t>(i)];
            if (i < last) {
                stave.joinFlags |= 4;
                stave.endJoinFlags |= 0x14;
            }
            if (i > first) {
                stave.joinFlags |= 8;
                stave.endJoinFlags |= 0x18;
            }
        }
    }
    // A vertical stroke over a stave (top line to bottom line).
    void StaveStroke(int x, int width, int staveTop)
    {
        Fill(x, staveTop, x + width, LineY(staveTop, 4) + kThickness);
    }
    // Repeat dots in the two middle spaces, dotSize square, from x.
    void RepeatDots(int x, int staveTop, int dotSize = 8)
    {
        for (int space = 1; space <= 2; ++space) {
            const int centre = LineY(staveTop, space) + kSpacing / 2 + 1;
            Fill(x, centre - dotSize / 2, x + dotSize, centre + dotSize / 2);
        }
    }

    bool Build(int dpi = 300)
    {
        if (!page.Build())
            return false;
        page.recognizer.SetResolution(dpi);
        return true;
    }
    int Refine() { return page.recognizer.RefineStaves(*staves); }
    CPageRecognizer& Recognizer() { return page.recognizer; }
    const TStaveInfo& Stave(int i) const { return staves->staves[static_cast<std::size_t>(i)]; }
    // Barline entries of stave i as (left, kind) pairs.
    std::vector<std::pair<int, int>> Barlines(int i)
    {
        std::vector<std::pair<int, int>> out;
        const TBarlineEntry* slot = Recognizer().BarLines().Slot(i);
        for (int k = 1; k < Recognizer().BarLines().Count(i); ++k)
            out.emplace_back(slot[k].left, slot[k].kind);
        return out;
    }
};

} // namespace jx
