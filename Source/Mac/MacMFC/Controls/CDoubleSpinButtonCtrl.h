// A spin control with floating-point values, over a QDoubleSpinBox.
#pragma once

#include "Controls/CSpinButtonCtrl.h"

class QDoubleSpinBox;

namespace jx {

class CDoubleSpinButtonCtrl : public CSpinButtonCtrl {
    DECLARE_DYNAMIC(CDoubleSpinButtonCtrl)

public:
    CDoubleSpinButtonCtrl();

    // 0 without a double spin box.
    double GetPos() const;
    // Sets the value without notifying; answers the previous value truncated
    // toward zero (0 without a double spin box).
    double SetPos(double pos);
    void SetRange(double lower, double upper);

    // A QDoubleSpinBox over 0 .. 100, step 1, value 0.
    BOOL CreateWidget(QWidget* parentWidget, const RECT& rect, DWORD style, LPCSTR windowName, UINT id) override;

private:
    QDoubleSpinBox* SpinBox() const;
};

} // namespace jx
