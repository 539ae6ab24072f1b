#include "Skeleton/CScoreLinker.h"

#include "Core/CReadObjects.h"
#include "Items/CArpeggioChunk.h"
#include "Items/CBarlineChunk.h"
#include "Items/CJumpChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

// What one part is made of, as list indexes; cells are [system][staff].
struct CScoreLinker::PartPlan {
    int part = -1;
    std::vector<int> staves;
    std::vector<int> systems;
    std::vector<std::vector<int>> cells;
    std::vector<int> barlines;   // systems + 1 of them, left to right
    std::vector<std::vector<int>> jumps;
    std::vector<std::vector<std::vector<int>>> items;   // [system][staff]
};

CScoreLinker::CScoreLinker(CScoreObjectList& objects) : CScoreLinker(objects, ReadObjectKeysOf(objects)) {}

CScoreLinker::CScoreLinker(CScoreObjectList& objects, ReadObjectKeys keys)
    : m_objects(objects), m_keys(std::move(keys)), m_index(ObjectIdsOf(objects, m_keys), -1)
{
    m_claimed.assign(objects.size(), false);
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i])
            m_index[m_keys[i].id] = static_cast<int>(i);
}

int CScoreLinker::Claim(ScoreId id, std::uint32_t tag)
{
    const int index = m_index.Find(id);
    if (id == kNoScoreId || index < 0)
        return -1;
    // An object a voice slot took already has left the list.
    const auto place = static_cast<std::size_t>(index);
    if (m_claimed[place] || !m_objects[place] || m_keys[place].tag != tag)
        return -1;
    m_claimed[place] = true;
    return index;
}

bool CScoreLinker::IsMeasureItem(int index)
{
    const auto place = static_cast<std::size_t>(index);
    const auto [known, added] = m_measureItemTags.try_emplace(m_keys[place].tag, false);
    if (added)
        known->second = dynamic_cast<const CMeasureChunk*>(m_objects[place].get()) != nullptr;
    return known->second;
}

BOOL CScoreLinker::Fail(const char* what, ScoreId id)
{
    m_strFailure.Format("%s %u is missing or claimed twice", what, static_cast<unsigned>(id));
    return FALSE;
}

BOOL CScoreLinker::PlanPart(ScoreId partId, PartPlan& plan)
{
    plan.part = Claim(partId, CPart::kTag);
    if (plan.part < 0)
        return Fail("part", partId);
    const auto& partRows = m_objects[static_cast<std::size_t>(plan.part)]->GetReferenceRows();
    if (partRows.size() < 2)
        return Fail("rows of part", partId);
    for (ScoreId id : partRows[0]) {
        plan.staves.push_back(Claim(id, CStaff::kTag));
        if (plan.staves.back() < 0)
            return Fail("staff", id);
    }
    for (ScoreId id : partRows[1]) {
        plan.systems.push_back(Claim(id, CSystem::kTag));
        if (plan.systems.back() < 0)
            return Fail("system", id);
    }
    const std::size_t staffCount = plan.staves.size();
    const std::size_t systemCount = plan.systems.size();
    if (staffCount == 0 || systemCount == 0)
        return Fail("staff or system of part", partId);
    for (int staff : plan.staves) {
        const auto& rows = m_objects[static_cast<std::size_t>(staff)]->GetReferenceRows();
        if (rows.size() < 2 || rows[1].size() != systemCount)
            return Fail("measure row of staff", m_objects[static_cast<std::size_t>(staff)]->GetObjectId());
    }
    ScoreId previousEnd = kNoScoreId;
    for (std::size_t k = 0; k < systemCount; ++k) {
        const CScoreObject& system = *m_objects[static_cast<std::size_t>(plan.systems[k])];
        const auto& rows = system.GetReferenceRows();
        if (rows.size() < 4 || rows[0].size() != staffCount || rows[2].size() != 2)
            return Fail("slots of system", system.GetObjectId());
        std::vector<int> cells;
        for (std::size_t s = 0; s < staffCount; ++s) {
            const ScoreId measureId = rows[0][s];
            // Both sides of a cell must name the same measure.
            const auto& staffRows = m_objects[static_cast<std::size_t>(plan.staves[s])]->GetReferenceRows();
            if (staffRows[1][k] != measureId)
                return Fail("measure of both staff and system", measureId);
            // A measure whose record is gone leaves its cell empty for the
            // staff to fill; one claimed twice or of another kind is damage.
            if (m_index.Find(measureId) < 0) {
                cells.push_back(-1);
                continue;
            }
            cells.push_back(Claim(measureId, CMeasure::kTag));
            if (cells.back() < 0)
                return Fail("measure", measureId);
        }
        plan.cells.push_back(std::move(cells));
        const ScoreId startId = rows[2][0];
        if (k == 0) {
            plan.barlines.push_back(Claim(startId, CBarlineChunk::kTag));
            if (plan.barlines.back() < 0)
                return Fail("barline", startId);
        } else if (startId != previousEnd) {
            return Fail("shared barline", startId);
        }
        previousEnd = rows[2][1];
        plan.barlines.push_back(Claim(previousEnd, CBarlineChunk::kTag));
        if (plan.barlines.back() < 0)
            return Fail("barline", previousEnd);
    }
    // Jump signs and items whose objects are not there are left out.
    for (int barline : plan.barlines) {
        std::vector<int> jumps;
        for (ScoreId id : m_objects[static_cast<std::size_t>(barline)]->GetReferenceRows()[2])
            if (const int jump = Claim(id, CJumpChunk::kTag); jump >= 0)
                jumps.push_back(jump);
        plan.jumps.push_back(std::move(jumps));
    }
    for (const auto& cells : plan.cells) {
        std::vector<std::vector<int>> systemItems;
        for (int measure : cells) {
            std::vector<int> items;
            if (measure < 0) {
                systemItems.push_back(std::move(items));
                continue;
            }
            for (ScoreId id : m_objects[static_cast<std::size_t>(measure)]->GetReferenceRows()[2]) {
                const int found = m_index.Find(id);
                if (found < 0 || !IsMeasureItem(found))
                    continue;
                if (const int item = Claim(id, m_keys[static_cast<std::size_t>(found)].tag); item >= 0)
                    items.push_back(item);
            }
            systemItems.push_back(std::move(items));
        }
        plan.items.push_back(std::move(systemItems));
    }
    return TRUE;
}

