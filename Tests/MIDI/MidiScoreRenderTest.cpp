// Score items rendered into MIDI events: notes clipped to their measure,
// ties across barlines, controller changes, tempo, lyrics and keys.
#include "CMidiArticulationGroup.h"
#include "CMidiControlEvent.h"
#include "CMidiLyricText.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiMetaText.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CMidiChunk.h"
#include "Items/IControlChange.h"
#include "MidiScoreRender.h"
#include "MidiScoreSync.h"
#include "Support/MidiScoreFixture.h"

namespace jx::test {
namespace {

using MidiScoreRender = MidiScoreFixture;

// An item that stands in no measure.
class CLooseItem : public CMeasureChunk {
public:
    // RenderControlChanges and RenderTempoEvent are given the MIDI measure as an argument, so the
    // tests can pass them an item that no score measure holds.
    explicit CLooseItem(ScoreId id) : CMeasureChunk(id, MakeScoreTag("lose")) {}
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    int GetToolId(CChunkBox*) override { return 0; }
};

TEST_F(MidiScoreRender, NotesKeepTheirWrittenAndPlayedTimesWithinTheMeasure)
{
    BuildPart(1, 1);
    CMeasure& measure = Measure(0);
    // Three quarters take ticks 0 to 360 of 480. The half note that follows would run to 600, so
    // 120 of its 240 ticks fit.
    for (int k = 0; k < 3; ++k)
        AddChord(measure, kQuarterNote);
    CNoteChunk& half = AddChord(measure, kHalfNote);
    midi.AttachScore(&score);
    const CMidiNote* note = NoteOf(half);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetOffset(), 360);
    EXPECT_EQ(note->GetWrittenOffset(), 360);
    EXPECT_EQ(note->GetDuration(), 120) << "cut at the barline";
    // The written duration is cut as well; it does not keep the 240 ticks of a half note.
    EXPECT_EQ(note->GetWrittenDuration(), 120);
    EXPECT_EQ(note->GetScorePartner(), &half);
    EXPECT_EQ(note->GetMeasure()->GetScorePartner(), &measure);
    // GetMidiSpan returns the length and hands the start back through its last argument; both must
    // agree with the event that was rendered.
    std::int64_t start = 0;
    EXPECT_EQ(GetMidiSpan(*half.GetStem(), *note->GetMeasure(), start), 120);
    EXPECT_EQ(start, 360);
}

TEST_F(MidiScoreRender, ANoteAtTheMeasureEndHasNoLength)
{
    BuildPart(1, 1);
    for (int k = 0; k < 4; ++k)
        AddChord(Measure(0), kQuarterNote);
    // A fifth quarter in a measure of four starts at 4 * 120 = 480, exactly on the barline. It
    // still gets a MIDI note, but one of zero length, so callers must cope with a duration of 0.
    CNoteChunk& late = AddChord(Measure(0), kQuarterNote);
    midi.AttachScore(&score);
    ASSERT_NE(NoteOf(late), nullptr);
    EXPECT_EQ(NoteOf(late)->GetOffset(), 480);
    EXPECT_EQ(NoteOf(late)->GetDuration(), 0);
    std::int64_t start = 0;
    EXPECT_EQ(GetMidiSpan(*late.GetStem(), *NoteOf(late)->GetMeasure(), start), 0);
    EXPECT_EQ(start, 480);
}

// Within a step a changed measure renders at the step's end. A note added
// before then brings the measure's other notes to what the score now says:
// a chord put before them pushes the last one to the barline, where it
// sounds no more and its end goes.
TEST_F(MidiScoreRender, ANoteAddedInAStepMeetsTheMeasuresNotesAsTheScoreNowHasThem)
{
    BuildPart(1, 1);
    std::vector<CNoteChunk*> notes;
    for (int k = 0; k < 4; ++k)
        notes.push_back(&AddChord(Measure(0), kQuarterNote));
    midi.AttachScore(&score);
    ASSERT_EQ(NoteOf(*notes.back())->GetDuration(), 120);
    // The event, its chord and the chord's note are inserted parent first inside one step.
    // Position 500 puts them ahead of the four chords already there.
    transaction.Begin(1);
    CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, Measure(0), 500);
    auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, kQuarterNote));
    ASSERT_NE(chord, nullptr);
    CNoteChunk* first = CNoteChunk::Insert(transaction, *chord, 0x8A000);
    ASSERT_NE(first, nullptr);
    transaction.End();
    ASSERT_NE(NoteOf(*first), nullptr);
    EXPECT_EQ(NoteOf(*first)->GetOffset(), 0);
    // Every old chord moves by the new quarter: the first from 0 to 120, the last from 360 to 480,
    // where no time is left for it.
    EXPECT_EQ(NoteOf(*notes.front())->GetOffset(), 120);
    EXPECT_EQ(NoteOf(*notes.back())->GetOffset(), 480);
    EXPECT_EQ(NoteOf(*notes.back())->GetDuration(), 0);
}

