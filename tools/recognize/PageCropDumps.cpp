/*
 * Collects each page's crops under a lock and merges them into one dump for writing; rectangles
 * are converted on the way in, so saving copies them unchanged.
 */
#include "PageCropDumps.h"

#include "PreparedPage.h"

#include <cmath>
#include <stdexcept>

namespace jx {

void CPageCropDumps::Keep(int page, const std::string& label, const vantor::CropDump& dump,
                          const CPreparedPage* prepared)
{
    vantor::CropDump kept;
    kept.SetPage(label);
    for (const vantor::DumpedCrop& crop : dump.Crops()) {
        vantor::Rect rect = crop.rect;
        if (prepared != nullptr) {
            // The centre goes back through the preparation; the sides only
            // scale (a degraded page is turned by well under a degree).
            double x = rect.x + rect.width / 2.0, y = rect.y + rect.height / 2.0;
            prepared->Unmap(x, y);
            // The corner is measured from the moved centre: at scale 2, a 40 x 20 crop whose
            // centre lands on (60, 50) becomes 20 x 10 at (50, 45).
            const double width = rect.width / prepared->scale, height = rect.height / prepared->scale;
            rect = {static_cast<std::int32_t>(std::lround(x - width / 2)),
                    static_cast<std::int32_t>(std::lround(y - height / 2)),
                    static_cast<std::int32_t>(std::lround(width)), static_cast<std::int32_t>(std::lround(height))};
        }
        kept.Record(crop.consumer.c_str(), rect, crop.picture);
    }
    // Taken only once the local dump is complete, so threads wait for each other just for the map
    // assignment.
    std::lock_guard<std::mutex> hold(m_lock);
    m_pages[page] = std::move(kept);
}

bool CPageCropDumps::Save(const std::string& path, std::string& error) const
{
    vantor::CropDump all;
    std::lock_guard<std::mutex> hold(m_lock);
    for (const auto& [page, dump] : m_pages)
        for (const vantor::DumpedCrop& crop : dump.Crops()) {
            // The merged dump spans pages, so each crop's own label is set before it is recorded.
            all.SetPage(crop.page);
            all.Record(crop.consumer.c_str(), crop.rect, crop.picture);
        }
    try {
        all.Save(path);
    } catch (const std::runtime_error& failure) {
        error = failure.what();
        return false;
    }
    return true;
}

} // namespace jx
