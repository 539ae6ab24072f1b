/*
 * Checks glissandos, which join two notes, and tremolos, which join two chords. Both are long
 * chunks kept by a staff, with one piece per measure they cross. The fixture builds chords in an
 * open step, and its helpers then create and link a span in a step of their own, so the members
 * must exist first. The tests follow the links, geometry, MIDI calls, file bytes, pasting and
 * undo. Removing a span and undoing that may give a new object, so it is read again from the
 * staff.
 */
#include "Support/SpanFixture.h"

#include "Items/CChunkBox.h"
#include "Items/CGlissChunkData.h"
#include "Items/CLongTremoloChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CPasteAssociationsMap.h"

#include <algorithm>

namespace jx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Chords add their steps to this value; shifted left by 8 bits it becomes the vertical position
// used in drawing, so one step is 256.
constexpr std::int32_t kGlissTestStep0 = 0x88000;   // own staff, bottom line

class GlissTremoloFixture : public test::SpanFixture {
protected:
    GlissTremoloFixture()
    {
        // The document takes the link over, so the plain pointer for reading its calls is fetched
        // before the move.
        auto link = std::make_unique<test::CRecordingMidiLink>();
        midi = link.get();
        document.SetMidiLink(std::move(link));
    }

    // Inside the open step: a chord in voice 0 of a new event.
    CStemChunk* Chord(std::size_t system, std::int32_t position, std::initializer_list<int> steps, int staff = 0)
    {
        CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, Measure(system, staff), position);
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, 5));
        for (int step : steps)
            CNoteChunk::Insert(transaction, *chord, kGlissTestStep0 + step);
        return chord;
    }

    // Creation and both links form one step, so a single undo removes the whole glissando.
    CGlissChunkData* Glissando(CNoteChunk& start, CNoteChunk& end)
    {
        CGlissChunkData* gliss = nullptr;
        Step([&] {
            // The id is drawn first because the operation returns no object; the new glissando is
            // then looked up in the staff by that id.
            const ScoreId id = transaction.NextId();
            transaction.Execute(std::make_unique<COpLongChunkCreate>(score, Staff(0), CGlissChunkData::kTag, id, 0));
            gliss = dynamic_cast<CGlissChunkData*>(Staff(0).FindLongChunkData(id));
            // The order counts: the first note linked becomes the start and the second the end.
            transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, *gliss, start));
            transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, *gliss, end));
        });
        return gliss;
    }

    // The two chords are linked on creation, and the strokes follow as a property in the same
    // step.
    CLongTremoloChunkData* Tremolo(CStemChunk& first, CStemChunk& second, int strokes)
    {
        CLongTremoloChunkData* tremolo = nullptr;
        Step([&] {
            tremolo = CLongTremoloChunkData::CreateTremolo(transaction, first, second);
            // A failed assertion leaves only the lambda, so the helper then returns null and its
            // callers have to check for that.
            ASSERT_NE(tremolo, nullptr);
            transaction.Execute(std::make_unique<COpLongChunkProperty>(
                score, *tremolo, CLongTremoloChunkData::kParamStrokes, strokes));
        });
        return tremolo;
    }

    Bytes Write()
    {
        CLnfWriter writer;
        score.Write(writer, false);
        EXPECT_FALSE(writer.HasFailed());
        // The bytes are copied out, as the writer and its buffer end with this function.
        return Bytes(writer.GetData(), writer.GetData() + writer.GetLength());
    }

    // The pieces' drawing, laid out at x offset 0.
    std::vector<std::string> DrawPieces(const CLongChunkData& data, std::int32_t staffSpace)
    {
        // Collects the drawing of all pieces in their order. Each piece has to give exactly one
        // box and is drawn at the staff space it was laid out with.
        std::vector<std::string> items;
        for (CLongChunk* piece : data.GetPieces()) {
            std::vector<int> boxes;
            ChunkLayoutArgs args;
            args.staffSpace = staffSpace;
            piece->Layout(pool, args, boxes);
            EXPECT_EQ(boxes.size(), 1u);
            test::CRecordingDrawContext context;
            context.staffSpace = staffSpace;
            piece->Draw(context, pool.GetAt(boxes.front()), 0, 0);
            items.insert(items.end(), context.items.begin(), context.items.end());
        }
        return items;
    }

    test::CRecordingMidiLink* midi = nullptr;
    CChunkBoxPool pool;
};

