// Score edits reach the attached rendition: after each edit of the table
// the flushed rendition equals a fresh attach of the edited score, event
// for event. MIDI edits of events that score items stand behind go to the
// items.
#include "CMidiChannelPressure.h"
#include "CMidiLyricText.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaNumber.h"
#include "CMidiSysExEvent.h"
#include "CMidiControlEvent.h"
#include "CMidiPitchBend.h"
#include "CMidiProgramChange.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CMidiChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CTempoMarkChunk.h"
#include "MidiParamTexts.h"
#include "MidiScoreEdits.h"
#include "Operations/COperationHistory.h"
#include "Support/MidiScoreFixture.h"

#include <functional>
#include <memory>

namespace jx::test {
namespace {

// The slur, pitch and chord cases rely on these two values being different, and the table's edits
// add 2 or 3 to the higher one to get a pitch the measure does not hold yet.
constexpr std::int32_t kLowPitch = 0x88000;
constexpr std::int32_t kHighPitch = 0x88004;

// One score under edit; the table makes one for each edit.
class MidiScoreEdit : public MidiScoreFixture {
public:
    // Two staves of three measures: quarters above, halves below.
    MidiScoreEdit()
    {
        // The score is filled before the attach, so each case starts from a complete rendition and
        // its edit has to travel through the link. Attaching first would test the same path during
        // setup as well.
        BuildPart(2, 3);
        for (std::size_t k = 0; k < 3; ++k) {
            // Beats 0 and 3 take the low pitch, beats 1 and 2 the high one. The last note of a
            // measure therefore has the same pitch as the first note of the next, which lets the
            // tie case join them across the barline.
            for (int beat = 0; beat < 4; ++beat)
                AddChord(Measure(k, 0), kQuarterNote, beat == 3 || beat == 0 ? kLowPitch : kHighPitch);
            for (int half = 0; half < 2; ++half)
                AddChord(Measure(k, 1), kHalfNote, kLowPitch - 8);
        }
        midi.AttachScore(&score);
    }
    // GoogleTest leaves TestBody pure virtual and TEST_F normally supplies it. The empty body
    // makes this class concrete, so the tables can create a fixture for themselves inside a plain
    // TEST.
    void TestBody() override {}

    using MidiScoreFixture::AddChord;
    using MidiScoreFixture::Manager;
    using MidiScoreFixture::Measure;
    using MidiScoreFixture::midi;
    using MidiScoreFixture::score;
    using MidiScoreFixture::transaction;
    using MidiScoreFixture::document;

    // Gives the first note of the chord in voice 0 of the main event at a zero-based index. The
    // event must exist and must hold a chord in that voice: a rest, or an index past the last
    // event, gives a null pointer that is dereferenced here.
    CNoteChunk& Note(std::size_t system, std::size_t staff, std::size_t index)
    {
        CMeasure& measure = Measure(system, staff);
        // Null asks for the first main event, and each further call moves on by one. Index 2 thus
        // takes three calls in all and lands on the third beat of the upper staff.
        CVerticalEventChunk* event = measure.FindNextMainEvent(nullptr);
        for (std::size_t k = 0; k < index; ++k)
            event = measure.FindNextMainEvent(event);
        return *dynamic_cast<CStemChunk*>(event->GetDurationVoice(0))->GetNotes().front();
    }
};

TEST(MidiScoreEdits, TheFlushedRenditionEqualsAFreshAttach)
{
    const struct {
        const char* name;
        // Equality with a fresh attach would also hold for an edit that did nothing. This flag
        // asks for a second check, that the dump differs from the one taken before the edit.
        bool sounds;   // the edit must change what plays
        std::function<void(MidiScoreEdit&)> edit;
    } cases[] = {
        {"insert a note into a chord", true,
         [](MidiScoreEdit& f) {
             // The chord on beat 1 holds 0x88004, so the inserted 0x88006 is a second note beside
             // it and not a duplicate.
             auto& chord = *dynamic_cast<CStemChunk*>(f.Note(0, 0, 1).GetStem());
             CNoteChunk::Insert(f.transaction, chord, kHighPitch + 2);
         }},
        {"insert a chord", true, [](MidiScoreEdit& f) { f.AddChord(f.Measure(2, 1), kQuarterNote); }},
        {"delete a note", true, [](MidiScoreEdit& f) { f.Note(1, 0, 2).Delete(f.transaction, nullptr); }},
        {"move notes by a longer chord", true,
         [](MidiScoreEdit& f) { f.Note(1, 0, 0).GetStem()->SetDurationCode(f.transaction, kHalfNote); }},
        {"pitch", true, [](MidiScoreEdit& f) { f.Note(0, 0, 2).SetPitch(f.transaction, kHighPitch + 3, false); }},
        {"velocity", true, [](MidiScoreEdit& f) { f.Note(2, 1, 1).SetVelocity(f.transaction, 40); }},
        {"tie across the barline", true,
         [](MidiScoreEdit& f) { f.Note(0, 0, 3).TieToNext(f.transaction, false, false); }},
        {"add measures", true, [](MidiScoreEdit& f) { f.Manager().CreateSystem(f.transaction, 1, true); }},
        {"remove measures", true,
         [](MidiScoreEdit& f) { f.Manager().DeleteSystem(*f.Manager().GetSystem(1), false, nullptr); }},
        {"key signature", true,
         [](MidiScoreEdit& f) { f.Measure(1, 0).SetKeySignature(f.transaction, 2, keySharps, false); }},
        {"time signature", true,
         [](MidiScoreEdit& f) { f.Manager().GetSystem(1)->SetTimeSignatureValues(f.transaction, 3, 4); }},
        // Its ends just outside the chords, as the slur tool and the
        // MusicXML import place them.
        {"slur", true,
         [](MidiScoreEdit& f) {
             // The ends lie one unit before the first chord and one unit after the third, so three
             // of the four quarters are under the slur and the last one is outside it.
             const std::int32_t from = f.Note(0, 0, 0).GetStem()->GetVerticalEvent()->GetPosition() - 1;
             const std::int32_t to = f.Note(0, 0, 2).GetStem()->GetVerticalEvent()->GetPosition() + 1;
             CSlurChunkData::Create(f.transaction, f.Measure(0, 0), from, f.Measure(0, 0), to);
         }},
        {"hairpin", true,
         [](MidiScoreEdit& f) {
             // The hairpin starts in one measure and ends in the next, so the edit has to reach
             // the rendition of more than the measure it was inserted into.
             CHairpinChunkData::Insert(f.transaction, f.Measure(1, 0), 1000, f.Measure(2, 0), 6000,
                                       CDynamicCommonChunkData::subtypeGrowing);
         }},
    };
    for (const auto& c : cases) {
        // A new score for each case keeps the edits apart. With a shared one, a difference left by
        // an earlier case would show up under the name of a later one.
        auto fixture = std::make_unique<MidiScoreEdit>();
        const std::string before = DumpRendition(fixture->midi);
        c.edit(*fixture);
        // Edits may leave parts waiting to be brought up to date, so the flush has to come before
        // the dump. The result is kept as text, and the second rendition can then attach to the
        // same score without affecting what is compared.
        fixture->midi.FlushAllParts(true);
        const std::string edited = DumpRendition(fixture->midi);
        CMidi fresh;
        fresh.AttachScore(&fixture->score);
        EXPECT_EQ(edited, DumpRendition(fresh)) << c.name;
        if (c.sounds)
            EXPECT_NE(edited, before) << c.name << " changes what plays";
    }
}

} // namespace
} // namespace jx::test

