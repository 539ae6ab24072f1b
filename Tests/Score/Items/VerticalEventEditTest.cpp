/*
 * Exercises how measure items, mainly vertical events and test symbols, are placed, dragged,
 * aligned, laid out, pasted, mirrored on neighbouring staves and reported to a MIDI link. A shared
 * fixture builds a small document with a tag table and an edit transaction, and its helpers insert
 * items and imitate a handle drag. Tests then check positions, owning measures, boxes or recorded
 * calls. Measures own the inserted items, so the references the helpers return last only until the
 * item is removed. Two plain tests at the end cover the paste map and the accidental table without
 * the fixture.
 */
#include "../Skeleton/SkeletonFixture.h"

#include "Core/CLnfWriter.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/CVisitingVe.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Support/ScoreTestObjects.h"

#include <memory>

namespace jx {
namespace {

// One staff and two systems whose usable width is 32768 page units, so that
// a page x is a position; changes go through a transaction without history.
class EventEditing : public test::SkeletonFixture {
protected:
    // The base fixture is built before the members, so the document already exists when the
    // transaction takes its address and id counter. The null second argument is the missing
    // history.
    EventEditing() : transaction(&document, nullptr, document.GetIdCounter())
    {
        // The document gets only a pointer to the table member, which is why the destructor has to
        // take it back.
        document.SetTagTable(&table);
        // Two systems are the least that lets an item cross from one measure into the next; tests
        // needing a third one grow the document themselves and set its width too.
        GrowTo(2);
        for (std::size_t k = 0; k < 2; ++k)
            System(k).SetWidth(kMeasureRightEdge);
    }

    // The slot picks the staff within the system: slot 1 is usable only once a test has added a
    // second staff.
    CMeasure& Measure(std::size_t system = 0, std::size_t slot = 0) { return *System(system).GetMeasure(slot); }

    // Position and grace are set raw before insertion, so no drag limit or transaction is involved
    // and a test can start from any layout. The measure takes ownership, and the cast back is
    // valid because the returned item is the one just handed in.
    CVerticalEventChunk& AddEvent(CMeasure& measure, std::int32_t position, std::uint8_t grace = graceNone)
    {
        auto event = std::make_unique<CVerticalEventChunk>(document.NextObjectId());
        event->SetPositionRaw(position);
        event->SetGraceRaw(grace);
        return static_cast<CVerticalEventChunk&>(measure.InsertChunk(std::move(event)));
    }

    // The tag lets one test class stand in for different kinds of item, such as a clef, wherever
    // the code under test decides by tag.
    test::CTestSymbol& AddSymbol(CMeasure& measure, std::int32_t position, std::uint32_t tag = test::kTestSymbolTag)
    {
        auto symbol = std::make_unique<test::CTestSymbol>(document.NextObjectId(), tag);
        symbol->SetPositionRaw(position);
        symbol->UpdateWidth();
        return static_cast<test::CTestSymbol&>(measure.InsertChunk(std::move(symbol)));
    }

    // Performs one complete edit: the handle carries nothing but its role, and x and y are the
    // target in the coordinates of the item's current measure, so x may be negative or beyond the
    // right edge. Begin and End must enclose the move, as the handler records its changes in the
    // open transaction.
    static void Drag(CMeasureChunk& item, std::int32_t role, std::int32_t x, std::int32_t y,
                     CEditTransaction& transaction)
    {
        CChunkHandle handle;
        handle.role = role;
        transaction.Begin(1);
        item.OnHandleMoved(handle, x, y, transaction);
        transaction.End();
    }

    // Least distance kept between neighbours: one and a quarter notehead widths in integer
    // arithmetic. At the fixture's width that is 685 + 685 / 4 = 685 + 171 = 856. It is read from
    // system 0, so it changes if a test alters that system's width.
    std::int32_t Gap() { return Measure().GetNoteheadWidth() + Measure().GetNoteheadWidth() / 4; }

