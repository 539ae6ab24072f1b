/*
 * Tests the guitar chord symbol from its raw bytes to its record, its boxes and its undo steps.
 * The plain tests work on a bare symbol: a chord goes in through SetChordRaw together with an
 * appearance override, then the name, the written record or the appearance is read back. The
 * fixture tests insert the symbol into a measure through a transaction, then lay it out, draw it,
 * change it, paste it and delete it. An override of 0 leaves the appearance to the document's
 * option, and a higher one stands for the appearance one below it.
 */
#include "Items/TextItemsFixture.h"

#include "Items/CChunkBox.h"
#include "Items/CGuitarChordChunk.h"
#include "Operations/COpTextGuitarChord.h"
#include "Operations/CPasteAssociationsMap.h"

#include <cstring>

namespace jx {
namespace {

using test::ReadItemAs;
using test::TextItemsFixture;
using test::WriteItemRecord;

// The texts are fixed fields, not C strings: strncpy fills the rest of a field with zeros, but a
// text as long as its field gets no closing zero. Fields not passed in, such as the frame and the
// strings, keep what CGuitarChord's constructor gives them.
CGuitarChord MakeChord(std::uint8_t root, const char* kind, const char* extension, const char* alteration,
                       std::uint8_t bass)
{
    CGuitarChord chord;
    chord.Root = root;
    chord.Bass = bass;
    std::strncpy(chord.KindText, kind, sizeof(chord.KindText));
    std::strncpy(chord.ExtensionText, extension, sizeof(chord.ExtensionText));
    std::strncpy(chord.AlterationText, alteration, sizeof(chord.AlterationText));
    return chord;
}

TEST(GuitarChord, NamesFollowTheKindRulesAndTheLongNamesOption)
{
    struct Case {
        std::uint8_t root;
        const char* kind;
        const char* extension;
        const char* alteration;
        std::uint8_t bass;
        bool longNames;
        const char* name;
    };
    // The low bits of root and bass count the note from 1 for C to 7 for B, 0x40 adds a sharp and
    // 0x80 a flat. So 0x41 is C#, 0x85 is Gb, and 0xC4 with both bits is F#b. A root of 0 gives a
    // space and a bass of 0 leaves out the slash part. Spellings of major and minor are unified by
    // the option: "ma" becomes "M" or "maj", "min" becomes "m".
    const Case cases[] = {
        {0x41, "ma", "", "", 0x85, false, "C#M/Gb"},
        {0x41, "ma", "", "", 0x85, true, "C#maj/Gb"},
        {0x03, "M", "7", "", 0, true, "Emaj7"},
        {0x86, "min", "", "", 0, false, "Abm"},
        {0x06, "m", "", "", 0, true, "Amin"},
        {0x02, "mi9", "", "", 0, false, "Dmi9"},    // the whole kind text is compared
        {0x07, "sus", "4", "b9", 0, false, "Bsus4b9"},
        {0xC4, "dimx", "add9th", "#11omit3rd", 0, false, "F#bdimxadd9th#11omit3rd"},   // fields full to the end
        {0x00, "", "", "", 0x47, false, " /B#"},
    };
    CScoreDocumentCore document;
    CGuitarChordChunk symbol(1);
    symbol.SetOptionsOwner(&document);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.SetNumberedOption(optionGuitarChordLongNames, c.longNames ? 1 : 0);
        symbol.SetChordRaw(MakeChord(c.root, c.kind, c.extension, c.alteration, c.bass), 0);
        EXPECT_STREQ(symbol.GetName(), c.name);
    }
}

TEST(GuitarChord, RecordsWriteTheFramesStringsAndZeroFilledTexts)
{
    CGuitarChordChunk symbol(1);
    CGuitarChord chord = MakeChord(0x41, "m", "7", "", 0);
    chord.KindText[2] = 'x';   // after the text's end: not written
    // The upper half of the frame byte is the number of strings: 4 here, 6 in the second record,
    // which therefore grows by two 16-bit words.
    chord.Frame = 0x43;
    chord.BaseFret = 0x35;
    // Sixteen distinct words are set although the frame has four strings, so a record that wrote
    // too many or the wrong ones would show.
    for (int i = 0; i < 16; ++i)
        chord.Strings[i] = static_cast<std::uint16_t>(0x1100 + i);
    symbol.SetChordRaw(chord, 3);
    const test::RecordBytes four = WriteItemRecord(symbol);
    chord.Frame = 0x63;
    symbol.SetChordRaw(chord, 3);
    EXPECT_EQ(WriteItemRecord(symbol).size(), four.size() + 4);   // two string words more

    // The kind text as it stands in the record: one encoding byte, the length 4 as a word with the
    // high byte first, then four bytes padded with zeros. The 'x' set after the end of "m" must
    // not be among them.
    const std::uint8_t kind[] = {3, 0, 4, 'm', 0, 0, 0};
    EXPECT_NE(std::search(four.begin(), four.end(), std::begin(kind), std::end(kind)), four.end());
    auto read = ReadItemAs<CGuitarChordChunk>(four, 586);
    ASSERT_TRUE(read);
    // The chord by now has the six-string frame of the second record, so the frame goes back to
    // 0x43. Strings 4 to 15 were not in the record and read as 0.
    CGuitarChord expected = chord;
    expected.Frame = 0x43;
    expected.KindText[2] = 0;
    for (int i = 4; i < 16; ++i)
        expected.Strings[i] = 0;
    EXPECT_EQ(read->GetChord(), expected);
    EXPECT_EQ(read->GetAppearanceOverride(), 3);

    // A version-514 record: no hidden byte after the pitch word, no encoding
    // bytes before the texts and no appearance byte: the document's option rules.
    test::RecordBytes older = four;
    const auto k = static_cast<std::size_t>(std::search(older.begin(), older.end(), std::begin(kind), std::end(kind)) -
                                            older.begin());
    // The bytes are erased from the back so that the offsets still to come stay right. The first
    // text takes k to k + 6, so the second one's encoding byte is at k + 7; with its length word
    // and six characters it ends at k + 15, and the third one's is at k + 16. The hidden byte is
    // at k - 3, before the two bytes ahead of the texts.
    for (const std::size_t at : {k + 16, k + 7, k, k - 3})
        older.erase(older.begin() + static_cast<long>(at));
    auto old = ReadItemAs<CGuitarChordChunk>(test::DropRecordTail(older, 1), 514);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->GetChord(), expected);
    EXPECT_EQ(old->GetAppearanceOverride(), 0);
    CScoreDocumentCore document;
    document.SetNumberedOption(optionGuitarChordAppearance, 1);
    old->SetOptionsOwner(&document);
    // Override 0 takes the document's 1. The newer symbol was given no document, and its override
    // 3 alone decides on appearance 2.
    EXPECT_EQ(old->GetAppearance(), 1);
    EXPECT_EQ(read->GetAppearance(), 2);
}

