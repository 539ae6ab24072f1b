// A score plays its marks: after the attach and after edits the rendition
// carries what staccato, trills, hairpins and fermatas do to the notes, and
// undo gives the rendition back as it was.
#include "CMidiControlEvent.h"
#include "CMidiMetaEvent.h"
#include "CScoreMidiLink.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CStemArticulations.h"
#include "Items/CTrillChunk.h"
#include "Operations/COpLongChunk.h"
#include "Operations/COperationHistory.h"
#include "Options/IPropertiesOwner.h"
#include "Support/MidiScoreFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace jx::test {
namespace {

// The articulation type that MarkScore and the modulation test hand to SetArticulation; the first
// test reads it back as a quarter played for 60 ticks of its 120.
constexpr int kStaccato = 1;

// Two measures of quarters C D E F on one staff, under undo.
class MidiScoreMarks : public MidiScoreFixture {
protected:
    // The chords are built before the transaction gets its history, so they are not undo steps. A
    // test that undoes everything therefore stops at eight plain chords, not at an empty score.
    MidiScoreMarks()
    {
        history.SetDocument(&document);
        BuildPart(1, 2);
        for (std::size_t k = 0; k < 2; ++k)
            for (int step : {0, 1, 2, 3})
                AddChord(Measure(k), kQuarterNote, 0x88000 + step);
        transaction.SetHistory(&history);
    }
    // The history is a member of this class and dies before the base fixture's transaction, so the
    // transaction must let go of it first.
    ~MidiScoreMarks() override { transaction.SetHistory(nullptr); }

    // Walks the main events from the start of the measure. The index must name a chord that
    // exists, 0 to 3 here, because neither the event nor the cast is checked before it is
    // dereferenced.
    CStemChunk& Chord(std::size_t system, int index)
    {
        CVerticalEventChunk* event = Measure(system).FindNextMainEvent(nullptr);
        for (int k = 0; k < index; ++k)
            event = Measure(system).FindNextMainEvent(event);
        return *dynamic_cast<CStemChunk*>(event->GetDurationVoice(0));
    }
    // Looks the note up again at each call, so a test need not hold a pointer across an edit or an
    // undo. The result can be null, which is why tests assert it before the first use.
    CMidiNote* Played(std::size_t system, int index) { return NoteOf(*Chord(system, index).GetFirstNote()); }
    // Track 1 carries the notes of the staff; the tempo events are read from track 0 instead.
    CMidiMeasure& MidiMeasure(std::size_t system) { return *midi.GetPart(0)->GetTrack(1)->GetMeasure(system); }

    // Everything between Begin and End is one undo step, so a single history.Undo() takes back the
    // whole edit, however many operations it executed.
    void Step(const std::function<void()>& edit)
    {
        transaction.Begin(0);
        edit();
        transaction.End();
    }
    void SetArticulation(CStemChunk& chord, int type, bool on)
    {
        // The edit is made on a copy and handed to ChangeArticulations inside a step, which is
        // what lets undo bring the former marks back. Switching off ignores the type and clears
        // every articulation of the chord.
        CStemArticulations articulations = chord.GetArticulations();
        if (on)
            articulations.ApplyArticulationTool(type, true);
        else
            articulations = CStemArticulations();
        Step([&] { CStemChunk::ChangeArticulations(chord, transaction, articulations); });
    }
    // A trill line from before to after the chord at the position.
    void AddTrill(std::size_t system, std::int32_t position)
    {
        Step([&] {
            // The id is drawn first because the create operation is moved into the transaction.
            // The trill's data is then found in the staff by that id, and both ends need it, so
            // the line must exist before they do.
            const ScoreId id = transaction.NextId();
            CStaff& staff = *Measure(system).GetStaff();
            transaction.Execute(std::make_unique<COpLongChunkCreate>(score, staff, CTrillChunkData::kTag, id, 0));
            auto* data = staff.FindLongChunkData(id);
            transaction.Execute(std::make_unique<COpLongChunkEndCreate>(score, *data, Measure(system),
                                                                         data->GetBeginTag(), transaction.NextId(),
                                                                         position - 100));
            transaction.Execute(std::make_unique<COpLongChunkEndCreate>(score, *data, Measure(system),
                                                                         data->GetEndTag(), transaction.NextId(),
                                                                         position + 100));
        });
    }
    // The marks of the score under test: a staccato on the second chord, a
    // trill over the third, a crescendo from p over the second measure and
    // a fermata on its last chord.
    void MarkScore()
    {
        SetArticulation(Chord(0, 1), kStaccato, true);
        AddTrill(0, Chord(0, 2).GetVerticalEvent()->GetPosition());
        // This is a step of its own, so MarkScore leaves five undo steps although the p makes no
        // articulation group. The symbol stands at 500, ahead of the hairpin's start at 600.
        Step([&] { CDynaSymbolChunk::Insert(transaction, Measure(1), 3, 500); });
        Step([&] {
            CHairpinChunkData::Insert(transaction, Measure(1), 600, Measure(1), 16500,
                                      CDynamicCommonChunkData::subtypeGrowing);
        });
        Step([&] { Chord(1, 3).SetFermata(transaction, 1); });
    }

