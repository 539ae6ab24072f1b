/*
 * Tests expression marks and breath marks in a measure, together with texts, rehearsal marks and
 * guitar chords where a whole score is saved. Items are inserted inside recorded steps and then
 * drawn, pasted, deleted, undone or written and loaded again, and the result is compared with the
 * values set. An object can be made anew by undo and redo, so the tests keep its id and fetch it
 * from the measure again.
 */
#include "Items/TextItemsFixture.h"

#include "Items/CBreathExpressionChunk.h"
#include "Items/CChunkBox.h"
#include "Items/CGuitarChordChunk.h"
#include "Items/CTextChunk.h"
#include "Operations/COpTextGuitarChord.h"
#include "Operations/CPasteAssociationsMap.h"

namespace jx {
namespace {

using test::TextItemsFixture;

// The width of an expression is the length of its text in UTF-8 bytes, not in characters: "rit", a
// two-byte letter and "n" make 3 + 2 + 1 = 6, and a single four-byte character counts 4. An empty
// text has width 0.
TEST_F(TextItemsFixture, ExpressionsAreAsWideAsTheirTextsBytesAndBreathMarksOneSpace)
{
    struct Case {
        const char* text;
        std::int32_t width;
    };
    const Case cases[] = {{"", 0}, {"dolce", 5}, {"rit\xc3\xa9n", 6}, {"\xf0\x9d\x84\x9e", 4}};
    test::CRecordingDrawContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CExpressionChunk* expression = nullptr;
        Step([&] {
            expression = CExpressionChunk::Insert(transaction, Measure(), 0x1000);
            expression->SetUncommonName(transaction, c.text);
        });
        ASSERT_TRUE(expression);
        EXPECT_EQ(expression->GetWidth(), c.width);
        EXPECT_EQ(expression->GetPitch(), kSimpleSymbolAbovePitch);
        CChunkBox box;
        box.anchorX = 40;
        // The context is shared by the cases, so the items of the case before must go, or the
        // count of three would fail.
        context.items.clear();
        expression->Draw(context, box, 0, 0);
        ASSERT_EQ(context.items.size(), 3u);
        // The text is the middle one of the three drawn items and starts at the anchor of the box,
        // x 40.
        EXPECT_EQ(context.items[1], "expression 40 " + std::to_string(kSimpleSymbolAbovePitch) + " " + c.text);
    }
    // The kind comes back as it was given, also 200, and has no effect on the width.
    for (const std::uint16_t kind : {0, 3, 200}) {
        CSimpleMeasureChunk* breath = nullptr;
        Step([&] { breath = CSimpleMeasureChunk::Insert(transaction, Measure(1), CBreathChunk::kTag, kind, 0x10); });
        ASSERT_TRUE(dynamic_cast<CBreathChunk*>(breath));
        EXPECT_EQ(breath->GetWidth(), 1);
        EXPECT_EQ(breath->GetKind(), kind);
    }
}

// Follows one expression through insert, paste, delete and undo; text, width and pitch have to
// survive each of these.
TEST_F(TextItemsFixture, DeletedExpressionsComeBackWithTextAndWidth)
{
    ScoreId id = kNoScoreId;
    ExpectExactUndoRedo([&] {
        CExpressionChunk* expression = CExpressionChunk::Insert(transaction, Measure(), 0x3000);
        expression->SetUncommonName(transaction, "cresc");
        expression->SetPitch(&transaction, 0x08800200);
        id = expression->GetObjectId();
    });
    auto* expression = dynamic_cast<CExpressionChunk*>(Measure().FindChunkById(id));
    ASSERT_TRUE(expression);
    CPasteAssociationsMap associations;
    // The last argument shifts the copy: 0x3000 + 0x200 gives the position 0x3200 checked below.
    ExpectExactUndoRedo([&] { expression->PasteInto(Measure(1), transaction, associations, nullptr, 0x200); });
    // Nothing else was put into this measure, so the copy is its first chunk.
    auto* pasted = dynamic_cast<CExpressionChunk*>(Measure(1).GetChunk(0));
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->GetUncommonName(), "cresc");
    EXPECT_EQ(pasted->GetWidth(), 5);
    EXPECT_EQ(pasted->GetPosition(), 0x3200);
    EXPECT_EQ(pasted->GetPitch(), 0x08800200);

