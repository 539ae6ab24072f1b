#include "MidiEventDialogConfirm.h"

#include "CWnd.h"
#include "MidiParamTexts.h"
#include "Operations/CEditTransaction.h"

namespace jx {

bool ConfirmMidiEventParams(CEditTransaction& transaction, std::vector<MidiEventParamSlot>& entries)
{
    transaction.Begin(kIdsStepMidiEvent);
    // A control whose text cannot be taken leaves its parameter's value.
    for (MidiEventParamSlot& slot : entries)
        if (slot.param && slot.control)
            slot.param->ReadFromEditor(*slot.control);
    bool applied = false;
    for (MidiEventParamSlot& slot : entries)
        if (slot.param && slot.param->Apply(transaction))
            applied = true;
    transaction.End();
    // Controls first: they may still point at their parameters.
    for (MidiEventParamSlot& slot : entries)
        slot.control.reset();
    entries.clear();
    return applied;
}

} // namespace jx
