// Crescendo lines, hairpins and tempo lines: their velocities and tempo
// ramps, member chords and events, file bodies old and new, and their undo.
#include "Support/SpanFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"
#include "Items/CAccelerandoChunkData.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/SpanLineMidi.h"
#include "Operations/COpSpanLineValues.h"

#include <algorithm>
#include <sstream>

namespace jx {
namespace {

// Scaling by per mille rounds to the nearest velocity, halves upwards: 700 × 85 / 1000 is 59.5 and
// gives 60, 1300 × 85 / 1000 is 110.5 and gives 111. 2000 would give 170 and is held at 127.
// Interpolating between two velocities truncates instead, so the two functions must not share one
// rounding rule.
TEST(SpanLineMidi, VelocitiesArePerMilleOfTheBaseWithinTheMidiRange)
{
    // 700 and 705 per mille both land on 60. The second matters for older files, whose stored
    // velocity 60 is converted to 705 and has to play as 60 again.
    const struct {
        int permill, base, velocity;
    } cases[] = {{700, 85, 60}, {1300, 85, 111}, {2000, 85, 127}, {1000, 85, 85}, {0, 85, 0}, {705, 85, 60}};
    for (const auto& c : cases)
        EXPECT_EQ(DynamicLineVelocity(c.permill, c.base), c.velocity) << c.permill;
    // Notes between the first and the last of the group are interpolated.
    EXPECT_EQ(DynamicLineNoteVelocity(60, 111, 100, 300, 200), 85);
    // A note on the last tick gets exactly the end velocity. For comparison, tick 200 lies halfway
    // from 100 to 300, so it gets 60 + 51 × 100 / 200 = 85.5, cut to 85.
    EXPECT_EQ(DynamicLineNoteVelocity(60, 111, 100, 300, 300), 111);
    // First and last tick are equal here, so the distance to interpolate over is zero; the begin
    // velocity has to come back without a division by it.
    EXPECT_EQ(DynamicLineNoteVelocity(60, 111, 100, 100, 100), 60) << "a group of one note";
}

// The last two percentages are relative to the base tempo of 120. The ramp is finished after nine
// of its ten events, because the tenth is needed to restore the base tempo at the line's end.
TEST(SpanLineMidi, DecelerandoRampsInTenthsAndGivesTheTempoBack)
{
    // The span of 1000 ticks gives a step of 100, so the events sit at 1100, 1200 and so on up to
    // 2000. There is none at tick 1000 itself, where the tempo is still the 100 % of the start.
    const std::vector<TempoRampEvent> ramp = BuildTempoRamp(1000, 2000, 120, 100, 35);
    ASSERT_EQ(ramp.size(), 10u);
    for (std::size_t k = 0; k < ramp.size(); ++k)
        EXPECT_EQ(ramp[k].tick, 1000 + 100 * std::int32_t(k + 1));
    EXPECT_EQ(ramp[0].beatsPerMinute, 112);
    // 35 % of 120 is 42, reached at tick 1900.
    EXPECT_EQ(ramp[8].beatsPerMinute, 42) << "the end tempo one step before the end";
    // The range stops before the tenth event, which jumps back up to 120. With this comparison
    // std::is_sorted rejects a rise but accepts equal neighbours, as whole-number tempos may
    // repeat on a gentle ramp.
    EXPECT_TRUE(std::is_sorted(ramp.begin(), ramp.begin() + 9,
                               [](const auto& a, const auto& b) { return a.beatsPerMinute > b.beatsPerMinute; }));
    EXPECT_EQ(ramp.back().beatsPerMinute, 120);

    EXPECT_TRUE(BuildTempoRamp(0, 1000, 120, 100, 100).empty()) << "100 % at both ends";
    // Nine ticks cannot hold ten events on different whole ticks, so no ramp is built. The empty
    // span from 500 to 500 falls under the same rule.
    EXPECT_TRUE(BuildTempoRamp(0, 9, 120, 100, 150).empty()) << "shorter than ten ticks";
    EXPECT_TRUE(BuildTempoRamp(500, 500, 120, 100, 150).empty());
    // An end of 0 % (damaged bytes) slows down to one beat per minute, never 0.
    const std::vector<TempoRampEvent> toZero = BuildTempoRamp(0, 100, 60, 100, 0);
    ASSERT_EQ(toZero.size(), 10u);
    EXPECT_EQ(toZero[8].beatsPerMinute, 1);
}

// Adds to the span fixture a MIDI link that records its calls as text, helpers that build chords
// and lines as single undoable steps, and a dump wide enough to notice a change in a line's
// values. Tests change the score through Step when the change must be undoable on its own, then
// compare dumps or look for a recorded call.
class SpanLines : public test::SpanFixture {
protected:
    SpanLines()
    {
        // The raw pointer has to be taken before the move, which leaves the local unique_ptr
        // empty. The document owns the link from then on, so midi is only valid while the document
        // keeps it.
        auto link = std::make_unique<test::CRecordingMidiLink>();
        midi = link.get();
        document.SetMidiLink(std::move(link));
    }

