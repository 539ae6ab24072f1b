/*
 * Builds one set of console controls and turns their changes into three signals. The form creates
 * the children under fixed object names; the constructor then finds them by name, gives sliders
 * and buttons their commands and sizes, and forwards their value changes. Values set from outside
 * through SetPosition are not reported, so what the signals carry comes from the user or from a
 * range change. No playback state is kept here.
 */
#include "CJXMiniConsoleWidget.h"

#include "CJXMiniConsoleSlider.h"
#include "CJXToolBtn.h"
#include "Controls/JXQtUI.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace jx {

namespace {

constexpr int kMiniConsoleRewind = 1171;
constexpr int kMiniConsoleStop = 1172;
// Must equal the play command in the console's own code, which looks up this action to set its
// check.
constexpr int kMiniConsolePlay = 1173;
constexpr int kMiniConsoleTempo = 1175;
constexpr int kMiniConsolePosition = 64712;
constexpr QSize kMiniConsoleButtonSize(29, 27);
constexpr QSize kMiniConsoleWidgetSize(240, 45);

class MiniConsoleWidgetForm : public JXQtUI {
protected:
    // The object names are a contract with the constructor, which finds the controls by them.
    void SetupForm(QWidget* widget) override
    {
        widget->setObjectName(QStringLiteral("CJXMiniConsoleWidget"));
        widget->resize(342, 60);
        auto* outer = new QVBoxLayout(widget);
        outer->setObjectName(QStringLiteral("verticalLayout"));
        outer->setSpacing(5);
        outer->setContentsMargins(0, 0, 0, 0);

        // Created without a parent; addLayout further down hands it to the outer layout, which
        // then owns it.
        auto* console = new QHBoxLayout();
        console->setObjectName(QStringLiteral("layoutConsole"));
        console->setSpacing(10);
        auto* buttons = new QHBoxLayout();
        buttons->setObjectName(QStringLiteral("layoutButtons"));
        buttons->setSpacing(2);
        for (const char* name : {"btnRewind", "btnPlay", "btnStop"}) {
            auto* button = new CJXToolBtn(widget);
            button->setObjectName(QString::fromLatin1(name));
            buttons->addWidget(button);
        }
        console->addLayout(buttons);
        auto* tempo = new CJXMiniConsoleSlider(widget);
        tempo->setObjectName(QStringLiteral("sliderTempo"));
        tempo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        console->addWidget(tempo);
        outer->addLayout(console);

        auto* measure = new QHBoxLayout();
        measure->setObjectName(QStringLiteral("layoutMeasure"));
        measure->setSpacing(10);
        auto* container = new QVBoxLayout();
        container->setObjectName(QStringLiteral("sliderContainer"));
        container->setContentsMargins(0, 5, 0, 0);
        auto* position = new CJXToolBoxSlider(widget);
        position->setObjectName(QStringLiteral("sliderMeasure"));
        position->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        container->addWidget(position);
        measure->addLayout(container);
        measure->addItem(new QSpacerItem(10, 20, QSizePolicy::Minimum, QSizePolicy::Minimum));
        auto* box = new QSpinBox(widget);
        box->setObjectName(QStringLiteral("spinBox"));
        QFont font = box->font();
        font.setPointSize(9);
        box->setFont(font);
        box->setAlignment(Qt::AlignCenter);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        measure->addWidget(box);
        outer->addLayout(measure);

        widget->setWindowTitle(QCoreApplication::translate("CJXMiniConsoleWidget", "Mini Console"));
    }
};

} // namespace

// The form base receives this widget in the initializer list, and the body relies on the children
// being there. The two sliders and the box are used without a null test, so their names must match
// the form's; a button that is not found is merely skipped.
CJXMiniConsoleWidget::CJXMiniConsoleWidget(QWidget* parent)
    : QWidget(parent), JXQtFormWidgetBase(new MiniConsoleWidgetForm, this)
{
    m_pTempo = findChild<CJXMiniConsoleSlider*>(QStringLiteral("sliderTempo"));
    m_pPosition = findChild<CJXToolBoxSlider*>(QStringLiteral("sliderMeasure"));
    m_pMeasure = findChild<QSpinBox*>(QStringLiteral("spinBox"));
    // Handle size first, then the whole slider. The difference in width is the handle's travel:
    // 120 - 29 = 91 pixels here, 180 - 14 = 166 for the position.
    m_pTempo->Setup(kMiniConsoleTempo, QSize(29, 20), QSize(120, 26));
    m_pPosition->Setup(kMiniConsolePosition, QSize(14, 14), QSize(180, 14));
    // Paired by name, so the order on screen (rewind, play, stop) need not follow the command
    // numbers.
    const std::pair<const char*, int> buttons[] = {
        {"btnRewind", kMiniConsoleRewind}, {"btnPlay", kMiniConsolePlay}, {"btnStop", kMiniConsoleStop}};
    for (const auto& [name, command] : buttons)
        if (auto* button = findChild<CJXToolBtn*>(QString::fromLatin1(name)))
            button->SetSizeAndCommand(command, kMiniConsoleButtonSize, true);
    m_pMeasure->setStyleSheet(QStringLiteral("color: black; background: white"));
    m_pMeasure->setFixedSize(24, 18);
    // ValueChanged carries the old and the new value; only the new one is passed on.
    connect(m_pTempo, &CJXToolBoxSlider::ValueChanged, this, [this](int, int value) { emit tempoChanged(value); });
    connect(m_pPosition, &CJXToolBoxSlider::ValueChanged, this,
            [this](int, int value) { emit measureTimeChanged(value); });
    connect(m_pMeasure, &QSpinBox::valueChanged, this, [this](int value) { emit measureNumberChanged(value); });
    setFixedSize(kMiniConsoleWidgetSize);
}

void CJXMiniConsoleWidget::SetPosition(int tick, int measureNumber)
{
    m_pPosition->SetValue(tick, true);
    // Without the blocker a new measure number would come back as measureNumberChanged, and the
    // console would take the measure's start as a new position, replacing the tick just shown. The
    // slider needs no blocker, as its silent flag holds back ValueChanged.
    const QSignalBlocker blocker(m_pMeasure);
    m_pMeasure->setValue(measureNumber);
}

void CJXMiniConsoleWidget::SetPositionRange(int first, int last)
{
    m_pPosition->SetMinimum(first);
    m_pPosition->SetMaximum(last);
}

// Unlike SetPosition this does not block signals: if the box's value has to be clamped into the
// new range, measureNumberChanged is emitted.
void CJXMiniConsoleWidget::SetMeasureRange(int first, int last) { m_pMeasure->setRange(first, last); }

} // namespace jx