BOOL CScoreLinker::PlanSignatures(const std::vector<PartPlan>& plans)
{
    // Which part's systems, or which staff's measures, a signature serves:
    // the first record that names it decides.
    std::unordered_map<ScoreId, std::size_t> timeOwners;
    std::unordered_map<ScoreId, std::pair<std::size_t, std::size_t>> keyOwners;
    const auto named = [this](ScoreId id, std::uint32_t tag) {
        const int found = m_index.Find(id);
        return found >= 0 && !m_claimed[static_cast<std::size_t>(found)] &&
               m_keys[static_cast<std::size_t>(found)].tag == tag;
    };
    const auto signatureOf = [this](int index) {
        const auto& rows = m_objects[static_cast<std::size_t>(index)]->GetReferenceRows();
        return rows.size() > 3 && !rows[3].empty() ? rows[3][0] : kNoScoreId;
    };
    for (std::size_t p = 0; p < plans.size(); ++p) {
        const PartPlan& plan = plans[p];
        for (std::size_t k = 0; k < plan.systems.size(); ++k) {
            const ScoreId id = signatureOf(plan.systems[k]);
            if (id != kNoScoreId &&
                (!named(id, CTimeSignatureChunk::kTag) || timeOwners.emplace(id, p).first->second != p))
                return Fail("time signature", id);
            for (std::size_t s = 0; s < plan.cells[k].size(); ++s) {
                if (plan.cells[k][s] < 0)
                    continue;
                const ScoreId key = signatureOf(plan.cells[k][s]);
                if (key == kNoScoreId)
                    continue;
                const std::pair<std::size_t, std::size_t> staff(p, s);
                if (!named(key, CKeySignatureChunk::kTag) || keyOwners.emplace(key, staff).first->second != staff)
                    return Fail("key signature", key);
            }
        }
    }
    return TRUE;
}

template <typename T>
T* CScoreLinker::Release(int index)
{
    return static_cast<T*>(m_objects[static_cast<std::size_t>(index)].release());
}