TEST_F(GlissTremoloFixture, AGlissandoStartsAndEndsInsideItsNotesBySideOfStem)
{
    CStemChunk* a = nullptr;
    CStemChunk* b = nullptr;
    Step([&] {
        a = Chord(1, 0x1000, {2});
        b = Chord(1, 0x6000, {6});
    });
    CNoteChunk& start = *a->GetNotes().front();
    CNoteChunk& end = *b->GetNotes().front();
    const std::int32_t s = 400;
    // With its head left of the stem the start note gives 0.3 and the end note 1.3; on the other
    // side the two values change places. At a staff space of 400 that is 120 or 520.
    const struct {
        bool startLeft, endLeft;
        double startFactor, endFactor;
    } cases[] = {
        {true, false, 0.3, 0.3},
        {false, true, 1.3, 1.3},
        {true, true, 0.3, 1.3},
        {false, false, 1.3, 0.3},
    };
    CGlissChunkData* gliss = Glissando(start, end);
    ASSERT_NE(gliss, nullptr);
    EXPECT_EQ(gliss->GetStartNote(), &start) << "the first note linked starts it";
    EXPECT_EQ(gliss->GetEndNote(), &end);
    EXPECT_EQ(start.GetSpanLink(noteGlissOut), gliss);
    EXPECT_EQ(end.GetSpanLink(noteGlissIn), gliss);
    for (const auto& c : cases) {
        start.SetHeadLeftOfStem(c.startLeft);
        end.SetHeadLeftOfStem(c.endLeft);
        // The head sides are set directly, so the factors have to be worked out again before they
        // are read.
        gliss->UpdateGeometry();
        EXPECT_EQ(gliss->GetStartFactor(), c.startFactor);
        EXPECT_EQ(gliss->GetEndFactor(), c.endFactor);
        const std::vector<std::string> items = DrawPieces(*gliss, s);
        ASSERT_EQ(items.size(), 1u);
        // The line starts to the right of the first chord's position and ends to the left of the
        // second's. With both heads on the left that is x + 120 and x - 520.
        const std::int32_t x0 = a->GetX(-1) + static_cast<std::int32_t>(s * c.startFactor);
        const std::int32_t x1 = b->GetX(-1) - static_cast<std::int32_t>(s * c.endFactor);
        // The vertical position is the note's step times 256, less one step. The clip range runs
        // between the plain chord positions, without the factors.
        EXPECT_EQ(items[0], "gliss " + std::to_string(x0) + "," + std::to_string(((kGlissTestStep0 + 2) << 8) - 256) +
                                " " + std::to_string(x1) + "," + std::to_string(((kGlissTestStep0 + 6) << 8) - 256) +
                                " clip " + std::to_string(a->GetX(-1)) + " " + std::to_string(b->GetX(-1)));
    }
}

TEST_F(GlissTremoloFixture, AGlissandoAcrossABarlineIsOneLineCutPerMeasure)
{
    CStemChunk* a = nullptr;
    CStemChunk* b = nullptr;
    Step([&] {
        a = Chord(1, 0x4000, {2});
        b = Chord(3, 0x2000, {6});
    });
    CGlissChunkData* gliss = Glissando(*a->GetNotes().front(), *b->GetNotes().front());
    ASSERT_NE(gliss, nullptr);
    // The chords stand in measures 1 and 3, so the empty measure between them gets a piece too.
    ASSERT_EQ(gliss->GetPieces().size(), 3u);
    std::int32_t total = 0;
    // Each piece knows how much of the line lies before it, which lets the slope run on over the
    // barlines. Widths of 10, 20 and 30 would give 0, 10 and 30 before, 60 in total and 50 after
    // the first piece.
    for (const CLongChunk* piece : gliss->GetPieces()) {
        EXPECT_EQ(piece->GetLengthBefore(), total);
        total += piece->GetEndX() - piece->GetStartX();
    }
    EXPECT_EQ(gliss->GetTotalLength(), total);
    EXPECT_EQ(gliss->GetPieces().front()->GetLengthAfter(), total - gliss->GetPieces().front()->GetEndX() +
                                                                gliss->GetPieces().front()->GetStartX());
    // A glissando that lost a note has no pieces and draws nothing.
    Step([&] { EXPECT_TRUE(gliss->RemoveMember(&transaction, *b->GetNotes().front())); });
    EXPECT_TRUE(gliss->GetPieces().empty());
    EXPECT_FALSE(gliss->IsComplete());
}

