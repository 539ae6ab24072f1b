// The orders in which a flat iterator keeps its track iterators: the one
// to deliver next first.
#pragma once

namespace jx {

class CMidiTrackIterator;

// Current time in the mode; within one part and both positioned, the
// play-order entry (or the column number without play order), then a
// marker before an event; then the track order number.
bool FlatIteratorLess(const CMidiTrackIterator* a, const CMidiTrackIterator* b, int mode);
// Current played time only; for the stable sort after a change of direction.
bool IteratorLess(const CMidiTrackIterator* a, const CMidiTrackIterator* b);

} // namespace jx
