/*
 * Tests spans such as lines that begin at one marker and end at another, possibly several measures
 * later. The span data belongs to a staff, the two markers sit in measures, and the pieces, one
 * for each measure from begin to end, are worked out from the markers. The tests move, delete,
 * copy and paste the markers or the span and then check that the pieces, the ids and the staff's
 * list agree with them. Others write the score to bytes and load it back, whole, damaged or with
 * chunks taken out. Positions count 0x8000 to a measure.
 */
#include "Support/SpanFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CLongChunk.h"
#include "Operations/COpMeasureSystemValue.h"
#include "Operations/CPasteAssociationsMap.h"

#include <random>
#include <vector>

namespace jx {
namespace {

using test::CTestSpanData;
using Bytes = std::vector<std::uint8_t>;

class LongChunk : public test::SpanFixture {
protected:
    // Returns a copy of the bytes because the writer ends with this call.
    Bytes Write(bool selectedOnly)
    {
        CLnfWriter writer;
        score.Write(writer, selectedOnly);
        EXPECT_FALSE(writer.HasFailed());
        return Bytes(writer.GetData(), writer.GetData() + writer.GetLength());
    }

    // The tags of the chunks after the file header.
    static std::vector<std::string> ChunkTags(const Bytes& bytes)
    {
        std::vector<std::string> tags;
        // A file header of 6 bytes is skipped. Each chunk starts with a four-letter tag and its
        // length in two bytes, high byte first, counted from the tag itself: 0x01 0x0E means the
        // next chunk starts 270 bytes on. The length must not be 0 or the walk would stand still,
        // so this is meant for what Write returns.
        for (std::size_t at = 6; at + 10 <= bytes.size(); at += std::size_t(bytes[at + 4]) * 256 + bytes[at + 5])
            tags.emplace_back(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
        return tags;
    }

    // Copies the file without the chunks of two tags. The header and the other chunks stay byte
    // for byte the same, so the loader meets a well-formed file in which something is absent.
    static Bytes WithoutChunks(const Bytes& bytes, const std::string& tag1, const std::string& tag2)
    {
        Bytes kept(bytes.begin(), bytes.begin() + 6);
        for (std::size_t at = 6; at + 10 <= bytes.size();) {
            const std::size_t length = std::size_t(bytes[at + 4]) * 256 + bytes[at + 5];
            const std::string tag(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
            if (tag != tag1 && tag != tag2)
                kept.insert(kept.end(), bytes.begin() + long(at), bytes.begin() + long(at + length));
            at += length;
        }
        return kept;
    }

    // Pieces: measure (system index) and extent.
    static std::vector<std::size_t> PieceSystems(const CLongChunkData& data)
    {
        std::vector<std::size_t> systems;
        for (const CLongChunk* piece : data.GetPieces())
            systems.push_back(static_cast<std::size_t>(piece->GetMeasure()->GetSystemIndex()));
        return systems;
    }

    // The pieces' own ids in span order. Comparing them before and after a rebuild tells whether
    // pieces were kept or made anew.
    static std::vector<ScoreId> PieceIds(const CLongChunkData& data)
    {
        std::vector<ScoreId> ids;
        for (const CLongChunk* piece : data.GetPieces())
            ids.push_back(piece->GetObjectId());
        return ids;
    }
};

TEST_F(LongChunk, MarkersInOneMeasureGiveOnePieceBetweenTheirX)
{
    CTestSpanData* span = MakeSpan(0, 2, 0x2000, 2, 0x6000);
    ASSERT_NE(span, nullptr);
    ASSERT_EQ(span->GetPieces().size(), 1u);
    const CLongChunk& piece = *span->GetPieces()[0];
    EXPECT_EQ(piece.GetMeasure(), &Measure(2));
    EXPECT_EQ(piece.GetStartX(), MarkerX(Measure(2), 0x2000));
    EXPECT_EQ(piece.GetEndX(), MarkerX(Measure(2), 0x6000));
    // The piece has a fixed position of its own; its extent is in the start and end x, which come
    // from the markers.
    EXPECT_EQ(piece.GetPosition(), CLongChunk::kPiecePosition);
    EXPECT_TRUE(piece.IsFirstPiece() && piece.IsLastPiece());
    // Pieces answer for their span.
    EXPECT_EQ(piece.GetId(), span->GetObjectId());
    EXPECT_TRUE(span->GetBeginMarker()->IsBegin());
    EXPECT_TRUE(span->GetEndMarker()->IsEnd());
}

TEST_F(LongChunk, FourMeasuresGiveFourPiecesWhoseLengthsAddUpOnEveryPiece)
{
    CTestSpanData* span = MakeSpan(0, 1, 0x4000, 4, 0x2000);
    ASSERT_NE(span, nullptr);
    ASSERT_EQ(PieceSystems(*span), (std::vector<std::size_t>{1, 2, 3, 4}));
    const auto& pieces = span->GetPieces();
    EXPECT_EQ(pieces[0]->GetStartX(), MarkerX(Measure(1), 0x4000));
    EXPECT_EQ(pieces[3]->GetEndX(), MarkerX(Measure(4), 0x2000));
    // The pieces between the first and the last one run over the full width of their measures,
    // from 0 to the right edge.
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(pieces[i]->GetStartX(), 0);
        EXPECT_EQ(pieces[i]->GetEndX(), MeasureWidth(*pieces[i]->GetMeasure()));
    }
    // On each piece the length before it, its own length and the length after it make up the whole
    // span. The first therefore has nothing before it and the last nothing after it.
    for (const CLongChunk* piece : pieces)
        EXPECT_EQ(piece->GetLengthBefore() + piece->GetEndX() - piece->GetStartX() + piece->GetLengthAfter(),
                  span->GetTotalLength());
    EXPECT_EQ(pieces[0]->GetLengthBefore(), 0);
    EXPECT_EQ(pieces[3]->GetLengthAfter(), 0);
}

TEST_F(LongChunk, RebuildingKeepsThePiecesAndAFurtherEndAddsOneNewPiece)
{
    CTestSpanData* span = MakeSpan(0, 1, 0x4000, 3, 0x2000);
    ASSERT_NE(span, nullptr);
    // Both the addresses and the ids are kept: a rebuild has to reuse the same piece objects, not
    // make equal ones.
    const std::vector<const CLongChunk*> objects(span->GetPieces().begin(), span->GetPieces().end());
    const std::vector<ScoreId> ids = PieceIds(*span);
    span->RebuildChunks();
    span->RebuildChunks();
    EXPECT_EQ(std::vector<const CLongChunk*>(span->GetPieces().begin(), span->GetPieces().end()), objects);
    EXPECT_EQ(PieceIds(*span), ids);

    // Dragged one measure on: past the right edge of its measure.
    test::CRecordingDrawContext layout;
    layout.stripMeasures[test::TestStrip(0)] = {&Measure(0), &Measure(1), &Measure(2), &Measure(3), &Measure(4)};
    // The marker is in measure 3, and 0xA000 is 0x2000 more than the 0x8000 of a measure, so it
    // lands at 0x2000 in measure 4.
    Step([&] { span->GetEndMarker()->MoveToPosition(layout, test::TestStrip(0), 0xA000, transaction); });
    span->RebuildChunks();
    EXPECT_EQ(span->GetEndMarker()->GetMeasure(), &Measure(4));
    EXPECT_EQ(span->GetEndMarker()->GetPosition(), 0x2000);
    const std::vector<ScoreId> after = PieceIds(*span);
    ASSERT_EQ(after.size(), 4u);
    // The first three pieces keep their ids, and the added one gets an id that none of them had.
    EXPECT_EQ(std::vector<ScoreId>(after.begin(), after.begin() + 3), ids);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), after[3]), 0);
}

