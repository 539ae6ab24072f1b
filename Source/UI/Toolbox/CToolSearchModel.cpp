/*
 * Fills the tool search's model and keeps its rows in step with their commands. The constructor
 * makes one item per search row, with name and tool tip from the command text, and ties it to the
 * command's action if one is registered. After that the action's change signals set the item's
 * enabled state, and the icon is drawn from the current theme when a view first asks for it.
 */
#include "CToolSearchModel.h"

#include "CResourcePaths.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/CommandText.h"
#include "Themes/CTheme.h"
#include "Themes/CurrentTheme.h"
#include "Themes/ThemeIds.h"
#include "ToolSearchRows.h"

#include <QCoreApplication>
#include <QIcon>

namespace jx {

namespace {

constexpr int kSearchIconVariant = 1;
constexpr QSize kSearchIconSize(40, 40);

QPixmap SearchPixmap(const CTheme& theme, int command, int state)
{
    // A command without an icon path gives a null pixmap, which leaves that mode of the icon
    // without a picture.
    const char* path = g_resourcePaths.GetIconPath(static_cast<std::int32_t>(theme.GetIconId(command, state, kSearchIconVariant, true)));
    return path != nullptr ? QIcon(QString::fromUtf8(path)).pixmap(kSearchIconSize) : QPixmap();
}

// The normal picture for the normal mode, the disabled one for the
// disabled mode, both whether on or off.
QIcon SearchIcon(int command)
{
    QIcon icon;
    const CTheme* theme = GetCurrentTheme();
    if (theme == nullptr)
        return icon;
    const QPixmap normal = SearchPixmap(*theme, command, ICON_STATE_NORMAL);
    const QPixmap disabled = SearchPixmap(*theme, command, ICON_STATE_DISABLED);
    for (QIcon::State state : {QIcon::Off, QIcon::On}) {
        icon.addPixmap(normal, QIcon::Normal, state);
        icon.addPixmap(disabled, QIcon::Disabled, state);
    }
    return icon;
}

} // namespace

// The connection's function holds a pointer to this item, and an item is no QObject, so Qt would
// not end it by itself. Without this line the action's next change would call a deleted item.
CToolSearchItem::~CToolSearchItem() { QObject::disconnect(m_actionChanged); }

QVariant CToolSearchItem::data(int role) const
{
    if (role != Qt::DecorationRole)
        return QStandardItem::data(role);
    // Drawn at the first request and then kept; m_icon is mutable because data is const.
    if (!m_icon)
        m_icon = SearchIcon(m_command);
    return *m_icon;
}

void CToolSearchItem::FollowAction(QAction* action)
{
    // Drops the earlier connection, so that a single action drives the item.
    QObject::disconnect(m_actionChanged);
    m_actionChanged = QObject::connect(action, &QAction::changed, action, [this, action] { setEnabled(action->isEnabled()); });
}

CToolSearchModel::CToolSearchModel(QObject* parent) : QStandardItemModel(parent)
{
    JXQtActionManager* registry = JXQtActionManager::Instance();
    for (const ToolSearchRow& row : ToolSearchRows()) {
        const CommandTextPair text = SplitCommandText(static_cast<UINT>(row.command));
        auto* item = new CToolSearchItem(row.command, QString::fromUtf8(static_cast<const char*>(text.first)));
        item->setToolTip(QString::fromUtf8(static_cast<const char*>(text.second)));
        item->setData(QCoreApplication::translate("CToolSearchModel", row.key), kKeyRole);
        item->setData(row.command, kCommandRole);
        item->setEditable(false);
        if (JXQtAction* action = registry->FindAction(row.command))
            item->FollowAction(action);
        // The model takes ownership of the item here.
        appendRow(item);
    }
}

} // namespace jx
