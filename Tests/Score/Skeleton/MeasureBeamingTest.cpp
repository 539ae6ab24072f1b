/*
 * Checks how a measure is beamed, by its meter or after another measure, and how single voices are
 * flipped, deleted and marked. Tests write chords from duration codes, where 4 is a quarter, 5 an
 * eighth and 6 a sixteenth, then run an operation and mostly compare the beams of the staff as
 * lists of chord indices. Times must be recalculated between writing and beaming, because groups
 * are cut by time: a quarter lasts 43008 and a group in 4/4 lasts 86016, half the measure.
 */
#include "Support/TimingFixture.h"

#include "Items/CBeamChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Skeleton/CStaff.h"

#include <initializer_list>

namespace jx {
namespace {

constexpr std::int32_t kMeasureBeamStep0 = 0x88004;

// Voices of chords and rests written one after another by duration code
// (negative codes are rests), events spaced evenly over the measure.
class MeasureBeaming : public test::TimingFixture {
protected:
    // Two measures allow a beam over the barline and let one measure serve as the model of the
    // other.
    MeasureBeaming() { GrowTo(2); }

    CStaff& Staff() { return *Manager().GetStaff(0); }

    std::vector<CStemChunk*> Write(std::size_t system, std::initializer_list<int> codes, int slot = 0)
    {
        // Only chords are returned, so an index into the result does not count the rests among the
        // codes.
        std::vector<CStemChunk*> chords;
        std::int32_t position = 0x400;
        for (int code : codes) {
            // A second voice written from the same start finds the events of the first and shares
            // them. The lookup may also return an event at another position, hence the comparison.
            CVerticalEventChunk* event = Measure(system).FindEventAtPosition(position, false, false);
            if (!event || event->GetPosition() != position)
                event = &Event(position, system);
            if (code < 0) {
                Rest(*event, -code, 0, slot);
            } else {
                auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, slot, code));
                CNoteChunk::Insert(transaction, *chord, kMeasureBeamStep0);
                chords.push_back(chord);
            }
            // Events are equally far apart whatever their lengths; the lengths count only when the
            // times are calculated below.
            position += 0x800;
        }
        System(system).RecalcTimes();
        return chords;
    }

    // The chords of each beam of the staff, by their index in the list.
    std::vector<std::vector<std::size_t>> Beams(const std::vector<CStemChunk*>& chords)
    {
        std::vector<std::vector<std::size_t>> beams;
        // Beams come out in the order of the staff's list, so a comparison covers that order as
        // well as the members.
        for (CLongChunkData* data : Staff().GetLongChunkData()) {
            const auto* beam = dynamic_cast<const CBeamChunkData*>(data);
            if (!beam)
                continue;
            std::vector<std::size_t> indices;
            // A chord that is not in the list gets the index one past its end, which makes the
            // comparison fail instead of hiding the stranger.
            for (const CDurationChunk* chord : beam->GetStems())
                indices.push_back(std::size_t(std::find(chords.begin(), chords.end(), chord) - chords.begin()));
            beams.push_back(indices);
        }
        return beams;
    }

    using Groups = std::vector<std::vector<std::size_t>>;
};