namespace jx::test {
namespace {

using MidiScorePartnerEdits = MidiScoreFixture;

TEST_F(MidiScorePartnerEdits, EventsOfScoreItemsMoveAndGoThroughTheirItems)
{
    BuildPart(1, 2);
    CPitchBendChunk* bend = CPitchBendChunk::Insert(transaction, Measure(0), transaction.NextId(), 0, 0, 300);
    CControlEvChunk* control = CControlEvChunk::Insert(transaction, Measure(0), transaction.NextId(), 0, 0, 64, 100);
    midi.AttachScore(&score);
    // A pitch bend item has one MIDI partner, while a control item keeps a list of events. That is
    // why the two are fetched in different ways throughout these tests.
    auto* bendEvent = dynamic_cast<CMidiTrackEvent*>(bend->GetMidiPartner());
    ASSERT_NE(bendEvent, nullptr);
    ASSERT_EQ(control->GetControlEvents().size(), 1u);
    auto* controlEvent = dynamic_cast<CMidiTrackEvent*>(control->GetControlEvents().front());

    // A 4/4 measure lasts 480 ticks, so tick 720 lies 240 ticks into the second measure. The item
    // has to change its measure, not just its time.
    bendEvent->ChangeTime(transaction, 480 + 240);
    EXPECT_EQ(bend->GetMeasure(), &Measure(1)) << "the item went to the measure of the tick";
    // The score counts 43008 units to a quarter and the rendition 120 ticks, so 240 ticks become 2
    // * 43008.
    EXPECT_EQ(bend->GetTime(), 2 * 43008);
    // The move makes the item render its event again in the other measure. The pointer from before
    // the move must not be used any further, so the event is asked from the item.
    bendEvent = dynamic_cast<CMidiTrackEvent*>(bend->GetMidiPartner());
    ASSERT_NE(bendEvent, nullptr) << "the item's event in its new measure";
    EXPECT_EQ(bendEvent->GetTime(), 720);

    // This move stays inside the measure: 120 ticks are one quarter, 43008 units in the score. The
    // event is fetched anew here as well.
    controlEvent->ChangeTime(transaction, 120);
    EXPECT_EQ(control->GetControlTime(0), 43008);
    ASSERT_EQ(control->GetControlEvents().size(), 1u);
    controlEvent = dynamic_cast<CMidiTrackEvent*>(control->GetControlEvents().front());
    EXPECT_EQ(controlEvent->GetOffset(), 120);

    CMidiMeasure& first = *midi.GetPart(0)->GetTrack(1)->GetMeasure(0);
    // The count is taken after the move and just before the deletion, so the difference of one
    // belongs to the deletion alone.
    const int events = first.GetEventCount();
    controlEvent->Delete(transaction);
    EXPECT_EQ(Measure(0).FindChunkByTag(CControlEvChunk::kTag), nullptr) << "the item is deleted";
    EXPECT_EQ(first.GetEventCount(), events - 1) << "and its event with it";
}

TEST_F(MidiScorePartnerEdits, AnEventInsertedIntoAScoreMeasureBecomesAnItem)
{
    BuildPart(1, 1);
    midi.AttachScore(&score);
    CMidiMeasure& measure = *midi.GetPart(0)->GetTrack(1)->GetMeasure(0);
    // The model is a loose event without an id that just carries controller, value and time.
    // InsertScorePartner makes a score item from it and returns the event that the item renders,
    // not the model.
    CMidiControlEvent model(kNoMidiId, 7, 90);
    model.SetTimes(240, 240);
    CMidiTrackEvent* event = InsertScorePartner(measure, transaction, model);
    ASSERT_NE(event, nullptr);
    auto* item = dynamic_cast<CControlEvChunk*>(Measure(0).FindChunkByTag(CControlEvChunk::kTag));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetControlNumber(0), 7);
    EXPECT_EQ(item->GetControlValue(0), 90);
    // The model's 240 ticks are two quarters, hence twice 43008 in the item, and the rendered
    // event comes back to offset 240. Both directions of the conversion are covered this way.
    EXPECT_EQ(item->GetControlTime(0), 2 * 43008);
    EXPECT_EQ(event->GetMeasure(), &measure);
    EXPECT_EQ(event->GetOffset(), 240);

