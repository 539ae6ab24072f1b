/*
 * Checks that dynamic marks, tempo items and MIDI events survive saving and loading, and that the
 * visible ones get boxes and drawing. The file test puts the items into three measures, writes the
 * score to memory, loads it into a second document and compares text dumps of both. The drawing
 * test lays each item out in a box pool, draws the boxes into a recording context and reads the
 * recorded calls.
 */
#include "Items/DynamicsTempoMidiFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CChunkBox.h"
#include "Items/CVerticalEventChunk.h"

namespace jx {
namespace {

using test::DynamicsTempoMidiFixture;

TEST_F(DynamicsTempoMidiFixture, EveryItemRoundTripsThroughAScoreFile)
{
    Step([&] {
        CDynaSymbolChunk* mark = CDynaSymbolChunk::Insert(transaction, Measure(0), 6, 0x1000);
        mark->ChangeVolume(transaction, 71);
        CDynaSymbolChunk::Insert(transaction, Measure(1), 0, 0x2000)->SetUncommonName(transaction, "espr.");
        CTempoSymbolChunk* word = CTempoSymbolChunk::Insert(transaction, Measure(0), 8, 0x2000);
        word->SetUncommonName(transaction, "Vivo");
        word->SetHidden(transaction, true);
        CTempoMarkChunk* metronome = CTempoMarkChunk::Insert(transaction, Measure(0), 0x3000, transaction.NextId());
        metronome->ChangeTempo(transaction, 3, 1, 52);
        metronome->SetHidden(transaction, true);
        // A negative value, so the sign has to come through the file as well.
        CTempoRubatoChunk::Insert(transaction, Measure(1), 0x3000, transaction.NextId(), -120);
        // The numbers within each MIDI item differ, so a value read into the wrong field changes
        // the dump.
        CChanPressureChunk::Insert(transaction, Measure(0), transaction.NextId(), 10, 0, 30);
        CKeyPressureChunk::Insert(transaction, Measure(0), transaction.NextId(), 20, 1, 40, 61);
        CControlEvChunk::Insert(transaction, Measure(1), transaction.NextId(), 30, -1, 10, 64);
        CPitchBendChunk::Insert(transaction, Measure(1), transaction.NextId(), 40, 3, 12000);
        CProgramChangeChunk::Insert(transaction, Measure(2), transaction.NextId(), 0, 2, 73);
        CMetaEvChunk::InsertText(&transaction, Measure(2), transaction.NextId(), 1, 50, "");
        CSysExEvChunk::Insert(transaction, Measure(2), transaction.NextId(), 0xF7, 60, {1, 2, 0xF7});
    });
    CLnfWriter writer;
    score.Write(writer, false);
    ASSERT_FALSE(writer.HasFailed()) << writer.GetFailure();

    // Declared before the score that is loaded into it, and so destroyed after it.
    CScoreDocumentCore loadedDocument;
    CScore loaded;
    CString message;
    CLnfReader reader(writer, &loadedDocument);
    ASSERT_TRUE(loaded.LoadFile(loadedDocument, reader, &message)) << message;
    // Kept by itself because the last check searches this part of the dump.
    const std::string values = test::DumpItemValues(score);
    // The score model comes first and the item values after it on both sides; either part alone
    // would leave some values uncompared.
    EXPECT_EQ(test::DumpScoreModel(loaded) + test::DumpItemValues(loaded), test::DumpScoreModel(score) + values);
    // The chain is built once the file is linked: the second measure
    // enters under the first measure's mark.
    EXPECT_NE(values.find("1/0 dynamics 4096 8192"), std::string::npos) << values;
}

} // namespace
} // namespace jx

namespace jx {
namespace {

TEST_F(DynamicsTempoMidiFixture, BoxesAndDrawingOfTheShownItems)
{
    CDynaSymbolChunk* plain = nullptr;
    CDynaSymbolChunk* worded = nullptr;
    CTempoMarkChunk* metronome = nullptr;
    CProgramChangeChunk* program = nullptr;
    Step([&] {
        plain = CDynaSymbolChunk::Insert(transaction, Measure(0), 1, 0x1000);
        worded = CDynaSymbolChunk::Insert(transaction, Measure(0), 9, 0x2000);
        worded->SetUncommonName(transaction, "ff possibile");
        metronome = CTempoMarkChunk::Insert(transaction, Measure(0), 0x3000, transaction.NextId());
        program = CProgramChangeChunk::Insert(transaction, Measure(0), transaction.NextId(), 0, 3, 12);
    });
    CChunkBoxPool pool;
    ChunkLayoutArgs args;
    args.staffSpace = 400;
    test::CRecordingDrawContext context;
    // Lays the item out anew on each call, so a change since the last call shows. The boxes are
    // detached after drawing, which leaves none attached for the next layout, and the record is
    // cleared so that calls do not add up.
    const auto drawn = [&](CMeasureChunk& item) {
        std::vector<int> boxes;
        item.Layout(pool, args, boxes);
        context.items.clear();
        for (int index : boxes) {
            item.Draw(context, pool.GetAt(index), 0, 0);
            item.DetachBox(index, true);
        }
        return context.items;
    };
    // A kind-0 mark draws no letters but keeps a box to be hit.
    const std::vector<std::string> plainItems = drawn(*plain);
    // Stops the test on a wrong count, since the next line reads the second entry. The same holds
    // for the counts below.
    ASSERT_EQ(plainItems.size(), 3u);
    // A search from the end limited to position 0 finds the text only at the very start.
    EXPECT_EQ(plainItems[1].rfind("dynamic ", 0), 0u);
    EXPECT_EQ(plain->GetWidth(), 2);
    const std::vector<std::string> wordedItems = drawn(*worded);
    ASSERT_EQ(wordedItems.size(), 3u);
    EXPECT_NE(wordedItems[1].find("text "), std::string::npos);
    EXPECT_NE(wordedItems[1].find("ff possibile"), std::string::npos);
    EXPECT_EQ(drawn(*metronome).size(), 3u);
    // A mark that is not shown is neither drawn nor hit, yet sets the tempo.
    Step([&] {
        // Sets unit, dots, beats and visibility in one operation. Unit 4 without dots is a
        // quarter, so the quarter tempo is the 90 itself.
        transaction.Execute(std::make_unique<COpTempoMarkData>(score, *metronome, TempoMarkValues{4, 0, 90, false}));
    });
    EXPECT_TRUE(drawn(*metronome).empty());
    EXPECT_EQ(metronome->GetQuarterTempo(), 90);
    // Voices 2 and 3 show their program changes lower.
    const std::vector<std::string> programItems = drawn(*program);
    ASSERT_EQ(programItems.size(), 3u);
    // The recorded text holds decimal numbers, so the position is converted first. It lies 0x400
    // below 0x8800000.
    EXPECT_NE(programItems[1].find(std::to_string(0x87ffc00)), std::string::npos);
}

} // namespace
} // namespace jx
