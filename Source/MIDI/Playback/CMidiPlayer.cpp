/*
 * Keeps the play position of one CMidi and runs its playback through the shared CMidiPlayback. Two
 * time scales run side by side: written ticks as the document stores them, one position for each
 * part, and performance ticks with the play order unfolded, one position shared by the parts.
 * OnStart sends the setup, fixes the positions and starts the feeder; then OnPeriod advances the
 * positions, OnEventTaken hands sequence numbers to the feeder and OnBufferEmpty asks it for more.
 * When the music or the play range runs out, playback is stopped first and Rewind then works out
 * range, start and column afresh.
 */
#include "Playback/CMidiPlayer.h"

#include "CMidi.h"
#include "CMidiInstrumentListRef.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiOutputRouter.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "DriverCalls.h"
#include "IMidiConsoleNotifier.h"
#include "IMiniConsole.h"
#include "Playback/CMidiPlayback.h"
#include "Playback/CMidiPlaybackFeeder.h"
#include "Playback/PlayHints.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystemSequence.h"

#include <algorithm>
#include <limits>

namespace jx {

namespace {

constexpr std::uint32_t kDriverClearFilters = 0x98000000;
constexpr std::uint32_t kDriverTimeUnit = 0x88000000;
constexpr std::uint32_t kDriverTempoCommand = 0x89;
// Lies below -1 on purpose: OnPeriod advances positions of -1 and above, so a part marked with
// this value stays put until SetPosition writes it again.
constexpr std::int32_t kPartEnded = -2;
// What the MIDI console is told: the playing state, the tempo.
constexpr int kConsolePlayState = 13;
constexpr int kConsoleTempo = 14;

// Negative ticks become 0 and large ones stop at the 32-bit maximum, so markers such as -1 must be
// assigned directly and never passed through here.
std::int32_t ClampTick(std::int64_t tick)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(tick, 0, std::numeric_limits<std::int32_t>::max()));
}

// Null when the entry is not a CMidiSystem. The length sums below count such an entry as zero
// ticks.
CMidiSystem* OrderColumn(const CSystemSequence& order, int index)
{
    return dynamic_cast<CMidiSystem*>(order.GetMidiSystem(index));
}

// The play order's length before an entry, in ticks of the columns.
std::int64_t OrderLengthBefore(const CSystemSequence& order, int index)
{
    // The entry at index itself is left out, so passing the entry count gives the length of the
    // whole order.
    std::int64_t length = 0;
    for (int k = 0; k < index; ++k)
        if (const CMidiSystem* column = OrderColumn(order, k))
            length += column->GetLength();
    return length;
}

// Finds the entry that sounds at a performance tick; an entry's end belongs to the next one. With
// lengths 100 and 200, tick 99 gives 0, tick 100 gives 1, and tick 300 or later stays on the last
// entry, 1. An empty order gives -1, which callers must check.
int OrderIndexAt(const CSystemSequence& order, std::int64_t tick)
{
    std::int64_t before = 0;
    const int count = static_cast<int>(order.GetCount());
    for (int k = 0; k < count; ++k) {
        const CMidiSystem* column = OrderColumn(order, k);
        const std::int64_t length = column ? column->GetLength() : 0;
        if (tick < before + length)
            return k;
        before += length;
    }
    return count - 1;
}

} // namespace

// The feeder is made before Rewind, which resets it and sends time hints that ask it for the
// direction.
CMidiPlayer::CMidiPlayer(CMidi* midi) : m_pMidi(midi)
{
    CreateFeeder();
    Rewind();
}

// The shared playback must not keep a pointer to a destroyed player.
CMidiPlayer::~CMidiPlayer()
{
    if (IsCurrent())
        CMidiPlayback::Get().SetPlayer(nullptr);
}

// Does nothing when a feeder exists, so OnStart can call it again without losing the present one.
void CMidiPlayer::CreateFeeder()
{
    if (!m_pFeeder)
        m_pFeeder = std::make_unique<CMidiPlaybackFeeder>(this);
}

// Uses Find and accepts null, so asking the question, even from the destructor, does not depend on
// a playback object being there.
bool CMidiPlayer::IsCurrent() const
{
    const CMidiPlayback* playback = CMidiPlayback::Find();
    return playback && playback->GetPlayer() == this;
}

