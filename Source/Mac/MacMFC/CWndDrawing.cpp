// The window's measuring device context and font.
#include "CWnd.h"

#include "GDI/CDC.h"
#include "GDI/CFont.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace jx {

namespace {

// Text is measured on a 1 x 1 pixmap shared by every window's DC.
QPixmap& MeasuringPixmap()
{
    static QPixmap pixmap(1, 1);
    return pixmap;
}

} // namespace

CDC* CWnd::GetDC()
{
    if (m_pMeasureDC != nullptr) {
        ++m_nDCUseCount;
        return m_pMeasureDC;
    }
    m_pMeasureDC = new CDC(this, new QPainter(&MeasuringPixmap()), nullptr);
    return m_pMeasureDC;
}

BOOL CWnd::ReleaseDC(CDC* dc)
{
    if (m_nDCUseCount > 0) {
        --m_nDCUseCount;
        return TRUE;
    }
    if (dc == m_pMeasureDC)
        m_pMeasureDC = nullptr;
    delete dc;
    return TRUE;
}

void CWnd::SetFont(CFont* font, BOOL /*redraw*/)
{
    m_pFont = font;
    if (QWidget* widget = HandleWidget(); widget != nullptr && font != nullptr)
        widget->setFont(font->ToQFont(widget));
}

} // namespace jx
