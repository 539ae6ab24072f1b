// Bringing the MIDI driver up at program start.
#pragma once

class QWidget;

namespace jx {

// Installs the MIDI port layer, creates the driver lock and initialises the
// driver with the notification window (which may be null). Without a MIDI
// system the port layer stays with zero ports and the driver still starts,
// so the program's own sound devices play. The custom output hooks are
// registered by the caller before. False when the driver cannot start.
bool InitMidiDriver(QWidget* window);

} // namespace jx