TEST_F(MidiScoreRender, NothingRendersWhileTheLinkIsOff)
{
    BuildPart(1, 1);
    CNoteChunk& chunk = AddChord(Measure(0), kQuarterNote);
    midi.AttachScore(&score);
    CMidiMeasure& measure = *NoteOf(chunk)->GetMeasure();
    const int events = measure.GetEventCount();
    // The pause acts through its lifetime, so it must be declared before the calls it is to cover
    // and holds until the test ends.
    CMidiScoreSyncPause pause;
    // With its partner gone the chunk would need a new event. The null result and the unchanged
    // count together show that none was made, and that detaching left the old event in the
    // measure.
    chunk.DetachPartner();
    EXPECT_EQ(RenderMidiNote(chunk, measure, nullptr), nullptr);
    EXPECT_EQ(measure.GetEventCount(), events);
}

TEST_F(MidiScoreRender, NotesOfOneKeyMeetingAtTheBarlineAreTied)
{
    BuildPart(1, 2);
    // Filling the measure makes the last quarter run from 360 to 480, so it ends exactly where the
    // first chord of the next measure begins.
    for (int k = 0; k < 3; ++k)
        AddChord(Measure(0), kQuarterNote);
    CNoteChunk& last = AddChord(Measure(0), kQuarterNote);
    CNoteChunk& same = AddChord(Measure(1), kQuarterNote);
    CNoteChunk& other = AddChord(Measure(1), kQuarterNote, 0x88003);
    CNoteChunk& later = AddChord(Measure(1), kQuarterNote);
    midi.AttachScore(&score);

    LinkMidiTie(last, same);
    EXPECT_EQ(NoteOf(last)->GetTiedTo(), NoteOf(same));
    EXPECT_TRUE(AreMidiNotesTied(*NoteOf(last), *NoteOf(same)));
    // The tie is stored in the earlier note, yet it is removed by naming the later one, which has
    // to find its way back.
    UnlinkMidiTie(same);
    EXPECT_EQ(NoteOf(last)->GetTiedTo(), nullptr);

    // Guards the next check: if both notes had the same pitch, a missing tie would prove nothing
    // about different keys.
    ASSERT_NE(NoteOf(same)->GetPitch(), NoteOf(other)->GetPitch());
    LinkMidiTie(same, other);
    EXPECT_EQ(NoteOf(same)->GetTiedTo(), nullptr) << "another key is no tie";
    // This note has the right pitch and stands in the right measure, but it is the third chord
    // there and starts at offset 240.
    EXPECT_FALSE(AreMidiNotesTied(*NoteOf(last), *NoteOf(later))) << "the next measure, but not at its start";
}

// Controller changes of a test item; values as set.
class CTestControlChanges : public IControlChange {
public:
    struct Change {
        // The time is in score units, 43008 to a quarter, while the rendered events count ticks.
        int number, value, time;
    };
    int GetControlCount() const override { return static_cast<int>(changes.size()); }
    int GetControlVoice(int) const override { return -1; }
    // The index goes straight into the vector, so it must lie below GetControlCount().
    int GetControlNumber(int index) const override { return changes[static_cast<std::size_t>(index)].number; }
    int GetControlValue(int index) const override { return changes[static_cast<std::size_t>(index)].value; }
    // The setters discard what they are given; a test changes the list directly and renders again.
    void SetControlValue(CEditTransaction&, int, int) override {}
    int GetControlTime(int index) const override { return changes[static_cast<std::size_t>(index)].time; }
    void SetControlTime(CEditTransaction&, CSystem*, int, int) override {}
    std::vector<Change> changes;
};

