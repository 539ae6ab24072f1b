// The undoable MIDI edits the model starts itself: a division change, a new
// measure column in a MIDI-only part and a column's time signature. Until
// the MIDI edit operations exist, the default applies each change directly,
// as a transaction without history would.
#pragma once

#include "MidiTimeSignature.h"
#include "CMidiObject.h"

namespace jx {

class CEditTransaction;
class CMidi;
class CMidiPart;
class CMidiSystem;

class IMidiEditOperations {
public:
    virtual ~IMidiEditOperations() = default;

    virtual void ChangeDivision(CEditTransaction& transaction, CMidi& midi, int ticks);
    // The new column (with a measure per track), or null.
    virtual CMidiSystem* InsertSystem(CEditTransaction& transaction, CMidiPart& part, MidiId id, int index);
    // False when the column refuses the values.
    virtual bool ChangeTimeSignature(CEditTransaction& transaction, CMidiSystem& system,
                                     const MidiTimeSignature& signature);
};

IMidiEditOperations& GetMidiEditOperations();
// Null puts back the direct forms.
void SetMidiEditOperations(IMidiEditOperations* operations);

} // namespace jx
