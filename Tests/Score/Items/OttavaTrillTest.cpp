/*
 * Ottavas and trills are lines between two markers that attach themselves to the chords they
 * cover, and these tests follow that link from both sides. An ottava is judged by the key a middle
 * C sounds in a covered chord, a trill by the calls that reach the MIDI log. Further tests read
 * bodies of several file versions from hand-made bytes, check how a trilled note is split for
 * playback, and run the editing operations through undo and redo.
 */
#include "Support/LineKindFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CAll8Chunk.h"
#include "Items/CChunkBox.h"
#include "Items/CNoteChunk.h"
#include "Items/CTrillChunk.h"
#include "Items/TrillPlayback.h"
#include "Operations/COpTrill.h"
#include "Options/IPropertiesOwner.h"

namespace jx {
namespace {

class OttavaTrill : public test::LineKindFixture {
protected:
    CAll8ChunkData* MakeOttava(std::size_t from, std::int32_t begin, std::size_t to, std::int32_t end,
                               std::int32_t kind = CAll8ChunkData::kKindAlta)
    {
        return MakeLine<CAll8ChunkData>(CAll8ChunkData::kTag, 0, from, begin, to, end, kind);
    }
    CTrillChunkData* MakeTrill(std::size_t from, std::int32_t begin, std::size_t to, std::int32_t end)
    {
        return MakeLine<CTrillChunkData>(CTrillChunkData::kTag, 0, from, begin, to, end);
    }

    // The key middle C sounds in the chord under its ottavas (the chord
    // gets the note when it has none).
    int SoundingMiddleC(CStemChunk& chord)
    {
        constexpr std::int32_t kMiddleC = 0x87FFE;
        if (!chord.GetFirstNote())
            Step([&] { CNoteChunk::Insert(transaction, chord, kMiddleC); });
        // The place and an accidental of 0 are passed in, so the answer does not depend on what
        // the chord's first note really is.
        return chord.GetFirstNote()->ComputeMidiKey(kMiddleC, 0);
    }

