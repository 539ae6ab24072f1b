// A tool button bound to one command: it shows the theme's four icons of the
// command, triggers the command's action and follows its enabled and checked
// state. It may carry a pop-up of alternative commands, opened by a long
// press or a right click; the one chosen there becomes the button's command.
#pragma once

#include "CWnd.h"

#include <QToolButton>

#include <memory>

namespace jx {

class JXQtToolBtnStyle;

namespace detail {
class JXQtToolBtnMenu;
}

// The size of the palette bars' buttons; the theme has large icons for it.
inline constexpr QSize kPaletteIconSize(30, 30);

class CJXToolBtn : public QToolButton, public CWnd {
    Q_OBJECT
    DECLARE_DYNAMIC(CJXToolBtn)

public:
    // The timer of the long press and its length.
    static constexpr UINT_PTR kLongPressTimer = 12;
    static constexpr UINT kLongPressMs = 1000;

    CJXToolBtn(QSize iconSize, int command, QWidget* parent, int iconVariant, bool showTooltip);
    // No command yet: a form or its owner sets it later.
    explicit CJXToolBtn(QWidget* parent = nullptr);
    ~CJXToolBtn() override;

    // Shows the command's icons and, when it has an action, makes it the
    // button's default action. -1 is an empty slot: icons, no action.
    void SetCommand(int command);
    BOOL SetCommandEx(int command, bool showTooltip);
    BOOL SetSizeAndCommand(int command, QSize size, bool showTooltip);
    // Takes effect at the next SetCommand.
    void SetIconVariant(int variant) { m_nIconVariant = variant; }
    // The command's icons on this button, the command staying as it is.
    void SetIconStyle(int command, bool paletteSize);
    // Gives the button a pop-up of these commands; an earlier one goes.
    void SetMenu(const std::vector<int>& commands);
    // Opens the pop-up beside the button (nothing without one or disabled).
    void ShowMenu();

    int GetCommand() const { return m_nCommand; }
    // The command or icon id whose icons the button shows.
    int GetIconKey() const { return m_nIconKey; }
    detail::JXQtToolBtnMenu* GetMenu() const { return m_pMenu; }

    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RouteMouseEvents();

    int m_nCommand = 0;
    bool m_bShowTooltip = false;
    detail::JXQtToolBtnMenu* m_pMenu = nullptr;   // Qt child, deleted with the button
    std::unique_ptr<JXQtToolBtnStyle> m_pStyle;
    int m_nIconVariant = 0;
    int m_nIconKey = 0;
    QMetaObject::Connection m_actionChanged;
};

} // namespace jx