TEST_F(LongChunk, MarkerDragsAcrossMeasuresStopAtTheStripAndAtTheOtherMarker)
{
    test::CRecordingDrawContext layout;
    CMeasureStrip* const first = test::TestStrip(0);
    CMeasureStrip* const second = test::TestStrip(1);
    layout.stripMeasures[first] = {&Measure(0), &Measure(1)};
    layout.stripMeasures[second] = {&Measure(2), &Measure(3)};
    struct Case {
        std::size_t beginMeasure;
        CMeasureStrip* strip;
        std::int32_t to;
        std::size_t wantMeasure;
        std::int32_t wantPosition;
    };
    // From measure 1, -0x1000 + 0x8000 gives 0x7000 in measure 0. -0x9000 needs 0x8000 twice to
    // get there, yet the marker still goes back one measure only. In the first measure of a strip
    // there is nowhere to go back to, so the negative position is kept.
    const Case cases[] = {
        {1, first, -0x1000, 0, 0x7000},    // into the previous measure
        {1, first, -0x9000, 0, 0x7000},    // raised by whole measures
        {2, second, -0x1000, 2, -0x1000},  // the strip's first measure keeps it
        {0, first, -0x1000, 0, -0x1000},   // so does the staff's first
        {2, second, 0x7000, 2, 0x5FFF},    // one unit before the end marker
        {2, second, 0x9000, 2, 0x5FFF},    // never past it into the next measure
    };
    // A hidden measure the marker enters is shown.
    Step([&] { transaction.Execute(std::make_unique<COpHideMeasure>(score, Measure(0), true)); });
    for (const Case& c : cases) {
        // The begin measures are 0 to 2, so the end marker is at 0x6000 in measure 2 in each case.
        // That is where the limit of 0x5FFF comes from.
        CTestSpanData* span = MakeSpan(0, c.beginMeasure, 0x1000, 3 > c.beginMeasure ? 2 : 3, 0x6000);
        ASSERT_NE(span, nullptr);
        CLongChunkEnd& begin = *span->GetBeginMarker();
        Step([&] { begin.MoveToPosition(layout, c.strip, c.to, transaction); });
        EXPECT_EQ(begin.GetMeasure(), &Measure(c.wantMeasure)) << c.to;
        EXPECT_EQ(begin.GetPosition(), c.wantPosition) << c.to;
        EXPECT_TRUE(begin.GetMeasure()->IsShown()) << c.to;
        // The span is removed before the next case, so each one starts with a single span on the
        // staff.
        Step([&] { span->Remove(transaction); });
    }
}

