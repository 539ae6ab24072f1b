/*
 * Runs the single console window that shows and steers the playback of one MIDI object. ShowFor
 * creates it or points it at another MIDI object, and Close destroys the window and deletes the
 * console itself. A proxy view ties it to the document, and notification codes decide which parts
 * are shown anew. Transport buttons go to the document, while volume, transposition and position
 * act on the MIDI object, the output router and the player. Delayed work goes through a weak
 * reference, and m_nInitialised separates changes made by set-up code from those made by the user.
 */
#include "CMidiConsole.h"

#include "AfxState.h"
#include "CDataExchange.h"
#include "CFrameWnd.h"
#include "CMelvane4Doc.h"
#include "CMidi.h"
#include "CMidiConsoleForm.h"
#include "CMidiConsoleViewProxy.h"
#include "CMidiMetaEvent.h"
#include "CMidiOutputRouter.h"
#include "Themes/CTheme.h"
#include "ConsoleThemeImages.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "Document/CView.h"
#include "Themes/CurrentTheme.h"
#include "DriverCalls.h"
#include "DriverNotifications.h"
#include "JXQtMidiConsoleChannelsWidget.h"
#include "JXQtTaskEvent.h"
#include "Options/ProgramOptions.h"
#include "Playback/CMidiPlayback.h"
#include "Playback/CMidiPlayer.h"
#include "Tables/CMidiInstrumentList.h"
#include "Themes/ThemeIds.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace jx {

namespace {

constexpr int kConsoleFaderImages = 647969;
constexpr int kRewindImages = 647971;
constexpr int kStopImages = 647972;
constexpr int kPlayImages = 647973;
constexpr int kCmdDevices = 22433;
constexpr int kHintRefresh = 0;
constexpr int kConsoleTranspositionRange = 24;
constexpr std::uint32_t kDriverGlobalTransposition = 0x82;
constexpr std::uint32_t kDriverMasterVolume = 0x85;
constexpr std::uint32_t kAllChannels = 0xFFF;

// Returned by reference so that the constructor can register the console and the destructor can
// clear it.
CMidiConsole*& ConsoleInstance()
{
    static CMidiConsole* console = nullptr;
    return console;
}

// Number of coming position updates to skip after a drag; UpdatePosition sets it and counts it
// down.
int g_holdCounter = 0;

CString ConsoleFormat(const QString& text) { return CString(text.toUtf8().constData()); }

} // namespace

IMPLEMENT_DYNAMIC(CMidiConsole, CDialog)

CMidiConsole* CMidiConsole::Get() { return ConsoleInstance(); }

int CMidiConsole::GetHoldCounter() { return g_holdCounter; }

