#include "IMidiEditOperations.h"

#include "CMidi.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"

namespace jx {

namespace {

IMidiEditOperations*& InstalledOperations()
{
    static IMidiEditOperations* operations = nullptr;
    return operations;
}

IMidiEditOperations& DirectOperations()
{
    static IMidiEditOperations operations;
    return operations;
}

} // namespace

void IMidiEditOperations::ChangeDivision(CEditTransaction&, CMidi& midi, int ticks)
{
    midi.ApplyDivision(ticks);
}

CMidiSystem* IMidiEditOperations::InsertSystem(CEditTransaction&, CMidiPart& part, MidiId id, int index)
{
    return part.InsertSystem(id, index, true);
}

bool IMidiEditOperations::ChangeTimeSignature(CEditTransaction&, CMidiSystem& system,
                                              const MidiTimeSignature& signature)
{
    return system.SetMeter(signature);
}

IMidiEditOperations& GetMidiEditOperations()
{
    IMidiEditOperations* operations = InstalledOperations();
    return operations ? *operations : DirectOperations();
}

void SetMidiEditOperations(IMidiEditOperations* operations)
{
    InstalledOperations() = operations;
}

} // namespace jx
