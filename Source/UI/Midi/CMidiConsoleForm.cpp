/*
 * Builds the Qt widget tree of the playback console and ties its controls to the numeric control
 * ids that CMidiConsole declares. NewMidiConsoleForm hands out the form object, whose SetupForm
 * fills the widget it is given: a one-row strip of control groups on top, the channels widget
 * beneath. The helpers create named, translated widgets and gather them in boxes, so the parent a
 * widget gets at creation is often provisional. No signal is connected and no state is kept here;
 * the ids are the link to the dialog class.
 */
#include "CMidiConsoleForm.h"

#include "CMidiConsole.h"
#include "ConsoleFormWidgets.h"
#include "ControlID.h"
#include "Controls/JXQtFormWidgets.h"
#include "Controls/JXQtUI.h"
#include "JXQtMidiConsoleChannelsWidget.h"
#include "Themes/JXQtStyledComboBox.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace jx {

namespace {

// The context "CMidiConsole" and the English text together form the lookup key of a translation.
// Changing either one detaches existing translations, and Qt then returns the English text itself.
QString ConsoleText(const char* text) { return QCoreApplication::translate("CMidiConsole", text); }

QLabel* ConsoleLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = MakeConsoleWidget<QLabel>(parent, name);
    label->setText(ConsoleText(text));
    return label;
}

QToolButton* ConsoleToolButton(QWidget* parent, const char* name, const char* text)
{
    auto* button = MakeConsoleWidget<QToolButton>(parent, name);
    button->setText(ConsoleText(text));
    button->setMinimumSize(130, 24);
    return button;
}