CMidiSystem* CMidiPlayer::CurrentColumn() const
{
    // Columns go without telling the player (a paused or resting one keeps
    // its column): only one still in a part's chain is followed.
    if (!m_pCurrentColumn || !m_pMidi)
        return nullptr;
    // The stored pointer is only compared, never dereferenced, because its column may already be
    // deleted. The cost is a walk over the columns of the parts.
    for (int k = 0; k < m_pMidi->GetPartCount(); ++k)
        for (CMidiSystem* column = m_pMidi->GetPart(k)->GetFirstSystem(); column; column = column->GetNext())
            if (column == m_pCurrentColumn)
                return column;
    return nullptr;
}

bool CMidiPlayer::IsPlaying() const
{
    return IsCurrent() && CMidiPlayback::Get().IsRunning();
}

// Gives -1 for an index outside the list, while a part that has run out gives -2; callers testing
// for a real position should test for 0 or more.
std::int32_t CMidiPlayer::GetPartPosition(int part) const
{
    return part >= 0 && static_cast<std::size_t>(part) < m_partPositions.size()
               ? m_partPositions[static_cast<std::size_t>(part)]
               : -1;
}

CMidiTrack* CMidiPlayer::GetTempoTrack() const
{
    if (!m_pMidi || m_pMidi->GetPartCount() == 0)
        return nullptr;
    const CMidiPart* part = m_pMidi->GetPart(0);
    return part->GetTrackCount(false) > 0 ? part->GetTrack(0) : nullptr;
}

// ---- Time conversion --------------------------------------------------------------------------

std::int32_t CMidiPlayer::WrittenToPerformance(int partIndex, std::int32_t tick) const
{
    if (tick < 0)
        return 0;
    // In scrub mode the two time scales are the same, and PerformanceToWritten makes the same
    // exception, so the pair stays consistent.
    if (m_bScrubMode || !m_pMidi || partIndex < 0 || partIndex >= m_pMidi->GetPartCount())
        return tick;
    const CMidiPart& part = *m_pMidi->GetPart(partIndex);
    const std::unique_ptr<CSystemSequence> order = part.BuildPlayOrder();
    if (!order)
        return tick;
    const CMidiSystem* column = part.FindSystem(tick, 0);
    // Where a column plays more than once, its first playing counts.
    const int index = column ? order->FindSystem(column->GetScoreSystem(), true, true) : -1;
    const CMidiSystem* played = index >= 0 ? OrderColumn(*order, index) : nullptr;
    if (!played)
        return 0;
    // The offset inside the column is added to what plays before it. With A at 0 and B at 100,
    // each 100 long, and the order A A B, written tick 150 lies 50 into B, entry 2, and gives 50 +
    // 200 = 250.
    return ClampTick(tick - played->GetStart() + OrderLengthBefore(*order, index));
}

// The reverse of WrittenToPerformance, but not a lossless one. In the order A A B with columns of
// 100 ticks, performance tick 150 is entry 1 and gives written tick 50; converting 50 back gives
// 50, the first playing of A.
std::int32_t CMidiPlayer::PerformanceToWritten(int partIndex, std::int32_t tick) const
{
    if (m_bScrubMode || !m_pMidi || partIndex < 0 || partIndex >= m_pMidi->GetPartCount())
        return tick;
    const std::unique_ptr<CSystemSequence> order = m_pMidi->GetPart(partIndex)->BuildPlayOrder();
    if (!order)
        return tick;
    const int index = OrderIndexAt(*order, tick);
    const CMidiSystem* column = index >= 0 ? OrderColumn(*order, index) : nullptr;
    if (!column)
        return 0;
    // Past the end the last entry is still used, so the result runs on beyond that column's end
    // instead of stopping there.
    return ClampTick(column->GetStart() + tick - OrderLengthBefore(*order, index));
}

