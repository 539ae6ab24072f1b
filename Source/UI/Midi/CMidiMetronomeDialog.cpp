/*
 * Lets the user edit the metronome options on working copies and writes them back only on OK. The
 * constructor loads the members from the options, and the UI factory builds the Qt form and
 * connects its signals to handlers that keep the members current. DoDataExchange binds the wrapper
 * controls by id and moves the plain values, while port and pitches travel as item data of their
 * lists. Object names and control ids tie the form to the dialog, so both must match on either
 * side.
 */
#include "CMidiMetronomeDialog.h"

#include "CDataExchange.h"
#include "CMidiOutputRouter.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"
#include "MidiPitchList.h"
#include "Playback/MetronomeOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace jx {

namespace {

using Dlg = CMidiMetronomeDialog;

// The context string has to stay the same as in the translation files, or the texts are shown
// untranslated.
QString MetronomeText(const char* text) { return QCoreApplication::translate("CMidiMetronomeDialog", text); }

// Builds the widgets without any behaviour. The dialog later finds them by object name to connect
// signals and by control id to exchange data, so renaming a widget here silently drops its
// connection.
class MidiMetronomeForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        widget->setObjectName(QStringLiteral("CMidiMetronomeDialog"));
        widget->setWindowTitle(MetronomeText("Metronome Settings"));
        widget->resize(434, 395);
        auto* outer = new QGridLayout(widget);
        outer->setObjectName(QStringLiteral("gridLayout_3"));

        const auto check = [](QWidget* parent, const char* name, const char* text, int id) {
            auto* box = new QCheckBox(MetronomeText(text), parent);
            box->setObjectName(QString::fromLatin1(name));
            SetControlID(box, id, kKindCheckBox);
            return box;
        };
        const auto label = [](QWidget* parent, const char* name, const char* text) {
            auto* shown = new QLabel(MetronomeText(text), parent);
            shown->setObjectName(QString::fromLatin1(name));
            return shown;
        };
        const auto combo = [](QWidget* parent, const char* name, int id) {
            auto* box = new QComboBox(parent);
            box->setObjectName(QString::fromLatin1(name));
            SetControlID(box, id, kKindComboBox);
            return box;
        };
        // One spin box carries two control ids, one for the box and one for the edit inside it,
        // because the dialog binds them as separate controls. The range of 0 to 127 also applies
        // to the lead-in measures.
        const auto spin = [](QWidget* parent, const char* name, int spinId, int editId) {
            auto* box = new JXQtSpinBox(parent);
            box->setObjectName(QString::fromLatin1(name));
            box->setRange(0, 127);
            SetControlID(box->GetEdit(), editId, kKindEdit);
            SetControlID(box, spinId, kKindSpin);
            return box;
        };

        outer->addWidget(check(widget, "checkBoxMetronome", "Metronome On", Dlg::kMetronomeId), 0, 0, 1, 2);
        outer->addWidget(check(widget, "checkBoxStep", "Step On", Dlg::kStepId), 1, 0, 1, 2);
        outer->addWidget(check(widget, "checkBoxSynchro", "Synchro On", Dlg::kSynchroId), 2, 0, 1, 2);
        outer->addWidget(label(widget, "label_6", "MIDI Channel:"), 3, 0);
        // The rows show 1 to 16, but the dialog stores the row index, so the channel shown as 10
        // is kept as 9.
        QComboBox* channel = combo(widget, "comboBoxMIDIChannel", Dlg::kChannelId);
        for (int n = 1; n <= 16; ++n)
            channel->addItem(QString::number(n));
        outer->addWidget(channel, 3, 1);
        outer->addWidget(label(widget, "label_5", "MIDI Port:"), 4, 0);
        // The list stays empty here; OnInitDialog fills it with the enabled ports.
        outer->addWidget(combo(widget, "comboBoxMIDIPort", Dlg::kPortId), 4, 1);
        outer->addWidget(label(widget, "label_7", "Lead-in meas:"), 5, 0);
        outer->addWidget(spin(widget, "spinBoxLeadInMeas", Dlg::kLeadInSpinId, Dlg::kLeadInEditId), 5, 1);

