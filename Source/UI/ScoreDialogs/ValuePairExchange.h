// The value pairs of the property dialogs: a slider and a spin box without
// arrows on one range. Dialogs exchange the spin box through its value and
// keep its companion edit's text in step, both quietly.
#pragma once

class QSpinBox;
class QSlider;

namespace jx {

class CDataExchange;
class JXQtSpinBox;

// Saving reads the spin box's value; loading sets value and text without
// a signal.
void DDX_SpinValue(CDataExchange* pDX, JXQtSpinBox* spin, int& value);
// Both widgets take the range, without a signal.
void SetValuePairRange(QSlider* slider, JXQtSpinBox* spin, int minimum, int maximum);

} // namespace jx
