/*
 * Asks for a name, a style and a range of measures, then captures a drum pattern from one MIDI
 * track or from all of them and saves it. The form gives its widgets control ids, through which
 * DoDataExchange ties them to the members. OnInitDialog fills the lists and connects the change
 * signals; from then on UpdateRanges keeps start and length within the chosen source. OnOK checks
 * the name, captures and saves, and closes the dialog only when all of that succeeded.
 */
#include "CDrumTrackCreateDialog.h"

#include "AfxFormat.h"
#include "AfxMessageBox.h"
#include "CDataExchange.h"
#include "CMidi.h"
#include "CMidiTrack.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"
#include "DrumPatternFromMidi.h"
#include "Tables/CDrumData.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kIdsEnterName = 61467;
constexpr UINT kIdsOverwrite = 61468;
constexpr UINT kIdsNoDrumEvents = 61469;
constexpr UINT kIdsAll = 61478;
constexpr UINT kIdsSaveFailed = 57393;

// Builds the widgets only. The ids set here must match those used in DoDataExchange and
// OnInitDialog, which find the controls by id and not by object name.
class DrumTrackCreateForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CDrumTrackCreateDialog", text); };
        widget->setObjectName(QStringLiteral("CDrumTrackCreateDialog"));
        widget->setWindowTitle(tr("Generate Automatic Drumtrack Pattern"));
        widget->resize(334, 250);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));

        auto* nameLabel = new QLabel(tr("Name:"), widget);
        nameLabel->setObjectName(QStringLiteral("label"));
        grid->addWidget(nameLabel, 0, 0);
        auto* name = new QLineEdit(widget);
        name->setObjectName(QStringLiteral("lineEditName"));
        grid->addWidget(name, 0, 1);
        SetControlID(name, CDrumTrackCreateDialog::kNameId, kKindEdit);

        auto* styleLabel = new QLabel(tr("Style:"), widget);
        styleLabel->setObjectName(QStringLiteral("label_2"));
        grid->addWidget(styleLabel, 1, 0);
        auto* style = new QComboBox(widget);
        style->setObjectName(QStringLiteral("comboBoxStyle"));
        grid->addWidget(style, 1, 1);
        SetControlID(style, CDrumTrackCreateDialog::kStyleId, kKindComboBox);

        auto* group = new QGroupBox(tr("Definition source:"), widget);
        group->setObjectName(QStringLiteral("groupBox"));
        auto* form = new QFormLayout(group);
        form->setObjectName(QStringLiteral("formLayout"));
        auto* trackLabel = new QLabel(tr("Track:"), group);
        trackLabel->setObjectName(QStringLiteral("label_3"));
        auto* track = new QComboBox(group);
        track->setObjectName(QStringLiteral("comboBoxTrack"));
        form->addRow(trackLabel, track);
        SetControlID(track, CDrumTrackCreateDialog::kTrackId, kKindComboBox);
        // A spin box gets two ids: its inner edit carries the number for DDX_Text, while the box
        // itself is attached as the spin control that takes range and position.
        const auto addSpin = [&](const char* label, const char* labelName, const char* name, int value, int spinId,
                                 int editId) {
            auto* text = new QLabel(tr(label), group);
            text->setObjectName(QString::fromLatin1(labelName));
            auto* spin = new JXQtSpinBox(group);
            spin->setObjectName(QString::fromLatin1(name));
            spin->setValue(value);
            form->addRow(text, spin);
            SetControlID(spin->GetEdit(), editId, kKindEdit);
            SetControlID(spin, spinId, kKindSpin);
        };
        addSpin("Begining measure:", "label_4", "spinBoxBegMeasure", 5, CDrumTrackCreateDialog::kBeginSpinId,
                CDrumTrackCreateDialog::kBeginEditId);
        addSpin("Length (in measures):", "label_5", "spinBoxLength", 7, CDrumTrackCreateDialog::kLengthSpinId,
                CDrumTrackCreateDialog::kLengthEditId);
        grid->addWidget(group, 2, 0, 1, 2);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setCenterButtons(true);
        auto* generate = new QPushButton(tr("Generate >>>"), widget);
        generate->setObjectName(QStringLiteral("btnGenerate"));
        generate->setDefault(true);
        box->addButton(generate, QDialogButtonBox::AcceptRole);
        // The ids IDOK and IDCANCEL are what lead a click to OnOK or to cancelling.
        SetControlID(generate, IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 3, 0, 1, 2);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CDrumTrackCreateDialog, CDialog)