TEST_F(GlissTremoloFixture, ATremoloKeepsItsStrokesAndChordsThroughTheScoreFile)
{
    CStemChunk* a = nullptr;
    CStemChunk* b = nullptr;
    Step([&] {
        a = Chord(1, 0x1000, {0, 4});
        b = Chord(1, 0x5000, {2, 7});
    });
    // Cleared so that the last call recorded comes from the tremolo and not from building the
    // chords.
    midi->calls.clear();
    CLongTremoloChunkData* tremolo = Tremolo(*a, *b, 3);
    ASSERT_NE(tremolo, nullptr);
    EXPECT_EQ(tremolo->GetFirstChord(), a);
    // Each chord leads to the other, so the partner can be found from either end.
    EXPECT_EQ(tremolo->GetPartner(*a), b);
    EXPECT_EQ(tremolo->GetPartner(*b), a);
    EXPECT_EQ(a->GetTremoloData(), tremolo);
    EXPECT_TRUE(a->IsTremoloStart());
    EXPECT_EQ(tremolo->GetStrokes(), 3);
    ASSERT_FALSE(midi->calls.empty());
    EXPECT_EQ(midi->calls.back(), "tremolo " + std::to_string(tremolo->GetObjectId()) + " 3 " +
                                      std::to_string(a->GetNotes().back()->GetObjectId()) + " " +
                                      std::to_string(b->GetNotes().back()->GetObjectId()))
        << "the highest note of each chord";

    CLnfWriter body;
    tremolo->WriteBody(body);
    ASSERT_GE(body.GetLength(), 9);
    // Points one past the last byte, so the offsets count back from the end and do not depend on
    // what stands in front.
    const std::uint8_t* end = body.GetData() + body.GetLength();
    // Ids are stored with the highest byte first.
    const auto id = [](const std::uint8_t* p) {
        return (ScoreId(p[0]) << 24) | (ScoreId(p[1]) << 16) | (ScoreId(p[2]) << 8) | ScoreId(p[3]);
    };
    // The last nine bytes are the first chord's id, the second chord's id and the strokes: 4 + 4 +
    // 1.
    EXPECT_EQ(id(end - 9), a->GetObjectId());
    EXPECT_EQ(id(end - 5), b->GetObjectId());
    EXPECT_EQ(end[-1], 3) << "the strokes byte after the two chord ids";

    const std::vector<std::string> drawn = DrawPieces(*tremolo, 400);
    ASSERT_EQ(drawn.size(), 3u);
    // The second of the three recorded entries is the tremolo itself, and its text starts with the
    // stroke count.
    EXPECT_EQ(drawn[1].rfind("tremolo 3 ", 0), 0u) << drawn[1];

    const Bytes bytes = Write();
    test::LoadedScore loaded(bytes, &table);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(test::DumpScoreModel(loaded.score), test::DumpScoreModel(score));
    const CStaff& staff = *loaded.score.GetPart(0)->GetSystemManager()->GetStaff(0);
    // Stops on a wrong count, since the list is read from its front next.
    ASSERT_EQ(staff.GetLongChunkData().size(), 1u);
    const auto* read = dynamic_cast<const CLongTremoloChunkData*>(staff.GetLongChunkData().front());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetStrokes(), 3);
    ASSERT_NE(read->GetFirstChord(), nullptr);
    // The link has to be restored both ways: the tremolo knows its chord and the chord its
    // tremolo.
    EXPECT_EQ(read->GetFirstChord()->GetTremoloData(), read);
    // Damaged copies never crash the loader.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 37)
        test::LoadedScore(Bytes(bytes.begin(), bytes.begin() + long(cut)), &table);
}

TEST_F(GlissTremoloFixture, AGlissandoRoundTripsThroughTheScoreFile)
{
    CStemChunk* a = nullptr;
    CStemChunk* b = nullptr;
    Step([&] {
        a = Chord(1, 0x1000, {2});
        // The end note is one measure on, so the loaded glissando must have two pieces again.
        b = Chord(2, 0x6000, {6});
    });
    ASSERT_NE(Glissando(*a->GetNotes().front(), *b->GetNotes().front()), nullptr);
    const Bytes bytes = Write();
    test::LoadedScore loaded(bytes, &table);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(test::DumpScoreModel(loaded.score), test::DumpScoreModel(score));
    const CStaff& staff = *loaded.score.GetPart(0)->GetSystemManager()->GetStaff(0);
    ASSERT_EQ(staff.GetLongChunkData().size(), 1u);
    const auto* read = dynamic_cast<const CGlissChunkData*>(staff.GetLongChunkData().front());
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetStartNote(), nullptr);
    // The loaded note has to point to the loaded glissando, which equal dumps alone would not
    // show.
    EXPECT_EQ(read->GetStartNote()->GetSpanLink(noteGlissOut), read);
    EXPECT_EQ(read->GetPieces().size(), 2u);
}

TEST_F(GlissTremoloFixture, ATremoloWhoseChordsStandOnTwoStavesIsRemovedAtTheNextUpdate)
{
    CStemChunk* a = nullptr;
    CStemChunk* b = nullptr;
    Step([&] {
        a = Chord(1, 0x1000, {4});
        // The last argument puts this chord on the second staff. Creating the tremolo still
        // succeeds, and it is the update below that removes it.
        b = Chord(1, 0x5000, {4}, 1);
    });
    CLongTremoloChunkData* tremolo = Tremolo(*a, *b, 2);
    ASSERT_NE(tremolo, nullptr);
    // The removal is recorded, so undo brings the tremolo back. After the redo it is gone again,
    // and neither chord may still point to it.
    ExpectExactUndoRedo([&] { Staff(0).RehomeSpanners(transaction); });
    EXPECT_TRUE(Staff(0).GetLongChunkData().empty());
    EXPECT_EQ(a->GetTremoloData(), nullptr);
    EXPECT_EQ(b->GetTremoloData(), nullptr);
}