TEST_F(LongChunk, MoveToXTakesXAlongTheStripAndIgnoresOtherStrips)
{
    test::CRecordingDrawContext layout;
    layout.stripMeasures[test::TestStrip(0)] = {&Measure(0), &Measure(1), &Measure(2)};
    CTestSpanData* span = MakeSpan(0, 1, 0x1000, 2, 0x6000);
    ASSERT_NE(span, nullptr);
    CLongChunkEnd& begin = *span->GetBeginMarker();
    // x counts from the left edge of the strip: the whole of measure 0 and then half the inner
    // width of measure 1, which should be about 0x4000.
    const std::int32_t half = MeasureWidth(Measure(0)) + CMeasureChunk::GetMeasureInnerWidth(Measure(1)) / 2;
    // The layout knows no measures for this strip, so the marker stays where it was.
    Step([&] { begin.MoveToX(layout, half, test::TestStrip(1), transaction); });
    EXPECT_EQ(begin.GetPosition(), 0x1000);
    Step([&] { begin.MoveToX(layout, half, test::TestStrip(0), transaction); });
    EXPECT_EQ(begin.GetMeasure(), &Measure(1));
    // The way through page units rounds, so the position may be off by up to 2.
    EXPECT_NEAR(begin.GetPosition(), 0x4000, 2);
    // The piece already starts at the new x, with no call to RebuildChunks here.
    EXPECT_EQ(span->GetPieces().front()->GetStartX(), MarkerX(Measure(1), begin.GetPosition()));
}

TEST_F(LongChunk, DeletingTheBeginMarkerDeletesTheWholeSpan)
{
    CTestSpanData* span = MakeSpan(0, 1, 0x1000, 3, 0x6000);
    ASSERT_NE(span, nullptr);
    const std::string before = test::DumpScoreModel(score, true);
    CLongChunkEnd* begin = span->GetBeginMarker();
    Step([&] { EXPECT_TRUE(begin->Delete(transaction, nullptr)); });
    EXPECT_TRUE(Staff(0).GetLongChunkData().empty());
    // The end marker must have gone too, not just the one that was deleted: no measure may keep a
    // chunk.
    for (std::size_t k = 0; k < kSystems; ++k)
        EXPECT_EQ(Measure(k).GetChunkCount(), 0u) << k;
    // One undo has to bring back the span and both markers, as the deletion was a single step.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(test::DumpScoreModel(score, true), before);
}

