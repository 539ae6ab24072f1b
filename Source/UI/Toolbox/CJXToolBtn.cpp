/*
 * Ties a button to one command at a time: SetCommand swaps the icon style and the default action,
 * and the other setters lead to it. A left press starts a timer that opens the pop-up unless the
 * release comes first; a right click opens it at once. The button owns its style, which must be
 * taken off the widget before it is destroyed.
 */
#include "CJXToolBtn.h"

#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "JXQtToolBtnMenu.h"
#include "Themes/CTheme.h"
#include "Themes/CurrentTheme.h"
#include "Themes/JXQtToolBtnStyle.h"
#include "Themes/ThemeIds.h"

#include <QEvent>
#include <QIcon>
#include <QLayout>
#include <QPainter>
#include <QPixmap>

namespace jx {

namespace {

// The corner arrow of a button with a pop-up: down while the button is
// disabled, pressed or checked. The pictures are made at button size and
// drawn small. Loaded once; kept for the process.
constexpr QSize kToolBtnArrowSize(9, 9);

const QPixmap& ToolBtnCornerArrow(bool down)
{
    // Held by pointer and never deleted, so that no pixmap destructor runs at process exit, after
    // the application object has gone.
    static const auto* up =
        new QPixmap(QIcon(QStringLiteral(":/icons/palettes/expandArrow_up.svg")).pixmap(kToolBtnArrowSize));
    static const auto* downArrow =
        new QPixmap(QIcon(QStringLiteral(":/icons/palettes/expandArrow_down.svg")).pixmap(kToolBtnArrowSize));
    return down ? *downArrow : *up;
}

} // namespace

IMPLEMENT_DYNAMIC(CJXToolBtn, CWnd)

CJXToolBtn::CJXToolBtn(QSize iconSize, int command, QWidget* parent, int iconVariant, bool showTooltip)
    : QToolButton(parent), m_bShowTooltip(showTooltip), m_nIconVariant(iconVariant)
{
    m_hWnd = this;
    m_pControlWidget = this;
    BindHandle();
    // The size comes before the command: SetCommand compares size() with kPaletteIconSize to
    // choose the icons.
    setFixedSize(iconSize);
    SetCommand(command);
    RouteMouseEvents();
    if (!m_bShowTooltip)
        setToolTip(QString());
}

CJXToolBtn::CJXToolBtn(QWidget* parent) : QToolButton(parent)
{
    m_hWnd = this;
    m_pControlWidget = this;
    BindHandle();
}

CJXToolBtn::~CJXToolBtn()
{
    QObject::disconnect(m_actionChanged);
    KillTimer(kLongPressTimer);
    // m_pStyle dies before the QToolButton base does, and setStyle takes no ownership, so the
    // widget must let go of the style here.
    setStyle(nullptr);
    // The widget is going: the window part must not try to unbind it later.
    Detach();
}

void CJXToolBtn::RouteMouseEvents() { FilterQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease}); }

void CJXToolBtn::SetCommand(int command)
{
    QObject::disconnect(m_actionChanged);
    // setDefaultAction also puts the action into the widget's action list, so the earlier one has
    // to be taken out by hand.
    if (QAction* previous = defaultAction()) {
        removeAction(previous);
        setDefaultAction(nullptr);
    }
    m_nCommand = command;
    // Done before the action is looked up, so that a command without an action still gets its
    // icons.
    SetIconStyle(command, size() == kPaletteIconSize);

    JXQtAction* action = JXQtActionManager::Instance()->FindAction(command);
    if (action == nullptr)
        return;
    setDefaultAction(action);
    setText(QString());
    // The action's text would otherwise show beside the icon.
    m_actionChanged = connect(action, &QAction::changed, this, [this] { setText(QString()); });
    if (!m_bShowTooltip)
        setToolTip(QString());
}

// Also completes a button made by the short constructor, which routes no mouse events. The flag is
// stored first because SetCommand reads it.
BOOL CJXToolBtn::SetCommandEx(int command, bool showTooltip)
{
    m_bShowTooltip = showTooltip;
    SetCommand(command);
    RouteMouseEvents();
    if (!showTooltip)
        setToolTip(QString());
    return TRUE;
}

BOOL CJXToolBtn::SetSizeAndCommand(int command, QSize size, bool showTooltip)
{
    setFixedSize(size);
    return SetCommandEx(command, showTooltip);
}

void CJXToolBtn::SetIconStyle(int command, bool paletteSize)
{
    setStyle(nullptr);
    m_nIconKey = command;
    const CTheme* theme = GetCurrentTheme();
    if (theme == nullptr) {
        m_pStyle.reset();
        return;
    }
    // The state constants index this array, so all four must lie in 0 to 3.
    int ids[4] = {};
    for (int state = ICON_STATE_NORMAL; state <= ICON_STATE_DISABLED; ++state)
        ids[state] = static_cast<int>(theme->GetIconId(command, state, m_nIconVariant, paletteSize));
    auto style = std::make_unique<JXQtToolBtnStyle>(ids[ICON_STATE_NORMAL], ids[ICON_STATE_HOVER],
                                                    ids[ICON_STATE_PRESSED], ids[ICON_STATE_DISABLED]);
    setStyle(style.get());
    // The earlier style is destroyed here, when the widget already uses the new one.
    m_pStyle = std::move(style);
    update();
}

void CJXToolBtn::SetMenu(const std::vector<int>& commands)
{
    delete m_pMenu;
    m_pMenu = new detail::JXQtToolBtnMenu(this, commands);
    update();
}

void CJXToolBtn::ShowMenu()
{
    if (m_pMenu == nullptr || !isEnabled())
        return;
    // To the right of the button, the first item level with it.
    const QPoint topLeft = mapToGlobal(QPoint(width(), -m_pMenu->layout()->contentsMargins().top()));
    m_pMenu->move(topLeft);
    m_pMenu->show();
}

void CJXToolBtn::OnLButtonDown(UINT flags, CPoint point)
{
    CWnd::OnLButtonDown(flags, point);
    SetTimer(kLongPressTimer, kLongPressMs);
}

void CJXToolBtn::OnLButtonUp(UINT flags, CPoint point)
{
    CWnd::OnLButtonUp(flags, point);
    KillTimer(kLongPressTimer);
}

void CJXToolBtn::OnRButtonUp(UINT flags, CPoint point)
{
    CWnd::OnRButtonUp(flags, point);
    ShowMenu();
}

void CJXToolBtn::OnTimer(UINT_PTR id)
{
    if (id != kLongPressTimer) {
        CWnd::OnTimer(id);
        return;
    }
    // The timer would fire again each second while the button is held; one press opens the pop-up
    // once.
    KillTimer(kLongPressTimer);
    ShowMenu();
}

void CJXToolBtn::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    if (m_pMenu == nullptr)
        return;
    const QPixmap& arrow = ToolBtnCornerArrow(!isEnabled() || isDown() || isChecked());
    QPainter painter(this);
    // Two pixels in from the corner: a 9 by 9 arrow on a 30 by 30 button is drawn at (19, 19).
    painter.drawPixmap(width() - arrow.width() - 2, height() - arrow.height() - 2, arrow);
}

} // namespace jx
