// Ornaments of one chord cut its top note into several played notes: the
// note keeps its written values, the added notes are its copies with
// neighbour pitches, and a second render reuses them.
#include "CMidiAltTremolo.h"
#include "CMidiGlissando.h"
#include "CMidiMordent.h"
#include "CMidiTremolo.h"
#include "CMidiTrill.h"
#include "CMidiTurn.h"
#include "Support/MidiEventFixture.h"

#include <iterator>
#include <list>
#include <string>
#include <vector>

namespace jx::test {
namespace {

using MidiOrnamentGroup = MidiEventFixture;

// "pitch@offset+length" of the measure's notes in played order.
std::vector<std::string> PlayedNotes(const CMidiMeasure& measure)
{
    std::vector<std::string> notes;
    // The list's order is the played order, and offsets count from the start of the measure. After
    // a render GetOffset and GetDuration give the played values; the written ones have their own
    // getters. The status test leaves out note objects that are not note-ons.
    for (const CMidiTrackEvent* event : measure.GetEvents())
        if (const auto* note = dynamic_cast<const CMidiNote*>(event); note && event->GetStatusValue() == midiNoteOn)
            notes.push_back(std::to_string(note->GetPitch()) + "@" + std::to_string(note->GetOffset()) + "+" +
                            std::to_string(note->GetDuration()));
    return notes;
}

TEST_F(MidiOrnamentGroup, ChordOrnamentsPlayTheTopNoteAsSeveralNotes)
{
    CMidiMordent mordent(false);
    CMidiMordent inverted(true);
    CMidiTurn turn;
    CMidiTremolo tremolo;
    tremolo.SetStrokes(2);
    struct Case {
        CMidiChordOrnament* group;
        int length;
        std::vector<std::string> played;
    };
    // A mordent plays two notes of 15 ticks and gives the rest, 90 of 120, to the main pitch. A
    // turn makes five equal parts, 120 / 5 = 24. A tremolo of two strokes repeats every 30 ticks
    // and sounds for 20 of them. The neighbours lie two semitones away.
    const Case cases[] = {
        {&mordent, 120, {"60@0+15", "62@15+15", "60@30+90"}},
        {&inverted, 120, {"60@0+15", "58@15+15", "60@30+90"}},
        {&turn, 120, {"60@0+24", "58@24+24", "60@48+24", "62@72+24", "60@96+24"}},
        {&tremolo, 240, {"60@0+20", "60@30+20", "60@60+20", "60@90+20", "60@120+20", "60@150+20", "60@180+20",
                         "60@210+20"}},
    };
    // Each case has a measure to itself, so no added notes of an earlier ornament show up in its
    // list. The fixture has four measures, which is just enough for these four cases.
    int index = 0;
    for (const Case& c : cases) {
        CMidiMeasure& measure = Measure(index++);
        CMidiNote* note = AddNote(measure, 0, c.length);
        c.group->AddMember(*note);
        measure.AddNoteGroup(c.group);
        measure.RenderPerformance();
        EXPECT_EQ(PlayedNotes(measure), c.played) << "kind " << c.group->GetKind();
        // The render has cut the note's played length by now, so these checks show that the
        // written values are held apart from it.
        EXPECT_EQ(note->GetWrittenDuration(), c.length);
        EXPECT_EQ(note->GetWrittenOffset(), 0);
        ASSERT_NE(note->GetNextOrnament(), nullptr);
        EXPECT_EQ(note->GetNextOrnament()->GetGenerator(), c.group);
    }
}

TEST_F(MidiOrnamentGroup, ASecondRenderReusesTheAddedNotes)
{
    CMidiNote* note = AddNote(Measure(0), 0, 240);
    CMidiTremolo tremolo;
    tremolo.SetStrokes(1);
    tremolo.AddMember(*note);
    Measure(0).AddNoteGroup(&tremolo);
    Measure(0).RenderPerformance();
    const std::list<CMidiTrackEvent*> first = tremolo.GetAdded();
    ASSERT_EQ(first.size(), 3u) << "steps of 60: at 60, 120 and 180";

    // The render left the note's own duration cut to its first stroke, so the full length is set
    // again before the next one.
    note->SetDuration(240);
    Measure(0).RenderPerformance();
    EXPECT_EQ(tremolo.GetAdded(), first) << "the same notes again";

    note->SetDuration(240);
    tremolo.SetStrokes(0); // a half-note step: one repetition
    Measure(0).RenderPerformance();
    EXPECT_EQ(tremolo.GetAdded().size(), 1u);
    EXPECT_EQ(tremolo.GetAdded().front(), first.front()) << "the first is reused, the surplus destroyed";
    // Without strokes the step is 120 ticks, which puts notes at 0 and 120. Each sounds for two
    // thirds of its step, 80 ticks.
    EXPECT_EQ(PlayedNotes(Measure(0)), (std::vector<std::string>{"60@0+80", "60@120+80"}));
}

TEST_F(MidiOrnamentGroup, ANoteTooShortOrAlreadyOrnamentedIsLeftAlone)
{
    // Seven ticks are too few to divide into a mordent, so the note stays whole and no notes are
    // added.
    CMidiNote* shortNote = AddNote(Measure(0), 0, 7);
    CMidiMordent mordent(false);
    mordent.AddMember(*shortNote);
    Measure(0).AddNoteGroup(&mordent);
    Measure(0).RenderPerformance();
    EXPECT_EQ(PlayedNotes(Measure(0)), (std::vector<std::string>{"60@0+7"}));

    CMidiNote* note = AddNote(Measure(1), 0, 120);
    CMidiMordent first(false);
    CMidiTurn second;
    first.AddMember(*note);
    second.AddMember(*note);
    Measure(1).AddNoteGroup(&first);
    Measure(1).AddNoteGroup(&second);
    Measure(1).RenderPerformance();
    // The list shows the mordent's 15, 15 and 90 ticks. Had the turn played, there would be five
    // notes of 24.
    EXPECT_EQ(PlayedNotes(Measure(1)), (std::vector<std::string>{"60@0+15", "62@15+15", "60@30+90"}))
        << "only the ornament attached first plays";
    EXPECT_TRUE(second.GetAdded().empty());
}

TEST_F(MidiOrnamentGroup, ATrillAlternatesAtItsSpeedAndReusesItsNotes)
{
    CMidiNote* note = AddNote(Measure(0), 0, 120);
    CMidiTrill trill;
    trill.AddMember(*note);
    // The trill was never handed to the measure with AddNoteGroup, unlike the chord ornaments
    // above; having the note as a member is enough for the render to play it.
    Measure(0).RenderPerformance();
    EXPECT_EQ(PlayedNotes(Measure(0)), (std::vector<std::string>{"60@0+15", "62@15+15", "60@30+15", "62@45+15",
                                                                 "60@60+15", "62@75+15", "60@90+15", "62@105+15"}));
    const std::list<CMidiTrackEvent*> eight = trill.GetAdded();
    // Eight notes sound, but the first is the written note itself, so only seven are added.
    ASSERT_EQ(eight.size(), 7u);

    note->SetDuration(120);
    // At speed 4 the 120 ticks hold four notes of 30, so three added notes are needed and four of
    // the seven are surplus.
    trill.SetSpeed(4);
    Measure(0).RenderPerformance();
    EXPECT_EQ(PlayedNotes(Measure(0)), (std::vector<std::string>{"60@0+30", "62@30+30", "60@60+30", "62@90+30"}));
    const std::vector<CMidiTrackEvent*> four(trill.GetAdded().begin(), trill.GetAdded().end());
    EXPECT_EQ(four, std::vector<CMidiTrackEvent*>(eight.begin(), std::next(eight.begin(), 3)))
        << "the first notes are reused, the surplus destroyed";

    note->SetDuration(120);
    // A speed of 0 gives no step length to divide by, so it has to be handled apart: the note
    // plays whole.
    trill.SetSpeed(0);
    Measure(0).RenderPerformance();
    EXPECT_EQ(PlayedNotes(Measure(0)), (std::vector<std::string>{"60@0+120"})) << "speed 0 plays no trill";
}

TEST_F(MidiOrnamentGroup, ATwoNoteTremoloAlternatesBetweenItsNotes)
{
    CMidiNote* first = AddNote(Measure(0), 0, 120, 60);
    CMidiNote* second = AddNote(Measure(0), 120, 120, 67);
    CMidiAltTremolo tremolo;
    tremolo.AddMember(*first);
    tremolo.AddMember(*second);
    Measure(0).RenderPerformance();
    // The two notes share their 240 ticks in steps of 60, each step sounding for 40. No 67 starts
    // at 120 any more, yet the second note's written offset below is still 120.
    EXPECT_EQ(PlayedNotes(Measure(0)), (std::vector<std::string>{"60@0+40", "67@60+40", "60@120+40", "67@180+40"}));
    EXPECT_EQ(second->GetWrittenOffset(), 120);
    EXPECT_EQ(second->GetWrittenDuration(), 120);
    EXPECT_EQ(first->GetWrittenDuration(), 120);
    EXPECT_EQ(tremolo.GetAdded().size(), 2u);
}

TEST_F(MidiOrnamentGroup, AGlissandoPlaysEverySemitoneBetweenItsNotes)
{
    CMidiNote* from = AddNote(Measure(0), 0, 120, 60);
    CMidiNote* to = AddNote(Measure(0), 120, 120, 67);
    CMidiGlissando glissando;
    glissando.AddMember(*from);
    glissando.AddMember(*to);
    Measure(0).RenderPerformance();
    // The seven pitches from 60 to 66 share the first note's 120 ticks, 17 or 18 each. The target
    // note keeps its place and its full length.
    EXPECT_EQ(PlayedNotes(Measure(0)),
              (std::vector<std::string>{"60@0+18", "61@18+17", "62@35+17", "63@52+17", "64@69+18", "65@87+17",
                                        "66@104+17", "67@120+120"}));
    EXPECT_EQ(from->GetWrittenDuration(), 120);

    CMidiNote* low = AddNote(Measure(1), 0, 120, 60);
    // 60 and 61 are direct neighbours, so there is no pitch to add and both notes play as written.
    CMidiNote* high = AddNote(Measure(1), 120, 120, 61);
    CMidiGlissando semitone;
    semitone.AddMember(*low);
    semitone.AddMember(*high);
    Measure(1).RenderPerformance();
    EXPECT_EQ(PlayedNotes(Measure(1)), (std::vector<std::string>{"60@0+120", "61@120+120"})) << "nothing between";
    EXPECT_TRUE(semitone.GetAdded().empty());
}

} // namespace
} // namespace jx::test
