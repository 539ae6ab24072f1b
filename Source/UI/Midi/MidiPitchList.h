// The 128 pitches of a combo box, highest first, each with its pitch as
// item data: drum key names of a name set on a percussion channel, else
// note names.
#pragma once

namespace jx {

class CComboBox;

// Appends the entries (pitch p at index 127 - p) and selects entry 0.
void FillMidiPitchList(CComboBox& list, bool drum, int nameSet);

} // namespace jx
