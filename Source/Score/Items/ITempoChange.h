// What the MIDI rendition asks of every score item that sets the playback
// tempo (metronome marks, tempo words, rubato marks): its tempo in quarter
// notes per minute and its time, both readable and changeable. Each item
// keeps one MIDI tempo event in step through the score's MIDI link.
#pragma once

#include <cstdint>

namespace jx {

class CEditTransaction;
class CMeasureChunk;
class CSystem;

// Note values count a quarter as 16384.
constexpr std::int64_t kTempoQuarterUnits = 16384;
// Beat unit codes: 1 breve, 2 whole, 3 half, 4 quarter, 5 eighth ... 18.
constexpr int kFirstBeatUnit = 1;
constexpr int kLastBeatUnit = 18;
// The tempo a rubato mark falls back on when nothing else gives one.
constexpr int kFallbackQuarterTempo = 120;

// The length of a note value with its dots, a quarter being 16384; codes 0
// and below count as a quarter, codes past 18 as no length at all (0).
std::int64_t NoteValueDuration(int beatUnit, int dots);
// A beat unit a tempo can be counted in (1-18).
inline bool IsUsableBeatUnit(int beatUnit)
{
    return beatUnit >= kFirstBeatUnit && beatUnit <= kLastBeatUnit;
}

class ITempoChange {
public:
    virtual ~ITempoChange() = default;

    virtual int GetQuarterTempo() const = 0;
    // Changes the item so that it yields the tempo.
    virtual void SetQuarterTempo(CEditTransaction& transaction, int quarterTempo) = 0;
    // The item's time within its measure.
    virtual int GetTempoTime() const = 0;
    // Moves the item to the time. scoreSystem is the score system the MIDI
    // system of the edit is kept in step with: when the item stands in
    // another system it first moves to its staff's measure there (nothing
    // happens without one).
    virtual void SetTempoTime(CEditTransaction& transaction, CSystem* scoreSystem, int time) = 0;
};

// SetTempoTime of all three items.
void MoveTempoItemToTime(CMeasureChunk& item, CEditTransaction& transaction, CSystem* scoreSystem, int time);
// Moves the item into its staff's measure of the score system (when it
// stands in another one); false when there is none to move it to.
bool MoveItemToSystem(CMeasureChunk& item, CEditTransaction* transaction, CSystem* scoreSystem);
// The item's MIDI tempo event takes the item's time and tempo.
void SyncTempoEvent(CMeasureChunk& item, const ITempoChange& tempo);

} // namespace jx
