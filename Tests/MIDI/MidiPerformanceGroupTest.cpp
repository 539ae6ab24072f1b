// The groups that perform notation marks on existing notes: staccato and
// tenuto, slurs, hairpins and accents change played lengths and velocities
// while the written values stay.
#include "CMidiAccelerando.h"
#include "CMidiAccent.h"
#include "CMidiArpeggio.h"
#include "CMidiMetaEvent.h"
#include "CMidiCrescendo.h"
#include "CMidiSlur.h"
#include "CMidiStaccatoTenuto.h"
#include "CMidiVelocityAsMod.h"
#include "CMidiControlEvent.h"
#include "Support/MidiEventFixture.h"

#include <string>
#include <vector>

namespace jx::test {
namespace {

using MidiPerformanceGroup = MidiEventFixture;

// Each case puts one note in a measure, renders it through a staccato or tenuto group and compares
// played with written length. The cases share measures, so each must take its note and group out
// again.
TEST_F(MidiPerformanceGroup, StaccatoAndTenutoChangeThePlayedLengthOnly)
{
    struct Case {
        bool staccato;
        int measure;
        int offset;
        int length;
        // The low bits hold the percentage; the 0x80 bit switches the effect off, so that the note
        // plays its written length.
        int percentByte;
        int played;
    };
    // The fifth case starts at 400 and already ends at 480, the end of the last measure, so there
    // is no room for the extra 30 %. The same length at offset 0 grows from 80 to 104.
    const Case cases[] = {
        {true, 0, 0, 120, 50, 60},    // half the length
        {true, 0, 0, 1, 50, 1},       // never shorter than one tick
        {false, 0, 0, 100, 30, 130},  // 30 % longer
        {true, 0, 0, 120, 0x80 | 50, 120}, // switched off
        {false, 3, 400, 80, 30, 80},  // the track's last measure: not past its end
        {false, 3, 0, 80, 30, 104},
    };
    for (const Case& c : cases) {
        CMidiNote* note = AddNote(Measure(c.measure), c.offset, c.length);
        CMidiStaccatoTenuto group(c.staccato);
        group.SetPercentByte(c.percentByte);
        group.AddMember(*note);
        Measure(c.measure).AddNoteGroup(&group);
        Measure(c.measure).RenderPerformance();
        EXPECT_EQ(note->GetDuration(), c.played) << c.length << " at " << c.offset << ", byte " << c.percentByte;
        EXPECT_EQ(note->GetWrittenDuration(), c.length);
        // None of these cases crosses a bar line, so no tied continuation may appear.
        EXPECT_EQ(note->GetTiedTo(), nullptr);
        // The group is a local of the loop body, so it is detached from the measure before it goes
        // out of scope.
        Measure(c.measure).RemoveNoteGroup(&group);
        Measure(c.measure).RemoveEvent(note, true);
    }
}

TEST_F(MidiPerformanceGroup, TenutoCarriesANoteIntoTheNextMeasureAsItsOwnTiedNote)
{
    // The note ends exactly at the bar line. With the group's default percentage it should play
    // 104 ticks: 80 stay in this measure and 24 go to a tied note at the start of the next.
    CMidiNote* note = AddNote(Measure(0), 400, 80);
    {
        // The inner block ends the tenuto's life early, so that the checks after it can see what
        // its destruction leaves behind.
        CMidiStaccatoTenuto tenuto(false);
        tenuto.AddMember(*note);
        Measure(0).AddNoteGroup(&tenuto);
        Measure(0).RenderPerformance();
        ASSERT_NE(note->GetTiedTo(), nullptr);
        EXPECT_EQ(note->GetDuration(), 80);
        EXPECT_EQ(note->GetTiedTo()->GetMeasure(), &Measure(1));
        EXPECT_EQ(note->GetTiedTo()->GetDuration(), 24);
        // The added note names the group as its generator, which tells it apart from written
        // notes.
        EXPECT_EQ(note->GetTiedTo()->GetGenerator(), &tenuto);
        EXPECT_EQ(tenuto.GetAdded().size(), 1u);
    }
    EXPECT_EQ(note->GetTiedTo(), nullptr) << "the group's tied note dies with it";
    // No note-on may be left in the next measure, so the tied note is gone from the event list and
    // not merely unlinked.
    EXPECT_EQ(Order(Measure(1)).find("on@"), std::string::npos);
}

// Each slurred note but the last sounds 30 ticks beyond the next one's start: 120 becomes 150. The
// slur is attached through AddMember alone, without AddNoteGroup.
TEST_F(MidiPerformanceGroup, ASlurPlaysEachNoteIntoTheNextButNotPastTheLast)
{
    std::vector<CMidiNote*> notes{AddNote(Measure(0), 0, 120, 60), AddNote(Measure(0), 120, 120, 62),
                                  AddNote(Measure(0), 240, 120, 64)};
    CMidiSlur slur;
    for (CMidiNote* note : notes)
        slur.AddMember(*note);
    Measure(0).RenderPerformance();
    EXPECT_EQ(notes[0]->GetDuration(), 150);
    EXPECT_EQ(notes[1]->GetDuration(), 150);
    EXPECT_EQ(notes[2]->GetDuration(), 120) << "the last note keeps its length";
    for (CMidiNote* note : notes)
        EXPECT_EQ(note->GetWrittenDuration(), 120);

    // The longer note ends at 400 and the shorter at 300. The latest end is thus the longer note's
    // own, which leaves it no room to grow although another note follows.
    CMidiNote* longer = AddNote(Measure(1), 0, 400, 60);
    CMidiNote* shorter = AddNote(Measure(1), 240, 60, 62);
    CMidiSlur cut;
    cut.AddMember(*longer);
    cut.AddMember(*shorter);
    Measure(1).RenderPerformance();
    EXPECT_EQ(longer->GetDuration(), 400) << "never past the latest end of the slur";
}

TEST_F(MidiPerformanceGroup, AHairpinRampsVelocitiesOverStartTimes)
{
    // Velocity follows the start tick between the first and last member: at 120 of 360 ticks it is
    // 40 + 60 / 3 = 60. The length of 100 plays no part.
    std::vector<CMidiNote*> notes;
    for (int offset : {0, 120, 240, 360})
        notes.push_back(AddNote(Measure(0), offset, 100));
    CMidiCrescendo hairpin;
    hairpin.SetVelocities(40, 100);
    for (CMidiNote* note : notes)
        hairpin.AddMember(*note);
    Measure(0).RenderPerformance();
    std::vector<int> velocities;
    for (CMidiNote* note : notes)
        velocities.push_back(note->GetVelocity());
    EXPECT_EQ(velocities, (std::vector<int>{40, 60, 80, 100}));

    CMidiNote* level = AddNote(Measure(1), 0, 100);
    CMidiNote* levelEnd = AddNote(Measure(1), 240, 100);
    CMidiCrescendo flat;
    // The notes keep their 100 and are not set to 70, so equal ends switch the ramp off instead of
    // levelling the notes.
    flat.SetVelocities(70, 70);
    flat.AddMember(*level);
    flat.AddMember(*levelEnd);
    Measure(1).RenderPerformance();
    EXPECT_EQ(level->GetVelocity(), 100) << "equal ends change nothing";
    EXPECT_EQ(levelEnd->GetVelocity(), 100);
}

TEST_F(MidiPerformanceGroup, AccentsRaiseThePlayedVelocity)
{
    struct Case {
        int kind;
        int written;
        int percentByte;
        int played;
    };
    // Both accents add the byte's percentage: 80 + 15 % = 92. The sforzato kinds give 104, which
    // is 30 % more, whatever the byte holds, even with its off bit set. The last case would reach
    // 138 and is held at 127, the highest MIDI velocity.
    const Case cases[] = {
        {midiGroupAccent, 80, 15, 92},
        {midiGroupSoftAccent, 80, 15, 92},
        {midiGroupSforzato, 80, 15, 104},
        {midiGroupSforzando, 80, 0x80 | 15, 104}, // the accent byte is not theirs
        {midiGroupAccent, 80, 0x80 | 15, 80},
        {midiGroupAccent, 120, 15, 127},
    };
    for (const Case& c : cases) {
        CMidiNote* note = AddNote(Measure(0), 0, 120);
        // Gives the note a known start value, since the played velocity is worked out from the
        // written one.
        note->SetVelocities(c.written, c.written, false);
        CMidiAccent accent(c.kind);
        accent.SetPercentByte(c.percentByte);
        accent.AddMember(*note);
        Measure(0).AddNoteGroup(&accent);
        Measure(0).RenderPerformance();
        EXPECT_EQ(note->GetVelocity(), c.played) << "kind " << c.kind << " on " << c.written;
        EXPECT_EQ(note->GetWrittenVelocity(), c.written);
        Measure(0).RemoveNoteGroup(&accent);
        Measure(0).RemoveEvent(note, true);
    }
}

// "bpm@tick" of every tempo event the group placed, in time order.
std::vector<std::string> PlacedTempos(const CMidiTrack& track, const CMidiNoteGroup& group)
{
    // Filtering by generator leaves out tempo events that did not come from this group.
    std::vector<std::string> placed;
    for (int index = 0; index < track.GetMeasureCount(); ++index)
        for (const CMidiTrackEvent* event : track.GetMeasure(index)->GetEvents())
            if (const auto* tempo = dynamic_cast<const CMidiTempo*>(event); tempo && tempo->GetGenerator() == &group)
                placed.push_back(std::to_string(tempo->GetBPM()) + "@" + std::to_string(tempo->GetTime()));
    return placed;
}

TEST_F(MidiPerformanceGroup, AnAccelerandoRampsTheTempoInTenStepsAndRestoresIt)
{
    // 500000 microseconds per quarter note are 120 BPM, the base that the percentages below refer
    // to.
    midi.SetDefaultTempo(500000);
    CMidiNote* from = AddNote(Measure(0), 0, 120);
    CMidiNote* between = AddNote(Measure(1), 0, 480);
    CMidiNote* to = AddNote(Measure(2), 0, 240); // ends at tick 1200
    CMidiAccelerando accelerando;
    accelerando.SetPercents(100, 150);
    accelerando.AddMember(*from);
    accelerando.AddMember(*between);
    accelerando.AddMember(*to);
    accelerando.RefreshMeasures();
    for (int column = 0; column < 3; ++column)
        Measure(column).RenderPerformance();
    // The 1200 ticks are cut into ten sections of 120. The first plays at the base tempo and needs
    // no event; the next nine rise by 60 / 9 BPM each, fraction dropped: 126.67 gives 126, 133.33
    // gives 133, up to 180. The event at 1200 brings back 120.
    const std::vector<std::string> expected{"126@120", "133@240", "140@360", "146@480", "153@600",
                                            "160@720", "166@840", "173@960", "180@1080", "120@1200"};
    EXPECT_EQ(PlacedTempos(track, accelerando), expected);

    // Renders only the middle measure again. Events already placed, in this measure and its
    // neighbours, must neither double nor move.
    Measure(1).RenderPerformance();
    EXPECT_EQ(PlacedTempos(track, accelerando), expected) << "a second render reuses its events";
    EXPECT_EQ(accelerando.GetAdded().size(), 10u);

    // Equal percentages must also take away the events that earlier renders placed.
    accelerando.SetPercents(100, 100);
    for (int column = 0; column < 3; ++column)
        Measure(column).RenderPerformance();
    EXPECT_TRUE(PlacedTempos(track, accelerando).empty()) << "no change of tempo, no events";
    EXPECT_TRUE(accelerando.GetAdded().empty());
}

TEST_F(MidiPerformanceGroup, AnArpeggioSpreadsTheChordsEntriesByPitch)
{
    struct Case {
        int direction;
        std::vector<int> starts; // of C4, E4, G4
    };
    // Entries are 10 ticks apart: direction 0 runs from the lowest pitch up, direction 1 from the
    // highest down.
    const Case cases[] = {{0, {0, 10, 20}}, {1, {20, 10, 0}}};
    for (const Case& c : cases) {
        // The direction doubles as the measure index, so the second case does not meet the first
        // one's notes.
        CMidiMeasure& measure = Measure(c.direction);
        // Split over two chained signs, as on two staves.
        std::vector<CMidiNote*> notes{AddNote(measure, 0, 120, 60), AddNote(measure, 0, 120, 64),
                                      AddNote(measure, 0, 120, 67)};
        CMidiArpeggio upper;
        CMidiArpeggio lower;
        upper.SetDirection(c.direction);
        // The chain makes both signs one chord: E4 in the lower sign has to enter between the two
        // notes of the upper one. Members are added out of pitch order, so the order of adding
        // must not matter.
        upper.SetNextInChain(&lower);
        upper.AddMember(*notes[2]);
        upper.AddMember(*notes[0]);
        lower.AddMember(*notes[1]);
        measure.RenderPerformance();
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i]->GetOffset(), c.starts[i]) << "direction " << c.direction << ", note " << i;
            // A later entry shortens the note: a start at 20 leaves 100 ticks, so that the chord
            // still ends together at 120.
            EXPECT_EQ(notes[i]->GetOffset() + notes[i]->GetDuration(), 120) << "each note keeps its end";
            EXPECT_EQ(notes[i]->GetWrittenOffset(), 0);
            EXPECT_EQ(notes[i]->GetWrittenDuration(), 120);
        }
    }

    CMidiNote* early = AddNote(Measure(2), 0, 120, 60);
    CMidiNote* late = AddNote(Measure(2), 60, 60, 67);
    CMidiArpeggio uneven;
    uneven.AddMember(*early);
    uneven.AddMember(*late);
    Measure(2).RenderPerformance();
    EXPECT_EQ(early->GetOffset(), 0) << "a chord with unequal starts is left";
    EXPECT_EQ(late->GetOffset(), 60);
}

