/*
 * Checks text items from their plain data up to pasting: line editing, the stream form of old and
 * new versions, measuring and drawing, undo, and style mapping. Texts and rehearsal marks share
 * the same text data, but a rehearsal mark keeps style 5 whatever it is given. Version 586 is the
 * dividing line for reading: before it, styles from 5 on are moved up by one and rehearsal marks
 * are stored as numbers. The fixture tests insert items through a transaction and compare the
 * score after undo and redo.
 */
#include "Items/TextItemsFixture.h"

#include "Items/CBreathExpressionChunk.h"
#include "Items/CChunkBox.h"
#include "Items/CTextChunk.h"
#include "Operations/COpTextGuitarChord.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Operations/PasteOptions.h"

#include <functional>
#include <stdexcept>

namespace jx {
namespace {

using test::ReadItemAs;
using test::TextItemsFixture;
using test::WriteItemRecord;

TEST(TextData, LineEditing)
{
    struct Case {
        const char* what;
        std::function<void(CTextData&)> edit;
        std::vector<std::u32string> lines;   // empty: the edit throws
    };
    // The positions are checked unevenly on purpose. Inserting accepts any column and clamps it to
    // the line, and deleting before the start removes the first character. Deleting at the length
    // does nothing, but deleting or splitting beyond it throws, as do joining the last line and
    // editing a missing one.
    const Case cases[] = {
        {"split at 1", [](CTextData& t) { t.SplitLine(1, 0); }, {U"a", U"bc"}},
        {"split and join", [](CTextData& t) { t.SplitLine(1, 0); t.JoinLines(0); }, {U"abc"}},
        {"split at the end", [](CTextData& t) { t.SplitLine(3, 0); }, {U"abc", U""}},
        {"insert past the end appends", [](CTextData& t) { t.InsertChar(10, 0, U'x'); }, {U"abcx"}},
        {"insert before the start", [](CTextData& t) { t.InsertChar(-3, 0, U'x'); }, {U"xabc"}},
        {"delete at the length", [](CTextData& t) { t.DeleteChar(3, 0); }, {U"abc"}},
        {"delete before the start", [](CTextData& t) { t.DeleteChar(-1, 0); }, {U"bc"}},
        {"delete past the length", [](CTextData& t) { t.DeleteChar(4, 0); }, {}},
        {"split past the length", [](CTextData& t) { t.SplitLine(4, 0); }, {}},
        {"join the last line", [](CTextData& t) { t.JoinLines(0); }, {}},
        {"edit a missing line", [](CTextData& t) { t.InsertChar(0, 1, U'x'); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTextData text(U"abc", 2);
        if (c.lines.empty()) {
            // An edit that throws must leave the text as it was, so the lines are compared
            // afterwards too.
            EXPECT_THROW(c.edit(text), std::out_of_range);
            EXPECT_EQ(text.lines, std::vector<std::u32string>{U"abc"});
            continue;
        }
        c.edit(text);
        EXPECT_EQ(text.lines, c.lines);
        EXPECT_EQ(text.styleIndex, 2);
    }

    CTextData blank;
    EXPECT_EQ(blank.LineCount(), 1);
    EXPECT_TRUE(blank.IsEmpty());
    blank.InsertChar(0, 0, U'q');
    blank.SplitLine(0, 0);
    EXPECT_FALSE(blank.IsEmpty());
    EXPECT_EQ(blank.GetLine(7), U"q");   // past the last line: the last one
    blank.lines.clear();
    EXPECT_EQ(blank.GetLine(0), U"");
}

TEST(TextData, StreamFormShiftsOldStylesFromFiveOn)
{
    CTextData text(U"Allegro \u00e9", 0);
    // A character outside the 16-bit range makes sure that the stream form keeps full code points.
    text.lines.push_back(U"\U0001D11E");
    struct Case {
        std::uint16_t version;
        int written, read;
    };
    // Before version 586, styles 5 and 6 are read as 6 and 7, which leaves 5 free for rehearsal
    // marks; style 4 stays. From 586 on the index is taken as written.
    for (const Case c : {Case{585, 6, 7}, Case{585, 5, 6}, Case{585, 4, 4}, Case{586, 6, 6}}) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.written);
        text.styleIndex = c.written;
        CLnfWriter writer;
        text.Write(writer);
        CLnfReader reader(writer, nullptr);
        reader.SetVersion(c.version);
        // The target starts with other text and an extra line, so that Read is seen to replace the
        // lines and not add to them.
        CTextData read(U"stale", 0);
        read.lines.push_back(U"more");
        read.Read(reader);
        EXPECT_EQ(read.styleIndex, c.read);
        EXPECT_EQ(read.lines, text.lines);
    }
}

TEST(TextItem, OldRehearsalMarksAreANumberAndStylesMoveUp)
{
    CTextChunk text(3);
    text.SetDataRaw(CTextData(U"Adagio", 6));
    const test::RecordBytes textRecord = WriteItemRecord(text);
    auto old = ReadItemAs<CTextChunk>(textRecord, 585);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->GetData(), CTextData(U"Adagio", 7));
    text.SetDataRaw(CTextData(U"Adagio", 4));
    EXPECT_EQ(ReadItemAs<CTextChunk>(WriteItemRecord(text), 585)->GetData().styleIndex, 4);

