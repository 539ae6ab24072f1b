/*
 * Sets up the vertical bar and reaches its buttons through the tool bar's actions, since a
 * QToolBar wraps each added widget in an action.
 */
#include "CPaletteBar.h"

#include "CJXToolBtn.h"
#include "Themes/CTheme.h"
#include "Themes/CurrentTheme.h"

namespace jx {

CPaletteBar::CPaletteBar(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setAllowedAreas(Qt::LeftToolBarArea);
    setOrientation(Qt::Vertical);
    if (const CTheme* theme = GetCurrentTheme())
        setStyleSheet(theme->PaletteToolBarStyleSheet());
}

CJXToolBtn* AddToolButton(CPaletteBar* bar, int command, QSize iconSize)
{
    auto* button = new CJXToolBtn(iconSize, command, bar, 1, true);
    bar->addWidget(button);
    return button;
}

void AddToolButtons(CPaletteBar* bar, const std::vector<int>& commands, QSize iconSize)
{
    for (int command : commands)
        AddToolButton(bar, command, iconSize);
}

CJXToolBtn* GetToolButton(CPaletteBar* bar, int index)
{
    // The index counts every item of the bar, separators included; an item that is not a
    // CJXToolBtn gives null.
    const QList<QAction*> actions = bar->actions();
    if (index < 0 || index >= actions.size())
        return nullptr;
    return dynamic_cast<CJXToolBtn*>(bar->widgetForAction(actions[index]));
}

// Matches the command a button has now, not the one it was added with. With two buttons of the
// same command only the first gets the pop-up.
void SetButtonMenu(CPaletteBar* bar, int command, const std::vector<int>& commands)
{
    for (int index = 0; index < bar->actions().size(); ++index)
        if (CJXToolBtn* button = GetToolButton(bar, index); button != nullptr && button->GetCommand() == command) {
            button->SetMenu(commands);
            return;
        }
}

} // namespace jx