// The group turns the mean velocity of its chord into one controller event at the chord's start,
// and that event lives only as long as the group has notes and exists.
TEST_F(MidiPerformanceGroup, AChordsVelocityBecomesAModulationController)
{
    CMidiNote* low = AddNote(Measure(1), 240, 120, 60);
    CMidiNote* high = AddNote(Measure(1), 240, 120, 64);
    low->SetVelocities(64, 64, false);
    high->SetVelocities(96, 96, false);
    {
        CMidiVelocityAsMod group;
        group.AddMember(*low);
        group.AddMember(*high);
        Measure(1).RenderPerformance();
        CMidiControlEvent* controller = group.GetController();
        // Stops the test here on null, because the following lines dereference the controller.
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetController(), 1);
        // The mean of 64 and 96 is 80, and 80 * 16383 / 128 = 10239.4 loses its fraction.
        EXPECT_EQ(controller->GetValue(), 10239) << "mean 80, scaled to 14 bits";
        EXPECT_EQ(controller->GetTime(), 480 + 240);
        EXPECT_EQ(controller->GetGenerator(), &group);

        Measure(1).RenderPerformance();
        EXPECT_EQ(group.GetController(), controller) << "reused";
        // Once the notes are out, Render is called on the group directly. It removes the event, so
        // the controller pointer taken above must not be used from here on.
        group.RemoveAllMembers();
        group.Render(Measure(1));
        EXPECT_EQ(group.GetController(), nullptr) << "a chord without notes sends none";
        EXPECT_EQ(Order(Measure(1)).find("ctl"), std::string::npos);
        // One note is enough to bring the event back, which also gives the group something to
        // clean up when the block ends.
        group.AddMember(*low);
        group.Render(Measure(1));
        EXPECT_NE(group.GetController(), nullptr);
    }
    EXPECT_EQ(Order(Measure(1)).find("ctl"), std::string::npos) << "the controller dies with its group";
}

} // namespace
} // namespace jx::test