TEST_F(GlissTremoloFixture, GlissandoAndTremoloStepsUndoAndRedoToIdenticalDumps)
{
    CStemChunk* a = nullptr;
    CStemChunk* b = nullptr;
    Step([&] {
        a = Chord(1, 0x1000, {2});
        b = Chord(1, 0x6000, {6});
    });
    ExpectExactUndoRedo([&] { CLongTremoloChunkData::CreateTremolo(transaction, *a, *b); });
    // Takes the first tremolo away again, so that the chords are free for the one with four
    // strokes.
    ASSERT_TRUE(history.Undo());
    CLongTremoloChunkData* tremolo = Tremolo(*a, *b, 4);
    ASSERT_NE(tremolo, nullptr);
    ExpectExactUndoRedo([&] { EXPECT_TRUE(tremolo->Remove(transaction)); });
    ASSERT_TRUE(history.Undo());
    // The undone removal may have built a new object, so the pointer is read from the staff, which
    // holds just this one span here.
    tremolo = dynamic_cast<CLongTremoloChunkData*>(Staff(0).GetLongChunkData().front());
    ASSERT_NE(tremolo, nullptr);
    EXPECT_EQ(tremolo->GetStrokes(), 4) << "undo restores the strokes";
    EXPECT_EQ(a->GetTremoloData(), tremolo);

    // The glissando links notes and the tremolo chords, so both can join the same pair.
    CGlissChunkData* gliss = Glissando(*a->GetNotes().front(), *b->GetNotes().front());
    ASSERT_NE(gliss, nullptr);
    ExpectExactUndoRedo([&] { EXPECT_TRUE(gliss->Remove(transaction)); });
    // Outside an open step a recorded tremolo removal changes nothing.
    EXPECT_FALSE(tremolo->Remove(transaction));
    // The refused removal must not have cut any link halfway.
    EXPECT_EQ(a->GetTremoloData(), tremolo);
}

TEST_F(GlissTremoloFixture, PastingLinksTheCopiesToThePastedMembers)
{
    CStemChunk *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    Step([&] {
        a = Chord(1, 0x1000, {2});
        b = Chord(1, 0x6000, {6});
        c = Chord(3, 0x1000, {2});
        d = Chord(3, 0x6000, {6});
    });
    CGlissChunkData* gliss = Glissando(*a->GetNotes().front(), *b->GetNotes().front());
    CLongTremoloChunkData* tremolo = Tremolo(*a, *b, 3);
    ASSERT_TRUE(gliss && tremolo);
    CPasteAssociationsMap associations;
    // Maps the ids of the originals to the objects that stand for them in the paste. The glissando
    // needs both notes and the tremolo both chords; the second chord is left out on purpose.
    associations.Add(a->GetNotes().front()->GetObjectId(), c->GetNotes().front().get());
    associations.Add(b->GetNotes().front()->GetObjectId(), d->GetNotes().front().get());
    associations.Add(a->GetObjectId(), c);
    ExpectExactUndoRedo([&] {
        gliss->Paste(Staff(0), transaction, associations, nullptr, 0);
        tremolo->Paste(Staff(0), transaction, associations, nullptr, 0);
    });
    // The two originals are still there, and the copies follow them in the order they were pasted.
    ASSERT_EQ(Staff(0).GetLongChunkData().size(), 4u);
    // Copied into a vector so that the copies can be reached by index, the glissando at 2 and the
    // tremolo at 3.
    const std::vector<CLongChunkData*> spans(Staff(0).GetLongChunkData().begin(), Staff(0).GetLongChunkData().end());
    const auto* glissCopy = dynamic_cast<const CGlissChunkData*>(spans[2]);
    const auto* tremoloCopy = dynamic_cast<const CLongTremoloChunkData*>(spans[3]);
    ASSERT_TRUE(glissCopy && tremoloCopy);
    EXPECT_EQ(glissCopy->GetStartNote(), c->GetNotes().front().get());
    EXPECT_EQ(glissCopy->GetEndNote(), d->GetNotes().front().get());
    // The strokes are carried over although one of the chords is missing.
    EXPECT_EQ(tremoloCopy->GetStrokes(), 3);
    EXPECT_EQ(tremoloCopy->GetFirstChord(), c);
    EXPECT_EQ(tremoloCopy->GetSecondChord(), nullptr) << "a member the paste does not know stays unlinked";
}

} // namespace
} // namespace jx
