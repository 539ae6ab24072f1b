// Settings that every measure of a staff, or a range of them, takes at once:
// visibility, spacing and staff lines, head kinds of like notes, and the
// span markers that lie outside the staff's music.
#include "Skeleton/CStaff.h"

#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>

namespace jx {

namespace {

bool StaffSettingsHoldsEvent(const CMeasure& measure)
{
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (dynamic_cast<const CVerticalEventChunk*>(measure.GetChunk(i)))
            return true;
    return false;
}

} // namespace

bool CStaff::IsAnyMeasureShown() const
{
    return std::any_of(m_measures.begin(), m_measures.end(),
                       [](const CMeasure* measure) { return measure && measure->IsShown(); });
}

bool CStaff::IsAnyMeasureLaidOut() const
{
    return std::any_of(m_measures.begin(), m_measures.end(),
                       [](const CMeasure* measure) { return measure && measure->IsLaidOut(); });
}

void CStaff::HideAll(CEditTransaction& transaction)
{
    for (CMeasure* measure : m_measures)
        if (measure && measure->IsShown())
            measure->SetVisible(transaction, false);
}

void CStaff::ShowAll(CEditTransaction& transaction)
{
    for (CMeasure* measure : m_measures)
        if (measure && !measure->IsShown())
            measure->SetVisible(transaction, true);
}

void CStaff::ShowRange(CEditTransaction& transaction, std::size_t first, std::size_t last, bool addRest)
{
    for (std::size_t k = first; k <= last && k < m_measures.size(); ++k) {
        CMeasure* measure = m_measures[k];
        if (!measure || measure->IsShown())
            continue;
        measure->SetVisible(transaction, true);
        if (addRest)
            measure->AddWholeRest(transaction);
    }
}

void CStaff::SetGeometryAll(CEditTransaction& transaction, std::int32_t spaceAbove, std::int32_t spaceBelow,
                            std::int32_t lineSpacing)
{
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->SetGeometry(&transaction, spaceAbove, spaceBelow, lineSpacing);
}

void CStaff::SetLineSpacingRange(CEditTransaction& transaction, std::int32_t value, std::size_t first,
                                 std::size_t last)
{
    for (std::size_t k = first; k <= last && k < m_measures.size(); ++k)
        if (CMeasure* measure = m_measures[k])
            measure->SetParam(&transaction, measureParamLineSpacing, value);
}

void CStaff::SetLinesRange(CEditTransaction& transaction, std::size_t first, std::size_t last,
                           std::int32_t lineCount, std::int32_t topLineStep, std::int32_t hiddenLines)
{
    for (std::size_t k = first; k <= last && k < m_measures.size(); ++k)
        if (CMeasure* measure = m_measures[k]) {
            measure->SetParam(&transaction, measureParamLineCount, lineCount);
            measure->SetParam(&transaction, measureParamFirstLineStep, topLineStep);
            measure->SetParam(&transaction, measureParamHiddenLines, hiddenLines);
        }
}

void CStaff::SetSpaceAboveDirect(std::int32_t value)
{
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->SetParamDirect(measureParamSpaceAbove, value);
}

void CStaff::SetSpaceBelowDirect(std::int32_t value)
{
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->SetParamDirect(measureParamSpaceBelow, value);
}

void CStaff::SetLineSpacingDirect(std::int32_t value)
{
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->SetParamDirect(measureParamLineSpacing, value);
}

void CStaff::ApplyStemStep(CEditTransaction& transaction, const CNoteChunk& reference, int headKind)
{
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->ApplyStemStep(transaction, reference, headKind);
}

void CStaff::FixOuterSpanMarkers(CEditTransaction& transaction, std::vector<const CScoreObject*>* handled)
{
    for (CMeasure* measure : m_measures) {
        if (!measure)
            continue;
        measure->FixLeadingSpanMarkers(transaction, handled);
        if (StaffSettingsHoldsEvent(*measure))
            break;
    }
    for (auto it = m_measures.rbegin(); it != m_measures.rend(); ++it) {
        if (!*it)
            continue;
        (*it)->FixTrailingSpanMarkers(transaction, handled);
        if (StaffSettingsHoldsEvent(**it))
            break;
    }
}

} // namespace jx
