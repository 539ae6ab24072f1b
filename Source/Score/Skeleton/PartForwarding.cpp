// Part operations that the system manager carries out on every staff or
// system, and the passes over the part's measures that need nothing more.
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

// Does nothing for a part that has no manager. The other forwards here test the pointer in the
// same way, so callers need no test of their own.
void CPart::SetAccelerandoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                 std::int32_t kind)
{
    if (m_pManager)
        m_pManager->SetAccelerandoValues(transaction, begin, end, kind);
}

void CPart::SetHairpinValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end, std::int32_t kind)
{
    if (m_pManager)
        m_pManager->SetHairpinValues(transaction, begin, end, kind);
}

void CPart::SetSlurValues(CEditTransaction& transaction, std::int32_t value, bool on)
{
    if (m_pManager)
        m_pManager->SetSlurValues(transaction, value, on);
}

void CPart::SetTrillValue(CEditTransaction& transaction, std::int32_t value)
{
    if (m_pManager)
        m_pManager->SetTrillValue(transaction, value);
}

void CPart::SetDynamicMarkVolume(CEditTransaction& transaction, int volume, int kind)
{
    if (m_pManager)
        m_pManager->SetDynamicSymbolVolume(transaction, volume, kind);
}

void CPart::SetTempoMarkValue(CEditTransaction& transaction, int value, int kind)
{
    if (m_pManager)
        m_pManager->SetTempoMarkValue(transaction, value, kind);
}

// A part without a manager gives false, the same value the manager itself may return, so the
// result alone does not tell the two cases apart. The three methods that follow behave alike.
bool CPart::SmoothTempoMarks(CEditTransaction& transaction, double factor)
{
    return m_pManager && m_pManager->SmoothTempoMarks(transaction, factor);
}

bool CPart::SmoothVelocities(CEditTransaction& transaction, double factor)
{
    return m_pManager && m_pManager->SmoothVelocities(transaction, factor);
}

bool CPart::DeleteRubatos(CEditTransaction& transaction)
{
    return m_pManager && m_pManager->DeleteRubatos(transaction);
}

bool CPart::ResetVelocities(CEditTransaction& transaction)
{
    return m_pManager && m_pManager->ResetVelocities(transaction);
}

void CPart::CreateTupletsByPattern(CEditTransaction& transaction, const CString& pattern, int mode, int voice,
                                   std::int32_t actual, std::int32_t normal, const CString& text)
{
    if (m_pManager)
        m_pManager->CreateTupletsByPattern(transaction, pattern, mode, voice, actual, normal, text);
}

// The selection is dropped after the split whatever the manager did, since the call reports no
// result that could be tested.
void CPart::SplitVoices(CEditTransaction& transaction)
{
    if (!m_pManager)
        return;
    m_pManager->SplitVoices(transaction);
    DeselectAll();
}

void CPart::DeleteMarked(CEditTransaction& transaction)
{
    if (!m_pManager)
        return;
    // The manager deletes what is selected, so the selection may be cleared only afterwards. In
    // the other order there would be nothing left to delete.
    m_pManager->DeleteSelection(transaction);
    DeselectAll();
}

void CPart::RemoveRedundantClefs(CEditTransaction& transaction)
{
    if (m_pManager)
        m_pManager->RemoveRedundantClefs(transaction);
}

// The 400 in the parameter is not enforced by the language, as an array parameter is a plain
// pointer. The caller has to see to the size of the array.
void CPart::DeleteVoiceContent(CEditTransaction& transaction, const int flags[400])
{
    if (m_pManager)
        m_pManager->ClearUnusedVoices(transaction, flags);
}

// The list is not cleared at this level, and without a manager it keeps whatever the caller had
// put in it.
void CPart::CollectMeasures(std::vector<CMeasure*>& list, int first, int last, int staffIndex) const
{
    if (m_pManager)
        m_pManager->CollectMeasures(list, first, last, staffIndex);
}

void CPart::SelectSystemRange(IScoreSelectionSink& selection, int first, int last, int staffIndex)
{
    if (m_pManager)
        m_pManager->SelectRange(selection, first, last, staffIndex);
}

void CPart::CollectSelectedMeasures(IScoreSelectionSink& selection)
{
    if (m_pManager)
        m_pManager->CollectSelectedMeasures(selection);
}

void CPart::UnhighlightAll()
{
    if (m_pManager)
        m_pManager->UnhighlightAll();
}

// Closing step of the editing calls here that use up the selection. It has no transaction, so no
// undo operation is handed over for it.
void CPart::DeselectAll()
{
    if (m_pManager)
        m_pManager->DeselectAll();
}

void CPart::DrawPrepare(IScoreDrawContext& context)
{
    if (m_pManager)
        m_pManager->DrawPrepare(context);
}

void CPart::ClearPermanentVoices(CEditTransaction& transaction)
{
    if (!m_pManager)
        return;
    m_pManager->ClearPermanentVoices(transaction);
    DeselectAll();
}

// Goes staff by staff instead of through one manager call, and does not end with DeselectAll as
// BeamSelection and SwapStems do.
void CPart::MoveSelection(CEditTransaction& transaction, int steps, int staffDelta)
{
    if (!m_pManager)
        return;
    for (std::size_t i = 0; i < m_pManager->GetStaffCount(); ++i)
        m_pManager->GetStaff(static_cast<int>(i))->MoveSelection(transaction, steps, staffDelta);
}

void CPart::BeamSelection(CEditTransaction& transaction)
{
    if (!m_pManager)
        return;
    m_pManager->BeamSelection(transaction);
    DeselectAll();
}

// The selection is dropped only when the manager reports true. After false it stays, so the user
// can correct it and try again.
void CPart::AlignSelectedChords(CEditTransaction& transaction)
{
    if (m_pManager && m_pManager->AlignSelectedChords(transaction))
        DeselectAll();
}

void CPart::ToggleHalfBeamDirection(CEditTransaction& transaction)
{
    if (!m_pManager)
        return;
    m_pManager->ToggleHalfBeams(transaction);
    DeselectAll();
}

void CPart::SwapStems(CEditTransaction& transaction)
{
    if (!m_pManager)
        return;
    m_pManager->SwapStems(transaction);
    DeselectAll();
}

// Takes no transaction and expects a ready id, unlike InsertStaff, which draws an id and goes
// through an operation. Mind the argument order: the index is second here but last in the
// manager's call. Null comes back when there is no manager.
CStaff* CPart::InsertStaffRaw(ScoreId id, std::size_t index, std::int32_t ossiaKind)
{
    return m_pManager ? m_pManager->InsertStaff(id, ossiaKind, index) : nullptr;
}

} // namespace jx