TEST_F(MidiScoreRender, ControllerChangesKeepOneEventEach)
{
    BuildPart(1, 1);
    midi.AttachScore(&score);
    CMidiMeasure& measure = *midi.GetPart(0)->GetTrack(1)->GetMeasure(0);
    CLooseItem item(500);
    CTestControlChanges pedal;
    // Both changes carry the value 200 so that the width alone makes the difference: seven bits
    // leave 200 - 128 = 72, while fourteen bits hold 200 unchanged.
    pedal.changes = {{64, 200, 0}, {7, 200, 43008}};
    RenderControlChanges(item, pedal, measure, nullptr);
    ASSERT_EQ(pedal.GetControlEvents().size(), 2u);
    auto* down = dynamic_cast<CMidiControlEvent*>(pedal.GetControlEvents()[0]);
    auto* volume = dynamic_cast<CMidiControlEvent*>(pedal.GetControlEvents()[1]);
    EXPECT_EQ(down->GetValue(), 72) << "seven bits for controller 64";
    EXPECT_EQ(volume->GetValue(), 200) << "fourteen bits for controller 7";
    EXPECT_EQ(volume->GetOffset(), 120);
    EXPECT_EQ(down->GetMeasure(), &measure);

    // Rendering a shorter list must drop the surplus event from the item's own list and from the
    // measure. The count over the measure's events below checks the second part, which the list
    // alone would not show.
    pedal.changes.pop_back();
    RenderControlChanges(item, pedal, measure, nullptr);
    EXPECT_EQ(pedal.GetControlEvents().size(), 1u);
    int controllers = 0;
    for (const CMidiTrackEvent* event : measure.GetEvents())
        controllers += event->GetStatusValue() == midiControlChange;
    EXPECT_EQ(controllers, 1) << "the second event is deleted";

    pedal.changes = {};
    RenderControlChanges(item, pedal, measure, nullptr);
    EXPECT_TRUE(pedal.GetControlEvents().empty());
}

TEST_F(MidiScoreRender, TempoItemsGiveQuarterTempos)
{
    // The first argument is the note value, where 4 is a quarter and 3 a half, and the second
    // counts the dots. A dotted quarter lasts 1.5 quarters, so 60 of them make 90 quarters a
    // minute; a half lasts 2, which gives 120.
    EXPECT_EQ(QuarterTempo(4, 1, 60), 90) << "60 dotted quarters a minute";
    EXPECT_EQ(QuarterTempo(3, 0, 60), 120);
    // The inverse of the first line: 90 / 1.5 = 60.
    EXPECT_EQ(BeatTempo(90, 4, 1), 60);
    BuildPart(1, 1);
    midi.AttachScore(&score);
    CMidiMeasure& measure = *midi.GetPart(0)->GetTrack(1)->GetMeasure(0);
    CLooseItem item(501);
    CMidiTempo* tempo = RenderTempoEvent(item, 2 * 43008, QuarterTempo(4, 1, 60), measure, nullptr);
    ASSERT_NE(tempo, nullptr);
    // Tempo is stored as microseconds per quarter: 60000000 / 90 = 666666.67, with the fraction
    // cut off.
    EXPECT_EQ(tempo->GetTempo(), 666666);
    EXPECT_EQ(tempo->GetOffset(), 240);
    EXPECT_EQ(item.GetMidiPartner(), tempo);
    // The item remembers its event as its partner, so a second render changes that event instead
    // of adding another.
    EXPECT_EQ(RenderTempoEvent(item, 0, 120, measure, nullptr), tempo) << "the partner is updated";
    EXPECT_EQ(tempo->GetTempo(), 500000);
}

