/*
 * Builds a small owned tree of score objects, finds objects in it by id and changes it through two
 * undoable operations. An operation captures the path to a measure when constructed, resolves that
 * path again in Do, and only then touches the chunk. Inverses copy the path and swap or flip what
 * the operation does, so applying one after the other can be checked by comparing dumps. Parent
 * links are raw pointers into objects held by unique_ptr, which stay put when the vectors grow.
 */
#include "Support/TestScoreModel.h"

#include "Core/CScoreDocumentCore.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace jx::test {

// Ids are drawn from the document in building order: part, staves, then each system with its
// measures, chunks and children. One staff, one system and one chunk per measure use six ids.
CTestScoreModel::CTestScoreModel(CScoreDocumentCore& document, int staves, int systems, int chunksPerMeasure)
{
    auto part = std::make_unique<CTestPart>(document.NextObjectId());
    for (int i = 0; i < staves; ++i)
        part->staves.push_back(std::make_unique<CTestStaff>(document.NextObjectId(), part.get()));
    for (int s = 0; s < systems; ++s) {
        auto system = std::make_unique<CTestSystem>(document.NextObjectId(), part.get());
        // Measures are added in staff order, so a measure's index in its system equals its staff's
        // index; Measure() relies on that.
        for (auto& staff : part->staves) {
            auto measure = std::make_unique<CTestMeasure>(document.NextObjectId(), system.get(), staff.get());
            for (int c = 0; c < chunksPerMeasure; ++c) {
                auto chunk = std::make_unique<CTestChunk>(document.NextObjectId());
                chunk->children.push_back(std::make_unique<CTestChunk>(document.NextObjectId()));
                measure->chunks.push_back(std::move(chunk));
            }
            system->measures.push_back(std::move(measure));
        }
        part->systems.push_back(std::move(system));
    }
    parts.push_back(std::move(part));
}

namespace {

// Linear search by object id through a list of owning pointers; gives a null pointer of the
// element type when nothing matches. The list keeps ownership.
template <class List>
auto* TestScoreModelFind(const List& list, ScoreId id)
{
    const auto found = std::find_if(list.begin(), list.end(), [id](const auto& o) { return o->GetObjectId() == id; });
    return found == list.end() ? nullptr : found->get();
}

} // namespace

CScoreObject* CTestScoreModel::FindPart(ScoreId id)
{
    return TestScoreModelFind(parts, id);
}

// The cast is unchecked: the caller must pass a part of this model. The same holds for the parent
// argument of the other lookups.
CScoreObject* CTestScoreModel::FindSystem(CScoreObject& part, ScoreId id)
{
    return TestScoreModelFind(static_cast<CTestPart&>(part).systems, id);
}

CScoreObject* CTestScoreModel::FindStaff(CScoreObject& part, ScoreId id)
{
    return TestScoreModelFind(static_cast<CTestPart&>(part).staves, id);
}

CScoreObject* CTestScoreModel::FindMeasure(CScoreObject& system, ScoreId id)
{
    return TestScoreModelFind(static_cast<CTestSystem&>(system).measures, id);
}

// Searches only the chunks directly in the measure; a chunk's children are not found here.
CChunk* CTestScoreModel::FindChunk(CScoreObject& measure, ScoreId id)
{
    return TestScoreModelFind(static_cast<CTestMeasure&>(measure).chunks, id);
}

CScoreObject* CTestScoreModel::GetMeasureStaff(CScoreObject& measure)
{
    return static_cast<CTestMeasure&>(measure).staff;
}

CScoreObject* CTestScoreModel::GetMeasureSystem(CScoreObject& measure)
{
    return static_cast<CTestMeasure&>(measure).system;
}

CScoreObject* CTestScoreModel::GetStaffPart(CScoreObject& staff)
{
    return static_cast<CTestStaff&>(staff).part;
}

CScoreObject* CTestScoreModel::GetSystemPart(CScoreObject& system)
{
    return static_cast<CTestSystem&>(system).part;
}

// Looks in the first part only. Indices go through at(), so one out of range throws, and a
// negative one becomes a huge unsigned number and throws too.
CTestMeasure& CTestScoreModel::Measure(int system, int staff)
{
    return *parts.at(0)->systems.at(static_cast<std::size_t>(system))->measures.at(static_cast<std::size_t>(staff));
}

CTestChunk& CTestScoreModel::Chunk(int system, int staff, int index)
{
    return *Measure(system, staff).chunks.at(static_cast<std::size_t>(index));
}

std::string CTestScoreModel::Dump() const
{
    std::map<ScoreId, int> order;
    // Numbers an id at first sight and repeats that number afterwards; the size is read before the
    // insertion, so the first object gets 0 + 1. With one staff the dump starts part #1, staff #2,
    // system #3, measure #4 staff #2. This makes models with different real ids comparable.
    auto id = [&order](const CScoreObject& object) {
        const auto [place, added] = order.try_emplace(object.GetObjectId(), static_cast<int>(order.size()) + 1);
        return "#" + std::to_string(place->second);
    };
    std::ostringstream out;
    for (const auto& part : parts) {
        out << "part " << id(*part) << "\n";
        for (const auto& staff : part->staves)
            out << " staff " << id(*staff) << "\n";
        for (const auto& system : part->systems) {
            out << " system " << id(*system) << "\n";
            for (const auto& measure : system->measures) {
                out << "  measure " << id(*measure) << " staff " << id(*measure->staff) << "\n";
                for (const auto& chunk : measure->chunks) {
                    out << "   " << static_cast<const char*>(ScoreTagText(chunk->GetTag())) << " " << id(*chunk)
                        << " value " << chunk->value << "\n";
                    for (const auto& child : chunk->children)
                        out << "    child " << id(*child) << " value " << child->value << "\n";
                }
            }
        }
    }
    return out.str();
}

