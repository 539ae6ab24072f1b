// The look of the title row of context menus. The class library cannot know
// the user interface's theme, so the theme layer installs a provider here
// when it is set up; without one the title is plain, centred and bold.
#pragma once

#include <QString>

#include <functional>

namespace jx {

using ContextMenuTitleStyleProvider = std::function<QString()>;

// An empty provider goes back to the plain look.
void SetContextMenuTitleStyleProvider(ContextMenuTitleStyleProvider provider);
// The style sheet of the provider, or the plain one without a provider.
QString ContextMenuTitleStyleSheet();

} // namespace jx
