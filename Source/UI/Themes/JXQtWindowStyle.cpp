#include "JXQtWindowStyle.h"

#include "GDI/CBitmap.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOptionTitleBar>

#include <array>
#include <map>
#include <memory>

namespace jx {

namespace {

constexpr int kWindowTitleBarHeight = 28;
constexpr int kWindowFrameWidth = 6;

// The buttons stand side by side at the right end in this order.
constexpr std::array<QStyle::SubControl, 7> kWindowTitleBarButtons = {
    QStyle::SC_TitleBarMinButton,         QStyle::SC_TitleBarNormalButton, QStyle::SC_TitleBarMaxButton,
    QStyle::SC_TitleBarCloseButton,       QStyle::SC_TitleBarContextHelpButton,
    QStyle::SC_TitleBarShadeButton,       QStyle::SC_TitleBarUnshadeButton,
};

struct WindowButtonBitmaps {
    std::unique_ptr<CBitmap> up;
    std::unique_ptr<CBitmap> over;
    std::unique_ptr<CBitmap> down;
};

// Loaded once. Kept on the heap and never freed: pixmaps must not outlive
// the application object in a static destructor.
const std::map<QStyle::SubControl, WindowButtonBitmaps>& WindowButtonBitmapTable()
{
    static const auto* table = [] {
        auto* made = new std::map<QStyle::SubControl, WindowButtonBitmaps>;
        const auto add = [made](QStyle::SubControl control, UINT up, UINT over, UINT down) {
            WindowButtonBitmaps& bitmaps = (*made)[control];
            bitmaps.up = std::make_unique<CBitmap>(up, CBitmap::kIconResource);
            bitmaps.over = std::make_unique<CBitmap>(over, CBitmap::kIconResource);
            bitmaps.down = std::make_unique<CBitmap>(down, CBitmap::kIconResource);
        };
        add(QStyle::SC_TitleBarMinButton, 64733, 64736, 64734);
        add(QStyle::SC_TitleBarMaxButton, 64737, 64740, 64738);
        add(QStyle::SC_TitleBarCloseButton, 64741, 64744, 64742);
        add(QStyle::SC_TitleBarNormalButton, 64745, 64748, 64746);
        return made;
    }();
    return *table;
}

} // namespace

JXQtWindowStyle::JXQtWindowStyle() : QProxyStyle(static_cast<QStyle*>(nullptr)) {}

int JXQtWindowStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_TitleBarHeight)
        return kWindowTitleBarHeight;
    if (metric == PM_MdiSubWindowFrameWidth)
        return kWindowFrameWidth;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void JXQtWindowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    if (element == PE_FrameWindow)
        DrawFrameWindow(option, painter, widget);
    else
        QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void JXQtWindowStyle::DrawFrameWindow(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QRect r = option->rect;
    if (!r.isValid())
        return;
    const int w = pixelMetric(PM_MdiSubWindowFrameWidth, option, widget);
    const QColor strip("#dddddd");
    painter->fillRect(QRect(r.left(), r.top(), w, r.height()), strip);
    painter->fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), strip);
    painter->fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), strip);
    painter->save();
    painter->setPen(QColor("#b3b3b3"));
    painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
    painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter->restore();
}

bool JXQtWindowStyle::IsTitleBarSubControlVisible(SubControl subControl, const QStyleOptionTitleBar* option)
{
    if (!(option->subControls & subControl))
        return false;
    const Qt::WindowFlags flags = option->titleBarFlags;
    const int state = option->titleBarState;
    const bool minimized = (state & Qt::WindowMinimized) != 0;
    const bool maximized = (state & Qt::WindowMaximized) != 0;
    switch (subControl) {
    case SC_TitleBarSysMenu:
    case SC_TitleBarCloseButton:
        return flags.testFlag(Qt::WindowSystemMenuHint);
    case SC_TitleBarMinButton:
        return flags.testFlag(Qt::WindowMinimizeButtonHint) && !minimized;
    case SC_TitleBarMaxButton:
        return flags.testFlag(Qt::WindowMaximizeButtonHint) && !maximized;
    case SC_TitleBarNormalButton:
        return (flags.testFlag(Qt::WindowMinimizeButtonHint) && minimized)
               || (flags.testFlag(Qt::WindowMaximizeButtonHint) && maximized);
    case SC_TitleBarShadeButton:
    case SC_TitleBarUnshadeButton:
        return flags.testFlag(Qt::WindowShadeButtonHint);
    case SC_TitleBarContextHelpButton:
        return flags.testFlag(Qt::WindowContextHelpButtonHint);
    default:
        return true;
    }
}

