#include "PageTokensTurnBack.h"

#include "PreparedPage.h"

#include <cmath>

namespace jx {

CPageTurnBack::CPageTurnBack(double turned, int width, int height, const CPreparedPage* prepared)
    : m_turned(turned), m_width(width), m_height(height), m_shears(turned, width, height), m_prepared(prepared)
{
    // The preparation turns the same way as the job (positive degrees take
    // the right side down); undoing both leaves minus their sum.
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
    double remaining = -turned * kRadiansPerDegree;
    if (prepared != nullptr) {
        remaining -= std::atan2(prepared->sine, prepared->cosine);
        m_scale = prepared->scale;
    }
    m_cos = std::cos(remaining);
    m_sin = std::sin(remaining);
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
        if (m_prepared != nullptr) {
            m_prepared->Unmap(left, top);
            m_prepared->Unmap(right, bottom);
        }
        return;
    }
    double x = (left + right) / 2, y = (top + bottom) / 2;
    Point(x, y);
    const double width = right - left, height = bottom - top;
    const double halfWidth = (std::abs(width * m_cos) + std::abs(height * m_sin)) / 2 / m_scale;
    const double halfHeight = (std::abs(width * m_sin) + std::abs(height * m_cos)) / 2 / m_scale;
    left = x - halfWidth;
    right = x + halfWidth;
    top = y - halfHeight;
    bottom = y + halfHeight;
}

} // namespace jx
