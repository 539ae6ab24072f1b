/*
 * Supplies what a plain score object does by default: it holds flags, an id and rows of ids that
 * wait to become pointers. The load hooks and the value queries do nothing or answer 0 or false
 * until a derived class overrides them. ResolveReferences looks each stored id up in a map and
 * hands the object found to the virtual ResolveReference. A counter shared by all objects moves
 * with each id change made through SetObjectId.
 */
#include "Core/CScoreObject.h"
#include "Core/CScoreIdTable.h"

#include <algorithm>
#include <atomic>

namespace jx {

namespace {

// Page scores are numbered on several threads at once.
std::atomic<std::uint64_t> g_scoreIdEpoch{0};

} // namespace

CScoreObject::CScoreObject(std::uint32_t tag, ScoreId id) : m_nTag(tag), m_nId(id) {}

void CScoreObject::SetObjectId(ScoreId id)
{
    // Setting the same id again leaves the epoch alone, so no index by id looks stale without
    // cause.
    if (id == m_nId)
        return;
    m_nId = id;
    // Relaxed order loses no increment, but a thread that sees the new epoch is not thereby sure
    // to see the new m_nId.
    g_scoreIdEpoch.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t CScoreObject::GetIdEpoch()
{
    return g_scoreIdEpoch.load(std::memory_order_relaxed);
}

CScoreObject::~CScoreObject() = default;

std::int32_t CScoreObject::GetCreationParam() const
{
    return 0;
}

std::int32_t CScoreObject::GetMidiTime() const
{
    return 0;
}

bool CScoreObject::IsSelected() const
{
    return m_bSelected != 0;
}

void CScoreObject::Select()
{
    m_bSelected = 1;
}

void CScoreObject::Deselect()
{
    m_bSelected = 0;
}

bool CScoreObject::IsHighlighted() const
{
    return m_bHighlighted != 0;
}

void CScoreObject::Highlight()
{
    m_bHighlighted = 1;
}

void CScoreObject::Unhighlight()
{
    m_bHighlighted = 0;
}

bool CScoreObject::IsCopyMarked() const
{
    return m_bCopyMarked != 0;
}

void CScoreObject::SetCopyMark(bool marked)
{
    m_bCopyMarked = marked ? 1 : 0;
}

bool CScoreObject::MarkCopyFromSelection()
{
    m_bCopyMarked = m_bSelected;
    return m_bCopyMarked != 0;
}

void CScoreObject::Read(CLnfReader&) {}

void CScoreObject::ResolveReference(CScoreObject&) {}

bool CScoreObject::DropIfEmpty(CEditTransaction*)
{
    return false;
}

void CScoreObject::AfterLoad() {}

void CScoreObject::Collect(std::vector<CScoreObject*>& objects)
{
    objects.push_back(this);
}

void CScoreObject::ResolveReferences(const CScoreIdMap& objects)
{
    // Index loops, so that a ResolveReference that touches the rows cannot
    // invalidate the walk.
    for (std::size_t row = 0; row < m_referenceRows.size(); ++row) {
        for (std::size_t k = 0; k < m_referenceRows[row].size(); ++k) {
            if (CScoreObject* found = objects.Find(m_referenceRows[row][k]))
                ResolveReference(*found);
        }
    }
}

bool CScoreObject::HasPendingReference(std::size_t row, ScoreId id) const
{
    // ResolveReferences leaves the rows filled, so an id still counts here after it was resolved.
    return row < m_referenceRows.size()
        && std::find(m_referenceRows[row].begin(), m_referenceRows[row].end(), id) != m_referenceRows[row].end();
}

ScoreId CScoreObject::GetOwnerReferenceId() const
{
    return !m_referenceRows.empty() && !m_referenceRows[0].empty() ? m_referenceRows[0][0] : kNoScoreId;
}

} // namespace jx
