// The "Color settings" page: for each score colour a label, a "Change"
// button that asks the dialog for a new colour, and the swatch that shows
// the colour being edited; and whether printing uses the colours.
#pragma once

#include <QWidget>

namespace jx {

class CDialogPropertiesManager;

class JXQtPropertiesColorPage : public QWidget {
public:
    JXQtPropertiesColorPage(CDialogPropertiesManager* manager, QWidget* parent);
};

} // namespace jx
