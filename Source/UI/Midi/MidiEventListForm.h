// The widgets of the "Midi Event List" form: track and edit buttons, the
// kind filters, the column header and the list below it.
#pragma once

#include <array>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QListWidget;
class QWidget;

namespace jx {

struct MidiEventListForm {
    QWidget* root = nullptr;
    QAbstractButton* left = nullptr;
    QAbstractButton* right = nullptr;
    QAbstractButton* newButton = nullptr;
    QAbstractButton* deleteButton = nullptr;
    QAbstractButton* applyButton = nullptr;
    QAbstractButton* cancelButton = nullptr;
    QCheckBox* scroll = nullptr;
    std::array<QCheckBox*, 5> filters{};   // notes on, notes off, control, meta, sys. ex.
    std::array<QLabel*, 10> headers{};
    QWidget* listParent = nullptr;
    QListWidget* list = nullptr;
};

// Builds the form into the parent, with the control ids of the view.
MidiEventListForm BuildMidiEventListForm(QWidget* parent);

} // namespace jx