    // A chord of one note in the event's voice slot.
    CStemChunk* AddChord(std::size_t system, std::int32_t position, int voice, std::int32_t velocity = 85)
    {
        CStemChunk* chord = nullptr;
        Step([&] {
            // The lookup can return an event at another position, so the position is compared as
            // well. Reusing an exact match lets chords of different voices share one event, as the
            // voice test does with voices 0 and 2 at 0x2000.
            CVerticalEventChunk* event = Measure(system).FindEventAtPosition(position, false, false);
            if (!event || event->GetPosition() != position)
                event = CVerticalEventChunk::Insert(transaction, Measure(system), position);
            // The cast yields null when the insertion gives nothing or something other than a stem
            // chunk. The note is then skipped and the caller receives null, which a test has to
            // check before it uses the chord.
            chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, voice, 5));
            if (CNoteChunk* note = chord ? CNoteChunk::Insert(transaction, *chord, 0x88004) : nullptr)
                note->SetVelocity(transaction, velocity);
        });
        return chord;
    }

    // Creates the line in one step of its own, so a single undo would take back the whole line.
    // The pointer is null if Insert refuses, and it must not be used after the line has been
    // removed, even if undo brings the line back.
    template <class Line>
    Line* MakeLine(std::size_t from, std::int32_t begin, std::size_t to, std::int32_t end, std::int32_t subtype)
    {
        Line* line = nullptr;
        Step([&] { line = Line::Insert(transaction, Measure(from), begin, Measure(to), end, subtype); });
        return line;
    }

    // The values of the lines that the score dump does not show.
    std::string LineValues()
    {
        std::ostringstream out;
        // Both staves are walked because some tests put their lines on the second one. Lines
        // appear in the order of the staff's list, so a change of that order makes two dumps
        // differ too.
        for (int s = 0; s < 2; ++s)
            for (CLongChunkData* data : Staff(s).GetLongChunkData()) {
                // The object id is printed whatever realIds says. A line that undo or redo makes
                // again therefore has to return under its old number, even in the comparisons that
                // ignore the ids of its pieces.
                if (auto* line = dynamic_cast<CRelativeDynamicChunkData*>(data))
                    out << "line " << line->GetObjectId() << " " << line->GetBeginPermill() << " "
                        << line->GetEndPermill() << " members " << line->GetMemberList().size() << "\n";
                if (auto* tempo = dynamic_cast<CTempoChunkData*>(data))
                    out << "tempo " << tempo->GetObjectId() << " " << tempo->GetBeginTempo() << " "
                        << tempo->GetEndTempo() << " members " << tempo->GetMembers().size() << "\n";
            }
        return out.str();
    }

    // The model dump alone would miss changed per mille values, tempos and member counts, so an
    // edit of just these could look like no change at all.
    std::string Dump(bool realIds) { return test::DumpScoreModel(score, realIds) + LineValues(); }