    // A body of the span base (staff, begin, end, hidden) and then the bytes.
    static void ReadBody(CLongChunkData& data, std::uint16_t version, const std::vector<std::uint8_t>& fields,
                         CScoreDocumentCore& document)
    {
        CLnfWriter writer;
        // These thirteen bytes are the span base that precedes the fields of either kind. The
        // tests only supply what follows it.
        writer.WriteU32(1);
        writer.WriteU32(2);
        writer.WriteU32(3);
        writer.WriteU8(0);
        writer.WriteRaw(fields.data(), static_cast<int>(fields.size()));
        CLnfReader reader(writer, &document);
        // The version has to be set before the read, because it decides which fields are expected
        // in the body.
        reader.SetVersion(version);
        data.Read(reader);
    }
};

TEST_F(OttavaTrill, OttavaShiftsSumOverTheOttavasOfAChord)
{
    CStemChunk* chord = AddChord(1, 0x4000);
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(SoundingMiddleC(*chord), 60);
    CAll8ChunkData* alta = MakeOttava(1, 0x1000, 1, 0x6000);
    EXPECT_EQ(SoundingMiddleC(*chord), 72);
    // This line starts and ends in other measures and covers the chord's measure in between. The
    // shifts add up: 60 + 12 + 12 = 84.
    MakeOttava(0, 0x1000, 2, 0x1000);
    EXPECT_EQ(SoundingMiddleC(*chord), 84);
    Step([&] { alta->Remove(transaction); });
    CAll8ChunkData* bassa = MakeOttava(1, 0x2000, 1, 0x5000, CAll8ChunkData::kKindBassa);
    // The longer alta is still there, so the bassa cancels it and the chord is back at 60.
    EXPECT_EQ(SoundingMiddleC(*chord), 60);
    EXPECT_EQ(bassa->GetCoveredChords(), std::vector<CStemChunk*>{chord});
}

TEST_F(OttavaTrill, OttavaOfOneVoiceCoversOnlyThatVoice)
{
    CStemChunk* lower = AddChord(1, 0x4000, 0);
    CStemChunk* upper = AddChord(1, 0x4000, 1);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    CAll8ChunkData* ottava = MakeOttava(1, 0x1000, 1, 0x6000);
    EXPECT_EQ(ottava->GetCoveredChords().size(), 2u);
    // A new ottava covers all voices. Narrowing it to one has to undo the link on both sides: the
    // line forgets the lower chord, and that chord forgets the line.
    Step([&] { ottava->SetVoiceEx(transaction, 1); });
    EXPECT_EQ(ottava->GetCoveredChords(), std::vector<CStemChunk*>{upper});
    EXPECT_TRUE(lower->GetOttavas().empty());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(ottava->GetCoveredChords().size(), 2u);
}

TEST_F(OttavaTrill, KindGivesBasePitchToolAndDeleteStepName)
{
    CAll8ChunkData* alta = MakeOttava(1, 0x1000, 1, 0x6000);
    CAll8ChunkData* bassa = MakeOttava(2, 0x1000, 2, 0x6000, CAll8ChunkData::kKindBassa);
    EXPECT_EQ(alta->GetBasePitch(), 0x8801000);
    EXPECT_EQ(bassa->GetBasePitch(), 0x87ffa00);
    EXPECT_EQ(static_cast<CAll8Chunk*>(alta->GetPieces().front())->GetToolId(nullptr), 16546);
    EXPECT_EQ(static_cast<CAll8Chunk*>(bassa->GetPieces().front())->GetToolId(nullptr), 16547);
    // Delete mode takes a line with either ottava tool or with no tool; any
    // other tool leaves it alone.
    CChunk* piece = alta->GetPieces().front();
    EXPECT_TRUE(piece->AcceptsTool(nullptr, 0x40, 0, 0));
    EXPECT_TRUE(piece->AcceptsTool(nullptr, 0x40, 16547, 0));
    EXPECT_FALSE(piece->AcceptsTool(nullptr, 0x40, 16400, 0));
    ExpectUndoRedoDumps([&] { bassa->Remove(transaction); }, "Delete ottava baso");
    // Undone, the line is back with its own base pitch.
    ASSERT_TRUE(history.Undo());
    // The undo and redo check ends with the line deleted, so this undo brings it back, and it is
    // again the last one on the staff.
    ASSERT_EQ(Staff(0).GetLongChunkData().size(), 2u);
    EXPECT_EQ(Staff(0).GetLongChunkData().back()->GetBasePitch(), 0x87ffa00);
}

TEST_F(OttavaTrill, MarkersInMeasuresThreeAndFiveGiveThreePieces)
{
    CAll8ChunkData* ottava = MakeOttava(2, 0x2000, 4, 0x3000);
    const auto& pieces = ottava->GetPieces();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces.front()->GetLengthBefore(), 0);
    EXPECT_GT(pieces.front()->GetLengthAfter(), 0);
    EXPECT_EQ(pieces.back()->GetLengthAfter(), 0);
    // The length before the last piece is the sum of the widths of the two earlier pieces, so a
    // pattern can run on across them without a jump.
    EXPECT_EQ(pieces.back()->GetLengthBefore(), pieces[0]->GetEndX() - pieces[0]->GetStartX() +
                                                     pieces[1]->GetEndX() - pieces[1]->GetStartX());
}

// Every piece of an ottava or a trill takes a box over its own stretch of
// the line, so the layout draws it and a click finds it.
TEST_F(OttavaTrill, EveryPieceOfAnOttavaOrATrillIsLaidOutOverItsStretch)
{
    const std::vector<CLongChunkData*> lines = {MakeOttava(2, 0x2000, 4, 0x3000),
                                                MakeOttava(1, 0x1000, 1, 0x2000, CAll8ChunkData::kKindBassa),
                                                MakeTrill(2, 0x2000, 3, 0x3000)};
    for (CLongChunkData* line : lines) {
        for (CLongChunk* piece : line->GetPieces()) {
            CChunkBoxPool pool;
            std::vector<int> boxes;
            ChunkLayoutArgs args;
            // An offset other than 0 shows that the box is placed relative to it and not at the
            // piece's bare position.
            args.xOffset = 1000;
            args.staffSpace = 200;
            piece->Layout(pool, args, boxes);
            ASSERT_EQ(boxes.size(), 1u) << "kind " << line->GetTag();
            const CChunkBox& box = pool.GetAt(boxes[0]);
            EXPECT_EQ(box.GetOwner(), piece);
            EXPECT_EQ(box.left, 1000 + piece->GetStartX());
            // The right side may reach past the piece's end, so only a lower bound is checked. The
            // next check rules out a box without height, which no click could hit.
            EXPECT_GE(box.right, 1000 + piece->GetEndX());
            EXPECT_NE(box.top, box.bottom);
        }
    }
}

// A damaged file or a half-undone state can leave a line with its begin
// marker only: it must not transpose or trill the rest of the staff.
TEST_F(OttavaTrill, LineWithoutEndMarkerCoversNothingAndIsCleanedAway)
{
    CStemChunk* chord = AddChord(3, 0x4000);
    // An end position of -1 leaves the line without an end marker. The chord in a later measure
    // would be caught if such a line ran on to the end of the staff.
    CAll8ChunkData* ottava = MakeOttava(1, 0x1000, 0, -1);
    CTrillChunkData* trill = MakeTrill(1, 0x1000, 0, -1);
    ASSERT_NE(ottava, nullptr);
    ASSERT_NE(trill, nullptr);
    EXPECT_TRUE(chord->GetOttavas().empty());
    EXPECT_TRUE(chord->GetTrills().empty());
    EXPECT_FALSE(ottava->IsComplete());
    EXPECT_FALSE(trill->IsComplete());
    Step([&] { Staff(0).DeleteIncompleteSpanners(transaction); });
    EXPECT_TRUE(Staff(0).GetLongChunkData().empty());
    EXPECT_EQ(SoundingMiddleC(*chord), 60);
}

TEST_F(OttavaTrill, OttavaBodyReadsTheVoiceSigned)
{
    CAll8ChunkData data(1);
    // The third byte is the voice. It has to be read as signed, since 0xFF means -1 and not 255.
    ReadBody(data, 600, {0x00, 0x06, 0xFF, 0x08, 0x7F, 0xFA, 0x00}, document);
    EXPECT_EQ(data.GetSubtype(), 6);
    EXPECT_EQ(data.GetVoice(), -1);
    EXPECT_EQ(data.GetBasePitch(), 0x87ffa00);
}

TEST(TrillPlayback, SplitsANoteIntoAnEvenNumberOfPieces)
{
    struct Case {
        int value, duration, count, length;
    };
    const int q = 480;
    // An odd speed is rounded up to an even count, so 3 gives 4 pieces. The speed counts per
    // quarter, so a note twice as long gets 16 pieces at speed 8. Only the low six bits count:
    // 0x48 plays as 8.
    for (const Case& c : {Case{8, q, 8, q / 8}, Case{3, q, 4, q / 4}, Case{8, 2 * q, 16, q / 8},
                          Case{0x48, q, 8, q / 8},
                          // A speed of 0 (also a stored 64) would divide by zero: the note plays whole.
                          Case{0, q, 1, q}, Case{64, q, 1, q}}) {
        const TrillNoteSplit split = SplitTrilledNote(c.value, c.duration, q);
        EXPECT_EQ(split.count, c.count) << c.value;
        EXPECT_EQ(split.length, c.length) << c.value;
    }
    EXPECT_EQ(TrillAccidentalSemitones(128), 1);
    EXPECT_EQ(TrillAccidentalSemitones(48), -2);
    EXPECT_EQ(TrillAccidentalSemitones(8), 0);
}

TEST(TrillDefault, NewTrillsTakeTheProgramsDefaultValueAndEightWithoutIt)
{
    // Without the option (a missing option reads -1, a speed of 63) a new
    // trill takes 8.
    IPropertiesOwner* previous = *GetSettingsApp();
    *GetSettingsApp() = nullptr;
    EXPECT_EQ(CTrillChunkData(1).GetStoredValue(), 8);
    // The options object is local to the test, so the former settings pointer is put back at the
    // end, before this object is gone.
    IPropertiesOwner options;
    options.CreateMainSet(false);
    options.AddInt(CTrillChunkData::kOptionDefaultTrillValue, false, 12);
    *GetSettingsApp() = &options;
    EXPECT_EQ(CTrillChunkData(2).GetStoredValue(), 12);
    *GetSettingsApp() = previous;
}

TEST_F(OttavaTrill, TrillBodiesOfOldVersionsKeepTheirDefaults)
{
    CTrillChunkData v519(1);
    ReadBody(v519, 519, {0x00, 0x48}, document);
    EXPECT_EQ(v519.GetVoice(), 0);
    EXPECT_EQ(v519.GetAccidental(), 0);
    EXPECT_EQ(v519.GetBasePitch(), 0x8801000);
    // The stored byte keeps its upper bits, while the value is its low six bits: 0x48 is 64 + 8.
    EXPECT_EQ(v519.GetValue(), 8);
    EXPECT_EQ(v519.GetStoredValue(), 0x48);

    CTrillChunkData v525(2);
    ReadBody(v525, 525, {0x00, 0x05, 0x80}, document);
    EXPECT_EQ(v525.GetAccidental(), 128);
    EXPECT_EQ(v525.GetVoice(), 0);
    EXPECT_EQ(v525.GetBasePitch(), 0x8801000);

    CTrillChunkData v529(3);
    ReadBody(v529, 529, {0xFF, 0x00, 0x05, 0x20, 0x08, 0x80, 0x10, 0x00}, document);
    // This version brings its own voice and base pitch. The last four bytes spell the same base
    // pitch that the older versions get as their default.
    EXPECT_EQ(v529.GetVoice(), -1);
    EXPECT_EQ(v529.GetAccidental(), 32);
    EXPECT_EQ(v529.GetBasePitch(), 0x8801000);
}

TEST_F(OttavaTrill, TrillsSnapToTheEventTheirBeginMarkerStandsBy)
{
    CStemChunk* chord = AddChord(1, 0x4000);
    CMeasure& measure = Measure(1, 0);
    const std::int32_t snap = measure.GetSnapDistance();
    ASSERT_GT(snap, 0);
    // The distance is inclusive: this marker stands exactly at the limit and snaps, while the next
    // one is a single unit further away.
    CTrillChunkData* near = MakeTrill(1, 0x4000 - snap, 1, 0x6000);
    CTrillChunkData* far = MakeTrill(1, 0x4000 - snap - 1, 1, 0x6000);
    ASSERT_TRUE(near && far && chord);
    Staff(0).RefitTrillsAndTuplets();
    // Both markers close in on the event, one unit on each side, so the end at 0x6000 is pulled
    // back as well.
    EXPECT_EQ(near->GetBeginMarker()->GetPosition(), 0x4000 - 1);
    EXPECT_EQ(near->GetEndMarker()->GetPosition(), 0x4000 + 1);
    EXPECT_EQ(far->GetBeginMarker()->GetPosition(), 0x4000 - snap - 1) << "beyond the snap distance";
    EXPECT_EQ(far->GetEndMarker()->GetPosition(), 0x6000);
}

TEST_F(OttavaTrill, TrillCoversChordsAndPlaysThemThroughItsGroup)
{
    CStemChunk* chord = AddChord(1, 0x4000);
    // The log is emptied after the chord is in, so that it holds only what the new trill causes.
    midi->calls.clear();
    CTrillChunkData* trill = MakeTrill(1, 0x1000, 1, 0x6000);
    EXPECT_EQ(trill->GetCoveredChords(), std::vector<CStemChunk*>{chord});
    ASSERT_FALSE(MidiCalls("trill").empty());
    // The call names the trill, its value, its accidental and the number of notes it plays.
    EXPECT_EQ(MidiCalls("trill").back(), "trill " + std::to_string(trill->GetObjectId()) + " 8 0 " +
                                             std::to_string(chord->GetNoteCount()));
    Step([&] { ChangeTrillValue(*trill, transaction, 3); });
    const std::string changed = "trill " + std::to_string(trill->GetObjectId()) + " 3 ";
    EXPECT_EQ(MidiCalls("trill").back().substr(0, changed.size()), changed);
}

TEST_F(OttavaTrill, TrillOperationsUndoAndRedo)
{
    CTrillChunkData* trill = MakeTrill(1, 0x1000, 2, 0x6000);
    // Called outside a step, each operation records one of its own, so two undos are needed, and
    // the latest change goes first.
    ChangeTrillAccidental(*trill, transaction, 128);
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString("Change trill accidental"));
    ChangeTrillValue(*trill, transaction, 12);
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString("Trill properties"));
    EXPECT_EQ(trill->GetAccidental(), 128);
    EXPECT_EQ(trill->GetValue(), 12);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(trill->GetValue(), 8);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(trill->GetAccidental(), 0);
    ASSERT_TRUE(history.Redo());
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(trill->GetAccidental(), 128);
    EXPECT_EQ(trill->GetValue(), 12);
}

TEST_F(OttavaTrill, DeletingATrillAndUndoingRestoresItsProperties)
{
    CTrillChunkData* trill = MakeTrill(1, 0x1000, 2, 0x6000);
    const ScoreId id = trill->GetObjectId();
    // All four properties are moved away from their defaults, so a trill that came back merely as
    // a new one would be noticed.
    Step([&] {
        ChangeTrillAccidental(*trill, transaction, 32);
        ChangeTrillValue(*trill, transaction, 5);
        trill->SetVoiceEx(transaction, 2);
        trill->SetBasePitchEx(transaction, 0x8801400);
    });
    ExpectUndoRedoDumps([&] { trill->Remove(transaction); }, "Delete trill");
    ASSERT_TRUE(history.Undo());
    // The trill is looked up by its id again, because the old pointer need not be valid after a
    // delete and an undo.
    auto* back = dynamic_cast<CTrillChunkData*>(Staff(0).FindLongChunkData(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetAccidental(), 32);
    EXPECT_EQ(back->GetValue(), 5);
    EXPECT_EQ(back->GetVoice(), 2);
    EXPECT_EQ(back->GetBasePitch(), 0x8801400);
    EXPECT_EQ(back->GetPieces().size(), 2u);
}

} // namespace
} // namespace jx
