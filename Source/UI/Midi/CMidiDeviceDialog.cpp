/*
 * Lets the user choose which MIDI outputs are enabled and edit the settings of the selected one.
 * LoadDevices lists the ports and restores the enabled mask from the stored names, FillDeviceList
 * shows them, and UpdateSettingsPanel picks the settings page for the selected row. ApplyDevices
 * writes the pages' options, builds the mask anew from the check marks, stores the names and
 * passes the result to the output router. List rows and m_devices are tied by position, so both
 * have to be refilled together.
 */
#include "CMidiDeviceDialog.h"

#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CCmdTarget.h"
#include "CFluidSynthPlaybackSetupWidget.h"
#include "CMidiOutputRouter.h"
#include "CVstPluginsManageWidget.h"
#include "CWinApp.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "Controls/LambdaEventFilter.h"
#include "IPlaybackSetupWidget.h"
#include "MidiDeviceMask.h"
#include "Options/IPropertiesOwner.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>

namespace jx {

namespace {

// The translation context is named explicitly, so the form and the dialog share one set of
// translated texts.
QString DeviceText(const char* text) { return QCoreApplication::translate("CMidiDeviceDialog", text); }

// A static inside the function is created on first use, so a handler can be set at any point of
// start-up. It stays empty until then, and DevicesChanged does nothing.
std::function<void()>& DevicesChangedHandler()
{
    static std::function<void()> handler;
    return handler;
}

void DevicesChanged()
{
    if (const std::function<void()>& handler = DevicesChangedHandler())
        handler();
}

// Builds the window's widgets: the device list on the left, the settings title and pages on the
// right, and the buttons across the bottom. The dialog finds the widgets again by object name, so
// a renamed widget must be renamed in the lookups as well.
class MidiDeviceForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        widget->setObjectName(QStringLiteral("CMidiDeviceDlg"));
        widget->setWindowTitle(DeviceText("Playback Setup"));
        widget->resize(651, 473);
        widget->setMinimumWidth(352);
        auto* outer = new QGridLayout(widget);
        outer->setObjectName(QStringLiteral("gridLayout"));

        auto* devices = new QWidget(widget);
        devices->setObjectName(QStringLiteral("widgetDevices"));
        auto* grid = new QGridLayout(devices);
        grid->setObjectName(QStringLiteral("gridLayoutDevices"));
        grid->setContentsMargins(0, 0, 0, 0);
        auto* check = new QCheckBox(devices);
        check->setObjectName(QStringLiteral("checkBox"));
        // Keeps its place so the headers stand over the list's columns.
        QSizePolicy keep = check->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        check->setSizePolicy(keep);
        check->hide();
        grid->addWidget(check, 0, 0);
        auto* port = new QLabel(DeviceText("MIDI Port"), devices);
        port->setObjectName(QStringLiteral("labelPort"));
        grid->addWidget(port, 0, 1);
        auto* name = new QLabel(DeviceText("Sound Source"), devices);
        name->setObjectName(QStringLiteral("labelName"));
        grid->addWidget(name, 0, 2);
        grid->setColumnStretch(2, 1);
        auto* list = new QListWidget(devices);
        list->setObjectName(QStringLiteral("listOutput"));
        // The control ID is what lets OnInitDialog attach m_list to this widget.
        SetControlID(list, CMidiDeviceDialog::kListId, kKindListBox);
        grid->addWidget(list, 1, 0, 1, 3);
        outer->addWidget(devices, 0, 0, 2, 1);

        auto* settings = new QLabel(DeviceText("Settings:"), widget);
        settings->setObjectName(QStringLiteral("labelSettings"));
        settings->setStyleSheet(QStringLiteral("QLabel { background-color : rgb(0,0,168); color: rgb(255,255,255); "
                                               "padding-top: 8px; padding-bottom: 8px; padding-left: 9px;}"));
        outer->addWidget(settings, 0, 1);
        auto* pages = new QStackedWidget(widget);
        pages->setObjectName(QStringLiteral("settingsWidget"));
        // UpdateSettingsPanel selects pages by fixed index, so the order here, SoundFont,
        // plug-ins, empty, must match the page constants.
        pages->addWidget(new CFluidSynthPlaybackSetupWidget(pages));
        pages->addWidget(new CVstPluginsManageWidget(pages));
        pages->addWidget(new QWidget(pages));
        outer->addWidget(pages, 1, 1);
        outer->setColumnStretch(1, 1);
        outer->setRowStretch(1, 1);

