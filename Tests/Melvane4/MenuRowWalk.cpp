/*
 * Opens the given menus of a bar, with their sub-menus, and collects two kinds of rows: those
 * still marked as waiting for a command, and those left enabled although no binding finds a
 * target. A row is written as bar id, menu titles and command id. The expected list is read from a
 * text file in that same form, so both lists can be compared as plain strings, and the report is
 * empty when they agree.
 */
#include "MenuRowWalk.h"

#include "Commands/JXQtActionManager.h"

#include <QFile>
#include <QMenu>
#include <QString>

#include <algorithm>

namespace jx::test {

namespace {

// One binding with a target is enough; a command without bindings has no handler.
bool MenuRowWalkHasHandler(const JXQtAction& command)
{
    for (const JXQtCommandBinding& binding : command.m_bindings)
        if (command.ResolveTarget(binding) != nullptr)
            return true;
    return false;
}

void MenuRowWalkMenu(QMenu* menu, const std::string& path, MenuRowWalk& walk)
{
    // popup() returns at once, so the rows can be read while the menu is open.
    menu->popup(QPoint(0, 0));
    // Read before the event loop runs: only the opening itself has updated.
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (auto* sub = qobject_cast<QMenu*>(action->menu())) {
            MenuRowWalkMenu(sub, path + " > " + sub->title().toStdString(), walk);
            continue;
        }
        if (action->property(kMenuRowAwaitsCommand).toBool()) {
            walk.notImplemented.push_back(path + " " + std::to_string(action->data().toInt()));
            continue;
        }
        auto* command = dynamic_cast<JXQtAction*>(action);
        if (command != nullptr && command->m_commandId > 0 && command->isEnabled() && !MenuRowWalkHasHandler(*command))
            walk.enabledWithoutHandler.push_back(path + " " + std::to_string(command->m_commandId) + " " +
                                                 command->text().toStdString());
    }
    menu->hide();
}

} // namespace

MenuRowWalk WalkMenuBar(unsigned barId, const QList<CMenu*>& menus)
{
    // Done before any menu opens: an action still disabled from earlier would otherwise hide a row
    // that opening fails to disable.
    for (const auto& action : JXQtActionManager::Instance()->m_actions)
        if (action != nullptr)
            action->setEnabled(true);
    MenuRowWalk walk;
    for (CMenu* menu : menus)
        MenuRowWalkMenu(menu, std::to_string(barId) + " " + menu->title().toStdString(), walk);
    return walk;
}

std::vector<std::string> ExpectedNotImplementedRows(unsigned barId)
{
    QFile file(QStringLiteral(MELVANE_SOURCE_DIR "/Tests/Melvane4/NotImplementedMenuRows.txt"));
    std::vector<std::string> rows;
    // Without the file the list is empty, and every waiting row is then reported as new.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    // The space keeps bar 12 from also taking the rows of bar 128.
    const std::string prefix = std::to_string(barId) + " ";
    for (const QByteArray& line : file.readAll().split('\n')) {
        const std::string text = line.trimmed().toStdString();
        if (text.rfind(prefix, 0) == 0)
            rows.push_back(text);
    }
    return rows;
}

std::string NotImplementedDifference(const std::vector<std::string>& expected, const std::vector<std::string>& found)
{
    std::string report;
    for (const std::string& row : found)
        if (std::find(expected.begin(), expected.end(), row) == expected.end())
            report += "newly waits for a command: " + row + "\n";
    for (const std::string& row : expected)
        if (std::find(found.begin(), found.end(), row) == found.end())
            report += "no longer waits for a command, take it off the list: " + row + "\n";
    return report;
}

} // namespace jx::test