    // Before 586 a rehearsal mark's body is the one of a simply placed
    // symbol with its number as the kind, then the hidden byte.
    CRehearsalChunk mark(5);
    const test::RecordBytes markRecord = WriteItemRecord(mark);
    struct Case {
        int number;
        bool hidden;
        std::u32string text;
    };
    // The stored number counts from zero, so 0 reads as "1" and 1 as "2". At 16 the letters begin
    // with "A".
    for (const Case& c : {Case{1, true, U"2"}, Case{0, false, U"1"}, Case{16, false, U"A"}}) {
        CBreathChunk symbol(5);
        symbol.SetKind(static_cast<std::uint16_t>(c.number));
        test::RecordBytes bytes = WriteItemRecord(symbol);
        // The record of a breath mark has the body an old rehearsal mark needs. Its first four
        // bytes are replaced by those of a real rehearsal mark, so that it is read as one, and the
        // hidden byte goes on at the end.
        std::copy(markRecord.begin(), markRecord.begin() + 4, bytes.begin());
        bytes.push_back(c.hidden ? 1 : 0);
        bytes = test::DropRecordTail(bytes, 0);
        auto read = ReadItemAs<CRehearsalChunk>(bytes, 585);
        ASSERT_TRUE(read) << c.number;
        EXPECT_EQ(read->GetData(), CTextData(c.text, 5));
        EXPECT_EQ(read->IsHidden(), c.hidden);
    }

    // The new form: the text body and the hidden byte, style forced to 5.
    mark.SetDataRaw(CTextData(U"B", 2));
    EXPECT_EQ(mark.GetData().styleIndex, 5);
    mark.SetHiddenFlag(true);
    auto again = ReadItemAs<CRehearsalChunk>(WriteItemRecord(mark), 586);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetData(), CTextData(U"B", 5));
    EXPECT_TRUE(again->IsHidden());
    EXPECT_EQ(CRehearsalChunk(6, 2).GetData(), CTextData(U"3", 5));
}

TEST_F(TextItemsFixture, TextsHangBelowTheirPitchAndDrawInAStyleTheScoreHas)
{
    CTextChunk* text = nullptr;
    Step([&] { text = CTextChunk::Insert(transaction, Measure(), 0x2000); });
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetPitch(), kTextStartPitch);
    // A width of -1 means not measured yet. Measure has to run before Layout, which takes the size
    // of the box from it.
    EXPECT_EQ(text->GetWidth(), -1);
    text->SetDataRaw(CTextData(CString("one\nthree"), 1));

    test::CRecordingDrawContext context;
    context.staffSpace = 400;
    text->Measure(context);
    EXPECT_EQ(text->GetWidth(), 500);
    EXPECT_EQ(text->GetHeight(), 600);
    CChunkBoxPool pool;
    std::vector<int> boxes;
    ChunkLayoutArgs args;
    args.xOffset = 300;
    args.staffSpace = 400;
    text->Layout(pool, args, boxes);
    ASSERT_EQ(boxes.size(), 1u);
    CChunkBox& box = pool.GetAt(boxes[0]);
    const std::int32_t x = 300 + text->GetPageX();
    EXPECT_EQ(box.left, x);
    EXPECT_EQ(box.right, x + 500);
    EXPECT_EQ(std::max(box.top, box.bottom), kTextStartPitch);
    // The height is turned from page units into pitch units, where a staff space is 512. With a
    // staff space of 400, 600 becomes 600 * 512 / 400 = 768, and the text reaches that far below
    // its pitch.
    EXPECT_EQ(std::min(box.top, box.bottom), kTextStartPitch - 600 * 512 / 400);
    // A staff space of 0 gives a box without depth instead of dividing by it.
    args.staffSpace = 0;
    text->Layout(pool, args, boxes);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(pool.GetAt(boxes[1]).top, pool.GetAt(boxes[1]).bottom);

    const int styles = score.GetTextStyles().GetSize();
    // Index styles is one past the last style and -2 lies before the first; both are drawn in
    // style 0, while the last valid index is used as it is.
    for (const auto& [style, drawn] : {std::pair{1, 1}, std::pair{styles - 1, styles - 1}, std::pair{styles, 0},
                                       std::pair{-2, 0}}) {
        text->SetDataRaw(CTextData(CString("one\nthree"), style));
        context.items.clear();
        text->Draw(context, box, 0, 0);
        ASSERT_EQ(context.items.size(), 3u);
        EXPECT_EQ(context.items[1], "text " + std::to_string(x) + " " + std::to_string(kTextStartPitch) + " style " +
                                        std::to_string(drawn) + " one|three");
    }
    // The in-place editor shows it meanwhile.
    text->SetEditing(true);
    context.items.clear();
    text->Draw(context, box, 0, 0);
    EXPECT_TRUE(context.items.empty());
}