CMidiConsole::CMidiConsole(CMidi* midi, CWnd* parent) : CDialog(kTemplateId, parent)
{
    // The empty deleter means this pointer owns nothing. It exists so that posted tasks can tell
    // whether the console is still there; the deletion itself stays with Close or ShowFor.
    m_self = std::shared_ptr<CMidiConsole>(this, [](CMidiConsole*) {});
    ConsoleInstance() = this;
    SetMidiConsole(this);
    m_pProxy = new CMidiConsoleViewProxy;
    AttachMidi(midi);
    if (m_hWnd != nullptr)
        Refresh();
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(NewMidiConsoleForm(), owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

CMidiConsole::~CMidiConsole()
{
    // Cleared only when it is still this console, so that another one registered meanwhile stays
    // known.
    if (ConsoleInstance() == this)
        ConsoleInstance() = nullptr;
    if (GetMidiConsole() == this)
        SetMidiConsole(nullptr);
    // The proxy has to leave the document's view list before it is deleted, or the document would
    // keep a dangling pointer.
    if (m_pProxy != nullptr && m_pProxy->GetDocument() != nullptr)
        m_pProxy->GetDocument()->RemoveView(m_pProxy);
    delete m_pProxy;
    m_trackList.DestroyRows();
    // From here on the weak references of queued tasks give null, and those tasks do nothing.
    m_self.reset();
}

void CMidiConsole::PostSelfTask(std::function<void(CMidiConsole&)> task)
{
    PostTask([weak = std::weak_ptr<CMidiConsole>(m_self), task = std::move(task)] {
        // Locking does not keep the console alive, because the deleter is empty, so tasks and
        // deletion have to run on the same thread. A task may close the console: the local
        // reference then releases only its control block.
        if (std::shared_ptr<CMidiConsole> console = weak.lock())
            task(*console);
    });
}

CMelvane4Doc* CMidiConsole::Document() const
{
    // Null without a MIDI object or when its document is of another type; callers test for both
    // cases at once.
    return m_pMidi != nullptr ? dynamic_cast<CMelvane4Doc*>(m_pMidi->GetDocument()) : nullptr;
}

// ---- Opening ----------------------------------------------------------------------------------

void CMidiConsole::ShowFor(CMelvane4Doc& document)
{
    CMidi* midi = document.GetMidi();
    if (midi == nullptr)
        return;
    CMidiConsole* console = Get();
    if (console == nullptr) {
        console = new CMidiConsole(midi, nullptr);
        // Without a window nothing would ever close this console, so it is deleted here, and its
        // destructor takes it out of the registration.
        if (!console->Create(kTemplateId, nullptr)) {
            delete console;
            return;
        }
    } else if (console->GetMidi() != midi) {
        // The open console is pointed at the new MIDI object instead of a second one being made.
        console->SetMidi(midi);
    }
    console->ShowWindow(SW_SHOW);
}

void CMidiConsole::FollowDocument(CMelvane4Doc& document)
{
    CMidiConsole* console = Get();
    if (console == nullptr || console->m_bFollowActiveDocument == 0 || document.GetMidi() == nullptr)
        return;
    const QWidget* window = console->HandleWidget();
    // A visible console that already shows this MIDI object stays; a hidden one is closed and
    // opened again.
    if (window != nullptr && window->isVisible() && console->m_pMidi == document.GetMidi())
        return;
    // With the flag at 0, Close does not report to the document shown until now. Close also
    // deletes the console, so the pointer is dead afterwards and the new document does the
    // reopening.
    console->m_bNotifyDocumentOnClose = 0;
    console->Close();
    document.OnToggleMidiConsole();
}

void CMidiConsole::ReopenConsole()
{
    // The active score document's rendition, else the one shown until now.
    CMelvane4Doc* document = nullptr;
    // When the main frame itself is returned, there is no active child window whose document could
    // be taken.
    if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        if (CFrameWnd* frame = main->GetActiveFrame(); frame != nullptr && frame != main)
            if (CView* view = frame->GetActiveView())
                document = dynamic_cast<CMelvane4Doc*>(view->GetDocument());
    if (document == nullptr)
        document = Document();
    // The document was put into a local variable beforehand because Close deletes this object; no
    // member may be touched after it.
    m_bNotifyDocumentOnClose = 0;
    Close();
    if (document != nullptr)
        document->OnToggleMidiConsole();
}

void CMidiConsole::AttachMidi(CMidi* midi)
{
    // Expects the proxy to be off any earlier document, which SetMidi sees to. With null the
    // console stays open and shows no document.
    m_pMidi = midi;
    if (midi == nullptr)
        return;
    midi->AllocateChannels();
    if (auto* document = dynamic_cast<CDocument*>(midi->GetDocument()))
        document->AddView(m_pProxy);
}

void CMidiConsole::SetMidi(CMidi* midi)
{
    // The old document lets go of the proxy first, so the proxy is never registered with two
    // documents.
    if (m_pProxy->GetDocument() != nullptr)
        m_pProxy->GetDocument()->RemoveView(m_pProxy);
    AttachMidi(midi);
    // Before the window exists there is nothing to fill; OnInitDialog refreshes later.
    if (m_hWnd != nullptr)
        Refresh();
}

void CMidiConsole::ForgetMidi(CMidi* midi)
{
    // Another MIDI object going away does not concern the console, so only the shown one is
    // dropped.
    if (midi != nullptr && midi == m_pMidi)
        SetMidi(nullptr);
}

// ---- Initialisation and refresh ---------------------------------------------------------------

void CMidiConsole::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // One bound control stands for all of them, so the binding below happens once.
    if (m_transposition.HandleWidget() != nullptr)
        return;
    DDX_Control(pDX, kLabelMuteId, m_labelMute);
    DDX_Control(pDX, kLabelChannelId, m_labelChannel);
    DDX_Control(pDX, kPositionTextId, m_positionText);
    DDX_Control(pDX, kVolumeTextId, m_volumeText);
    DDX_Control(pDX, kTempoButtonId, m_tempoButton);
    DDX_Control(pDX, kTempoTextId, m_tempoText);
    DDX_Control(pDX, kVolumeSliderId, m_volumeBar);
    DDX_Control(pDX, kPositionSliderId, m_positionBar);
    DDX_Control(pDX, kTranspositionId, m_transposition);
    DDX_Control(pDX, kLockId, m_lock);
}

BOOL CMidiConsole::OnInitDialog()
{
    // While this is 0, OnMove saves no position and filling the transposition list starts no
    // command.
    m_nInitialised = 0;
    CDialog::OnInitDialog();
    QWidget* window = m_pWindowWidget;
    window->setWindowFlag(Qt::Tool);
    const CTheme* theme = GetCurrentTheme();
    if (auto* line = window->findChild<QFrame*>(QStringLiteral("frame")); line != nullptr && theme != nullptr)
        line->setStyleSheet(QStringLiteral("color: %1").arg(theme->GetColor(THEME_COLOR_DARK).name()));
    for (const char* name : {"btnTempo", "btnRestoreDefault"})
        if (auto* button = window->findChild<QToolButton*>(QString::fromLatin1(name)); button && theme)
            button->setStyleSheet(theme->ToolButtonStyleSheet());
    FilterQtEvents({QEvent::Move, QEvent::Show});

    const auto button = [window](const char* name) {
        return window->findChild<QToolButton*>(QString::fromLatin1(name));
    };
    QObject::connect(button("btnPlay"), &QToolButton::clicked, this, [this] { OnPlay(); });
    QObject::connect(button("btnRewind"), &QToolButton::clicked, this, [this] { OnRewind(); });
    QObject::connect(button("btnStop"), &QToolButton::clicked, this, [this] { OnStop(); });
    QObject::connect(button("btnTempo"), &QToolButton::clicked, this, [this] {
        if (Document() != nullptr)
            OnDefaultTempo();
    });
    QObject::connect(button("btnRestoreDefault"), &QToolButton::clicked, this, [this] { OnRestoreDefaults(); });
    auto* channels = window->findChild<JXQtMidiConsoleChannelsWidget*>(QStringLiteral("channelsWidget"));
    QObject::connect(channels->btnLock(), &QToolButton::clicked, this, [this] { OnLock(); });
    QObject::connect(channels->btnPort(), &QToolButton::clicked, this,
                     [] { JXQtActionManager::Instance()->PostCommand(kCmdDevices); });
    QObject::connect(window->findChild<QComboBox*>(QStringLiteral("comboBoxTransposition")),
                     &QComboBox::currentIndexChanged, this, [this] {
        // Refilling the list changes its index as well, and that must not count as a choice. The
        // handler is posted so that it runs after the combo box has finished its own signal.
        if (m_nInitialised)
            PostSelfTask([](CMidiConsole& console) { console.OnTransposeAll(); });
    });
    // Both bars share one handler, which tells them apart by control id.
    for (CScrollBar* bar : {&m_volumeBar, &m_positionBar})
        QObject::connect(bar, &CScrollBar::scrollActionTriggered, this,
                         [this](UINT code, UINT position, CScrollBar* source) { OnHScroll(code, position, source); });

    // A tool window without caption, where the user left it.
    ModifyStyle(~0xFF37FFFFu, 0);
    // Position 100, 100 serves until SavePosition has stored another one.
    SetWindowPos(nullptr, GetProgramOption(kOptionLeft, 100), GetProgramOption(kOptionTop, 100), window->width(),
                 window->height() - 1, SWP_NOZORDER | SWP_NOREDRAW);

    m_volumeFader.Attach(&m_volumeBar);
    m_positionFader.Attach(&m_positionBar);
    ApplyConsoleFaderImages(m_volumeFader, kConsoleFaderImages);
    ApplyConsoleFaderImages(m_positionFader, kConsoleFaderImages);

    m_rewind.SubclassControl(kRewindId, this);
    m_stop.SubclassControl(kStopId, this);
    m_play.SubclassControl(kPlayId, this);
    for (CMCButton* transport : {&m_rewind, &m_stop, &m_play})
        transport->m_bRedrawOnHover = 0;
    const auto image = [](int set, int index) { return ConsoleThemeImage(set, index); };
    m_rewind.SetHoverImages(image(kRewindImages, 1), 0, 0);
    m_rewind.SetImages(image(kRewindImages, 0), image(kRewindImages, 2), 0, 0, 0, 0);
    m_stop.SetHoverImages(0, image(kStopImages, 1), 0);
    m_stop.SetImages(image(kStopImages, 3), image(kStopImages, 3), image(kStopImages, 0), image(kStopImages, 2), 0, 0);
    m_play.SetHoverImages(image(kPlayImages, 1), 0, 0);
    m_play.SetImages(image(kPlayImages, 0), image(kPlayImages, 2), image(kPlayImages, 1), image(kPlayImages, 2),
                     image(kPlayImages, 2), image(kPlayImages, 2));

    // Comes after the faders and buttons are attached, because it sets their ranges, positions and
    // states.
    Refresh();
    m_nInitialised = 1;
    UpdateConsoleRows(nullptr, trplVolume, trplVolumeText);
    SetSizing(kSizingFixed, kSizingMaximum);
    // Posted, so the header is aligned after this set-up has returned.
    PostSelfTask([](CMidiConsole& console) {
        if (JXQtMidiConsoleChannelsWidget* channels = console.m_trackList.GetChannels())
            channels->AlignHeader();
    });
    return TRUE;
}

void CMidiConsole::Refresh()
{
    // Also used without a MIDI object, after ForgetMidi: the position goes to 0, and the position
    // and tempo texts are emptied.
    m_nInitialised = 0;
    ShowTransport();
    {
        m_transposition.ResetContent();
        const int global = m_pMidi != nullptr ? m_pMidi->GetTransposition() : 0;
        // The list runs from 24 down to -24, so index 24 is the value 0 and a transposition of 3
        // sits at index 21. A value outside the range leaves 0 selected.
        int selected = kConsoleTranspositionRange;
        for (int value = kConsoleTranspositionRange; value >= -kConsoleTranspositionRange; --value) {
            const int item = m_transposition.AddString(ConsoleFormat(QString::number(value)));
            // The signed value travels as item data, and OnTransposeAll casts it back through a
            // signed type, so -5 comes out as -5.
            m_transposition.SetItemData(item, static_cast<DWORD_PTR>(value));
            if (value == global)
                selected = item;
        }
        m_transposition.SetCurSel(selected);
        m_nTransposition = static_cast<signed char>(global);
    }
    if (m_pMidi != nullptr) {
        m_positionFader.SetScrollRange(static_cast<int>(m_pMidi->GetPlayRangeStart()),
                                       static_cast<int>(m_pMidi->GetPlayRangeEnd()));
        m_positionFader.SetLineSize(m_pMidi->GetDivision());
        m_positionFader.SetPageSize(8 * m_pMidi->GetDivision());
        const auto* player = dynamic_cast<const CMidiPlayer*>(m_pMidi->FindPlayer());
        // With a player its time counts, raised to 0 if negative; without one the fader rests at
        // the start of the play range.
        const int position = player != nullptr ? std::max(player->GetPlayTime(), 0)
                                               : static_cast<int>(m_pMidi->GetPlayRangeStart());
        m_positionFader.SetScrollPos(position);
        ShowPosition(position);
    } else {
        m_positionFader.SetScrollPos(0);
        ShowPosition(0);
    }
    ShowTempo();
    m_volumeFader.SetScrollRange(0, 100);
    m_volumeFader.SetPageSize(1);
    ShowMasterVolume();

    JXQtMidiConsoleChannelsWidget* channels =
        m_pWindowWidget ? m_pWindowWidget->findChild<JXQtMidiConsoleChannelsWidget*>(QStringLiteral("channelsWidget"))
                        : nullptr;
    // The old rows go before the MIDI object and the widget change; the new ones are built last,
    // when both are set.
    m_trackList.DestroyRows();
    m_trackList.SetMidi(m_pMidi);
    m_trackList.Bind(channels);
    m_trackList.BuildRows();

    if (QWidget* window = m_pWindowWidget; window != nullptr && window->screen() != nullptr) {
        const QRect area = window->screen()->availableGeometry();
        // Cuts the window down to the part inside the screen's available area without shifting it
        // back; the task posted below sets its size again. If no part is inside, the geometry
        // stays as it is.
        const QRect fitted = window->geometry().intersected(area);
        if (!fitted.isEmpty())
            window->setGeometry(fitted);
    }
    m_nInitialised = 1;
    // The lock belongs to the link between MIDI data and a score, so its column is shown only when
    // there is a score.
    const bool linked = m_pMidi != nullptr && m_pMidi->GetScore() != nullptr;
    if (channels != nullptr) {
        channels->btnLock()->setVisible(linked);
        channels->frameLock()->setVisible(linked);
        channels->SetColumnWidths(linked);
        if (linked)
            channels->btnLock()->setChecked(m_pMidi->IsLocked());
        channels->UpdateGeometry();
    }
    PostSelfTask([](CMidiConsole& console) {
        if (QWidget* window = console.m_pWindowWidget) {
            // The limit of the previous refresh is lifted first, or a window with more rows could
            // not grow. After the layout has settled, the width is fixed and the new height
            // becomes the maximum.
            window->setMaximumHeight(QWIDGETSIZE_MAX);
            if (window->layout() != nullptr)
                window->layout()->activate();
            window->adjustSize();
            window->setFixedWidth(window->width());
            window->setMaximumHeight(window->height());
        }
    });
}

// ---- Shown values -----------------------------------------------------------------------------

void CMidiConsole::ShowTransport()
{
    const bool playing = m_pMidi != nullptr && m_pMidi->IsPlaying();
    const bool paused = m_pMidi != nullptr && m_pMidi->IsPaused();
    m_nPlaying = playing ? 1 : 0;
    m_nPaused = paused ? 1 : 0;
    m_nRecording = m_pMidi != nullptr && m_pMidi->IsRecording() ? 1 : 0;
    m_stop.SetState(playing || paused ? 1 : 0);
    // Playing is tested before paused: 2 while playing, 1 while paused, 0 otherwise.
    m_play.SetState(playing ? 2 : paused ? 1 : 0);
    // Following is on only while playback and recording run together.
    m_trackList.SetScoreFollowing(playing && m_nRecording != 0);
}

void CMidiConsole::ShowPosition(int tick)
{
    // Without a document there is no position: nothing of a closed one stays.
    if (m_pMidi == nullptr) {
        m_positionText.SetWindowText("");
        return;
    }
    int measure = 0, beat = 0, rest = 0;
    m_pMidi->TimeToMeasureBeat(std::max(tick, 0), measure, beat, rest);
    // Measure and beat are counted from 0, so tick 0 shows as 1:1; the remainder within the beat
    // is not shown.
    m_positionText.SetWindowText(ConsoleFormat(QString::asprintf("%d:%d", measure + 1, beat + 1)));
}

void CMidiConsole::ShowTempo()
{
    if (m_pMidi == nullptr) {
        m_tempoText.SetWindowText("");
        return;
    }
    const auto* player = dynamic_cast<const CMidiPlayer*>(m_pMidi->FindPlayer());
    // The player's current tempo comes first, then the default tempo event, then the plain
    // default. Player and default hold microseconds a quarter, so 500000 gives 120; the default is
    // raised to at least 1 to avoid dividing by zero.
    if (player != nullptr && player->GetTempo() > 0)
        m_dTempo = 60000000.0 / player->GetTempo();
    else if (const CMidiTempo* tempo = m_pMidi->GetDefaultTempoEvent())
        m_dTempo = tempo->GetBPM();
    else
        m_dTempo = 60000000.0 / std::max(m_pMidi->GetDefaultTempo(), 1);
    m_tempoText.SetWindowText(ConsoleFormat(QString::asprintf("%3d", static_cast<int>(std::lround(m_dTempo)))));
}

std::vector<int> CMidiConsole::VolumeDevices() const
{
    const std::uint32_t mask = CMidiOutputRouter::Get().GetEnabledMask();
    const int count = static_cast<int>(CMidiOutputRouter::Get().GetDevices().size());
    std::vector<int> devices;
    // Bit d of the mask stands for device d: a mask of 5 with three devices gives 0 and 2. The
    // limit of 32 keeps the shift within the mask's width.
    for (int d = 0; d < std::min(count, 32); ++d)
        if ((mask >> d) & 1)
            devices.push_back(d);
    if (devices.size() > 1 || devices.empty())
        return devices;
    return {devices.front()};
}

void CMidiConsole::ShowMasterVolume()
{
    // One slider stands for several devices with two values each, so the highest value is shown;
    // without a MIDI object it is 0.
    std::int32_t loudest = 0;
    if (m_pMidi != nullptr)
        for (int device : VolumeDevices()) {
            const std::int32_t a = m_pMidi->GetMasterVolumeA(device);
            const std::int32_t b = m_pMidi->GetMasterVolumeB(device);
            // Showing the volume also passes the stored values to the router, which keeps the
            // router in step with the MIDI object.
            CMidiOutputRouter::Get().SetDeviceVolumes(device, a, b);
            loudest = std::max({loudest, a, b});
        }
    // 65535 is full volume, so 32767 comes to just under 50 and is shown as 50%.
    m_dMasterVolume = loudest * 100.0 / 65535;
    const int percent = static_cast<int>(std::lround(m_dMasterVolume));
    m_volumeFader.SetScrollPos(percent);
    m_volumeText.SetWindowText(ConsoleFormat(QString::asprintf("%d%%", percent)));
}

void CMidiConsole::SetMasterVolume(int percent)
{
    if (m_pMidi == nullptr)
        return;
    // Expects 0 to 100, which OnHScroll ensures. 50 becomes 32767, and rounding in
    // ShowMasterVolume turns that back into 50.
    const std::int32_t value = percent * 65535 / 100;
    CMidiOutputRouter& router = CMidiOutputRouter::Get();
    for (int device : VolumeDevices()) {
        router.SetDeviceVolumes(device, value, value);
        m_pMidi->SetMasterVolumeA(device, value);
        m_pMidi->SetMasterVolumeB(device, value);
        const tagMIDIOUTCAPSA& caps = router.GetDevices()[static_cast<std::size_t>(device)].GetCaps();
        // A synthesizer that takes a volume of its own gets it at once.
        if (caps.wTechnology >= 2 && (caps.dwSupport & 3) != 0)
            router.GetDevices()[static_cast<std::size_t>(device)].SendVolume();
        MidiMessage(MakeCommandSlot16(kDriverMasterVolume, static_cast<std::uint32_t>(device),
                                      static_cast<std::uint32_t>(percent)),
                    0);
    }
    // Reads the stored values back, so slider and text show what was really set.
    ShowMasterVolume();
}

// ---- Handlers ---------------------------------------------------------------------------------

void CMidiConsole::OnPlay()
{
    // Without a document the button does nothing; the other transport buttons behave the same way.
    if (CMelvane4Doc* document = Document())
        document->OnPlayPause();
}

void CMidiConsole::OnRewind()
{
    if (CMelvane4Doc* document = Document())
        document->OnStopAndRewind();
}

void CMidiConsole::OnStop()
{
    if (CMelvane4Doc* document = Document())
        document->OnStop();
}

void CMidiConsole::OnDefaultTempo()
{
    if (CMelvane4Doc* document = Document())
        document->OnDefaultTempo();
}

void CMidiConsole::OnEndScoreFollowing()
{
    if (m_pMidi != nullptr)
        m_pMidi->StopPlayback();
}

void CMidiConsole::OnTransposeAll()
{
    if (m_pMidi == nullptr)
        return;
    const int item = m_transposition.GetCurSel();
    // The list gives a negative index when nothing is selected.
    if (item < 0)
        return;
    const int value = static_cast<int>(static_cast<std::intptr_t>(m_transposition.GetItemData(item)));
    m_pMidi->SetTransposition(value);
    // Read back from the MIDI object instead of copied, so the field follows what the object
    // holds.
    m_nTransposition = static_cast<signed char>(m_pMidi->GetTransposition());
    MidiMessage(MakeCommand12(kDriverGlobalTransposition, kAllChannels, static_cast<std::uint32_t>(value)), 0);
}

void CMidiConsole::OnLock()
{
    if (m_pMidi == nullptr)
        return;
    m_pMidi->SetLock(m_lock.GetCheck() != 0);
    UpdateConsoleRows(nullptr, trplLock, trplLock);
}

void CMidiConsole::OnRestoreDefaults()
{
    SavePosition();
    if (m_pMidi == nullptr)
        return;
    // Remembered before stopping, so that playback interrupted for the reassignment starts again
    // at the end.
    const bool playing = m_pMidi->IsPlaying();
    if (playing)
        m_pMidi->StopPlayback();
    // The ports and channels the user picked in the rows go too.
    if (CMidiInstrumentList* list = m_pMidi->GetInstrumentList())
        for (std::size_t i = 0; i < list->GetCount(); ++i)
            list->GetAt(i).SetPinned(false);
    // The order counts: pins off, then the assignment, then the player's resend, which thereby
    // works with the new channels.
    CMidiOutputRouter::Get().AssignChannels(*m_pMidi);
    if (auto* player = dynamic_cast<CMidiPlayer*>(m_pMidi->FindPlayer()))
        player->ResendSetup();
    ShowTempo();
    if (playing)
        m_pMidi->Play();
    // Runs the same row update as a notification with code 0.
    ApplyCode(kHintRefresh);
}

void CMidiConsole::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    if (m_pMidi == nullptr || bar == nullptr)
        return;
    const int id = bar->GetDlgCtrlID();
    if (id == kVolumeFaderId) {
        const int current = static_cast<int>(std::lround(m_dMasterVolume));
        int percent = current;
        // Codes 0 and 1 move by one percent, 2 and 3 by ten, 4 and 5 take the thumb's position, 6
        // and 7 go to the ends. Other codes, such as the end of scrolling, change nothing.
        switch (code) {
        case 0: percent = current - 1; break;
        case 1: percent = current + 1; break;
        case 2: percent = current - 10; break;
        case 3: percent = current + 10; break;
        case 4:
        case 5: percent = static_cast<int>(position); break;
        case 6: percent = 0; break;
        case 7: percent = 100; break;
        default: return;
        }
        // A step past an end stops there: 95 plus 10 gives 100.
        SetMasterVolume(std::clamp(percent, 0, 100));
        return;
    }
    if (id != kPositionFaderId)
        return;
    const int division = std::max(m_pMidi->GetDivision(), 1);
    // Rounds down to a whole division: with 480 ticks, position 1000 becomes 960. The division was
    // raised to at least 1 above, so this cannot divide by zero.
    const int rounded = static_cast<int>(position) / division * division;
    int minimum = 0, maximum = 0;
    m_positionFader.GetScrollRange(&minimum, &maximum);
    // During a drag only the text changes. The flag makes UpdatePosition leave the fader alone,
    // and the player is moved when the thumb is released with code 4.
    if (code == 5) {
        m_nDragging = 1;
        ShowPosition(rounded);
        return;
    }
    // Line and page steps do not move the position here.
    if (code != 4 && code != 6 && code != 7)
        return;
    // Rounding down can fall below the range: with a minimum of 500 and a division of 480,
    // position 700 becomes 480 and is raised to 500. The inner maximum keeps the clamp's bounds in
    // order if the range is reversed.
    const int target = std::clamp(code == 4 ? std::max(rounded, minimum) : code == 6 ? minimum : maximum, minimum,
                                  std::max(minimum, maximum));
    m_positionFader.SetScrollPos(target);
    ShowPosition(target);
    // Without a player the chosen position is only displayed.
    if (auto* player = dynamic_cast<CMidiPlayer*>(m_pMidi->GetPlayer(false)))
        player->Locate(target);
    if (code == 4)
        m_nDragging = 0;
}

