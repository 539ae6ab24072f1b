/*
 * Paints a static control in one colour through its widget's palette.
 */
#include "Controls/CStaticColor.h"

#include "ControlID.h"
#include "Controls/ColorConversion.h"

#include <QPalette>
#include <QWidget>

namespace jx {

IMPLEMENT_DYNAMIC(CStaticColor, CStatic)

CStaticColor::CStaticColor() { m_nKindTag = kKindStaticColor; }

void CStaticColor::SetColor(COLORREF color)
{
    if (m_pControlWidget == nullptr)
        return;
    // Without this Qt would not fill the widget with the palette's Window colour. The palette is
    // changed as a copy, so its other roles survive.
    m_pControlWidget->setAutoFillBackground(true);
    QPalette palette = m_pControlWidget->palette();
    palette.setColor(QPalette::Window, QColorFromColorRef(color));
    m_pControlWidget->setPalette(palette);
}

} // namespace jx