    // Null is the answer in two cases: a note, which has to be entered as part of a chord, and a
    // measure with no score measure behind it. Callers must check the result before they use it.
    CMidiNote note(kNoMidiId, 60, 100, 0, 120);
    EXPECT_EQ(InsertScorePartner(measure, transaction, note), nullptr) << "notes come from chords";
    CMidiMeasure loose(kNoMidiId);
    EXPECT_EQ(InsertScorePartner(loose, transaction, model), nullptr);
}

TEST_F(MidiScorePartnerEdits, InsertsAndCopiesIntoAScoreMeasureMakeScoreItems)
{
    BuildPart(1, 1);
    midi.AttachScore(&score);
    CMidiMeasure& measure = *midi.GetPart(0)->GetTrack(1)->GetMeasure(0);

    // This goes through the ordinary MIDI insert, not through InsertScorePartner. In a measure
    // with a score partner it has to end up with a score item all the same, else the event would
    // be missing from the next rendering.
    CMidiControlEvent* control = CMidiControlEvent::Insert(transaction, measure, nullptr, 120, 10, 33);
    ASSERT_NE(control, nullptr);
    auto* item = dynamic_cast<CControlEvChunk*>(Measure(0).FindChunkByTag(CControlEvChunk::kTag));
    ASSERT_NE(item, nullptr) << "the controller is the score's own item";
    EXPECT_EQ(item->GetControlNumber(0), 10);
    EXPECT_EQ(item->GetControlValue(0), 33);
    EXPECT_EQ(control->GetOffset(), 120);

    CMidiPitchBend* bend = CMidiPitchBend::Insert(transaction, measure, nullptr, 0, -200);
    ASSERT_NE(bend, nullptr);
    EXPECT_NE(Measure(0).FindChunkByTag(CPitchBendChunk::kTag), nullptr);
    EXPECT_EQ(bend->GetBend(), -200);

    // A program change copied in stands for the score's program change.
    CMidiProgramChange loose(kNoMidiId);
    // A loose event has no measure, so its copy is where the score comes in. The program number
    // has to arrive twice, in the new item and in the event the item renders.
    loose.SetProgram(41);
    CMidiTrackEvent* copy = loose.InsertCopy(transaction, measure, 240);
    ASSERT_NE(copy, nullptr);
    auto* program = dynamic_cast<CProgramChangeChunk*>(Measure(0).FindChunkByTag(CProgramChangeChunk::kTag));
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->GetProgram(), 41);
    EXPECT_EQ(dynamic_cast<CMidiProgramChange*>(copy)->GetProgram(), 41);
    // The list mixes three static types, and a braced list in a range loop needs one common type.
    // The casts give the first two the base type that the copy already has.
    for (const CMidiTrackEvent* event : {static_cast<CMidiTrackEvent*>(control), static_cast<CMidiTrackEvent*>(bend), copy})
        EXPECT_EQ(event->GetMeasure(), &measure) << "rendered by its item into the measure";
}

