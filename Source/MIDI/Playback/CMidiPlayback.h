// The process-wide playback window: holds the current player, starts and
// stops the driver's clock for it, hands it the driver's notifications and
// tells the listeners when playback starts and stops. Its widget, a hidden
// child of the main window, is the target the driver is started with.
#pragma once

#include "CWnd.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class QTimer;

namespace jx {

class CMidiPlayer;
class CMidiTrackEvent;

class CMidiPlaybackListener {
public:
    virtual ~CMidiPlaybackListener() = default;
    virtual void OnPlaybackStarted(bool /*started*/) {}
    virtual void OnPlaybackStopped() {}
};

class CMidi;

class CMidiPlayback : public CWnd {
public:
    static constexpr UINT kControlId = 307;

    // Made on first use, as a hidden child of the main window when there is one.
    static CMidiPlayback& Get();
    // Null before the first use and after Release.
    static CMidiPlayback* Find();
    // The program's exit: playback stops and the window goes.
    static void Release();
    // Starts the driver with the window (or none) as the target of its
    // notifications, installs the notification handler and makes the MIDI
    // model's players real ones.
    static bool InitializeDriver(CMidiPlayback* window = nullptr);

    using CWnd::Create;
    // A hidden plain child widget of the parent; false without a parent.
    bool Create(QWidget* parent, const RECT& rect);
    CMidi* GetCurrentMidi() const;

    CMidiPlayer* GetPlayer() const { return m_pPlayer; }
    // The current player's performance position; false without a player.
    // Safe on any thread while the player lives.
    bool ReadPerformancePosition(double& ticks) const;
    // Stops another player's playback first; the new one is activated.
    void SetPlayer(CMidiPlayer* player);
    bool IsRunning() const { return m_bRunning; }
    void Play();
    void Stop();
    bool StartClock(std::int32_t startTime, std::uint64_t buffer);
    bool StartScrubClock(std::int32_t startTime, std::uint64_t buffer);
    void StopClock();
    void GoToTime(std::int32_t time, std::uint64_t buffer);

    // Note echo: an event sounds at once, outside the clock, and its end
    // follows after its duration (or, without timer, when asked).
    void StartNoteEcho(CMidiTrackEvent* event, bool withoutTimer);
    void EndNoteEcho(CMidiTrackEvent* event);
    // The event sounding goes away with the process: nothing more is sent
    // for it, and the playback no longer holds it.
    void ForgetNoteEcho() { m_pEchoEvent = nullptr; }
    // Messages first..last by step (+1 the event's, -1 its reverse ones);
    // last 0 or less is the event's last message.
    void SendEventMessages(const CMidiTrackEvent& event, int step, int first, int last);
    CMidiTrackEvent* GetEchoEvent() const { return m_pEchoEvent; }
    bool StartThru();
    bool StopThru();

    // A listener added twice is told twice; removing it drops every entry.
    void AddListener(CMidiPlaybackListener* listener);
    void RemoveListener(CMidiPlaybackListener* listener);

    void OnNotification(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);

    ~CMidiPlayback() override;
    CMidiPlayback(const CMidiPlayback&) = delete;
    CMidiPlayback& operator=(const CMidiPlayback&) = delete;

protected:
    BOOL CreateWidget(QWidget* parentWidget, const RECT& rect, DWORD style, LPCSTR windowName, UINT id) override;

private:
    CMidiPlayback();
    // Posted, so a listener is told after the call that changed the state.
    void TellStarted(bool started);
    void TellStopped();

    std::atomic<CMidiPlayer*> m_pPlayer = nullptr;
    // Read by an audio recording's worker thread: it records until playback stops.
    std::atomic<bool> m_bRunning = false;
    std::vector<CMidiPlaybackListener*> m_listeners;
    // Expires with the playback: the news it posted checks it first.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    CMidiTrackEvent* m_pEchoEvent = nullptr;
    std::unique_ptr<QTimer> m_pEchoTimer;
};

} // namespace jx
