/*
 * Turns the bytes of a score stream into a list of objects and then runs passes over that list.
 * CreateChunkFromStream reads a head, lets the tag table's factory make the object and has it read
 * its own record. BuildIdMap then indexes the objects by id, ResolveLoadedReferences turns stored
 * ids into links, and RenumberLoadedObjects gives out fresh ids. That order matters, because the
 * reference rows and the map hold the ids from the stream.
 */
#include "Core/ChunkFactory.h"

#include "Core/CChunkTagTable.h"
#include "Core/CLnfFormatException.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "base/Logging.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

namespace jx {

namespace {

BOOL ChunkListFailed(ChunkListFailure* failure, const CString& detail)
{
    // The log gets the detail even when the caller passed no failure record.
    LOG(ERROR) << "score stream damaged: " << static_cast<const char*>(detail);
    if (failure) {
        failure->messageId = kIdsIncorrectFileFormat;
        failure->detail = detail;
    }
    return FALSE;
}

} // namespace

BOOL CreateChunkFromStream(CScoreObjectList& objects, CLnfReader& reader, const CChunkTagTable& table,
                           ChunkListFailure* failure, ReadObjectKeys* keys)
{
    const int length = reader.GetLength();
    reader.ClearChunkEnd();
    // Keys match objects by place, so a key list of another size is built anew before appending;
    // one of equal size is taken as it stands.
    if (keys && keys->size() != objects.size())
        *keys = ReadObjectKeysOf(objects);
    while (reader.GetPosition() < length) {
        const int start = reader.GetPosition();
        CString detail;
        if (length - start < kLnfChunkHeadSize) {
            detail.Format("chunk head cut off at offset %d", start);
            return ChunkListFailed(failure, detail);
        }
        const std::uint32_t tag = reader.ReadU32();
        const int chunkLength = reader.ReadU16();
        const ScoreId id = reader.ReadU32();
        // The length counts from the start of the head. A length of 0 would give end == start and
        // the loop would never advance; the upper bound keeps end within the data.
        if (chunkLength < kLnfChunkHeadSize || chunkLength > length - start) {
            detail.Format("chunk '%s' at offset %d has length %d, %d bytes left",
                          static_cast<const char*>(ScoreTagText(tag)), start, chunkLength, length - start);
            return ChunkListFailed(failure, detail);
        }
        const int end = start + chunkLength;
        const ScoreObjectFactory factory = table.GetFactory(tag);
        if (factory) {
            std::unique_ptr<CScoreObject> object = factory(tag, id);
            reader.SetChunkEnd(end);
            try {
                object->Read(reader);
            } catch (CLnfFormatException* e) {
                // The exception is caught by pointer and must be freed with Delete, so its cause
                // and text are copied out first.
                const CLnfFormatException::Cause cause = e->m_cause;
                detail.Format("chunk '%s' at offset %d: %s", static_cast<const char*>(ScoreTagText(tag)), start,
                              static_cast<const char*>(e->m_strDetail));
                e->Delete();
                reader.ClearChunkEnd();
                // Any other cause ends the read, and the half-read object is destroyed with its
                // unique_ptr instead of joining the list.
                if (cause != CLnfFormatException::pastChunkEnd)
                    return ChunkListFailed(failure, detail);
                // A record longer than its chunk keeps what fitted; the next
                // chunk's bytes are never read as its own.
                LOG(WARNING) << "record runs past its chunk: " << static_cast<const char*>(detail);
            }
            reader.ClearChunkEnd();
            // The key is taken after Read and from the object, so it matches what the object
            // carries when it enters the list.
            if (keys)
                keys->push_back({object->GetObjectId(), object->GetTag()});
            objects.push_back(std::move(object));
        }
        // With start 100 and length 30 the next head is read at 130, even if the record stopped at
        // 120 or the tag had no factory.
        reader.SetPosition(end);
    }
    return TRUE;
}

BOOL CreateChunkFromStream(CScoreObjectList& objects, CLnfReader& reader)
{
    return CreateChunkFromStream(objects, reader, CChunkTagTable::GetScoreTable());
}

void SortReadObjects(CScoreObjectList& objects, const CChunkTagTable& table)
{
    // The comparison dereferences both objects, so the list must have no empty places here.
    std::stable_sort(objects.begin(), objects.end(),
                     [&table](const std::unique_ptr<CScoreObject>& a, const std::unique_ptr<CScoreObject>& b) {
                         return table.GetRank(a->GetTag()) < table.GetRank(b->GetTag());
                     });
}

std::vector<ScoreId> ObjectIdsOf(const CScoreObjectList& objects)
{
    std::vector<ScoreId> ids;
    ids.reserve(objects.size());
    for (const auto& object : objects)
        if (object)
            ids.push_back(object->GetObjectId());
    return ids;
}

std::vector<ScoreId> ObjectIdsOf(const CScoreObjectList& objects, const ReadObjectKeys& keys)
{
    std::vector<ScoreId> ids;
    ids.reserve(objects.size());
    // The keys are looked up by place, so there must be at least one for each place of the list,
    // empty ones included.
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i])
            ids.push_back(keys[i].id);
    return ids;
}

ReadObjectKeys ReadObjectKeysOf(const CScoreObjectList& objects)
{
    ReadObjectKeys keys(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i])
            keys[i] = {objects[i]->GetObjectId(), objects[i]->GetTag()};
    return keys;
}

CScoreIdMap BuildIdMap(const CScoreObjectList& objects)
{
    // The map holds bare pointers into the list, so the objects must outlive its use. An id that
    // is not found reads as null, which ResolveReferences skips.
    CScoreIdMap map(ObjectIdsOf(objects), nullptr);
    for (const auto& object : objects)
        if (object)
            map[object->GetObjectId()] = object.get();
    return map;
}

void ResolveLoadedReferences(const CScoreObjectList& objects, const CScoreIdMap& map)
{
    for (const auto& object : objects)
        if (object)
            object->ResolveReferences(map);
}

void RenumberLoadedObjects(const CScoreObjectList& objects, CScoreDocumentCore& document)
{
    // The reference rows are not rewritten, and a map built before this pass still goes by the old
    // ids.
    for (const auto& object : objects)
        if (object)
            object->SetObjectId(document.NextObjectId());
#ifndef NDEBUG
    std::vector<CScoreObject*> renumbered;
    for (const auto& object : objects)
        if (object)
            renumbered.push_back(object.get());
    assert(ScoreIdsAreUnique(renumbered));
#endif
}

bool ScoreIdsAreUnique(const std::vector<CScoreObject*>& objects)
{
    std::unordered_set<ScoreId> seen;
    seen.reserve(objects.size());
    // The pointers must not be null; objects without an id may repeat freely.
    for (const CScoreObject* object : objects)
        if (object->GetObjectId() != kNoScoreId && !seen.insert(object->GetObjectId()).second)
            return false;
    return true;
}

} // namespace jx
