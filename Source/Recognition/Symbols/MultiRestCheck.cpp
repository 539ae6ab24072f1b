#include "Symbols/MultiRestCheck.h"

#include "Locator/RleImage.h"
#include "TextOcr/TextOcr.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

namespace jx {

TMultiRestCheck::TMultiRestCheck(const CRleImage& image, const TStaveInfo& stave, const TRecogPageInfo* page,
                                 TTextEngineMaker makeTextEngine, TNumeralReader readNumeral)
    : m_image(image), m_stave(stave), m_page(page), m_makeTextEngine(std::move(makeTextEngine)),
      m_readNumeral(std::move(readNumeral))
{
    lines.lineCount = 5;
    lines.reserved = 0;
}

TMultiRestCheck::TColumn TMultiRestCheck::ColumnAt(int x, int row) const
{
    TColumn column;
    column.from = row;
    column.black = m_image.GetColumnRun(x, column.from, column.to) == 0;
    return column;
}

bool TMultiRestCheck::IsEndStrokeColumn(const TColumn& column, int y2, int y4) const
{
    return column.black && column.from >= y2 - m_t && column.from <= y2 + m_t && column.to >= y4 - m_t
           && column.to <= y4 + m_t + 2;
}

bool TMultiRestCheck::Check(const CRect& candidate)
{
    const int lineCount = m_stave.columns[0].lineCount;
    if (lineCount != 5)
        return false;
    m_t = m_stave.lineInk / lineCount;
    lines = TStaveLines{};
    lines.x = (candidate.left + candidate.right) / 2;
    lines.lineCount = 5;
    if (GetStaveLinesAt(lines, m_stave) == 0)
        return false;
    if (!FindShape(candidate))
        return FindRestBlocks(candidate);
    ReadNumber(candidate);
    return true;
}

int TMultiRestCheck::BlockMeasures(const TColumn& column) const
{
    const int S = m_stave.spacing;
    const int reach = m_t + 1;
    if (!column.black || std::abs(column.from - lines.y[1]) > reach)
        return 0;
    const int last = column.to - 1;
    if (std::abs(last - lines.y[3]) <= reach)
        return 4;
    if (std::abs(last - lines.y[2]) <= reach)
        return 2;
    if (3 * (last - lines.y[1]) >= S && 5 * (last - lines.y[1]) <= 4 * S)
        return 1;
    return 0;
}

bool TMultiRestCheck::FindRestBlocks(const CRect& candidate)
{
    const int S = m_stave.spacing;
    // The probe row lies in every block, below the second line.
    const int probe = lines.y[1] + m_t + std::max(1, S / 6);
    // The first and fourth spaces stay empty: no block reaches them. The
    // first is looked at just above the second line, as the number's
    // descender may reach into it from above.
    const int firstSpace = lines.y[1] - m_t - std::max(1, S / 6), fourthSpace = lines.y[3] + S / 2;
    int measures = 0, longBlocks = 0;
    found = CRect();
    for (int x = candidate.left; x < candidate.right;) {
        if (ColumnAt(x, firstSpace).black || ColumnAt(x, fourthSpace).black)
            return false;
        if (!ColumnAt(x, probe).black) {
            ++x;
            continue;
        }
        // A block: the columns black at the probe row, of the kind most of
        // them show (a tapered edge column may end a line early).
        std::array<int, 5> tally{};
        const int from = x;
        for (; x < candidate.right && ColumnAt(x, probe).black; ++x) {
            if (ColumnAt(x, firstSpace).black || ColumnAt(x, fourthSpace).black)
                return false;
            ++tally[static_cast<std::size_t>(BlockMeasures(ColumnAt(x, probe)))];
        }
        const int kind = static_cast<int>(std::max_element(tally.begin(), tally.end()) - tally.begin());
        const int width = x - from;
        if (kind == 0 || 4 * width < S || width < 2)
            return false;
        if (kind == 1 ? (3 * width < 2 * S || width > 2 * S) : 2 * width > 3 * S)
            return false;
        measures += kind;
        if (kind > 1)
            ++longBlocks;
        const int bottom = kind == 4 ? lines.y[3] : kind == 2 ? lines.y[2] : lines.y[1] + S / 2;
        const CRect block(from, lines.y[1], x, bottom);
        found = found.IsRectEmpty() ? block : CRect(std::min(found.left, block.left), found.top,
                                                     std::max(found.right, block.right),
                                                     std::max(found.bottom, block.bottom));
    }
    // A whole rest alone is the measure's own; the count is printed above,
    // its digits at least half a space tall: the specks of a worn page
    // over a common-time sign's stroke make no count.
    if (longBlocks == 0)
        return false;
    const CRect count = InkBox(CRect(found.left - S, std::max(0, lines.y[0] - 3 * S), found.right + S, lines.y[0] - m_t));
    if (count.IsRectEmpty() || 2 * count.Height() < S)
        return false;
    number = measures;
    return true;
}

double TMultiRestCheck::FindEndStroke(int middleRow, int lastColumn, int y2, int y4)
{
    const int start = found.left;
    int i = start;
    while (i <= lastColumn && !IsEndStrokeColumn(ColumnAt(i, middleRow), y2, y4))
        ++i;
    if (i > lastColumn) {
        found.left = lastColumn + 1;
        found.right = lastColumn + 2;
        return 0;
    }
    found.left = i;
    found.right = i + 1;
    while (found.left > start) {
        const TColumn column = ColumnAt(found.left - 1, middleRow);
        if (!column.black || column.Length() <= m_t + 1)
            break;
        --found.left;
    }
    while (found.right <= lastColumn && IsEndStrokeColumn(ColumnAt(found.right, middleRow), y2, y4))
        ++found.right;
    return static_cast<double>(found.right - i) / (found.right - found.left);
}

bool TMultiRestCheck::FindShape(const CRect& candidate)
{
    const int y2 = lines.y[1], y3 = lines.y[2], y4 = lines.y[3];
    const int barHeight = 3 * m_stave.lineInk / 5;
    found.top = y2;
    found.bottom = y4;
    int s = candidate.left;
    while (s <= candidate.right) {
        found.left = s;
        const double l = FindEndStroke(y3, candidate.right, y2, y4);
        // Each attempt goes on from where the one before stopped.
        s = std::max(s + 1, static_cast<int>(found.right));
        if (l < 0.33)
            continue;
        int good = 0, bad = 0;
        bool bar = false;
        for (int x = found.right;; ++x) {
            if (x >= candidate.right) {
                bar = good > 0;
                break;
            }
            const TColumn column = ColumnAt(x, y3);
            if (!column.black || column.Length() <= m_t + 2) {
                bar = column.black ? false : good > 0;
                break;
            }
            if (good > 0 && (column.from <= y2 + m_t || column.to >= y4 - m_t)) {
                bar = true;
                break;
            }
            // The run's end is one past its last row: the bar may fill
            // the third space down to its middle row as the second space
            // from its middle row on, give or take a line's thickness: the
            // line rows are the lines' top rows, and a bar drawn a full
            // space high reaches a row past both middles once rasterised.
            if (column.from >= (y3 + y2) / 2 - m_t && column.to - 1 <= (y3 + y4) / 2 + m_t
                && column.Length() >= barHeight)
                ++good;
            else
                ++bad;
            found.right = x + 1;
        }
        s = std::max(s, static_cast<int>(found.right));
        if (!bar || static_cast<double>(good) / (good + bad) < 0.4)
            continue;
        int total = 0, columns = 0;
        for (int x = found.right; x <= candidate.right; ++x) {
            const TColumn column = ColumnAt(x, y3);
            if (!column.black || column.Length() <= m_t + 2)
                break;
            const bool topEnd = column.from >= y2 - m_t && column.from <= y2 + m_t;
            const bool bottomEnd = column.to >= y4 - m_t && column.to <= y4 + m_t;
            total += (topEnd ? 1 : 0) + (bottomEnd ? 1 : 0);
            ++columns;
            found.right = x + 1;
        }
        s = std::max(s, static_cast<int>(found.right));
        const double r = columns > 0 ? total / 2.0 / columns : 0;
        // The bar runs across most of its measure; on a scan with thickened
        // strokes a stack of beams between the second and fourth lines
        // fills into a short block of that shape.
        const bool acrossMeasure = 2 * found.Width() >= candidate.Width();
        if (total != 0 && r >= 0.5 && 0.4 * good / (good + bad) + 0.3 * l + 0.3 * r >= 0.47 && acrossMeasure)
            return true;
    }
    return false;
}

int TMultiRestCheck::CharToDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    switch (c) {
    case 'O':
        return 0;
    case 'I':
    case 'l':
    case 't':
        return 1;
    case 'g':
        return 3;
    case 'B':
        return 9;
    default:
        return -1;
    }
}

