/*
 * Keeps one replaceable callback for the title's style sheet and asks it on each request, so a
 * provider can follow theme changes without being installed again.
 */
#include "ContextMenuTitleStyle.h"

#include <utility>

namespace jx {

namespace {

ContextMenuTitleStyleProvider& ContextMenuTitleProvider()
{
    static ContextMenuTitleStyleProvider provider;
    return provider;
}

} // namespace

void SetContextMenuTitleStyleProvider(ContextMenuTitleStyleProvider provider)
{
    ContextMenuTitleProvider() = std::move(provider);
}

QString ContextMenuTitleStyleSheet()
{
    const ContextMenuTitleStyleProvider& provider = ContextMenuTitleProvider();
    if (provider)
        return provider();
    // The qproperty- prefix makes the sheet set QLabel's own alignment property.
    return QStringLiteral("QLabel { qproperty-alignment: AlignCenter; font: bold; }");
}

} // namespace jx