// The old value is read at construction, so the operation must be made before the chunk changes.
// The holding measure is found by comparing addresses within the first part; the chunk must sit
// directly in one of its measures for a path to be captured.
COpTestChunkValue::COpTestChunkValue(CTestScoreModel& score, CTestChunk& chunk, std::uint16_t value)
    : oldValue(chunk.value), newValue(value)
{
    m_nMergeKind = mergeMeasureChunkMove;
    m_nDepth = 1;
    for (const auto& system : score.parts[0]->systems)
        for (const auto& measure : system->measures)
            for (const auto& held : measure->chunks)
                if (held.get() == &chunk)
                    CaptureMeasure(score, *measure, m_ids, m_objects);
    SetPathLevel(pathChunk, &chunk);
}

// Delegates to capture measure and chunk, then goes one level deeper: the old value is replaced by
// the child's, because the delegated constructor took the chunk's.
COpTestChunkValue::COpTestChunkValue(CTestScoreModel& score, CTestChunk& chunk, CTestChunk& child,
                                     std::uint16_t value)
    : COpTestChunkValue(score, chunk, value)
{
    oldValue = child.value;
    m_nDepth = 2;
    SetPathLevel(pathChild, &child);
}

// Valid only after EnsureResolved has succeeded, as it reads the resolved objects; the depth
// decides between chunk and child.
CTestChunk* COpTestChunkValue::Target() const
{
    return static_cast<CTestChunk*>(m_objects[m_nDepth == 2 ? pathChild : pathChunk]);
}

bool COpTestChunkValue::Do()
{
    if (!EnsureResolved())
        return false;
    Target()->value = newValue;
    return true;
}

// Swaps the values: the inverse of 3 to 7 is 7 to 3. The merge kind is copied by hand beside the
// path, so the inverse has the same one.
std::unique_ptr<CAtomOperation> COpTestChunkValue::CreateAtomInverse() const
{
    std::unique_ptr<COpTestChunkValue> inverse(new COpTestChunkValue());
    CopyPathTo(*inverse);
    inverse->m_nMergeKind = m_nMergeKind;
    inverse->oldValue = newValue;
    inverse->newValue = oldValue;
    return inverse;
}

// Changes must join end to end on one target: 3 to 5 followed by 5 to 9 can merge, 3 to 5 followed
// by 6 to 9 cannot.
bool COpTestChunkValue::CanMerge(const COperation& next) const
{
    const auto* other = dynamic_cast<const COpTestChunkValue*>(&next);
    return other && SameTarget(*other) && other->oldValue == newValue;
}

// Needs a prior CanMerge, since the cast is unchecked. The old value stays, so 3 to 5 and 5 to 9
// become 3 to 9 and one undo returns to 3.
bool COpTestChunkValue::Merge(std::unique_ptr<COperation> next)
{
    newValue = static_cast<const COpTestChunkValue&>(*next).newValue;
    return true;
}

// Only the measure is put on the path. The chunk is kept by id, because it does not exist before
// an insertion or after a removal.
COpTestChunkInsert::COpTestChunkInsert(CTestScoreModel& score, CTestMeasure& measure, ScoreId id,
                                       std::uint16_t value, bool insert)
    : m_nChunkId(id), m_nValue(value), m_bInsert(insert)
{
    CaptureMeasure(score, measure, m_ids, m_objects);
}

// Inserting an id already in the measure, or removing one that is absent, returns false and
// changes nothing. An inserted chunk goes to the end of the list.
bool COpTestChunkInsert::Do()
{
    if (!EnsureResolved())
        return false;
    auto& chunks = static_cast<CTestMeasure*>(m_objects[pathMeasure])->chunks;
    const auto held = std::find_if(chunks.begin(), chunks.end(),
                                   [this](const auto& chunk) { return chunk->GetObjectId() == m_nChunkId; });
    if (m_bInsert) {
        if (held != chunks.end())
            return false;
        chunks.push_back(std::make_unique<CTestChunk>(m_nChunkId));
        chunks.back()->value = m_nValue;
    } else {
        if (held == chunks.end())
            return false;
        chunks.erase(held);
    }
    return true;
}

// The id and value travel with the inverse in both directions, so undoing a removal can build the
// chunk anew under its old id.
std::unique_ptr<CAtomOperation> COpTestChunkInsert::CreateAtomInverse() const
{
    std::unique_ptr<COpTestChunkInsert> inverse(new COpTestChunkInsert());
    CopyPathTo(*inverse);
    inverse->m_nChunkId = m_nChunkId;
    inverse->m_nValue = m_nValue;
    inverse->m_bInsert = !m_bInsert;
    return inverse;
}

} // namespace jx::test