bool TMultiRestCheck::ReadNumber(const CRect& candidate)
{
    number = 0;
    const int w = found.right - found.left;
    CRect area(found.left + w / 4, candidate.top, found.right - w / 4, lines.y[0]);
    const int width = std::max(area.right - area.left, 1);
    const auto rowBlack = [&](int y) {
        int minimum = 0, maximum = 0, average = 0;
        const TShortRect row{static_cast<std::int16_t>(area.left), static_cast<std::int16_t>(y),
                             static_cast<std::int16_t>(area.right), static_cast<std::int16_t>(y + 1)};
        m_image.GetRowProfile(row, minimum, maximum, average, nullptr, m_image.RowData());
        return maximum;
    };
    // The number may reach above the candidate; the top line stays out.
    while (area.top > 0 && rowBlack(area.top - 1) * 10 >= width)
        --area.top;
    while (area.bottom > 0 && rowBlack(area.bottom - 1) * 10 >= 9 * width)
        --area.bottom;
    area.top = std::max(area.top - 5, 0);

    std::unique_ptr<CTextOcr> engine = m_makeTextEngine ? m_makeTextEngine() : nullptr;
    if (engine && m_page != nullptr)
        engine->RecognizeArea(*m_page, area);
    if (engine)
        for (const TOcrChar& item : engine->GetChars()) {
            int digit = item.Recognized.IsEmpty() ? -1 : CharToDigit(item.Recognized.GetAt(0));
            if (digit < 0 && !item.Alternative.IsEmpty())
                digit = CharToDigit(item.Alternative.GetAt(0));
            if (digit >= 0)
                number = number * 10 + digit;
        }
    // The engine knows text faces; a count set in the music font's
    // numerals, as the engravers set it, it mostly leaves unread.
    if (number == 0 && m_readNumeral)
        for (const CRect& box : DigitBoxes(InkBox(area))) {
            const int digit = m_readNumeral(box);
            if (digit >= 0)
                number = number * 10 + digit;
        }
    if (number == 0) {
        number = 2;
        return false;
    }
    return true;
}

