/*
 * Keeps a stave's stems in packed slots and opens or closes gaps by copying whole records. The
 * page's beams refer to stems by slot number, so insertion and removal also pass the change on to
 * them. The median width and the pointer index are derived from the slots in use.
 */
#include "Locator/LocStave.h"

#include "Locator/LocPage.h"
#include "Locator/LocatorExceptions.h"
#include "Staves/StaveRecords.h"

#include <algorithm>

namespace jx {

CLocStave::CLocStave(CLocPage* page, int index) : m_stems(page), m_pPage(page), m_nIndex(index) {}

bool CLocStave::IsOssia() const { return m_params.staveInfo != nullptr && m_params.staveInfo->ossiaMark == 1; }

int CLocStave::SplitFlags() const { return m_params.staveInfo != nullptr ? m_params.staveInfo->splitFlags : 0; }

void CLocStave::CheckStemIndex(int index) const
{
    if (index < 0 || index >= kMaxStems)
        throw CLocExc_BadNumStem(index);
}

// The pointer names a slot, not a stem: after an insertion or removal at or below that slot it may
// show another stem.
CLocStem* CLocStave::GetStem(int index)
{
    CheckStemIndex(index);
    return &m_stems[static_cast<std::size_t>(index)];
}

const CLocStem* CLocStave::GetStem(int index) const
{
    CheckStemIndex(index);
    return &m_stems[static_cast<std::size_t>(index)];
}

void CLocStave::InsertStem(int index, const CLocStem& stem)
{
    // An index equal to the count appends; a full stave throws even for an index in use.
    if (index < 0 || index > m_nStemCount || m_nStemCount >= kMaxStems)
        throw CLocExc_BadNumStem(index);
    // Copied from the top down, so that each slot is read before it is overwritten.
    for (int k = m_nStemCount; k > index; --k)
        m_stems[static_cast<std::size_t>(k)] = m_stems[static_cast<std::size_t>(k - 1)];
    m_stems[static_cast<std::size_t>(index)] = stem;
    ++m_nStemCount;
    ShiftBeamRefs(index);
}

void CLocStave::InsertStemSorted(CLocStem& stem)
{
    if (m_nStemCount > kMaxStems - 2)
        return;
    int k = m_nStemCount;
    // The strict comparison puts a stem behind those with the same left edge: among edges 90, 60,
    // 30 a new 60 takes slot 2.
    for (; k > 0 && m_stems[static_cast<std::size_t>(k - 1)].rect.left < stem.rect.left; --k)
        m_stems[static_cast<std::size_t>(k)] = m_stems[static_cast<std::size_t>(k - 1)];
    m_stems[static_cast<std::size_t>(k)] = stem;
    ++m_nStemCount;
    // Set after the copy, which brought over the caller's old mark.
    m_stems[static_cast<std::size_t>(k)].inserted = 1;
    stem.inserted = 1;
    ShiftBeamRefs(k);
}

// The beams name their stems by slot: they follow every insertion and
// removal.
void CLocStave::ShiftBeamRefs(int slot)
{
    if (m_pPage != nullptr)
        m_pPage->beams.ShiftStemRefs(m_nIndex, slot, 0);
}

void CLocStave::RemoveStem(int index)
{
    if (index < 0 || index >= m_nStemCount)
        throw CLocExc_BadNumStem(index);
    // The beams are told before the later stems move into the slot.
    if (m_pPage != nullptr)
        m_pPage->beams.RemoveStemRefs(m_nIndex, index);
    for (int k = index; k + 1 < m_nStemCount; ++k)
        m_stems[static_cast<std::size_t>(k)] = m_stems[static_cast<std::size_t>(k + 1)];
    --m_nStemCount;
    m_stems[static_cast<std::size_t>(m_nStemCount)].Reset();
}

void CLocStave::SetMedianStemWidth()
{
    if (m_nStemCount < 1)
        return;
    std::vector<int> widths;
    for (int k = 0; k < m_nStemCount; ++k)
        widths.push_back(m_stems[static_cast<std::size_t>(k)].rect.Width());
    const auto middle = widths.begin() + m_nStemCount / 2;
    // Only the middle element needs its sorted place: widths 5, 2, 4, 3 have middle index 2 and
    // give 4.
    std::nth_element(widths.begin(), middle, widths.end());
    m_params.medianStemWidth = *middle;
}

void CLocStave::BuildStemIndex()
{
    // The entries are slot addresses, which stay put, so with an equal count they still fit even
    // if the stems changed places.
    if (static_cast<int>(m_stemIndex.size()) == m_nStemCount)
        return;
    m_stemIndex.clear();
    for (int k = 0; k < m_nStemCount; ++k)
        m_stemIndex.push_back(&m_stems[static_cast<std::size_t>(k)]);
}

} // namespace jx
