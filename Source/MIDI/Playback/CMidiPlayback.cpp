/*
 * Runs playback for one current player at a time. Play lets the player prepare, then starts the
 * driver's clock on the buffer of the player's feeder; the driver's notifications come back
 * through DispatchNotification and OnNotification to the current player. A single instance, made
 * on demand, holds the player, the running flag, the listeners and the echoed event.
 * InitializeDriver installs the service through which the MIDI model reaches that instance. Note
 * echo works apart from the clock: it sends an event's messages at once and ends them from a timer
 * or on request.
 */
#include "Playback/CMidiPlayback.h"

#include "CMidi.h"
#include "CMidiDurationEvent.h"
#include "AfxState.h"
#include "CMidiOutputRouter.h"
#include "CMidiSystem.h"
#include "DriverCalls.h"
#include "DriverNotifications.h"
#include "DriverStartup.h"
#include "IMidiPlayback.h"
#include "JXQtTaskEvent.h"
#include "Playback/CMidiPlaybackFeeder.h"
#include "Playback/CMidiPlayer.h"
#include "Playback/MidiNotePreview.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace jx {

namespace {

constexpr std::uint32_t kMillisecondPeriod = 1;
constexpr std::uint32_t kNoClockStep = 0xFFFFFFFF;
// Without a current player an echo lasts its ticks at 120 per quarter and
// 120 beats per minute.
constexpr std::int64_t kEchoTempo = 500000;
constexpr std::int64_t kEchoDivision = 120;

// The MIDI model's playback service once the driver is up.
class CDriverPlaybackService final : public IMidiPlaybackService {
public:
    std::unique_ptr<IMidiPlayer> CreatePlayer(CMidi& midi) override { return std::make_unique<CMidiPlayer>(&midi); }
    IMidiPlayer* GetCurrentPlayer() const override { return CMidiPlayback::Get().GetPlayer(); }
    void SetCurrentPlayer(IMidiPlayer* player) override
    {
        // A player of another class comes out of the cast as null, which leaves playback without a
        // current player.
        CMidiPlayback::Get().SetPlayer(dynamic_cast<CMidiPlayer*>(player));
    }
    void Start() override
    {
        // Scrub mode is left before Play, because the feeder's Start looks at it to decide between
        // filling the buffer and waiting for moves.
        if (CMidiPlayer* player = CMidiPlayback::Get().GetPlayer())
            player->SetScrubMode(false);
        CMidiPlayback::Get().Play();
    }
    void Stop() override { CMidiPlayback::Get().Stop(); }
    bool IsPreviewNoteOf(const CMidi& midi) const override { return IsPreviewOfDocument(midi); }
    // The qualified name picks the free function. Without it the member would call itself without
    // end.
    void StopPreviewNote() override { jx::StopPreviewNote(); }
    void SendImmediate(std::uint32_t message) override { MidiMessage(message, 0); }
    void SendDriverMessage(std::uint32_t message) override { MidiMessage(message, 0); }
};

// Uses Find and not Get, so a late notification cannot bring a new playback into being.
void DispatchNotification(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam)
{
    // A notification queued before the window went finds none.
    if (CMidiPlayback* playback = CMidiPlayback::Find())
        playback->OnNotification(message, wParam, lParam);
}

// The one owner of the instance. It is null until Get fills it and again after Release, and a
// later Get makes a new instance.
std::unique_ptr<CMidiPlayback>& Instance()
{
    static std::unique_ptr<CMidiPlayback> playback;
    return playback;
}

} // namespace

CMidiPlayback& CMidiPlayback::Get()
{
    std::unique_ptr<CMidiPlayback>& playback = Instance();
    if (!playback)
        playback.reset(new CMidiPlayback);
    return *playback;
}

CMidiPlayback* CMidiPlayback::Find()
{
    return Instance().get();
}

void CMidiPlayback::Release()
{
    CMidiPlayback* playback = Find();
    if (!playback)
        return;
    // Still the instance while it stops: the player asks for it.
    playback->Stop();
    // Playback has stopped by now, so this only gives back the channels of the document's
    // instruments and clears the player.
    playback->SetPlayer(nullptr);
    if (playback->m_pEchoEvent)
        playback->EndNoteEcho(playback->m_pEchoEvent);
    // reset empties the pointer before the destructor runs, and a call to Get from there would
    // make a second instance. That is why the work above comes first.
    Instance().reset();
}