TEST_F(MidiScorePartnerEdits, ValueChangesOfScoreItemsEventsGoThroughTheItems)
{
    BuildPart(1, 1);
    CPitchBendChunk* bend = CPitchBendChunk::Insert(transaction, Measure(0), transaction.NextId(), 0, 0, 300);
    CControlEvChunk* control = CControlEvChunk::Insert(transaction, Measure(0), transaction.NextId(), 0, 0, 7, 100);
    CChanPressureChunk* pressure = CChanPressureChunk::Insert(transaction, Measure(0), transaction.NextId(), 0, 0, 20);
    midi.AttachScore(&score);
    auto* bendEvent = dynamic_cast<CMidiPitchBend*>(bend->GetMidiPartner());
    auto* pressureEvent = dynamic_cast<CMidiChannelPressure*>(pressure->GetMidiPartner());
    ASSERT_NE(bendEvent, nullptr);
    ASSERT_NE(pressureEvent, nullptr);
    ASSERT_EQ(control->GetControlEvents().size(), 1u);
    auto* controlEvent = dynamic_cast<CMidiControlEvent*>(control->GetControlEvents().front());
    ASSERT_NE(controlEvent, nullptr);

    bendEvent->ChangeBend(transaction, -1000);
    // The controller number is passed again unchanged, so of the two arguments just the value,
    // from 100 to 55, is a real change.
    controlEvent->ChangeController(transaction, 7, 55);
    pressureEvent->ChangePressure(transaction, 90);
    // The items are checked first because they are what the next rendering reads. A value changed
    // in the event alone would be lost then.
    EXPECT_EQ(bend->GetParam1(), -1000) << "the item holds the value";
    EXPECT_EQ(control->GetControlValue(0), 55);
    EXPECT_EQ(pressure->GetPressure(), 90);
    // The items render their events anew with the values.
    bendEvent = dynamic_cast<CMidiPitchBend*>(bend->GetMidiPartner());
    pressureEvent = dynamic_cast<CMidiChannelPressure*>(pressure->GetMidiPartner());
    ASSERT_NE(bendEvent, nullptr);
    ASSERT_NE(pressureEvent, nullptr);
    EXPECT_EQ(bendEvent->GetBend(), -1000);
    EXPECT_EQ(pressureEvent->GetPressure(), 90);
    EXPECT_EQ(dynamic_cast<CMidiControlEvent*>(control->GetControlEvents().front())->GetValue(), 55);
}

TEST_F(MidiScorePartnerEdits, TextChangesOfScoreItemsEventsGoThroughTheirItems)
{
    BuildPart(1, 1);
    CVerticalEventChunk& syllable = *AddChord(Measure(0), kQuarterNote).GetChord()->GetVerticalEvent();
    // The syllable starts as the end of a word, so the first case below, which expects the word to
    // go on, proves that the separator was really written.
    syllable.SetLyric(CLyricLine("la", kLyricWordEnds, 0), 0);
    CMetaEvChunk* marker =
        CMetaEvChunk::InsertText(&transaction, Measure(0), transaction.NextId(), 6, 0, CString("intro"));
    midi.AttachScore(&score);
    // The partner is looked up on each use because a text change can replace the event. A pointer
    // stored once would outlive the event it was taken for.
    const auto lyricEvent = [&] { return dynamic_cast<CMidiLyricText*>(syllable.GetMidiPartner()); };
    const auto markerEvent = [&] { return dynamic_cast<CMidiMetaText*>(marker->GetMidiPartner()); };
    ASSERT_NE(lyricEvent(), nullptr);
    ASSERT_NE(markerEvent(), nullptr);

    // The syllable keeps the whole text; its last character gives the separator.
    const struct {
        const char* typed;
        const char* stored;
        std::int32_t separator;
        // The played text differs from the stored one for the empty case: the item keeps an
        // underscore, and the event sings nothing. The hyphen of \"tra-\" stays in both, unlike in
        // an inserted lyric, where it is cut off.
        const char* played;
    } cases[] = {{"tra-", "tra-", kLyricWordGoesOn, "tra-"}, {"", "_", kLyricWordGoesOn, ""}, {"lo", "lo", kLyricWordGoesOn, "lo"}};
    for (const auto& c : cases) {
        // The cases run on the same syllable one after another, so each starts from what the one
        // before it stored. The order matters if a case is added.
        lyricEvent()->ChangeText(transaction, CString(c.typed));
        midi.FlushAllParts(true);
        EXPECT_STREQ(syllable.GetLyric(0).m_strText, c.stored) << c.typed;
        EXPECT_EQ(syllable.GetLyric(0).m_nSeparator, c.separator) << c.typed;
        ASSERT_NE(lyricEvent(), nullptr) << c.typed;
        EXPECT_STREQ(lyricEvent()->GetText(), c.played) << c.typed;
    }

    markerEvent()->ChangeText(transaction, CString("verse"));
    midi.FlushAllParts(true);
    // The item holds the five characters as bare bytes with no terminating zero, so the size of
    // the vector is the length of the text.
    EXPECT_EQ(marker->GetData(), (std::vector<std::uint8_t>{'v', 'e', 'r', 's', 'e'})) << "the item holds the text";
    ASSERT_NE(markerEvent(), nullptr);
    EXPECT_STREQ(markerEvent()->GetText(), "verse");
}

