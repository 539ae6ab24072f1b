// Augmentation dots right of a stem's heads: one search per head in the
// space or line it stands on, the dot given to the nearest head without one.
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <array>
#include <limits>

namespace jx {

TXYWHRect CLocStem::DotRegion(const CLocNote& head, int w) const
{
    const int c = w / 10;
    const int width = (7 * w + 2) / 4;
    const CRect& r = head.rect;
    const int h = r.Height();
    TXYWHRect region{r.right + c - 1, r.top, width, h};
    if (head.position % 2 != 0) {
        // A head in a space: its own rows, reaching half a head further
        // outside the stave, where dots may sit beside a ledger line.
        if (head.position >= 135) {
            region.y -= h / 2;
            region.height += h / 2;
        }
        if (head.position < 128)
            region.height += h / 2;
    } else {
        // A head on a line: its dot stands in a space above or below.
        region.y = r.CenterPoint().y - h;
        region.height = 2 * h + 1;
    }
    return region;
}

bool CLocStem::IsFlagTip(const TXYWHRect& dot, const CStaveParams& params) const
{
    if (flagCount <= 0 || flagRect.IsRectEmpty() || OverlapArea(AsXYWH(flagRect), dot) <= 0)
        return false;
    const int S = params.staveInfo != nullptr ? params.staveInfo->spacing : 0;
    if (3 * std::min(dot.width, dot.height) < S)
        return true;
    // A flag whose tail tapers down between two lines leaves a dot-sized
    // piece of stroke there: no row of it is nearly as wide as the piece,
    // where a dot's middle rows fill it (also one the tail touches).
    const CPageRecognizer* recognizer = page != nullptr ? page->GetOwner() : nullptr;
    if (recognizer == nullptr)
        return false;
    const TShortRect box{static_cast<std::int16_t>(dot.x), static_cast<std::int16_t>(dot.y),
                         static_cast<std::int16_t>(dot.x + dot.width), static_cast<std::int16_t>(dot.y + dot.height)};
    int minimum = 0, widest = 0, average = 0;
    const CRleImage& image = recognizer->Image();
    image.GetRowProfile(box, minimum, widest, average, nullptr, image.RowData());
    return 3 * widest < 2 * dot.width;
}

void CLocStem::AssignDots(const CStaveParams& params, CLocStave& stave)
{
    CPageRecognizer* recognizer = page != nullptr ? page->GetOwner() : nullptr;
    if (recognizer == nullptr)
        return;
    const int w = hasSolidHead != 0 ? params.headWidthA : params.headWidthB;
    for (int i = 0; i < noteCount; ++i) {
        const TXYWHRect region = DotRegion(notes[static_cast<std::size_t>(i)], w);
        // The heads of every stem of the stave in the region are no dots.
        std::array<TXYWHRect, 10> obstacles{};
        int count = 0;
        for (int k = 0; k < stave.GetStemCount() && count < 10; ++k) {
            const CLocStem& other = *stave.GetStem(k);
            for (int n = 0; n < other.noteCount && count < 10; ++n) {
                const TXYWHRect head = AsXYWH(other.notes[static_cast<std::size_t>(n)].rect);
                if (OverlapArea(head, region) > 0)
                    obstacles[static_cast<std::size_t>(count++)] = head;
            }
        }
        // Nor is the tip of the stem's own flag, which an up stem's flag
        // hangs down to beside a head: a blob in the flag's box smaller than
        // a dot is searched past.
        TXYWHRect dot{};
        for (;;) {
            recognizer->FindDotInWindow(dot, region, obstacles.data(), count, params);
            if (dot.width <= 0 || dot.height <= 0 || !IsFlagTip(dot, params))
                break;
            if (count == static_cast<int>(obstacles.size())) {
                dot = {};
                break;
            }
            obstacles[static_cast<std::size_t>(count++)] = dot;
        }
        if (dot.width <= 0 || dot.height <= 0)
            continue;
        const CRect dotRect(dot.x, dot.y, dot.x + dot.width, dot.y + dot.height);
        const CPoint centre = dotRect.CenterPoint();
        int nearest = -1;
        long long best = std::numeric_limits<long long>::max();
        bool taken = false;
        for (int n = 0; n < noteCount; ++n) {
            const CLocNote& head = notes[static_cast<std::size_t>(n)];
            CRect meet;
            if (head.dotCount > 0) {
                taken = taken || meet.IntersectRect(&head.dotRect, &dotRect);
                continue;
            }
            const CPoint c = head.rect.CenterPoint();
            const long long d = static_cast<long long>(c.x - centre.x) * (c.x - centre.x)
                                + static_cast<long long>(c.y - centre.y) * (c.y - centre.y);
            if (d < best) {
                best = d;
                nearest = n;
            }
        }
        if (taken || nearest < 0)
            continue;
        CLocNote& head = notes[static_cast<std::size_t>(nearest)];
        head.dotCount = 1;
        head.dotRect = dotRect;
    }
}

void CLocPage::ForEachStemWithHeads(const std::function<void(CLocStem&, const CStaveParams&, CLocStave&)>& visit)
{
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave& stave = *StaveAt(s);
        const CStaveParams& params = stave.Params();
        if (params.valid == 0 || params.staveInfo == nullptr)
            continue;
        for (int k = 0; k < stave.GetStemCount(); ++k) {
            CLocStem& stem = *stave.GetStem(k);
            if (stem.noteCount > 0)
                visit(stem, params, stave);
        }
    }
}

void CLocPage::AssignStemDots()
{
    ForEachStemWithHeads([](CLocStem& stem, const CStaveParams& params, CLocStave& stave) {
        try {
            stem.AssignDots(params, stave);
            stem.SetDominantDots();
        } catch (const CLocExc&) {
            // The stem keeps the dots found so far.
        }
    });
}

} // namespace jx
