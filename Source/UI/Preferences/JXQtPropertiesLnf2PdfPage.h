// The "LNF-PDF" page. No option set lists it and no option is bound to it;
// the dialog builds it with the others, as an empty form.
#pragma once

#include <QWidget>

namespace jx {

class CDialogPropertiesManager;

class JXQtPropertiesLnf2PdfPage : public QWidget {
public:
    JXQtPropertiesLnf2PdfPage(CDialogPropertiesManager* manager, QWidget* parent);
};

} // namespace jx
