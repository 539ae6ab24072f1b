// Performance note groups: member and measure links on both sides, the
// ornament rule, the order in which a measure's groups act, the reuse of
// added notes from one render to the next, and the style groups.
#include "CMidiAddingGroups.h"
#include "CMidiStyle.h"
#include "Support/MidiEventFixture.h"

#include <string>
#include <vector>

namespace jx::test {
namespace {

using MidiNoteGroup = MidiEventFixture;

// Adds `echoes` copies of each member in the rendered measure, 10 ticks
// apart after it, and logs its name.
class CEchoGroup : public CMidiNormalNoteAddingGroup {
public:
    // The log is borrowed and has to outlive the group. Null, the default, turns logging off.
    CEchoGroup(int kind, std::string name, std::vector<std::string>* log = nullptr)
        : CMidiNormalNoteAddingGroup(kind), m_name(std::move(name)), m_pLog(log)
    {
    }

    // Walks the members lying in the given measure and fills one run of added notes. Notes left
    // from an earlier render are taken first, and new ones are made when those run out, which is
    // what the reuse test checks through the pointer of the first added note.
    void Render(CMidiMeasure& measure) override
    {
        if (m_pLog)
            m_pLog->push_back(m_name);
        BeginRun(measure);
        for (CMidiTrackEvent* member : GetMembers()) {
            // A group can have members in several measures while a render covers one, so members
            // elsewhere are passed over and get their echoes when their own measure is rendered.
            if (member->GetMeasure() != &measure)
                continue;
            const auto& model = static_cast<const CMidiNote&>(*member);
            for (int k = 1; k <= echoes; ++k) {
                // Null means that no earlier note is left to take over, so one has to be created,
                // appended to the run and put into the measure.
                auto* note = static_cast<CMidiNote*>(NextInRun());
                if (note) {
                    note->CopyValues(model);
                } else {
                    note = new CMidiNote(9000 + k, model);
                    note->SetGenerator(this);
                    AppendToRun(note);
                    measure.AddEvent(note);
                }
                // Done for reused and new notes alike. With echoes at 3, a member at 0 gets notes
                // at 10, 20 and 30.
                note->SetTimes(model.GetOffset() + 10 * k, model.GetOffset() + 10 * k);
            }
        }
        // The run is closed after the last member. By the end of a render, notes of an earlier one
        // that were not taken again are expected to be gone.
        EndRun();
    }