        auto* row = new QHBoxLayout;
        row->setObjectName(QStringLiteral("horizontalLayout"));
        auto* refresh = new QPushButton(DeviceText("Refresh Midi Devices"), widget);
        refresh->setObjectName(QStringLiteral("btnRefresh"));
        // Otherwise the Enter key could press this button in the dialog instead of OK.
        refresh->setAutoDefault(false);
        row->addWidget(refresh);
        auto* buttons = new QDialogButtonBox(
            QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, widget);
        buttons->setObjectName(QStringLiteral("buttonBox"));
        row->addWidget(buttons);
        outer->addLayout(row, 2, 0, 1, 2);
    }
};

// Option IDs of the settings and SoundFonts texts, in that order, indexed by device ID. There must
// be one pair for each device from 0 to kLastSynthDevice.
constexpr std::pair<int, int> kSynthOptions[] = {{8364, 8363}, {8380, 8379}, {8382, 8381}, {8384, 8383}};

// The stored settings and SoundFonts of the four SoundFont devices.
std::vector<CString> SynthOptionTexts()
{
    std::vector<CString> texts;
    const IPropertiesOwner* options = *GetSettingsApp();
    for (const auto& [settings, soundfonts] : kSynthOptions) {
        texts.push_back(options ? options->GetString(static_cast<UINT>(settings)) : CString());
        texts.push_back(options ? options->GetString(static_cast<UINT>(soundfonts)) : CString());
    }
    return texts;
}

// The SoundFont devices whose options differ between the two snapshots.
std::uint32_t ChangedSynthDevices(const std::vector<CString>& before, const std::vector<CString>& after)
{
    std::uint32_t changed = 0;
    for (int device = 0; device <= CMidiDeviceDialog::kLastSynthDevice; ++device) {
        const auto k = static_cast<std::size_t>(device) * 2;
        if (before[k] != after[k] || before[k + 1] != after[k + 1])
            changed |= SlotBit(device);
    }
    return changed;
}

} // namespace

// Makes the letter, a tab and the name. Position 1 gives A, since 64 + 1 is 65, position 25 gives
// Y, and all from 26 on share Z. A name that contains "Soundfont" is shortened to that word. The
// tab both aligns the list column and lets UpdateSettingsPanel split the text again.
CString DeviceListText(int position, const CString& name)
{
    const char letter = position >= 26 ? 'Z' : static_cast<char>(64 + position);
    const CString shown = name.Find("Soundfont") >= 0 ? CString("Soundfont") : name;
    CString text;
    text.Format("%c\t%s", letter, static_cast<const char*>(shown));
    return text;
}

IMPLEMENT_DYNAMIC(CMidiDeviceDialog, CDialog)

CMidiDeviceDialog::CMidiDeviceDialog(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    // The devices are read before any window exists; the factory below runs only when the window
    // is created.
    LoadDevices();
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new MidiDeviceForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        widget->setSizeGripEnabled(false);
        if (auto* refresh = widget->findChild<QPushButton*>(QStringLiteral("btnRefresh")))
            QObject::connect(refresh, &QPushButton::clicked, this, [this] { OnRefresh(); });
        // Apply has neither the accept nor the reject role, so the button box's usual signals do
        // not report it and its click is connected separately.
        if (auto* box = widget->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
            QObject::connect(box->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
                             [this] { ApplyDevices(); });
        if (auto* list = widget->findChild<QListWidget*>(QStringLiteral("listOutput")))
            QObject::connect(list, &QListWidget::currentRowChanged, this, [this] { UpdateSettingsPanel(); });
        return widget;
    });
}

// The jx:: prefix selects the free function; without it this member would call itself.
std::int32_t CMidiDeviceDialog::GetEnabledDeviceMask() { return static_cast<std::int32_t>(jx::GetEnabledDeviceMask()); }

void CMidiDeviceDialog::SetDevicesChangedHandler(std::function<void()> handler)
{
    DevicesChangedHandler() = std::move(handler);
}

// Indexes the table directly, so deviceId must lie between 0 and kLastSynthDevice.
std::pair<int, int> CMidiDeviceDialog::SynthOptions(int deviceId)
{
    return kSynthOptions[static_cast<std::size_t>(deviceId)];
}

// Enumerates the ports and finds the enabled ones by comparing their names with the stored list.
// Keeping names instead of numbers lets the choice survive a change in the order of the devices.
// With nothing stored, the mask comes from an empty list of names.
void CMidiDeviceDialog::LoadDevices()
{
    m_devices = m_enumerateDevices();
    std::vector<std::string> names;
    for (const CMidiPortInfo& device : m_devices)
        names.push_back(device.GetName());
    CString saved;
    if (CWinApp* app = AfxGetApp())
        saved = app->GetProfileString("Midi Devs", "OutDevNames");
    m_nEnabledMask = static_cast<std::int32_t>(EnabledDeviceMaskFromNames(names, static_cast<const char*>(saved)));
}