// Packs the items into a margin-free row, left to right in list order. The row becomes their
// parent, so whatever parent they were created with no longer matters and they are destroyed with
// the row.
QWidget* ConsoleRowOf(QWidget* parent, const char* name, const char* layoutName, std::initializer_list<QWidget*> items)
{
    auto* row = MakeConsoleWidget<QWidget>(parent, name);
    auto* layout = new QHBoxLayout(row);
    layout->setObjectName(QString::fromLatin1(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* item : items) {
        item->setParent(row);
        layout->addWidget(item);
    }
    return row;
}

// A titled value over a fader.
QWidget* ConsoleFaderBox(QWidget* parent, const char* name, const char* layoutName, QLabel* title, QLabel* value,
                         int valueWidth, JXQtScrollBar* slider)
{
    auto* box = MakeConsoleWidget<QWidget>(parent, name);
    auto* grid = new QGridLayout(box);
    grid->setObjectName(QString::fromLatin1(layoutName));
    title->setParent(box);
    value->setParent(box);
    slider->setParent(box);
    value->setMinimumWidth(valueWidth);
    // This is a copy of the label's font, so the new size takes effect only through setFont.
    QFont font = value->font();
    font.setPointSize(13);
    value->setFont(font);
    slider->setOrientation(Qt::Horizontal);
    slider->setMinimumSize(150, 20);
    grid->addWidget(title, 0, 0);
    grid->addWidget(value, 0, 1);
    grid->addWidget(slider, 1, 0);
    return box;
}

// Lives in the unnamed namespace, so other source files can reach it only as a JXQtUI through the
// factory at the end.
class MidiConsoleForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        widget->setObjectName(QStringLiteral("CMidiConsole"));
        widget->setWindowTitle(ConsoleText("Midi Console"));
        widget->setMinimumWidth(950);
        widget->setAutoFillBackground(false);
        auto* vertical = new QVBoxLayout(widget);
        vertical->setObjectName(QStringLiteral("verticalLayout"));
        vertical->setSpacing(0);
        vertical->setContentsMargins(0, 0, 0, 0);
        // Created without a parent because the widget already has its one top-level layout;
        // addLayout makes this grid a child of it. The tempo grid below is nested the same way.
        // The strip uses row 0 only, with columns 0 to 5 from tempo to close area.
        auto* main = new QGridLayout();
        main->setObjectName(QStringLiteral("mainLayout"));
        main->setContentsMargins(0, 0, 0, 0);
        vertical->addLayout(main);

        auto* tempoGrid = new QGridLayout();
        tempoGrid->setObjectName(QStringLiteral("gridLayout"));
        tempoGrid->setSpacing(9);
        tempoGrid->setContentsMargins(9, 9, 9, 9);
        auto* tempo = ConsoleToolButton(widget, "btnTempo", "Set Default Tempo...");
        SetControlID(tempo, CMidiConsole::kTempoButtonId, kKindButton);
        // "120" is just the initial text, as are "100%" and "71:1" below; the control id is what
        // lets the label be addressed later.
        auto* tempoValue = ConsoleLabel(widget, "labelTempoValue", "120");
        SetControlID(tempoValue, CMidiConsole::kTempoTextId, kKindStatic);
        auto* restore = ConsoleToolButton(widget, "btnRestoreDefault", "Restore Defaults");
        SetControlID(restore, CMidiConsole::kRestoreDefaultsId, kKindButton);
        auto* transposition = MakeConsoleWidget<JXQtStyledComboBox>(widget, "comboBoxTransposition");
        transposition->setEditable(false);
        transposition->setMinimumWidth(50);
        SetControlID(transposition, CMidiConsole::kTranspositionId, kKindComboBox);
        tempoGrid->addWidget(tempo, 0, 0);
        // The braced list is evaluated left to right, and its order is also the order on screen:
        // caption first, then value.
        tempoGrid->addWidget(ConsoleRowOf(widget, "widget_7", "horizontalLayout_6",
                                          {ConsoleLabel(widget, "labelTempo", "Current Tempo = "), tempoValue}),
                             0, 1);
        tempoGrid->addWidget(restore, 1, 0);
        tempoGrid->addWidget(ConsoleRowOf(widget, "widget_8", "horizontalLayout_9",
                                          {ConsoleLabel(widget, "labelGeneralTransposition", "Transpose all:"),
                                           transposition, ConsoleLabel(widget, "labelTones", "steps")}),
                             1, 1);
        main->addLayout(tempoGrid, 0, 0);

        auto* line = MakeConsoleWidget<QFrame>(widget, "frame");
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Plain);
        line->setLineWidth(2);
        main->addWidget(line, 0, 1);

        auto* volumeValue = ConsoleLabel(widget, "labelVolValue", "100%");
        SetControlID(volumeValue, CMidiConsole::kVolumeTextId, kKindStatic);
        auto* volume = MakeConsoleWidget<JXQtScrollBar>(widget, "sliderVol");
        // The bar gets the plain slider id, 20888. The fader id derived from it in CMidiConsole, 2
        // * 20888 = 41776, is not assigned in this form; the same holds for the position bar.
        SetControlID(volume, CMidiConsole::kVolumeSliderId, kKindScrollBar);
        main->addWidget(ConsoleFaderBox(widget, "widgetMasterVolume", "gridLayout_3",
                                        ConsoleLabel(widget, "labelVol", "Master Volume"), volumeValue, 31, volume),
                        0, 2);

        auto* positionValue = ConsoleLabel(widget, "labelMeasureBeatValue", "71:1");
        SetControlID(positionValue, CMidiConsole::kPositionTextId, kKindStatic);
        auto* position = MakeConsoleWidget<JXQtScrollBar>(widget, "sliderFastFrwd");
        // Expanding lets this bar claim spare width, while Fixed keeps its height at the size
        // hint.
        position->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        SetControlID(position, CMidiConsole::kPositionSliderId, kKindScrollBar);
        main->addWidget(ConsoleFaderBox(widget, "widgetMeasureBeat", "gridLayout_6",
                                        ConsoleLabel(widget, "labelMeasureBeat", "Measure:Beat"), positionValue, 17,
                                        position),
                        0, 3);

        auto* transport = MakeConsoleWidget<QWidget>(widget, "widgetMiniConsole");
        auto* transportLayout = new QHBoxLayout(transport);
        transportLayout->setObjectName(QStringLiteral("horizontalLayout_4"));
        transportLayout->setSpacing(12);
        // List order is screen order: rewind, play, stop. Each pair deduces to the same type,
        // const char* with int, despite the different name lengths, which the loop needs to form
        // one list.
        for (auto [name, id] : {std::pair{"btnRewind", CMidiConsole::kRewindId},
                                std::pair{"btnPlay", CMidiConsole::kPlayId}, std::pair{"btnStop", CMidiConsole::kStopId}}) {
            auto* button = MakeConsoleWidget<QToolButton>(transport, name);
            button->setMinimumSize(25, 25);
            // Only an icon would be drawn, so a text set on these buttons would not show.
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            SetControlID(button, id, kKindButton);
            transportLayout->addWidget(button);
        }
        main->addWidget(transport, 0, 4);

        auto* close = MakeConsoleWidget<QWidget>(widget, "widgetClose");
        auto* closeLayout = new QHBoxLayout(close);
        closeLayout->setObjectName(QStringLiteral("horizontalLayout"));
        closeLayout->setSpacing(0);
        closeLayout->setContentsMargins(0, 6, 6, 0);
        main->addWidget(close, 0, 5);

        auto* channels = new JXQtMidiConsoleChannelsWidget(widget);
        channels->setObjectName(QStringLiteral("channelsWidget"));
        // The channels widget creates these three controls itself, so they must exist once its
        // constructor returns; only their ids are assigned here.
        SetControlID(channels->labelChannel(), CMidiConsole::kLabelChannelId, kKindStatic);
        SetControlID(channels->labelMute(), CMidiConsole::kLabelMuteId, kKindStatic);
        SetControlID(channels->btnLock(), CMidiConsole::kLockId, kKindButton);
        // A button that is not checkable ignores setChecked, so the lock could not hold an on or
        // off state without this.
        channels->btnLock()->setCheckable(true);
        vertical->addWidget(channels);
    }
};

} // namespace

// The form comes from a plain new and nothing here deletes it, so its lifetime is up to the
// caller.
JXQtUI* NewMidiConsoleForm() { return new MidiConsoleForm; }

} // namespace jx