CRect TMultiRestCheck::InkBox(const CRect& area) const
{
    if (area.right <= area.left || area.bottom <= area.top)
        return CRect();
    std::vector<std::int16_t> counts(static_cast<std::size_t>(std::max(area.Width(), area.Height())));
    // A worn page scatters specks over the number area: of the profile's
    // n entries, the stretch that holds the most ink, pieces less than a
    // quarter spacing apart (the digits of one number) taken as one.
    const int gap = std::max(2, (lines.y[1] - lines.y[0]) / 4);
    const auto heaviest = [&counts, gap](int n) {
        std::pair<int, int> best{0, 0};
        long long bestInk = 0;
        int i = 0;
        while (i < n) {
            if (counts[static_cast<std::size_t>(i)] == 0) {
                ++i;
                continue;
            }
            const int from = i;
            int to = i, empty = 0;
            long long ink = 0;
            for (; i < n && empty < gap; ++i) {
                const int count = counts[static_cast<std::size_t>(i)];
                empty = count == 0 ? empty + 1 : 0;
                ink += count;
                if (count != 0)
                    to = i + 1;
            }
            if (ink > bestInk) {
                bestInk = ink;
                best = {from, to};
            }
        }
        return best;
    };
    int minimum = 0, maximum = 0, average = 0;
    TShortRect rect{static_cast<std::int16_t>(area.left), static_cast<std::int16_t>(area.top),
                    static_cast<std::int16_t>(area.right), static_cast<std::int16_t>(area.bottom)};
    m_image.GetColumnProfile(rect, minimum, maximum, average, counts.data(), m_image.ColumnData());
    if (maximum == 0)
        return CRect();
    const auto [left, right] = heaviest(area.Width());
    rect.left = static_cast<std::int16_t>(area.left + left);
    rect.right = static_cast<std::int16_t>(area.left + right);
    m_image.GetRowProfile(rect, minimum, maximum, average, counts.data(), m_image.RowData());
    const auto [top, bottom] = heaviest(area.Height());
    return CRect(area.left + left, area.top + top, area.left + right, area.top + bottom);
}

std::vector<CRect> TMultiRestCheck::DigitBoxes(const CRect& ink) const
{
    std::vector<CRect> digits;
    if (ink.IsRectEmpty())
        return digits;
    std::vector<std::int16_t> counts(static_cast<std::size_t>(std::max(ink.Width(), ink.Height())));
    int minimum = 0, maximum = 0, average = 0;
    TShortRect rect{static_cast<std::int16_t>(ink.left), static_cast<std::int16_t>(ink.top),
                    static_cast<std::int16_t>(ink.right), static_cast<std::int16_t>(ink.bottom)};
    m_image.GetColumnProfile(rect, minimum, maximum, average, counts.data(), m_image.ColumnData());
    std::vector<std::pair<int, int>> pieces;
    for (int x = 0; x < ink.Width();) {
        if (counts[static_cast<std::size_t>(x)] == 0) {
            ++x;
            continue;
        }
        const int from = x;
        while (x < ink.Width() && counts[static_cast<std::size_t>(x)] != 0)
            ++x;
        pieces.emplace_back(ink.left + from, ink.left + x);
    }
    for (const auto& [left, right] : pieces) {
        rect.left = static_cast<std::int16_t>(left);
        rect.right = static_cast<std::int16_t>(right);
        m_image.GetRowProfile(rect, minimum, maximum, average, counts.data(), m_image.RowData());
        int top = 0, bottom = ink.Height();
        while (top < bottom && counts[static_cast<std::size_t>(top)] == 0)
            ++top;
        while (bottom > top && counts[static_cast<std::size_t>(bottom - 1)] == 0)
            --bottom;
        if (2 * (bottom - top) >= ink.Height())
            digits.emplace_back(left, ink.top + top, right, ink.top + bottom);
    }
    return digits;
}

} // namespace jx