CDrumTrackCreateDialog::CDrumTrackCreateDialog(CMidi* midi, CWnd* parent) : CDialog(kTemplateId, parent), m_pMidi(midi)
{
    // The form is built when the factory is called, not in the constructor, so the owner window is
    // looked up at that moment.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new DrumTrackCreateForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CDrumTrackCreateDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // This runs on every UpdateData, but the controls are attached only the first time; m_style
    // stands for all four, so they must be attached together.
    if (m_style.HandleWidget() == nullptr) {
        DDX_Control(pDX, kStyleId, m_style);
        DDX_Control(pDX, kLengthSpinId, m_length);
        DDX_Control(pDX, kBeginSpinId, m_begin);
        DDX_Control(pDX, kTrackId, m_track);
    }
    // The edits exchange the measure as the user sees it, counted from 1. The two combo boxes
    // exchange row positions; what a row means is in its item data.
    DDX_Text(pDX, kBeginEditId, m_nBeginMeasure);
    DDX_Text(pDX, kLengthEditId, m_nLength);
    DDX_CBIndex(pDX, kTrackId, m_nTrackIndex);
    DDX_CBIndex(pDX, kStyleId, m_nStyleIndex);
    DDX_Text(pDX, kNameId, m_strName);
}

BOOL CDrumTrackCreateDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetSizing(kSizingFixed, kSizingFixed);
    // Without a MIDI the lists stay empty and no signal is connected; OnOK then ends in the
    // message about missing drum events.
    if (!m_pMidi)
        return TRUE;
    m_track.ResetContent();
    m_style.ResetContent();
    m_begin.SetBuddy(GetDlgItem(kBeginEditId));
    m_length.SetBuddy(GetDlgItem(kLengthEditId));
    // Each row carries its track, set at the index AddString returned, so row and track belong
    // together wherever the row lands.
    for (CMidiTrack* track = m_pMidi->GetFirstTrack(); track; track = m_pMidi->GetNextTrack(track))
        m_track.SetItemDataPtr(m_track.AddString(track->GetTitle(false)), track);
    CString all;
    all.LoadString(kIdsAll);
    const int allItem = m_track.AddString(all);
    // The row for all tracks carries 0, which reads back as a null track. UpdateRanges and OnOK
    // pass that null on as "no single track".
    m_track.SetItemData(allItem, 0);
    m_track.SetCurSel(allItem);
    // The category number travels as item data, and OnOK reads it from there instead of relying on
    // the row's position.
    for (int style = 0; style < kDrumStyleCategories; ++style)
        m_style.SetItemData(m_style.AddString(GetStyleCategoryName(style)), static_cast<DWORD_PTR>(style));
    m_style.SetCurSel(std::clamp(m_nStyleIndex, 0, kDrumStyleCategories - 1));

    for (CSpinButtonCtrl* spin : {&m_begin, &m_length})
        if (auto* box = qobject_cast<QSpinBox*>(spin->HandleWidget()))
            QObject::connect(box, &QSpinBox::valueChanged, this, [this] {
                // Signals that arrive before setup is complete are ignored; the direct call to
                // UpdateRanges below sets the first ranges.
                if (m_bInitialised)
                    UpdateRanges();
            });
    if (auto* combo = qobject_cast<QComboBox*>(m_track.HandleWidget()))
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (m_bInitialised)
                UpdateRanges();
        });
    UpdateRanges();
    m_bInitialised = true;
    return TRUE;
}

