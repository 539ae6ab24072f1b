/*
 * Lays out the new-score dialog on a widget supplied by the caller and tags its controls with the
 * ids that CNewEmfDlg declares, plus IDOK and IDCANCEL. Local lambdas and a table build the
 * repeated rows, working from top to bottom: titles and system type, then settings beside the
 * buttons, then the clef option. No signal is connected and no score value is filled in here, so
 * the ids are what ties the controls to the dialog's behaviour.
 */
#include "NewScoreForm.h"

#include "CNewEmfDlg.h"
#include "ControlID.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jx {

namespace {

using NewScoreIds = CNewEmfDlg;

// Each text leads with five characters the list never shows: "+" marks the
// types offered for a new part, then the staff count and the tablature and
// percussion marks, which are labels only.
constexpr const char* kSystemTypeTexts[] = {
    "+01--Solo / Part", "+02--Piano",        "-03--Vocal, Piano",     "-03--Solo, Piano",
    "-01T-TAB",         "-02T-Guitar and TAB", "-02--SA, TB",          "-04--SA, TB, Piano",
    "-04--S, A, T, B",  "-06--S, A, T, B, Piano", "+02--Duet",         "+03--Organ",
    "-04--Quartet",     "-05--Quintet",      "-11--Small Orchestra",  "-16--Orchestra",
    "+01-PDrum",        "-01--Custom"};

// Keeps no pointers to the controls it creates; they belong to the widget passed to SetupForm and
// are identified by id or object name afterwards.
class NewScoreFormUI : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        // The translation context is the same name that the widget gets below.
        const auto tr = [](const char* text) { return QCoreApplication::translate("CNewEmfDlg", text); };
        widget->setObjectName(QStringLiteral("CNewEmfDlg"));
        widget->setWindowTitle(tr("New Melvane Document"));
        auto* column = new QVBoxLayout(widget);
        column->setObjectName(QStringLiteral("verticalLayout"));
        column->setSpacing(10);

        auto* titles = new QFormLayout;
        titles->setObjectName(QStringLiteral("formLayout"));
        titles->setHorizontalSpacing(15);
        titles->setContentsMargins(15, 15, 15, 35);
        // Takes a ready-made widget as the label, so that Title and Composer can have a check box
        // where Part name has plain text. Like the other capturing lambdas it refers to locals of
        // SetupForm, so it must not be kept for use after SetupForm returns.
        const auto titleRow = [&](QWidget* label, const char* editName, int editId) {
            auto* edit = new QLineEdit(widget);
            edit->setObjectName(QLatin1String(editName));
            SetControlID(edit, editId, kKindEdit);
            titles->addRow(label, edit);
        };
        // Creates the box without placing it: two of them become row labels in the title form, the
        // third goes into the main column.
        const auto check = [&](const char* name, const char* text, int id) {
            auto* box = new QCheckBox(tr(text), widget);
            box->setObjectName(QLatin1String(name));
            SetControlID(box, id, kKindCheckBox);
            return box;
        };
        // The check box is made while the arguments are evaluated, hence before its edit. Qt's
        // default Tab order follows creation, so Tab leads from the check box to the field it
        // stands beside.
        titleRow(check("titleCheckBox", "Title", NewScoreIds::kTitleFlagId), "titleLineEdit", NewScoreIds::kTitleEditId);
        titleRow(check("composerCheckBox", "Composer", NewScoreIds::kComposerFlagId), "composerLineEdit",
                 NewScoreIds::kComposerEditId);
        auto* partLabel = new QLabel(tr("Part name"), widget);
        partLabel->setObjectName(QStringLiteral("label"));
        titleRow(partLabel, "partLineEdit", NewScoreIds::kPartNameEditId);
        auto* typeLabel = new QLabel(tr("System Type in Score"), widget);
        typeLabel->setObjectName(QStringLiteral("labelSystemType"));
        SetControlID(typeLabel, NewScoreIds::kSystemTypeLabelId, kKindStatic);
        auto* types = new QComboBox(widget);
        types->setObjectName(QStringLiteral("systemTypeComboBox"));
        // The entries go in whole, prefix included, and untranslated. "-02T-Guitar and TAB" loses
        // "-02T-" to leave "Guitar and TAB", and "+01-PDrum" loses "+01-P" to leave "Drum". An
        // entry's place in the array is its index in the list, 0 to 17, so inserting one in the
        // middle shifts those after it.
        for (const char* text : kSystemTypeTexts)
            types->addItem(QString::fromLatin1(text));
        SetControlID(types, NewScoreIds::kSystemTypeComboId, kKindComboBox);
        titles->addRow(typeLabel, types);
        column->addLayout(titles);