// ---- Notifications ----------------------------------------------------------------------------

void CMidiConsole::Notify(CDocument* /*document*/, int code, const void* /*data*/)
{
    // The work is in ApplyCode, so OnRestoreDefaults can start the same update without a document.
    ApplyCode(code);
}

void CMidiConsole::ApplyCode(int code)
{
    // Codes without a case are ignored, so the document may send ones that do not concern the
    // console.
    switch (code) {
    case 0:
        // The check mark follows the MIDI object only where there is a score, as in Refresh.
        if (m_pMidi != nullptr && m_pMidi->GetScore() != nullptr)
            m_lock.SetCheck(m_pMidi->IsLocked() ? 1 : 0);
        UpdateConsoleRows(nullptr, trplTrack, trplTransposition);
        break;
    case 5:
    case 6:
    case 8:
    case 9:
    case 19:
        // A notification can arrive while no window exists, and then there are no controls to
        // fill.
        if (m_hWnd != nullptr)
            Refresh();
        break;
    case 13:
        ShowTransport();
        if (m_pMidi != nullptr) {
            const auto* player = dynamic_cast<const CMidiPlayer*>(m_pMidi->FindPlayer());
            // Without a player this falls back to 0, whereas Refresh uses the start of the play
            // range.
            const int position = player ? std::max(player->GetPlayTime(), 0) : 0;
            m_positionFader.SetScrollPos(position);
            ShowPosition(position);
        }
        ShowTempo();
        UpdateConsoleRows(nullptr, trplVolume, trplTransposition);
        UpdateConsoleRows(nullptr, trplChannel, trplProgram);
        break;
    case 14:
        ShowTempo();
        break;
    case 15:
        UpdateConsoleRows(nullptr, trplVolume, trplVolumeText);
        break;
    case 16:
        UpdateConsoleRows(nullptr, trplPan, trplPanText);
        break;
    case 17:
        UpdateConsoleRows(nullptr, trplTransposition, trplTransposition);
        break;
    case 18:
        UpdateConsoleRows(nullptr, trplChannel, trplProgram);
        break;
    default:
        break;
    }
}

