// Measure zones: where a measure's three searches look, between its
// barlines and bounded by the staves above and below it and the page.
#include "Locator/MeasureZones.h"

#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

// The buffer must hold all kBufferValues (1004) values, because the whole of it is zeroed before
// the end and mark are set.
void TObjectList::Clear()
{
    std::fill(m_v, m_v + kBufferValues, std::int16_t{0});
    m_v[0] = m_v[1] = 4;
}

// Entry index 2 is read from elements 12 to 15. The index is not checked against Count().
TObjectList::TEntry TObjectList::Get(int index) const
{
    const std::int16_t* e = m_v + 4 + 4 * index;
    return {e[0], e[1], e[2], e[3]};
}

void TObjectList::Set(int index, const TEntry& entry)
{
    std::int16_t* e = m_v + 4 + 4 * index;
    e[0] = entry.x;
    e[1] = entry.width;
    e[2] = entry.third;
    e[3] = entry.fourth;
}

// The entry is written at index Count() before the end moves. The last one accepted fills elements
// 996 to 999 and moves the end to 1000, so 249 entries fit.
bool TObjectList::Append(const TEntry& entry)
{
    if (IsFull())
        return false;
    Set(Count(), entry);
    m_v[0] = static_cast<std::int16_t>(m_v[0] + 4);
    return true;
}

bool TObjectList::Insert(int index, const TEntry& entry)
{
    if (IsFull())
        return false;
    std::int16_t* at = m_v + 4 + 4 * index;
    // Source and target overlap, so the copy runs from the back or it would overwrite entries not
    // yet moved. The mark stays where it is, even when the insertion lies before it.
    std::copy_backward(at, m_v + m_v[0], m_v + m_v[0] + 4);
    Set(index, entry);
    m_v[0] = static_cast<std::int16_t>(m_v[0] + 4);
    return true;
}

void TObjectList::Remove(int index)
{
    std::int16_t* at = m_v + 4 + 4 * index;
    std::copy(at + 4, m_v + m_v[0], at);
    m_v[0] = static_cast<std::int16_t>(m_v[0] - 4);
}

namespace {

int LineSetTop(const TStaveLines& lines) { return lines.y[0]; }

int LineSetBottom(const TStaveLines& lines)
{
    return lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1)];
}

} // namespace

// On a return of 0, A, B and zones are left as they were. For a measure other than the first,
// zones.startBlock must be filled in before the call, as its right edge can push the left limit
// further in.
int CPageRecognizer::SetMeasureZones(int m, const TStaveNeighbours& neighbours, TStaveLines& A, TStaveLines& B,
                                     TMeasureZones& zones, const TStaveMeasures& measures) const
{
    const TStaveInfo& stave = *neighbours.cur;
    const int S = stave.spacing;
    const int tol = m_tolerance;
    if (m < 1 || m > measures.Count())
        return 0;
    const TStaveMeasures::TSpan& span = measures.spans[static_cast<std::size_t>(m - 1)];
    int left;
    if (m == measures.first) {
        left = stave.leftX + tol;
    } else {
        // No measure after a last barline standing at the stave's end.
        if (std::abs(stave.rightX - span.start) <= S)
            return 0;
        left = std::max(span.start + tol, zones.startBlock.right + tol);
    }
    const int right = m == measures.Count() ? stave.rightX - tol : span.end - tol;
    return SetZonesBetween(left, right, neighbours, A, B, zones, false);
}

int CPageRecognizer::SetSystemZones(const TStaveNeighbours& neighbours, TStaveLines& A, TStaveLines& B,
                                    TMeasureZones& zones) const
{
    return SetZonesBetween(neighbours.cur->leftX, neighbours.cur->rightX, neighbours, A, B, zones, true);
}

