#include "JXQtToolBtnStyle.h"

#include "CResourcePaths.h"
#include "CTheme.h"
#include "CurrentTheme.h"
#include "ThemeIds.h"

#include <QIcon>
#include <QPainter>
#include <QStyleOptionToolButton>

#include <map>

namespace jx {

namespace {

// Each picture is parsed once per process. Kept on the heap and never freed:
// icons must not outlive the application object in a static destructor.
std::map<int, QIcon>& ToolBtnIconCache()
{
    static auto* cache = new std::map<int, QIcon>;
    return *cache;
}

} // namespace

JXQtToolBtnStyle::JXQtToolBtnStyle(int normal, int hover, int pressed, int disabled)
    : QProxyStyle(static_cast<QStyle*>(nullptr)), m_normal(normal), m_hover(hover), m_pressed(pressed),
      m_disabled(disabled)
{
}

void JXQtToolBtnStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                          QPainter* painter, const QWidget* widget) const
{
    if (control != CC_ToolButton) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (button == nullptr)
        return;
    const QRect rect = button->rect;
    const auto fillBackground = [&](int colourId) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(GetCurrentTheme()->GetColor(colourId), Qt::SolidPattern));
        painter->drawRoundedRect(rect, 6, 6);
        painter->restore();
    };
    if (!(button->state & State_Enabled)) {
        DrawIcon(m_disabled, rect, painter);
    } else if (button->state & (State_Sunken | State_On)) {
        fillBackground(THEME_COLOR_BUTTON_CHECKED);
        DrawIcon(m_pressed, rect, painter);
    } else if (button->state & State_MouseOver) {
        fillBackground(THEME_COLOR_BUTTON_HOVER);
        DrawIcon(m_hover, rect, painter);
    } else {
        DrawIcon(m_normal, rect, painter);
    }
}

void JXQtToolBtnStyle::DrawIcon(int id, const QRect& rect, QPainter* painter) const
{
    std::map<int, QIcon>& cache = ToolBtnIconCache();
    auto found = cache.find(id);
    if (found == cache.end()) {
        const char* path = g_resourcePaths.GetIconPath(id);
        found = cache.emplace(id, path != nullptr ? QIcon(QString::fromUtf8(path)) : QIcon()).first;
    }
    if (!found->second.isNull())
        found->second.paint(painter, rect, Qt::AlignLeft, QIcon::Normal, QIcon::Off);
}

} // namespace jx
