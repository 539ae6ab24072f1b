// Score > Transpose: the dialog over the current selection or the whole
// part, then the transposition of the chosen range as one step "Transpose".
#pragma once

namespace jx {

class CScoreContext;

void RunTransposeCommand(CScoreContext& context);

} // namespace jx
