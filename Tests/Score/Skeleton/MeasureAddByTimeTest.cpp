/*
 * Checks how notes and rests enter a measure by place and length mask, and how events are lined up
 * with another measure. A place is a fraction of the measure and yields both the time and the
 * position of the event: a quarter lasts 43008 and a measure spans 32768 positions, so 0.25 in 4/4
 * gives 43008 and 8192. Items of one place share an event, in which each voice has a slot of its
 * own. A note joins a chord of equal length in its slot; an item that does not fit is refused with
 * null and must leave the dump unchanged.
 */
#include "Support/TimingFixture.h"

#include "Core/CChunkTagTable.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Skeleton/CStaff.h"

namespace jx {
namespace {

constexpr double kAddQuarterX = 0.25;

class MeasureAddByTime : public test::TimingFixture {
protected:
    // Tests start in 4/4; one that needs another meter has to set it before it inserts anything,
    // because the times follow from it.
    MeasureAddByTime() { Meter(0, 4, 4); }

    std::vector<CVerticalEventChunk*> Events(std::size_t system = 0)
    {
        std::vector<CVerticalEventChunk*> events;
        for (std::size_t k = 0; k < Measure(system).GetChunkCount(); ++k)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(Measure(system).GetChunk(k)))
                events.push_back(event);
        return events;
    }