void CMidiConsole::UpdatePosition(CMidi* midi)
{
    // Updates for a MIDI object other than the shown one are dropped.
    if (m_hWnd == nullptr || midi != m_pMidi)
        return;
    if (m_nDragging) {
        // Set again at each update during a drag. After the release the next two updates only
        // count down to 0, and the third moves the fader again, so the thumb does not jump at
        // once.
        g_holdCounter = 2;
        return;
    }
    if (g_holdCounter > 0) {
        --g_holdCounter;
        return;
    }
    if (const auto* player = dynamic_cast<const CMidiPlayer*>(midi->FindPlayer())) {
        const int position = std::max(player->GetPlayTime(), 0);
        m_positionFader.SetScrollPos(position);
        ShowPosition(position);
    }
}

// ---- Window -----------------------------------------------------------------------------------

void CMidiConsole::SavePosition()
{
    // The position can be read only while the widget exists, so a call after that stores nothing.
    if (QWidget* window = m_pWindowWidget) {
        SetProgramOption(kOptionLeft, window->x());
        SetProgramOption(kOptionTop, window->y());
    }
}

void CMidiConsole::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    // Placing the window during set-up is a move too, and it must not overwrite the stored
    // position.
    if (m_nInitialised)
        SavePosition();
}

void CMidiConsole::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    // Gives activation back to the main window once showing is over, so the keyboard stays with
    // the score windows.
    if (show)
        PostSelfTask([](CMidiConsole&) {
            if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->HandleWidget() != nullptr)
                main->HandleWidget()->activateWindow();
        });
}

