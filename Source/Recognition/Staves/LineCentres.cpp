// The stave lines measured to a fraction of a pixel once the staves stand:
// at every measurement column the centre of each line is taken from the
// short vertical runs the line leaves in the pixel columns around it, so
// that note heads, stems, beams and text touching the line (long runs) do
// not pull it, and a line broken into dashes still gives its centre.
#include "Staves/StaveRecords.h"

#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

constexpr int kMeasuredLines = 6;

// The median of the values (reordered).
double MedianOf(std::vector<double>& values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

bool CPageRecognizer::MeasureLineCentre(int x, int from, int to, double row, double slope, int reach, int longest,
                                        std::vector<double>& samples, double& centre) const
{
    samples.clear();
    const std::int16_t* columns = m_image.ColumnData();
    const int height = m_header.height;
    for (int xx = from; xx < to; ++xx) {
        const std::int16_t* record = m_image.GetColumnRecord(xx, columns);
        if (!record)
            continue;
        const double expected = row + slope * (xx - x);
        const int e = static_cast<int>(std::floor(expected + 0.5));
        if (e - reach < 0 || e + reach >= height)
            continue;
        // The black run over the expected row, else the nearer of the runs
        // just above and below it within reach.
        int start = e, end = 0;
        int best = -1, bestEnd = -1;
        if (CRleImage::FindRunInRecord(start, end, record, height) == 0) {
            best = start;
            bestEnd = end;
        } else {
            const int gapStart = start, gapEnd = end;
            if (gapEnd < height && gapEnd - e <= reach) {
                int below = gapEnd, belowEnd = 0;
                if (CRleImage::FindRunInRecord(below, belowEnd, record, height) == 0 && belowEnd > below) {
                    best = below;
                    bestEnd = belowEnd;
                }
            }
            if (gapStart > 0 && e - (gapStart - 1) <= reach && (best < 0 || e - gapStart < best - e)) {
                int above = gapStart - 1, aboveEnd = 0;
                if (CRleImage::FindRunInRecord(above, aboveEnd, record, height) == 0) {
                    best = above;
                    bestEnd = aboveEnd;
                }
            }
        }
        if (best < 0 || bestEnd - best > longest)
            continue;
        // Pixel rows have their centres at whole numbers: a run of rows
        // [best, bestEnd) has its centre half-way between its first and
        // last row.
        samples.push_back((best + bestEnd - 1) / 2.0 - expected);
    }
    if (samples.size() < static_cast<std::size_t>(std::max(3, (to - from) / 6)))
        return false;
    std::vector<double> spread = samples;
    const double median = MedianOf(spread);
    double sum = 0;
    int kept = 0;
    for (const double d : samples) {
        if (std::abs(d - median) <= 0.75) {
            sum += d;
            ++kept;
        }
    }
    centre = row + median;
    if (kept == 0)
        return true;
    centre = row + sum / kept;
    return true;
}

void CPageRecognizer::MeasureLineCentres(TStaveList& staves) const
{
    const int t = m_tolerance;
    const int half = std::max(2 * t, m_sixth / 2);
    std::vector<double> samples;
    for (int k = 0; k < std::clamp(staves.count, 0, TStaveList::kMaxStaves); ++k) {
        TStaveInfo& stave = staves.staves[k];
        const int n = stave.columnCount;
        const int s = stave.spacing;
        if (n < 1 || n > TStaveInfo::kMaxColumns || s < 4)
            continue;
        const int lines = std::min(stave.columns[0].lineCount, kMeasuredLines);
        if (lines < 1)
            continue;
        // A line is as thick as a third of the spacing at most; the runs of
        // heads, stems and beams on it are longer.
        const int longest = std::max(3, s / 3);
        const int reach = std::max(2, s / 4);
        // The rows the measurement starts from: the column's own, or at an
        // end column that left its neighbours' course (an end moved without
        // its rows), the rows carried on from the two columns inside it.
        std::array<std::array<double, kMeasuredLines>, TStaveInfo::kMaxColumns> start{};
        for (int c = 0; c < n; ++c) {
            for (int line = 0; line < lines; ++line)
                start[c][line] = stave.columns[c].y[line];
        }
        const auto carry = [&](int c, int a, int b) {
            const TStaveLines& ca = stave.columns[a];
            const TStaveLines& cb = stave.columns[b];
            const int x = stave.columns[c].x;
            if (cb.x == ca.x)
                return;
            for (int line = 0; line < lines; ++line) {
                const double along = ca.y[line] + double(x - ca.x) * (cb.y[line] - ca.y[line]) / (cb.x - ca.x);
                if (std::abs(along - start[c][line]) > s / 4.0)
                    start[c][line] = along;
            }
        };
        if (n >= 4) {
            carry(0, 1, 2);
            carry(n - 1, n - 3, n - 2);
        }
        // An inner column's line that left both its neighbours' course and
        // its own column's spacing (a dashed line followed onto a beam or a
        // head beside it while the stave was assembled) starts from where
        // the columns beside it put it.
        for (int c = 1; c + 1 < n; ++c) {
            const TStaveLines& before = stave.columns[c - 1];
            const TStaveLines& after = stave.columns[c + 1];
            const int x = stave.columns[c].x;
            if (after.x == before.x)
                continue;
            for (int line = 0; line < lines; ++line) {
                const double along
                    = before.y[line] + double(x - before.x) * (after.y[line] - before.y[line]) / (after.x - before.x);
                const int neighbour = line > 0 ? line - 1 : line + 1;
                if (neighbour >= lines)
                    continue;
                const int gap = std::abs(stave.columns[c].y[line] - stave.columns[c].y[neighbour]);
                if (std::abs(along - start[c][line]) > s / 4.0 && std::abs(gap - s) > s / 4.0)
                    start[c][line] = along;
            }
        }
        std::array<std::array<double, kMeasuredLines>, TStaveInfo::kMaxColumns> found{};
        std::array<std::array<bool, kMeasuredLines>, TStaveInfo::kMaxColumns> measured{};
        for (int c = 0; c < n; ++c) {
            TStaveLines& column = stave.columns[c];
            const int x = column.x;
            // The window around the column, kept inside the stave.
            int from = std::max(stave.leftX, x - half), to = std::min(stave.rightX + 1, x + half + 1);
            if (to - from < half) {
                if (from == stave.leftX)
                    to = std::min(stave.rightX + 1, from + 2 * half + 1);
                else
                    from = std::max(stave.leftX, to - 2 * half - 1);
            }
            from = std::max(0, from);
            to = std::min<int>(m_header.width, to);
            const int before = c > 0 ? c - 1 : c, after = c + 1 < n ? c + 1 : c;
            for (int line = 0; line < lines; ++line) {
                const int dx = stave.columns[after].x - stave.columns[before].x;
                const double slope = dx > 0 ? (start[after][line] - start[before][line]) / dx : 0.0;
                measured[c][line] = MeasureLineCentre(x, from, to, start[c][line], slope, reach, longest, samples,
                                                      found[c][line]);
            }
            // Lines of one column are evenly spaced: a line far off the
            // straight fit through the others (ink along it, or nothing
            // measured) takes the fit's row.
            for (int round = 0; round < 2; ++round) {
                double sw = 0, sk = 0, sy = 0, skk = 0, sky = 0;
                for (int line = 0; line < lines; ++line) {
                    if (!measured[c][line])
                        continue;
                    sw += 1;
                    sk += line;
                    sy += found[c][line];
                    skk += double(line) * line;
                    sky += line * found[c][line];
                }
                const double det = sw * skk - sk * sk;
                if (sw < 3 || det == 0)
                    break;
                const double b = (sw * sky - sk * sy) / det, a = (sy - b * sk) / sw;
                int worst = -1;
                double worstError = std::max(1.0, s / 10.0);
                for (int line = 0; line < lines; ++line) {
                    const double error = measured[c][line] ? std::abs(found[c][line] - (a + b * line)) : 0;
                    if (error > worstError) {
                        worst = line;
                        worstError = error;
                    }
                }
                for (int line = 0; line < lines; ++line) {
                    if (!measured[c][line] && std::abs(a + b * line - start[c][line]) < s / 2.0) {
                        found[c][line] = a + b * line;
                        measured[c][line] = true;
                    }
                }
                if (worst < 0)
                    break;
                measured[c][worst] = false;
                found[c][worst] = start[c][worst];
            }
        }
        // The stave's spacing from the measured centres. Until now it was
        // the gap voted from whole rows while the stave was assembled, and
        // on a 1-bit scan whose lines broke into dashes those rows come from
        // dashes at different x along a turned line, a pixel or more off;
        // every later window is sized by it. A spacing within a pixel of
        // the centres stays: the symbol passes were measured with it.
        std::vector<double> spans;
        for (int c = 0; c < n && lines >= 2; ++c) {
            if (measured[c][0] && measured[c][lines - 1])
                spans.push_back((found[c][lines - 1] - found[c][0]) / (lines - 1));
        }
        if (!spans.empty()) {
            const double measured = MedianOf(spans);
            if (std::abs(measured - s) > 1.0 && std::abs(measured - s) <= s / 4.0 && measured >= 4)
                stave.spacing = static_cast<int>(std::lround(measured));
        }
        // Write the rows back: the whole row whose centre lies at or just
        // above the line's centre, and the fraction in the column's spare
        // word.
        for (int c = 0; c < n; ++c) {
            TStaveLines& column = stave.columns[c];
            std::uint32_t fractions = 0;
            bool any = false;
            for (int line = 0; line < lines; ++line) {
                if (!measured[c][line])
                    continue;
                int row = static_cast<int>(std::floor(found[c][line]));
                int fraction = static_cast<int>(std::lround((found[c][line] - row) * kLineFractionSteps));
                if (fraction >= kLineFractionSteps) {
                    ++row;
                    fraction = 0;
                }
                column.y[line] = row;
                fractions |= static_cast<std::uint32_t>(fraction) << (kLineFractionBits * line);
                any = true;
            }
            column.reserved = any ? static_cast<std::int32_t>(fractions | kLineFractionsMeasured) : 0;
        }
    }
}

} // namespace jx
