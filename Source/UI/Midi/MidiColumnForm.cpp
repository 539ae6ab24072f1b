/*
 * Creates the tempo, meter, key and mode controls and the OK and Cancel buttons, and returns them
 * for the caller to place. The controls are children of the given widget, which deletes them,
 * while the two row layouts have no parent until the caller adds them to a layout of its own.
 * Object names are fixed except for those in MidiColumnFormNames, and the input controls and
 * buttons also get control ids. No signal is connected here.
 */
#include "MidiColumnForm.h"

#include "CMidiColumnDialog.h"
#include "ControlID.h"
#include "Controls/JXQtRadioButtonG.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace jx {

namespace {

// The order sets the list index, which is the number of sharps plus 7, flats counting as negative:
// 2 flats is index 5, no signature 7 and 7 sharps 14. The texts are also the keys for translation.
constexpr const char* kKeyNames[] = {"7 flats",  "6 flats",  "5 flats",  "4 flats",          "3 flats",
                                     "2 flats",  "1 flat",   "No Key Signature", "1 sharp",  "2 sharps",
                                     "3 sharps", "4 sharps", "5 sharps", "6 sharps",         "7 sharps"};

} // namespace

MidiColumnForm MakeMidiColumnForm(QWidget* widget, const MidiColumnFormNames& names)
{
    const auto tr = [&names](const char* text) { return QCoreApplication::translate(names.context, text); };
    // Only the caption is translated; the object name stays the same in every language.
    const auto label = [&](const char* text, const char* name) {
        auto* shown = new QLabel(tr(text), widget);
        shown->setObjectName(QString::fromLatin1(name));
        return shown;
    };
    const auto list = [&](const char* name, int id) {
        auto* box = new QComboBox(widget);
        box->setObjectName(QString::fromLatin1(name));
        SetControlID(box, id, kKindComboBox);
        return box;
    };

    MidiColumnForm form{};
    form.tempoLabel = label("Tempo:", "label");
    form.tempo = new QLineEdit(widget);
    form.tempo->setObjectName(QStringLiteral("lineEdit"));
    form.tempo->setMaximumWidth(50);
    SetControlID(form.tempo, CMidiColumnDialog::kTempoEditId, kKindEdit);
    form.tempoBar = new QScrollBar(Qt::Horizontal, widget);
    form.tempoBar->setObjectName(QStringLiteral("scrollBar"));
    form.tempoBar->setRange(CMidiColumnDialog::kTempoMinimum, CMidiColumnDialog::kTempoMaximum);
    SetControlID(form.tempoBar, CMidiColumnDialog::kTempoBarId, kKindScrollBar);

    form.meterLabel = label("Time Sign.:", "label_2");
    form.meter = new QHBoxLayout;
    form.meter->setObjectName(QString::fromLatin1(names.meterLayout));
    // The two meter lists get no items here and are not in the returned form by themselves; they
    // are reached through this layout, their object names or their control ids.
    form.meter->addWidget(list("comboBoxTimeSignNum", CMidiColumnDialog::kTimeSigNumId));
    form.meter->addWidget(label(":", names.colonLabel));
    form.meter->addWidget(list("comboBoxTimeSignDen", CMidiColumnDialog::kTimeSigDenId));

    form.keyLabel = label("Key Sign.:", "label_3");
    form.key = list("comboBoxKeySign", CMidiColumnDialog::kKeyId);
    // Adds in array order, so the row number in the list equals the index in kKeyNames.
    for (const char* key : kKeyNames)
        form.key->addItem(tr(key));
    form.modes = new QHBoxLayout;
    form.modes->setObjectName(QString::fromLatin1(names.modeLayout));
    // A button group has no look of its own; it makes the two buttons exclude each other and gives
    // them the ids 0 for major and 1 for minor.
    auto* group = new QButtonGroup(widget);
    group->setObjectName(QStringLiteral("buttonGroup"));
    auto* major = new JXQtRadioButtonG(tr("Major"), widget);
    major->setObjectName(QStringLiteral("radioButtonMajor"));
    SetControlID(major, CMidiColumnDialog::kMajorId, kKindGroupRadioButton);
    auto* minor = new QRadioButton(tr("Minor"), widget);
    minor->setObjectName(QStringLiteral("radioButtonMinor"));
    SetControlID(minor, CMidiColumnDialog::kMinorId, kKindRadioButton);
    group->addButton(major, 0);
    group->addButton(minor, 1);
    form.modes->addWidget(major);
    form.modes->addWidget(minor);

    form.buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
    form.buttons->setObjectName(QStringLiteral("buttonBox"));
    form.buttons->setOrientation(Qt::Vertical);
    // button() finds both because the constructor above asked for exactly these two standard
    // buttons.
    SetControlID(form.buttons->button(QDialogButtonBox::Ok), IDOK, kKindButton);
    SetControlID(form.buttons->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
    return form;
}

} // namespace jx