TEST_F(MidiScorePartnerEdits, ALyricInsertedIntoAScoreMeasureIsSungByItsVerticalEvent)
{
    BuildPart(1, 2);
    AddChord(Measure(0), kQuarterNote);
    AddChord(Measure(0), kHalfNote);
    midi.AttachScore(&score);
    CMidiTrack& track = *midi.GetPart(0)->GetTrack(1);

    // Tick 150 lies nearest the second chord, which starts at 120.
    CMidiLyricText* lyric = CMidiLyricText::Insert(transaction, *track.GetMeasure(0), 150, "la ");
    ASSERT_NE(lyric, nullptr);
    CVerticalEventChunk* second = Measure(0).FindNextMainEvent(Measure(0).FindNextMainEvent(nullptr));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetMidiPartner(), lyric) << "the syllable's event is the vertical event's";
    EXPECT_STREQ(second->GetLyric(0).m_strText, "la");
    EXPECT_EQ(second->GetLyric(0).m_nSeparator, kLyricWordEnds);
    // The lyric does not keep the tick it was inserted at. It takes over the time and the length
    // of its vertical event: 120 for the start after one quarter, 240 for the half note.
    EXPECT_EQ(lyric->GetOffset(), 120) << "sung at the vertical event's time";
    const MidiLyricEntry entry = lyric->GetLyric();
    EXPECT_STREQ(entry.lyric.m_strText, "la");
    EXPECT_EQ(entry.tick, 120);
    EXPECT_EQ(entry.length, 240) << "as long as the half note";

    // An empty measure gets a vertical event on a whole rest to sing it.
    lyric = CMidiLyricText::Insert(transaction, *track.GetMeasure(1), 0, "lo-");
    ASSERT_NE(lyric, nullptr);
    CVerticalEventChunk* sung = Measure(1).FindNextMainEvent(nullptr);
    ASSERT_NE(sung, nullptr);
    EXPECT_NE(dynamic_cast<CRestChunk*>(sung->GetVoice(0)), nullptr);
    EXPECT_STREQ(sung->GetLyric(0).m_strText, "lo");
    EXPECT_EQ(sung->GetLyric(0).m_nSeparator, kLyricWordGoesOn);

    // The score holds both, so a rendition made afresh sings them too.
    midi.FlushAllParts(true);
    const std::string edited = DumpRendition(midi);
    CMidi fresh;
    fresh.AttachScore(&score);
    EXPECT_EQ(edited, DumpRendition(fresh));
    // The equality above would hold as well if both renditions had lost the syllable of the empty
    // measure, so its presence is checked on its own.
    EXPECT_NE(edited.find("m1 255 @0/0 text 'lo'"), std::string::npos);
}

TEST_F(MidiScorePartnerEdits, ScoreEventsShowAndAreSelectedByTheirVoice)
{
    BuildPart(1, 1);
    CNoteChunk& upper = AddChord(Measure(0), kHalfNote);
    CVerticalEventChunk& event = *upper.GetChord()->GetVerticalEvent();
    // Voices count from 0, so this is the second voice, put into the same vertical event as the
    // upper chord. Both notes start together and can be told apart by voice alone, which the
    // channels 0 and 1 reflect.
    auto* lowerChord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, event, 1, kHalfNote));
    ASSERT_NE(lowerChord, nullptr);
    CNoteChunk& lower = *CNoteChunk::Insert(transaction, *lowerChord, kLowPitch);
    CControlEvChunk::Insert(transaction, Measure(0), transaction.NextId(), 0, 2, 64, 100);
    midi.AttachScore(&score);
    ASSERT_NE(NoteOf(upper), nullptr);
    ASSERT_NE(NoteOf(lower), nullptr);
    EXPECT_EQ(NoteOf(upper)->GetChannel(), 0);
    EXPECT_EQ(NoteOf(lower)->GetChannel(), 1);

    // Voice 2 (bit 1) alone: the lower note, not the upper one; the pedal
    // of voice 3 only with its own bit.
    CMidiMeasure& measure = *midi.GetPart(0)->GetTrack(1)->GetMeasure(0);
    // Bit n of the mask stands for voice n counted from 0: 0x1 for the upper note, 0x2 for the
    // lower one, 0x4 for the pedal inserted with voice 2. The cases have one bit each, so exactly
    // one of the three may be selected.
    const struct {
        unsigned mask;
        bool upper, lower, pedal;
    } cases[] = {{0x2, false, true, false}, {0x1, true, false, false}, {0x4, false, false, true}};
    for (const auto& c : cases) {
        // The selection of the case before has to go first, since otherwise its note could still
        // be selected and be taken for a match of the new mask.
        measure.DeselectAll(true);
        measure.SelectRange(-1, -1, c.mask);
        EXPECT_EQ(NoteOf(upper)->IsSelected(), c.upper) << c.mask;
        EXPECT_EQ(NoteOf(lower)->IsSelected(), c.lower) << c.mask;
        bool pedal = false;
        for (CMidiTrackEvent* e : measure.GetEvents())
            pedal = pedal || (dynamic_cast<CMidiControlEvent*>(e) && e->IsSelected());
        EXPECT_EQ(pedal, c.pedal) << c.mask;
    }
}