    // Redo makes the items anew: the chunk in the slot of the first event.
    CDurationChunk* FirstInSlot(int slot)
    {
        // An empty measure gives null, so the front of an empty list is never read.
        const std::vector<CVerticalEventChunk*> events = Events();
        return events.empty() ? nullptr : events.front()->GetDurationVoice(slot);
    }
};

TEST_F(MeasureAddByTime, TheMaskGivesTheValueOfTheChord)
{
    struct Case {
        std::uint32_t mask;
        int code;
        int dots;
    };
    // The highest bit gives the value and each bit directly below it adds a dot: 0xC0 is a
    // quarter, 0x80, plus its half, 0x40, so one dot, and 0xE0 has two. In 0x1A0 the bit 0x40 is
    // missing, so the dots end after 0x80. Codes rise as lengths shrink, from 1 for 0x400 to 9 for
    // 0x4; 0x2 lies below that range and comes out as a plain quarter.
    const Case cases[] = {
        {0x80, 4, 0}, {0xC0, 4, 1}, {0xE0, 4, 2}, {0x1C0, 3, 2}, {0x2, 4, 0},
        {0x200, 2, 0}, {0x400, 1, 0}, {0x4, 9, 0}, {0x1A0, 3, 1},   // a gap ends the dots
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        ExpectExactUndoRedo([&] { ASSERT_NE(Measure().AddNoteAt(transaction, 60, 0.0, c.mask, 0), nullptr); });
        auto* chord = dynamic_cast<CStemChunk*>(FirstInSlot(0));
        ASSERT_NE(chord, nullptr);
        EXPECT_EQ(chord->GetCode(), c.code);
        EXPECT_EQ(chord->GetDots(), c.dots);
        ASSERT_EQ(chord->GetNoteCount(), 1u);
        EXPECT_EQ(chord->GetFirstNote()->GetMidiKey(), 60);
        // The next case inserts at the same place and slot, and a chord left there would make it
        // fail.
        Step([&] { Measure().DeleteAllEvents(transaction); });
    }
}

TEST_F(MeasureAddByTime, NotesOfOneTimeAndValueShareTheirChord)
{
    CNoteChunk* first = Measure().AddNoteAt(transaction, 64, kAddQuarterX, 0x80, 0);
    ASSERT_NE(first, nullptr);
    CVerticalEventChunk* event = first->GetChord()->GetVerticalEvent();
    EXPECT_EQ(event->GetTime(), 43008);
    EXPECT_EQ(event->GetPosition(), 8192);

    CNoteChunk* second = Measure().AddNoteAt(transaction, 67, kAddQuarterX, 0x80, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetChord(), first->GetChord());
    EXPECT_EQ(first->GetChord()->GetNoteCount(), 2u);
    EXPECT_EQ(Events().size(), 1u);

    // A chord has one length for all its notes, and a rest cannot share a slot with notes even at
    // equal length. Both calls have to find this out before they change anything.
    const std::string before = Dump();
    EXPECT_EQ(Measure().AddNoteAt(transaction, 69, kAddQuarterX, 0x40, 0), nullptr) << "an eighth meets the quarter";
    EXPECT_EQ(Measure().AddRestAt(transaction, kAddQuarterX, 0x80, 0), nullptr) << "the slot is taken";
    EXPECT_EQ(Dump(), before);

    // Another voice of the same time joins the event.
    CNoteChunk* other = Measure().AddNoteAt(transaction, 48, kAddQuarterX, 0x100, 1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetChord()->GetVerticalEvent(), event);
    // The half note may differ in length from the quarter because it fills another slot of the
    // event.
    EXPECT_EQ(other->GetChord()->GetVoice(), 1);
}

TEST_F(MeasureAddByTime, ItemsInTimeOrderUndoExactly)
{
    // A rest before the quarter: the measure's own times agree with the
    // places the items ask for, so undo and redo give the same dumps.
    ExpectExactUndoRedo([&] { ASSERT_NE(Measure().AddRestAt(transaction, 0.0, 0x80, 0), nullptr); });
    ExpectExactUndoRedo([&] { ASSERT_NE(Measure().AddNoteAt(transaction, 64, kAddQuarterX, 0x80, 0), nullptr); });
    ExpectExactUndoRedo([&] { ASSERT_NE(Measure().AddNoteAt(transaction, 67, kAddQuarterX, 0x80, 0), nullptr); });
    ExpectExactUndoRedo([&] { ASSERT_NE(Measure().AddRestAt(transaction, 0.5, 0x100, 0), nullptr); });
    const std::vector<CVerticalEventChunk*> events = Events();
    // Four insertions give three events, since the note 67 joined the chord of 64.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1]->GetTime(), 43008);
    EXPECT_EQ(events[2]->GetTime(), 86016);
    EXPECT_EQ(events[2]->GetPosition(), 16384);
}

TEST_F(MeasureAddByTime, ThreeFourTime)
{
    Meter(0, 3, 4);
    // A 3/4 measure lasts 129024, so a third of it is one quarter, 43008. The position is a third
    // of 32768, cut down to 10922.
    CRestChunk* third = Measure().AddRestAt(transaction, 1.0 / 3.0, 0x80, 0);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetVerticalEvent()->GetTime(), 43008);
    EXPECT_EQ(third->GetVerticalEvent()->GetPosition(), 10922);
    Step([&] { Measure().DeleteAllEvents(transaction); });

    CRestChunk* whole = Measure().AddWholeRest(transaction);
    ASSERT_NE(whole, nullptr);
    // The rest has the code of a whole even in 3/4 and stands in the middle of the measure: 16384
    // is half of 32768 and 64512 half of 129024.
    EXPECT_EQ(whole->GetCode(), 2);
    EXPECT_EQ(whole->GetVoice(), 0);
    EXPECT_EQ(whole->GetVerticalEvent()->GetPosition(), 16384);
    EXPECT_EQ(whole->GetVerticalEvent()->GetTime(), 64512);
}

