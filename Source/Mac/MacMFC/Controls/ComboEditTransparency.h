// Lets an editable combo box show its own background through its edit part.
#pragma once

class QComboBox;

namespace jx {

// Only editable combo boxes with a line edit are changed.
void MakeComboEditTransparent(QComboBox* combo);

} // namespace jx