TEST_F(TextItemsFixture, TextChangesAndDeletionUndoExactly)
{
    CTextChunk* text = nullptr;
    CRehearsalChunk* mark = nullptr;
    ScoreId textId = kNoScoreId, markId = kNoScoreId;
    // The ids are kept rather than the pointers, because undoing and redoing the insertion leaves
    // other objects in the measures.
    ExpectExactUndoRedo([&] {
        textId = CTextChunk::Insert(transaction, Measure(), 0x1000)->GetObjectId();
        markId = CRehearsalChunk::Insert(transaction, Measure(1), 0x3000)->GetObjectId();
    });
    // Undo and redo made them again under their ids.
    text = dynamic_cast<CTextChunk*>(Measure().FindChunkById(textId));
    mark = dynamic_cast<CRehearsalChunk*>(Measure(1).FindChunkById(markId));
    ASSERT_TRUE(text && mark);
    EXPECT_EQ(mark->GetData().styleIndex, 5);
    ExpectExactUndoRedo([&] { text->SetData(&transaction, CTextData(CString("Solo\nad lib."), 3)); });
    ExpectExactUndoRedo([&] { mark->SetData(&transaction, CTextData(U"C", 2)); });
    EXPECT_EQ(mark->GetData(), CTextData(U"C", 5));
    // The same style changes nothing and records nothing.
    const int steps = history.GetUndoCount();
    Step([&] { text->SetStyle(&transaction, 3); });
    EXPECT_EQ(history.GetUndoCount(), steps);
    // When the style a text uses is removed, the text falls back to style 0 and keeps its lines.
    ExpectExactUndoRedo([&] { text->OnStyleRemoved(&transaction, 3); });
    EXPECT_EQ(text->GetData(), CTextData(CString("Solo\nad lib."), 0));

    // Undo gives the deleted text back with its lines and style.
    ExpectExactUndoRedo([&] { text->SetStyle(&transaction, 4); });
    ExpectExactUndoRedo([&] { EXPECT_TRUE(text->Delete(transaction, nullptr)); });
    // The deletion is still in force after the check, so one more undo brings the text back as a
    // new object. It is fetched from the measure, since the old pointer no longer counts.
    ASSERT_TRUE(history.Undo());
    auto* restored = dynamic_cast<CTextChunk*>(Measure().GetChunk(0));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->GetData(), CTextData(CString("Solo\nad lib."), 4));
    ExpectExactUndoRedo([&] { EXPECT_TRUE(mark->Delete(transaction, nullptr)); });
}

TEST_F(TextItemsFixture, PastedTextsTakeTheMappedStyleAndKeepTheirKind)
{
    CTextChunk* text = nullptr;
    CRehearsalChunk* mark = nullptr;
    Step([&] {
        text = CTextChunk::Insert(transaction, Measure(), 0x1000);
        text->SetData(&transaction, CTextData(U"dolce", 7));
        text->SetPitch(&transaction, 0x08800800);
        mark = CRehearsalChunk::Insert(transaction, Measure(), 0x2000);
        mark->SetData(&transaction, CTextData(U"D", 5));
    });
    std::set<int> used;
    PasteOptions options;
    // Style 7 is to become 9, while 5 stays 5 for the rehearsal mark. The set collects the styles
    // after mapping, so it ends up with 5 and 9 and not with 7.
    options.styleMap = {{7, 9}, {5, 5}};
    options.usedStyles = &used;
    CPasteAssociationsMap associations;
    ExpectExactUndoRedo([&] {
        text->PasteInto(Measure(1), transaction, associations, &options, 0x100);
        mark->PasteInto(Measure(1), transaction, associations, &options, 0x100);
    });
    ASSERT_EQ(Measure(1).GetChunkCount(), 2u);
    auto* pastedText = dynamic_cast<CTextChunk*>(Measure(1).GetChunk(0));
    auto* pastedMark = dynamic_cast<CRehearsalChunk*>(Measure(1).GetChunk(1));
    ASSERT_TRUE(pastedText && pastedMark);
    EXPECT_EQ(pastedText->GetData(), CTextData(U"dolce", 9));
    // The last argument of PasteInto shifts the position: 0x1000 + 0x100 = 0x1100. The pitch isn't
    // touched.
    EXPECT_EQ(pastedText->GetPosition(), 0x1100);
    EXPECT_EQ(pastedText->GetPitch(), 0x08800800);
    EXPECT_EQ(pastedMark->GetData(), CTextData(U"D", 5));
    EXPECT_EQ(used, (std::set<int>{5, 9}));
    // Without a mapping the text keeps its style.
    Step([&] { text->PasteInto(Measure(1), transaction, associations, nullptr, 0x200); });
    // This copy lands at 0x1200, between the first text at 0x1100 and the mark at 0x2100, and so
    // is found at index 1.
    EXPECT_EQ(dynamic_cast<CTextChunk*>(Measure(1).GetChunk(1))->GetData(), CTextData(U"dolce", 7));
}

} // namespace
} // namespace jx