    // The document belongs to the base class and outlives the table member, so the pointer must be
    // cleared here, before the members are destroyed.
    ~EventEditing() override { document.SetTagTable(nullptr); }

    CChunkTagTable table = test::MakeScoreTableWithTestSymbols();
    CEditTransaction transaction;
};

// The same staff space yields a larger number of position units on a narrower system, because
// positions divide the system's width into 32768 parts.
TEST_F(EventEditing, ClefGapIsNineEighthsOfTheStaffSpaceInPositionUnits)
{
    EXPECT_EQ(Measure().GetNoteheadWidth(), 685);   // 609 * 9 / 8 on a 32768 wide system
    System(0).SetWidth(CSystem::kDefaultWidth);
    EXPECT_EQ(Measure().GetNoteheadWidth(), 2104);   // 685 / 10668 * 32768, truncated
}

TEST_F(EventEditing, AnEventDraggedPastItsNeighboursStopsAGapBeforeThem)
{
    // With a gap of 856, the first event can go no further than 16384 - 856 = 15528 while the
    // second stands at 0x4000.
    CVerticalEventChunk& first = AddEvent(Measure(), 0x2000);
    CVerticalEventChunk& second = AddEvent(Measure(), 0x4000);
    Drag(first, CMeasureChunk::kHandleRolePosition, 0x5000, 0, transaction);
    EXPECT_EQ(first.GetPosition(), 0x4000 - Gap());
    // The drag aimed beyond the second event, yet the order in the measure is unchanged.
    EXPECT_EQ(Measure().GetChunk(0), &first);

    Drag(second, CMeasureChunk::kHandleRolePosition, 0x100, 0, transaction);
    // The limit works from the other side as well: 15528 + 856 = 16384, so the second event ends
    // where it started.
    EXPECT_EQ(second.GetPosition(), first.GetPosition() + Gap());

    // A free place is taken as it is; a drag past the measure's end is clamped.
    Drag(second, CMeasureChunk::kHandleRolePosition, 0x6000, 0, transaction);
    EXPECT_EQ(second.GetPosition(), 0x6000);
    Drag(second, CMeasureChunk::kHandleRolePosition, 0x9000, 0, transaction);
    EXPECT_EQ(second.GetPosition(), kMeasureRightEdge);
}

// The return value tells whether the wanted position was free; on refusal the nearest permitted
// one is written to the output.
TEST_F(EventEditing, PositionLimitsOfClefsAndTheMeasureStart)
{
    CVerticalEventChunk& event = AddEvent(Measure(), 0x2000);
    AddSymbol(Measure(), 0, MakeScoreTag("clef"));
    std::int32_t out = -1;
    // A clef at position 0 sets no limit; position 0 itself is refused for 1.
    EXPECT_TRUE(event.AdjustPosition(0x100, &out, 0));
    EXPECT_EQ(out, 0x100);
    EXPECT_FALSE(event.AdjustPosition(0, &out, 0));
    EXPECT_EQ(out, 1);

    // A clef further inside the measure does act as a neighbour: 0x3000 - 856 = 11432 is the
    // limit, so 0x3800 (14336) is refused and 0x2800 (10240) passes.
    AddSymbol(Measure(), 0x3000, MakeScoreTag("clef"));
    EXPECT_FALSE(event.AdjustPosition(0x3800, &out, 0));
    EXPECT_EQ(out, 0x3000 - Gap());
    // The output pointer is optional; a caller may ask only whether the place is free.
    EXPECT_FALSE(event.AdjustPosition(0x3800, nullptr, 0));
    EXPECT_TRUE(event.AdjustPosition(0x2800, &out, 0));
}

TEST_F(EventEditing, AligningMovesOnlyToPlacesBothAccept)
{
    CVerticalEventChunk& event = AddEvent(Measure(), 0x2000);
    AddEvent(Measure(), 0x4000);
    // 0x3F00 is 16128, between the event's limit of 15528 and its neighbour at 16384, so the event
    // can't get there.
    test::CTestSymbol& symbol = AddSymbol(Measure(), 0x3F00);
    // The symbol takes any place: it moves to the event.
    EXPECT_TRUE(symbol.AlignWith(transaction, event, 0));
    EXPECT_EQ(symbol.GetPosition(), 0x2000);

    // The event cannot reach the symbol next to its neighbour: both meet
    // at the event's proposal.
    symbol.SetPosition(nullptr, 0x3F00);
    EXPECT_TRUE(event.AlignWith(transaction, symbol, 0));
    // Success here doesn't mean the event reached the symbol's old place: the symbol also moved,
    // back from 16128 to 15528.
    EXPECT_EQ(event.GetPosition(), 0x4000 - Gap());
    EXPECT_EQ(symbol.GetPosition(), 0x4000 - Gap());
}

TEST_F(EventEditing, EventBoxCoversThreeStavesAndHasALeastWidth)
{
    struct Case {
        std::uint8_t grace;
        std::int32_t staffSpace;
        std::int32_t width;
    };
    // The width is nine eighths of the staff space, 600 * 9 / 8 = 675, and half of that for the
    // grace event, 337 after truncation. A staff space of 0 would give an empty box, so the least
    // width of 3 applies.
    for (const Case c : {Case{graceNone, 600, 675}, Case{graceAcciaccatura, 600, 337}, Case{graceNone, 0, 3}}) {
        SCOPED_TRACE(c.grace);
        CMeasure& measure = Measure(1);
        CVerticalEventChunk& event = AddEvent(measure, 0x1000, c.grace);
        CChunkBoxPool pool;
        std::vector<int> boxes;
        ChunkLayoutArgs args;
        args.xOffset = 500;
        args.staffSpace = c.staffSpace;
        event.Layout(pool, args, boxes);
        ASSERT_EQ(boxes.size(), 1u);
        const CChunkBox& box = pool.GetAt(boxes[0]);
        EXPECT_EQ(box.GetOwner(), &event);
        EXPECT_EQ(box.anchorX, 500 + 0x1000);
        // The box begins one unit left of the anchor, and the width counts from there, not from
        // the anchor.
        EXPECT_EQ(box.left, 500 + 0x1000 - 1);
        EXPECT_EQ(box.right - box.left, c.width);
        EXPECT_EQ(box.top, 0x01000000);
        EXPECT_EQ(box.bottom, 0x20FFFF00);
        // The event goes before the next case, so that each case lays out an event at 0x1000
        // without a leftover neighbour.
        measure.RemoveChunk(event, true, nullptr);
    }
}

// The box reaches half a staff space to the left, 601 / 2 = 300 after truncation, and one width of
// 601 to the right. Vertically it spans 256 units either side of the pitch.
TEST_F(EventEditing, SymbolBoxAndHandle)
{
    test::CTestSymbol& symbol = AddSymbol(Measure(), 0x1000);   // kind 0: width 1
    symbol.SetPitchRaw(0x08800400);
    CChunkBoxPool pool;
    std::vector<int> boxes;
    ChunkLayoutArgs args;
    args.xOffset = 100;
    args.staffSpace = 601;
    symbol.Layout(pool, args, boxes);
    ASSERT_EQ(boxes.size(), 1u);
    CChunkBox& box = pool.GetAt(boxes[0]);
    EXPECT_EQ(box.left, 100 + 0x1000 - 300);
    EXPECT_EQ(box.right, 100 + 0x1000 + 601);
    EXPECT_EQ(box.top, 0x08800400 - 256);
    EXPECT_EQ(box.bottom, 0x08800400 + 256);

    CChunkHandlePool handles;
    std::vector<int> made;
    // The handle is built from the finished box, taking x from its anchor, while y is the symbol's
    // pitch.
    symbol.BuildHandles(handles, made, box);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(handles.GetAt(made[0]).x, box.anchorX);
    EXPECT_EQ(handles.GetAt(made[0]).y, 0x08800400);
    EXPECT_EQ(handles.GetAt(made[0]).role, CMeasureChunk::kHandleRolePitch);
}

// Each x is relative to the measure the symbol is in at that moment, so the expected positions
// depend on the drags before them.
TEST_F(EventEditing, ASymbolDraggedPastAMeasureEndGoesOnInTheNeighbouringSystem)
{
    GrowTo(3);
    System(2).SetWidth(kMeasureRightEdge);
    test::CTestSymbol& symbol = AddSymbol(Measure(1), 0x4000);
    Drag(symbol, CMeasureChunk::kHandleRolePitch, -100, 0x08800800, transaction);
    EXPECT_EQ(symbol.GetMeasure(), &Measure(0));
    // Going left, the previous measure's width is added: -100 becomes 32768 - 100 = 32668.
    EXPECT_EQ(symbol.GetPosition(), 0x8000 - 100);
    EXPECT_EQ(symbol.GetPitch(), 0x08800800);

    Drag(symbol, CMeasureChunk::kHandleRolePitch, 0x8001, 0x08800800, transaction);
    EXPECT_EQ(symbol.GetMeasure(), &Measure(1));
    // Going right, the width is subtracted: 0x8001 - 0x8000 = 1.
    EXPECT_EQ(symbol.GetPosition(), 1);
    // Without a system before or after, the item stops at the measure's end.
    Drag(symbol, CMeasureChunk::kHandleRolePitch, 0x8000 + 0x8000 + 5, 0x08800800, transaction);
    EXPECT_EQ(symbol.GetMeasure(), &Measure(2));
    Drag(symbol, CMeasureChunk::kHandleRolePitch, 0x9000, 0x08800800, transaction);
    EXPECT_EQ(symbol.GetMeasure(), &Measure(2));
    EXPECT_EQ(symbol.GetPosition(), kMeasureRightEdge);
    // A second symbol tests the left end of the first system, where the position is clamped to 0
    // instead of staying at -5.
    CMeasureChunk& first = AddSymbol(Measure(0), 0x10);
    Drag(first, CMeasureChunk::kHandleRolePitch, -5, 0x08800800, transaction);
    EXPECT_EQ(first.GetMeasure(), &Measure(0));
    EXPECT_EQ(first.GetPosition(), 0);

    // The lyric handle moves the lyric lines of the measure.
    CVerticalEventChunk& event = AddEvent(Measure(0), 0x100);
    // For this role the y value becomes a parameter of the measure, so the change isn't confined
    // to the dragged event.
    Drag(event, CMeasureChunk::kHandleRoleLyrics, 0, 0x087FF000, transaction);
    EXPECT_EQ(Measure(0).GetParam(measureParamLyricsPosition), 0x087FF000);
}

// Acceptance depends on the event's grace kind, its free voice slots, the kind of its staff and
// the mode in which the tool is offered.
TEST_F(EventEditing, TheLyricToolIsRefusedOnGraceEventsAndOssiaStaves)
{
    constexpr unsigned kApply = 0x10;
    CVerticalEventChunk& normal = AddEvent(Measure(), 0x1000);
    CVerticalEventChunk& grace = AddEvent(Measure(), 0x2000, graceAppoggiatura);
    struct Case {
        const char* name;
        CVerticalEventChunk* event;
        unsigned mode;
        int tool;
        unsigned extra;
        bool accepted;
    };
    // The grace rows show that the kind alone doesn't decide: a grace event refuses rests and the
    // quarter but takes the eighth and the ritenuto. The last two rows differ only in mode, which
    // turns a refusal into acceptance.
    const Case cases[] = {
        {"lyric", &normal, kApply, toolLyric, 0, true},
        {"lyric on grace", &grace, kApply, toolLyric, 0, false},
        {"rest", &normal, kApply, toolFirstRest + 3, 0, true},
        {"rest on grace", &grace, kApply, toolFirstRest, 0, false},
        {"quarter on grace", &grace, kApply, toolFirstNote + 3, 0, false},
        {"eighth on grace", &grace, kApply, toolFirstGraceNote, 0, true},
        {"ritenuto", &grace, kApply, toolRitenuto, 0, true},
        {"decel.", &normal, kApply, toolDecelerando, 0, true},
        {"extra bit 1", &normal, kApply, toolLyric, 1, false},
        {"other tool", &normal, kApply, 17000, 0, false},
        {"other tool, mode 0x2000", &normal, 0x2000, 17000, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.event->AcceptsTool(nullptr, c.mode, c.tool, c.extra), c.accepted) << c.name;

    // A full event takes no further note or rest.
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        int wanted = slot;
        normal.RegisterVoice(std::make_unique<test::CTestChunk>(document.NextObjectId()), wanted);
    }
    // The first note and the last rest stand for the two tool ranges; both were open to this
    // event's kind until its slots were filled.
    EXPECT_FALSE(normal.AcceptsTool(nullptr, kApply, toolFirstNote, 0));
    EXPECT_FALSE(normal.AcceptsTool(nullptr, kApply, toolLastRest, 0));

    // The ossia kind is set on the staff, not on the event, so the event that accepted the lyric
    // tool in the first case now refuses it.
    Staff(0).SetOssiaKind(ossiaAbove);
    EXPECT_FALSE(normal.AcceptsTool(nullptr, kApply, toolLyric, 0));
}

// The offset is added to the source position, and for an event a sum beyond the measure's end is
// carried over: 0x1000 + 0x9000 = 0xA000, less 0x8000 leaves 0x2000 in the next system.
TEST_F(EventEditing, PastingCarriesAnEventIntoTheNextSystemsMeasures)
{
    CVerticalEventChunk& source = AddEvent(Measure(0), 0x1000, graceAcciaccatura);
    source.SetLyric(CLyricLine("la", ' ', 0), 0);
    CPasteAssociationsMap associations;
    source.PasteInto(Measure(0), transaction, associations, nullptr, 0x9000);
    auto* pasted = dynamic_cast<CVerticalEventChunk*>(Measure(1).FindChunkByTag(CVerticalEventChunk::kTag));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetPosition(), 0x2000);
    // The map is keyed by the source's id, which lets a later step find the copy that replaced a
    // given original.
    EXPECT_EQ(associations.Find(source.GetObjectId()), pasted);
    EXPECT_EQ(pasted->GetGrace(), graceAcciaccatura);
    EXPECT_EQ(pasted->GetLyric(0), CLyricLine("la", ' ', 0));

