// The form of the new-score dialog, built in code.
#pragma once

namespace jx {

class JXQtUI;

JXQtUI* MakeNewScoreForm();

} // namespace jx