    // Undo gives back the dump before the step and redo the dump after it.
    // Pieces are never stored: a line made again by undo has new ones, so
    // removals compare without ids.
    void ExpectUndoRedo(const std::function<void()>& change, bool realIds = true)
    {
        // The change runs as one step and is taken back by one undo, so everything the callback
        // does must belong to that step. On success the score is left in its changed state with
        // the step still undoable, and later undos in a test count on that.
        const std::string before = Dump(realIds);
        Step(change);
        const std::string after = Dump(realIds);
        // Without a visible change the comparisons below would prove nothing. A failed ASSERT only
        // leaves this helper; the calling test carries on with its next line.
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(Dump(realIds), before);
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(Dump(realIds), after);
        EXPECT_TRUE(test::CheckPartInvariants(Part()));
    }

    bool Called(const std::string& call) const
    {
        // The whole text must match, while the number and order of calls do not matter. The
        // recording grows through the test, so it is cleared first where an earlier call could
        // have the same text.
        return std::find(midi->calls.begin(), midi->calls.end(), call) != midi->calls.end();
    }

    test::CRecordingMidiLink* midi = nullptr;
};

TEST_F(SpanLines, CrescendoVelocitiesReachTheMidiLink)
{
    // With no chords under the line the base velocity is 85, which turns the default 700 and 1300
    // per mille into 60 and 111. The line runs from one measure into the next and so gets two
    // pieces.
    CCrescendoChunkData* line = MakeLine<CCrescendoChunkData>(1, 0x1000, 2, 0x6000, 1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetBeginPermill(), 700);
    EXPECT_EQ(line->GetEndPermill(), 1300);
    EXPECT_EQ(line->GetBeginVelocity(), 60);
    EXPECT_EQ(line->GetEndVelocity(), 111);
    EXPECT_EQ(line->GetPieces().size(), 2u);

    const std::string id = std::to_string(line->GetObjectId());
    midi->calls.clear();
    line->ChangePermill(transaction, 2000, 1000);
    // The 0 after the id is the number of member chords. 2000 per mille of 85 is 170, which
    // reaches the link already limited to 127, and 1000 per mille is the base itself.
    EXPECT_TRUE(Called("dynamic line " + id + " 0 127 85"));
    // Equal ends hand equal velocities: the notes keep their own.
    line->ChangePermill(transaction, 1000, 1000);
    EXPECT_TRUE(Called("dynamic line " + id + " 0 85 85"));
    EXPECT_EQ(DynamicLineNoteVelocity(85, 85, 0, 400, 123), 85);

    // A decrescendo takes its own defaults.
    CHairpinChunkData* hairpin = MakeLine<CHairpinChunkData>(3, 0, 3, 0x4000, 2);
    ASSERT_NE(hairpin, nullptr);
    EXPECT_EQ(hairpin->GetBeginPermill(), 1300);
    EXPECT_EQ(hairpin->GetEndPermill(), 700);
    EXPECT_EQ(hairpin->GetParam0(), 512);
    EXPECT_TRUE(hairpin->IsHairpinData());
}