TEST_F(MidiScoreRender, LyricsCarryTheirSeparator)
{
    const struct {
        const char* text;
        std::int32_t separator;
        const char* played;
    } cases[] = {{"la", kLyricWordGoesOn, "la"}, {"la", kLyricWordEnds, "la "}, {"_", kLyricWordEnds, ""},
                 {"la", kLyricHeld, "la"}};
    // A space is added where a word ends, so that syllables read as text when joined. A lone
    // underscore plays as nothing, without a space even at a word's end.
    for (const auto& c : cases) {
        const CLyricLine line(c.text, c.separator, 0);
        EXPECT_EQ(LyricEventText(line), c.played) << c.text << " " << c.separator;
    }

    BuildPart(1, 1);
    AddChord(Measure(0), kQuarterNote);
    CVerticalEventChunk& event = *Measure(0).FindNextMainEvent(nullptr);
    event.SetLyric(CLyricLine("la", kLyricWordEnds, 0), 0);
    midi.AttachScore(&score);
    // The syllable belongs to the vertical event, not to a note, so the MIDI text is the partner
    // of that event.
    auto* lyric = dynamic_cast<CMidiMetaText*>(event.GetMidiPartner());
    ASSERT_NE(lyric, nullptr);
    EXPECT_EQ(lyric->GetText(), "la ");
    EXPECT_EQ(lyric->GetType(), 5);
    EXPECT_NE(dynamic_cast<CMidiLyricText*>(lyric), nullptr) << "a syllable the lyric views can read";
    // The measure is taken from the lyric now, because the next edit removes the lyric event and
    // its pointer must not be used afterwards.
    CMidiMeasure& measure = *lyric->GetMeasure();
    event.SetLyric(CLyricLine(), 0);
    EXPECT_EQ(event.GetMidiPartner(), nullptr) << "an empty line takes its event away";
    for (const CMidiTrackEvent* left : measure.GetEvents())
        EXPECT_EQ(dynamic_cast<const CMidiMetaText*>(left), nullptr);
    // Rendering an empty line directly also makes no event and returns null.
    EXPECT_EQ(RenderLyric(event, measure, nullptr), nullptr);
}

TEST_F(MidiScoreRender, TheKeyBecomesTheTracksKeyEvent)
{
    BuildPart(1, 2);
    Measure(1).SetKeySignature(transaction, 3, keyFlats, false);
    midi.AttachScore(&score);
    const CMidiSystem& column = *midi.GetPart(0)->GetSystem(1);
    const CMidiMetaKeySignature* key = column.GetKeySignature(1);
    ASSERT_NE(key, nullptr);
    // MIDI counts flats as negative sharps, so three flats become -3.
    EXPECT_EQ(key->GetSharps(), -3);
}

TEST_F(MidiScoreRender, AMinorModeSetOnTheMidiSideOutlivesTheNextRender)
{
    BuildPart(1, 3);
    Measure(1).SetKeySignature(transaction, 3, keyFlats, false);
    midi.AttachScore(&score);
    CMidiPart& part = *midi.GetPart(0);
    auto* key = part.GetSystem(1)->GetKeySignature(1);
    ASSERT_NE(key, nullptr);
    // Mode 1 is minor in a MIDI key signature. It is set on the event alone, so the render below
    // meets a mode that did not come from the score.
    key->SetMode(1);
    // Both columns are rendered because each can go wrong in its own way: the first could reset
    // the mode, and the second, which inherits the key, could add a key event of its own.
    for (int column = 1; column < 3; ++column) {
        CMidiMeasure& measure = *part.GetSystem(column)->GetMeasure(1);
        RenderMidiMeasure(Measure(column), measure);
    }
    // The key is fetched again, since the render may have replaced the event.
    key = part.GetSystem(1)->GetKeySignature(1);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetSharps(), -3);
    EXPECT_EQ(key->GetMode(), 1) << "C minor stays minor";
    EXPECT_EQ(part.GetSystem(2)->GetMeasure(1)->FindNextEvent(nullptr, midiMeta, midiMetaKeySignature), nullptr)
        << "the key in force is not repeated in major";
}