int CPageRecognizer::SetZonesBetween(int left, int right, const TStaveNeighbours& neighbours, TStaveLines& A,
                                     TStaveLines& B, TMeasureZones& zones, bool system) const
{
    const TStaveInfo& stave = *neighbours.cur;
    const int S = stave.spacing;
    A = StaveLinesAt(stave, left);
    B = StaveLinesAt(stave, right);
    const int tA = LineSetTop(A), tB = LineSetTop(B), bA = LineSetBottom(A), bB = LineSetBottom(B);
    // c is the mean row of the stave's middle, taken from the bare lines, so a stave that slopes
    // or has few lines keeps its true centre.
    const int c = (tA + tB + bA + bB) >> 2;
    // A stave of three lines or fewer (percussion) searches as if it were
    // one spacing taller above and below.
    const int extendA = !system && A.lineCount <= 3 ? S : 0;
    const int extendB = !system && B.lineCount <= 3 ? S : 0;
    // t is the stave's height averaged over both ends, and u half of it. A three-line stave with
    // spacing 20 spans 40 rows but gets t = 80, the same as a five-line one.
    const int t = ((bB + extendB + bA + extendA) - (tB - extendB + tA - extendA)) >> 1;
    const int u = t >> 1;
    const int pageHeight = m_header.height;

    int pB = 0, nT = 0;
    if (neighbours.prev != nullptr) {
        if (system) {
            pB = (LineSetBottom(neighbours.prev->columns[0])
                  + LineSetBottom(neighbours.prev->columns[static_cast<std::size_t>(
                      std::clamp(neighbours.prev->columnCount, 1, TStaveInfo::kMaxColumns) - 1)]))
                 >> 1;
        } else {
            pB = (LineSetBottom(StaveLinesAt(*neighbours.prev, left)) + LineSetBottom(StaveLinesAt(*neighbours.prev, right)))
                 >> 1;
        }
    }
    if (neighbours.next != nullptr)
        nT = (LineSetTop(StaveLinesAt(*neighbours.next, left)) + LineSetTop(StaveLinesAt(*neighbours.next, right))) >> 1;

    int top = system ? std::min(tA, tB) - (t >> 1) : c - t;
    int bottom = system ? std::max(bA, bB) + (t >> 1) : c + t;
    if (neighbours.prev != nullptr) {
        // Here d is the gap between the stave's top and pB, and the second value reduces to pB + d
        // / 4, which keeps the zone clear of the stave above. With top 460, u 40 and pB 450, d is
        // 50 and top becomes 462.
        const int d = top + u - pB;
        top = std::max(top, u + (d >> 2) + top - d);
    } else {
        top = std::max(top, 0);
    }
    if (neighbours.next != nullptr) {
        const int d = nT - bottom;
        bottom = std::min(bottom, d + bottom - u - (d >> 2));
    } else {
        bottom = std::min(bottom, pageHeight);
    }
    zones.stave = {ToShort(left), ToShort(top), ToShort(right), ToShort(bottom)};

    TShortRect upper{ToShort(left), 0, ToShort(right), ToShort(c - u)};
    // The zone reaches two stave heights up from the top line, but stops a quarter height below
    // the previous stave or at the page's edge. With c 540 and t 80 it runs from 340 to 500.
    upper.top = ToShort(neighbours.prev != nullptr ? std::max(c - u - 2 * t, pB + (t >> 2)) : std::max(c - u - 2 * t, 0));
    zones.upper = upper;

    TShortRect lower{ToShort(left), ToShort(c + u), ToShort(right), ToShort(c + u + 2 * t)};
    if (neighbours.next != nullptr) {
        lower.bottom = ToShort(std::min<int>(lower.bottom, nT - (t >> 2)));
        // A close next stave can pull the bottom above the top; the top then follows, leaving an
        // empty rectangle instead of an inverted one.
        if (!system)
            lower.top = std::min(lower.top, lower.bottom);
    } else {
        lower.bottom = ToShort(std::min<int>(lower.bottom, pageHeight));
    }
    zones.lower = lower;
    return 1;
}

} // namespace jx
