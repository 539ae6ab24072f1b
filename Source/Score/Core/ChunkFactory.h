// Reading the flat chunk list of a score stream into objects, and the passes
// that turn the list back into linked objects.
#pragma once

#include "Core/CScoreIdTable.h"
#include "Core/CScoreObject.h"

#include <memory>
#include <vector>

namespace jx {

class CChunkTagTable;
class CLnfReader;
class CScoreDocumentCore;

// Objects read from a stream, owned here until they are linked into the model.
using CScoreObjectList = std::vector<std::unique_ptr<CScoreObject>>;

// The id and tag of each object of a list, by place, kept as the objects are
// read: indexing a large score's list by them fetches no object again, and
// the objects of such a score do not stay in the processor's caches.
struct ReadObjectKey {
    ScoreId id = kNoScoreId;
    std::uint32_t tag = 0;
};
using ReadObjectKeys = std::vector<ReadObjectKey>;

// Why a chunk list could not be read: the text id of the message to show
// (0 when reading succeeded) and what was wrong, for the log.
struct ChunkListFailure {
    UINT messageId = 0;
    CString detail;
};

// Reads chunk after chunk to the end of the reader's data: each tag with a
// class becomes an object with the chunk's id that reads its own record and
// is appended to the list; other tags are skipped by their length. After
// each chunk the reader stands at the chunk's end, whether the record read
// all of it, less, or tried to read more. FALSE for a damaged stream (a
// chunk head cut off, a length below the head's or past the end, a record
// that the reader refused); the objects read before stay in the list.
// Given keys, each object appended gets its key there.
BOOL CreateChunkFromStream(CScoreObjectList& objects, CLnfReader& reader, const CChunkTagTable& table,
                           ChunkListFailure* failure = nullptr, ReadObjectKeys* keys = nullptr);
BOOL CreateChunkFromStream(CScoreObjectList& objects, CLnfReader& reader);

// Orders read objects by the rank of their tags, keeping stream order within
// a rank (copies and clones; a file load keeps the file's order).
void SortReadObjects(CScoreObjectList& objects, const CChunkTagTable& table);

// Id to object; an id that occurs twice maps to the later object.
// The ids of the objects of the list, in its order; empty places left out.
std::vector<ScoreId> ObjectIdsOf(const CScoreObjectList& objects);
// The same from the keys of the list's places.
std::vector<ScoreId> ObjectIdsOf(const CScoreObjectList& objects, const ReadObjectKeys& keys);
// The keys of a list made without them; an empty place has none.
ReadObjectKeys ReadObjectKeysOf(const CScoreObjectList& objects);
CScoreIdMap BuildIdMap(const CScoreObjectList& objects);
// Every object, in list order, resolves the ids of its reference rows.
void ResolveLoadedReferences(const CScoreObjectList& objects, const CScoreIdMap& map);
// Every object, in list order, takes a fresh id from the document's counter.
void RenumberLoadedObjects(const CScoreObjectList& objects, CScoreDocumentCore& document);

// True when no two objects share an id (0, none, is not an id). Debug builds
// assert it once a load has renumbered its objects.
bool ScoreIdsAreUnique(const std::vector<CScoreObject*>& objects);

} // namespace jx