        // Builds one beat group over the full width of the settings columns. The ids come in the
        // order on, pitch, volume edit, volume spin.
        const auto beat = [&](const char* groupName, const char* title, const char* gridName, int row,
                              const char* names[6], const int ids[4]) {
            auto* group = new QGroupBox(MetronomeText(title), widget);
            group->setObjectName(QString::fromLatin1(groupName));
            auto* grid = new QGridLayout(group);
            grid->setObjectName(QString::fromLatin1(gridName));
            grid->addWidget(check(group, names[0], "On", ids[0]), 0, 0, 1, 2);
            grid->addWidget(label(group, names[1], "Pitch:"), 1, 0);
            grid->addWidget(combo(group, names[2], ids[1]), 1, 1);
            grid->addWidget(label(group, names[3], "Volume:"), 2, 0);
            // The spin helper takes the spin id before the edit id, the reverse of their order in
            // the array.
            grid->addWidget(spin(group, names[4], ids[3], ids[2]), 2, 1);
            grid->setColumnStretch(1, 1);
            outer->addWidget(group, row, 0, 1, 2);
        };
        const char* primaryNames[6] = {"checkBoxPrimaryBeat", "label", "comboBoxPrimaryPitch", "label_2",
                                       "spinBoxPrimaryVolume", ""};
        const int primaryIds[4] = {Dlg::kPrimaryOnId, Dlg::kPrimaryPitchId, Dlg::kPrimaryVolumeEditId,
                                   Dlg::kPrimaryVolumeSpinId};
        beat("groupBox", "Primary beat", "gridLayout", 6, primaryNames, primaryIds);
        const char* secondaryNames[6] = {"checkBoxSecondaryBeat", "label_3", "comboBoxSecondaryPitch", "label_4",
                                         "spinBoxSecondaryVolume", ""};
        const int secondaryIds[4] = {Dlg::kSecondaryOnId, Dlg::kSecondaryPitchId, Dlg::kSecondaryVolumeEditId,
                                     Dlg::kSecondaryVolumeSpinId};
        beat("groupBox_2", "Secondary beat", "gridLayout_2", 7, secondaryNames, secondaryIds);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        buttons->setObjectName(QStringLiteral("buttonBox"));
        buttons->setOrientation(Qt::Vertical);
        // The buttons stand in a third column beside all eight rows of settings.
        outer->addWidget(buttons, 0, 2, 8, 1, Qt::AlignTop);
        outer->setColumnStretch(1, 1);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CMidiMetronomeDialog, CDialog)