    // Past the last system the event is dropped.
    source.PasteInto(Measure(1), transaction, associations, nullptr, 0x8000);
    // 0x1000 + 0x8000 = 0x9000 lies past the end of the second and last system, so the count still
    // shows just the event from the first paste.
    EXPECT_EQ(Measure(1).CountEvents(), 1);

    // A symbol beyond the end stays in the given measure.
    test::CTestSymbol& symbol = AddSymbol(Measure(0), 0x7000);
    symbol.SetPitchRaw(0x20801000);
    symbol.PasteInto(Measure(1), transaction, associations, nullptr, 0x2000);
    auto* copy = dynamic_cast<test::CTestSymbol*>(associations.Find(symbol.GetObjectId()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetMeasure(), &Measure(1));
    // 0x7000 + 0x2000 = 0x9000 is kept as it is: unlike a drag, pasting a symbol neither clamps
    // the position nor changes the measure.
    EXPECT_EQ(copy->GetPosition(), 0x9000);
    EXPECT_EQ(copy->GetPitch(), 0x20801000);
}

// Asking with GetVisitingEvent creates the visiting event on first use, whereas FindVisitingEvent
// only looks for an existing one. The visiting event is a chunk in the neighbouring staff's
// measure and follows the position of the event it belongs to.
TEST_F(EventEditing, VisitingEventsStandOnTheNeighbouringStavesAndAreNeverStored)
{
    AddStaff(1);
    CVerticalEventChunk& event = AddEvent(Measure(0, 0), 0x3000);
    EXPECT_EQ(event.GetVisitingEvent(kVisitingAnchorAbove), nullptr);   // no staff above
    EXPECT_EQ(event.GetVisitingEvent(kVisitingAnchorOwn), nullptr);
    CVisitingVe* below = event.GetVisitingEvent(kVisitingAnchorBelow);
    ASSERT_NE(below, nullptr);
    // A repeated request returns the same object, so the neighbouring measure doesn't collect
    // duplicates.
    EXPECT_EQ(event.GetVisitingEvent(kVisitingAnchorBelow), below);
    EXPECT_EQ(below->GetMeasure(), &Measure(0, 1));
    EXPECT_EQ(below->GetVisitedEvent(), &event);
    EXPECT_EQ(below->GetPosition(), 0x3000);
    EXPECT_NE(below->GetObjectId(), kNoScoreId);

    event.SetPosition(nullptr, 0x5000);
    EXPECT_EQ(below->GetPosition(), 0x5000);
    // Applying the operation directly is a second way of changing the position, and the visiting
    // event has to follow on this path as well as through SetPosition.
    COpMeasureChunkMove::Apply(event, 0x4000);   // as undo moves it back
    EXPECT_EQ(below->GetPosition(), 0x4000);

    // The measure of the staff below writes no item for it, and is as empty
    // as a measure can be for the rest.
    CLnfWriter writer;
    Measure(0, 1).Write(writer, false);
    CLnfWriter empty;
    Measure(1, 1).Write(empty, false);
    // The second system's lower measure never had a visiting event, so equal lengths show that the
    // one in the first system added nothing to the output.
    EXPECT_EQ(writer.GetLength(), empty.GetLength());

    // Leaving its measure, the event takes its visiting event along.
    std::unique_ptr<CMeasureChunk> taken = Measure(0, 0).RemoveChunk(event, false, nullptr);
    EXPECT_EQ(Measure(0, 1).GetChunkCount(), 0u);
    EXPECT_EQ(static_cast<CVerticalEventChunk&>(*taken).FindVisitingEvent(kVisitingAnchorBelow), nullptr);

    // Destroyed in either order, neither keeps a link to the other.
    CVerticalEventChunk& lower = AddEvent(Measure(0, 1), 0x100);
    CVisitingVe* above = lower.GetVisitingEvent(kVisitingAnchorAbove);
    ASSERT_NE(above, nullptr);
    // Here the visiting event goes first, and its owner must forget it; the pointer to it is
    // dangling from this point on.
    Measure(0, 0).RemoveChunk(*above, true, nullptr);
    EXPECT_EQ(lower.FindVisitingEvent(kVisitingAnchorAbove), nullptr);
    // With the old link cleared, the next request builds a new visiting event instead of returning
    // the destroyed one.
    ASSERT_NE(lower.GetVisitingEvent(kVisitingAnchorAbove), nullptr);
}

// Emptiness is decided by the kind of the items, not by their number: four ignored items still
// leave the measure empty, while one ordinary symbol doesn't.
TEST_F(EventEditing, MeasureEmptinessIgnoresClefsMarkersAndMidiMetaItems)
{
    CMeasure& measure = Measure();
    EXPECT_TRUE(measure.IsEmpty());
    AddSymbol(measure, 0, MakeScoreTag("clef"));
    AddSymbol(measure, 0x100, MakeScoreTag("slu]"));
    AddSymbol(measure, 0x200, MakeScoreTag("ped^"));
    AddSymbol(measure, 0x300, MakeScoreTag("meta"));
    EXPECT_TRUE(measure.IsEmpty());
    CMeasureChunk& text = AddSymbol(measure, 0x400);
    EXPECT_FALSE(measure.IsEmpty());
    // The symbol is removed so that the event alone accounts for the last result.
    measure.RemoveChunk(text, true, nullptr);
    AddEvent(measure, 0x500);
    EXPECT_FALSE(measure.IsEmpty());
}

TEST_F(EventEditing, ItemsReachTheMidiRenditionThroughTheDocumentsLink)
{
    auto link = std::make_unique<test::CRecordingMidiLink>();
    // The document takes ownership of the link, so a reference is kept beforehand to read the
    // recorded calls.
    test::CRecordingMidiLink& calls = *link;
    document.SetMidiLink(std::move(link));
    const std::string measure = std::to_string(Measure().GetObjectId());

    CVerticalEventChunk& event = AddEvent(Measure(), 0x1000);
    // Ids are copied into strings while the objects exist, because the removal below destroys both
    // the event and its voice.
    const std::string id = std::to_string(event.GetObjectId());
    int voice = 0;
    event.RegisterVoice(std::make_unique<test::CTestChunk>(document.NextObjectId()), voice);
    const std::string voiceId = std::to_string(event.GetVoice(0)->GetObjectId());
    // Inserting the event and registering its voice produce one invalidation between them, not one
    // each.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"invalidate " + measure}));

    // Only the first verse is played.
    calls.calls.clear();
    event.SetLyric(CLyricLine("two", ' ', 1), 1);
    EXPECT_TRUE(calls.calls.empty());
    event.SetLyric(CLyricLine("one", ' ', 0), 0);
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"invalidate " + measure}));

    calls.calls.clear();
    Measure().RemoveChunk(event, true, nullptr);
    // The order matters: the voice is reported before the event that holds it, and the measure is
    // invalidated last.
    EXPECT_EQ(calls.calls,
              (std::vector<std::string>{"remove " + voiceId, "remove " + id, "invalidate " + measure}));
}