// One tick more than the music, in performance ticks where a play order exists. SetPlayTime
// compares it with the performance position to see whether a part is over.
std::int32_t CMidiPlayer::PartLength(const CMidiPart& part) const
{
    if (!m_bScrubMode)
        if (const std::unique_ptr<CSystemSequence> order = part.BuildPlayOrder()) {
            const int count = static_cast<int>(order->GetCount());
            return ClampTick(OrderLengthBefore(*order, count) + 1);
        }
    return ClampTick(part.GetEndTime() + 1);
}

// ---- Positions --------------------------------------------------------------------------------

void CMidiPlayer::SetPosition(std::int32_t tick, bool resetLengths)
{
    const int count = m_pMidi ? m_pMidi->GetPartCount() : 0;
    if (count > 0) {
        // Lengths need the play order of every part, so they are kept unless the caller asks for
        // new ones or the number of parts has changed.
        if (resetLengths || m_partLengths.size() != static_cast<std::size_t>(count)) {
            m_partLengths.resize(static_cast<std::size_t>(count));
            for (int k = 0; k < count; ++k)
                m_partLengths[static_cast<std::size_t>(k)] = PartLength(*m_pMidi->GetPart(k));
        }
        // Every part gets a fresh position here, which also clears the ended marks left by
        // SetPlayTime.
        m_partPositions.resize(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k)
            m_partPositions[static_cast<std::size_t>(k)] = PerformanceToWritten(k, tick);
        // Part 0 leads: its written position stands for the player as a whole.
        m_nWrittenPosition = m_partPositions[0];
    }
    m_nPerformancePosition = tick;
}

void CMidiPlayer::SetPositionWritten(std::int32_t tick, bool resetLengths)
{
    SetPosition(WrittenToPerformance(0, tick), resetLengths);
}

void CMidiPlayer::SetPartWrittenPosition(int part, std::int64_t tick)
{
    if (part < 0 || static_cast<std::size_t>(part) >= m_partPositions.size())
        return;
    m_partPositions[static_cast<std::size_t>(part)] = ClampTick(tick);
    // Another part may move the player's written position only while part 0 holds a negative
    // marker, for instance after it has ended.
    if (part == 0 || m_partPositions[0] < 0)
        m_nWrittenPosition = ClampTick(tick);
}

// Brings everything that follows from a written tick up to date: column, repetition, ended parts
// and the views. It reads m_nPerformancePosition as well, so callers must set that first.
void CMidiPlayer::SetPlayTime(std::int32_t tick)
{
    m_nWrittenPosition = tick;
    m_nColumnRepetition = 0;
    if (m_pMidi && m_pMidi->GetPartCount() > 0) {
        const CMidiPart& part = *m_pMidi->GetPart(0);
        if (CMidiSystem* column = part.FindSystemFrom(CurrentColumn(), tick, 0)) {
            m_pCurrentColumn = column;
            const std::int64_t length = column->GetLength();
            const std::int64_t end = column->GetStart() + length;
            // Beyond the last column time counts on in imagined repeats of it. If it starts at 300
            // and is 100 long, tick 400 or 450 gives repetition 1 and tick 500 gives 2. The length
            // test also guards the division below.
            if (column == part.GetLastSystem() && length > 0 && tick >= end)
                m_nColumnRepetition = static_cast<std::int32_t>((tick - end) / length + 1);
        }
    }
    // The comparison is strict and in performance ticks: a part of 400 ticks has length 401 and is
    // marked ended from position 402 on.
    if (!m_bScrubMode)
        for (std::size_t k = 0; k < m_partLengths.size() && k < m_partPositions.size(); ++k)
            if (m_partLengths[k] >= 0 && m_partLengths[k] < m_nPerformancePosition)
                m_partPositions[k] = kPartEnded;
    SendTimeHint(IsPlaying());
    // The range end is a written tick, and -1 means no end. Playing goes on at the end tick itself
    // and stops at the first tick after it. Stop comes before Rewind, so the feeder is reset once
    // playback has been told to stop.
    if (m_nRangeEnd >= 0 && m_nRangeEnd < tick && IsPlaying()) {
        m_bAtRest = true;
        CMidiPlayback::Get().Stop();
        Rewind();
    }
}

