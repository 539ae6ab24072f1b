// A widget of the console's forms, made with its object name.
#pragma once

#include <QString>
#include <QWidget>

namespace jx {

template <typename Widget>
Widget* MakeConsoleWidget(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace jx
