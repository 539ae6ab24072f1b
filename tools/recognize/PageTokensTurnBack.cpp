#include "PageTokensTurnBack.h"

#include "PreparedPage.h"

#include <algorithm>
#include <cmath>

namespace jx {

CPageTurnBack::CPageTurnBack(double turned, int width, int height, const CPreparedPage* prepared)
    : m_turned(turned), m_width(width), m_height(height), m_shears(turned, width, height), m_prepared(prepared)
{
}

void CPageTurnBack::Point(double& x, double& y) const
{
    if (m_turned != 0 && m_width > 0 && m_height > 0) {
        // The shears move whole pixels of the bottom-up bitmap: the pixel
        // under the point goes back, and the point with it.
        const int column = static_cast<int>(std::floor(x));
        const int row = m_height - 1 - static_cast<int>(std::floor(y));
        int backColumn = column, backRow = row;
        m_shears.TurnBack(backColumn, backRow);
        x += backColumn - column;
        y += row - backRow;
    }
    if (m_prepared != nullptr)
        m_prepared->Unmap(x, y);
}

void CPageTurnBack::Box(double& left, double& top, double& right, double& bottom) const
{
    if (m_turned == 0) {
        Point(left, top);
        Point(right, bottom);
        return;
    }
    // The shears move a tall box's rows (a wide box's columns) apart by a
    // pixel here and there, and its ink with them: the box of its corner
    // pixels, each taken back, holds every pixel of it.
    const double xs[4] = {left + 0.5, right - 0.5, left + 0.5, right - 0.5};
    const double ys[4] = {top + 0.5, top + 0.5, bottom - 0.5, bottom - 0.5};
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int k = 0; k < 4; ++k) {
        double x = xs[k], y = ys[k];
        Point(x, y);
        minX = k == 0 ? x : std::min(minX, x);
        maxX = k == 0 ? x : std::max(maxX, x);
        minY = k == 0 ? y : std::min(minY, y);
        maxY = k == 0 ? y : std::max(maxY, y);
    }
    // Half a pixel of the page recognition saw around the corners' centres.
    const double half = m_prepared != nullptr ? 0.5 / m_prepared->scale : 0.5;
    left = minX - half;
    right = maxX + half;
    top = minY - half;
    bottom = maxY + half;
}

} // namespace jx
