/*
 * Checks the tempo items of a score: metronome marks, tempo words and rubatos. Plain arithmetic
 * and record reading come first and work on marks outside any score; the fixture tests then place
 * items in measures and follow how one takes its tempo from another. A rubato stores only a
 * deviation, so its tempo changes with the item before it, and an item without a base falls back
 * on the score's default. The last test runs the edits through undo and redo, fetching the items
 * again after each case because undo may create new objects.
 */
#include "Items/DynamicsTempoMidiFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/ChunkFactory.h"
#include "Operations/CPasteAssociationsMap.h"

#include <algorithm>

namespace jx {
namespace {

using test::DynamicsTempoMidiFixture;

TEST(TempoItem, NoteValuesAndMetronomeTempoBothWays)
{
    // Each unit is half as long as the one before: 131072 for unit 1, 32768 for unit 3, 16384 for
    // unit 4. A dot adds half of what was added last, so unit 3 with one dot is 32768 + 16384 =
    // 49152. Unit 0 counts like unit 4, and 19 is so far down that nothing is left.
    EXPECT_EQ(NoteValueDuration(1, 0), 131072);
    EXPECT_EQ(NoteValueDuration(3, 1), 49152);
    EXPECT_EQ(NoteValueDuration(0, 0), 16384);
    EXPECT_EQ(NoteValueDuration(6, 2), 4096 + 2048 + 1024);
    EXPECT_EQ(NoteValueDuration(19, 0), 0);
    EXPECT_EQ(NoteValueDuration(4, 200), 32767);   // dots past the last bit add nothing

    CTempoMarkChunk mark(1);
    EXPECT_EQ(mark.GetQuarterTempo(), 120);
    // Unit 3 with a dot lasts three quarters, so 40 a minute is a quarter tempo of 120. Unit 4
    // with a dot lasts one and a half, so 60 gives 90.
    ASSERT_TRUE(mark.SetTempo(3, 1, 40, true));
    EXPECT_EQ(mark.GetQuarterTempo(), 120);
    ASSERT_TRUE(mark.SetTempo(4, 1, 60, false));
    EXPECT_EQ(mark.GetQuarterTempo(), 90);
    CEditTransaction transaction(nullptr, nullptr, nullptr);
    // The mark keeps its dotted unit, so a quarter tempo of 100 becomes 100 / 1.5 = 66.67, which
    // is cut to 66.
    mark.SetQuarterTempo(transaction, 100);
    int unit = 0, dots = 0, rate = 0;
    mark.GetTempo(unit, dots, rate);
    EXPECT_EQ(rate, 66);
    EXPECT_FALSE(mark.IsShown());   // a new rate leaves the shown flag alone

    // Units and rates the tempo would divide by zero with are refused.
    for (const auto& [u, r] : {std::pair{0, 60}, std::pair{19, 60}, std::pair{4, 0}, std::pair{4, 70000}}) {
        EXPECT_FALSE(mark.SetTempo(u, 0, r, true));
        EXPECT_EQ(mark.GetValues().beatsPerMinute, 66);
    }
}

TEST(TempoItem, AMetronomeRecordWithAnUnusableUnitOrRateIsDamaged)
{
    CTempoMarkChunk mark(7);
    ASSERT_TRUE(mark.SetTempo(4, 0, 0x1234, true));
    CLnfWriter writer;
    mark.Write(writer, false);
    const std::vector<std::uint8_t> good(writer.GetData(), writer.GetData() + writer.GetLength());
    // Unit, dots and rate as they stand in the record, high byte first. The rate 0x1234 was picked
    // to make the four bytes easy to find, so the test needs no fixed offset.
    const std::uint8_t values[] = {0x04, 0x00, 0x12, 0x34};
    const auto rateAt = std::search(good.begin(), good.end(), std::begin(values), std::end(values));
    ASSERT_NE(rateAt, good.end());
    const std::size_t at = static_cast<std::size_t>(rateAt - good.begin());
    const auto loads = [](std::vector<std::uint8_t> bytes) {
        CLnfWriter raw;
        raw.WriteRaw(bytes.data(), static_cast<int>(bytes.size()));
        CLnfReader reader(raw, nullptr);
        CScoreObjectList objects;
        return CreateChunkFromStream(objects, reader) == TRUE && objects.size() == 1;
    };
    EXPECT_TRUE(loads(good));
    // Offset 0 is the unit and offset 2 the high byte of the rate. For a rate of 0 the low byte at
    // offset 3 has to be cleared as well, or 0x0034 would remain, which is a valid rate.
    for (const auto& [offset, value] : {std::pair{0, 19}, std::pair{0, 0}, std::pair{2, 0}}) {
        std::vector<std::uint8_t> damaged = good;
        damaged[at + offset] = static_cast<std::uint8_t>(value);
        if (offset == 2)
            damaged[at + 3] = 0;
        EXPECT_FALSE(loads(damaged)) << offset << " " << value;
    }
}

TEST(TempoItem, OlderMetronomeRecordsHaveNoShownFlagAndAreShown)
{
    CTempoMarkChunk mark(7);
    ASSERT_TRUE(mark.SetTempo(5, 1, 0x1234, false));
    CLnfWriter writer;
    mark.Write(writer, false);
    std::vector<std::uint8_t> bytes(writer.GetData(), writer.GetData() + writer.GetLength());
    const auto readBack = [](const std::vector<std::uint8_t>& record, std::uint16_t version) {
        CLnfWriter raw;
        raw.WriteRaw(record.data(), static_cast<int>(record.size()));
        CLnfReader reader(raw, nullptr);
        reader.SetVersion(version);
        CScoreObjectList objects;
        EXPECT_TRUE(CreateChunkFromStream(objects, reader));
        auto* read = objects.empty() ? nullptr : dynamic_cast<CTempoMarkChunk*>(objects[0].get());
        return read ? read->GetValues() : TempoMarkValues{};
    };
    EXPECT_EQ(readBack(bytes, 586), (TempoMarkValues{5, 1, 0x1234, false}));
    // Before 522 the record ends after the second hidden flag, and before 582
    // the pitch word is not followed by the hidden flag.
    const std::uint8_t values[] = {0x05, 0x01, 0x12, 0x34};
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(values), std::end(values));
    ASSERT_NE(at, bytes.end());
    // Turns the current record into an old one by removing the shown flag at its end and the
    // hidden flag just before the unit. The length in the record's header then has to shrink by
    // the same two bytes.
    bytes.pop_back();
    bytes.erase(bytes.begin() + (at - bytes.begin()) - 1);
    bytes[5] = static_cast<std::uint8_t>(bytes[5] - 2);
    EXPECT_EQ(readBack(bytes, 521), (TempoMarkValues{5, 1, 0x1234, true}));
}

TEST_F(DynamicsTempoMidiFixture, RubatoDeviatesFromTheTempoBeforeIt)
{
    CTempoSymbolChunk* word = nullptr;
    CTempoRubatoChunk* rubato = nullptr;
    CTempoRubatoChunk* early = nullptr;
    Step([&] {
        early = CTempoRubatoChunk::Insert(transaction, Measure(0), 0x1000, transaction.NextId(), 50);
        word = CTempoSymbolChunk::Insert(transaction, Measure(0), 5, 0x2000);
        rubato = CTempoRubatoChunk::Insert(transaction, Measure(1), 0x4000, transaction.NextId(), 100);
    });
    ASSERT_NE(word, nullptr);
    ASSERT_NE(rubato, nullptr);
    EXPECT_EQ(word->GetTempo(), 120);
    EXPECT_EQ(word->GetWidth(), 6);
    // The rubato is in thousandths of the tempo before it: 120 plus 100 thousandths of 120 is 132.
    EXPECT_EQ(rubato->GetQuarterTempo(), 132);
    // Nothing before it: the score's default.
    const int fallback = score.GetDefaultQuarterTempo();
    EXPECT_EQ(early->GetTempoBefore(), fallback);

    Step([&] { word->ChangeTempo(transaction, 100); });
    // Doubling the base of 100 would take 1000 thousandths, but the deviation stops at 150. For 90
    // it becomes -105, which is about 89.5 and reads back as 90.
    Step([&] { rubato->SetQuarterTempo(transaction, 200); });
    EXPECT_EQ(rubato->GetRubato(), 150);
    Step([&] { rubato->SetQuarterTempo(transaction, 90); });
    EXPECT_EQ(rubato->GetRubato(), -105);
    EXPECT_EQ(rubato->GetQuarterTempo(), 90);

    // A metronome mark later in the first system is the nearer base.
    Step([&] {
        CTempoMarkChunk* mark = CTempoMarkChunk::Insert(transaction, Measure(0), 0x7000, transaction.NextId());
        mark->ChangeTempo(transaction, 5, 0, 160);
    });
    // Unit 5 is half a quarter, so 160 a minute makes a quarter tempo of 80. The mark at 0x7000
    // comes after the word at 0x2000 and so takes over as the base.
    EXPECT_EQ(rubato->GetTempoBefore(), 80);

    EXPECT_EQ(CTempoRubatoChunk::RubatoFromPitch(0), -150);
    EXPECT_EQ(CTempoRubatoChunk::RubatoFromPitch(0x800f00), 150);
    EXPECT_EQ(CTempoRubatoChunk::PitchFromRubato(0), 0x7ff900 + 2816);
}

TEST_F(DynamicsTempoMidiFixture, ATempoPlaysTheDefaultUntilGivenATempo)
{
    CTempoSymbolChunk* word = nullptr;
    Step([&] { word = CTempoSymbolChunk::Insert(transaction, Measure(0), 9, 0x2000); });
    ASSERT_NE(word, nullptr);
    // A tempo of 0 means that the word has none of its own, and GetQuarterTempo then answers with
    // the score's default.
    EXPECT_EQ(word->GetTempo(), 0);
    EXPECT_EQ(word->GetQuarterTempo(), score.GetDefaultQuarterTempo());
    midi->calls.clear();
    Step([&] { word->SetQuarterTempo(transaction, 96); });
    EXPECT_EQ(word->GetQuarterTempo(), 96);
    // The MIDI tempo event follows the word.
    ASSERT_FALSE(midi->calls.empty());
    EXPECT_EQ(midi->calls.back(),
              "tempo " + std::to_string(word->GetObjectId()) + " " + std::to_string(word->GetTime()) + " 96");
}

TEST_F(DynamicsTempoMidiFixture, TempoEditsUndoAndRedoExactly)
{
    CTempoSymbolChunk* word = nullptr;
    CTempoMarkChunk* mark = nullptr;
    CTempoRubatoChunk* rubato = nullptr;
    Step([&] {
        word = CTempoSymbolChunk::Insert(transaction, Measure(0), 3, 0x1000);
        mark = CTempoMarkChunk::Insert(transaction, Measure(0), 0x3000, transaction.NextId());
        rubato = CTempoRubatoChunk::Insert(transaction, Measure(0), 0x5000, transaction.NextId(), 20);
    });
    // Undoing an insertion or deletion can replace the objects, so the pointers are looked up
    // again by tag. The cases below capture them by reference and therefore work on the fresh
    // ones.
    const auto refind = [&] {
        word = dynamic_cast<CTempoSymbolChunk*>(Measure(0).FindChunkByTag(CTempoSymbolChunk::kTag));
        mark = dynamic_cast<CTempoMarkChunk*>(Measure(0).FindChunkByTag(CTempoMarkChunk::kTag));
        rubato = dynamic_cast<CTempoRubatoChunk*>(Measure(0).FindChunkByTag(CTempoRubatoChunk::kTag));
        ASSERT_TRUE(word && mark && rubato);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"word tempo", [&] { word->ChangeTempo(transaction, 77); }},
        {"staff-wide word tempo", [this] { Manager().GetStaff(0)->SetTempoMarkValue(transaction, 55, 3); }},
        {"mark data", [&] { mark->ChangeTempo(transaction, 5, 1, 144); }},
        {"rubato data", [&] { rubato->SetQuarterTempo(transaction, 150); }},
        {"word delete", [&] {
             // Name and tempo are changed in the same step as the deletion, so undo must restore
             // the values from before all three changes.
             word->SetUncommonName(transaction, "Grave");
             word->ChangeTempo(transaction, 40);
             word->Delete(transaction, nullptr);
         }},
        {"mark delete", [&] {
             mark->ChangeTempo(transaction, 2, 0, 30);
             mark->Delete(transaction, nullptr);
         }},
        {"word paste", [&] {
             CPasteAssociationsMap associations;
             word->PasteInto(Measure(1), transaction, associations, nullptr, 0);
         }},
        {"moved to a time in another system", [&] { mark->SetTempoTime(transaction, Manager().GetSystem(2), 0); }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        ExpectExactUndoRedo(change);
        // ExpectExactUndoRedo ends with the change applied. Taking it back here lets each case
        // start from the same score.
        ASSERT_TRUE(history.Undo());
        refind();
    }
}

} // namespace
} // namespace jx
