// What a paste records for every item it copies: the source item's id and
// the new item made from it, so that references between copied items can be
// turned to the copies.
#pragma once

#include "Core/ScoreIds.h"

#include <utility>
#include <vector>

namespace jx {

class CScoreObject;

using CPasteAssociations = std::vector<std::pair<ScoreId, CScoreObject*>>;

} // namespace jx