// Null until the window widget exists, so callers have to check.
QStackedWidget* CMidiDeviceDialog::Pages() const
{
    return m_pWindowWidget != nullptr ? m_pWindowWidget->findChild<QStackedWidget*>(QStringLiteral("settingsWidget"))
                                      : nullptr;
}

QLabel* CMidiDeviceDialog::SettingsLabel() const
{
    return m_pWindowWidget != nullptr ? m_pWindowWidget->findChild<QLabel*>(QStringLiteral("labelSettings")) : nullptr;
}

// Visits the pages that implement IPlaybackSetupWidget; the cast leaves out the plain empty page.
template <typename Visit>
void CMidiDeviceDialog::ForEachSetupPage(Visit visit) const
{
    if (QStackedWidget* pages = Pages())
        for (int n = 0; n < pages->count(); ++n)
            if (auto* page = dynamic_cast<IPlaybackSetupWidget*>(pages->widget(n)))
                visit(*page);
}

BOOL CMidiDeviceDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The pages load first, because FillDeviceList ends in UpdateSettingsPanel, which may call
    // Apply on the SoundFont page and would otherwise store contents that were never loaded.
    ForEachSetupPage([](IPlaybackSetupWidget& page) { page.Load(); });
    m_list.SubclassDlgItem(kListId, this);
    m_list.EnableOwnerDraw();
    // The names stand under "Sound Source" whatever the dialog's width.
    if (auto* header = m_pWindowWidget->findChild<QWidget*>(QStringLiteral("widgetDevices"))) {
        auto* filter = new LambdaEventFilter(header);
        filter->AddHandler(QEvent::Resize, [this](QObject*, QEvent*) {
            // The filter only measures; returning false lets the resize event continue to the
            // widget.
            ReadTabStop();
            return false;
        });
        header->installEventFilter(filter);
    }
    ReadTabStop();
    FillDeviceList();
    return TRUE;
}

void CMidiDeviceDialog::ReadTabStop()
{
    // The letters start under "MIDI Port" (the hidden check box keeps the
    // check column's room); the names' tab stop is counted from there.
    auto* port = m_pWindowWidget->findChild<QLabel*>(QStringLiteral("labelPort"));
    auto* name = m_pWindowWidget->findChild<QLabel*>(QStringLiteral("labelName"));
    if (port == nullptr || name == nullptr)
        return;
    // Both labels share a parent, so the difference is the distance between the columns: a port
    // label at 30 and a name label at 110 give a tab stop of 80.
    int stop = name->x() - port->x();
    m_list.SetTabStops(1, &stop);
}

// Fills the list from m_devices, checks the enabled devices and selects the first row. An empty
// list selects nothing, and the panel then hides its title.
void CMidiDeviceDialog::FillDeviceList()
{
    m_list.ResetContent();
    const int count = std::min(static_cast<int>(m_devices.size()), kMaxListPosition);
    // The device at index 0 is not listed, so row 0 stands for m_devices[1]. ApplyDevices relies
    // on this shift of one when it collects the names.
    for (int position = 1; position < count; ++position) {
        const CMidiPortInfo& device = m_devices[static_cast<std::size_t>(position)];
        const int item = m_list.AddString(DeviceListText(position, device.GetName().c_str()));
        // The device number travels with the row, because it need not equal the row's position.
        // The cast through intptr_t keeps the sign of a negative number, and DeviceIdOf reverses
        // it.
        m_list.SetRowUserValue(item, static_cast<DWORD_PTR>(static_cast<std::intptr_t>(device.GetDeviceNumber())));
        m_list.SetCheck(item, device.IsEnabled(static_cast<std::uint32_t>(m_nEnabledMask)));
    }
    if (m_list.GetCount() > 0) {
        // Signals are held back while the row is selected, so the settings panel is updated once,
        // by the call below, and not twice.
        const QSignalBlocker quiet(m_list.HandleWidget());
        m_list.SetCurSel(0);
    }
    UpdateSettingsPanel();
}

int CMidiDeviceDialog::DeviceIdOf(int item) const
{
    return static_cast<int>(static_cast<std::intptr_t>(m_list.GetRowUserValue(item)));
}

bool CMidiDeviceDialog::IsDeviceSelected(int deviceId) const
{
    const int selected = m_list.GetCurSel();
    return selected >= 0 && DeviceIdOf(selected) == deviceId;
}

