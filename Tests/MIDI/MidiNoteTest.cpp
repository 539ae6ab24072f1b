// Notes and their end events: the end event's life with the note's measure
// and duration, tie chains with one end event at the last note, messages,
// export by mode, and pitch names.
#include "CMidiControlEvent.h"
#include "CMidiMetaEvent.h"
#include "CMidiProgramChange.h"
#include "Core/CScoreSyncObject.h"
#include "Support/InstrumentFakes.h"
#include "Support/MidiEventFixture.h"

namespace jx::test {
namespace {

using MidiNote = MidiEventFixture;

// The notes of a chain that carry an end event, as "first second third".
std::string NoteEndOwners(CMidiNote* first)
{
    std::string text;
    // Follows the ties forward from the given note, so starting in the middle of a chain shows
    // just the rest of it. Three tied notes with one end give "--E".
    for (CMidiNote* note = first; note; note = note->GetTiedTo())
        text += note->GetEndEvent() ? "E" : "-";
    return text;
}

TEST_F(MidiNote, EndEventFollowsMeasureAndDuration)
{
    CMidiMeasure& measure = Measure(0);
    CMidiNote* note = AddNote(measure, 100, 0);
    ASSERT_NE(note->GetEndEvent(), nullptr);
    EXPECT_EQ(Order(measure), "on@100 off@100") << "a note of no length still ends after it starts";
    // This note ends at 100, the very tick where the note of no length starts and ends, so three
    // events compete for one place.
    AddNote(measure, 0, 100, 62);
    EXPECT_EQ(Order(measure), "on@0 off@100 on@100 off@100")
        << "a later sort keeps the end after its own start; other note-offs lead";
    EXPECT_EQ(measure.GetNextEvent(note)->GetStatusValue(), midiNoteOff);
    EXPECT_EQ(static_cast<CMidiDurationEndEvent*>(measure.GetNextEvent(note))->GetStart(), note);

    // A negative duration means no end event at all, unlike zero. The list goes from four events
    // to three.
    note->SetDuration(-1);
    EXPECT_EQ(note->GetEndEvent(), nullptr);
    EXPECT_EQ(measure.GetEventCount(), 3);

    note->SetDuration(50);
    const MidiId firstEnd = note->GetEndEvent()->GetId();
    // Passing false detaches the note without deleting it, so it can be added again below. Its end
    // event is not kept, and adding the note creates a new one with another id at 100 + 50.
    measure.RemoveEvent(note, false);
    EXPECT_EQ(note->GetEndEvent(), nullptr) << "a detached note frees its end event";
    EXPECT_EQ(measure.GetEventCount(), 2);
    measure.AddEvent(note);
    ASSERT_NE(note->GetEndEvent(), nullptr);
    EXPECT_NE(note->GetEndEvent()->GetId(), firstEnd);
    EXPECT_EQ(note->GetEndEvent()->GetOffset(), 150);
}

TEST_F(MidiNote, WrittenTimeMovesOnlyTheWrittenEndPlayedTimeReplaces)
{
    CMidiMeasure& measure = Measure(0);
    CMidiNote* note = AddNote(measure, 0, 60);
    AddNote(measure, 120, 60, 64);
    const std::string before = Order(measure);
    // The written end follows at 200 + 60, but the list is sorted by played time, which has not
    // changed.
    note->SetWrittenTime(200);
    EXPECT_EQ(note->GetEndEvent()->GetWrittenOffset(), 260);
    EXPECT_EQ(Order(measure), before) << "written values never reorder the played list";
    note->SetTime(150);
    // The new played time takes effect in the list through this call. The end moves along to 150 +
    // 60, behind the other note's end at 180.
    measure.PlaceEvent(note, nullptr);
    EXPECT_EQ(Order(measure), "on@120 on@150 off@180 off@210");
}

TEST_F(MidiNote, TieChainKeepsOneEndEventAtItsLastNote)
{
    CMidiNote* a = AddNote(Measure(0), 0, 480);
    CMidiNote* b = AddNote(Measure(1), 0, 480);
    CMidiNote* c = AddNote(Measure(2), 0, 240);
    a->SetTiedTo(b);
    b->SetTiedTo(c);
    EXPECT_EQ(NoteEndOwners(a), "--E");
    // The tied length is that of the whole chain, 480 + 480 + 240, whichever of its notes is
    // asked.
    for (CMidiNote* note : {a, b, c})
        EXPECT_EQ(note->GetTiedLength(0), 1200);
    EXPECT_EQ(Measure(0).GetEventCount(), 1);

    // Cutting the tie splits the chain in two, and each part needs its own end event.
    b->SetTiedTo(nullptr);
    EXPECT_EQ(NoteEndOwners(a), "-E") << "the first chain's new last note gets an end";
    EXPECT_EQ(NoteEndOwners(c), "E");
    EXPECT_EQ(b->GetEndEvent()->GetOffset(), 480);
}

TEST_F(MidiNote, ScoreNoteChainWithoutLengthHasNoEnd)
{
    // Without score partners a note of zero length does get an end event. The partners set below
    // make the difference.
    CMidiNote* a = AddNote(Measure(0), 480, 0);
    CMidiNote* b = AddNote(Measure(1), 0, 0);
    CScoreSyncObject scoreNotes[2];
    scoreNotes[0].SetMidiPartner(a);
    scoreNotes[1].SetMidiPartner(b);
    a->SetTiedTo(b);
    EXPECT_EQ(NoteEndOwners(a), "--") << "a chain a score note stands for sounds only with a length";
}

TEST_F(MidiNote, MessagesAndExportByMode)
{
    TListedInstrument& instrument = StaffInstrument(0, 3);
    instrument.sound.m_nPort = 2;
    CMidiNote* note = AddNote(Measure(0), 0, 480, 64, &instrument);
    note->SetReleaseVelocity(20, false);
    // The top byte is port 2, the low byte is note-on 0x90 plus channel 3, followed by pitch 64
    // and velocity 100. The note-off differs in status 0x80 and in carrying the release velocity.
    EXPECT_EQ(note->GetShortMessage(1), 0x02000000u | 0x93u | 64u << 8 | 100u << 16);
    EXPECT_EQ(note->GetEndEvent()->GetShortMessage(1), 0x02000000u | 0x83u | 64u << 8 | 20u << 16)
        << "the end event sends the note-off with the release velocity";

    CStandInNoteGroup trill;
    CMidiNote* generated = AddNote(Measure(0), 240, 60, 65);
    generated->SetGenerator(&trill);
    // A note of no length at tick 480 is left out in both modes, while the generated note is left
    // out in mode 1 alone.
    CMidiNote* atEnd = AddNote(Measure(0), 480, 0, 66);
    const struct {
        CMidiTrackEvent* event;
        bool played, written;
    } cases[] = {{note, true, true}, {generated, true, false}, {atEnd, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.event->IsExported(0), c.played) << c.event->GetDescription();
        EXPECT_EQ(c.event->IsExported(1), c.written) << c.event->GetDescription();
    }
    // The group is a local variable and the note stays in the fixture's measure, so the link is
    // cut before the group goes out of scope.
    generated->SetGenerator(nullptr);
}

TEST_F(MidiNote, CountsItsUsesOnTheListEntry)
{
    CRecordingOutputRouter router;
    TListedInstrument& instrument = StaffInstrument(0, 2);
    CMidiNote* note = AddNote(Measure(0), 0, 240);
    // Set while the note already lies in a measure, so the uses are counted right away. The
    // controller below gets its instrument before it is added and is counted just the same.
    note->SetInstrument(&instrument);
    EXPECT_EQ(instrument.eventUses, 1);
    EXPECT_EQ(instrument.noteUses, 1);
    EXPECT_EQ(track.GetNoteUseCount(&instrument), 1);
    EXPECT_FALSE(instrument.allocationPending) << "a note in the document has its channel allocated at once";
    EXPECT_EQ(router.log, "assign;");

    auto* volume = new CMidiControlEvent(midi.NewObjectId(), 7, 100 << 7);
    volume->SetInstrument(&instrument);
    Measure(0).AddEvent(volume);
    EXPECT_EQ(instrument.eventUses, 2);
    EXPECT_EQ(instrument.noteUses, 1) << "a controller is no note user";

    // The controller still uses the entry, so the event count stays at 1 while the note count
    // reaches zero, and it is the note count that asks for a new allocation.
    Measure(0).RemoveEvent(note, true);
    EXPECT_EQ(instrument.eventUses, 1);
    EXPECT_EQ(instrument.noteUses, 0);
    EXPECT_TRUE(instrument.allocationPending) << "the last note leaving waits for a new allocation";
    EXPECT_EQ(track.GetNoteUseCount(&instrument), 0);
}

TEST(MidiNoteNames, PitchNames)
{
    const struct {
        // The octave is the pitch divided by 12 with no offset: 60 gives 5, and 127 is 10 × 12 +
        // 7, hence G-10.
        int pitch;
        const char* name;
    } cases[] = {{60, "C-5"}, {61, "C#-5"}, {64, "E-5"}, {65, "F-5"}, {70, "A#-5"}, {71, "B-5"}, {0, "C-0"}, {127, "G-10"}};
    for (const auto& c : cases)
        EXPECT_STREQ(static_cast<const char*>(FormatMidiPitch(c.pitch)), c.name);
    EXPECT_STREQ(static_cast<const char*>(FormatMidiPitchClass(70)), "A#");
}

TEST(MidiStatusNames, KnownKindsOnly)
{
    EXPECT_STREQ(static_cast<const char*>(CMidiTrackEvent::GetMidiStatusName(247)), "System Exclusive");
    EXPECT_STREQ(static_cast<const char*>(CMidiTrackEvent::GetMidiStatusName(160)), "Poly. key press.");
    // An unknown status gives an empty name, not a placeholder text.
    EXPECT_TRUE(CMidiTrackEvent::GetMidiStatusName(100).IsEmpty());
}

} // namespace
} // namespace jx::test
