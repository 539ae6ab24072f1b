// The "Scanning" page: one button that opens the scanner selection through
// the dialog, which runs the command its option names.
#pragma once

#include <QWidget>

namespace jx {

class CDialogPropertiesManager;

class JXQtPropertiesScanningPage : public QWidget {
public:
    JXQtPropertiesScanningPage(CDialogPropertiesManager* manager, QWidget* parent);
};

} // namespace jx
