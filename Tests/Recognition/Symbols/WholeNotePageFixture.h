// One drawn stave (S 20, lines at rows 100 .. 180) on which whole-note
// heads, ledger lines and strokes are drawn, with the stave's parameter
// block and work buffers bound as the page pass leaves them.
#pragma once

#include "../Locator/LocatorPageFixture.h"

#include <cmath>

namespace jx {

struct WholeNotePage : StaveParamsPage {
    static constexpr int S = kSpacing;
    static constexpr int kTop = 100;

    explicit WholeNotePage(int width = 400, int height = 300) : StaveParamsPage(width, height)
    {
        AddStave(20, width - 20, kTop);
    }
    // The row of a staff position code (128 the bottom line, a half spacing
    // a step).
    static int Row(int position) { return LineY(kTop, 4) + 1 - (position - 128) * S / 2; }
    // An open head: an ellipse 2 spacings wide and a spacing high, its hole
    // tilted like an engraved whole note's.
    void Head(int cx, int cy)
    {
        for (int y = cy - S; y <= cy + S; ++y)
            for (int x = cx - S; x <= cx + S; ++x) {
                const double dx = x - cx, dy = y - cy;
                if (std::pow(dx / (0.95 * S), 2) + std::pow(dy / (0.56 * S), 2) > 1)
                    continue;
                const double u = dx * 0.87 + dy * 0.5, v = -dx * 0.5 + dy * 0.87;
                if (std::pow(u / (0.42 * S), 2) + std::pow(v / (0.3 * S), 2) <= 1)
                    continue;
                Fill(x, y, x + 1, y + 1);
            }
    }
    // The open head of a handwritten font: an oval leaning to the right,
    // 1.5 spacings wide, whose hole is a slit leaning with it, less than
    // half a spacing high in any one column.
    void SlitHead(int cx, int cy)
    {
        const auto inside = [](double dx, double dy, double angle, double a, double b) {
            const double c = std::cos(angle), s = std::sin(angle);
            const double u = dx * c - dy * s, v = dx * s + dy * c;
            return std::pow(u / a, 2) + std::pow(v / b, 2) <= 1;
        };
        for (int y = cy - S; y <= cy + S; ++y)
            for (int x = cx - S; x <= cx + S; ++x) {
                const double dx = x - cx, dy = y - cy;
                if (inside(dx, dy, 0.45, 0.78 * S, 0.6 * S) && !inside(dx, dy, 0.3, 0.45 * S, 0.19 * S))
                    Fill(x, y, x + 1, y + 1);
            }
    }
    // The open head of a heavy font: an oval 1.6 spacings wide and nearly
    // as high (half of it the height in spacings given), whose hole is a
    // small slot leaning to the right.
    void HeavyHead(int cx, int cy, double halfHeight = 0.69)
    {
        for (int y = cy - S; y <= cy + S; ++y)
            for (int x = cx - S; x <= cx + S; ++x) {
                const double dx = x - cx, dy = y - cy;
                if (std::pow(dx / (0.8 * S), 2) + std::pow(dy / (halfHeight * S), 2) > 1)
                    continue;
                const double u = dx * 0.87 + dy * 0.5, v = -dx * 0.5 + dy * 0.87;
                if (std::pow(u / (0.38 * S), 2) + std::pow(v / (0.2 * S), 2) <= 1)
                    continue;
                Fill(x, y, x + 1, y + 1);
            }
    }
    // A ledger line through row y, one and a half heads wide about cx.
    void Ledger(int cx, int y) { Fill(cx - 28, y - 1, cx + 28, y + 2); }
    // A whole note standing on its ledger line.
    void HeadOnLedger(int cx, int cy)
    {
        Ledger(cx, cy);
        Head(cx, cy);
    }
};

} // namespace jx
