/*
 * Builds the playback form and keeps the percentage beside each randomizer slider current. The
 * controls are created through PlaybackPageWidget, which names and tags them. When a slider moves,
 * its signal brings the slider's id to OnSliderMoved, which finds the control through the manager
 * and lets the manager write the text. That works because slider and label have neighbouring ids,
 * so both ids must be kept in step.
 */
#include "JXQtPropertiesPlaybackPage.h"

#include "CDialogPropertiesManager.h"
#include "ControlID.h"
#include "Controls/CSliderCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

namespace {

QString PlaybackPageText(const char* text) { return QCoreApplication::translate("PropertiesPlaybackPage", text); }

// Each slider's value label carries the slider's id + 1.
constexpr int kPlaybackPageStartTime = 8324;
// Two above the start time's id, because 8325 in between belongs to the start time's label.
constexpr int kPlaybackPageVelocity = 8326;

// Returns the widget it was given with its own type, so a control can be created, named and placed
// in one expression.
template <class W>
W* PlaybackPageWidget(W* widget, const char* name, int controlId)
{
    widget->setObjectName(QLatin1String(name));
    // An id of 0 marks a widget that is no option, such as a caption or a group box, and leaves it
    // untagged.
    if (controlId != 0)
        SetControlID(widget, controlId, 0);
    return widget;
}

QGroupBox* PlaybackPageBox(QWidget* parent, const char* title, const char* name)
{
    return PlaybackPageWidget(new QGroupBox(PlaybackPageText(title), parent), name, 0);
}

} // namespace

JXQtPropertiesPlaybackPage::JXQtPropertiesPlaybackPage(CDialogPropertiesManager* manager, QWidget* parent)
    : QWidget(parent), m_pManager(manager)
{
    setObjectName(QStringLiteral("PropertiesPlaybackPage"));
    resize(951, 575);
    setWindowTitle(PlaybackPageText("Form"));
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));

    QGroupBox* timeSignature = PlaybackPageBox(this, "Time Signature", "groupBox_2");
    auto* timeRow = new QHBoxLayout(timeSignature);
    timeRow->addWidget(
        PlaybackPageWidget(new QLabel(PlaybackPageText("Lock to Time Signature:"), timeSignature), "label_2", 0));
    timeRow->addWidget(PlaybackPageWidget(new QComboBox(timeSignature), "comboBoxTimeSignature", 8321));
    column->addWidget(timeSignature);

    QGroupBox* swing = PlaybackPageBox(this, "Swing", "groupBox_3");
    auto* swingRow = new QHBoxLayout(swing);
    swingRow->addWidget(PlaybackPageWidget(new QCheckBox(PlaybackPageText("Swing pairs of beamed notes"), swing),
                                           "checkBoxSwingPairs", 8322));
    column->addWidget(swing);

    QGroupBox* randomizer = PlaybackPageBox(this, "Randomizer", "groupBox_4");
    auto* grid = new QGridLayout(randomizer);
    grid->addWidget(PlaybackPageWidget(new QCheckBox(PlaybackPageText("Modify start time and velocity randomly"),
                                                     randomizer),
                                       "checkBoxModifyRandomly", 8323),
                    0, 0, 1, 3);
    struct SliderRow {
        const char* label;
        const char* labelName;
        const char* sliderName;
        const char* valueName;
        int id;
        // The label's text until the manager first writes it. It is not passed through
        // translation.
        const char* shown;
    };
    const SliderRow rows[] = {
        {"Start time:", "label_3", "sliderStartTime", "labelStartTime", kPlaybackPageStartTime, "5%"},
        {"Velocity:", "label_4", "sliderVelocity", "labelVelocity", kPlaybackPageVelocity, "15%"},
    };
    // Row 0 is taken by the check box, which spans the three columns; the sliders follow in rows 1
    // and 2.
    int row = 1;
    for (const SliderRow& entry : rows) {
        grid->addWidget(PlaybackPageWidget(new QLabel(PlaybackPageText(entry.label), randomizer), entry.labelName, 0),
                        row, 0);
        auto* slider = PlaybackPageWidget(new QSlider(Qt::Horizontal, randomizer), entry.sliderName, entry.id);
        grid->addWidget(slider, row, 1);
        auto* value = PlaybackPageWidget(new QLabel(QLatin1String(entry.shown), randomizer), entry.valueName,
                                         entry.id + 1);
        // Room for "50%", so that the slider keeps its length as it moves.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
        grid->addWidget(value, row, 2);
        // The lambda needs its own copy of the id, since entry refers to the local array, which is
        // gone once the constructor returns.
        const int id = entry.id;
        // The new value that the signal carries is dropped; only the id is passed on, and the
        // slider is looked up again from it.
        connect(slider, &QSlider::valueChanged, this, [this, id] { OnSliderMoved(id); });
        ++row;
    }
    column->addWidget(randomizer);

    QGroupBox* dynamics = PlaybackPageBox(this, "Dynamics", "groupBox");
    auto* dynamicsColumn = new QVBoxLayout(dynamics);
    dynamicsColumn->addWidget(PlaybackPageWidget(
        new QCheckBox(PlaybackPageText("Apply all dynamics to Active Staffline only"), dynamics),
        "checkApplyDynamics", 8388));
    column->addWidget(dynamics);
    column->addItem(new QSpacerItem(20, 212, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Runs at each change of a slider's value, also when code rather than the user sets it. For the
// velocity slider sliderId is 8326.
void JXQtPropertiesPlaybackPage::OnSliderMoved(int sliderId)
{
    // A page built without a manager keeps the label texts it started with.
    if (m_pManager == nullptr)
        return;
    // The cast yields null both when no control is found and when the control is no CSliderCtrl;
    // in either case the label stays as it is.
    if (auto* slider = dynamic_cast<CSliderCtrl*>(m_pManager->GetDlgItem(sliderId)))
        m_pManager->UpdateSliderText(slider);
}

} // namespace jx
