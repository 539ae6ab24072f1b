// The removal shared by the lines hung on a begin and an end marker
// (ottava, trill, ossia): one named step that first sets the line's
// properties back (so that undoing restores them), then deletes both
// markers and the line. Without a history everything goes at once.
#pragma once

#include "CString.h"

#include <functional>

namespace jx {

class CEditTransaction;
class CLongChunkData;
class CStaff;
class IScorePathModel;

// The score the line's undo steps find it in; null outside a score.
IScorePathModel* MarkedLinePathModel(const CEditTransaction& transaction, const CStaff* staff);

// resetProperties runs only with a history, inside the step.
bool RemoveMarkedLine(CLongChunkData& data, CEditTransaction& transaction, UINT nameId,
                      const std::function<void(CEditTransaction&, IScorePathModel&)>& resetProperties);

} // namespace jx