TEST_F(TextItemsFixture, GuitarChordBoxesFollowTheAppearance)
{
    document.SetNumberedOption(optionGuitarChordScale, 100);
    document.SetNumberedOption(optionGuitarChordSize, 100);
    document.SetNumberedOption(optionGuitarChordAppearance, 0);
    CGuitarChordChunk* symbol = nullptr;
    Step([&] { symbol = CGuitarChordChunk::Insert(transaction, Measure(), 0x4000); });
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->GetPitch(), kGuitarChordStartPitch);
    // Override 0 and an empty kind keep the name to the bare root; the frame is the default one.
    symbol->SetChordRaw(MakeChord(0x01, "", "", "", 0), 0);   // "C", six strings, five frets
    struct Case {
        int override;
        int baseFret;
        std::int32_t left, right, steps;   // left and right of the anchor
    };
    // Scale 100: 14.4 points are 408.19 page units; the name is 8 high.
    const Case cases[] = {
        {0, 0, -1428, 1429, 12},
        {0, 12, -1428, 1489, 12},   // room for the fret label
        {2, 0, -1428, 1429, 12},    // diagram only: no name
        {3, 0, -235, 419, 0},       // name only
    };
    test::CRecordingDrawContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.override << " " << c.baseFret);
        CGuitarChord chord = symbol->GetChord();
        chord.BaseFret = static_cast<std::uint8_t>(c.baseFret);
        symbol->SetChordRaw(chord, c.override);
        CChunkBoxPool pool;
        std::vector<int> boxes;
        ChunkLayoutArgs args;
        args.xOffset = 1000;
        args.staffSpace = 400;
        symbol->Layout(pool, args, boxes);
        ASSERT_EQ(boxes.size(), 1u);
        CChunkBox& box = pool.GetAt(boxes[0]);
        const std::int32_t x = 1000 + symbol->GetPageX();
        EXPECT_EQ(box.anchorX, x);
        EXPECT_EQ(box.left - x, c.left);
        EXPECT_EQ(box.right - x, c.right);
        // The box starts at the symbol's pitch and extends to higher values; min and max keep the
        // check free of which edge is called top.
        EXPECT_EQ(std::min(box.top, box.bottom), kGuitarChordStartPitch);
        EXPECT_EQ(std::max(box.top, box.bottom), kGuitarChordStartPitch + (c.steps + 2) * 256);
        // A staff space of 0 leaves the height terms out instead of dividing by it.
        args.staffSpace = 0;
        // The second layout appends to the same list, so its box is boxes[1]. The diagram then
        // keeps 3 * 256 of its height, while the name-only box stays at 2 * 256.
        symbol->Layout(pool, args, boxes);
        EXPECT_EQ(std::max(pool.GetAt(boxes[1]).top, pool.GetAt(boxes[1]).bottom),
                  kGuitarChordStartPitch + (c.override == 3 ? 2 : 3) * 256);

        context.items.clear();
        symbol->Draw(context, box, 0, 0);
        ASSERT_EQ(context.items.size(), 3u);
        // The chord's own entry is the middle one of the three. The number after the name is the
        // appearance: override 3 gives 2, and override 0 gives the document's 0.
        EXPECT_EQ(context.items[1], "guitar chord " + std::to_string(x) + " " +
                                        std::to_string(kGuitarChordStartPitch) + " C " +
                                        std::to_string(c.override > 0 ? c.override - 1 : 0) + " 100 -8 0");
    }
    // Bold, and the name-only document appearance, make the font larger.
    document.SetNumberedOption(optionGuitarChordBold, 1);
    document.SetNumberedOption(optionGuitarChordAppearance, 2);
    // The loop ended with override 3, which would hide the document's appearance, so the override
    // is set back to 0 first.
    symbol->SetChordRaw(symbol->GetChord(), 0);
    context.items.clear();
    CChunkBox box;
    box.anchorX = 7;
    symbol->Draw(context, box, 0, 0);
    ASSERT_EQ(context.items.size(), 3u);
    EXPECT_EQ(context.items[1], "guitar chord 7 " + std::to_string(kGuitarChordStartPitch) + " C 2 100 -10 700");
}