    int echoes = 1;

private:
    std::string m_name;
    std::vector<std::string>* m_pLog;
};

// Counts note-ons that have a generator. The status test keeps the end events in the same list out
// of the sum, so one added note counts as one.
int CountGenerated(const CMidiMeasure& measure)
{
    int count = 0;
    for (const CMidiTrackEvent* event : measure.GetEvents())
        count += event->GetGenerator() != nullptr && event->GetStatusValue() == midiNoteOn;
    return count;
}

TEST_F(MidiNoteGroup, MembersLinkTheMeasuresTheyLieIn)
{
    CMidiNote* first = AddNote(Measure(0), 0, 120);
    CMidiNote* second = AddNote(Measure(0), 240, 120);
    CMidiNote* later = AddNote(Measure(1), 0, 120);
    CEchoGroup group(midiGroupSlur, "slur");
    EXPECT_TRUE(group.AddMember(*first)) << "the note's side is asked first, which calls back";
    group.AddMember(*second);
    // Two members share this measure, yet it is linked once.
    EXPECT_EQ(group.GetMeasures(), (std::vector<CMidiMeasure*>{&Measure(0)}));
    EXPECT_EQ(Measure(0).GetNoteGroups(), (std::vector<CMidiNoteGroup*>{&group}));

    group.AddMember(*later);
    EXPECT_EQ(group.GetMeasures(), (std::vector<CMidiMeasure*>{&Measure(0), &Measure(1)}));
    group.AddMember(*first);
    EXPECT_EQ(group.GetMembers().size(), 3u) << "a note added twice is one member";
    EXPECT_EQ(first->GetGroups().size(), 1u);
    EXPECT_EQ(group.GetMembers().front(), first) << "members in track-event order";

    // This removal starts from the note, and the group has to follow: the note was its sole member
    // in the second measure, so that link goes on both sides.
    later->RemoveGroup(&group);
    EXPECT_EQ(group.GetMeasures(), (std::vector<CMidiMeasure*>{&Measure(0)}));
    EXPECT_TRUE(Measure(1).GetNoteGroups().empty());
    group.RemoveMember(*first);
    EXPECT_EQ(group.GetMeasures().size(), 1u) << "the second note still lies there";
    group.RemoveAllMembers();
    EXPECT_TRUE(group.GetMeasures().empty());
    EXPECT_TRUE(Measure(0).GetNoteGroups().empty());
    EXPECT_FALSE(second->HasGroups());
}

TEST_F(MidiNoteGroup, OnlyTheFirstOrnamentPlaysANote)
{
    // The groups are linked from the note's side, and the order of these calls is what the rule
    // looks at. The accent comes first but is no ornament, so the trill still counts as the first
    // one.
    CMidiNote* note = AddNote(Measure(0), 0, 240);
    CEchoGroup trill(midiGroupTrill, "trill");
    CEchoGroup mordent(midiGroupMordent, "mordent");
    CEchoGroup glissando(midiGroupGlissando, "glissando");
    CEchoGroup accent(midiGroupAccent, "accent");
    note->AddGroup(&accent);
    note->AddGroup(&trill);
    note->AddGroup(&mordent);
    note->AddGroup(&glissando);
    EXPECT_TRUE(accent.AppliesTo(*note)) << "no ornament";
    EXPECT_TRUE(trill.AppliesTo(*note));
    EXPECT_FALSE(mordent.AppliesTo(*note)) << "the trill came first";
    EXPECT_TRUE(glissando.AppliesTo(*note)) << "a glissando is held back by no ornament";

    CMidiNote* other = AddNote(Measure(1), 0, 240);
    CEchoGroup slide(midiGroupGlissando, "slide");
    CEchoGroup late(midiGroupTrill, "late trill");
    other->AddGroup(&slide);
    other->AddGroup(&late);
    EXPECT_TRUE(slide.AppliesTo(*other));
    EXPECT_FALSE(late.AppliesTo(*other)) << "the glissando holds back the trill after it";
    // Belonging to the note is a condition of its own, whatever the kind of the group.
    EXPECT_FALSE(late.AppliesTo(*note)) << "not a group of the note";
}

TEST_F(MidiNoteGroup, AMeasuresGroupsActByKindThenStartTime)
{
    std::vector<std::string> log;
    CEchoGroup lateSlur(midiGroupSlur, "late slur", &log);
    CEchoGroup earlySlur(midiGroupSlur, "early slur", &log);
    CEchoGroup accent(midiGroupAccent, "accent", &log);
    // The members are added so that neither the order of adding nor the start time alone gives the
    // expected result. By time it would be early slur at 0, late slur at 240, accent at 300; kind
    // puts the accent in front, and time then orders the two slurs.
    lateSlur.AddMember(*AddNote(Measure(0), 240, 60));
    accent.AddMember(*AddNote(Measure(0), 300, 60));
    earlySlur.AddMember(*AddNote(Measure(0), 0, 60));
    Measure(0).RenderPerformance();
    EXPECT_EQ(log, (std::vector<std::string>{"accent", "early slur", "late slur"}));
}

TEST_F(MidiNoteGroup, AddedNotesAreReusedTrimmedAndReplaced)
{
    CMidiNote* note = AddNote(Measure(0), 0, 120);
    CEchoGroup group(midiGroupTurn, "turn");
    group.echoes = 3;
    group.AddMember(*note);
    Measure(0).RenderPerformance();
    ASSERT_EQ(CountGenerated(Measure(0)), 3);
    // Kept to compare identity, not values: the second render must hand back the same object. The
    // assertion above ensures that the list has a front.
    const CMidiTrackEvent* firstAdded = group.GetAdded().front();
    Measure(0).RenderPerformance();
    EXPECT_EQ(CountGenerated(Measure(0)), 3);
    EXPECT_EQ(group.GetAdded().front(), firstAdded) << "an unchanged render reuses its notes";

    group.echoes = 1;
    Measure(0).RenderPerformance();
    EXPECT_EQ(CountGenerated(Measure(0)), 1) << "the surplus is destroyed";
    EXPECT_EQ(group.GetAdded().size(), 1u);

    // The list hands out const pointers, but removing an event needs a mutable one. The pointer is
    // dead after the next line, since the event is destroyed there.
    auto* added = const_cast<CMidiTrackEvent*>(group.GetAdded().front());
    Measure(0).RemoveEvent(added, true);
    EXPECT_TRUE(group.GetAdded().empty()) << "an added note destroyed from outside leaves the list";
    Measure(0).RenderPerformance();
    EXPECT_EQ(CountGenerated(Measure(0)), 1) << "and is replaced";

    // Clears the added notes without a render and leaves the member itself in place.
    group.RemoveAllAdded();
    EXPECT_EQ(CountGenerated(Measure(0)), 0);
    EXPECT_EQ(Measure(0).GetEventCount(), 2) << "the user note and its end";
}

TEST_F(MidiNoteGroup, AddedNotesOfMeasuresLeftBehindGo)
{
    CMidiNote* note = AddNote(Measure(0), 0, 120);
    CMidiNote* next = AddNote(Measure(1), 0, 120);
    CEchoGroup group(midiGroupTurn, "turn");
    group.AddMember(*note);
    group.AddMember(*next);
    Measure(0).RenderPerformance();
    Measure(1).RenderPerformance();
    ASSERT_EQ(group.GetAdded().size(), 2u);
    group.RemoveMember(*next);
    std::vector<CMidiMeasure*> measures;
    // Collected after the member was removed, so the list holds the first measure alone.
    // DropOutside then removes the added note of the second measure, which is not rendered again
    // here.
    group.CollectMeasures(measures);
    group.DropOutside(measures);
    EXPECT_EQ(CountGenerated(Measure(1)), 0);
    EXPECT_EQ(CountGenerated(Measure(0)), 1);
}

// Counts its deletions.
class CCountedStyle : public CMidiStyle {
public:
    // The counter is written from the destructor, so it has to outlive every holder of the style.
    CCountedStyle(int kind, int* deletions) : CMidiStyle(kind), m_pDeletions(deletions) {}
    ~CCountedStyle() override { ++*m_pDeletions; }

