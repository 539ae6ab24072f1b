// The stroke scanning of one stave for the pass driver: the measures
// between the stave's barlines, each as three search zones, and the strip
// before the first measure.
#include "Barlines/BarlineLists.h"
#include "Locator/LocPage.h"
#include "Locator/MeasureZones.h"
#include "Locator/PageRecognizer.h"
#include "Locator/PassMemory.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <vector>

namespace jx {

int CPageRecognizer::ScanStaveStrokes(int i, const TStaveList& staves, int staveCount, int contentStart,
                                      const TBarlineLists& barLines, TPassMemory& memory, CLocPage& locator,
                                      const std::function<void(const CRect&, const CRect&)>& measureWindow) const
{
    const TStaveInfo& stave = staves.staves[static_cast<std::size_t>(i)];
    TStaveNeighbours neighbours;
    neighbours.prev = i > 0 ? &staves.staves[static_cast<std::size_t>(i - 1)] : nullptr;
    neighbours.cur = &stave;
    neighbours.next = i + 1 < staveCount ? &staves.staves[static_cast<std::size_t>(i + 1)] : nullptr;
    TMeasureLists lists;
    lists.profile = memory.buffers[4].data();
    lists.scratch = memory.buffers[5].data();
    const int S = stave.spacing;
    const int tol = m_tolerance;

    // The measures: from the end of the signatures to the first barline
    // right of them, between barlines, and from the last barline to the
    // stave's end. A window runs right up to the next barline's box, which
    // is wider than the barline's ink: the last stem of a measure often
    // stands within a few columns of it.
    std::vector<std::pair<int, int>> windows;
    int start = std::max(contentStart, stave.leftX);
    const TBarlineEntry* slot = barLines.Slot(i);
    const int count = std::min<int>(barLines.Count(i), TBarlineLists::kSlotEntries);
    for (int k = 1; k < count; ++k) {
        if (slot[k].left <= start)
            continue;
        windows.emplace_back(start + tol, slot[k].left);
        start = slot[k].right;
    }
    if (stave.rightX - start > S)
        windows.emplace_back(start + tol, stave.rightX - tol);

    int first = 100000;
    TStaveLines A, B;
    for (const auto& [left, right] : windows) {
        if (right <= left)
            continue;
        TMeasureZones zones;
        SetZonesBetween(left, right, neighbours, A, B, zones, false);
        locator.RunScanners(neighbours, lists, zones, i);
        first = std::min(first, left);
        if (measureWindow) {
            const bool above = zones.upper.bottom > zones.upper.top;
            measureWindow(CRect(zones.stave.left, above ? zones.upper.top : zones.stave.top, zones.stave.right,
                                zones.stave.bottom),
                          CRect(zones.stave.left, zones.upper.top, zones.stave.right,
                                above ? zones.upper.bottom : zones.upper.top));
        }
    }
    // The clef and signatures before the first measure are scanned too:
    // their strokes stand until the stems before the first measure go.
    if (first < 100000 && stave.leftX + 5 < first) {
        TStaveLines lines;
        lines.x = (stave.leftX + 5 + first) / 2;
        lines.lineCount = 5;
        GetStaveLinesAt(lines, stave);
        const int last = lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1)];
        TMeasureZones zones;
        zones.stave = {static_cast<std::int16_t>(stave.leftX + 5),
                       static_cast<std::int16_t>(std::max(0, lines.y[0] - 2 * S)), static_cast<std::int16_t>(first),
                       static_cast<std::int16_t>(std::min<int>(m_header.height, last + 2 * S))};
        locator.RunScanners(neighbours, lists, zones, i);
    }
    return first;
}

} // namespace jx
