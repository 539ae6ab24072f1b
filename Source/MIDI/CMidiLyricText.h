// A lyric syllable as a meta event. A file's lyric carries its separator as
// its last character: a space ends the word, anything else (a hyphen, or a
// one-letter syllable) means the word goes on.
#pragma once

#include "CMidiMetaText.h"
#include "Items/CLyricLine.h"

namespace jx {

// One syllable as the measure and the karaoke view show it: the score's
// lyric record, its played offset and its length in ticks.
struct MidiLyricEntry {
    CLyricLine lyric;
    int tick = 0;
    int length = 0;
};

class CMidiLyricText : public CMidiMetaText {
public:
    explicit CMidiLyricText(MidiId id) : CMidiMetaText(id, midiMetaLyric) {}

    CMidiTrackEvent* Clone() const override { return CopyInto(new CMidiLyricText(GetId())); }
    // Always a MIDI-side lyric with this one's text.
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
    // A syllable of a score vertical event changes the event's first lyric
    // line: the whole text, with a space separator when it ends in a space,
    // else a hyphen; an empty text is "_".
    void ChangeText(CEditTransaction& transaction, const CString& text) override;
    // No time row for a syllable of a score vertical event.
    std::unique_ptr<CMidiParam> CreateParam(int index) override;

    // The syllable a score vertical event sings: its first lyric line, as
    // long as its longest voice. Without one, the syllable built from the
    // text: the last character gives the separator and is cut off a longer
    // text; an empty text is "_" ending its word; length 0.
    MidiLyricEntry GetLyric() const;
    // The same for any lyric text at the offset.
    static MidiLyricEntry LyricFromText(const CString& text, int tick);
    static MidiLyricEntry MakeLyricEntry(const CLyricLine& lyric, int tick, int length);
    static MidiLyricEntry MakeLyricEntry(const CString& text, int separator, int verse, int tick, int length);

    // A lyric of the text at the offset in the measure's column, as one
    // step; null when it cannot be found afterwards. In a score measure the
    // syllable is sung by the vertical event nearest the offset in time, or
    // by a new one on a whole rest when the measure has none.
    static CMidiLyricText* Insert(CEditTransaction& transaction, CMidiMeasure& measure, int offset,
                                  const CString& text);
    static CMidiLyricText* InsertMidiOnly(CEditTransaction& transaction, CMidiMeasure& measure, int offset,
                                          const CString& text);
};

} // namespace jx
