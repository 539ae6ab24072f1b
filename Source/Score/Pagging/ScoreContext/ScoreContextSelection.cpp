// Selections the controller builds from whole systems or from the marks
// left on the score's items.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CScoreSelection.h"
#include "Items/CMeasureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

// ---- Selections ------------------------------------------------------------------------------------

namespace {

// Every item and measure of the part: selected flags off, hover marks off.
void ScoreContextClearPartMarks(CPart& part, bool selected, bool hover)
{
    // A part without a system manager has no measures to reach, so it is left as it is.
    CSystemManager* manager = part.GetSystemManager();
    if (!manager)
        return;
    for (std::size_t s = 0; s < manager->GetStaffCount(); ++s) {
        CStaff* staff = manager->GetStaff(static_cast<int>(s));
        // The staff is tested in the loop condition, so a missing staff is passed over without
        // asking for measures.
        for (std::size_t k = 0; staff && k < manager->GetSystemCount(); ++k) {
            CMeasure* measure = staff->GetMeasure(k);
            if (!measure)
                continue;
            // The chords, rests and notes of the measure's events and its key
            // signature carry marks of their own.
            if (selected)
                measure->DeselectAll();
            if (hover)
                measure->UnhighlightAll();
        }
    }
}

} // namespace

// Works on the current part alone; the selection object and its lists are not touched.
void CScoreContext::ClearPartMarks(bool selected, bool hover)
{
    if (m_pPart)
        ScoreContextClearPartMarks(*m_pPart, selected, hover);
}

// Replaces the selection by the systems first to last of the current part, on the staff of the
// current strip, or staff 0 without a strip.
void CScoreContext::SelectSystemRange(int first, int last)
{
    ResyncIfStale();
    if (!m_pPart || !m_pScore)
        return;
    if (m_pSelection) {
        // The flags are cleared through the old selection, so this must happen before it is
        // released.
        m_pSelection->ClearSelectedFlags();
        m_pSelection.reset();
    }
    // Selected flags go off in the current part, hover marks in every part of the score.
    ScoreContextClearPartMarks(*m_pPart, true, false);
    for (std::size_t p = 0; p < m_pScore->GetPartCount(); ++p)
        ScoreContextClearPartMarks(*m_pScore->GetPart(p), false, true);

    const int staffIndex = m_pStrip ? m_pStrip->GetStaffIndex() : 0;
    ResyncIfStale();
    const CRect rect;
    // A pending selection that is already waiting is taken as it is, and the range is then not
    // applied.
    if (!m_pPendingSelection) {
        m_pPendingSelection = std::make_unique<CScoreSelection>();
        m_pPart->SelectSystemRange(*m_pPendingSelection, first, last, staffIndex);
        if (m_pPendingSelection->IsEmpty())
            m_pPendingSelection.reset();
    }
    // The move empties the pending pointer. If the range held nothing, the context is left without
    // a selection, not with an empty one.
    m_pSelection = std::move(m_pPendingSelection);
    if (m_pSelection) {
        m_pSelection->MarkSelected();
        m_pSelection->SetRect(rect);
    }
}

// Shared way to swap the selection: the old flags go off, the callback fills a fresh object, and
// the items are marked only after that. Returns null when nothing was collected. The returned
// pointer stays owned by the context and ends with the next replacement.
CScoreSelection* CScoreContext::ReplaceSelection(const std::function<void(CScoreSelection&)>& fill)
{
    if (m_pSelection) {
        m_pSelection->ClearSelectedFlags();
        m_pSelection.reset();
    }
    // Dropped so that a waiting selection cannot take the place of the one filled here.
    m_pPendingSelection.reset();
    auto selection = std::make_unique<CScoreSelection>();
    fill(*selection);
    if (selection->IsEmpty())
        return nullptr;
    m_pSelection = std::move(selection);
    m_pSelection->MarkSelected();
    return m_pSelection.get();
}

// Unlike SelectSystemRange, takes the staff from the caller and does not use a pending selection.
CScoreSelection* CScoreContext::SelectRange(int first, int last, int staff)
{
    ResyncIfStale();
    if (!m_pPart)
        return nullptr;
    return ReplaceSelection([&](CScoreSelection& selection) { m_pPart->SelectSystemRange(selection, first, last, staff); });
}

CScoreSelection* CScoreContext::SelectAllSystems()
{
    ResyncIfStale();
    if (!m_pScore)
        return nullptr;
    // The parts fill one common selection, so it can span the whole score.
    return ReplaceSelection([&](CScoreSelection& selection) {
        for (std::size_t p = 0; p < m_pScore->GetPartCount(); ++p)
            if (CPart* part = m_pScore->GetPart(p)) {
                ScoreContextClearPartMarks(*part, false, true);
                part->SelectSystemRange(selection, -1, -1, -1);
            }
    });
}

// Goes the other way round from the methods above: the marks on the items are the source and the
// selection is built from them. That is why the old selection's flags are not cleared first.
void CScoreContext::RebuildSelectionFromMarks()
{
    ResyncIfStale();
    if (!m_pScore)
        return;
    // Kept aside because the old selection is released before the new one gets its rectangle.
    const CRect rect = m_pSelection ? m_pSelection->GetRect() : CRect();
    if (m_pSelection)
        m_pSelection->ClearBoxes();
    if (!m_pPendingSelection) {
        m_pPendingSelection = std::make_unique<CScoreSelection>();
        for (std::size_t p = 0; p < m_pScore->GetPartCount(); ++p)
            m_pScore->GetPart(p)->CollectSelectedMeasures(*m_pPendingSelection);
        if (m_pPendingSelection->IsEmpty())
            m_pPendingSelection.reset();
    }
    m_pSelection.reset();
    if (m_pPendingSelection) {
        // Copies the pending selection, which therefore stays in place and is used again by a
        // later call until something drops it.
        m_pSelection = std::make_unique<CScoreSelection>(*m_pPendingSelection);
        m_pSelection->SetRect(rect);
    }
}

} // namespace jx