BOOL CMidiConsole::PreTranslateMessage(MSG* pMsg)
{
    // The driver's playback notifications belong to the playback window.
    if (pMsg != nullptr &&
        (pMsg->message == WM_CHANGEDATA || (pMsg->message >= WM_PERIOD && pMsg->message <= WM_INPUTEVENT))) {
        // Passed on whole and reported as handled, so the console does not process these messages
        // further.
        CMidiPlayback::Get().OnNotification(pMsg->message, static_cast<std::uint64_t>(pMsg->wParam),
                                            static_cast<std::int64_t>(pMsg->lParam));
        return TRUE;
    }
    // With a document, Escape acts here as the console command; otherwise the key takes the base
    // class's way.
    if (pMsg != nullptr && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_pMidi != nullptr) {
        if (CMelvane4Doc* document = Document()) {
            // The toggle may delete this console, so the method returns without touching a member
            // again.
            document->OnToggleMidiConsole();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CMidiConsole::OnClose() { Close(); }

void CMidiConsole::OnCancel()
{
    // Escape closes the console as its command does, instead of leaving it
    // hidden and still counted as open; the window goes once the key's own
    // handling has returned.
    PostSelfTask([](CMidiConsole& console) {
        // Without a document there is nobody to run the command, so the console closes itself.
        if (CMelvane4Doc* document = console.Document())
            document->OnToggleMidiConsole();
        else
            console.Close();
    });
}

void CMidiConsole::Close()
{
    // Fetched now because Document() reads members that are gone after the deletion. The flag is 0
    // when FollowDocument or ReopenConsole closes the console, and then no document is told.
    CMelvane4Doc* remembered = m_bNotifyDocumentOnClose ? Document() : nullptr;
    if (m_hWnd != nullptr) {
        ShowWindow(SW_HIDE);
        // Done before the deletion so that OnDestroy of this class can still save the position and
        // remove the rows.
        DestroyWindow();
    }
    // Requires a console made with new, as ShowFor does; only local variables may be used below.
    delete this;
    // A document with a score of its own is not told that the console has closed.
    if (remembered != nullptr && !remembered->HasOwnScore())
        remembered->OnMidiConsoleClosed();
    // Posted without a reference to the console, because it has to run although the console is
    // gone.
    PostTask([] { JXQtActionManager::Instance()->UpdateAllActions(); });
}

void CMidiConsole::OnDestroy()
{
    // Saved first, while the widget still has its position.
    SavePosition();
    // The rows go before the base class handles the destruction. The destructor calls this again,
    // so DestroyRows has to cope with an empty list.
    m_trackList.DestroyRows();
    CDialog::OnDestroy();
}

} // namespace jx
