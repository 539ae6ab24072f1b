// Keys of one system compared stave by stave: a key read one accidental
// short of its neighbours' takes back the one it lost.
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
    struct TTaken {
        int index;
        CRect accidental;
    };
    std::vector<TTaken> taken;
    for (int a = 0; a < GetCount(); ++a) {
        const TKeySignData& few = Entry(a);
        const TStaveInfo* stave = m_pPage->GetStaveInfo(few.stave);
        if (stave == nullptr || few.naturalCount != 0 || few.accidentalCount < 2
            || few.accidentalCount >= kMaxRects)
            continue;
        for (int b = 0; b < GetCount(); ++b) {
            const TKeySignData& full = Entry(b);
            if (full.stave == few.stave || full.flat != few.flat || full.naturalCount != 0
                || full.accidentalCount != few.accidentalCount + 1
                || std::abs(full.rect.left - few.rect.left) > stave->spacing / 2
                || !InOneSystem(*m_pPage, few.stave, full.stave))
                continue;
            // The other key's last accidental, beyond this key's row.
            const CRect& last = full.accidentals[static_cast<std::size_t>(full.accidentalCount - 1)];
            if (last.left < few.rect.right - stave->spacing / 4
                || !StrokeInColumns(image, *stave, last.left, last.right))
                continue;
            taken.push_back({a, CRect(last.left, few.rect.top, last.right, few.rect.bottom)});
            break;
        }
    }
    for (const TTaken& t : taken)
        static_cast<TKeySignData&>(*GetAt(t.index)).AddAccidental(t.accidental);
}

} // namespace jx