TEST_F(MidiScorePartnerEdits, ValueChangesOfScoreMetaAndSysExEventsGoThroughTheirItems)
{
    BuildPart(1, 1);
    AddChord(Measure(0), kQuarterNote);
    // The sequence number is held as two bytes with the high one first, so 5 is stored as 00 05
    // and the change to 9 has to give 00 09.
    CMetaEvChunk* number =
        CMetaEvChunk::Insert(&transaction, Measure(0), transaction.NextId(), midiMetaSequenceNumber, 0, {0x00, 0x05});
    // The status byte F0 is passed apart from the data, while the closing F7 is part of them. New
    // data given to ChangeData have to bring their own F7, as the ones below do.
    CSysExEvChunk* sysex =
        CSysExEvChunk::Insert(transaction, Measure(0), transaction.NextId(), 0xF0, 0, {0x7E, 0x7F, 0xF7});
    CTempoMarkChunk* mark = CTempoMarkChunk::Insert(transaction, Measure(0), 1000, transaction.NextId());
    ASSERT_NE(mark, nullptr);
    // A unit of 4 with no dots is a plain quarter, here 100 to the minute.
    mark->SetTempo(4, 0, 100, true);
    midi.AttachScore(&score);
    auto* numberEvent = dynamic_cast<CMidiMetaNumber*>(number->GetMidiPartner());
    auto* sysexEvent = dynamic_cast<CMidiSysExEvent*>(sysex->GetMidiPartner());
    auto* tempoEvent = dynamic_cast<CMidiTempo*>(mark->GetMidiPartner());
    ASSERT_NE(numberEvent, nullptr);
    ASSERT_NE(sysexEvent, nullptr);
    ASSERT_NE(tempoEvent, nullptr);

    numberEvent->ChangeValue(transaction, 9);
    sysexEvent->ChangeData(transaction, {0x7E, 0x01, 0xF7});
    // MIDI tempo is in microseconds per quarter, so 500000 gives 60000000 / 500000 = 120 quarters
    // a minute, which the mark then shows as its own rate.
    tempoEvent->ChangeTempo(transaction, 500000);
    midi.FlushAllParts(true);
    EXPECT_EQ(number->GetData(), (std::vector<std::uint8_t>{0x00, 0x09})) << "the items hold the values";
    EXPECT_EQ(sysex->GetData(), (std::vector<std::uint8_t>{0x7E, 0x01, 0xF7}));
    EXPECT_EQ(mark->GetQuarterTempo(), 120);
    numberEvent = dynamic_cast<CMidiMetaNumber*>(number->GetMidiPartner());
    tempoEvent = dynamic_cast<CMidiTempo*>(mark->GetMidiPartner());
    ASSERT_NE(numberEvent, nullptr);
    ASSERT_NE(tempoEvent, nullptr);
    EXPECT_EQ(numberEvent->GetValue(), 9u) << "and render their events anew";
    EXPECT_EQ(tempoEvent->GetTempo(), 500000);
}

} // namespace
} // namespace jx::test

namespace jx::test {
namespace {

// The default tempo edited in a MIDI view is the score's: it keeps its
// beat unit, survives the next render and undoes as one step.
TEST_F(MidiScorePartnerEdits, TheDefaultTempoEditedOnTheMidiSideIsTheScores)
{
    COperationHistory history;
    history.SetDocument(&document);
    BuildPart(1, 1);
    AddChord(Measure(0), kQuarterNote);
    score.SetDefaultTempo(transaction, 5, 0, 120);   // eighth = 120, quarter = 60
    midi.AttachScore(&score);
    // The history is handed over after the setup, so Undo meets the tempo change first and does
    // not take back the building of the score.
    transaction.SetHistory(&history);
    CMidiTempo* tempo = midi.GetDefaultTempoEvent();
    ASSERT_NE(tempo, nullptr);
    ASSERT_EQ(tempo->GetBPM(), 60);

    // 90 quarters a minute are 180 eighths. The unit stays 5, the eighth, and the rate takes up
    // the change, going from 120 to 180.
    tempo->ChangeTempo(transaction, 60000000 / 90);
    std::int32_t unit = 0, dots = 0, rate = 0;
    score.GetDefaultTempo(unit, dots, rate);
    EXPECT_EQ(unit, 5);
    EXPECT_EQ(rate, 180);
    // Detaching first is needed because attaching the score that is already attached changes
    // nothing. Without it the old event would be read again, and the test would not show that the
    // score holds the edit.
    midi.AttachScore(nullptr);
    midi.AttachScore(&score);
    ASSERT_NE(midi.GetDefaultTempoEvent(), nullptr);
    EXPECT_EQ(midi.GetDefaultTempoEvent()->GetBPM(), 90) << "a new render keeps the edit";

    // The event on the MIDI side is by now another one than the one edited, from the second
    // attach. The undo still has to bring it back to 60 together with the score.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(score.GetDefaultQuarterTempo(), 60);
    EXPECT_EQ(midi.GetDefaultTempoEvent()->GetBPM(), 60);
}

// Deleting a program change from the score goes through its MIDI event to
// the item; the step must undo and redo with the item and its event.
TEST_F(MidiScorePartnerEdits, ADeletedProgramChangeComesBackWithItsEventOnUndo)
{
    COperationHistory history;
    history.SetDocument(&document);
    BuildPart(1, 2);
    AddChord(Measure(0), kQuarterNote);
    CProgramChangeChunk::Insert(transaction, Measure(0), transaction.NextId(), 0, 0, 41);
    midi.AttachScore(&score);
    transaction.SetHistory(&history);
    const std::string before = DumpRendition(midi);

    auto* item = dynamic_cast<CProgramChangeChunk*>(Measure(0).FindChunkByTag(CProgramChangeChunk::kTag));
    ASSERT_NE(item, nullptr);
    auto* event = dynamic_cast<CMidiTrackEvent*>(item->GetMidiPartner());
    ASSERT_NE(event, nullptr);
    // Begin and End put the deletion of the event and of the item behind it into one step, so a
    // single Undo has to bring both back.
    transaction.Begin(0);
    event->Delete(transaction);
    transaction.End();
    midi.FlushAllParts(true);
    EXPECT_EQ(Measure(0).FindChunkByTag(CProgramChangeChunk::kTag), nullptr);
    const std::string deleted = DumpRendition(midi);
    // Proves that the program change was part of the dump at all. Without this the comparisons
    // after Undo and Redo could pass on a rendition that never contained it.
    EXPECT_NE(deleted, before);

    ASSERT_TRUE(history.Undo());
    midi.FlushAllParts(true);
    EXPECT_NE(Measure(0).FindChunkByTag(CProgramChangeChunk::kTag), nullptr);
    EXPECT_EQ(DumpRendition(midi), before);
    ASSERT_TRUE(history.Redo());
    midi.FlushAllParts(true);
    EXPECT_EQ(DumpRendition(midi), deleted);
    transaction.SetHistory(nullptr);
}

} // namespace
} // namespace jx::test