void CMidiPlayer::Rewind()
{
    if (m_pMidi) {
        const std::int64_t start = m_pMidi->GetPlayRangeStart();
        // A start of 0 or less is stored as -1, meaning no start was set; users of the value take
        // the larger of it and 0.
        m_nRangeStart = start < 1 ? -1 : ClampTick(start);
        m_nRangeEnd = ClampTick(m_pMidi->GetPlayRangeEnd());
        if (m_pMidi->IsWholePiece()) {
            m_nRangeEnd = -1;
            m_nStopPosition = -1;
        } else {
            // Kept in performance ticks, unlike m_nRangeEnd, which stays in written ticks.
            m_nStopPosition = WrittenToPerformance(0, m_nRangeEnd);
        }
        // A selected measure can move the start later, never earlier than the play range allows.
        const std::int64_t selected = FirstSelectedMeasureStart();
        if (selected > std::max(m_nRangeStart, 0))
            m_nRangeStart = ClampTick(selected);
        // Lengths are worked out again here, as the document may have changed since they were last
        // taken.
        SetPositionWritten(std::max(m_nRangeStart, 0), true);
    }
    if (m_pFeeder)
        m_pFeeder->Reset();
    m_pCurrentColumn = nullptr;
    // Takes the first column of the first part that has one; without any the pointer stays null
    // and CurrentColumn returns null.
    if (m_pMidi)
        for (int k = 0; k < m_pMidi->GetPartCount() && !m_pCurrentColumn; ++k)
            m_pCurrentColumn = m_pMidi->GetPart(k)->GetFirstSystem();
    m_nColumnRepetition = 0;
    m_bAtRest = true;
    SendStateHint();
    // The views' play position follows at once, not at the next Play.
    SendTimeHint(false);
}

// Looks for the earliest selected measure over the tracks of parts that have a score part, and
// gives -1 if nothing is selected. Leaving a track at its first hit relies on its measures being
// linked in time order.
std::int64_t CMidiPlayer::FirstSelectedMeasureStart() const
{
    std::int64_t first = -1;
    if (!m_pMidi || !m_pMidi->GetScore())
        return first;
    for (int p = 0; p < m_pMidi->GetPartCount(); ++p) {
        const CMidiPart& part = *m_pMidi->GetPart(p);
        if (!part.GetScorePart())
            continue;
        for (int t = 0; t < part.GetTrackCount(false); ++t)
            for (const CMidiMeasure* measure = part.GetTrack(t)->GetFirstMeasure(); measure;
                 measure = measure->GetNext()) {
                const auto* scoreMeasure = dynamic_cast<const CMeasure*>(measure->GetScorePartner());
                if (!scoreMeasure || !scoreMeasure->IsMeasureSelected() || !measure->GetSystem())
                    continue;
                const std::int64_t start = measure->GetSystem()->GetStart();
                first = first < 0 ? start : std::min(first, start);
                break;
            }
    }
    return first;
}

void CMidiPlayer::SendTimeHint(bool playing)
{
    if (!m_pMidi)
        return;
    CPlayTimeHint hint(m_pMidi, m_partPositions, m_nPerformancePosition.load(), playing);
    // Without a feeder the direction counts as forward. The hint lives on the stack, so a receiver
    // must not keep its address after the call.
    hint.SetScrub(m_bScrubMode, !m_pFeeder || m_pFeeder->IsForward());
    m_pMidi->SendHint(playHintTime, &hint);
    if (IMiniConsole* console = GetMiniConsole())
        console->OnPlayerPosition(m_pMidi);
    ConsoleUpdatePosition(m_pMidi);
}

void CMidiPlayer::SendStateHint()
{
    if (m_pMidi)
        m_pMidi->SendHint(playHintState, nullptr);
    if (IMiniConsole* console = GetMiniConsole(); console != nullptr && m_pMidi != nullptr)
        console->OnPlayState(m_pMidi);
    NotifyMidiConsole(kConsolePlayState);
}

// ---- Locate and step --------------------------------------------------------------------------

void CMidiPlayer::Locate(std::int32_t writtenTick)
{
    // A target before the range start is moved up to it; with no start set, the -1 leaves every
    // tick from 0 on unchanged.
    LocatePerformance(WrittenToPerformance(0, std::max(writtenTick, m_nRangeStart)));
}

