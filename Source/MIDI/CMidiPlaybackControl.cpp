// The MIDI document's play range and its player: playing, previewing,
// pausing and stopping through the process-wide playback service.
#include "CMidi.h"

#include "CMidiInstrumentListRef.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"

#include <algorithm>

namespace jx {

// Start time of the measure a range bound names, or -1 without measures. A bound outside the piece
// is pulled to its nearest measure: with 8 measures, 12 becomes 7.
std::int64_t CMidi::MeasureStart(int rangeBound) const
{
    const int count = GetMeasureCount();
    if (count <= 0)
        return -1;
    const int measure = std::clamp(rangeBound, 0, count - 1);
    return MeasureBeatToTime(measure, 0, 0);
}

std::int64_t CMidi::GetPlayRangeStart() const
{
    if (m_bWholePiece || m_parts.empty())
        return 0;
    // The two bounds may be stored in either order, so the smaller one starts the range and the
    // larger one ends it.
    return MeasureStart(std::min(m_nRangeBound1, m_nRangeBound2));
}

std::int64_t CMidi::GetPlayRangeEnd() const
{
    if (m_bWholePiece)
        return GetEndTime() + 1;
    const int count = GetMeasureCount();
    if (count <= 0)
        return -1;
    const int last = std::clamp(std::max(m_nRangeBound1, m_nRangeBound2), 0, count - 1);
    // The range ends where the measure after the last one starts: bounds 5 and 2 play from the
    // start of measure 2 to the start of measure 6. For the final measure this index equals the
    // measure count.
    return MeasureBeatToTime(last + 1, 0, 0);
}

IMidiPlayer* CMidi::GetPlayer(bool prepareRecorder)
{
    // The player is created on first use and kept until DetachPlayer, so queries such as IsPlaying
    // must cope with there being none.
    if (!m_pPlayer)
        m_pPlayer = GetMidiPlaybackService().CreatePlayer(*this);
    // The recorder is prepared at most once for each player; plain playback never asks for it.
    if (prepareRecorder && !m_bRecorderPrepared) {
        m_bRecorderPrepared = true;
        m_pPlayer->PrepareRecorder();
    }
    return m_pPlayer.get();
}

void CMidi::BecomeCurrentPlayer(bool prepareRecorder)
{
    IMidiPlayer* const player = GetPlayer(prepareRecorder);
    IMidiPlaybackService& service = GetMidiPlaybackService();
    // Whatever another player is doing is stopped before the switch. If this player is already
    // current, nothing is interrupted.
    if (service.GetCurrentPlayer() != player) {
        service.Stop();
        service.SetCurrentPlayer(player);
    }
}

void CMidi::MakeCurrentPlayer()
{
    BecomeCurrentPlayer(true);
}

void CMidi::Play()
{
    BecomeCurrentPlayer(false);
    // Set on every start, because the same player serves both modes and would otherwise keep the
    // flag of the last preview.
    m_pPlayer->SetPreview(false);
    GetMidiPlaybackService().Start();
}

void CMidi::PlayPreview()
{
    BecomeCurrentPlayer(false);
    m_pPlayer->SetPreview(true);
    GetMidiPlaybackService().Start();
}

void CMidi::Pause()
{
    if (IsPlaying())
        GetMidiPlaybackService().Stop();
}

void CMidi::StopPlayback()
{
    // A recording in progress is left alone, and so is a paused position; Stop resets both.
    if (!m_pPlayer || !m_pPlayer->IsRunning() || m_pPlayer->IsRecording())
        return;
    IMidiPlaybackService& service = GetMidiPlaybackService();
    if (service.GetCurrentPlayer() == m_pPlayer.get())
        service.Stop();
    m_pPlayer->ResetRange();
}

void CMidi::Stop()
{
    // Paused, the position waits for Play to resume there: Stop (and with
    // it Rewind) sends it back to the start as it does while playing.
    if (m_pPlayer && (m_pPlayer->IsRunning() || m_pPlayer->WasStarted())) {
        IMidiPlaybackService& service = GetMidiPlaybackService();
        // The service is shared, so it is stopped only while this document's player is the one
        // running on it. A paused player needs just the reset below.
        if (m_pPlayer->IsRunning() && service.GetCurrentPlayer() == m_pPlayer.get())
            service.Stop();
        m_pPlayer->ResetRange();
    }
    // A pedal held when playback ended would keep the outputs sounding.
    if (CMidiInstrumentList* list = GetInstrumentList())
        CMidiInstrumentListRef(*list).SendSustainOffAll();
}

void CMidi::DetachPlayer()
{
    // The member is emptied before Detach runs, so the document already has no player during that
    // call; the object itself is destroyed on return. Clearing the flag lets a later player
    // prepare its recorder again.
    std::unique_ptr<IMidiPlayer> player = std::move(m_pPlayer);
    m_bRecorderPrepared = false;
    if (player)
        player->Detach();
}

bool CMidi::IsPlaying() const
{
    return m_pPlayer && GetMidiPlaybackService().GetCurrentPlayer() == m_pPlayer.get() && m_pPlayer->IsRunning();
}

bool CMidi::IsPaused() const
{
    return m_pPlayer && !m_pPlayer->IsRunning() && m_pPlayer->WasStarted();
}

bool CMidi::IsPreviewing() const
{
    return IsPlaying() && m_pPlayer->IsPreview();
}

} // namespace jx
