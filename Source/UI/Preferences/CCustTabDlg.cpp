/*
 * Edits a string tuning as a count and one note list per string, and names the stored template
 * that matches it. m_tuning is the shared state: DoDataExchange copies it to and from the
 * controls, and the handlers read the form into it before they refresh rows or name. OnInitDialog
 * fills the lists and loads the templates before it connects the signals. Loading a template
 * overwrites the tuning, while saving one writes the tuning to the stored templates.
 * m_bInitialized marks the time in which handlers may read the form.
 */
#include "CCustTabDlg.h"

#include "CDataExchange.h"
#include "CLoadTemplateDlg.h"
#include "CMidiNote.h"
#include "CSaveTemplateDlg.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"
#include "FormButtons.h"
#include "TemplateFileText.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace jx {

namespace {

// Also the base for converting between notes and list positions, so the lists must hold every note
// from here down to 0.
constexpr int kCustTabHighestNote = 127;
constexpr int kCustTabColumnStrings = 10;
constexpr int kCustTabNoteNameLength = 5;   // "G#-10"

class CustTabForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CCustTabDlg", text); };
        widget->setObjectName(QStringLiteral("CCustTabDlg"));
        widget->resize(387, 385);
        widget->setWindowTitle(tr("Custom tabulature"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));

        auto* countLabel = new QLabel(tr("Number of Strings"), widget);
        countLabel->setObjectName(QStringLiteral("static0"));
        grid->addWidget(countLabel, 0, 0);
        auto* spin = new JXQtSpinBox(widget);
        spin->setObjectName(QStringLiteral("numStringsUpdown"));
        SetControlID(spin->GetEdit(), CCustTabDlg::kStringsEditId, kKindEdit);
        SetControlID(spin, CCustTabDlg::kStringsSpinId, kKindSpin);
        grid->addWidget(spin, 0, 2, 1, 2);
        grid->addWidget(FormPushButton(widget, "loadTemplate", tr("Load template"), CCustTabDlg::kLoadTemplateId), 0,
                        4);

        auto* name = new QLabel(tr("Text"), widget);
        name->setObjectName(QStringLiteral("name"));
        SetControlID(name, CCustTabDlg::kTemplateNameId, kKindStatic);
        grid->addWidget(name, 1, 1, 1, 3);
        grid->addWidget(
            FormPushButton(widget, "saveAsTemplate", tr("Save as template"), CCustTabDlg::kSaveAsTemplateId), 1, 4);

        for (int string = 1; string <= kCustomTuningMaxStrings; ++string) {
            const bool firstColumn = string <= kCustTabColumnStrings;
            // Both columns begin in grid row 2: string 1 gives 1 + 1 and string 11 gives 11 - 9.
            // Labels and lists take grid columns 0 and 1 for the first ten strings, 2 and 3 for
            // the rest.
            const int row = firstColumn ? string + 1 : string - 9;
            const int column = firstColumn ? 0 : 2;
            auto* label = new QLabel(QString::number(string), widget);
            label->setObjectName(QStringLiteral("stcString%1").arg(string));
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Ids run on from the first one in string order; DoDataExchange reaches the rows by
            // the same arithmetic.
            SetControlID(label, CCustTabDlg::kFirstStringLabelId + string - 1, kKindStatic);
            RetainPlaceWhenHidden(label);
            grid->addWidget(label, row, column);
            auto* combo = new QComboBox(widget);
            combo->setObjectName(QStringLiteral("cmbString%1").arg(string));
            SetControlID(combo, CCustTabDlg::kFirstNoteBoxId + string - 1, kKindComboBox);
            // Sized for the longest note name instead of measuring 128 items.
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(kCustTabNoteNameLength);
            RetainPlaceWhenHidden(combo);
            grid->addWidget(combo, row, column + 1);
        }

        // Spans rows 7 to 11 and so ends level with string 10.
        grid->addWidget(FormOkCancelBox(widget, Qt::Vertical), 7, 4, 5, 1, Qt::AlignBottom);
    }

private:
    // The grid keeps its shape whatever the number of strings shown.
    static void RetainPlaceWhenHidden(QWidget* widget)
    {
        // sizePolicy returns a copy, so the change takes effect only when it is set back.
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CCustTabDlg, CDialog)