CMidiMetronomeDialog::CMidiMetronomeDialog(CWnd* parent)
    : CDialog(kTemplateId, parent),
      m_bMetronomeOn(GetMetronomeOn() ? 1 : 0),
      m_bPrimaryOn(GetPrimaryBeatOn() ? 1 : 0),
      m_bSecondaryOn(GetSecondaryBeatOn() ? 1 : 0),
      m_bSynchro(GetMetronomeSynchro() ? 1 : 0),
      m_nLeadIn(m_bSynchro != 0 ? 0 : GetLeadInMeasures(0)),
      m_nPrimaryVolume(GetPrimaryBeatVolume()),
      m_nSecondaryVolume(GetSecondaryBeatVolume()),
      m_nChannel(GetMetronomeChannel()),
      m_nPort(GetMetronomePort()),
      m_nPrimaryPitch(GetPrimaryBeatPitch()),
      m_nSecondaryPitch(GetSecondaryBeatPitch())
{
    for (CButton* box : {&m_checkStep, &m_checkSynchro, &m_checkSecondaryOn, &m_checkPrimaryOn, &m_checkMetronome})
        box->m_nKindTag = kKindCheckBox;
    // The factory runs when the dialog's window is made, not in the constructor. The signals are
    // therefore connected before OnInitDialog fills the controls, which is why the filling code
    // blocks them.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new MidiMetronomeForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        SetSizing(kSizingFixed, kSizingFixed);
        // The handlers are member pointers, and each lambda keeps its own copy because these
        // tables are gone once the factory returns.
        const std::pair<const char*, void (CMidiMetronomeDialog::*)()> kChecks[] = {
            {"checkBoxMetronome", &CMidiMetronomeDialog::OnMetronomeOn},
            {"checkBoxStep", &CMidiMetronomeDialog::OnStepOn},
            {"checkBoxSynchro", &CMidiMetronomeDialog::OnSynchro}};
        // The clicked signal comes from the user's clicks and not from setting the state in code,
        // so one handler can change another box without starting that box's handler.
        for (const auto& check : kChecks)
            if (auto* box = widget->findChild<QCheckBox*>(QString::fromLatin1(check.first)))
                QObject::connect(box, &QCheckBox::clicked, this, [this, handler = check.second] { (this->*handler)(); });
        const std::pair<const char*, void (CMidiMetronomeDialog::*)()> kLists[] = {
            {"comboBoxMIDIChannel", &CMidiMetronomeDialog::OnChannelChange},
            {"comboBoxMIDIPort", &CMidiMetronomeDialog::OnPortChange},
            {"comboBoxPrimaryPitch", &CMidiMetronomeDialog::OnPrimaryPitchChange},
            {"comboBoxSecondaryPitch", &CMidiMetronomeDialog::OnSecondaryPitchChange}};
        // Unlike clicked, currentIndexChanged is also sent when code changes the row, so filling
        // these lists needs a signal blocker.
        for (const auto& list : kLists)
            if (auto* box = widget->findChild<QComboBox*>(QString::fromLatin1(list.first)))
                QObject::connect(box, &QComboBox::currentIndexChanged, this,
                                 [this, handler = list.second] { (this->*handler)(); });
        if (auto* leadIn = widget->findChild<QSpinBox*>(QStringLiteral("spinBoxLeadInMeas")))
            QObject::connect(leadIn, &QSpinBox::valueChanged, this, [this](int value) { OnLeadInChange(value); });
        const std::pair<const char*, int CMidiMetronomeDialog::*> kVolumes[] = {
            {"spinBoxPrimaryVolume", &CMidiMetronomeDialog::m_nPrimaryVolume},
            {"spinBoxSecondaryVolume", &CMidiMetronomeDialog::m_nSecondaryVolume}};
        // The volumes have no rule of their own, so the new value goes straight into the member.
        for (const auto& volume : kVolumes)
            if (auto* spin = widget->findChild<QSpinBox*>(QString::fromLatin1(volume.first)))
                QObject::connect(spin, &QSpinBox::valueChanged, this,
                                 [this, member = volume.second](int value) { this->*member = value; });
        return widget;
    });
}

void CMidiMetronomeDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The controls are bound on the first exchange only. The port list is bound last, so its
    // having a widget shows that the whole group is done.
    if (m_comboPort.HandleWidget() == nullptr) {
        DDX_Control(pDX, kStepId, m_checkStep);
        DDX_Control(pDX, kSecondaryVolumeSpinId, m_spinSecondaryVolume);
        DDX_Control(pDX, kPrimaryVolumeSpinId, m_spinPrimaryVolume);
        DDX_Control(pDX, kLeadInSpinId, m_spinLeadIn);
        DDX_Control(pDX, kSecondaryVolumeEditId, m_editSecondaryVolume);
        DDX_Control(pDX, kPrimaryVolumeEditId, m_editPrimaryVolume);
        DDX_Control(pDX, kLeadInEditId, m_editLeadIn);
        DDX_Control(pDX, kSecondaryPitchId, m_comboSecondaryPitch);
        DDX_Control(pDX, kPrimaryPitchId, m_comboPrimaryPitch);
        DDX_Control(pDX, kChannelId, m_comboChannel);
        DDX_Control(pDX, kSynchroId, m_checkSynchro);
        DDX_Control(pDX, kSecondaryOnId, m_checkSecondaryOn);
        DDX_Control(pDX, kPrimaryOnId, m_checkPrimaryOn);
        DDX_Control(pDX, kMetronomeId, m_checkMetronome);
        DDX_Control(pDX, kPortId, m_comboPort);
    }
    // These calls run both ways: members to controls when the dialog opens, controls to members on
    // OK. Port and pitches are left out because their values are item data, not row numbers.
    DDX_Check(pDX, kMetronomeId, m_bMetronomeOn);
    DDX_Check(pDX, kPrimaryOnId, m_bPrimaryOn);
    DDX_Check(pDX, kSecondaryOnId, m_bSecondaryOn);
    DDX_Check(pDX, kSynchroId, m_bSynchro);
    DDX_Check(pDX, kStepId, m_bStepOn);
    DDX_Text(pDX, kLeadInEditId, m_nLeadIn);
    DDX_Text(pDX, kPrimaryVolumeEditId, m_nPrimaryVolume);
    DDX_Text(pDX, kSecondaryVolumeEditId, m_nSecondaryVolume);
    DDX_CBIndex(pDX, kChannelId, m_nChannel);
}

