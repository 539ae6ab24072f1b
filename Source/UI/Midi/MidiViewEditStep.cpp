#include "MidiViewEditStep.h"

#include "CMidi.h"
#include "CMidiPart.h"
#include "Operations/CEditTransaction.h"

namespace jx {

namespace {

// Every view rebuilds what it shows.
constexpr int kHintRebuildAll = 0;

} // namespace

bool RunMidiEditStep(CMidiPart& part, unsigned name, const std::function<bool(CEditTransaction&)>& operation,
                     const std::function<void(CEditTransaction&)>& commit)
{
    CMidi* midi = part.GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    if (!transaction)
        return false;
    transaction->Begin(name);
    if (!operation(*transaction)) {
        transaction->Cancel();
        return false;
    }
    commit(*transaction);
    transaction->End();
    // A score-linked part's measures may have been rebuilt.
    part.RelayoutScorePart();
    midi->SendHint(kHintRebuildAll, nullptr);
    return true;
}

} // namespace jx