// Members are chords inside the span, in score order, narrowed by the line's voice. The velocity
// of the first member becomes the base, so changing the voice also changes what the line plays.
TEST_F(SpanLines, AVoiceLineTakesOnlyThatVoicesChords)
{
    CStemChunk* first = AddChord(1, 0x2000, 0, 100);
    CStemChunk* voiceTwo = AddChord(1, 0x2000, 2, 50);
    CStemChunk* later = AddChord(2, 0x1000, 2, 70);
    // At 0x7000 in measure 2 this chord lies past the line's end at 0x6000, so it stays out
    // although its voice matches later on.
    CStemChunk* after = AddChord(2, 0x7000, 2);
    // The rest stands inside the span and in voice 2, yet must not turn up among the members.
    Step([&] {
        CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, Measure(2), 0x3000);
        CRestChunk::Insert(transaction, *event, 2, 5);
    });
    ASSERT_TRUE(first && voiceTwo && later && after);
    CCrescendoChunkData* line = MakeLine<CCrescendoChunkData>(1, 0x1000, 2, 0x6000, 1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetMemberList(), (std::vector<CStemChunk*>{first, voiceTwo, later}));
    EXPECT_EQ(line->GetBaseVelocity(), 100);

    // Choosing the voice gathers the members anew. The first is now voiceTwo with velocity 50, and
    // 700 per mille of 50 gives the begin velocity 35.
    Step([&] { line->SetVoiceEx(transaction, 2); });
    EXPECT_EQ(line->GetMemberList(), (std::vector<CStemChunk*>{voiceTwo, later}));
    EXPECT_EQ(line->GetBaseVelocity(), 50);
    EXPECT_EQ(line->GetBeginVelocity(), 35);
    // Chord and line refer to each other. A chord that drops out must lose its entry for the line
    // at the same time, or it would go on pointing at a line that no longer counts it.
    ASSERT_EQ(voiceTwo->GetDynamicLines().size(), 1u);
    EXPECT_TRUE(first->GetDynamicLines().empty());

    // A deleted member chord leaves the line.
    Step([&] { later->Delete(transaction, nullptr); });
    EXPECT_EQ(line->GetMemberList(), (std::vector<CStemChunk*>{voiceTwo}));
    // Its undo brings it back; the line takes it at its next rebuild.
    ASSERT_TRUE(history.Undo());
    Staff(0).UpdateLongChunks();
    EXPECT_EQ(line->GetMemberList().size(), 2u);
}

// Velocity bytes become per mille by value × 1000 / 85, truncated: 60 gives 705 and 110 gives
// 1294. Scaled by 85 again these round back to 60 and 110, so an old file keeps its loudness.
TEST_F(SpanLines, OlderBodiesStoreVelocitiesOnTheScaleOf85)
{
    CLnfWriter body;
    for (ScoreId id : {ScoreId(7), ScoreId(8), ScoreId(9)})
        body.WriteU32(id);
    body.WriteU8(0);
    // The byte must be read as signed; as an unsigned value it would name voice 255.
    body.WriteU8(0xFF);   // voice -1
    body.WriteU32(1);
    body.WriteU32(0x8801000);
    body.WriteU8(60);
    body.WriteU8(110);
    body.WriteString("cresc. molto", kLnfEncodingUtf8);
    CLnfReader reader(body, &document);
    reader.SetVersion(585);
    CCrescendoChunkData line(1, 0);
    line.Read(reader);
    EXPECT_EQ(line.GetBeginPermill(), 705);
    EXPECT_EQ(line.GetEndPermill(), 1294);
    EXPECT_EQ(line.GetSubtype(), 1);
    EXPECT_EQ(line.GetVoice(), -1);
    EXPECT_EQ(line.GetUncommonName(), "cresc. molto");

    // Before version 524 there is no voice; before 577 no text.
    CLnfWriter older;
    for (ScoreId id : {ScoreId(7), ScoreId(8), ScoreId(9)})
        older.WriteU32(id);
    older.WriteU8(0);
    // The subtype follows directly after the flag byte. Fields have no tags, so a reader that
    // expected a voice byte at this version would shift every field behind it.
    older.WriteU32(2);
    older.WriteU32(0x8801300);
    older.WriteU8(85);
    // 170 becomes 2000 per mille. The 127 limit applies to played velocities and must not be
    // applied while reading, or the end would shrink to 1494.
    older.WriteU8(170);
    older.WriteU32(300);
    CLnfReader olderReader(older, &document);
    olderReader.SetVersion(523);
    CHairpinChunkData hairpin(2, 0);
    hairpin.Read(olderReader);
    EXPECT_EQ(hairpin.GetVoice(), -1);
    EXPECT_EQ(hairpin.GetSubtype(), 2);
    EXPECT_EQ(hairpin.GetBeginPermill(), 1000);
    EXPECT_EQ(hairpin.GetEndPermill(), 2000);
    EXPECT_EQ(hairpin.GetParam0(), 300);
}