std::unique_ptr<CPart> CScoreLinker::BuildPart(const PartPlan& plan, CScore& score)
{
    std::unique_ptr<CPart> part(Release<CPart>(plan.part));
    part->SetScore(&score);
    part->CreateSystemManager(&score);
    CSystemManager& manager = *part->GetSystemManager();
    const std::size_t systemCount = plan.systems.size();
    for (std::size_t s = 0; s < plan.staves.size(); ++s) {
        std::unique_ptr<CStaff> staff(Release<CStaff>(plan.staves[s]));
        staff->Init(&manager, static_cast<int>(s), systemCount);
        manager.SetStaffAt(s, std::move(staff));
    }
    for (std::size_t k = 0; k < systemCount; ++k) {
        std::unique_ptr<CSystem> system(Release<CSystem>(plan.systems[k]));
        system->SetSystemManager(&manager);
        CSystem& column = *system;
        manager.SetSystemAt(k, std::move(system));
        for (std::size_t s = 0; s < plan.staves.size(); ++s) {
            if (plan.cells[k][s] < 0)
                continue;
            std::unique_ptr<CMeasure> measure(Release<CMeasure>(plan.cells[k][s]));
            CStaff& staff = *manager.GetStaff(static_cast<int>(s));
            measure->SetStaff(&staff);
            staff.PutMeasure(k, measure.get());
            for (int item : plan.items[k][s])
                measure->InsertChunk(std::unique_ptr<CMeasureChunk>(Release<CMeasureChunk>(item)));
            column.PutMeasure(s, std::move(measure));
        }
    }
    for (std::size_t s = 0; s < plan.staves.size(); ++s)
        manager.GetStaff(static_cast<int>(s))->FillMissingMeasures();
    LinkSpans(*part);
    for (std::size_t b = 0; b < plan.barlines.size(); ++b) {
        // Held by the columns from here on, never by a list again.
        CBarlineChunk* barline = Release<CBarlineChunk>(plan.barlines[b]);
        barline->SetPart(part.get());
        for (int jump : plan.jumps[b])
            CJumpChunk::AttachToBarline(std::unique_ptr<CJumpChunk>(Release<CJumpChunk>(jump)), *barline);
        if (b < systemCount)
            manager.GetSystem(b)->SetBarline(true, barline, nullptr);
        if (b > 0)
            manager.GetSystem(b - 1)->SetBarline(false, barline, nullptr);
    }
    return part;
}

void CScoreLinker::LinkSpans(CPart& part)
{
    // Each staff takes the span data its record lists, in that order; data
    // no staff lists, or of another kind, stays behind.
    CSystemManager& manager = *part.GetSystemManager();
    for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
        CStaff& staff = *manager.GetStaff(static_cast<int>(s));
        const auto& rows = staff.GetReferenceRows();
        if (rows.size() < 3)
            continue;
        for (ScoreId id : rows[2]) {
            const int found = m_index.Find(id);
            if (found < 0)
                continue;
            CScoreObject* object = m_objects[static_cast<std::size_t>(found)].get();
            if (!dynamic_cast<CLongChunkData*>(object))
                continue;
            if (const int index = Claim(id, m_keys[static_cast<std::size_t>(found)].tag); index >= 0)
                Release<CLongChunkData>(index)->SetOwner(&staff);
        }
    }
}

void CScoreLinker::ResolveSpans(CPart& part)
{
    // Spans and markers find each other by id; a marker whose span is not
    // there, or a span whose markers are not, stays unlinked.
    std::vector<CScoreObject*> linked;
    part.Collect(linked);
    // One walk over the objects reads their ids and sorts them out: a large
    // score does not fit the processor's caches, and every walk fetches it
    // all again.
    std::vector<ScoreId> ids(linked.size());
    std::vector<CScoreObject*> spans;
    std::vector<CScoreObject*> markers;
    std::vector<CScoreObject*> arpeggios;
    for (std::size_t i = 0; i < linked.size(); ++i) {
        CScoreObject* object = linked[i];
        ids[i] = object->GetObjectId();
        // Notes, chords, rests and their events, most of a score, are none
        // of these: their tag says so without a walk up the class tree.
        const std::uint32_t tag = object->GetTag();
        if (tag == CNoteChunk::kTag || tag == CStemChunk::kTag || tag == CRestChunk::kTag ||
            tag == CVerticalEventChunk::kTag)
            continue;
        if (dynamic_cast<CLongChunkData*>(object))
            spans.push_back(object);
        else if (dynamic_cast<CLongChunkEnd*>(object))
            markers.push_back(object);
        else if (dynamic_cast<CArpeggioChunk*>(object))
            arpeggios.push_back(object);
    }
    CScoreIdMap map(ids, nullptr);
    for (std::size_t i = 0; i < linked.size(); ++i)
        map[ids[i]] = linked[i];
    for (CScoreObject* object : spans)
        object->ResolveReferences(map);
    for (CScoreObject* object : markers)
        object->ResolveReferences(map);
    // Arpeggios find their neighbours on the other staves of the part.
    for (CScoreObject* object : arpeggios)
        object->ResolveReferences(map);
}