TEST_F(MidiScoreRender, MetaItemsBecomeEventsOfTheirType)
{
    BuildPart(1, 1);
    CMetaEvChunk* marker = CMetaEvChunk::InsertText(&transaction, Measure(0), transaction.NextId(), 6, 43008,
                                                    CString("coda"));
    // The tempo item holds its value as three bytes, highest first: 0x07A120 is 500000
    // microseconds per quarter, or 120 BPM.
    CMetaEvChunk* tempo =
        CMetaEvChunk::Insert(&transaction, Measure(0), transaction.NextId(), midiMetaTempo, 0, {0x07, 0xA1, 0x20});
    CMetaEvChunk* syllable =
        CMetaEvChunk::InsertText(&transaction, Measure(0), transaction.NextId(), 5, 0, CString("la"));
    CMetaEvChunk* end = CMetaEvChunk::Insert(&transaction, Measure(0), transaction.NextId(), midiMetaEndOfTrack, 0, {});
    midi.AttachScore(&score);
    EXPECT_NE(dynamic_cast<CMidiLyricText*>(syllable->GetMidiPartner()), nullptr);
    // The item does get a partner, but a general meta event; were it a real end-of-track event,
    // the track would have a second end.
    EXPECT_EQ(dynamic_cast<CMidiMetaEOT*>(end->GetMidiPartner()), nullptr) << "the track keeps its own end";
    ASSERT_NE(dynamic_cast<CMidiMetaEvent*>(end->GetMidiPartner()), nullptr);
    auto* text = dynamic_cast<CMidiMetaText*>(marker->GetMidiPartner());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetType(), 6);
    EXPECT_EQ(text->GetText(), "coda");
    EXPECT_EQ(text->GetOffset(), 120);
    auto* event = dynamic_cast<CMidiTempo*>(tempo->GetMidiPartner());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetTempo(), 500000);
    // Rendering from the score again updates the same event, so the pointer stays valid.
    EXPECT_EQ(ResyncFromScore(*event), event);
}

TEST_F(MidiScoreRender, AnArticulationGroupTakesItsChordsNotesAndMeasure)
{
    BuildPart(1, 2);
    CNoteChunk& low = AddChord(Measure(0), kQuarterNote);
    auto& chord = *dynamic_cast<CStemChunk*>(low.GetStem());
    // A second note in the same chord, so that the group has two members but one measure, which
    // must not be listed twice.
    CNoteChunk& high = *CNoteChunk::Insert(transaction, chord, 0x88004);
    CNoteChunk& other = AddChord(Measure(1), kQuarterNote);
    midi.AttachScore(&score);
    CMidiArticulationGroup group(midiGroupStaccato);
    group.SetChord(&chord);
    ASSERT_EQ(group.GetMembers().size(), 2u);
    EXPECT_EQ(group.GetMeasures(), (std::vector<CMidiMeasure*>{NoteOf(low)->GetMeasure()}));
    EXPECT_EQ(group.GetStartTime(), 0);
    // CollectMeasures fills a list the caller supplies, starting here from an empty one.
    std::vector<CMidiMeasure*> measures;
    group.CollectMeasures(measures);
    EXPECT_EQ(measures, group.GetMeasures());

    // The measure comes from the chord as well as from the members, so it stays after both notes
    // have left the group.
    group.RemoveMember(*NoteOf(low));
    group.RemoveMember(*NoteOf(high));
    EXPECT_EQ(group.GetMeasures().size(), 1u) << "the chord keeps its measure";
    // Setting another chord replaces the former members and measure instead of adding to them.
    group.SetChord(dynamic_cast<CStemChunk*>(other.GetStem()));
    EXPECT_EQ(group.GetMeasures(), (std::vector<CMidiMeasure*>{NoteOf(other)->GetMeasure()}));
    EXPECT_EQ(group.GetMembers(), (std::vector<CMidiTrackEvent*>{NoteOf(other)}));
    // A null chord empties the group and also clears the note's own record of it, so the link is
    // undone from both sides.
    group.SetChord(nullptr);
    EXPECT_TRUE(group.GetMeasures().empty());
    EXPECT_FALSE(NoteOf(other)->HasGroups());
}

} // namespace
} // namespace jx::test