// The order differs from that of the dynamic lines: the pitch comes before the subtype, the
// subtype has 16 bits, and there is no voice byte. The leading byte 1 marks the line as hidden. At
// version 576 the body ends after the end tempo, so reading a text there would run past it.
TEST_F(SpanLines, TempoLineBodiesHaveTextFromVersion577)
{
    for (const std::uint16_t version : {std::uint16_t(576), std::uint16_t(577)}) {
        CLnfWriter body;
        for (ScoreId id : {ScoreId(7), ScoreId(8), ScoreId(9)})
            body.WriteU32(id);
        body.WriteU8(1);
        body.WriteU32(0x8801200);
        body.WriteU16(4);
        body.WriteU16(100);
        body.WriteU16(40);
        if (version >= 577) {
            // Files before the encoding byte count the text's bytes only.
            body.WriteU16(7);
            body.WriteRaw("morendo", 7);
        }
        CLnfReader reader(body, &document);
        reader.SetVersion(version);
        CAccelerandoChunkData line(1, 0);
        line.Read(reader);
        EXPECT_EQ(line.GetSubtype(), 4) << version;
        EXPECT_EQ(line.GetBasePitch(), 0x8801200) << version;
        EXPECT_EQ(line.GetEndTempo(), 40) << version;
        EXPECT_TRUE(line.IsHidden()) << version;
        EXPECT_EQ(line.GetUncommonName(), version >= 577 ? "morendo" : "") << version;
    }
}

TEST_F(SpanLines, TheFirstPieceWritesTheWordsAndEveryPieceItsStretchOfTheWedge)
{
    CCrescendoChunkData* crescendo = MakeLine<CCrescendoChunkData>(1, 0x1000, 2, 0x6000, 2);
    CHairpinChunkData* hairpin = MakeLine<CHairpinChunkData>(1, 0x1000, 2, 0x6000, 1);
    CAccelerandoChunkData* accelerando = MakeLine<CAccelerandoChunkData>(1, 0x1000, 2, 0x6000, 9);
    ASSERT_TRUE(crescendo && hairpin && accelerando);
    test::CRecordingDrawContext context;
    CChunkBox box;
    box.anchorX = 1000;
    // The recording is emptied before each piece and reduced to text and hairpin entries, so other
    // drawing calls a piece makes do not affect the comparison.
    const auto draw = [&](CLongChunk& piece) {
        context.items.clear();
        piece.Draw(context, box, 0, 0);
        std::string drawn;
        for (const std::string& item : context.items)
            if (item.rfind("text", 0) == 0 || item.rfind("hairpin", 0) == 0)
                drawn += item + ";";
        return drawn;
    };
    const std::string pitch = std::to_string(CCrescendoChunkData::kBasePitch);
    EXPECT_EQ(draw(*crescendo->GetPieces().front()), "text 1000 " + pitch + " decrescendo;");
    // Later pieces of a word line draw nothing, otherwise the word would be repeated in each
    // measure the line crosses.
    EXPECT_EQ(draw(*crescendo->GetPieces().back()), "");
    EXPECT_EQ(draw(*accelerando->GetPieces().front()), "text 1000 " + pitch + " rit.;");

    // The four x values are the wedge's start, the piece's start, the piece's end and the wedge's
    // end. With lengths of 300 and 200, the first piece would see the wedge from 1000 to 1500 and
    // the last from 700 to 1200: 500 wide both times, so the edges meet at the same slope.
    const CLongChunk& first = *hairpin->GetPieces().front();
    const CLongChunk& last = *hairpin->GetPieces().back();
    const std::int32_t firstLength = first.GetEndX() - first.GetStartX();
    const std::int32_t lastLength = last.GetEndX() - last.GetStartX();
    // The opening of 512 is measured from the base pitch to one edge, so the whole mouth is twice
    // as wide.
    const std::int32_t upper = CHairpinChunkData::kBasePitch + 512;
    const std::int32_t lower = CHairpinChunkData::kBasePitch - 512;
    const std::string edges = " 1 " + std::to_string(upper) + " " + std::to_string(lower) + ";";
    // The first piece reaches on past its measure's end; the last one starts
    // where the first one's length left off.
    EXPECT_EQ(draw(*hairpin->GetPieces().front()),
              "hairpin 1000 1000 " + std::to_string(1000 + firstLength + hairpin->GetEndOffset(400)) + " " +
                  std::to_string(1000 + firstLength + lastLength) + edges);
    EXPECT_EQ(draw(*hairpin->GetPieces().back()), "hairpin " + std::to_string(1000 - firstLength) + " 1000 " +
                                                       std::to_string(1000 + lastLength) + " " +
                                                       std::to_string(1000 + lastLength) + edges);

    // Pitch words from damaged bytes keep the edges in range.
    hairpin->SetBasePitch(INT32_MAX - 5);
    hairpin->SetParam0(INT32_MAX);
    const std::string extreme = draw(*hairpin->GetPieces().back());
    EXPECT_NE(extreme.find(" " + std::to_string(INT32_MAX) + " " + std::to_string(-5) + ";"), std::string::npos)
        << extreme;
}

