/*
 * Fills the list by counting down from the highest pitch.
 */
#include "MidiPitchList.h"

#include "CMidiNote.h"
#include "Controls/CComboBox.h"
#include "Tables/InstrumentNameSets.h"

namespace jx {

void FillMidiPitchList(CComboBox& list, bool drum, int nameSet)
{
    for (int pitch = kMidiNameCount - 1; pitch >= 0; --pitch) {
        const CString text = drum ? GetMidiDrumName(pitch, nameSet) : FormatMidiPitch(pitch);
        const int index = list.AddString(text);
        // Uses the index AddString answered, so the data stays with its entry even in a list
        // already holding others.
        list.SetItemData(index, static_cast<DWORD_PTR>(pitch));
    }
    list.SetCurSel(0);
}

} // namespace jx