    void RenderBefore(CMidiMeasure&) override { ++before; }
    void RenderAfter(CMidiMeasure&) override { ++after; }
    int before = 0;
    int after = 0;

private:
    int* m_pDeletions;
};

TEST(MidiStylesGroup, SwingGoesFirstAndRandomLast)
{
    int deletions = 0;
    // Both orders of adding must give the same list. Each round's group dies at the end of the
    // loop body and takes its two styles along, which makes four deletions after two rounds.
    for (bool swingFirst : {true, false}) {
        CMidiStylesGroup group;
        EXPECT_EQ(group.GetKind(), midiGroupStyles);
        EXPECT_EQ(group.GetId(), 0);
        EXPECT_EQ(group.FindStyle(midiGroupSwing), nullptr);
        // Removing a kind the group does not hold is allowed and changes nothing.
        group.RemoveStyle(midiGroupRandom);
        auto* swing = new CCountedStyle(midiGroupSwing, &deletions);
        auto* random = new CCountedStyle(midiGroupRandom, &deletions);
        group.AddStyle(swingFirst ? swing : random);
        group.AddStyle(swingFirst ? random : swing);
        // A null style is ignored: the list below still has two entries.
        group.AddStyle(nullptr);
        EXPECT_EQ(group.GetStyles(), (std::vector<CMidiStyle*>{swing, random}));
        EXPECT_EQ(group.FindStyle(midiGroupRandom), random);
    }
    EXPECT_EQ(deletions, 4) << "the last group to hold a style deletes it";
}

TEST(MidiStylesGroup, CopyingReleasesWhatTheGroupHeld)
{
    // Declared before the groups, so it is still alive when their destructors release the styles.
    int deletions = 0;
    CMidiStylesGroup source;
    CMidiStylesGroup target;
    target.AddStyle(new CCountedStyle(midiGroupSwing, &deletions));
    source.AddStyle(new CCountedStyle(midiGroupSwing, &deletions));
    source.AddStyle(new CCountedStyle(midiGroupRandom, &deletions));
    target.CopyStyles(source);
    // The one deletion is the swing style that target held alone. The styles of source are shared
    // from here on, not cloned, hence the count of two holders for each.
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(target.GetStyles(), source.GetStyles());
    EXPECT_EQ(source.GetStyles().front()->GetReferenceCount(), 2);
}

class MidiStyles : public MidiFixture {};

TEST_F(MidiStyles, AStyleOfTheWholePieceIsHeldByEveryGroupAndDeletedOnce)
{
    CMidiPart& part = AddPart({{}, {}});
    part.AppendTrack(new CMidiTrack(midi.NewObjectId(), false));
    part.AppendTrack(new CMidiTrack(midi.NewObjectId(), false));
    // Starts at 1 because the first track already came with the part. The two appended tracks get
    // one measure in each of the two systems.
    for (int t = 1; t < 3; ++t)
        for (int k = 0; k < 2; ++k)
            CMidiTrack::AddMidiMeasure(transaction, *part.GetTrack(t), *part.GetSystem(k));
    CMidiTrack* drums = part.GetOrCreateDrumTrack();
    ASSERT_NE(drums, nullptr);
    int deletions = 0;
    auto* swing = new CCountedStyle(midiGroupSwing, &deletions);
    midi.AddStyle(swing);
    EXPECT_EQ(swing->GetReferenceCount(), 4) << "the CMidi, the part and two tracks; not the initial or drum track";
    EXPECT_TRUE(part.GetTrack(0)->GetStyles().GetStyles().empty());
    EXPECT_TRUE(drums->GetStyles().GetStyles().empty());
    // Two tracks with two measures each give four calls, and rerendering one track below adds two
    // more.
    EXPECT_EQ(swing->before, 4) << "every measure of both tracks was rendered again";
    EXPECT_EQ(swing->after, 4);
    part.GetTrack(2)->RerenderAll();
    EXPECT_EQ(swing->before, 6) << "both measures of that track again";
    EXPECT_EQ(swing->after, 6);
    // The style has to be gone before the test body ends, because its destructor writes to the
    // local counter while midi lives on in the fixture.
    midi.RemoveStyle(midiGroupSwing);
    EXPECT_EQ(deletions, 1);
}

} // namespace
} // namespace jx::test
