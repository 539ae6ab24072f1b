#include "JXQtComboBoxStyle.h"

#include "CTheme.h"
#include "CurrentTheme.h"
#include "GDI/CBitmap.h"
#include "JXQtStyledComboBox.h"
#include "ThemeIds.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOptionComboBox>

namespace jx {

namespace {

// The icon set of the combo-box arrow.
constexpr int kComboBoxArrowKey = 647967;

} // namespace

JXQtComboBoxStyle::JXQtComboBoxStyle() : QProxyStyle(static_cast<QStyle*>(nullptr)) {}

void JXQtComboBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                           QPainter* painter, const QWidget* widget) const
{
    if (control != CC_ComboBox) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    if (option->subControls & SC_ComboBoxArrow)
        DrawArrow(option, painter, widget);
    if (option->subControls & SC_ComboBoxEditField)
        drawControl(CE_ComboBoxLabel, option, painter, widget);
}

void JXQtComboBoxStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const auto* combo = element == CE_ComboBoxLabel ? qstyleoption_cast<const QStyleOptionComboBox*>(option) : nullptr;
    if (combo == nullptr || combo->version < 1 || combo->editable) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect field = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget).adjusted(1, 0, -1, 0);
    drawItemText(painter, field, Qt::AlignCenter, combo->palette, (combo->state & State_Enabled) != 0,
                 combo->currentText, QPalette::ButtonText);
}

QRect JXQtComboBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                        SubControl subControl, const QWidget* widget) const
{
    if (control == CC_ComboBox) {
        const auto* styled = dynamic_cast<const JXQtStyledComboBox*>(widget);
        if (!(option->subControls & SC_ComboBoxArrow) || (styled != nullptr && !styled->GetShowArrow())) {
            if (subControl == SC_ComboBoxEditField || subControl == SC_ComboBoxListBoxPopup)
                return option->rect;
            if (subControl == SC_ComboBoxArrow)
                return QRect();
        }
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

void JXQtComboBoxStyle::DrawArrow(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const QRect place = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
    if (!place.isValid())
        return;
    QRect arrow(place.topLeft(), QSize(8, 6));
    arrow.translate((place.width() - arrow.width()) / 2, (place.height() - arrow.height()) / 2);
    if (!arrow.isValid())
        return;
    // Without a theme (before the application has installed one) the arrow
    // has no pictures.
    const CTheme* theme = GetCurrentTheme();
    if (theme == nullptr)
        return;
    int state = ICON_STATE_NORMAL;
    if (!(option->state & State_Enabled))
        state = ICON_STATE_DISABLED;
    else if ((option->state & State_MouseOver) && !(option->state & State_Sunken))
        state = ICON_STATE_HOVER;
    else if (option->state & State_Sunken)
        state = ICON_STATE_PRESSED;
    const UINT id = theme->GetIconId(kComboBoxArrowKey, state, 0, false);
    // Loaded at each paint: the arrow is small and combo boxes are few.
    CBitmap bitmap;
    bitmap.LoadBitmap(id);
    if (const QPixmap* pixmap = bitmap.GetPixmap(); pixmap != nullptr && !pixmap->isNull())
        painter->drawPixmap(arrow, *pixmap);
}

} // namespace jx