TEST_F(LongChunk, BothMarkersOnAnotherStaffMoveTheSpanThereOneMarkerDeletesIt)
{
    CTestSpanData* span = MakeSpan(0, 1, 0x1000, 2, 0x6000, 3);
    ASSERT_NE(span, nullptr);
    // Values that differ from each other are set so that the check on the moved span shows each
    // one was carried over.
    Step([&] {
        span->SetVoiceEx(transaction, 2);
        span->SetParamEx(transaction, 0, 17);
        span->SetUncommonNameEx(transaction, "own");
    });
    const ScoreId oldId = span->GetObjectId();
    const ScoreId oldBegin = span->GetBeginMarker()->GetObjectId();
    // Both markers are moved first and UpdateStaff comes last, because it decides by where the two
    // markers are then. Called between the two moves it would find them on different staves, which
    // deletes the span.
    Step([&] {
        span->GetBeginMarker()->SetMeasure(&transaction, Measure(1, 1));
        span->GetEndMarker()->SetMeasure(&transaction, Measure(2, 1));
        span->UpdateStaff(transaction);
    });
    EXPECT_TRUE(Staff(0).GetLongChunkData().empty());
    ASSERT_EQ(Staff(1).GetLongChunkData().size(), 1u);
    auto* moved = dynamic_cast<CTestSpanData*>(Staff(1).GetLongChunkData().front());
    ASSERT_NE(moved, nullptr);
    // Moving to another staff makes a new span with new markers, so the old pointer is not used
    // after this step and the new span is taken from the staff's list.
    EXPECT_NE(moved->GetObjectId(), oldId);
    EXPECT_NE(moved->GetBeginMarker()->GetObjectId(), oldBegin);
    EXPECT_EQ(moved->GetBeginMarker()->GetMeasure(), &Measure(1, 1));
    EXPECT_EQ(moved->GetEndMarker()->GetPosition(), 0x6000);
    EXPECT_EQ(moved->GetSubtype(), 3);
    EXPECT_EQ(moved->voice, 2);
    EXPECT_EQ(moved->param0, 17);
    EXPECT_EQ(moved->name, CString("own"));
    EXPECT_EQ(moved->GetPieces().size(), 2u);
    EXPECT_EQ(Measure(1).GetChunkCount() + Measure(2).GetChunkCount(), 0u);

    // Now one marker alone changes staff. A span cannot lie on two staves, so it disappears from
    // both lists along with its markers.
    Step([&] {
        moved->GetEndMarker()->SetMeasure(&transaction, Measure(2, 0));
        moved->UpdateStaff(transaction);
    });
    EXPECT_TRUE(Staff(0).GetLongChunkData().empty());
    EXPECT_TRUE(Staff(1).GetLongChunkData().empty());
    EXPECT_EQ(Measure(2, 0).GetChunkCount() + Measure(1, 1).GetChunkCount(), 0u);
}

TEST_F(LongChunk, SpansRoundTripThroughTheScoreFile)
{
    ASSERT_NE(MakeSpan(0, 1, 0x1000, 4, 0x6000, 2), nullptr);
    CTestSpanData* second = MakeSpan(1, 0, 0x2000, 0, 0x3000);
    ASSERT_NE(second, nullptr);
    // The second span is hidden and has its own pitch and name, so the file has to carry these and
    // not just the markers.
    Step([&] {
        second->Hide(transaction, true);
        second->SetBasePitchEx(transaction, 0x8004);
        second->SetUncommonNameEx(transaction, "ossia");
    });
    const Bytes bytes = Write(false);

    test::LoadedScore loaded(bytes, &table);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(test::DumpScoreModel(loaded.score), test::DumpScoreModel(score));
    const CStaff& staff = *loaded.score.GetPart(0)->GetSystemManager()->GetStaff(0);
    ASSERT_EQ(staff.GetLongChunkData().size(), 1u);
    // The pieces of the loaded span cover measures 1 to 4, as in the score that was written.
    EXPECT_EQ(staff.GetLongChunkData().front()->GetPieces().size(), 4u);
}

TEST_F(LongChunk, DamagedFilesWithSpansNeverCrashTheLoader)
{
    ASSERT_NE(MakeSpan(0, 1, 0x1000, 4, 0x6000), nullptr);
    ASSERT_NE(MakeSpan(1, 2, 0x2000, 2, 0x3000), nullptr);
    const Bytes bytes = Write(false);
    // The file is cut off at every seventh length, starting with an empty one. Whether a cut file
    // loads is not checked; the loader just has to return.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7)
        test::LoadedScore(Bytes(bytes.begin(), bytes.begin() + long(cut)), &table);
    // The fixed seed gives the same damage on each run, so a failure can be repeated.
    std::mt19937 random(30);
    for (int round = 0; round < 300; ++round) {
        Bytes damaged = bytes;
        // Up to three bytes are changed, always after the first 6, so the file header stays whole
        // and the loader gets as far as the chunks.
        for (int k = 0; k < 3; ++k)
            damaged[6 + random() % (damaged.size() - 6)] = static_cast<std::uint8_t>(random());
        test::LoadedScore loaded(damaged, &table);
        // A damaged file may still load. Dumping it walks the whole model and so would run into a
        // bad link the loader had left behind.
        if (loaded.ok)
            test::DumpScoreModel(loaded.score);
    }
}

