// The tool search's items: one per searchable key, showing the command's
// name, tool tip and icon, carrying the translated key (matched against the
// user's text) and the command, and greyed while the command's action is
// disabled.
#pragma once

#include <QIcon>
#include <QStandardItem>
#include <QStandardItemModel>

#include <optional>

class QAction;

namespace jx {

class CToolSearchItem : public QStandardItem {
public:
    CToolSearchItem(int command, const QString& text) : QStandardItem(text), m_command(command) {}
    ~CToolSearchItem() override;

    // The command's picture is drawn from its SVGs when the row is first
    // shown: the model is made with the main window, and drawing every
    // row's pictures then made the program's start slower by a quarter.
    QVariant data(int role = Qt::UserRole + 1) const override;

    // Keeps the item's enabled state with the action's.
    void FollowAction(QAction* action);

private:
    int m_command;
    mutable std::optional<QIcon> m_icon;
    QMetaObject::Connection m_actionChanged;
};

class CToolSearchModel : public QStandardItemModel {
public:
    static constexpr int kKeyRole = Qt::UserRole;
    static constexpr int kCommandRole = Qt::UserRole + 1;

    explicit CToolSearchModel(QObject* parent = nullptr);
};

} // namespace jx