CMidiPlayback::CMidiPlayback()
{
    if (CWnd* main = AfxGetMainWnd())
        if (QWidget* parent = qobject_cast<QWidget*>(main->GetSafeHwnd()))
            Create(parent, RECT{0, 0, 0, 0});
}

CMidiPlayback::~CMidiPlayback()
{
    // After Release there is nothing left to do here; this serves a destruction that did not go
    // through it. Listeners are not told, since posted news would find the playback expired.
    if (m_bRunning) {
        StopClock();
        AllNotesOff();
        if (m_pPlayer)
            m_pPlayer.load()->OnStop();
    }
    if (m_pEchoEvent)
        EndNoteEcho(m_pEchoEvent);
    m_pPlayer = nullptr;
    m_listeners.clear();
}

bool CMidiPlayback::Create(QWidget* parent, const RECT& rect)
{
    if (!parent)
        return false;
    // The rectangle's corners become a position and a size: left 10 and right 50 give a width of
    // 40.
    return CreateEx(0, nullptr, "MidiPlaybackWnd", WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent, kControlId) != FALSE;
}

BOOL CMidiPlayback::CreateWidget(QWidget* parentWidget, const RECT& rect, DWORD /*style*/, LPCSTR windowName,
                                 UINT /*id*/)
{
    if (!parentWidget)
        return FALSE;
    auto* widget = new QWidget(parentWidget);
    widget->setObjectName(QString::fromUtf8(windowName ? windowName : ""));
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Qt does not show an explicitly hidden child along with its parent, so the widget stays out
    // of sight when the main window appears.
    widget->hide();
    m_pWindowWidget = widget;
    return TRUE;
}

bool CMidiPlayback::ReadPerformancePosition(double& ticks) const
{
    // The atomic pointer is read once, so the test and the call below use the same player even if
    // another thread's read falls in the middle of a change.
    const CMidiPlayer* player = m_pPlayer;
    if (player == nullptr)
        return false;
    ticks = player->GetPerformancePosition();
    return true;
}

CMidi* CMidiPlayback::GetCurrentMidi() const
{
    return m_pPlayer ? m_pPlayer.load()->GetMidi() : nullptr;
}

bool CMidiPlayback::InitializeDriver(CMidiPlayback* window)
{
    // Static because only its address is handed over: it has to outlive this call.
    static CDriverPlaybackService service;
    const bool started = InitMidiDriver(window ? qobject_cast<QWidget*>(window->GetSafeHwnd()) : nullptr);
    // The handler and the service are installed even when the driver did not start. The result
    // speaks for the driver alone.
    SetDriverNotificationHandler(&DispatchNotification);
    SetMidiPlaybackService(&service);
    return started;
}

void CMidiPlayback::SetPlayer(CMidiPlayer* player)
{
    // Setting the same player again neither stops playback nor activates it a second time.
    if (player == m_pPlayer)
        return;
    // Stopped while m_pPlayer is still the old player, so that one receives its OnStop.
    if (m_bRunning)
        Stop();
    // Activation gave the document's instruments channels; they go with it.
    if (m_pPlayer && m_pPlayer.load()->GetMidi())
        CMidiOutputRouter::Get().ReleaseInstruments(*m_pPlayer.load()->GetMidi());
    m_pPlayer = player;
    if (player)
        player->Activate();
}

// Starts the current player from its performance position. Nothing happens without a player or a
// document, or while the clock is already running.
void CMidiPlayback::Play()
{
    CMidiPlayer* player = m_pPlayer;
    if (!player || !player->GetMidi() || m_bRunning)
        return;
    // An echo still sounding is ended first, so that its timer does not send a note's end into the
    // playback.
    if (m_pEchoEvent)
        EndNoteEcho(m_pEchoEvent);
    player->OnStart();
    // The clock starts one tick before the position, but never below 0: 960 gives 959, and 0 stays
    // 0.
    const std::int32_t start = std::max(player->GetPerformancePosition() - 1, 0);
    if (!StartClock(start, player->GetFeeder()->GetBuffer())) {
        // When the clock does not start, listeners get a failed start followed by a stop, and the
        // player is stopped and rewound, so both are back in their resting state.
        TellStarted(false);
        player->OnStop();
        TellStopped();
        player->Rewind();
        return;
    }
    TellStarted(true);
}