// Moves the player, stopping and restarting around the move if it was playing. Rewind sets the
// position to the range start, so it has to run before SetPosition, not after.
void CMidiPlayer::LocatePerformance(std::int32_t tick)
{
    if (!m_pMidi)
        return;
    const bool wasPlaying = IsPlaying();
    const std::int32_t tempo = m_nTempo;
    const bool overridden = m_bTempoOverride;
    if (wasPlaying) {
        CMidiPlayback::Get().Stop();
        Rewind();
    }
    SetPosition(std::max(tick, 0), false);
    SetPlayTime(m_nWrittenPosition);
    if (wasPlaying) {
        // The tempo value is put back only if the user had overridden it. Otherwise SendSetup
        // looks up the score tempo at the new position.
        if (overridden)
            m_nTempo = tempo;
        m_bTempoOverride = overridden;
        CMidiPlayback::Get().Play();
    }
}

// Steps by entries of the play order when there is one. In scrub mode or without an order it walks
// the chain of columns, and steps past the last column count as repetitions of it.
void CMidiPlayer::StepMeasures(int count)
{
    if (!m_pMidi || m_pMidi->GetPartCount() == 0 || count == 0)
        return;
    const CMidiPart& part = *m_pMidi->GetPart(0);
    if (const std::unique_ptr<CSystemSequence> order = m_bScrubMode ? nullptr : part.BuildPlayOrder()) {
        const int size = static_cast<int>(order->GetCount());
        const int from = OrderIndexAt(*order, m_nPerformancePosition.load());
        int index = from;
        for (int n = count; n > 0 && index + 1 < size; --n)
            ++index;
        for (int n = count; n < 0 && index > 0; ++n)
            --index;
        // At either end nothing moves, so running playback is not interrupted. Stepping back from
        // inside a measure goes to the start of the previous one, not of the current one.
        if (index != from && index >= 0)
            LocatePerformance(ClampTick(OrderLengthBefore(*order, index)));
        return;
    }
    CMidiSystem* column = CurrentColumn();
    if (!column)
        column = part.GetFirstSystem();
    if (!column)
        return;
    std::int32_t repetition = m_nColumnRepetition;
    const CMidiSystem* oldColumn = column;
    const std::int32_t oldRepetition = repetition;
    for (int n = count; n > 0; --n) {
        if (column->GetNext())
            column = column->GetNext();
        else
            ++repetition;
    }
    // Repetitions are undone before the column changes: from repetition 1 of the last column, two
    // steps back give repetition 0 and then the column before it.
    for (int n = count; n < 0; ++n) {
        if (repetition > 0)
            --repetition;
        else if (column->GetPrev())
            column = column->GetPrev();
        else
            break;
    }
    if (column == oldColumn && repetition == oldRepetition)
        return;
    // With the last column at 300, 100 long, and repetition 2, the target is 300 + 2 * 100 = 500,
    // the tick for which SetPlayTime also finds repetition 2.
    const std::int64_t target = column->GetStart() + std::int64_t{repetition} * column->GetLength();
    LocatePerformance(ClampTick(target));
    // Written after LocatePerformance, because that call works out both values itself from the
    // tick.
    m_pCurrentColumn = column;
    m_nColumnRepetition = repetition;
}

// ---- Tempo ------------------------------------------------------------------------------------

void CMidiPlayer::SetTempo(int beatsPerMinute)
{
    // Turns beats per minute into microseconds per beat: 120 gives 500000. The division drops the
    // remainder, so 70 gives 857142, and zero or less gives 0 instead of dividing by zero.
    m_nTempo = beatsPerMinute > 0 ? 60000000 / beatsPerMinute : 0;
    m_bTempoOverride = true;
    if (IsPlaying()) {
        SendTempoAt(-1);
        NotifyMidiConsole(kConsoleTempo);
    }
}

