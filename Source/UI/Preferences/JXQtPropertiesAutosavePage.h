// The "Autosave" page: save every so many minutes or every so many editing
// actions. The two rule buttons tell the dialog when they change, so that
// it enables the count that the checked rule uses.
#pragma once

#include <QWidget>

namespace jx {

class CDialogPropertiesManager;

class JXQtPropertiesAutosavePage : public QWidget {
public:
    JXQtPropertiesAutosavePage(CDialogPropertiesManager* manager, QWidget* parent);
};

} // namespace jx
