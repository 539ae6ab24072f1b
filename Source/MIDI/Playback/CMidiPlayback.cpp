#include "Playback/CMidiPlayback.h"

#include "CMidi.h"
#include "CMidiOutputRouter.h"
#include "DriverCalls.h"
#include "DriverNotifications.h"
#include "IMidiPlayback.h"
#include "JXQtTaskEvent.h"
#include "Playback/CMidiPlaybackFeeder.h"
#include "Playback/CMidiPlayer.h"

#include <algorithm>

namespace jx {

namespace {

constexpr std::uint32_t kMillisecondPeriod = 1;
constexpr std::uint32_t kNoClockStep = 0xFFFFFFFF;

// The MIDI model's playback service once the driver is up.
class CDriverPlaybackService final : public IMidiPlaybackService {
public:
    std::unique_ptr<IMidiPlayer> CreatePlayer(CMidi& midi) override { return std::make_unique<CMidiPlayer>(&midi); }
    IMidiPlayer* GetCurrentPlayer() const override { return CMidiPlayback::Get().GetPlayer(); }
    void SetCurrentPlayer(IMidiPlayer* player) override
    {
        CMidiPlayback::Get().SetPlayer(dynamic_cast<CMidiPlayer*>(player));
    }
    void Start() override
    {
        if (CMidiPlayer* player = CMidiPlayback::Get().GetPlayer())
            player->SetScrubMode(false);
        CMidiPlayback::Get().Play();
    }
    void Stop() override { CMidiPlayback::Get().Stop(); }
    void SendDriverMessage(std::uint32_t message) override { MidiMessage(message, 0); }
};

void DispatchNotification(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam)
{
    CMidiPlayback::Get().OnNotification(message, wParam, lParam);
}

} // namespace

CMidiPlayback& CMidiPlayback::Get()
{
    static CMidiPlayback playback;
    return playback;
}

bool CMidiPlayback::InitializeDriver()
{
    static CDriverPlaybackService service;
    const bool started = InitializeDll16(nullptr) != 0;
    SetDriverNotificationHandler(&DispatchNotification);
    SetMidiPlaybackService(&service);
    return started;
}

void CMidiPlayback::SetPlayer(CMidiPlayer* player)
{
    if (player == m_pPlayer)
        return;
    if (m_bRunning)
        Stop();
    m_pPlayer = player;
    if (player)
        player->Activate();
}

void CMidiPlayback::Play()
{
    CMidiPlayer* player = m_pPlayer;
    if (!player || !player->GetMidi() || m_bRunning)
        return;
    player->OnStart();
    const std::int32_t start = std::max(player->GetPerformancePosition() - 1, 0);
    if (!StartClock(start, player->GetFeeder()->GetBuffer())) {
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
    if (!m_bRunning)
        return;
    StopClock();
    AllNotesOff();
    if (m_pPlayer)
        m_pPlayer->OnStop();
    TellStopped();
}

bool CMidiPlayback::StartClock(std::int32_t startTime, std::uint64_t buffer)
{
    m_bRunning = StartTimer16(kMillisecondPeriod, 0, 0, kNoClockStep, startTime, nullptr, buffer, 0,
                              CMidiOutputRouter::Get().GetEnabledMask()) != 0;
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
    GoToTime16(time, nullptr, buffer, 0);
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

void CMidiPlayback::TellStarted(bool started)
{
    for (CMidiPlaybackListener* listener : m_listeners)
        PostTask([this, listener, started] {
            if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
                listener->OnPlaybackStarted(started);
        });
}

void CMidiPlayback::TellStopped()
{
    for (CMidiPlaybackListener* listener : m_listeners)
        PostTask([this, listener] {
            if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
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
        if (player)
            player->OnEventTaken(static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam)),
                                 static_cast<std::uint64_t>(lParam));
        break;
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
