// Drawn pages for the arc pass: staves of spacing 20 (lines 3 thick, line
// weight 15) with heads 16 wide (N) and beams 10 thick (T), and arcs drawn
// as a flat top one row high with two diagonal legs two pixels wide, whose
// every size the tests set.
#pragma once

#include "../Locator/LocatorPageFixture.h"
#include "Locator/LocStave.h"
#include "Symbols/LocArches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace jx {

struct ArcPage : LocatorPage {
    static constexpr int kN = 16;
    static constexpr int kT = 10;
    std::vector<std::vector<std::int16_t>> storage =
        std::vector<std::vector<std::int16_t>>(CStaveParams::kScratchBuffers, std::vector<std::int16_t>(2000));
    std::array<std::int16_t*, CStaveParams::kScratchBuffers> buffers{};

    explicit ArcPage(int width = 700, int height = 500) : LocatorPage(width, height) {}

    // A stave from x 50 to width - 50, its top line's first row at top.
    TStaveInfo& Stave5(int top)
    {
        TStaveInfo& stave = AddStave(50, page.width - 50, top);
        stave.lineInk = 15;
        return stave;
    }
    // The image built, every stave's parameter block bound, stave 0 current.
    CLocArches& Ready()
    {
        EXPECT_TRUE(Begin());
        for (std::size_t k = 0; k < buffers.size(); ++k)
            buffers[k] = storage[k].data();
        for (int i = 0; i < staves->count; ++i) {
            Locator().InitStaveParams(i, &Stave(i), &Recognizer().Header(), kN, kN, 15);
            CStaveParams& params = Locator().GetStave(i)->Params();
            params.beamThickness = kT;
            params.SetTrBufs(buffers.data());
        }
        CLocArches& arcs = Locator().arcs;
        EXPECT_TRUE(arcs.SetCurrentStave(*staves, 0));
        return arcs;
    }
    void Dot(int x, int y)
    {
        if (x >= 0 && y >= 0 && x < page.width && y < page.height)
            page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
    }
    // A cap (up) or cup whose flat row y runs from x a for length pixels,
    // with a left leg of h1 and a right leg of h2 rows, one column outwards
    // per row.
    void FlatArc(int a, int y, int length, int h1, int h2, bool cap = true)
    {
        const int dy = cap ? 1 : -1;
        Fill(a, y, a + length, y + 1);
        for (int k = 1; k <= h1; ++k) {
            Dot(a - k, y + dy * k);
            Dot(a - k + 1, y + dy * k);
        }
        for (int k = 1; k <= h2; ++k) {
            Dot(a + length - 1 + k, y + dy * k);
            Dot(a + length - 2 + k, y + dy * k);
        }
    }
    // A straight line of the given thickness (rows below the line), one
    // column at a time.
    void Line(int x0, int y0, int x1, int y1, int thickness)
    {
        for (int x = x0; x <= x1; ++x) {
            const int y = y0 + static_cast<int>(std::lround(double(y1 - y0) * (x - x0) / std::max(1, x1 - x0)));
            Fill(x, y, x + 1, y + thickness);
        }
    }
    // A wedge from its vertex (x, y) to an open end at x + length (a
    // crescendo) or x - length, opening to half-width spread.
    void Wedge(int x, int y, int length, int spread, bool crescendo, int thickness = 3)
    {
        const int end = crescendo ? x + length : x - length;
        Line(std::min(x, end), crescendo ? y : y - spread, std::max(x, end), crescendo ? y - spread : y, thickness);
        Line(std::min(x, end), crescendo ? y : y + spread, std::max(x, end), crescendo ? y + spread : y, thickness);
    }
    int StaveTopRow(int i) const { return Stave(i).columns[0].y[0]; }
};

} // namespace jx