TEST_F(SpanLines, TempoLinesTakeTheirKindsPreferencesAndCoverEvents)
{
    // Subtype 5 is not kept: the line becomes subtype 3 with that kind's end tempo of 150. Subtype
    // 9 ends at 50.
    EXPECT_EQ(CAccelerandoChunkData(1, 5).GetSubtype(), 3);
    EXPECT_EQ(CAccelerandoChunkData(1, 5).GetBeginTempo(), 100);
    EXPECT_EQ(CAccelerandoChunkData(1, 5).GetEndTempo(), 150);
    EXPECT_EQ(CAccelerandoChunkData(1, 9).GetEndTempo(), 50);

    // Tempo lines cover events, whatever the voice of the chords on them, so the first two count
    // and the third, behind the end at 0x6000, does not.
    AddChord(1, 0x2000, 0);
    AddChord(1, 0x5000, 1);
    AddChord(2, 0x7000, 0);
    CAccelerandoChunkData* line = MakeLine<CAccelerandoChunkData>(1, 0x1000, 2, 0x6000, 4);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetBeginTempo(), 100);
    EXPECT_EQ(line->GetEndTempo(), 35);
    ASSERT_EQ(line->GetMembers().size(), 2u);
    const std::string id = std::to_string(line->GetObjectId());
    EXPECT_TRUE(Called("tempo line " + id + " 2 100 35"));
    EXPECT_EQ(line->GetPieces().front()->GetToolId(nullptr), 16552);

    // A covered event that goes away leaves the line.
    CVerticalEventChunk* first = line->GetFirstEvent();
    // The event is taken straight out of its measure, without going through the line, which must
    // still forget it. The call expected below shows the count of 1 reaching the link.
    Step([&] { first->GetMeasure()->RemoveChunk(*first, true, nullptr); });
    EXPECT_EQ(line->GetMembers().size(), 1u);

    midi->calls.clear();
    line->ChangeTempoRange(transaction, 100, 100);
    EXPECT_TRUE(Called("tempo line " + id + " 1 100 100"));
}

