// The pop-up of a tool button's alternative commands: one tool button per
// command in a column; a click on one makes it the owner's command.
#pragma once

#include <QWidget>

#include <vector>

namespace jx {

class CJXToolBtn;

namespace detail {

class JXQtToolBtnMenu : public QWidget {
public:
    // The margin around the column of buttons.
    static constexpr int kMargin = 3;

    JXQtToolBtnMenu(CJXToolBtn* owner, const std::vector<int>& commands);

    CJXToolBtn* GetOwner() const { return m_pOwner; }
    // The alternatives' buttons, in order.
    std::vector<CJXToolBtn*> GetItems() const;

private:
    CJXToolBtn* m_pOwner;
};

} // namespace detail
} // namespace jx