BOOL CScoreLinker::Link(const std::vector<ScoreId>& partIds, CScore& score, std::vector<std::unique_ptr<CPart>>& parts)
{
    std::vector<PartPlan> plans(partIds.size());
    for (std::size_t p = 0; p < partIds.size(); ++p)
        if (!PlanPart(partIds[p], plans[p]))
            return FALSE;
    if (!PlanSignatures(plans))
        return FALSE;
    for (const PartPlan& plan : plans)
        parts.push_back(BuildPart(plan, score));
    // Voice items belong to no list of their own: once every claimed object
    // has its place, each event takes the ones its record names.
    CReadObjects unclaimed(m_objects, m_keys);
    for (const auto& part : parts) {
        std::vector<CVerticalEventChunk*> events;
        part->GetSystemManager()->CollectEvents(events);
        for (CVerticalEventChunk* event : events)
            event->AdoptVoices(unclaimed);
    }
    for (const auto& part : parts)
        ResolveSpans(*part);
    return LinkTimeSignatures(parts) && LinkKeySignaturesAndClefs(parts);
}

BOOL CScoreLinker::LinkTimeSignatures(const std::vector<std::unique_ptr<CPart>>& parts)
{
    // A time signature serves a run of systems: the first that names it
    // takes it out of the list, the others find it here.
    std::unordered_map<ScoreId, CTimeSignatureChunk*> taken;
    for (const auto& part : parts) {
        CSystemManager& manager = *part->GetSystemManager();
        for (std::size_t k = 0; k < manager.GetSystemCount(); ++k) {
            CSystem& system = *manager.GetSystem(k);
            const auto& rows = system.GetReferenceRows();
            const ScoreId id = rows.size() > 3 && !rows[3].empty() ? rows[3][0] : kNoScoreId;
            CTimeSignatureChunk* timeSignature = nullptr;
            if (const auto found = taken.find(id); found != taken.end()) {
                timeSignature = found->second;
            } else if (const int index = Claim(id, CTimeSignatureChunk::kTag); index >= 0) {
                timeSignature = Release<CTimeSignatureChunk>(index);
                taken[id] = timeSignature;
            }
            // Named, and checked when planned, yet gone: a voice slot of a
            // damaged file took it.
            if (!timeSignature && id != kNoScoreId)
                return Fail("time signature", id);
            if (timeSignature)
                timeSignature->AddSystem(system, false);
        }
        // The events' times follow from their voices and the meters.
        for (std::size_t k = 0; k < manager.GetSystemCount(); ++k)
            manager.GetSystem(k)->RecalcTimes();
    }
    return TRUE;
}

BOOL CScoreLinker::LinkKeySignaturesAndClefs(const std::vector<std::unique_ptr<CPart>>& parts)
{
    // As time signatures: the first measure that names one takes it out of
    // the list, the others find it here.
    std::unordered_map<ScoreId, CKeySignatureChunk*> taken;
    for (const auto& part : parts) {
        CSystemManager& manager = *part->GetSystemManager();
        for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
            CStaff& staff = *manager.GetStaff(static_cast<int>(s));
            for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k) {
                CMeasure* measure = staff.GetMeasure(k);
                if (!measure)
                    continue;
                const auto& rows = measure->GetReferenceRows();
                const ScoreId id = rows.size() > 3 && !rows[3].empty() ? rows[3][0] : kNoScoreId;
                CKeySignatureChunk* keySignature = nullptr;
                if (const auto found = taken.find(id); found != taken.end()) {
                    keySignature = found->second;
                } else if (const int index = Claim(id, CKeySignatureChunk::kTag); index >= 0) {
                    keySignature = Release<CKeySignatureChunk>(index);
                    taken[id] = keySignature;
                }
                if (!keySignature && id != kNoScoreId)
                    return Fail("key signature", id);
                if (keySignature)
                    keySignature->AddMeasure(*measure);
            }
        }
    }
    // Chained once every measure has its key signature: a damaged file may
    // let staves share one, which a chain may delete.
    for (const auto& part : parts) {
        CSystemManager& manager = *part->GetSystemManager();
        for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
            manager.GetStaff(static_cast<int>(s))->ChainKeysAndClefs();
            manager.GetStaff(static_cast<int>(s))->UpdateDynamicsChain();
        }
    }
    return TRUE;
}

} // namespace jx