TEST_F(LongChunk, ASpanWhoseMarkersAreMissingFromTheFileHasNoPieces)
{
    ASSERT_NE(MakeSpan(0, 1, 0x1000, 3, 0x6000), nullptr);
    // The chunks of the two markers are taken out while that of the span itself stays in. The file
    // must still load, with a span that has neither markers nor pieces.
    test::LoadedScore loaded(WithoutChunks(Write(false), "tsp[", "tsp]"), &table);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    const CStaff& staff = *loaded.score.GetPart(0)->GetSystemManager()->GetStaff(0);
    ASSERT_EQ(staff.GetLongChunkData().size(), 1u);
    const CLongChunkData& span = *staff.GetLongChunkData().front();
    EXPECT_EQ(span.GetBeginMarker(), nullptr);
    EXPECT_EQ(span.GetEndMarker(), nullptr);
    EXPECT_TRUE(span.GetPieces().empty());
}

TEST_F(LongChunk, ASelectedWriteTakesTheSpanOnlyWhenAMarkerOrItsMeasureIsSelected)
{
    CTestSpanData* span = MakeSpan(0, 1, 0x1000, 3, 0x6000);
    ASSERT_NE(span, nullptr);
    // The copy marks are set from the selection before each write, because the selected write goes
    // by them. Then the span's own chunks are counted.
    const auto spanChunks = [this] {
        Part().MarkCopyFromSelection();
        const std::vector<std::string> tags = ChunkTags(Write(true));
        return std::count(tags.begin(), tags.end(), "tsp-");
    };
    Measure(0).SelectMeasure();
    // Measure 0 is selected but the span starts in measure 1, so it is not written.
    EXPECT_EQ(spanChunks(), 0);
    Measure(0).DeselectMeasure();
    span->GetEndMarker()->Select();
    EXPECT_EQ(spanChunks(), 1);
    // One selected marker marks the other as well, so a copied span has both its ends.
    EXPECT_TRUE(span->GetBeginMarker()->IsCopyMarked());
    span->GetEndMarker()->Deselect();
    // Selecting the measure of the begin marker is enough; the marker itself is not selected.
    Measure(1).SelectMeasure();
    EXPECT_EQ(spanChunks(), 1);
}

TEST_F(LongChunk, APastedSpanLandsWithBothEndsInThePastedMeasures)
{
    CTestSpanData* span = MakeSpan(0, 1, 0x1000, 2, 0x6000, 5);
    ASSERT_NE(span, nullptr);
    Step([&] { span->SetParamEx(transaction, 0, 11); });
    // Measures 1 and 2 of the upper staff pasted a quarter measure on into
    // measures 2 to 4 of the lower one.
    CPasteAssociationsMap associations;
    // Each source measure spreads over two target measures. Positions from 0 go to measure k + 1,
    // and those from 0x6000 on go to k + 2, since adding the offset of 0x2000 brings 0x6000 to a
    // full measure of 0x8000.
    for (std::size_t k : {1u, 2u}) {
        associations.AddMeasure(Measure(k).GetObjectId(), 0, &Measure(k + 1, 1));
        associations.AddMeasure(Measure(k).GetObjectId(), 0x6000, &Measure(k + 2, 1));
    }
    Step([&] { span->Paste(Staff(1), transaction, associations, nullptr, 0x2000); });
    ASSERT_EQ(Staff(1).GetLongChunkData().size(), 1u);
    auto* copy = dynamic_cast<CTestSpanData*>(Staff(1).GetLongChunkData().front());
    ASSERT_NE(copy, nullptr);
    // The paste enters the copy in the map under the id of the source span, so it can be found
    // from there.
    EXPECT_EQ(associations.Find(span->GetObjectId()), copy);
    EXPECT_EQ(copy->GetBeginMarker()->GetMeasure(), &Measure(2, 1));
    // 0x1000 plus the offset 0x2000 stays in the same measure.
    EXPECT_EQ(copy->GetBeginMarker()->GetPosition(), 0x3000);
    EXPECT_EQ(copy->GetEndMarker()->GetMeasure(), &Measure(4, 1));
    // 0x6000 + 0x2000 is 0x8000, a whole measure, so the end marker stands at 0 of the following
    // measure.
    EXPECT_EQ(copy->GetEndMarker()->GetPosition(), 0x0000);
    EXPECT_EQ(copy->GetSubtype(), 5);
    EXPECT_EQ(copy->param0, 11);
    EXPECT_EQ(copy->GetPieces().size(), 3u);

    // Without the end's measure nothing is pasted.
    CPasteAssociationsMap partial;
    // The map knows the begin marker's measure but not the end marker's, and a span with one end
    // must not be left behind. The count of 1 is the copy from before.
    partial.AddMeasure(Measure(1).GetObjectId(), 0, &Measure(1, 1));
    Step([&] { span->Paste(Staff(1), transaction, partial, nullptr, 0); });
    EXPECT_EQ(Staff(1).GetLongChunkData().size(), 1u);
}

} // namespace
} // namespace jx