BOOL CMidiMetronomeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_spinSecondaryVolume.SetBuddy(&m_editSecondaryVolume);
    m_spinPrimaryVolume.SetBuddy(&m_editPrimaryVolume);
    m_spinLeadIn.SetBuddy(&m_editLeadIn);
    // The exchange wrote the edits quietly; the spin boxes show them too.
    m_spinSecondaryVolume.SetPos(m_nSecondaryVolume);
    m_spinPrimaryVolume.SetPos(m_nPrimaryVolume);
    m_spinLeadIn.SetPos(m_nLeadIn);
    // The first item added to an empty QComboBox becomes the current one. Without the block,
    // OnPortChange would run and replace the saved port before the search below could look for it.
    const QSignalBlocker quietPort(m_comboPort.HandleWidget());
    m_comboPrimaryPitch.ResetContent();
    m_comboSecondaryPitch.ResetContent();
    m_comboPort.ResetContent();
    // The enabled output devices of the router, by port letter.
    const CMidiOutputRouter& router = CMidiOutputRouter::Get();
    const std::vector<CMidiPortInfo>& devices = router.GetDevices();
    for (std::size_t port = 0; port < devices.size(); ++port) {
        // The limit of 32 is tested before the shift, so the mask is never shifted by 32 or more.
        if (devices[port].GetDeviceNumber() == CMidiPortInfo::kDefaultDevice || port >= 32 ||
            ((router.GetEnabledMask() >> port) & 1) == 0)
            continue;
        CString letter;
        // Port 1 gives character 65, the letter A, and port 3 gives C.
        letter.Format("%c", static_cast<char>(port + 64));
        const int index = m_comboPort.AddString(letter);
        // Skipped ports make row and port differ, so the port is kept as item data: with only
        // ports 1 and 3 enabled, rows 0 and 1 hold 1 and 3.
        m_comboPort.SetItemData(index, port);
        m_comboPort.SetItemEnabled(index, TRUE);
    }
    // The first row is the fallback if the saved port is not in the list; in that case m_nPort
    // takes that row's port below.
    m_comboPort.SetCurSel(0);
    for (int index = 0; index < m_comboPort.GetCount(); ++index)
        if (static_cast<int>(m_comboPort.GetItemData(index)) == m_nPort) {
            m_comboPort.SetCurSel(index);
            break;
        }
    // With no enabled port the option keeps its port.
    m_nPort = SelectedData(m_comboPort, m_nPort);
    // The pitch names depend on the port and channel, so the lists are filled once the port is
    // settled.
    FillPitchLists();
    return TRUE;
}

// Reads the selected row's item data and gives back the fallback when nothing is selected, so an
// empty list cannot overwrite a stored value.
int CMidiMetronomeDialog::SelectedData(const CComboBox& list, int fallback)
{
    const int selected = list.GetCurSel();
    return selected < 0 ? fallback : static_cast<int>(list.GetItemData(selected));
}

void CMidiMetronomeDialog::SetChecked(CButton& box, int checked)
{
    // The box sends no signals while its state is set from code.
    const QSignalBlocker quiet(box.HandleWidget());
    box.SetCheck(checked != 0 ? 1 : 0);
}

void CMidiMetronomeDialog::FillPitchLists()
{
    // Without an enabled port no device can tell its percussion channels.
    const std::vector<CMidiPortInfo>& devices = CMidiOutputRouter::Get().GetDevices();
    // The tests run from left to right, so the port is known to be a valid index before the device
    // is looked up.
    const bool drum = m_comboPort.GetCount() > 0 && m_nPort >= 0 && m_nPort < static_cast<int>(devices.size()) &&
                      devices[static_cast<std::size_t>(m_nPort)].IsPercussionChannel(m_nChannel);
    // The pitches are copied into the table before either list is touched.
    const std::pair<CComboBox*, int> kLists[] = {{&m_comboPrimaryPitch, m_nPrimaryPitch},
                                                 {&m_comboSecondaryPitch, m_nSecondaryPitch}};
    for (const auto& [list, pitch] : kLists) {
        // Clearing and refilling a list moves its current row, which would otherwise run the pitch
        // handler and replace the chosen pitch.
        const QSignalBlocker quiet(list->HandleWidget());
        list->ResetContent();
        FillMidiPitchList(*list, drum, kDrumNameSet);
        // The rows are taken to run from pitch 127 down to 0, so pitch 60 is row 67.
        list->SetCurSel(127 - pitch);
    }
}

