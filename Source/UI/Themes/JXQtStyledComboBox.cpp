#include "JXQtStyledComboBox.h"

#include "JXQtComboBoxStyle.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionComboBox>

namespace jx {

namespace {

// One look for every styled box, owned by the application (a box that
// outlives it keeps a guarded pointer and falls back to the application's
// style).
QStyle* SharedComboBoxStyle()
{
    static QPointer<JXQtComboBoxStyle> style;
    if (style == nullptr) {
        style = new JXQtComboBoxStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

} // namespace

JXQtStyledComboBox::JXQtStyledComboBox(QWidget* parent) : QComboBox(parent)
{
    m_bTakingStyle = true;
    setStyle(SharedComboBoxStyle());
    m_bTakingStyle = false;
}

void JXQtStyledComboBox::SetShowArrow(bool show)
{
    if (m_bShowArrow == show)
        return;
    m_bShowArrow = show;
    update();
}

void JXQtStyledComboBox::changeEvent(QEvent* event)
{
    // A combo box whose style changes makes its popup list at once, to give
    // it the style's item delegate. The list made on first use takes the
    // style then, so a new box skips that (a console row has four boxes).
    if (m_bTakingStyle && event->type() == QEvent::StyleChange) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void JXQtStyledComboBox::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (!m_bShowArrow)
        option.subControls &= ~QStyle::SC_ComboBoxArrow;
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
}

} // namespace jx
