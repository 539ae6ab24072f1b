// The "Midi" page: the instrument each staff of a part gets by default, by
// how many staves the part has per system, and the display colour of each
// of the sixteen MIDI channels.
#pragma once

#include <QWidget>

namespace jx {

class CDialogPropertiesManager;

class JXQtPropertiesMidiPage : public QWidget {
public:
    JXQtPropertiesMidiPage(CDialogPropertiesManager* manager, QWidget* parent);
};

} // namespace jx
