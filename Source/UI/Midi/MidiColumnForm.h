// The controls the file settings and measure properties forms share, made
// with their object names, captions and control ids; each form places them
// in its own grid.
#pragma once

class QComboBox;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollBar;
class QWidget;

namespace jx {

struct MidiColumnFormNames {
    // The translation context of the captions.
    const char* context;
    // The ":" between the two time-signature lists and the layouts that
    // hold the lists and the Major/Minor pair.
    const char* colonLabel;
    const char* meterLayout;
    const char* modeLayout;
};

struct MidiColumnForm {
    QLabel* tempoLabel;
    QLineEdit* tempo;
    QScrollBar* tempoBar;
    QLabel* meterLabel;
    // Numerator, ":" and denominator.
    QHBoxLayout* meter;
    QLabel* keyLabel;
    QComboBox* key;
    // "Major" and "Minor".
    QHBoxLayout* modes;
    // OK and Cancel, one above the other.
    QDialogButtonBox* buttons;
};

MidiColumnForm MakeMidiColumnForm(QWidget* widget, const MidiColumnFormNames& names);

} // namespace jx
