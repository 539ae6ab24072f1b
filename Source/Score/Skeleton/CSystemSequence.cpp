/*
 * Answers questions of time and place about a list of columns already unfolded into playing order.
 * Every time question walks the entries from the front and adds up lengths asked afresh from the
 * document's MIDI link, so its cost grows with the list. The entries hold plain pointers, so the
 * systems must outlive them or the list must be cleared first.
 */
#include "Skeleton/CSystemSequence.h"

#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"

#include <algorithm>

namespace jx {

void CSystemSequence::Clear(std::size_t capacity)
{
    m_entries.clear();
    m_entries.reserve(capacity);
}

CMidiSyncObject* CSystemSequence::GetMidiSystem(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size() || !m_entries[index].system)
        return nullptr;
    return m_entries[index].system->GetMidiPartner();
}

std::int64_t CSystemSequence::LengthOfEntry(std::size_t index) const
{
    const CSystem* system = m_entries[index].system;
    CMidiSyncObject* midi = system ? system->GetMidiPartner() : nullptr;
    if (!midi)
        return 0;
    const CPart* part = system->GetPart();
    const CScore* score = part ? part->GetScore() : nullptr;
    CScoreDocumentCore* document = score ? score->GetDocument() : nullptr;
    return document ? document->GetMidiLink().GetMidiSystemLength(*midi) : 0;
}

std::int64_t CSystemSequence::GetLengthBefore(int count) const
{
    std::int64_t sum = 0;
    // The sign is tested before the cast, since a negative count would otherwise turn into a huge
    // one.
    const std::size_t end = count <= 0 ? 0 : std::min(static_cast<std::size_t>(count), m_entries.size());
    for (std::size_t i = 0; i < end; ++i)
        sum += LengthOfEntry(i);
    return sum;
}

std::int64_t CSystemSequence::GetTotalLength() const
{
    return GetLengthBefore(static_cast<int>(m_entries.size()));
}

// With lengths 100, 50 and 100 the entries start at 0, 100 and 150: time 120 gives entry 1, and so
// does exactly 100. A negative time gives 0; an empty list gives -1.
int CSystemSequence::IndexAtTime(std::int64_t time) const
{
    std::int64_t before = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (time < before)
            return std::max(static_cast<int>(i) - 1, 0);
        before += LengthOfEntry(i);
    }
    return static_cast<int>(m_entries.size()) - 1;
}

int CSystemSequence::IndexOfSystem(const CSystem* system) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].system == system)
            return static_cast<int>(i);
    return -1;
}

int CSystemSequence::FindSystem(const CSystem* system, bool forward, bool backward) const
{
    if (!system)
        return -1;
    const int own = IndexOfSystem(system);
    if (own >= 0)
        return own;
    const CSystem* next = forward ? system->GetNextSystem() : nullptr;
    const CSystem* previous = backward ? system->GetPreviousSystem() : nullptr;
    while (next || previous) {
        // The later side is tried first in each step, so at equal distance the following system
        // wins.
        if (next) {
            if (const int index = IndexOfSystem(next); index >= 0)
                return index;
            next = next->GetNextSystem();
        }
        if (previous) {
            if (const int index = IndexOfSystem(previous); index >= 0)
                return index;
            previous = previous->GetPreviousSystem();
        }
    }
    return -1;
}

} // namespace jx
