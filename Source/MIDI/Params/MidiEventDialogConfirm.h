// What the event dialog does on confirmation: one undo step "Change midi
// event" in which every control is read back into its parameter and every
// parameter applied; then controls and parameters go.
#pragma once

#include "CMidiParam.h"

#include <memory>
#include <vector>

namespace jx {

class CEditTransaction;
class CWnd;

// One value slot of the dialog: the parameter and its control (none for a
// parameter without one).
struct MidiEventParamSlot {
    std::unique_ptr<CMidiParam> param;
    std::unique_ptr<CWnd> control;
};

// Whether any parameter was applied. The entries are empty afterwards.
bool ConfirmMidiEventParams(CEditTransaction& transaction, std::vector<MidiEventParamSlot>& entries);

} // namespace jx