TEST(PasteAssociations, FirstEntryWinsAndMeasuresAreFoundByTheirStart)
{
    CPasteAssociationsMap associations;
    // The measures serve only as distinct addresses here; neither belongs to a document.
    CMeasure first(1), second(2);
    associations.Add(7, &first);
    associations.Add(7, &second);
    EXPECT_EQ(associations.Find(7), &first);
    EXPECT_EQ(associations.Find(8), nullptr);

    // A measure pasted with offset 0x3000 lands in two target measures.
    associations.AddMeasure(5, 0, &first);
    // The second start is 0x8000 - 0x3000 = 0x5000, the source position that lands on the next
    // measure's beginning.
    associations.AddMeasure(5, 0x8000 - 0x3000, &second);
    EXPECT_EQ(associations.FindMeasure(5, 0), &first);
    // A lookup takes the entry with the greatest start not above the position: 0x4FFF still
    // belongs to the first measure, 0x5000 already to the second, and -1 precedes both.
    EXPECT_EQ(associations.FindMeasure(5, 0x4FFF), &first);
    EXPECT_EQ(associations.FindMeasure(5, 0x5000), &second);
    EXPECT_EQ(associations.FindMeasure(5, -1), nullptr);
    EXPECT_EQ(associations.FindMeasure(6, 0), nullptr);
    associations.Clear();
    EXPECT_EQ(associations.Find(7), nullptr);
    EXPECT_EQ(associations.FindMeasure(5, 0), nullptr);
}

// An index splits into octave and step by sevens: 35 = 5 * 7 + 0 and 83 = 11 * 7 + 6. The cell is
// returned by reference, so assigning to it writes into the table.
TEST(AccidentalTables, DiatonicIndexesFindTheirOctaveAndStep)
{
    AccidentalTable table{};
    CVeBaseChunk::AccidentalCell(table, 35) = 1;    // middle C
    CVeBaseChunk::AccidentalCell(table, 83) = -2;   // octave 11 wraps to 0
    EXPECT_EQ(table[5][0], 1);
    EXPECT_EQ(table[0][6], -2);
}

} // namespace
} // namespace jx