void CMidiMetronomeDialog::OnMetronomeOn()
{
    // The click has already changed the box. The member is flipped on its own and written back, so
    // the two agree afterwards.
    m_bMetronomeOn = m_bMetronomeOn != 0 ? 0 : 1;
    SetChecked(m_checkMetronome, m_bMetronomeOn);
    // Metronome and step exclude each other: turning one on turns the other off, while turning one
    // off leaves the other alone, so both can be off. OnStepOn keeps the same rule from its side.
    if (m_bMetronomeOn != 0) {
        m_bStepOn = 0;
        SetChecked(m_checkStep, 0);
    }
}

void CMidiMetronomeDialog::OnStepOn()
{
    m_bStepOn = m_bStepOn != 0 ? 0 : 1;
    SetChecked(m_checkStep, m_bStepOn);
    if (m_bStepOn != 0) {
        m_bMetronomeOn = 0;
        SetChecked(m_checkMetronome, 0);
    }
}

void CMidiMetronomeDialog::OnSynchro()
{
    m_bSynchro = m_bSynchro != 0 ? 0 : 1;
    SetChecked(m_checkSynchro, m_bSynchro);
    if (m_bSynchro != 0)
        m_nLeadIn = 0;
}

void CMidiMetronomeDialog::OnLeadInChange(int value)
{
    m_nLeadIn = value;
    // A lead-in other than zero rules out synchro; going back to zero does not turn synchro on
    // again.
    if (value != 0) {
        m_bSynchro = 0;
        SetChecked(m_checkSynchro, 0);
    }
}

void CMidiMetronomeDialog::OnChannelChange()
{
    m_nChannel = m_comboChannel.GetCurSel();
    // The new channel may be a percussion channel where the old one was not, or the reverse, which
    // changes the names in both lists.
    FillPitchLists();
}

void CMidiMetronomeDialog::OnPortChange()
{
    m_nPort = SelectedData(m_comboPort, m_nPort);
    // Each device has its own percussion channels, so the same channel can need other names on the
    // new port. The chosen pitches are kept.
    FillPitchLists();
}

void CMidiMetronomeDialog::OnPrimaryPitchChange() { m_nPrimaryPitch = SelectedData(m_comboPrimaryPitch, m_nPrimaryPitch); }

void CMidiMetronomeDialog::OnSecondaryPitchChange()
{
    m_nSecondaryPitch = SelectedData(m_comboSecondaryPitch, m_nSecondaryPitch);
}

void CMidiMetronomeDialog::OnOK()
{
    // If a field cannot be read, the dialog stays open and no option has been touched yet.
    if (!UpdateData(TRUE))
        return;
    // These three are not part of the data exchange, so they are read from their lists here; an
    // empty list leaves the member as it was.
    m_nPort = SelectedData(m_comboPort, m_nPort);
    m_nPrimaryPitch = SelectedData(m_comboPrimaryPitch, m_nPrimaryPitch);
    m_nSecondaryPitch = SelectedData(m_comboSecondaryPitch, m_nSecondaryPitch);
    // The options are written only from here on, so leaving the dialog with Cancel keeps the old
    // settings.
    SetMetronomeOn(m_bMetronomeOn != 0);
    SetPrimaryBeatOn(m_bPrimaryOn != 0);
    SetSecondaryBeatOn(m_bSecondaryOn != 0);
    SetMetronomeSynchro(m_bSynchro != 0);
    SetLeadInMeasures(m_nLeadIn);
    SetPrimaryBeatVolume(m_nPrimaryVolume);
    SetSecondaryBeatVolume(m_nSecondaryVolume);
    SetPrimaryBeatPitch(m_nPrimaryPitch);
    SetSecondaryBeatPitch(m_nSecondaryPitch);
    SetMetronomeChannel(m_nChannel);
    SetMetronomePort(m_nPort);
    CDialog::OnOK();
}

} // namespace jx