    // What a fresh attach of the score plays. The fresh rendition takes the
    // score's links while it lives, so the fixture's rendition is attached
    // again afterwards.
    std::string Fresh()
    {
        // The text lives outside the inner block because the fresh rendition must be gone before
        // the fixture's one is attached again.
        std::string dump;
        {
            CMidi fresh;
            fresh.AttachScore(&score);
            dump = DumpRendition(fresh);
        }
        midi.AttachScore(&score);
        return dump;
    }

    COperationHistory history;
};

std::vector<int> Velocities(const CMidiMeasure& measure)
{
    // Notes that a group generated, such as those of a trill, are left out, as are events other
    // than note-on. One velocity per written note remains, in event order.
    std::vector<int> velocities;
    for (const CMidiTrackEvent* event : measure.GetEvents())
        if (const auto* note = dynamic_cast<const CMidiNote*>(event); note && !note->GetGenerator() &&
                                                                       event->GetStatusValue() == midiNoteOn)
            velocities.push_back(note->GetVelocity());
    return velocities;
}

// Track 0's tempo events that groups made, as tick * 1000 + BPM.
std::vector<int> GroupTempos(const CMidiMeasure& measure)
{
    // The time is the absolute tick, not the offset in the measure: 50 BPM at tick 840 becomes
    // 840050. The two parts stay readable while the tempo is below 1000.
    std::vector<int> tempos;
    for (const CMidiTrackEvent* event : measure.GetEvents())
        if (const auto* tempo = dynamic_cast<const CMidiTempo*>(event); tempo && tempo->GetGenerator())
            tempos.push_back(static_cast<int>(tempo->GetTime()) * 1000 + tempo->GetBPM());
    return tempos;
}

TEST_F(MidiScoreMarks, AnAttachedScorePlaysItsMarks)
{
    // The marks are in the score before the attach, so this test covers the attach alone; edits to
    // a live rendition are tested further down.
    MarkScore();
    midi.AttachScore(&score);

    CMidiNote* staccato = Played(0, 1);
    ASSERT_NE(staccato, nullptr);
    EXPECT_EQ(staccato->GetDuration(), 60) << "staccato plays half the quarter";
    EXPECT_EQ(staccato->GetWrittenDuration(), 120);

    CMidiNote* trilled = Played(0, 2);
    ASSERT_NE(trilled, nullptr);
    EXPECT_LT(trilled->GetDuration(), 120) << "the trill starts with the written note, shortened";
    // The written note has no generator, so it is not collected. The first key found is therefore
    // the trill's first added note, which must be the upper one because the written note opens the
    // trill.
    std::vector<int> keys;
    for (const CMidiTrackEvent* event : MidiMeasure(0).GetEvents())
        if (const auto* note = dynamic_cast<const CMidiNote*>(event); note && note->GetGenerator())
            keys.push_back(note->GetPitch());
    ASSERT_FALSE(keys.empty()) << "the trill adds notes";
    EXPECT_EQ(keys.front(), trilled->GetPitch() + 2) << "G trills with the step above it in C";

    const std::vector<int> velocities = Velocities(MidiMeasure(1));
    ASSERT_EQ(velocities.size(), 4u);
    // Sorted order alone would accept four equal velocities; the comparison of first and last
    // demands a real rise.
    EXPECT_TRUE(std::is_sorted(velocities.begin(), velocities.end()) && velocities.front() < velocities.back())
        << "the crescendo rises from " << velocities.front() << " to " << velocities.back();

    // The second measure starts at tick 480, so its last quarter runs from 480 + 360 = 840 to 960.
    // The old tempo returns at 960, and that event still belongs to this measure although it lies
    // on its end.
    EXPECT_EQ(GroupTempos(*midi.GetPart(0)->GetTrack(0)->GetMeasure(1)),
              (std::vector<int>{840 * 1000 + 50, 960 * 1000 + 100}))
        << "the fermata holds the last quarter at half the tempo";

    EXPECT_EQ(DumpRendition(midi), Fresh()) << "attaching again plays the same";
}

TEST_F(MidiScoreMarks, AdjacentFermatasShareTheTempoEventBetweenThem)
{
    Step([&] { Chord(1, 2).SetFermata(transaction, 1); });
    Step([&] { Chord(1, 3).SetFermata(transaction, 1); });
    midi.AttachScore(&score);
    CMidiMeasure& tempoMeasure = *midi.GetPart(0)->GetTrack(0)->GetMeasure(1);
    // The third chord starts at 480 + 240 = 720. At 840 its fermata would restore 100 just where
    // the next one asks for 50, so a single event with 50 stands there.
    EXPECT_EQ(GroupTempos(tempoMeasure), (std::vector<int>{720 * 1000 + 50, 840 * 1000 + 50, 960 * 1000 + 100}));

    // The event at 720 goes, but the one at 840 has to stay, since it is also the start of the
    // second fermata.
    Step([&] { Chord(1, 2).SetFermata(transaction, 0); });
    midi.FlushAllParts(true);
    EXPECT_EQ(GroupTempos(tempoMeasure), (std::vector<int>{840 * 1000 + 50, 960 * 1000 + 100}))
        << "the fermata taken off takes its slowing with it";
    ASSERT_TRUE(history.Undo());
    midi.FlushAllParts(true);
    EXPECT_EQ(GroupTempos(tempoMeasure), (std::vector<int>{720 * 1000 + 50, 840 * 1000 + 50, 960 * 1000 + 100}));
}

TEST_F(MidiScoreMarks, EditedMarksPlayAndUndoGivesTheRenditionBack)
{
    // Here the attach comes first, so the marks reach a rendition that already plays, and the
    // plain dump is kept for comparison after the undo.
    midi.AttachScore(&score);
    const std::string plain = DumpRendition(midi);
    MarkScore();
    midi.FlushAllParts(true);
    const std::string marked = DumpRendition(midi);
    EXPECT_NE(marked, plain);
    EXPECT_EQ(marked, Fresh()) << "the edited marks play as a fresh attach plays them";
    EXPECT_EQ(Played(0, 1)->GetDuration(), 60);

    // A mark taken off plays as written again; undo puts it back.
    SetArticulation(Chord(0, 1), 0, false);
    midi.FlushAllParts(true);
    EXPECT_EQ(Played(0, 1)->GetDuration(), 120);
    ASSERT_TRUE(history.Undo());
    // Without this the removed staccato would stay on the redo list, and the redo loop at the end
    // would replay it and miss the marked state.
    history.DropRedo();
    midi.FlushAllParts(true);
    EXPECT_EQ(DumpRendition(midi), marked);

    // Every mark undone: the rendition is the plain one again.
    while (history.CanUndo())
        ASSERT_TRUE(history.Undo());
    midi.FlushAllParts(true);
    EXPECT_EQ(DumpRendition(midi), plain);
    // Replays the steps of MarkScore in their order, as nothing else is left to redo.
    while (history.CanRedo())
        ASSERT_TRUE(history.Redo());
    midi.FlushAllParts(true);
    EXPECT_EQ(DumpRendition(midi), marked);
}

TEST_F(MidiScoreMarks, ADeletedChordsGroupsGoWithItsHistory)
{
    MarkScore();
    midi.AttachScore(&score);
    const auto* link = dynamic_cast<CScoreMidiLink*>(&document.GetMidiLink());
    ASSERT_NE(link, nullptr);
    // MarkScore makes five edits but four groups, because the p by itself forms none.
    const std::size_t groups = link->GetGroups().GetGroupCount();
    EXPECT_EQ(groups, 4u) << "staccato, trill, crescendo, fermata";
    Step([&] { Chord(0, 1).Delete(transaction, nullptr); });
    midi.FlushAllParts(true);
    EXPECT_EQ(link->GetGroups().GetGroupCount(), groups - 1);
    // The deleted chord dies with the undo history; the rendition renders on.
    ASSERT_TRUE(history.Undo());
    // Dropping the redo discards the first deletion after it was undone. The chord is then deleted
    // and restored once more, looked up anew each time, to show that its group survives the second
    // round.
    history.DropRedo();
    Step([&] { Chord(0, 1).Delete(transaction, nullptr); });
    ASSERT_TRUE(history.Undo());
    midi.FlushAllParts(true);
    EXPECT_EQ(Played(0, 1)->GetDuration(), 60) << "the chord brought back plays staccato again";
    EXPECT_EQ(DumpRendition(midi), Fresh());
}

// With the program option on, each chord sends its velocity as a
// modulation controller at its start; with it off the controllers go.
TEST_F(MidiScoreMarks, ChordVelocitiesPlayAsModulationWhileTheProgramAsks)
{
    constexpr UINT kVelocityAsModulation = 1825;
    constexpr int kModulation = 1;
    IPropertiesOwner options;
    options.CreateMainSet(false);
    options.AddBool(kVelocityAsModulation, false, true);
    // The member initializer of saved runs before the constructor body, so it keeps the former
    // owner. The destructor restores it even when a failed ASSERT leaves the test early, and since
    // this object is declared after options, it does so while options still exists.
    struct Installed {
        IPropertiesOwner* saved = *GetSettingsApp();
        explicit Installed(IPropertiesOwner* owner) { *GetSettingsApp() = owner; }
        ~Installed() { *GetSettingsApp() = saved; }
    } installed(&options);

    // Reads the events anew at each call, first measure first, so the pairs come out in time order
    // and show the rendition as it stands.
    const auto modulation = [&] {
        std::vector<std::pair<std::int64_t, int>> controllers;
        for (std::size_t system : {0u, 1u})
            for (const CMidiTrackEvent* event : MidiMeasure(system).GetEvents())
                if (const auto* control = dynamic_cast<const CMidiControlEvent*>(event);
                    control && control->GetController() == kModulation)
                    controllers.emplace_back(event->GetTime(), control->GetValue());
        return controllers;
    };
    midi.AttachScore(&score);
    const int velocity = Played(0, 0)->GetVelocity();
    const auto sent = modulation();
    ASSERT_EQ(sent.size(), 8u) << "one controller a chord";
    // The velocity is scaled to fourteen bits in integer arithmetic: 64 would give 64 * 16383 /
    // 128 = 8191.
    EXPECT_EQ(sent.front(), (std::pair<std::int64_t, int>{0, velocity * 16383 / 128}));
    EXPECT_EQ(sent.back().first, 480 + 360);

    // A measure rendered again follows the option; the others keep theirs
    // until they render.
    options.SetBool(kVelocityAsModulation, false);
    SetArticulation(Chord(0, 1), kStaccato, true);
    const auto left = modulation();
    ASSERT_EQ(left.size(), 4u);
    EXPECT_EQ(left.front().first, 480);
    // The same trick for the second measure, after which no controller is left.
    SetArticulation(Chord(1, 1), kStaccato, true);
    EXPECT_TRUE(modulation().empty());
}

} // namespace
} // namespace jx::test
