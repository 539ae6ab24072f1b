/*
 * Builds a page without controls: the constructor only names and titles the widget and ignores the
 * manager it receives.
 */
#include "JXQtPropertiesLnf2PdfPage.h"

#include <QCoreApplication>

namespace jx {

JXQtPropertiesLnf2PdfPage::JXQtPropertiesLnf2PdfPage(CDialogPropertiesManager* /*manager*/, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesLnf2PdfPage"));
    setWindowTitle(QCoreApplication::translate("PropertiesLnf2PdfPage", "Form"));
}

} // namespace jx
