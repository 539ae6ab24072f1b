// The score-to-MIDI direction of the link: each kind of score item renders
// into the events of its linked MIDI measure, and one event is brought in
// step with its item again. Nothing here writes into the score. Every
// function does nothing (returning the event it was given) while
// MidiScoreSyncEnabled is off.
#pragma once

#include <cstdint>

namespace jx {

class CDurationChunk;
class CKeySignatureChunk;
class CLyricLine;
class CMeasure;
class CMeasureChunk;
class CMidiControlEvent;
class CMidiMeasure;
class CMidiMetaText;
class CMidiNote;
class CMidiTempo;
class CMidiTrackEvent;
class CNoteBaseChunk;
class CString;
class CVerticalEventChunk;
class IControlChange;

// The whole measure: meter, key, every item, then the part's pending
// updates are flushed with their groups. Events whose item left the
// measure leave the MIDI measure. True.
bool RenderMidiMeasure(CMeasure& measure, CMidiMeasure& midiMeasure);
// The same without the flush, for a caller that flushes once afterwards.
void RenderMidiMeasureItems(CMeasure& measure, CMidiMeasure& midiMeasure);
// One item by its kind, updating the given event, else the item's partner,
// else creating one; the event rendered, or null.
CMidiTrackEvent* RenderMidiItem(CMeasureChunk& item, CMidiMeasure& midiMeasure, CMidiTrackEvent* event);

// The note rule: written and played times clipped to the measure, ties in
// both directions.
CMidiNote* RenderMidiNote(CNoteBaseChunk& chunk, CMidiMeasure& midiMeasure, CMidiNote* note);
// The controller rule for an item of n controller changes; with an event,
// only that one is brought in step. Events beyond n are deleted.
CMidiControlEvent* RenderControlChanges(CMeasureChunk& item, IControlChange& changes, CMidiMeasure& midiMeasure,
                                        CMidiControlEvent* event);
// The tempo event at the item's time (score units in the measure) with the
// quarter tempo.
CMidiTempo* RenderTempoEvent(CMeasureChunk& item, std::int32_t time, int quarterTempo, CMidiMeasure& midiMeasure,
                             CMidiTempo* event);
// The lyric event of the vertical event's first lyric line; null (and an
// old event deleted) when the line is empty.
CMidiMetaText* RenderLyric(CVerticalEventChunk& event, CMidiMeasure& midiMeasure, CMidiMetaText* lyric);
// The key event of the measure's track in its column, first among the
// events at its tick.
void SetMidiMeasureKey(CMidiMeasure& midiMeasure, int key, int mode);
// The key signature in force in the measure, as the key event of its track
// in its column.
void RenderMeasureKey(CMeasure& measure, CMidiMeasure& midiMeasure);
// The text a lyric line plays: a lone "_" empty, any other text with its
// separator unless that is "-" or "_".
CString LyricEventText(const CLyricLine& line);

// The chord's or rest's start in the measure (start) and its length, both
// in ticks, the length cut at the measure's end; a chunk at or after the end
// starts at the end with length 0.
std::int64_t GetMidiSpan(const CDurationChunk& chunk, const CMidiMeasure& midiMeasure, std::int64_t& start);

// b starts where a ends: in a's measure at a's end, or at tick 0 of the
// next measure when a reaches its measure's end.
bool AreMidiNotesTied(const CMidiNote& a, const CMidiNote& b);
// The tie of two note chunks: both rendered when they have no partner,
// then linked when the notes have one key and meet.
void LinkMidiTie(CNoteBaseChunk& first, CNoteBaseChunk& second);
void UnlinkMidiTie(CNoteBaseChunk& chunk);

// The event rendered again from its score partner by its kind; null for a
// kind without a rule; an event without partner or measure unchanged.
CMidiTrackEvent* ResyncFromScore(CMidiTrackEvent& event);

// Beats per minute of a beat value (score note code 1-18 with dots) as
// quarters per minute, and back.
int QuarterTempo(int beatValue, int dots, int beatsPerMinute);
int BeatTempo(int quarterBeatsPerMinute, int beatValue, int dots);

} // namespace jx
