// Lookups of chords and events: the partner of a two-chord tremolo, a note
// by its MIDI key, and the events next to an event in its measure and along
// the staff, and the chords of an event as the tablature matching sees them.
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Support/TimingFixture.h"

#include <iterator>

namespace jx::test {
namespace {

// Chords made here go into voice slot 0 and get one note, which a test can add to; a chord for
// another slot has to be inserted directly.
class ChordAndEventQueries : public TimingFixture {
protected:
    CStemChunk& Chord(CVerticalEventChunk& event, int code, int dots = 0)
    {
        auto* chord = static_cast<CStemChunk*>(CStemChunk::Insert(transaction, event, 0, code));
        CNoteChunk::Insert(transaction, *chord, 0x8004);
        if (dots != 0)
            chord->SetParamRaw(durationParamDots, dots);
        return *chord;
    }
};

// A partner must be the next chord in the voice with the same code and the same number of dots. A
// rest in between ends the search, and so does a first chord that belongs to a grace event.
TEST_F(ChordAndEventQueries, ATremoloPartnerIsTheNextChordOfTheSameValue)
{
    struct Case {
        const char* name;
        int nextCode, nextDots;
        bool nextIsRest, graceFirst, found;
    };
    const Case cases[] = {
        {"same value", 4, 0, false, false, true},
        {"other value", 3, 0, false, false, false},
        {"other dots", 4, 1, false, false, false},
        {"a rest next", 4, 0, true, false, false},
        {"a grace chord", 4, 0, false, true, false},
    };
    // Each case in a measure of its own.
    GrowTo(std::size(cases) + 1);
    // The counter moves on after the second event of a case, so both events share a measure. After
    // five cases it is 5, the extra measure, where the last chord has nothing after it.
    std::size_t system = 0;
    for (const Case& c : cases) {
        CVerticalEventChunk& first = Event(0, system);
        CStemChunk& chord = Chord(first, 4);
        if (c.graceFirst)
            first.SetGraceRaw(durationGraceAcciaccatura);
        CVerticalEventChunk& second = Event(0x4000, system++);
        // The two branches have different pointer types, so the first is cast to their common
        // base.
        CDurationChunk* next = c.nextIsRest ? static_cast<CDurationChunk*>(&Rest(second, c.nextCode, 0, 0))
                                            : &Chord(second, c.nextCode, c.nextDots);
        EXPECT_EQ(chord.FindTremoloPartner(), c.found ? next : nullptr) << c.name;
    }
    // The last chord of the voice has none.
    EXPECT_EQ(Chord(Event(0, system), 4).FindTremoloPartner(), nullptr);
}

// The key is read from the note itself, so the test needs no fixed key number. One key above the
// upper note there is nothing to find, and the result is null.
TEST_F(ChordAndEventQueries, ANoteIsFoundByTheKeyItSounds)
{
    CStemChunk& chord = Chord(Event(0), 4);
    CNoteChunk* upper = CNoteChunk::Insert(transaction, chord, 0x8008);
    ASSERT_NE(upper, nullptr);
    const std::int32_t key = upper->GetMidiKey(false);
    EXPECT_EQ(chord.FindNoteByMidiKey(key), upper);
    EXPECT_NE(chord.FindNoteByMidiKey(chord.GetNotes().front()->GetMidiKey(false)), upper);
    EXPECT_EQ(chord.FindNoteByMidiKey(key + 1), nullptr);
}

// With inMeasure set, the search ends at the measure's edge with null. Without it, the search
// passes over measures that have no events: from b it goes through the empty system 1 to c, and
// back the same way.
TEST_F(ChordAndEventQueries, AdjacentEventsStopAtTheMeasureOrGoOnAlongTheStaff)
{
    GrowTo(3);
    CVerticalEventChunk& a = Event(0, 0);
    CVerticalEventChunk& b = Event(0x4000, 0);
    CVerticalEventChunk& c = Event(0x2000, 2);   // the middle measure has none
    struct Case {
        const char* name;
        CVerticalEventChunk* from;
        bool inMeasure, next;
        CVerticalEventChunk* expected;
    };
    const Case cases[] = {
        {"next in the measure", &a, true, true, &b},
        {"past the measure's end", &b, true, true, nullptr},
        {"on along the staff", &b, false, true, &c},
        {"before the first in the measure", &a, true, false, nullptr},
        {"before the staff's first", &a, false, false, nullptr},
        {"back along the staff", &c, false, false, &b},
        {"after the staff's last", &c, false, true, nullptr},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.from->GetAdjacentEvent(k.inMeasure, k.next), k.expected) << k.name;
}

// The list has one entry per chord, not per voice slot. With chords in slots 0 and 2 and a rest in
// slot 1 it has two entries, and the chord of slot 2 is at index 1.
TEST_F(ChordAndEventQueries, AChordDescriptionListsEachChordWithItsKeysAndSkipsRests)
{
    CVerticalEventChunk& event = Event(0);
    ChordDescriptionList described;
    event.DescribeChord(described);
    EXPECT_TRUE(described.empty()) << "an empty event";

    CStemChunk& low = Chord(event, 4);
    CNoteChunk::Insert(transaction, low, 0x8008);
    Rest(event, 4, 0, 1);
    // The helper is bound to slot 0, so this chord is inserted by hand into slot 2.
    auto* high = static_cast<CStemChunk*>(CStemChunk::Insert(transaction, event, 2, 4));
    CNoteChunk::Insert(transaction, *high, 0x800C);
    described.clear();
    event.DescribeChord(described);
    ASSERT_EQ(described.size(), 2u) << "the rest in slot 1 has no pitch to match";
    const CStemChunk* chords[] = {&low, high};
    for (std::size_t k = 0; k < described.size(); ++k) {
        EXPECT_EQ(described[k].chunk, chords[k]) << "slot order";
        std::vector<std::int32_t> keys;
        for (const auto& note : chords[k]->GetNotes())
            keys.push_back(note->GetMidiKey(false));
        EXPECT_EQ(described[k].keys, keys) << "keys in chord order";
    }
    // One note comes from the helper and one was added above.
    EXPECT_EQ(described[0].keys.size(), 2u);
}

} // namespace
} // namespace jx::test