        auto* middle = new QHBoxLayout;
        middle->setObjectName(QStringLiteral("horizontalLayout"));
        middle->setSpacing(20);
        middle->setContentsMargins(15, 0, 15, 0);
        auto* group = new QGroupBox(tr("Settings"), widget);
        group->setObjectName(QStringLiteral("groupBox"));
        auto* settings = new QFormLayout(group);
        settings->setContentsMargins(6, 6, 6, 6);
        // One line per settings row, in display order. Each row needs two ids, one for the spin
        // box and one for the edit inside it, and gives both ends of the allowed range. The three
        // spacing rows allow up to ten times their minimum, for example 72 to 720 for Staff
        // Spacing.
        const struct {
            const char* name;
            const char* label;
            int spinId;
            int editId;
            int minimum;
            int maximum;
        } kSpins[] = {
            {"stavesPerSystemSpinBox", "Staves per System", NewScoreIds::kStavesSpinId, NewScoreIds::kStavesEditId, 1, NewScoreIds::kStaffLimit},
            {"numOfSystemsSpinBox", "Number of Systems", NewScoreIds::kSystemsSpinId, NewScoreIds::kSystemsEditId, 1, 32},
            {"measuresInSystemSpinBox", "Measures in System", NewScoreIds::kMeasuresSpinId, NewScoreIds::kMeasuresEditId, 1, 16},
            {"staffSpacingSpinBox", "Staff Spacing", NewScoreIds::kStaffSpacingSpinId, NewScoreIds::kStaffSpacingEditId, 72, 720},
            {"systemSpacingSpinBox", "System Spacing", NewScoreIds::kSystemSpacingSpinId, NewScoreIds::kSystemSpacingEditId, 120,
             1200},
            {"lineSpacingSpinBox", "Line Spacing", NewScoreIds::kLineSpacingSpinId, NewScoreIds::kLineSpacingEditId, 18, 180},
        };
        for (const auto& entry : kSpins) {
            auto* spin = new JXQtSpinBox(group);
            spin->setObjectName(QLatin1String(entry.name));
            spin->setRange(entry.minimum, entry.maximum);
            // The rows start disabled and nothing in this form enables them.
            spin->setEnabled(false);
            SetControlID(spin, entry.spinId, kKindSpin);
            // The inner edit gets its own id and kind, so the number can be addressed as an edit
            // and the arrows as a spin control.
            SetControlID(spin->GetEdit(), entry.editId, kKindEdit);
            settings->addRow(tr(entry.label), spin);
        }
        middle->addWidget(group);

        auto* buttons = new QVBoxLayout;
        buttons->setObjectName(QStringLiteral("verticalLayout_2"));
        buttons->setSpacing(5);
        buttons->setContentsMargins(0, 25, 0, 15);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setOrientation(Qt::Vertical);
        // button() finds a button by its standard role and returns null for one the box was not
        // created with, so both flags above are needed for these two calls.
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        buttons->addWidget(box);
        // Takes the free height, which keeps OK and Cancel at the top and moves the buttons added
        // after it to the bottom.
        buttons->addStretch();
        // Adds to the button column straight away, so the order of the calls is the order on
        // screen.
        const auto push = [&](const char* name, const char* text, int id) {
            auto* button = new QPushButton(tr(text), widget);
            button->setObjectName(QLatin1String(name));
            SetControlID(button, id, kKindButton);
            buttons->addWidget(button);
        };
        push("pageSetupPushButton", "Page Setup...", NewScoreIds::kPageSetupId);
        push("tempoPushButton", "Tempo...", NewScoreIds::kTempoId);
        middle->addLayout(buttons);
        column->addLayout(middle);

        auto* clefs = check("insertClefsCheckBox", "Insert Clef Signs Automatically", NewScoreIds::kInsertClefsId);
        // Starts disabled like the spin boxes, though it stands outside their group.
        clefs->setEnabled(false);
        column->addWidget(clefs);
        // The stretch takes any extra height at the bottom, so that enlarging the dialog does not
        // pull the rows apart.
        column->addStretch();
    }
};

} // namespace

// Returns a new object on each call and keeps no pointer to it. The class is local to this file,
// so callers work with it as a JXQtUI.
JXQtUI* MakeNewScoreForm()
{
    return new NewScoreFormUI;
}

} // namespace jx
