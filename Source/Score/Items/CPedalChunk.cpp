/*
 * Spreads a pedal mark over its staff group as copies and works out the controller changes that
 * the mark and its copies send. CPedalChunk brings its copies up to date when it is attached,
 * moved or asked to refresh its events, and deletes them when it is detached or destroyed. Owner
 * and copy point at each other, so the owner cuts the link with ForgetOwner before it deletes
 * them. A time set on a copy goes to the owner, which moves as a whole.
 */
#include "Items/CPedalChunk.h"

#include "Items/CChunkBox.h"
#include "Items/IScoreDrawContext.h"
#include "Items/PedalGroupCopies.h"
#include "Skeleton/CMeasure.h"

namespace jx {

// The counts cover four voices: 4 x 2 for down, 4 x 3 for change, 4 x 1 for up. They must agree
// with the group sizes used in the two functions below.
int PedalControlCount(PedalRole role)
{
    switch (role) {
    case PedalRole::down:
        return 8;
    case PedalRole::change:
        return 12;
    case PedalRole::up:
        return 4;
    case PedalRole::none:
        break;
    }
    return 0;
}

// Events are grouped by voice, so dividing by the group size gives the voice: for down, index 5 is
// 5 / 2 = 2; for change, 5 / 3 = 1.
int PedalControlVoice(PedalRole role, int index)
{
    switch (role) {
    case PedalRole::down:
        return (index / 2) % 4;
    case PedalRole::change:
        return (index / 3) % 4;
    default:
        return index % 4;
    }
}

// The last event of a voice's group carries the 127: index 5 is odd for down and 5 % 3 = 2 for
// change, so both give 127.
int PedalControlValue(PedalRole role, int index)
{
    switch (role) {
    case PedalRole::down:
        return index % 2 == 1 ? 127 : 0;
    case PedalRole::change:
        return index % 3 == 2 ? 127 : 0;
    default:
        return 0;
    }
}

// ---- Marks ------------------------------------------------------------------------------------

CPedalBaseChunk::CPedalBaseChunk(ScoreId id, std::uint32_t tag, std::uint16_t kind)
    : CSimpleMeasureChunk(id, tag, kDefaultPitch)
{
    // The kind must be set before UpdateWidth, which reads it.
    m_nKind = kind;
    UpdateWidth();
}

void CPedalBaseChunk::UpdateWidth()
{
    if (m_nKind == kKindDown)
        m_nWidth = 3;
    else if (m_nKind == kKindUp)
        m_nWidth = 2;
}

void CPedalBaseChunk::SetControlTime(CEditTransaction& transaction, CSystem* scoreSystem, int, int time)
{
    MovePedalItemToTime(*this, transaction, scoreSystem, time);
}

CPedalChunk::~CPedalChunk()
{
    // A copy's destructor calls ForgetVisitingCopy, which would erase from m_copies while that
    // list is being deleted. Cutting the link first prevents this.
    for (CMeasureChunk* copy : m_copies)
        static_cast<CVisitingPedalChunk*>(copy)->ForgetOwner();
    DeletePedalCopies(m_copies);
}

void CPedalChunk::UpdateVisitingPedals()
{
    UpdatePedalCopies(*this, m_copies,
                      [this](ScoreId id) { return std::make_unique<CVisitingPedalChunk>(id, *this); });
    // SetKind on the owner does not reach the copies, so they take its kind here; their role and
    // values follow from it.
    for (CMeasureChunk* copy : m_copies)
        static_cast<CVisitingPedalChunk*>(copy)->SetKind(m_nKind);
}

void CPedalChunk::RefreshControlEvents()
{
    // The copies must be current before events are made for them.
    UpdateVisitingPedals();
    SyncPedalEvents(*this, *this);
    for (CMeasureChunk* copy : m_copies)
        SyncPedalEvents(*copy, *static_cast<CVisitingPedalChunk*>(copy));
}

void CPedalChunk::ForgetVisitingCopy(const CMeasureChunk& copy)
{
    std::erase(m_copies, &copy);
}

bool CPedalChunk::AttachToMeasure(CMeasure* measure)
{
    // The base goes first, so that the copies are worked out from the new measure.
    const bool attached = CPedalBaseChunk::AttachToMeasure(measure);
    UpdateVisitingPedals();
    return attached;
}

bool CPedalChunk::DetachFromMeasure(CMeasure* measure)
{
    const bool detached = CPedalBaseChunk::DetachFromMeasure(measure);
    // Out of every measure the mark sends nothing: no copy may stay behind.
    if (detached) {
        for (CMeasureChunk* copy : m_copies)
            static_cast<CVisitingPedalChunk*>(copy)->ForgetOwner();
        DeletePedalCopies(m_copies);
    }
    return detached;
}

void CPedalChunk::SetPositionRaw(std::int32_t position)
{
    CPedalBaseChunk::SetPositionRaw(position);
    UpdateVisitingPedals();
}

void CPedalChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    const unsigned selected = IsSelected() ? chunkDrawSelected : 0u;
    context.BeginItemDraw(flags | selected, GetVoice());
    context.DrawPedalSign(box.anchorX, m_nPitch, m_nKind);
    context.EndItemDraw();
}

bool CPedalChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    if ((mode & 0x10u) && (mode & 0x10000u) && tool == 0)
        return true;
    if (extra & 1u)
        return true;
    // Delete mode: its own tools, or no tool (the mark itself goes).
    if ((mode & 0x40u) && (tool == 0 || tool == kToolDown || tool == kToolUp))
        return true;
    return (mode & 0x100u) != 0;
}

int CPedalChunk::GetToolId(CChunkBox*)
{
    // Kinds other than 1 count as pedal-up, as in GetRole.
    return m_nKind == kKindDown ? kToolDown : kToolUp;
}

CVisitingPedalChunk::CVisitingPedalChunk(ScoreId id, CPedalChunk& owner)
    : CPedalBaseChunk(id, kTag, owner.GetKind()), m_pOwner(&owner)
{
}

CVisitingPedalChunk::~CVisitingPedalChunk()
{
    // The owner is still set when the copy goes on its own; its list would otherwise keep a
    // dangling pointer.
    if (m_pOwner)
        m_pOwner->ForgetVisitingCopy(*this);
}

void CVisitingPedalChunk::SetControlTime(CEditTransaction& transaction, CSystem* scoreSystem, int index, int time)
{
    if (m_pOwner)
        m_pOwner->SetControlTime(transaction, scoreSystem, index, time);
}

CPedalChunk* InsertPedalMark(CEditTransaction& transaction, CMeasure& measure, std::int32_t position,
                             std::uint16_t kind)
{
    return dynamic_cast<CPedalChunk*>(CSimpleMeasureChunk::Insert(transaction, measure, CPedalChunk::kTag, kind, position));
}

} // namespace jx