namespace jx::test {
namespace {

using MidiScoreTrackDelete = MidiScoreFixture;

TEST_F(MidiScoreTrackDelete, AStaffTrackGoesWithItsStaffInOneStepAndTheScoreIsLaidOutAgain)
{
    COperationHistory history;
    history.SetDocument(&document);
    CSystemManager& manager = BuildPart(2, 2);
    AddChord(Measure(0, 0), kQuarterNote);
    AddChord(Measure(1, 1), kHalfNote, 0x88004);
    // The views are given to the rendition so that its layout requests end up in their log, which
    // is read further down.
    midi.SetDocument(&document, &views);
    midi.AttachScore(&score);
    transaction.SetHistory(&history);
    const std::string before = DumpRendition(midi);
    CMidiPart& part = *midi.GetPart(0);
    const int tracks = part.GetTrackCount(false);
    CMidiTrack* lower = nullptr;
    // The track is looked for by its staff, so the test does not depend on where the initial track
    // stands in the part.
    for (int t = 0; t < tracks; ++t)
        if (part.GetTrack(t)->GetStaff() == manager.GetStaff(1))
            lower = part.GetTrack(t);
    ASSERT_NE(lower, nullptr);

    // Setup may have written to the log as well. Emptied here, it shows what the deletion itself
    // asked for.
    views.log.clear();
    lower->Delete(transaction);
    EXPECT_EQ(manager.GetStaffCount(), 1u) << "the staff went";
    EXPECT_EQ(part.GetTrackCount(false), tracks - 1) << "and its track with it";
    EXPECT_NE(views.log.find("relayout all"), std::string::npos) << views.log;
    midi.FlushAllParts(true);
    const std::string deleted = DumpRendition(midi);
    EXPECT_NE(deleted, before);

    ASSERT_TRUE(history.Undo()) << "one step";
    midi.FlushAllParts(true);
    EXPECT_EQ(manager.GetStaffCount(), 2u);
    EXPECT_EQ(DumpRendition(midi), before);
    // The one Undo has brought back both staff and track, and nothing else is recorded. A deletion
    // split into two steps would leave one of them here.
    EXPECT_FALSE(history.CanUndo()) << "the deletion was one step";
    ASSERT_TRUE(history.Redo());
    midi.FlushAllParts(true);
    EXPECT_EQ(DumpRendition(midi), deleted);
    transaction.SetHistory(nullptr);
}

TEST_F(MidiScoreTrackDelete, OnlyAScorePartIsLaidOutAgain)
{
    BuildPart(1, 1);
    midi.SetDocument(&document, &views);
    midi.AttachScore(&score);
    // The log is compared as a whole below, so it has to be empty before the call. That comparison
    // also shows that nothing but this one part was laid out, and an entry ends with a space.
    views.log.clear();
    midi.GetPart(0)->RelayoutScorePart();
    EXPECT_EQ(views.log, "relayout part " + std::to_string(score.GetPart(0)->GetNumber()) + " ");

    CMidi free;
    free.SetDocument(&document, &views);
    // A part made this way has no score part behind it, and the rendition has no score. Both
    // layout calls must then do nothing, even though the views are there to take the request.
    free.InsertNewPart(0);
    views.log.clear();
    free.GetPart(0)->RelayoutScorePart();
    free.RelayoutScore();
    EXPECT_EQ(views.log, "") << "a MIDI-only document has no score to lay out";
}

} // namespace
} // namespace jx::test

namespace jx::test {
namespace {

// Edits of a MIDI measure that go to the score measure behind it, recorded.
class MidiScoreMeasureEdits : public MidiScoreFixture {
protected:
    // The history learns its document here but is not yet given to the transaction. Each test does
    // that after building its score, which keeps the setup out of the steps it counts.
    MidiScoreMeasureEdits()
    {
        history.SetDocument(&document);
        midi.SetDocument(&document, &views);
    }
    // Members of this class are destroyed before those of the base, so the history goes first. The
    // transaction, which lives in the base, has to let go of it before that.
    ~MidiScoreMeasureEdits() override { transaction.SetHistory(nullptr); }

    // Index 1 is the track of the first staff, after the initial track. It can be called after
    // AttachScore, as the part does not exist before, and takes a zero-based system index.
    CMidiMeasure& Rendered(int system) { return *midi.GetPart(0)->GetTrack(1)->GetMeasure(system); }