CCustTabDlg::CCustTabDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new CustTabForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CCustTabDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Decided once before the loop, with the spin control standing for all of them; it is attached
    // after the rows, so they are bound together on the first exchange and not again.
    const bool bind = m_stringsSpin.GetSafeHwnd() == nullptr;
    for (int i = 0; i < kCustomTuningMaxStrings; ++i) {
        if (bind) {
            DDX_Control(pDX, kFirstNoteBoxId + i, m_noteBoxes[i]);
            DDX_Control(pDX, kFirstStringLabelId + i, m_stringLabels[i]);
        }
        // Item index 0 is the highest note.
        int index = kCustTabHighestNote - m_tuning.m_notes[i];
        DDX_CBIndex(pDX, kFirstNoteBoxId + i, index);
        // A list without a selection reports -1, and the string then keeps its previous note.
        if (pDX->m_bSaveAndValidate && index >= 0 && index <= kCustTabHighestNote)
            m_tuning.m_notes[i] = kCustTabHighestNote - index;
    }
    if (bind) {
        DDX_Control(pDX, kStringsSpinId, m_stringsSpin);
        DDX_Control(pDX, kTemplateNameId, m_templateName);
    }
    DDX_Text(pDX, kStringsEditId, m_tuning.m_nStrings);
    // The edit is written quietly: the spin box follows it here.
    if (!pDX->m_bSaveAndValidate && m_stringsSpin.GetSafeHwnd() != nullptr)
        m_stringsSpin.SetPos(m_tuning.m_nStrings);
    // The spin box keeps the count within the rows; the clamp keeps every
    // use of the notes within them too.
    if (pDX->m_bSaveAndValidate)
        m_tuning.m_nStrings = std::clamp(m_tuning.m_nStrings, 1, kCustomTuningMaxStrings);
}

BOOL CCustTabDlg::OnInitDialog()
{
    // A record from elsewhere cannot show rows that do not exist.
    m_tuning.m_nStrings = std::clamp(m_tuning.m_nStrings, 1, kCustomTuningMaxStrings);
    // The base call runs the first exchange and so attaches the controls used below. The note
    // lists are still empty then; UpdateStringRows selects the notes once they are filled.
    CDialog::OnInitDialog();
    m_stringsSpin.SetBuddy(GetDlgItem(kStringsEditId));

    for (CComboBox& box : m_noteBoxes)
        box.ResetContent();
    // Added from the highest note down, which makes the item index 127 minus the note, as
    // DoDataExchange expects.
    for (int note = kCustTabHighestNote; note >= 0; --note) {
        const CString name = FormatMidiPitch(note);
        for (CComboBox& box : m_noteBoxes)
            box.AddString(name);
    }
    m_stringsSpin.SetRange(1, kCustomTuningMaxStrings);
    // Must come before UpdateTemplateName, which searches this map.
    LoadTabTemplates(m_templates);
    UpdateStringRows();
    UpdateTemplateName();

    // Connected only after the controls are filled, so that filling them does not set off the
    // handlers.
    if (auto* spin = qobject_cast<QSpinBox*>(m_stringsSpin.HandleWidget()))
        QObject::connect(spin, &QSpinBox::valueChanged, this, [this] { OnNumStringsChanged(); });
    if (auto* load = qobject_cast<QPushButton*>(GetDlgItem(kLoadTemplateId)->HandleWidget()))
        QObject::connect(load, &QPushButton::clicked, this, [this] { OnLoadTemplate(); });
    if (auto* save = qobject_cast<QPushButton*>(GetDlgItem(kSaveAsTemplateId)->HandleWidget()))
        QObject::connect(save, &QPushButton::clicked, this, [this] { OnSaveAsTemplate(); });
    for (CComboBox& box : m_noteBoxes)
        if (auto* combo = qobject_cast<QComboBox*>(box.HandleWidget()))
            QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this] { OnStringNoteChanged(); });
    m_bInitialized = true;
    return TRUE;
}

void CCustTabDlg::OnOK()
{
    // Cleared before the base closes the dialog, so a late signal or timer tick does not read the
    // form.
    m_bInitialized = false;
    CDialog::OnOK();
}

void CCustTabDlg::OnCancel()
{
    m_bInitialized = false;
    CDialog::OnCancel();
}