TEST_F(MeasureAddByTime, NothingIsTouchedWhenNothingCanBeInserted)
{
    // This rest takes slot 0 of an event at place 0 and leaves the slots 1 to 3 free for the calls
    // below.
    Measure().AddRestAt(transaction, 0.0, 0x80, 0);
    const std::string before = Dump();
    // Slots outside the four of an event.
    for (int voice : {-1, 4}) {
        EXPECT_EQ(Measure().AddNoteAt(transaction, 60, 0.5, 0x80, voice), nullptr);
        EXPECT_EQ(Measure().AddRestAt(transaction, 0.5, 0x80, voice), nullptr);
        EXPECT_EQ(Measure().AddTabNoteAt(transaction, 60, 0.5, 0x80, voice), nullptr);
    }
    // A document that can make no items: every insertion comes back empty,
    // in a step and without one, and nothing of the measure changes.
    const CChunkTagTable nothing;
    document.SetTagTable(&nothing);
    // The calls take different routes: 0.5 and 0.75 need a new event, while at 0.0 the event
    // exists and only a slot has to be filled. An event made first and left behind when its item
    // fails would show in the dump.
    const auto insertAll = [&] {
        EXPECT_EQ(Measure().AddNoteAt(transaction, 60, 0.5, 0x80, 0), nullptr) << "new event";
        EXPECT_EQ(Measure().AddNoteAt(transaction, 60, 0.0, 0x80, 1), nullptr) << "free slot of an event";
        EXPECT_EQ(Measure().AddRestAt(transaction, 0.0, 0xC0, 2), nullptr);
        EXPECT_EQ(Measure().AddRestAt(transaction, 0.75, 0xC0, 0), nullptr);
        EXPECT_EQ(Measure().AddTabNoteAt(transaction, 60, 0.0, 0xC0, 3), nullptr);
        EXPECT_EQ(Measure().AddWholeRest(transaction), nullptr);
    };
    Step(insertAll);
    insertAll();
    // The table is a local object, so the document must let go of it before the test ends.
    document.SetTagTable(nullptr);
    EXPECT_EQ(Dump(), before);
}

TEST_F(MeasureAddByTime, TablatureNotesJoinTheirChord)
{
    Measure().SetStaffLineCount(6);
    ExpectExactUndoRedo([&] { ASSERT_NE(Measure().AddTabNoteAt(transaction, 64, 0.0, 0xC0, 0), nullptr); });
    auto* chord = dynamic_cast<CTabulatureStemChunk*>(FirstInSlot(0));
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->GetCode(), 4);
    EXPECT_EQ(chord->GetDots(), 1);
    ASSERT_EQ(chord->GetNotes().size(), 1u);
    EXPECT_EQ(chord->GetFirstNote()->GetMidiKey(), 64);
    CTabulatureNoteChunk* second = Measure().AddTabNoteAt(transaction, 55, 0.0, 0xC0, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetStem(), chord);
    EXPECT_EQ(second->GetMidiKey(), 55);
    // Place, length and slot all match the chord, so its kind alone makes the note fail.
    EXPECT_EQ(Measure().AddNoteAt(transaction, 60, 0.0, 0xC0, 0), nullptr) << "a tablature chord holds the slot";
}

TEST_F(MeasureAddByTime, EventsLineUpWithTheTemplate)
{
    GrowTo(2);
    // The template: events at times 0 and 86016 at positions 1000 and 17000.
    Step([&] {
        // Code 3 is a half, so the first rest lasts exactly until 86016, where the second begins.
        Rest(Event(1000), 3, 0, 0);
        Rest(Event(17000), 3, 0, 0);
    });
    Measure(1).AddRestAt(transaction, 0.0, 0x80, 0);
    Measure(1).AddRestAt(transaction, 0.25, 0x80, 0);
    ASSERT_EQ(Events(1).size(), 2u);
    // The events to align are at times 0 and 43008. The first has a counterpart in the template
    // and takes its position, 1000. The second lies halfway between 0 and 86016 and therefore goes
    // halfway between 1000 and 17000, to 9000.
    ExpectExactUndoRedo([&] { Measure(1).AlignEventsTo(transaction, Measure(0)); });
    EXPECT_EQ(Events(1)[0]->GetPosition(), 1000);
    EXPECT_EQ(Events(1)[1]->GetPosition(), 9000);
}

} // namespace
} // namespace jx
