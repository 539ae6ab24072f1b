#include "PageTokens.h"

#include "PreparedPage.h"
#include "Staves/StaveRecords.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace jx {

namespace {

// Tenths of a pixel are as fine as the truth's positions go.
double Tenths(double value) { return std::round(value * 10) / 10; }

} // namespace

void CPageTokens::AddPage(int page, int width, int height, int dpi)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Page& entry = m_pages[page];
    entry.width = width;
    entry.height = height;
    entry.dpi = dpi;
}

void CPageTokens::AddStaves(int page, const TStaveList& staves, const CPreparedPage* prepared)
{
    std::vector<TTokenStave> found;
    for (int k = 0; k < staves.count && k < TStaveList::kMaxStaves; ++k) {
        const TStaveInfo& stave = staves.staves[static_cast<std::size_t>(k)];
        const int middle = (stave.leftX + stave.rightX) / 2;
        TTokenStave out;
        double middleY = 0;
        for (int i = 0; i < stave.columns[0].lineCount && i < TStaveLines::kMaxLines; ++i) {
            // Row y covers y to y + 1 on the page: its centre lies at y + 0.5.
            double x = middle;
            double y = double(GetFineLineY(stave, middle, i)) / kLineFractionSteps + 0.5;
            middleY += y;
            if (prepared != nullptr)
                prepared->Unmap(x, y);
            out.lines.push_back(Tenths(y));
        }
        if (!out.lines.empty())
            middleY /= static_cast<double>(out.lines.size());
        double left = stave.leftX, right = stave.rightX, leftY = middleY, rightY = middleY;
        double spacing = stave.spacing;
        if (prepared != nullptr) {
            prepared->Unmap(left, leftY);
            prepared->Unmap(right, rightY);
            spacing /= prepared->scale;
        }
        out.left = Tenths(left);
        out.right = Tenths(right);
        out.spacing = Tenths(spacing);
        found.push_back(std::move(out));
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_pages[page].staves = std::move(found);
}

QJsonArray CPageTokens::ToJson(const CScore& score) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    QJsonArray pages;
    int index = 0;
    for (const auto& [number, page] : m_pages) {
        QJsonArray staves;
        for (const TTokenStave& stave : page.staves) {
            QJsonArray lines;
            for (double y : stave.lines)
                lines.append(y);
            staves.append(QJsonObject{{"lines", lines}, {"left", stave.left}, {"right", stave.right},
                                      {"spacing", stave.spacing}});
        }
        pages.append(QJsonObject{{"page", number},
                                 {"width", page.width},
                                 {"height", page.height},
                                 {"dpi", page.dpi},
                                 {"staves", staves},
                                 {"tokens", QJsonArray()},
                                 {"located", QJsonArray()}});
        ++index;
    }
    return pages;
}

} // namespace jx
