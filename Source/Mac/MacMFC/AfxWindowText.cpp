/*
 * Sets a widget's window title, decoding the text as UTF-8; the widget must not be null.
 */
#include "AfxWindowText.h"

#include <QString>
#include <QWidget>

namespace jx {

void AfxSetWindowText(QWidget* widget, const char* text)
{
    widget->setWindowTitle(QString::fromUtf8(text));
}

} // namespace jx
