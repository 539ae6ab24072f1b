// The chords that a line with begin and end markers covers: every "stem"
// voice chunk of the vertical events between the two markers along the
// staff, in one voice slot or in all four.
#pragma once

#include <vector>

namespace jx {

class CLongChunkEnd;
class CStemChunk;

// Empty unless both markers lie in measures: a line that has lost its end
// marker must not reach on to the end of the staff.
std::vector<CStemChunk*> CollectChordsBetweenMarkers(const CLongChunkEnd* begin, const CLongChunkEnd* end, int voice);

} // namespace jx
