// The tool search's items: one per searchable key, showing the command's
// name, tool tip and icon, carrying the translated key (matched against the
// user's text) and the command, and greyed while the command's action is
// disabled.
#pragma once

#include <QStandardItem>
#include <QStandardItemModel>

namespace jx {

class CToolSearchItem : public QStandardItem {
public:
    CToolSearchItem(const QIcon& icon, const QString& text) : QStandardItem(icon, text) {}
    ~CToolSearchItem() override;

    // Keeps the item's enabled state with the action's.
    void FollowAction(QAction* action);

private:
    QMetaObject::Connection m_actionChanged;
};

class CToolSearchModel : public QStandardItemModel {
public:
    static constexpr int kKeyRole = Qt::UserRole;
    static constexpr int kCommandRole = Qt::UserRole + 1;

    explicit CToolSearchModel(QObject* parent = nullptr);
};

} // namespace jx
