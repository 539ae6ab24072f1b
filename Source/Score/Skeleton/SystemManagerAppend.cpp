/*
 * Joins a second part onto the end of a first one, leaving the second without systems. The page
 * images and formats move first, then the staves of both parts are paired and each side gets the
 * staves it lacks, so that both have the same rows. Only then do the systems change managers, the
 * two barlines at the seam become one, and each staff takes over its partner.
 */
#include "Skeleton/CSystemManager.h"

#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

#include <deque>
#include <utility>

namespace jx {

namespace {

// Staves that can carry on each other's measures.
bool AppendStavesCompatible(const CStaff& a, const CStaff& b)
{
    return a.GetOssiaKind() == b.GetOssiaKind() && a.IsPercussion() == b.IsPercussion() &&
           a.IsTablature() == b.IsTablature();
}

using AppendStaffPair = std::pair<CStaff*, CStaff*>;

// Lists the pairs from top to bottom, each staff once and at most one side null. Staves that do
// not match are not compared further along, so the direction matters: a normal staff against
// percussion above normal gives three rows from the top, but two from the bottom, where the normal
// staves meet first.
std::deque<AppendStaffPair> AppendPairStaves(const std::vector<CStaff*>& mine, const std::vector<CStaff*>& theirs,
                                             bool fromBottom)
{
    std::deque<AppendStaffPair> pairs;
    if (!fromBottom) {
        std::size_t i = 0, j = 0;
        for (; i < mine.size() && j < theirs.size(); ++i, ++j) {
            if (AppendStavesCompatible(*mine[i], *theirs[j])) {
                pairs.emplace_back(mine[i], theirs[j]);
            } else {
                pairs.emplace_back(mine[i], nullptr);
                pairs.emplace_back(nullptr, theirs[j]);
            }
        }
        for (; i < mine.size(); ++i)
            pairs.emplace_back(mine[i], nullptr);
        for (; j < theirs.size(); ++j)
            pairs.emplace_back(nullptr, theirs[j]);
        return pairs;
    }
    // From the bottom up: an unmatched staff of the other part ends up above
    // this part's staff.
    std::size_t i = mine.size(), j = theirs.size();
    for (; i > 0 && j > 0; --i, --j) {
        if (AppendStavesCompatible(*mine[i - 1], *theirs[j - 1])) {
            pairs.emplace_front(mine[i - 1], theirs[j - 1]);
        } else {
            pairs.emplace_front(mine[i - 1], nullptr);
            pairs.emplace_front(nullptr, theirs[j - 1]);
        }
    }
    for (; i > 0; --i)
        pairs.emplace_front(mine[i - 1], nullptr);
    for (; j > 0; --j)
        pairs.emplace_front(nullptr, theirs[j - 1]);
    return pairs;
}

} // namespace

void CSystemManager::ShiftPageImageIndices(int n)
{
    for (const auto& system : m_systems) {
        if (!system)
            continue;
        for (std::size_t slot = 0; slot < system->GetSlotCount(); ++slot) {
            CMeasure* measure = system->GetMeasure(slot);
            if (!measure || !measure->GetImageArea().HasArea())
                continue;
            const CImageArea& area = measure->GetImageArea();
            measure->SetImageArea(CImageArea(area.GetRect(), area.GetPage() + n));
        }
    }
}

void CSystemManager::Append(CSystemManager& other, bool fromBottom)
{
    if (m_systems.empty() || other.m_systems.empty() || &other == this)
        return;
    std::vector<CStaff*> mine, theirs;
    for (const auto& staff : m_staves)
        mine.push_back(staff.get());
    for (const auto& staff : other.m_staves)
        theirs.push_back(staff.get());
    std::deque<AppendStaffPair> pairs = AppendPairStaves(mine, theirs, fromBottom);

    // Each side gets a staff (with a measure in every column) where it lacks one.
    for (std::size_t j = 0; j < pairs.size(); ++j)
        if (!pairs[j].first) {
            // Going through the pairs in ascending order gives every earlier row its staff first,
            // so j is the new staff's row. The missing measures are made while each manager still
            // holds just its own columns.
            pairs[j].first = InsertStaff(0, pairs[j].second->GetOssiaKind(), j);
            pairs[j].first->CreateMissingMeasures();
        }
    for (std::size_t j = 0; j < pairs.size(); ++j)
        if (!pairs[j].second) {
            pairs[j].second = other.InsertStaff(0, pairs[j].first->GetOssiaKind(), j);
            pairs[j].second->CreateMissingMeasures();
        }

    // Taken before the systems move, because back() would then be the other part's last system.
    CBarlineChunk* seam = m_systems.back()->GetEndBarline();
    CSystem* joined = other.m_systems.front().get();
    CBarlineChunk* start = joined->GetStartBarline();
    m_systems.reserve(m_systems.size() + other.m_systems.size());
    for (auto& system : other.m_systems) {
        // Must come before the move, which leaves this pointer empty.
        system->SetSystemManager(this);
        m_systems.push_back(std::move(system));
    }
    other.m_systems.clear();
    ForgetSystemIds();
    other.ForgetSystemIds();
    // One barline at the seam, keeping the repeats and signs of both.
    if (seam && start) {
        seam->MergeFrom(*start);
        // A repeat that the second part opens with opens here too.
        if (BarlineOpensRepeat(start->GetKind()))
            seam->SetParamRaw(barlineParamKind, BarlineWithStartRepeat(seam->GetKind()));
        // The start barline has been merged into the seam by now and can go; the seam then serves
        // as end of one system and start of the next.
        joined->ClearBarline(true, nullptr);
        joined->SetBarline(true, seam, nullptr);
    }
    for (const auto& system : m_systems)
        if (CBarlineChunk* end = system->GetEndBarline())
            end->SetPart(m_pPart);
    if (CBarlineChunk* first = m_systems.front()->GetStartBarline())
        first->SetPart(m_pPart);
    Renumber();
    // Both sides are set in every pair by now, thanks to the two insertion loops.
    for (const AppendStaffPair& pair : pairs)
        pair.first->TakeOver(*pair.second);
}

void CPart::Append(CPart& other, bool fromBottom)
{
    if (!m_pManager || !other.m_pManager)
        return;
    // The size must be read before TakeFrom adds the other images: with 3 images here, the other
    // part's page 0 becomes page 3.
    other.m_pManager->ShiftPageImageIndices(m_pageImages.GetSize());
    m_pageImages.TakeFrom(other.m_pageImages);
    m_pageFormats.Append(other.m_pageFormats);
    m_pManager->Append(*other.m_pManager, fromBottom);
}

} // namespace jx