// Shows the page for the selected device: the SoundFont page for devices 0 to kLastSynthDevice,
// the plug-in page for kVstDevice and the empty page for others or no selection. It runs on every
// row change and after each refill.
void CMidiDeviceDialog::UpdateSettingsPanel()
{
    QStackedWidget* pages = Pages();
    QLabel* label = SettingsLabel();
    if (pages == nullptr || label == nullptr)
        return;
    bool synth = false;
    for (int device = 0; device <= kLastSynthDevice && !synth; ++device) {
        if (!IsDeviceSelected(device))
            continue;
        synth = true;
        pages->setCurrentIndex(kSynthesizerPage);
        if (auto* page = dynamic_cast<CFluidSynthPlaybackSetupWidget*>(pages->widget(kSynthesizerPage))) {
            // What the page showed for the device before goes to its options.
            page->Apply();
            const auto [settings, soundfonts] = SynthOptions(device);
            page->SetDevice(settings, soundfonts);
        }
    }
    if (!synth)
        pages->setCurrentIndex(IsDeviceSelected(kVstDevice) ? kVstPage : kEmptyPage);

    const int selected = m_list.GetCurSel();
    if (selected < 0) {
        label->hide();
        return;
    }
    CString text;
    m_list.GetText(selected, text);
    // Turns the row's text round: "A", a tab and "Soundfont" become "Soundfont (Port A)". A text
    // without a tab leaves the title blank.
    const QStringList pieces = QString::fromUtf8(static_cast<const char*>(text)).split(QLatin1Char('\t'));
    label->setText(pieces.size() < 2 ? QString()
                                     : pieces[1] + QStringLiteral(" (Port ") + pieces[0] + QStringLiteral(")"));
    label->show();
}

// Carries out the choices for both Apply and OK. The options come first, then the mask and the
// stored names, and the router last, so it receives a complete set.
void CMidiDeviceDialog::ApplyDevices()
{
    CWaitCursor wait;
    // Taken before the pages write their options, so that the comparison shows what this pass
    // changed.
    const std::vector<CString> before = SynthOptionTexts();
    ForEachSetupPage([](IPlaybackSetupWidget& page) { page.Apply(); });
    // A SoundFont device reads its options when it opens: one whose driver,
    // settings or SoundFont changed opens again with them.
    if (const std::uint32_t changed = ChangedSynthDevices(before, SynthOptionTexts());
        changed != 0 && CMidiOutputRouter::Exists())
        CMidiOutputRouter::Get().CloseDevices(changed);
    // The mask is built anew from the check marks. If none is set, the first row is checked, so a
    // list with devices always leaves at least one enabled; an empty list gives mask 0 and no
    // names.
    m_nEnabledMask = 0;
    if (m_list.GetCheckedCount() == 0 && m_list.GetCount() > 0)
        m_list.SetCheck(0, true);
    CString names;
    for (int item = 0; item < m_list.GetCount(); ++item) {
        if (!m_list.IsChecked(item))
            continue;
        m_nEnabledMask |= static_cast<std::int32_t>(SlotBit(DeviceIdOf(item)));
        // The row number plus one is the index in m_devices, matching FillDeviceList. Each name
        // ends in a newline, which separates the entries in the stored text.
        names += m_devices[static_cast<std::size_t>(item) + 1].GetName().c_str();
        names += "\n";
    }
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString("Midi Devs", "OutDevNames", names);
    if (!CMidiOutputRouter::Exists()) {
        // Called for its effect of creating the router; the returned object is not needed here.
        CMidiOutputRouter::Get();
        DevicesChanged();
    } else if (CMidiOutputRouter::Get().SetDevices(m_devices, static_cast<std::uint32_t>(m_nEnabledMask))) {
        DevicesChanged();
    } else if (IsDeviceSelected(kVstDevice)) {
        AfxMessageBox(DeviceText("The plug-in you selected didn\u2019t work for some reason. Pleased try another "
                                 "plug-in. There are lots of them out there.")
                          .toUtf8()
                          .constData(),
                      MB_OK);
    }
}

// Reads the ports again together with the stored choice, so check marks that were not applied are
// lost. The list is emptied first, because its rows refer to m_devices by position and that vector
// is about to be replaced.
void CMidiDeviceDialog::OnRefresh()
{
    m_list.ResetContent();
    LoadDevices();
    FillDeviceList();
}

void CMidiDeviceDialog::OnOK()
{
    // Runs before the base call closes the dialog, while the list and the pages can still be read.
    ApplyDevices();
    CDialog::OnOK();
}

} // namespace jx
