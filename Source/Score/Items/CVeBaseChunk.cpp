/*
 * Keeps the accidental tables before and after a measure item, and its link to a clef. SetClef is
 * where the link changes, so the clef's event list and the pointer stay in step, on destruction
 * too.
 */
#include "Items/CVeBaseChunk.h"

#include "Items/CClefChunk.h"
#include "Skeleton/CMeasure.h"

namespace jx {

CVeBaseChunk::CVeBaseChunk(ScoreId id, std::uint32_t tag) : CMeasureChunk(id, tag) {}

CVeBaseChunk::~CVeBaseChunk()
{
    SetClef(nullptr);
}

namespace {
// Octaves wrap into the table's 11 rows.
std::size_t VeBaseCellOctave(int diatonic)
{
    // Middle C, 35, gives row 5; 77 gives 11 and wraps to row 0.
    return static_cast<std::size_t>(((diatonic / 7) % 11 + 11) % 11);
}

std::size_t VeBaseCellLetter(int diatonic)
{
    return static_cast<std::size_t>((diatonic % 7 + 7) % 7);
}
} // namespace

std::int8_t& CVeBaseChunk::AccidentalCell(AccidentalTable& table, int diatonic)
{
    return table[VeBaseCellOctave(diatonic)][VeBaseCellLetter(diatonic)];
}

std::int32_t CVeBaseChunk::AccidentalCell(const AccidentalTable& table, int diatonic)
{
    return table[VeBaseCellOctave(diatonic)][VeBaseCellLetter(diatonic)];
}

void CVeBaseChunk::UpdateAccidentals(AccidentalTable& running)
{
    // The base has no notes to enter, so both states are equal and the running table goes on to
    // the next item unchanged.
    m_accidentalsBefore = running;
    m_accidentalsAfter = running;
}

void CVeBaseChunk::SetClef(CClefChunk* clef)
{
    if (m_pClef == clef)
        return;
    if (m_pClef)
        m_pClef->RemoveEvent(*this);
    m_pClef = clef;
    if (clef)
        clef->AddEvent(*this);
}

CClefChunk* CVeBaseChunk::GetClef() const
{
    if (m_pClef)
        return m_pClef;
    const CMeasure* measure = GetMeasure();
    if (measure && measure->GetStartClef())
        return measure->GetStartClef();
    return &CClefChunk::GetDefaultClef();
}

void CVeBaseChunk::CollectNotes(NoteKeyList&) const {}

} // namespace jx