// Shows the rows in use and then writes the whole tuning to the controls. Notes of hidden strings
// stay in m_tuning, so raising the count again brings them back.
void CCustTabDlg::UpdateStringRows()
{
    for (int i = 0; i < kCustomTuningMaxStrings; ++i) {
        const int show = i < m_tuning.m_nStrings ? SW_SHOW : SW_HIDE;
        m_noteBoxes[i].ShowWindow(show);
        m_stringLabels[i].ShowWindow(show);
    }
    UpdateData(FALSE);
}

// Shows the first template with the same count and the same notes in the same order, or nothing if
// none matches. Strings beyond the count are not compared.
void CCustTabDlg::UpdateTemplateName()
{
    const auto count = static_cast<std::size_t>(m_tuning.m_nStrings);
    CString shown;
    for (const auto& [displayName, entry] : m_templates) {
        // The size test keeps the comparison from reading past the end of a template that lists
        // fewer notes than its count.
        if (entry.m_nStrings != m_tuning.m_nStrings || entry.m_notes.size() < count)
            continue;
        if (std::equal(entry.m_notes.begin(), entry.m_notes.begin() + static_cast<std::ptrdiff_t>(count),
                       m_tuning.m_notes)) {
            shown = displayName;
            break;
        }
    }
    m_templateName.SetWindowText(shown);
}

void CCustTabDlg::OnNumStringsChanged()
{
    if (!m_bInitialized)
        return;
    // The form is read before UpdateStringRows writes to it, otherwise the new count would be
    // overwritten by the old one.
    UpdateData(TRUE);
    UpdateStringRows();
    UpdateTemplateName();
}

void CCustTabDlg::OnStringNoteChanged()
{
    // Setting a timer that is already running restarts it, so quick changes in a row lead to one
    // search after the last of them.
    SetTimer(kNameTimer, kNameTimerDelay);
}

void CCustTabDlg::OnTimer(UINT_PTR id)
{
    if (id != kNameTimer) {
        CDialog::OnTimer(id);
        return;
    }
    // The timer would repeat; it is stopped to give a single tick per change.
    KillTimer(kNameTimer);
    // A tick left over from a run that has ended finds no form to read.
    if (!m_bInitialized)
        return;
    UpdateData(TRUE);
    UpdateTemplateName();
}

void CCustTabDlg::OnLoadTemplate()
{
    CCustTabLoadTemplateDlg dialog;
    if (dialog.DoModal() != IDOK || dialog.m_strName.IsEmpty())
        return;
    const auto found = dialog.m_templates.find(dialog.m_strName);
    // A name missing from the map gives a default template, whose count is still clamped to at
    // least one string below.
    const TTabTemplate chosen = found != dialog.m_templates.end() ? found->second : TTabTemplate();
    // Only a hand-edited file holds more strings than the rows.
    m_tuning.m_nStrings = std::clamp(chosen.m_nStrings, 1, kCustomTuningMaxStrings);
    // With a count of 6 but only 4 notes listed, four are copied and strings 5 and 6 keep the
    // notes they had.
    const std::size_t copied = std::min(chosen.m_notes.size(), static_cast<std::size_t>(m_tuning.m_nStrings));
    std::copy_n(chosen.m_notes.begin(), copied, m_tuning.m_notes);
    UpdateData(FALSE);
    UpdateStringRows();
    UpdateTemplateName();
}

void CCustTabDlg::OnSaveAsTemplate()
{
    // Takes in the latest edits, so that what is saved matches what is on screen.
    UpdateData(TRUE);
    CCustTabSaveTemplateDlg dialog;
    if (dialog.DoModal() == IDOK) {
        CTabTemplateMap templates;
        // The map is read afresh, so the entry is added to what is stored now and not to the copy
        // loaded earlier.
        LoadTabTemplates(templates);
        // A new name creates an entry, an existing one is overwritten.
        TTabTemplate& entry = templates[dialog.m_strName];
        entry.m_strName = TemplateStoredName(dialog.m_strName);
        entry.m_nStrings = m_tuning.m_nStrings;
        // Only the strings in use are stored, so the number of notes agrees with the count.
        entry.m_notes.assign(m_tuning.m_notes, m_tuning.m_notes + m_tuning.m_nStrings);
        entry.m_bBuiltIn = false;
        SaveTabTemplates(templates);
    }
    // The name shown stays until the next edit of the count or a note.
    LoadTabTemplates(m_templates);
}

} // namespace jx
