#include "Items/DynamicsTempoMidiFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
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
        CTempoRubatoChunk::Insert(transaction, Measure(1), 0x3000, transaction.NextId(), -120);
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

    CScoreDocumentCore loadedDocument;
    CScore loaded;
    CString message;
    CLnfReader reader(writer, &loadedDocument);
    ASSERT_TRUE(loaded.LoadFile(loadedDocument, reader, &message)) << message;
    const std::string values = test::DumpItemValues(score);
    EXPECT_EQ(test::DumpScoreModel(loaded) + test::DumpItemValues(loaded), test::DumpScoreModel(score) + values);
    // The chain is built once the file is linked: the second measure
    // enters under the first measure's mark.
    EXPECT_NE(values.find("1/0 dynamics 4096 8192"), std::string::npos) << values;
}

} // namespace
} // namespace jx
