// The crescendo, hairpin and tempo lines as kinds of the score file: their
// data tags with the factory, their marker tags with the marker class.
#pragma once

namespace jx {

class CChunkTagTable;

void RegisterSpanLineKinds(CChunkTagTable& table);

} // namespace jx
