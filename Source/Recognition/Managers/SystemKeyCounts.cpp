// Keys of one system compared stave by stave: a key read short of its
// neighbours' takes back the accidentals it lost.
#include "Locator/LocPage.h"
#include "Locator/RleImage.h"
#include "Managers/LocMgrKeySign.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

// Whether staves a and b (a before b) belong to one system: each stave
// from a to the one above b is joined to the one below it.
bool InOneSystem(const CLocPage& page, int a, int b)
{
    for (int i = std::min(a, b); i < std::max(a, b); ++i) {
        const TStaveInfo* info = page.GetStaveInfo(i);
        if (info == nullptr || (info->joinFlags & 4) == 0)
            return false;
    }
    return true;
}

// Whether a column of the rectangle's range holds, from a spacing above
// the stave to a spacing below it, more ink than twice a spacing: an
// accidental's stroke, which the stave's own lines never give.
bool StrokeInColumns(const CRleImage& image, const TStaveInfo& stave, int left, int right)
{
    TStaveLines lines;
    lines.x = (left + right) / 2;
    lines.lineCount = 5;
    GetStaveLinesAt(lines, stave);
    const int top = lines.GetPositionY(0) - stave.spacing, bottom = lines.GetPositionY(8) + stave.spacing;
    for (int x = left; x < right; ++x)
        if (image.CountColumnBlack(x, top, bottom) >= 2 * stave.spacing)
            return true;
    return false;
}

} // namespace

void CLocMgrKeySign::CompleteSystemKeys()
{
    const CRleImage& image = m_pPage->GetImage();
    // Each short key and the key of its system whose further accidentals
    // it takes, decided on the keys as read.
    std::vector<std::pair<int, int>> taken;
    for (int a = 0; a < GetCount(); ++a) {
        const TKeySignData& few = Entry(a);
        const TStaveInfo* stave = m_pPage->GetStaveInfo(few.stave);
        if (stave == nullptr || few.naturalCount != 0 || few.accidentalCount < 1)
            continue;
        // Columns that a clef or time signature of this stave holds are
        // its strokes: the other key read its own such sign as one more.
        const auto heldBySign = [&](const CRect& sign) {
            for (const CLocMgr* manager :
                 {static_cast<const CLocMgr*>(&m_pPage->clefs), static_cast<const CLocMgr*>(&m_pPage->timeSigns)})
                for (int k = 0; k < manager->GetCount(); ++k) {
                    const TLocMgrData& other = *manager->GetAt(k);
                    if (other.stave == few.stave && other.rect.left < sign.right && sign.left < other.rect.right)
                        return true;
                }
            return false;
        };
        int best = -1;
        for (int b = 0; b < GetCount(); ++b) {
            const TKeySignData& full = Entry(b);
            if (full.stave == few.stave || full.flat != few.flat || full.naturalCount != 0
                || full.accidentalCount <= std::max(few.accidentalCount, best < 0 ? 0 : Entry(best).accidentalCount)
                || std::abs(full.rect.left - few.rect.left) > stave->spacing / 2
                || !InOneSystem(*m_pPage, few.stave, full.stave))
                continue;
            // Every accidental of the other key beyond this key's row has
            // its stroke on this stave.
            bool strokes = true;
            for (int k = few.accidentalCount; k < full.accidentalCount && strokes; ++k) {
                const CRect& sign = full.accidentals[static_cast<std::size_t>(k)];
                strokes = sign.left >= few.rect.right - stave->spacing / 4 && !heldBySign(sign)
                          && StrokeInColumns(image, *stave, sign.left, sign.right);
            }
            if (strokes)
                best = b;
        }
        if (best >= 0)
            taken.emplace_back(a, best);
    }
    for (const auto& [a, b] : taken) {
        // Copied before the entry grows: a and b are two entries.
        const TKeySignData full = Entry(b);
        auto& few = static_cast<TKeySignData&>(*GetAt(a));
        const int top = few.rect.top, bottom = few.rect.bottom;
        for (int k = few.accidentalCount; k < full.accidentalCount; ++k) {
            const CRect& sign = full.accidentals[static_cast<std::size_t>(k)];
            few.AddAccidental(CRect(sign.left, top, sign.right, bottom));
        }
    }
}

} // namespace jx