void CMidiPlayer::RestoreScoreTempo()
{
    if (!m_pMidi)
        return;
    // The last tempo event up to the written position wins, then the document's default tempo
    // event, then its plain default value. The position is widened before 1 is added, so the sum
    // cannot overflow.
    const CMidiTempo* tempo = nullptr;
    if (const CMidiTrack* track = GetTempoTrack())
        tempo = dynamic_cast<const CMidiTempo*>(
            track->FindLastEventBefore(std::int64_t{m_nWrittenPosition} + 1, midiMeta, midiMetaTempo));
    if (!tempo)
        tempo = m_pMidi->GetDefaultTempoEvent();
    m_nTempo = tempo ? tempo->GetTempo() : m_pMidi->GetDefaultTempo();
    m_bTempoOverride = false;
    if (IsPlaying()) {
        // The tempo is looked up by written position but sent with the performance position, the
        // time scale the driver works in.
        SendTempoAt(std::max(m_nPerformancePosition.load(), 0));
        NotifyMidiConsole(kConsoleTempo);
    }
}

void CMidiPlayer::TakeScoreTempo(std::int32_t microsecondsPerQuarter)
{
    // A tempo met in the score must not replace one the user has set; RestoreScoreTempo lifts that
    // block.
    if (m_bTempoOverride)
        return;
    m_nTempo = microsecondsPerQuarter;
    NotifyMidiConsole(kConsoleTempo);
}

void CMidiPlayer::SendTempo()
{
    SendTempoAt(m_bTempoOverride ? -1 : std::max(m_nPerformancePosition.load(), 0));
    NotifyMidiConsole(kConsoleTempo);
}

// A negative tempo is sent as 0. A time of -1, used for an overridden tempo, goes out as
// 0xFFFFFFFF after the cast.
void CMidiPlayer::SendTempoAt(std::int32_t time)
{
    MidiMessage(MakeCommand24(kDriverTempoCommand, static_cast<std::uint32_t>(std::max(m_nTempo, 0))),
                static_cast<std::uint32_t>(time));
}

void CMidiPlayer::SendSetup()
{
    if (!m_pMidi)
        return;
    MidiMessage(kDriverClearFilters, 0);
    // Multiplying by 1024 places the division above the low ten bits of the command: 480 gives
    // 0x78000, and the word sent is 0x88078000.
    MidiMessage(kDriverTimeUnit + static_cast<std::uint32_t>(m_pMidi->GetDivision()) * 1024,
                CMidiOutputRouter::Get().GetEnabledMask());
    if (!m_bTempoOverride)
        RestoreScoreTempo();
    SendTempo();
    MidiMessage(MakeCommand12(0x82, 0xFFF, static_cast<std::uint32_t>(m_pMidi->GetTransposition())), 0);
}

// Drops any tempo override, since RestoreScoreTempo clears it first. The instrument list is
// brought to the written position before its setup is sent, so the order of the two list calls
// matters.
void CMidiPlayer::ResendSetup()
{
    if (!m_pMidi)
        return;
    RestoreScoreTempo();
    CMidiInstrumentList* list = m_pMidi->GetInstrumentList();
    if (list)
        CMidiInstrumentListRef(*list).UpdateAtTime(m_nWrittenPosition);
    SendSetup();
    if (list)
        CMidiInstrumentListRef(*list).SendSetupAll();
    CMidiOutputRouter::Get().SendDeviceVolumes();
}

void CMidiPlayer::Activate()
{
    if (!m_pMidi)
        return;
    SendSetup();
    CMidiOutputRouter::Get().ReleaseInstruments(*m_pMidi);
    CMidiOutputRouter::Get().RegisterInstruments(*m_pMidi);
}

// ---- Start, stop and the driver's notifications -----------------------------------------------

void CMidiPlayer::OnStart()
{
    if (!m_pMidi)
        return;
    Activate();
    m_bAtRest = false;
    m_bLoop = m_pMidi->IsLoop();
    m_nClockOffset = 0;
    // Keeps the performance position but renews the lengths and written positions, which may be
    // out of date after edits made while at rest.
    SetPosition(m_nPerformancePosition.load(), true);
    CreateFeeder();
    m_pFeeder->Start();
    m_pMidi->SendHint(0, nullptr);
    SendStateHint();
}

// Needs m_pMidi still set to release the instruments that Activate registered, which is why Detach
// clears the pointer last.
void CMidiPlayer::OnStop()
{
    if (m_pFeeder)
        m_pFeeder->Reset();
    if (m_pMidi)
        CMidiOutputRouter::Get().ReleaseInstruments(*m_pMidi);
    SendTimeHint(false);
    SendStateHint();
}