void CMidiPlayback::Stop()
{
    // A second Stop does nothing, so listeners are not told of the same stop twice.
    if (!m_bRunning)
        return;
    // The clock goes first. If the notes were silenced while it ran, it could strike new ones
    // straight afterwards.
    StopClock();
    AllNotesOff();
    if (m_pPlayer)
        m_pPlayer.load()->OnStop();
    TellStopped();
}

bool CMidiPlayback::StartClock(std::int32_t startTime, std::uint64_t buffer)
{
    CMidiOutputRouter& router = CMidiOutputRouter::Get();
    router.SendDeviceVolumes();
    // The measure and beat of the current column, for the driver's clicks.
    std::uint32_t measureMs = 0;
    std::uint32_t beatMs = 0;
    if (const CMidi* midi = GetCurrentMidi())
        if (const CMidiSystem* column = m_pPlayer.load()->GetCurrentColumn()) {
            // Floored at 0 before the cast, because a negative length would become a huge unsigned
            // number. Without a current column both lengths stay 0.
            measureMs = static_cast<std::uint32_t>(std::max<std::int64_t>(midi->TicksToMs(column->GetLength()), 0));
            beatMs = static_cast<std::uint32_t>(std::max<std::int64_t>(midi->TicksToMs(column->GetBeatTicks()), 0));
        }
    // The running flag takes the driver's answer, so a start that failed leaves it false.
    m_bRunning = StartTimer16(kMillisecondPeriod, measureMs, beatMs, kNoClockStep, startTime,
                              qobject_cast<QWidget*>(GetSafeHwnd()), buffer, 0, router.GetEnabledMask()) != 0;
    // Playback goes on through the devices that opened; the user hears why
    // the others are silent.
    router.ReportFailedDevices();
    return m_bRunning;
}

bool CMidiPlayback::StartScrubClock(std::int32_t startTime, std::uint64_t buffer)
{
    // The scrubbing view moves the clock itself: the buffer plays nothing on its own.
    const bool started = StartClock(startTime, buffer);
    if (started)
        CBufSetDir(buffer, 0);
    return started;
}

void CMidiPlayback::StopClock()
{
    StopTimer16();
    m_bRunning = false;
}

void CMidiPlayback::GoToTime(std::int32_t time, std::uint64_t buffer)
{
    if (m_bRunning)
        GoToTime16(time, qobject_cast<QWidget*>(GetSafeHwnd()), buffer, 0);
}

// Sends a run of an event's messages at once, outside the buffer. Positive indexes are the event's
// own messages and negative ones its reverse messages.
void CMidiPlayback::SendEventMessages(const CMidiTrackEvent& event, int step, int first, int last)
{
    // With a step of 0 the loop below would never end.
    if (step == 0)
        return;
    if (last <= 0)
        last = event.GetMessageCount();
    const std::uint32_t mask = CMidiOutputRouter::Get().GetEnabledMask();
    // The sign of step carries into the index, so the limit is tested on the absolute value. For
    // an event of three messages, step 1 sends 1, 2, 3 and step -1 sends -1, -2, -3.
    for (int i = first != 0 ? first : step; std::abs(i) <= last; i += step)
        MidiMessage(event.GetShortMessage(i), mask);
}