TEST_F(SpanLines, LinesRoundTripThroughTheScoreFile)
{
    // The chord is in voice 2, the voice given to the crescendo below, so it must be a member
    // again after loading.
    AddChord(1, 0x2000, 2);
    CCrescendoChunkData* crescendo = MakeLine<CCrescendoChunkData>(1, 0x1000, 2, 0x6000, 2);
    CHairpinChunkData* hairpin = MakeLine<CHairpinChunkData>(3, 0x1000, 4, 0x2000, 1);
    CAccelerandoChunkData* accelerando = MakeLine<CAccelerandoChunkData>(0, 0x1000, 1, 0x7000, 9);
    ASSERT_TRUE(crescendo && hairpin && accelerando);
    Step([&] {
        crescendo->SetVoiceEx(transaction, 2);
        crescendo->SetUncommonNameEx(transaction, "dim. e rit.");
        crescendo->SetPermillEx(transaction, 1250, 640);
        hairpin->SetParam0Ex(transaction, 700);
        hairpin->SetBasePitchEx(transaction, 0x8801100);
        accelerando->SetTempoRangeEx(transaction, 90, 60);
        accelerando->SetUncommonNameEx(transaction, "allarg.");
    });
    CLnfWriter writer;
    score.Write(writer, false);
    ASSERT_FALSE(writer.HasFailed());
    const std::vector<std::uint8_t> bytes(writer.GetData(), writer.GetData() + writer.GetLength());

    test::LoadedScore loaded(bytes, &table);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(test::DumpScoreModel(loaded.score), test::DumpScoreModel(score));
    const CStaff& staff = *loaded.score.GetPart(0)->GetSystemManager()->GetStaff(0);
    std::string values;
    for (CLongChunkData* data : staff.GetLongChunkData()) {
        if (auto* line = dynamic_cast<CRelativeDynamicChunkData*>(data))
            values += std::to_string(line->GetBeginPermill()) + "/" + std::to_string(line->GetEndPermill()) + " " +
                      std::to_string(line->GetMemberList().size()) + " ";
        if (auto* tempo = dynamic_cast<CTempoChunkData*>(data))
            values += std::to_string(tempo->GetBeginTempo()) + "/" + std::to_string(tempo->GetEndTempo()) + " ";
    }
    // Lines come back in the order they were inserted. The hairpin keeps its default 700/1300 and
    // covers no chord; the tempo line contributes no member count.
    EXPECT_EQ(values, "1250/640 1 700/1300 0 90/60 ");

    // Damaged copies are refused or read, never a crash.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 97)
        test::LoadedScore(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + long(cut)), &table);
}

TEST_F(SpanLines, EditsAndRemovalsUndoToIdenticalDumps)
{
    AddChord(1, 0x2000, 0);
    CCrescendoChunkData* crescendo = MakeLine<CCrescendoChunkData>(1, 0x1000, 2, 0x6000, 1);
    CAccelerandoChunkData* accelerando = MakeLine<CAccelerandoChunkData>(0, 0x1000, 3, 0x7000, 3);
    CHairpinChunkData* hairpin = nullptr;
    Step([&] { hairpin = CHairpinChunkData::Insert(transaction, Measure(1, 1), 0x1000, Measure(1, 1), 0x7000, 2); });
    ASSERT_TRUE(crescendo && hairpin && accelerando);
    ExpectUndoRedo([&] { crescendo->SetPermillEx(transaction, 500, 1500); });
    ExpectUndoRedo([&] { accelerando->SetTempoRangeEx(transaction, 80, 120); });
    // Three setters in one step have to be taken back by one undo and brought back by one redo.
    ExpectUndoRedo([&] {
        hairpin->SetVoiceEx(transaction, 1);
        hairpin->SetParam0Ex(transaction, 256);
        hairpin->SetPermillEx(transaction, 900, 400);
    });
    ExpectUndoRedo([&] { hairpin->Remove(transaction); }, false);
    Step([&] { accelerando->SetUncommonNameEx(transaction, "string."); });
    ExpectUndoRedo([&] { accelerando->Remove(transaction); }, false);
    // The renaming and the removal share one step, so undo has to give back the line as it was
    // before both.
    ExpectUndoRedo([&] {
        crescendo->SetUncommonNameEx(transaction, "poco a poco");
        crescendo->Remove(transaction);
    }, false);
    EXPECT_TRUE(Staff(0).GetLongChunkData().empty());
    // The first undo restores the crescendo, the second the tempo line. The renaming to "string."
    // is an earlier step and stays in force, as does the tempo change to 80 and 120.
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    ASSERT_EQ(Staff(0).GetLongChunkData().size(), 2u);
    // The line is looked up in the staff again because the old pointer belongs to the line that
    // was removed. Its one member is the chord in measure 1, inside the span from measure 0 to 3.
    auto* back = dynamic_cast<CAccelerandoChunkData*>(Staff(0).GetLongChunkData().back());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetUncommonName(), "string.");
    EXPECT_EQ(back->GetEndTempo(), 120);
    EXPECT_EQ(back->GetMembers().size(), 1u);
}

