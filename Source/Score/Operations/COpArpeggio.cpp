/*
 * Carries out arpeggio edits that can be undone: inserting, deleting, changing values and
 * connecting two of them. Constructors record a path of ids and objects through
 * ArpeggioCapturePath, and Do resolves that path before it changes anything, returning false when
 * a target is not found. Inverses copy the path and turn the edit round: insert and delete swap,
 * values trade places, and connect flips its flag.
 */
#include "Operations/COpArpeggio.h"

#include "Items/CArpeggioChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"

namespace jx {

namespace {

// The path of an arpeggio: its event's measure, the event and itself.
void ArpeggioCapturePath(CScoreAtomOperation& atom, IScorePathModel& score, CVerticalEventChunk& event,
                         ScoreId arpeggioId, CScoreObject* arpeggio, ScorePathIds& ids, ScorePathObjects& objects)
{
    // For an event outside a measure only the event and arpeggio levels are filled in.
    if (CMeasure* measure = event.GetMeasure())
        atom.CaptureMeasure(score, *measure, ids, objects);
    ids[pathChunk] = event.GetObjectId();
    objects[pathChunk] = &event;
    ids[pathChild] = arpeggioId;
    objects[pathChild] = arpeggio;
}

} // namespace

// ---- Insert and delete --------------------------------------------------------------------------

COpArpeggioIns::COpArpeggioIns(IScorePathModel& score, CVerticalEventChunk& event, ScoreId id, int kind)
    : m_nKind(kind)
{
    SetScore(&score);
    ArpeggioCapturePath(*this, score, event, id, nullptr, m_ids, m_objects);
    // The path ends at the event here, because the arpeggio does not exist yet; operations on an
    // existing arpeggio use depth 2.
    m_nDepth = 1;
}

bool COpArpeggioIns::Do()
{
    if (!EnsureResolved())
        return false;
    auto* event = dynamic_cast<CVerticalEventChunk*>(m_objects[pathChunk]);
    // An event carries one arpeggio, so an occupied event refuses the insert instead of losing
    // what it has.
    if (!event || event->GetArpeggio() || m_ids[pathChild] == kNoScoreId)
        return false;
    // The stored id is used again at every redo, so later operations that recorded this id can
    // find the new object.
    event->SetArpeggio(std::make_unique<CArpeggioChunk>(m_ids[pathChild], m_nKind));
    return true;
}

std::unique_ptr<CAtomOperation> COpArpeggioIns::CreateAtomInverse() const
{
    std::unique_ptr<COpArpeggioDel> inverse(new COpArpeggioDel());
    CopyPathTo(*inverse);
    // By the time the inverse runs the arpeggio exists, so its path reaches one level deeper.
    inverse->m_nDepth = 2;
    inverse->m_nKind = m_nKind;
    return inverse;
}

// The kind is kept because the inverse has to create an arpeggio after this one is gone.
COpArpeggioDel::COpArpeggioDel(IScorePathModel& score, CArpeggioChunk& arpeggio) : m_nKind(arpeggio.GetKind())
{
    SetScore(&score);
    if (CVerticalEventChunk* event = arpeggio.GetEvent())
        ArpeggioCapturePath(*this, score, *event, arpeggio.GetObjectId(), &arpeggio, m_ids, m_objects);
    m_nDepth = 2;
}

bool COpArpeggioDel::Do()
{
    if (!EnsureResolved())
        return false;
    auto* arpeggio = dynamic_cast<CArpeggioChunk*>(m_objects[pathChild]);
    if (!arpeggio)
        return false;
    arpeggio->DetachFromEvent(true);
    return true;
}

std::unique_ptr<CAtomOperation> COpArpeggioDel::CreateAtomInverse() const
{
    std::unique_ptr<COpArpeggioIns> inverse(new COpArpeggioIns());
    CopyPathTo(*inverse);
    // After the delete only the event can be looked up; the arpeggio's id stays in the path for
    // the insert to use.
    inverse->m_nDepth = 1;
    inverse->m_nKind = m_nKind;
    return inverse;
}

// ---- Values -------------------------------------------------------------------------------------

template <class Derived, class Value>
COpArpeggioValue<Derived, Value>::COpArpeggioValue(IScorePathModel& score, CArpeggioChunk& arpeggio, Value oldValue,
                                                   Value newValue)
    : m_oldValue(std::move(oldValue)), m_newValue(std::move(newValue))
{
    SetScore(&score);
    // An arpeggio that stands on no event leaves the path without a target.
    if (CVerticalEventChunk* event = arpeggio.GetEvent())
        ArpeggioCapturePath(*this, score, *event, arpeggio.GetObjectId(), &arpeggio, m_ids, m_objects);
    m_nDepth = 2;
}

template <class Derived, class Value>
CArpeggioChunk* COpArpeggioValue<Derived, Value>::ResolveArpeggio()
{
    return EnsureResolved() ? dynamic_cast<CArpeggioChunk*>(m_objects[pathChild]) : nullptr;
}

template <class Derived, class Value>
bool COpArpeggioValue<Derived, Value>::Do()
{
    CArpeggioChunk* arpeggio = ResolveArpeggio();
    if (!arpeggio)
        return false;
    // The setter is picked at compile time from the derived class, which needs only a static Set.
    Derived::Set(*arpeggio, m_newValue);
    return true;
}

template <class Derived, class Value>
std::unique_ptr<CAtomOperation> COpArpeggioValue<Derived, Value>::CreateAtomInverse() const
{
    std::unique_ptr<Derived> inverse(new Derived());
    CopyPathTo(*inverse);
    // A change from 0 to 3 turns into one from 3 to 0, so inverting twice gives the first
    // operation again.
    inverse->m_oldValue = m_newValue;
    inverse->m_newValue = m_oldValue;
    return inverse;
}

// The present playback value is read here as the old one, so the operation must be built before
// the value changes.
COpArpeggioProperty::COpArpeggioProperty(IScorePathModel& score, CArpeggioChunk& arpeggio, int value)
    : COpArpeggioValue(score, arpeggio, arpeggio.GetPlayback(), value)
{
}

void COpArpeggioProperty::Set(CArpeggioChunk& arpeggio, const int& value)
{
    arpeggio.SetPlaybackRaw(value);
}

// Top and bottom travel as one pair, so undo brings both back together.
COpArpeggioChangePitches::COpArpeggioChangePitches(IScorePathModel& score, CArpeggioChunk& arpeggio,
                                                   std::int32_t top, std::int32_t bottom)
    : COpArpeggioValue(score, arpeggio, {arpeggio.GetTop(), arpeggio.GetBottom()}, {top, bottom})
{
}

void COpArpeggioChangePitches::Set(CArpeggioChunk& arpeggio, const std::pair<std::int32_t, std::int32_t>& range)
{
    arpeggio.SetPitchRange(range.first, range.second);
}

// The template bodies stand in this source file, so each new value operation needs its own line
// here or it will not link.
template class COpArpeggioValue<COpArpeggioProperty, int>;
template class COpArpeggioValue<COpArpeggioChangePitches, std::pair<std::int32_t, std::int32_t>>;

// ---- Connect ------------------------------------------------------------------------------------

COpArpeggioConnect::COpArpeggioConnect(IScorePathModel& score, CArpeggioChunk& arpeggio, CArpeggioChunk& partner,
                                       bool connect)
    : m_bConnect(connect)
{
    SetScore(&score);
    // Cleared before the capture, since a partner without an event records nothing and must not
    // leave stray ids.
    m_partnerIds.fill(kNoScoreId);
    m_partnerObjects.fill(nullptr);
    if (CVerticalEventChunk* event = arpeggio.GetEvent())
        ArpeggioCapturePath(*this, score, *event, arpeggio.GetObjectId(), &arpeggio, m_ids, m_objects);
    if (CVerticalEventChunk* event = partner.GetEvent())
        ArpeggioCapturePath(*this, score, *event, partner.GetObjectId(), &partner, m_partnerIds, m_partnerObjects);
    m_nDepth = 2;
}

// The partner's path is a second set of pointers that the base class does not know, so it is
// dropped here as well.
void COpArpeggioConnect::ForgetTarget()
{
    CScoreAtomOperation::ForgetTarget();
    m_partnerObjects.fill(nullptr);
}

bool COpArpeggioConnect::Do()
{
    if (!EnsureResolved())
        return false;
    // The partner is looked up at every Do, as the own path is once stored.
    m_partnerObjects.fill(nullptr);
    // Ids alone are enough to find the partner, so the operation works even after its objects were
    // forgotten.
    if (!ResolvePath(m_pScore, m_partnerIds, m_partnerObjects))
        return false;
    auto* arpeggio = dynamic_cast<CArpeggioChunk*>(m_objects[pathChild]);
    auto* partner = dynamic_cast<CArpeggioChunk*>(m_partnerObjects[pathChild]);
    // One chain stands in one part and one system.
    if (!arpeggio || !partner || m_objects[pathPart] != m_partnerObjects[pathPart]
        || m_objects[pathSystem] != m_partnerObjects[pathSystem])
        return false;
    // Disconnecting acts only if the partner is still the lower neighbour. Otherwise the link is
    // left as it is, and the operation still counts as done.
    if (m_bConnect)
        arpeggio->ConnectTo(partner, true);
    else if (arpeggio->GetLower() == partner)
        arpeggio->ConnectTo(nullptr, true);
    return true;
}

// Only the partner's ids are handed over; its pointers start empty because Do looks them up
// anyway.
std::unique_ptr<CAtomOperation> COpArpeggioConnect::CreateAtomInverse() const
{
    std::unique_ptr<COpArpeggioConnect> inverse(new COpArpeggioConnect());
    CopyPathTo(*inverse);
    inverse->m_partnerIds = m_partnerIds;
    inverse->m_partnerObjects.fill(nullptr);
    inverse->m_bConnect = !m_bConnect;
    return inverse;
}

} // namespace jx
