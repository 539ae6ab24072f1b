/*
 * Finds the white areas that ink shuts in within a box. The box is clipped to the image and its
 * black runs are painted into a small grid; each white cell not yet seen then starts a flood fill
 * that gathers the region's rows and size. Regions touching the grid's border are filled too but
 * not reported.
 */
#include "Locator/EnclosedWhite.h"

#include "Locator/RleImage.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace jx {

std::vector<TEnclosedWhite> EnclosedWhiteRegions(const CRleImage& image, const TXYWHRect& box)
{
    const int left = std::max(0, box.x), top = std::max(0, box.y);
    const int w = std::min(image.GetWidth(), box.x + box.width) - left;
    const int h = std::min(image.GetHeight(), box.y + box.height) - top;
    std::vector<TEnclosedWhite> regions;
    if (w <= 0 || h <= 0)
        return regions;
    // 0 white, 1 black, 2 white seen.
    std::vector<char> cells(static_cast<std::size_t>(w) * h, 0);
    const auto at = [&](int x, int y) -> char& { return cells[static_cast<std::size_t>(y) * w + x]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w;) {
            // Coordinates are the image's for the run lookup and the grid's for the cells, hence
            // the shifts by left and top.
            int from = left + x, to = from;
            const bool black = image.GetRowRun(from, to, top + y) == 0;
            const int end = std::min(to - left, w);
            for (int i = x; black && i < end; ++i)
                at(i, y) = 1;
            // Moves on at least one column even if the run ends at or before x.
            x = std::max(end, x + 1);
        }
    std::vector<std::pair<int, int>> stack;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (at(x0, y0) != 0)
                continue;
            // Ink on the four sides of a single white pixel in a 3 by 3 box yields {1, 1, 1}.
            TEnclosedWhite region{y0, y0, 0};
            bool open = false;
            at(x0, y0) = 2;
            stack.emplace_back(x0, y0);
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++region.size;
                region.firstRow = std::min(region.firstRow, y);
                region.lastRow = std::max(region.lastRow, y);
                open = open || x == 0 || y == 0 || x == w - 1 || y == h - 1;
                for (const auto& [nx, ny] : {std::pair{x - 1, y}, std::pair{x + 1, y}, std::pair{x, y - 1}, std::pair{x, y + 1}})
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && at(nx, ny) == 0) {
                        // Marked when pushed, not when popped, so no cell is stacked or counted
                        // twice.
                        at(nx, ny) = 2;
                        stack.emplace_back(nx, ny);
                    }
            }
            if (!open)
                regions.push_back(region);
        }
    return regions;
}

} // namespace jx
