// Win32-style message boxes shown as Qt message boxes: the icon and buttons
// a type word asks for, and the button code a closed box answers.
#pragma once

#include <QMessageBox>

#include "WinTypes.h"

namespace jx {

// Icon by type & 0xF0: error, question, warning, information, else none.
QMessageBox::Icon MessageBoxIcon(UINT type);

// Buttons by type & 0x0F; OK alone for kinds without buttons of their own.
QMessageBox::StandardButtons MessageBoxButtons(UINT type);

// IDOK..IDNO for the button that closed the box, 0 for anything else.
int MessageBoxResult(int button);

// Runs a box, modal to its parent's window, and answers its button code.
int ShowMessageBox(QWidget* parent, const char* text, const char* caption, UINT type);

} // namespace jx
