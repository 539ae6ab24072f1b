// The "Units & zoom" page: the unit page measures are shown in, and the
// screen calibration: the user measures a line of 440 pixels and types its
// length, so that a score at 100 % has the size of the printed paper. A
// change of the unit tells the dialog, which converts the length.
#pragma once

#include <QWidget>

namespace jx {

class CDialogPropertiesManager;

class JXQtPropertiesDisplayPage : public QWidget {
public:
    static constexpr int kCalibrationLineLength = 440;

    JXQtPropertiesDisplayPage(CDialogPropertiesManager* manager, QWidget* parent);
};

} // namespace jx