TEST_F(TextItemsFixture, GuitarChordOperationsUndoExactly)
{
    ScoreId id = kNoScoreId;
    ExpectExactUndoRedo([&] { id = CGuitarChordChunk::Insert(transaction, Measure(), 0x2000)->GetObjectId(); });
    // The symbol is looked up by its id because the insertion has been undone and redone since the
    // id was taken.
    auto* symbol = dynamic_cast<CGuitarChordChunk*>(Measure().FindChunkById(id));
    ASSERT_TRUE(symbol);
    CGuitarChord chord = MakeChord(0x45, "m", "7", "b5", 0x83);
    chord.Frame = 0x43;
    chord.Strings[0] = 0x0025;
    chord.Strings[1] = 0x0013;
    chord.Strings[2] = 0x3280;
    // The chord with its override and the pitch change in one step, so one undo has to take back
    // both.
    ExpectExactUndoRedo([&] {
        transaction.Execute(std::make_unique<COpGuitarChordChunkChange>(score, *symbol, chord, 2));
        symbol->SetPitch(&transaction, 0x08800400);
    });
    EXPECT_EQ(symbol->GetChord(), chord);

    CPasteAssociationsMap associations;
    ExpectExactUndoRedo([&] { symbol->PasteInto(Measure(1), transaction, associations, nullptr, 0x10); });
    auto* pasted = dynamic_cast<CGuitarChordChunk*>(Measure(1).GetChunk(0));
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->GetChord(), chord);
    EXPECT_EQ(pasted->GetAppearanceOverride(), 2);
    // The paste offset is added to the source position: 0x2000 + 0x10.
    EXPECT_EQ(pasted->GetPosition(), 0x2010);
    EXPECT_EQ(pasted->GetPitch(), 0x08800400);

    // Undo of the deletion gives the chord back with its record and pitch.
    ExpectExactUndoRedo([&] { EXPECT_TRUE(symbol->Delete(transaction, nullptr)); });
    // ExpectExactUndoRedo leaves the change done, so one more undo brings the deleted symbol back.
    // It is then found by its id again, not through the old pointer.
    ASSERT_TRUE(history.Undo());
    symbol = dynamic_cast<CGuitarChordChunk*>(Measure().FindChunkById(id));
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->GetChord(), chord);
    EXPECT_EQ(symbol->GetAppearanceOverride(), 2);
    EXPECT_EQ(symbol->GetPitch(), 0x08800400);
}

} // namespace
} // namespace jx
