/*
 * Fills a pop-up column with one button per command, each as large as the owner's. A click changes
 * the owner's command and closes the pop-up.
 */
#include "JXQtToolBtnMenu.h"

#include "CJXToolBtn.h"

#include <QVBoxLayout>

namespace jx::detail {

// As a child of its owner the menu is destroyed with it, so the stored pointer stays valid for the
// menu's lifetime.
JXQtToolBtnMenu::JXQtToolBtnMenu(CJXToolBtn* owner, const std::vector<int>& commands)
    : QWidget(owner, Qt::Popup), m_pOwner(owner)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(1);
    for (int command : commands) {
        auto* item = new CJXToolBtn(owner->size(), command, this, 0, true);
        // The item's action triggers the command; the owner takes it over.
        connect(item, &QToolButton::clicked, this, [this, command] {
            m_pOwner->SetCommand(command);
            close();
        });
        layout->addWidget(item);
    }
}

// Reads the buttons back from the layout, which keeps them in the order of the commands.
std::vector<CJXToolBtn*> JXQtToolBtnMenu::GetItems() const
{
    std::vector<CJXToolBtn*> items;
    for (int i = 0; i < layout()->count(); ++i)
        if (auto* item = dynamic_cast<CJXToolBtn*>(layout()->itemAt(i)->widget()))
            items.push_back(item);
    return items;
}

} // namespace jx::detail