TEST_F(MeasureBeaming, AutoBeamByBeatGroupsOfTheMeter)
{
    // Indices in grace count the codes, those in beams only the chords. A rest shifts the two: in
    // the third case the code at index 2 is chord 1.
    struct Case {
        const char* name;
        std::vector<int> codes;   // negative: a rest
        std::vector<std::size_t> grace;
        Groups beams;             // by index among the chords
    };
    // Four eighths fill a group of 86016, hence two beams in the first case. In the second the
    // quarter ends the beam after chords 0 and 1, and the eighths 3 and 5 stay single with a
    // quarter between them. In the third the chords around the rest lie in one group and share a
    // beam.
    const Case cases[] = {
        {"eight eighths", {5, 5, 5, 5, 5, 5, 5, 5}, {}, {{0, 1, 2, 3}, {4, 5, 6, 7}}},
        {"a quarter splits, a lone eighth stays", {5, 5, 4, 5, 4, 5}, {}, {{0, 1}}},
        {"a rest does not split", {5, -5, 5, 5, 4, 4}, {}, {{0, 1, 2}}},
        {"grace chords apart", {5, 5, 5, 5}, {0, 1}, {{0, 1}, {2, 3}}},
    };
    Meter(0, 4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CStemChunk*> chords;
        std::int32_t position = 0x400;
        for (std::size_t i = 0; i < c.codes.size(); ++i, position += 0x800) {
            CVerticalEventChunk& event = Event(position);
            // The mark has to be set before the times are calculated, so that they already treat
            // the event as grace.
            if (std::find(c.grace.begin(), c.grace.end(), i) != c.grace.end())
                event.SetGraceRaw(1);
            if (c.codes[i] < 0) {
                Rest(event, -c.codes[i], 0, 0);
                continue;
            }
            auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, event, 0, c.codes[i]));
            CNoteChunk::Insert(transaction, *chord, kMeasureBeamStep0);
            chords.push_back(chord);
        }
        System(0).RecalcTimes();
        EXPECT_EQ(Measure(0).GetBeamGroupLength(), 86016);
        ExpectExactUndoRedo([&] { Measure(0).AutoBeam(transaction); });
        EXPECT_EQ(Beams(chords), c.beams);
        Step([&] {
            // The beams go before the chords they hold. Both must be gone before the next case,
            // since Beams reads the whole staff.
            Staff().DeleteSpanners(transaction);
            Measure(0).DeleteAllEvents(transaction);
        });
    }
    EXPECT_FALSE(midi->beamGroupMeters.empty());
    // The group length is asked of the MIDI side, which receives the meter as text.
    EXPECT_EQ(midi->beamGroupMeters.back(), "4/4");
}

TEST_F(MeasureBeaming, AutoBeamKeepsABeamRunningIntoTheNextMeasure)
{
    std::vector<CStemChunk*> first = Write(0, {4, 4, 5, 5, 5, 5});
    std::vector<CStemChunk*> second = Write(1, {5, 4});
    // A beam over the barline and a beam across the two groups of the first measure.
    Step([&] {
        CBeamChunkData* over = CBeamChunkData::Create(&transaction, Staff());
        over->AddMember(&transaction, *first[5]);
        over->AddMember(&transaction, *second[0]);
        CBeamChunkData* across = CBeamChunkData::Create(&transaction, Staff());
        for (std::size_t i = 1; i < 5; ++i)
            across->AddMember(&transaction, *first[i]);
    });
    Step([&] { Measure(0).AutoBeam(transaction); });
    std::vector<CStemChunk*> all = first;
    all.insert(all.end(), second.begin(), second.end());
    // Chord 6 is the first of the second measure, so the beam over the barline is kept as it was.
    // The beam across the groups is dissolved. Of the four eighths in the second group chord 5 is
    // still taken, which leaves 2, 3 and 4 for the new beam.
    EXPECT_EQ(Beams(all), (Groups{{5, 6}, {2, 3, 4}}));
}

TEST_F(MeasureBeaming, CopyingTheBeamingOfAnotherMeasure)
{
    std::vector<CStemChunk*> source = Write(0, {5, 5, 5, 6, 6, 4, 4});
    std::vector<CStemChunk*> target = Write(1, {5, 5, 5, 6, 6, 4, 4});
    Step([&] {
        // Chord 0 stays outside the beam, although beaming by the meter would take chords 0 to 4
        // as one group. The result therefore tells a copy from a fresh beaming.
        CBeamChunkData* beam = CBeamChunkData::Create(&transaction, Staff());
        for (std::size_t i = 1; i < 5; ++i)
            beam->AddMember(&transaction, *source[i]);
    });
    ExpectExactUndoRedo([&] { Measure(1).CopyBeamingFrom(transaction, Measure(0)); });
    std::vector<CStemChunk*> all = source;
    all.insert(all.end(), target.begin(), target.end());
    // The target's chords follow the seven of the source, so its chords 1 to 4 have the indices 8
    // to 11.
    EXPECT_EQ(Beams(all), (Groups{{1, 2, 3, 4}, {8, 9, 10, 11}}));
}