TEST_F(SpanLines, InsertionsUndoToIdenticalDumps)
{
    AddChord(4, 0x2000, 0);
    // Redo makes the line again with new pieces, so ids are left out here as they are for
    // removals. For the same reason the checks below fetch the lines from the staves.
    ExpectUndoRedo([&] { CCrescendoChunkData::Insert(transaction, Measure(4), 0, Measure(5), 0x100, 2); }, false);
    ExpectUndoRedo([&] { CAccelerandoChunkData::Insert(transaction, Measure(4, 1), 0, Measure(4, 1), 0x100, 4); },
                   false);
    ASSERT_EQ(Staff(0).GetLongChunkData().size(), 1u);
    auto* line = dynamic_cast<CCrescendoChunkData*>(Staff(0).GetLongChunkData().front());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetBeginPermill(), 1300);
    EXPECT_EQ(line->GetMemberList().size(), 1u);
    ASSERT_EQ(Staff(1).GetLongChunkData().size(), 1u);
    EXPECT_EQ(Staff(1).GetLongChunkData().front()->GetSubtype(), 4);
}

TEST_F(SpanLines, DraggingAHairpinsOpenEndKeepsAMinimumOpening)
{
    CHairpinChunkData* hairpin = MakeLine<CHairpinChunkData>(1, 0x1000, 2, 0x6000, 1);
    ASSERT_NE(hairpin, nullptr);
    auto* last = dynamic_cast<CHarpinChunk*>(hairpin->GetPieces().back());
    auto* first = dynamic_cast<CHarpinChunk*>(hairpin->GetPieces().front());
    ASSERT_TRUE(first && last);
    CChunkHandle open;
    // The roles combine as flags: which end is held, that it is the open one, and which edge.
    open.role = CHarpinChunk::roleEndMarker | CHarpinChunk::roleOpening | CHarpinChunk::roleUpperEdge;
    const std::int32_t base = hairpin->GetBasePitch();
    const std::int32_t endX = last->GetEndX();
    // The opening is the distance from the base pitch, at least 128, so 127 is raised to 128. The
    // x stays at the piece's end, leaving the span alone. The piece is used again afterwards, so
    // the edit and its undo must keep the same piece object.
    ExpectUndoRedo([&] { last->OnHandleMoved(open, endX, base + 127, transaction); });
    EXPECT_EQ(hairpin->GetParam0(), 128);
    // The upper edge is pulled below the base pitch here. Only the distance counts, so the opening
    // becomes 900 and not a negative number.
    Step([&] { last->OnHandleMoved(open, endX, base - 900, transaction); });
    EXPECT_EQ(hairpin->GetParam0(), 900);

    CChunkHandle start;
    start.role = CHarpinChunk::roleBeginMarker | CHarpinChunk::roleBasePitch;
    // The begin handle with the base pitch role shifts the whole wedge by 0x200. Since x does not
    // change, the begin marker has to stay in measure 1.
    Step([&] { first->OnHandleMoved(start, first->GetStartX(), base + 0x200, transaction); });
    EXPECT_EQ(hairpin->GetBasePitch(), base + 0x200);
    EXPECT_EQ(hairpin->GetBeginMarker()->GetMeasure(), &Measure(1));
}

} // namespace
} // namespace jx