    COperationHistory history;
};

TEST_F(MidiScoreMeasureEdits, AMidiInsertIntoARepeatingMeasureEndsTheScoresRepeatInItsStep)
{
    BuildPart(1, 2);
    AddChord(Measure(0), kQuarterNote);
    Measure(1).SetRepeatLastDirect(true);
    midi.AttachScore(&score);
    transaction.SetHistory(&history);
    CMidiMeasure& repeating = Rendered(1);
    ASSERT_TRUE(repeating.IsRepeatPrevious());

    // The lyric is put into the MIDI measure without a score item, yet the score measure has to
    // change: as long as it repeats the one before, a rendering would replace the lyric with the
    // repeated content.
    ASSERT_NE(CMidiLyricText::InsertMidiOnly(transaction, repeating, 0, "la "), nullptr);
    EXPECT_FALSE(Measure(1).IsRepeatLast()) << "else the next rendering repeats the measure before again";
    midi.FlushAllParts(true);
    EXPECT_FALSE(repeating.IsRepeatPrevious());
    ASSERT_TRUE(history.Undo());
    EXPECT_FALSE(history.CanUndo()) << "one step";
    EXPECT_TRUE(Measure(1).IsRepeatLast());
    // Read without another flush, so the undo itself has to restore the flag of the MIDI measure
    // along with that of the score measure.
    EXPECT_TRUE(repeating.IsRepeatPrevious());
}


// Steps that empty measures of a staff whose key stays in force: the
// rendition after each step, its undo and its redo plays what a rendition
// made afresh from the same score plays, the key included.
TEST(MidiScoreEmptyingSteps, UndoAndRedoLeaveWhatAFreshRenditionPlays)
{
    const struct {
        const char* name;
        std::function<void(MidiScoreEdit&)> edit;
    } cases[] = {
        {"empty and hide", [](MidiScoreEdit& f) { f.Measure(1, 0).DeleteContents(f.transaction, true); }},
        {"repeat the last measure", [](MidiScoreEdit& f) { f.Measure(2, 0).MakeRepeatLast(f.transaction); }},
        {"clear the staff", [](MidiScoreEdit& f) { f.Manager().GetStaff(0)->ClearContent(f.transaction); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = std::make_unique<MidiScoreEdit>();
        // The key is set and flushed before the history is connected. It is thus part of the
        // starting state that Undo has to return to, and the steps below cannot undo it.
        f->Measure(1, 0).SetKeySignature(f->transaction, 2, keySharps, false);
        f->midi.FlushAllParts(true);
        COperationHistory history;
        history.SetDocument(&f->document);
        f->transaction.SetHistory(&history);
        const std::string before = DumpRendition(f->midi);
        f->transaction.Begin(0);
        c.edit(*f);
        f->transaction.End();
        f->midi.FlushAllParts(true);
        const std::string edited = DumpRendition(f->midi);
        EXPECT_NE(edited, before);
        ASSERT_TRUE(history.Undo());
        f->midi.FlushAllParts(true);
        EXPECT_EQ(DumpRendition(f->midi), before);
        ASSERT_TRUE(history.Redo());
        f->midi.FlushAllParts(true);
        EXPECT_EQ(DumpRendition(f->midi), edited);
        // The history is local to the loop body and declared after the fixture, so it is destroyed
        // first. The transaction must not keep a pointer to it.
        f->transaction.SetHistory(nullptr);
        CMidi fresh;
        // The score is in its edited state again after the Redo, so a rendition made now can be
        // compared with the dump taken right after the edit. Made before the Undo, it could not
        // vouch for the state that Redo leaves.
        fresh.AttachScore(&f->score);
        EXPECT_EQ(DumpRendition(fresh), edited);
    }
}

TEST_F(MidiScoreMeasureEdits, TheScoreMeasurePutsItsVoicesInOrderAsPartOfTheStep)
{
    // A lone chord written in voice 3 belongs in the first voice.
    BuildPart(1, 1);
    CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, Measure(0), 1000);
    auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 2, kQuarterNote));
    ASSERT_NE(chord, nullptr);
    CNoteChunk::Insert(transaction, *chord, 0x88000);
    midi.AttachScore(&score);
    transaction.SetHistory(&history);
    // Attaching leaves the voices as they were written. The chord is still in voice 2, so the move
    // to voice 0 below is the work of NormalizeScoreVoices.
    ASSERT_EQ(chord->GetVoice(), 2);

    transaction.Begin(kIdsStepVoice);
    Rendered(0).NormalizeScoreVoices(transaction);
    transaction.End();
    EXPECT_EQ(chord->GetVoice(), 0);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(chord->GetVoice(), 2);

    // This rendition has no score, so its measure has no partner whose voices could be ordered.
    // The call has to return without recording a step, and an unchanged undo count shows it.
    CMidi free;
    CMidiPart& part = *free.InsertNewPart(0);
    part.AppendSystem(true);
    const int steps = history.GetUndoCount();
    part.GetFirstTrack()->GetMeasure(0)->NormalizeScoreVoices(transaction);
    EXPECT_EQ(history.GetUndoCount(), steps) << "a measure of MIDI data has no score voices";
}

} // namespace
} // namespace jx::test
