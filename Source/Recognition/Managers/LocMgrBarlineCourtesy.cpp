// The room a line's end gives the next line's signatures: where the next
// system of the page opens a stave with another key or a time signature,
// the line before announces them after its last barline, whether or not
// the searches read them there.
#include "Managers/LocMgrBarline.h"

#include "Locator/LocPage.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

struct TOpening {
    const CLocMgrKeySign::TKeySignData* key = nullptr;
    const CLocMgrTimeSign::TTimeSignData* time = nullptr;
};

// The key and time signature a stave opens with: the clef, key and time
// that follow its left end closely, each close after the one before.
TOpening OpeningSignatures(const CLocPage& page, int stave)
{
    TOpening opening;
    const TStaveInfo* info = page.GetStaveInfo(stave);
    if (info == nullptr)
        return opening;
    struct TSign {
        CRect rect;
        const CLocMgr::TLocMgrData* key = nullptr;
        const CLocMgr::TLocMgrData* time = nullptr;
    };
    std::vector<TSign> signs;
    for (int k = 0; k < page.clefs.GetCount(); ++k)
        if (page.clefs.GetAt(k)->stave == stave)
            signs.push_back({page.clefs.GetAt(k)->rect});
    for (int k = 0; k < page.keySigns.GetCount(); ++k)
        if (page.keySigns.GetAt(k)->stave == stave)
            signs.push_back({page.keySigns.GetAt(k)->rect, page.keySigns.GetAt(k), nullptr});
    for (int k = 0; k < page.timeSigns.GetCount(); ++k)
        if (page.timeSigns.GetAt(k)->stave == stave)
            signs.push_back({page.timeSigns.GetAt(k)->rect, nullptr, page.timeSigns.GetAt(k)});
    std::sort(signs.begin(), signs.end(), [](const TSign& a, const TSign& b) { return a.rect.left < b.rect.left; });
    int reached = info->leftX;
    for (const TSign& sign : signs) {
        if (sign.rect.left - reached >= (reached == info->leftX ? 4 : 2) * info->spacing)
            break;
        reached = std::max(reached, static_cast<int>(sign.rect.right));
        if (sign.key != nullptr && opening.key == nullptr)
            opening.key = dynamic_cast<const CLocMgrKeySign::TKeySignData*>(sign.key);
        if (sign.time != nullptr && opening.time == nullptr)
            opening.time = dynamic_cast<const CLocMgrTimeSign::TTimeSignData*>(sign.time);
    }
    return opening;
}

int Width(const CLocMgr::TLocMgrData* entry) { return entry != nullptr ? entry->rect.Width() : 0; }

bool SameKey(const CLocMgrKeySign::TKeySignData* a, const CLocMgrKeySign::TKeySignData* b)
{
    const int countA = a != nullptr ? a->accidentalCount : 0, countB = b != nullptr ? b->accidentalCount : 0;
    return countA == countB && (countA == 0 || a->flat == b->flat);
}

} // namespace

std::vector<int> CLocMgrBarline::StavesOfSystem(int system) const
{
    const CPageResult* result = m_pPage->GetPageResult();
    std::vector<int> staves;
    for (int j = 0; result != nullptr && j < CLocPage::kMaxStaves && m_pPage->GetStaveInfo(j) != nullptr; ++j)
        if (result->FindSystemOfStave(j) == system)
            staves.push_back(j);
    return staves;
}

int CLocMgrBarline::CourtesyRoom(int stave, int x) const
{
    const CPageResult* result = m_pPage->GetPageResult();
    const TStaveInfo* info = m_pPage->GetStaveInfo(stave);
    const int system = result != nullptr ? result->FindSystemOfStave(stave) : -1;
    if (info == nullptr || system < 0)
        return 0;
    const std::vector<int> own = StavesOfSystem(system), next = StavesOfSystem(system + 1);
    const auto at = std::find(own.begin(), own.end(), stave);
    const std::size_t place = static_cast<std::size_t>(at - own.begin());
    if (at == own.end() || place >= next.size())
        return 0;
    // The key in force at x: the last one before it.
    const CLocMgrKeySign::TKeySignData* now = nullptr;
    for (int k = 0; k < m_pPage->keySigns.GetCount(); ++k) {
        const auto* key = dynamic_cast<const CLocMgrKeySign::TKeySignData*>(m_pPage->keySigns.GetAt(k));
        if (key != nullptr && key->stave == stave && key->rect.right <= x && (now == nullptr || key->rect.left > now->rect.left))
            now = key;
    }
    const TOpening then = OpeningSignatures(*m_pPage, next[place]);
    int room = 0;
    // A new key, after the naturals that cancel the old one's accidentals.
    if (!SameKey(now, then.key))
        room += Width(then.key) + Width(now) + info->spacing;
    // A line repeats no time signature it does not change.
    if (then.time != nullptr)
        room += Width(then.time) + info->spacing;
    return room > 0 ? room + info->spacing : 0;
}

} // namespace jx
