// A palette bar: a narrow tool bar fixed in the main window's left area,
// holding tool buttons of palette commands.
#pragma once

#include <QToolBar>

#include <vector>

namespace jx {

class CJXToolBtn;

class CPaletteBar : public QToolBar {
public:
    explicit CPaletteBar(QWidget* parent);
};

// A button of the command (icon variant 1, tooltip on) added at the end.
CJXToolBtn* AddToolButton(CPaletteBar* bar, int command, QSize iconSize);
void AddToolButtons(CPaletteBar* bar, const std::vector<int>& commands, QSize iconSize);
// The tool button behind the bar's item at the index, or null.
CJXToolBtn* GetToolButton(CPaletteBar* bar, int index);
// Gives the bar's first button of the command a pop-up of the commands;
// nothing when the bar has no such button.
void SetButtonMenu(CPaletteBar* bar, int command, const std::vector<int>& commands);

} // namespace jx
