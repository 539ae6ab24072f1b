// How a run of chords and rests lines up with beams: the tests on which
// the tuplet commands decide whether a run is one beamed group, lies inside
// one beam, touches beams or has none.
#pragma once

#include <cstddef>
#include <vector>

namespace jx {

class CChunk;
class CDurationChunk;
class CLongChunkData;
class IMemberSpanData;

// The members of the span in the order of its member list.
std::vector<CChunk*> CollectSpanMembers(const CLongChunkData& span);
// The beam of a chunk, null when it is in none.
IMemberSpanData* BeamOfChunk(const CDurationChunk* chunk);
// Some chunk with first <= i < end has a beam.
bool AnyBeamed(const std::vector<CDurationChunk*>& chunks, std::size_t first, std::size_t end);
// The beam every neighbouring pair of the range shares (null when that is
// no beam), for ranges of at least two chunks; else null.
IMemberSpanData* CommonBeam(const std::vector<CDurationChunk*>& chunks, std::size_t first, std::size_t end);
// The range is exactly one whole beam, first chord to last.
bool IsWholeBeam(const std::vector<CDurationChunk*>& chunks, std::size_t first, std::size_t end);

} // namespace jx