// Reads the fields, fits start and length to the measures of the chosen source, and writes ranges
// and values back. It must run again whenever source, start or length changes, because the longest
// length depends on the other two.
void CDrumTrackCreateDialog::UpdateRanges()
{
    // Setting ranges and positions below makes the spin boxes signal a change, which calls this
    // method again; the flag ends that inner call at once.
    if (m_bUpdating || !m_pMidi)
        return;
    m_bUpdating = true;
    UpdateData(TRUE);
    const auto* track = m_nTrackIndex >= 0 ? static_cast<CMidiTrack*>(m_track.GetItemDataPtr(m_nTrackIndex)) : nullptr;
    // At least one measure is assumed, so an empty source still gives the valid range 1 to 1 and
    // the clamp below never gets an upper bound under its lower one.
    const int count = std::max(CountMidiMeasures(*m_pMidi, track ? track->GetPart() : nullptr), 1);
    m_nBeginMeasure = std::clamp(m_nBeginMeasure, 1, count);
    if (m_nLength < 1)
        m_nLength = 1;
    // The last measure taken is start + length - 1. With 8 measures, start 5 and length 7 the
    // length becomes 4, covering 5 to 8; a length that just fits passes through unchanged.
    if (count < m_nBeginMeasure + m_nLength)
        m_nLength = std::min(m_nLength, count - m_nBeginMeasure + 1);
    // The ranges are set from the corrected start, so moving the start to 8 of 8 leaves 1 as the
    // only length.
    m_begin.SetRange32(1, count);
    m_length.SetRange32(1, count - m_nBeginMeasure + 1);
    UpdateData(FALSE);
    // The fields are written quietly: the spin boxes show the values too.
    m_begin.SetPos(m_nBeginMeasure);
    m_length.SetPos(m_nLength);
    m_bUpdating = false;
}

// Every refusal returns before the base call, so the dialog stays open with the user's entries and
// another try is possible.
void CDrumTrackCreateDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    CDrumData pattern;
    // The name is checked before the pattern takes it, since both the test for an existing pattern
    // and the save rely on it.
    if (m_strName.IsEmpty() || !IsSafePatternName(m_strName)) {
        AfxMessageBox(kIdsEnterName, MB_ICONSTOP);
        return;
    }
    pattern.SetName(m_strName);
    if (pattern.Exists() && AfxMessageBox(kIdsOverwrite, MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    if (!m_pMidi) {
        AfxMessageBox(kIdsNoDrumEvents, MB_ICONSTOP);
        return;
    }
    // The field counts measures from 1, the capture from 0: measure 5 is passed as 4. After a
    // refusal the next UpdateData reads the field afresh, so the subtraction does not add up over
    // several tries.
    --m_nBeginMeasure;
    auto* source = m_nTrackIndex >= 0 ? static_cast<CMidiTrack*>(m_track.GetItemDataPtr(m_nTrackIndex)) : nullptr;
    if (m_nStyleIndex >= 0 && m_nStyleIndex < m_style.GetCount())
        pattern.SetCategory(static_cast<int>(m_style.GetItemData(m_nStyleIndex)));
    // A capture that succeeds but holds no events is refused with the same message, so no empty
    // pattern is saved.
    if (!CaptureDrumPattern(*m_pMidi, source, m_nBeginMeasure, m_nLength, pattern) || !pattern.HasEvents()) {
        AfxMessageBox(kIdsNoDrumEvents, MB_ICONSTOP);
        return;
    }
    // The pattern's file was not written: the user is told and may try
    // another name instead of losing the pattern without a word.
    if (!pattern.Save()) {
        CString message;
        AfxFormatString1(message, kIdsSaveFailed, GetPatternPath(pattern, kDrumFolderUser, false));
        AfxMessageBox(message, MB_ICONSTOP);
        return;
    }
    CDialog::OnOK();
}

} // namespace jx