QRect JXQtWindowStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                      SubControl subControl, const QWidget* widget) const
{
    if (control == CC_TitleBar) {
        if (const auto* titleBar = qstyleoption_cast<const QStyleOptionTitleBar*>(option))
            return TitleBarRect(titleBar, subControl);
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QRect JXQtWindowStyle::TitleBarRect(const QStyleOptionTitleBar* option, SubControl subControl) const
{
    const QRect r = option->rect;
    const int h = r.height();
    // The button width keeps the proportion of the original bitmaps.
    const int b = static_cast<int>(static_cast<float>(h) * 1.0714285f);
    int visibleButtons = 0;
    for (SubControl button : kWindowTitleBarButtons)
        visibleButtons += IsTitleBarSubControlVisible(button, option) ? 1 : 0;

    if (subControl == SC_TitleBarSysMenu)
        return QRect(r.left() + 2, 0, h, h);
    if (subControl == SC_TitleBarLabel) {
        QRect label = r;
        if (IsTitleBarSubControlVisible(SC_TitleBarSysMenu, option))
            label.setLeft(label.left() + TitleBarRect(option, SC_TitleBarSysMenu).right());
        label.setRight(label.right() - visibleButtons * b);
        return label.adjusted(4, 0, -4, 0);
    }
    int before = 0;
    for (SubControl button : kWindowTitleBarButtons) {
        if (button != subControl) {
            before += IsTitleBarSubControlVisible(button, option) ? 1 : 0;
            continue;
        }
        if (!IsTitleBarSubControlVisible(button, option))
            return QRect();
        return QRect(r.right() - (visibleButtons - before) * b, 0, b, h);
    }
    return QRect();
}

void JXQtWindowStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const
{
    const auto* titleBar =
        control == CC_TitleBar ? qstyleoption_cast<const QStyleOptionTitleBar*>(option) : nullptr;
    if (titleBar == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    DrawTitleBarBackground(titleBar, painter, widget);
    if (IsTitleBarSubControlVisible(SC_TitleBarSysMenu, titleBar))
        DrawTitleBarSubControl(SC_TitleBarSysMenu, titleBar, painter, widget);
    if (titleBar->subControls & SC_TitleBarLabel)
        DrawTitleBarSubControl(SC_TitleBarLabel, titleBar, painter, widget);
    for (SubControl button : kWindowTitleBarButtons) {
        if (IsTitleBarSubControlVisible(button, titleBar))
            DrawTitleBarSubControl(button, titleBar, painter, widget);
    }
}

void JXQtWindowStyle::DrawTitleBarBackground(const QStyleOptionTitleBar* option, QPainter* painter,
                                             const QWidget* /*widget*/) const
{
    painter->fillRect(option->rect, QColor("#dddddd"));
}

void JXQtWindowStyle::DrawTitleBarSubControl(SubControl subControl, const QStyleOptionTitleBar* option,
                                             QPainter* painter, const QWidget* widget) const
{
    const QRect rect = subControlRect(CC_TitleBar, option, subControl, widget);
    if (!rect.isValid())
        return;
    if (subControl == SC_TitleBarSysMenu) {
        if (option->icon.isNull())
            return;
        const QRect inner = rect.adjusted(6, 6, -6, -6);
        option->icon.paint(painter, inner.isValid() ? inner : rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    } else if (subControl == SC_TitleBarLabel) {
        const QString text = painter->fontMetrics().elidedText(option->text, Qt::ElideRight, rect.width());
        painter->save();
        painter->setPen((option->titleBarState & State_Active) != 0 ? QColor(Qt::black) : QColor("#8f8f8f"));
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    } else {
        DrawTitleBarButton(subControl, option, rect, painter);
    }
}

void JXQtWindowStyle::DrawTitleBarButton(SubControl subControl, const QStyleOptionTitleBar* option,
                                         const QRect& rect, QPainter* painter) const
{
    const auto& table = WindowButtonBitmapTable();
    const auto found = table.find(subControl);
    if (found == table.end())
        return;   // context help, shade and unshade have no pictures
    const bool active = (option->activeSubControls & subControl) != 0;
    const CBitmap* bitmap = found->second.up.get();
    if (active && (option->state & State_Sunken))
        bitmap = found->second.down.get();
    else if (active && (option->state & State_MouseOver))
        bitmap = found->second.over.get();
    if (bitmap->GetPixmap() != nullptr)
        painter->drawPixmap(rect, *bitmap->GetPixmap());
}

} // namespace jx
