// The "Chord symbols" page: appearance, long tonality names, guitar chord
// scale, and the chord name's font, style, size and colour. No option group
// carries its title, so the dialog builds it but never lists it.
#pragma once

#include <QWidget>

namespace jx {

class CDialogPropertiesManager;

class JXQtPropertiesChordSymbolsPage : public QWidget {
public:
    JXQtPropertiesChordSymbolsPage(CDialogPropertiesManager* manager, QWidget* parent);
};

} // namespace jx
