// One copy of the mini console's controls: the transport buttons, the
// spring-loaded tempo slider, the position slider and the measure box. The
// copies only show and report; the console object keeps the state.
#pragma once

#include "Controls/JXQtFormWidgetBase.h"

#include <QWidget>

class QSpinBox;

namespace jx {

class CJXMiniConsoleSlider;
class CJXToolBoxSlider;

class CJXMiniConsoleWidget : public QWidget, public JXQtFormWidgetBase {
    Q_OBJECT

public:
    explicit CJXMiniConsoleWidget(QWidget* parent = nullptr);

    // Without notification: the slider moves silently and the box's
    // signals are blocked.
    void SetPosition(int tick, int measureNumber);
    // The position slider's bounds; its value is left as it is.
    void SetPositionRange(int first, int last);
    void SetMeasureRange(int first, int last);

    CJXMiniConsoleSlider* GetTempoSlider() const { return m_pTempo; }
    CJXToolBoxSlider* GetPositionSlider() const { return m_pPosition; }
    QSpinBox* GetMeasureBox() const { return m_pMeasure; }

signals:
    void tempoChanged(int value);
    void measureTimeChanged(int value);
    void measureNumberChanged(int value);

private:
    CJXMiniConsoleSlider* m_pTempo = nullptr;
    CJXToolBoxSlider* m_pPosition = nullptr;
    QSpinBox* m_pMeasure = nullptr;
};

} // namespace jx