    ExpectExactUndoRedo([&] { EXPECT_TRUE(expression->Delete(transaction, nullptr)); });
    EXPECT_EQ(Measure().GetChunkCount(), 0u);
    ASSERT_TRUE(history.Undo());
    // After the deletion the old pointer may no longer be used, so the expression is looked up by
    // its id, which undo restores.
    expression = dynamic_cast<CExpressionChunk*>(Measure().FindChunkById(id));
    ASSERT_TRUE(expression);
    EXPECT_EQ(expression->GetUncommonName(), "cresc");
    EXPECT_EQ(expression->GetWidth(), 5);
    EXPECT_EQ(expression->GetPitch(), 0x08800200);

    ScoreId breathId = kNoScoreId;
    Step([&] {
        breathId = CSimpleMeasureChunk::Insert(transaction, Measure(1), CBreathChunk::kTag, 1, 0x10)->GetObjectId();
    });
    ExpectExactUndoRedo([&] { EXPECT_TRUE(Measure(1).FindChunkById(breathId)->Delete(transaction, nullptr)); });
}

// Puts one item of each of five kinds into two measures and compares the item records before
// saving with those after loading.
TEST_F(TextItemsFixture, TextsChordsBreathAndExpressionMarksRoundTripThroughAScoreFile)
{
    Step([&] {
        CTextChunk* text = CTextChunk::Insert(transaction, Measure(), 0x1000);
        text->SetData(&transaction, CTextData(CString("Solo\n\xc3\xa9t\xc3\xa9"), 3));
        CRehearsalChunk* mark = CRehearsalChunk::Insert(transaction, Measure(), 0x1800);
        mark->SetData(&transaction, CTextData(U"B2", 0));
        mark->SetHidden(transaction, true);
        CGuitarChordChunk* symbol = CGuitarChordChunk::Insert(transaction, Measure(1), 0x2000);
        CGuitarChord chord;
        chord.Root = 0x41;
        chord.Bass = 0x85;
        chord.KindText[0] = 'm';
        chord.Frame = 0x43;
        chord.BaseFret = 0x23;
        chord.Strings[0] = 0x0025;
        chord.Strings[1] = 0x0013;
        chord.Strings[2] = 0x3280;
        // The chord goes in through an operation, which carries the filled structure and the value
        // 2 to the symbol together.
        transaction.Execute(std::make_unique<COpGuitarChordChunkChange>(score, *symbol, chord, 2));
        CSimpleMeasureChunk::Insert(transaction, Measure(1), CBreathChunk::kTag, 2, 0x3000);
        CExpressionChunk::Insert(transaction, Measure(1), 0x4000)->SetUncommonName(transaction, "dolce \xc3\xa9");
    });
    const std::string items = test::DumpMeasureItemRecords(score);
    // Two dumps that both lack an item would compare equal, so the five tags are looked for first.
    for (const char* tag : {"text", "fing", "guch", "brth", "expr"})
        EXPECT_NE(items.find(tag), std::string::npos) << tag;

    CLnfWriter writer;
    score.Write(writer, false);
    ASSERT_FALSE(writer.HasFailed());
    CScoreDocumentCore loadedDocument;
    CScore loaded;
    CLnfReader reader(writer, &loadedDocument);
    CString message;
    ASSERT_TRUE(loaded.LoadFile(loadedDocument, reader, &message)) << static_cast<const char*>(message);
    EXPECT_EQ(test::DumpMeasureItemRecords(loaded), items);
    // The second measure holds the guitar chord at 0x2000, the breath mark at 0x3000 and the
    // expression at 0x4000, which makes the expression index 2.
    auto* expression = dynamic_cast<CExpressionChunk*>(loaded.GetPart(0)->GetSystemManager()->GetSystem(1)->GetMeasure(0)->GetChunk(2));
    ASSERT_TRUE(expression);
    // "dolce " has six bytes and the last letter two. The width is checked here on the loaded
    // object itself.
    EXPECT_EQ(expression->GetWidth(), 8);
}

} // namespace
} // namespace jx