void CMidiPlayer::OnPeriod(std::int32_t time)
{
    if (IsPlaying()) {
        const std::int32_t u = time + m_nClockOffset;
        if (!m_bScrubMode) {
            // Written positions move by the same step as the performance position, which keeps
            // them right inside a repeat: going from 150 to 180 takes a part at written tick 50 to
            // 80. A part at -2 is left alone.
            const std::int32_t d = u - m_nPerformancePosition;
            for (std::int32_t& position : m_partPositions)
                if (position >= -1)
                    position += d;
            m_nWrittenPosition += d;
        } else {
            for (std::int32_t& position : m_partPositions)
                if (position >= -1)
                    position = u;
            m_nWrittenPosition = u;
        }
        // Must follow the step above, which needs the old value, and precede SetPlayTime, which
        // compares the new one with the part lengths.
        m_nPerformancePosition = u;
        SetPlayTime(m_nWrittenPosition);
    }
    if (m_pFeeder)
        SetPending_WM_PERIOD(m_pFeeder->GetBuffer(), 0);
}

void CMidiPlayer::OnEventTaken(std::int32_t time, std::uint64_t taken)
{
    if (IsPlaying() && taken != 0 && time >= 0 && m_pFeeder) {
        // The position is set before the feeder handles the record, so anything the feeder does
        // with it sees the record's own time.
        m_nPerformancePosition = time + m_nClockOffset;
        m_pFeeder->OnEventTaken(taken);
    } else if (m_pFeeder) {
        SetPending_WM_TAKENEVENT(m_pFeeder->GetBuffer(), 0);
    }
}

void CMidiPlayer::OnBufferEmpty()
{
    // With no feeder the result is true, so its absence is not taken for the end of the music.
    const bool filled = !m_pFeeder || m_pFeeder->Refill();
    // Running out of events ends normal playback only. In scrub mode the player keeps running, and
    // after a successful fill it is sent to the feeder's scrub position.
    if (!filled && !m_bScrubMode && IsPlaying()) {
        m_bAtRest = true;
        CMidiPlayback::Get().Stop();
        Rewind();
    } else if (filled && m_bScrubMode && m_pFeeder) {
        GoToTime(m_pFeeder->GetScrubPosition());
    }
    if (m_pFeeder)
        SetPending_WM_BUFFEREMPTY(m_pFeeder->GetBuffer(), 0);
}

// The feeder moves first, because the position passed on is the one it settled on, not the
// requested tick.
void CMidiPlayer::ScrubTo(std::int32_t tick)
{
    if (!IsPlaying() || !m_bScrubMode || !m_pFeeder)
        return;
    m_pFeeder->ScrubTo(tick);
    GoToTime(m_pFeeder->GetScrubPosition());
}

void CMidiPlayer::GoToTime(std::int32_t time)
{
    if (m_pFeeder)
        CMidiPlayback::Get().GoToTime(time, m_pFeeder->GetBuffer());
}

void CMidiPlayer::OnTrackAdded(CMidiTrack* track)
{
    if (m_pFeeder)
        m_pFeeder->OnTrackAdded(track);
}

void CMidiPlayer::OnTrackRemoved(CMidiTrack* track)
{
    if (m_pFeeder)
        m_pFeeder->OnTrackRemoved(track);
}

void CMidiPlayer::OnEventRemoved(CMidiTrackEvent* event)
{
    if (m_pMidi && m_pFeeder)
        m_pFeeder->OnEventRemoved(event);
}

// Lets go of the document; a second call does nothing. Playback is stopped, or OnStop run directly
// if it was not running, while m_pMidi is still valid, and the feeder also gets the pointer before
// it is cleared.
void CMidiPlayer::Detach()
{
    if (!m_pMidi)
        return;
    if (IsCurrent()) {
        CMidiPlayback& playback = CMidiPlayback::Get();
        if (playback.IsRunning())
            playback.Stop();
        else
            OnStop();
        playback.SetPlayer(nullptr);
    }
    if (m_pFeeder)
        m_pFeeder->Detach(m_pMidi);
    m_pMidi = nullptr;
}

} // namespace jx
