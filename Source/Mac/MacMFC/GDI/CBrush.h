// A brush: solid in one colour or empty; there are no hatched or pattern
// brushes.
#pragma once

#include <QBrush>

#include "GDI/CGdiObject.h"

namespace jx {

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)

public:
    // An empty brush with a null handle.
    CBrush();
    explicit CBrush(COLORREF crColor);
    ~CBrush() override;

    BOOL CreateSolidBrush(COLORREF crColor);

    float m_fRed = 0.0f;     // colour bytes / 256
    float m_fGreen = 0.0f;
    float m_fBlue = 0.0f;
    QBrush m_brush;
};

} // namespace jx