TEST_F(MeasureBeaming, TheBeamGroupNeverHasLengthZero)
{
    // A meter whose beat is shorter than a time unit made the group 0 and
    // the walk divide by it.
    Meter(0, 1, 200000);
    std::vector<CStemChunk*> chords = Write(0, {5, 5, 5});
    // A whole lasts 172032, so a beat of one 200000th of it rounds down to 0; the length must
    // still be at least 1.
    EXPECT_GE(Measure(0).GetBeamGroupLength(), 1);
    // There is no result to compare: coming back from the call is the check.
    Step([&] { Measure(0).AutoBeam(transaction); });
    // A MIDI side answering no beats still gives groups of one beat.
    Meter(0, 3, 4);
    midi->beamGroupBeats = -1;
    EXPECT_EQ(Measure(0).GetBeamGroupLength(), 43008);
    // Common time (denominator 0) takes the numerator as denominator.
    midi->beamGroupBeats = 0;
    Meter(0, 4, 0);
    // 4/0 counts as 4/4 and gives the same group of two quarters.
    EXPECT_EQ(Measure(0).GetBeamGroupLength(), 86016);
}

TEST_F(MeasureBeaming, VoiceOperations)
{
    std::vector<CStemChunk*> upper = Write(0, {5, 5, 4}, 0);
    std::vector<CStemChunk*> lower = Write(0, {4, 4}, 1);
    // Stems of both voices start with the same height, so this one value serves for the flipped
    // lower chord and for the unchanged upper one.
    const std::int32_t height = lower[0]->GetStemHeight();
    ExpectExactUndoRedo([&] { Measure(0).FlipSecondaryStems(transaction); });
    EXPECT_EQ(lower[0]->GetStemHeight(), -height);
    EXPECT_EQ(upper[0]->GetStemHeight(), height);

    // The third event holds only the upper voice and goes with it; the
    // beamed chords leave their beam first, so that undo links them again.
    Step([&] { Measure(0).AutoBeam(transaction); });
    // Without a beam on the upper eighths the deletion below would not have to undo any link.
    ASSERT_NE(upper[0]->GetBeamData(), nullptr);
    const int events = Measure(0).CountEvents();
    ExpectExactUndoRedo([&] { Measure(0).DeleteVoice(transaction, 0); });
    // From here on only the lower chords are used, because the pointers in upper belong to a
    // deleted voice.
    EXPECT_EQ(Measure(0).CountEvents(), events - 1);

    ExpectExactUndoRedo([&] { Measure(0).SetStemParamOfAll(transaction, stemParamHalfBeamSide, 0, true, false); });
    EXPECT_EQ(lower[1]->GetParam(stemParamHalfBeamSide), 0);
    Step([&] { Measure(0).DeleteVoice(transaction, 1); });
    // With its last voice gone an event goes as well, so the measure ends up empty.
    EXPECT_EQ(Measure(0).CountEvents(), 0);
}

TEST_F(MeasureBeaming, MarkingVoicesForACopy)
{
    std::vector<CStemChunk*> upper = Write(0, {4, 4}, 0);
    std::vector<CStemChunk*> lower = Write(0, {4}, 1);
    const int voices[] = {1};
    Measure(0).MarkVoices(voices, 1, true, 1);
    EXPECT_TRUE(lower[0]->IsCopyMarked());
    EXPECT_FALSE(upper[0]->IsCopyMarked());
    // The qualified call runs the base class's version even where a derived class overrides it.
    // The first event holds the chord of voice 1 and is marked; the second has only an upper chord
    // and stays unmarked.
    EXPECT_TRUE(lower[0]->GetVerticalEvent()->CScoreObject::IsCopyMarked());
    EXPECT_FALSE(upper[1]->GetVerticalEvent()->CScoreObject::IsCopyMarked());
}

} // namespace
} // namespace jx
