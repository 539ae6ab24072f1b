/*
 * Exchanges spin box values with dialog variables and sets slider and spin box ranges, with
 * signals blocked.
 */
#include "ValuePairExchange.h"

#include "CDataExchange.h"
#include "Controls/JXQtSpinBox.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

namespace jx {

void DDX_SpinValue(CDataExchange* pDX, JXQtSpinBox* spin, int& value)
{
    if (!spin)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = spin->value();
        return;
    }
    const QSignalBlocker quietSpin(spin);
    // With signals blocked the edit cannot follow by itself, so its text is copied after setValue.
    const QSignalBlocker quietEdit(spin->GetEdit());
    spin->setValue(value);
    spin->GetEdit()->setText(spin->text());
}

void SetValuePairRange(QSlider* slider, JXQtSpinBox* spin, int minimum, int maximum)
{
    if (slider) {
        // A new range can move the current value, which would otherwise emit valueChanged.
        const QSignalBlocker quiet(slider);
        slider->setRange(minimum, maximum);
    }
    if (spin) {
        const QSignalBlocker quiet(spin);
        spin->setRange(minimum, maximum);
    }
}

} // namespace jx
