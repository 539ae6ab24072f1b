#include "JXQtStyledComboBox.h"

#include "JXQtComboBoxStyle.h"

#include <QPainter>
#include <QStyleOptionComboBox>

namespace jx {

JXQtStyledComboBox::JXQtStyledComboBox(QWidget* parent)
    : QComboBox(parent), m_style(std::make_unique<JXQtComboBoxStyle>())
{
    setStyle(m_style.get());
}

JXQtStyledComboBox::~JXQtStyledComboBox()
{
    // The widget goes back to the application's style before its own one is
    // deleted, so that nothing of it is left pointing at a deleted style.
    setStyle(nullptr);
}

void JXQtStyledComboBox::SetShowArrow(bool show)
{
    if (m_bShowArrow == show)
        return;
    m_bShowArrow = show;
    update();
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