// One event echoes at a time: a new one ends the one before it, and a null event only ends it.
void CMidiPlayback::StartNoteEcho(CMidiTrackEvent* event, bool withoutTimer)
{
    if (m_pEchoEvent)
        EndNoteEcho(m_pEchoEvent);
    m_pEchoEvent = event;
    if (!event)
        return;
    if (!withoutTimer) {
        const auto* duration = dynamic_cast<const CMidiDurationEvent*>(event);
        const CMidi* midi = m_pPlayer ? m_pPlayer.load()->GetMidi() : nullptr;
        const std::int64_t tempo = midi ? midi->GetDefaultTempo() : kEchoTempo;
        const std::int64_t division = midi && midi->GetDivision() > 0 ? midi->GetDivision() : kEchoDivision;
        // An event without a duration counts as 0 ticks, so its end is sent as soon as the event
        // loop gets to the timer.
        const std::int64_t ticks = duration ? duration->GetDuration() : 0;
        // The timer is made on first use and then kept; starting it again replaces the time that
        // was left.
        if (!m_pEchoTimer) {
            m_pEchoTimer = std::make_unique<QTimer>();
            m_pEchoTimer->setSingleShot(true);
            QObject::connect(m_pEchoTimer.get(), &QTimer::timeout, [this] {
                // Tested again here because ForgetNoteEcho clears the event without stopping the
                // timer.
                if (m_pEchoEvent)
                    EndNoteEcho(m_pEchoEvent);
            });
        }
        // The tempo is in microseconds per quarter, so dividing by 1000 gives milliseconds. With
        // the fallback values 60 ticks last 60 * 500000 / 120 / 1000 = 250 ms. The cap is one day
        // and keeps the cast to int in range.
        m_pEchoTimer->start(static_cast<int>(std::clamp<std::int64_t>(ticks * tempo / division / 1000, 0, 86400000)));
    }
    SendEventMessages(*event, 1, 0, 0);
}

void CMidiPlayback::EndNoteEcho(CMidiTrackEvent* event)
{
    if (m_pEchoTimer)
        m_pEchoTimer->stop();
    // Cleared before anything is sent, so code reached from PreviewEnded no longer finds this
    // event as the echo.
    if (event == m_pEchoEvent)
        m_pEchoEvent = nullptr;
    if (!event)
        return;
    const auto* duration = dynamic_cast<const CMidiDurationEvent*>(event);
    // An event with an end event is finished by that event's messages, another one by its own
    // reverse messages.
    if (const CMidiDurationEndEvent* end = duration ? duration->GetEndEvent() : nullptr)
        SendEventMessages(*end, 1, 0, 0);
    else
        SendEventMessages(*event, -1, 0, 0);
    PreviewEnded(event);
}

bool CMidiPlayback::StartThru()
{
    return StartEcho16(0, CMidiOutputRouter::Get().GetEnabledMask()) != 0;
}

bool CMidiPlayback::StopThru()
{
    return StopEcho16() != 0;
}

void CMidiPlayback::AddListener(CMidiPlaybackListener* listener)
{
    if (listener)
        m_listeners.push_back(listener);
}

void CMidiPlayback::RemoveListener(CMidiPlaybackListener* listener)
{
    std::erase(m_listeners, listener);
}

// The news arrives later: the playback may be gone by then (released, and
// perhaps another made at its place), and the listener may have left it.
void CMidiPlayback::TellStarted(bool started)
{
    for (CMidiPlaybackListener* listener : m_listeners)
        PostTask([this, alive = std::weak_ptr<int>(m_alive), listener, started] {
            // The order of the tests matters: m_listeners belongs to the playback and may be
            // touched only once the weak pointer shows that it still lives. The listener is merely
            // compared by address until it is found in the list.
            if (!alive.expired() && std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
                listener->OnPlaybackStarted(started);
        });
}

void CMidiPlayback::TellStopped()
{
    for (CMidiPlaybackListener* listener : m_listeners)
        PostTask([this, alive = std::weak_ptr<int>(m_alive), listener] {
            if (!alive.expired() && std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
                listener->OnPlaybackStopped();
        });
}

void CMidiPlayback::OnNotification(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam)
{
    CMidiPlayer* player = m_pPlayer;
    switch (message) {
    case WM_PERIOD:
        if (player)
            player->OnPeriod(static_cast<std::int32_t>(lParam));
        break;
    case WM_TAKENEVENT:
        // The low 32 bits of wParam hold a signed time, so 0xFFFFFFFF arrives as -1. lParam
        // carries the record's data, which the feeder uses as a sequence number.
        if (player)
            player->OnEventTaken(static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam)),
                                 static_cast<std::uint64_t>(lParam));
        break;
    // The player decides what an empty buffer means, such as refilling or stopping. Without one
    // nobody would end the clock, so it is stopped here.
    case WM_BUFFEREMPTY:
        if (player)
            player->OnBufferEmpty();
        else
            StopClock();
        break;
    case WM_INPUTEVENT:
        if (player)
            player->OnInputEvent();
        break;
    default:
        break;
    }
}

} // namespace jx
