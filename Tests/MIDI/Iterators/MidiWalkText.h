// A walk of an iterator as text: "kind@tick" for every position, "|" for a
// marker, until the iterator ends.
#pragma once

#include "Iterators/IMidiIterator.h"

#include <string>

namespace jx::test {

std::string WalkText(IMidiIterator& iterator, int mode = 0, int limit = 200);
// "on60", "off60", "pc", "ctl7", "eot", "meta"; "|" for a marker.
std::string PositionText(const MidiPosition& position);

} // namespace jx::test
