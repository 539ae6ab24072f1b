/*
 * Checks where a measure places its barlines, signatures, staff lines and lyrics. Layout calls
 * take boxes from a shared pool and put their indices into lists, which the tests follow back to
 * read positions and flags. Drawing calls go to a recording context, whose text items are compared
 * in order. The offsets and options have to be set before the call that reads them, and the index
 * lists outlive a call, so a test clears them where it needs only the latest boxes.
 */
#include "Items/CChunkBox.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CMeasurePrefixOffsets.h"
#include "SkeletonFixture.h"
#include "Support/ScoreTestObjects.h"

namespace jx::test {
namespace {

class MeasureLayout : public SkeletonFixture {
protected:
    MeasureLayout() { GrowTo(2); }

    CMeasure& MeasureOf(std::size_t system) { return *System(system).GetMeasure(0); }

    // New indices are added to those already in barlines, so a second call in one test needs a
    // clear first or a count that allows for the earlier boxes.
    void Layout(std::size_t system, bool start, std::int32_t x, bool atLineStart, bool atLineEnd)
    {
        MeasureOf(system).LayoutBarline(pool, start, x, kSpace, items, barlines, true, atLineStart, atLineEnd,
                                        offsets, false);
    }

    // Used on both sides of an x: at 5000 an end barline's box runs from 4600 to 5400.
    static constexpr std::int32_t kSpace = 400;
    CChunkBoxPool pool;
    std::vector<int> items;
    std::vector<int> barlines;
    CMeasurePrefixOffsets offsets;
};

TEST_F(MeasureLayout, AStartRepeatAtALineStartGetsABoxForItsSign)
{
    // Set without a transaction, since only the layout matters here and no undo is checked.
    System(0).GetStartBarline()->SetParamRaw(barlineParamKind, barlineStartRepeat);
    offsets.barlineExtension = 100;
    offsets.repeatOffset = 250;
    Layout(0, true, 0, true, false);
    ASSERT_EQ(barlines.size(), 2u);
    const CChunkBox& line = pool.GetAt(barlines[0]);
    EXPECT_EQ(line.partFlags, 0x24);
    // At the line start the box begins at x itself instead of 400 before it. Its right edge is 0 +
    // 400 + 100 = 500, so the extension widens only that side.
    EXPECT_EQ(line.left, 0);
    EXPECT_EQ(line.right, kSpace + 100);
    EXPECT_EQ(line.GetOwner(), System(0).GetStartBarline());
    const CChunkBox& sign = pool.GetAt(barlines[1]);
    EXPECT_EQ(sign.partFlags, 0x60);
    // The sign is centred on the repeat offset, not on the barline: 250 less and plus 400 gives
    // -150 to 650.
    EXPECT_EQ(sign.left, 250 - kSpace);
    EXPECT_EQ(sign.right, kSpace + 250);
    EXPECT_EQ(sign.anchorX, 250);

    // Not at a line start, the same barline has one box.
    barlines.clear();
    Layout(0, true, 0, false, false);
    EXPECT_EQ(barlines.size(), 1u);
}

TEST_F(MeasureLayout, TheLastEndBarlineOfALineIsFlaggedAsSuch)
{
    Layout(1, false, 5000, false, true);
    ASSERT_EQ(barlines.size(), 1u);
    const CChunkBox& box = pool.GetAt(barlines[0]);
    EXPECT_EQ(box.partFlags, 0x28);
    EXPECT_EQ(box.left, 5000 - kSpace);
    EXPECT_EQ(box.right, 5000 + kSpace);

    // The list is deliberately not cleared: the count stays at 1 because the hidden barline adds
    // no box.
    System(1).GetEndBarline()->SetParamRaw(barlineParamHidden, 1);
    Layout(1, false, 5000, false, true);
    EXPECT_EQ(barlines.size(), 1u);
}

TEST_F(MeasureLayout, LyricLineCountIsTheLargestOfTheEvents)
{
    CMeasure& measure = MeasureOf(0);
    // The largest count is in the middle, so neither the last event's count (1) nor the sum (3)
    // would pass for the right answer of 2.
    const int lines[] = {0, 2, 1};
    std::int32_t position = 0x1000;
    for (int count : lines) {
        auto event = std::make_unique<CVerticalEventChunk>(document.NextObjectId());
        event->SetPositionRaw(position += 0x1000);
        for (int k = 0; k < count; ++k)
            event->SetLyric(CLyricLine("la", 0, k), static_cast<std::size_t>(k));
        measure.InsertChunk(std::move(event));
    }
    measure.CountLyricLines();
    EXPECT_EQ(measure.GetLyricLineCount(), 2u);
}

// Highlight and the rhythm-error mark are for the screen only; the error
// mark needs option 8252.
TEST_F(MeasureLayout, StaffDrawingShowsHighlightAndErrorsOnScreenOnly)
{
    CMeasure& measure = MeasureOf(0);
    measure.HighlightMeasure();
    measure.SetDurationMismatch(true);
    System(0).SetWidth(9000);
    struct Case {
        int option;
        unsigned flags;
        const char* drawn;
    };
    // In the drawn text the sixth number is the highlight and the seventh the error mark. The
    // mismatch is set in each case, yet the mark shows only with the option on and not for
    // printing. The 9000 is the system's width and the closing 7 is the last argument of
    // DrawStaff.
    const Case cases[] = {
        {0, 0, "staff 5 32768 0 9000 0 1 0 7"},
        {1, 0, "staff 5 32768 0 9000 0 1 1 7"},
        {1, CMeasure::kDrawForPrinting, "staff 5 32768 0 9000 0 0 0 7"},
    };
    for (const Case& c : cases) {
        // The option is set on the document before each drawing, while highlight and mismatch stay
        // set on the measure throughout.
        document.SetNumberedOption(CMeasure::kOptionDisplayRhythmicErrors, c.option);
        CRecordingDrawContext context;
        measure.DrawStaff(context, c.flags, 7);
        EXPECT_EQ(context.items, std::vector<std::string>{c.drawn});
    }
}

TEST_F(MeasureLayout, AMultiMeasureRestCountStandsInTheMiddleOfTheInnerWidth)
{
    // The odd width tests the rounding: the inner width is 12001 - 2000 = 10001, half of it is
    // 5000 in whole numbers, and the left inset of 1000 brings the count to 6000.
    System(0).SetWidth(12001);
    System(0).SetInsets(1000, 1000);
    System(0).SetMultiRestCount(4);
    CRecordingDrawContext context;
    MeasureOf(0).DrawStaff(context, 0, 0);
    ASSERT_EQ(context.items.size(), 2u);
    EXPECT_EQ(context.items[1], "multirest 6000 4");
}

// A line of two measures of one staff: a treble clef and two sharps set
// in the first, a time signature in the first system.
class MeasureItemsLayout : public MeasureLayout {
protected:
    MeasureItemsLayout()
    {
        // Setting the clef and key in the first measure is not enough for the line-start cases:
        // the propagation that follows each makes them known to the second measure, which has to
        // show them when it begins a line.
        CClefChunk::Insert(transaction, MeasureOf(0), 0, transaction.NextId());
        Staff(0).PropagateClefs();
        MeasureOf(0).SetKeySignature(transaction, 2, keySharps, false);
        Staff(0).PropagateKeySignatures();
        CTimeSignatureChunk::Insert(transaction, System(0), transaction.NextId())->SetValues(3, 4, true);
        System(0).SetWidth(9000);
        // The first three values are the distances of clef, key and time from the measure's x. The
        // last two are how far the courtesy time and the courtesy key stand before the measure's
        // right end.
        offsets = {1000, 2000, 3000, 0, 0, 800, 1600};
    }

    // "<tag> <left> <flags>" for every box laid out, in order.
    std::vector<std::string> LayoutItems(std::size_t system, bool atLineStart, bool atLineEnd)
    {
        // The same list serves each call, so clearing it keeps the boxes of an earlier layout out
        // of the result.
        items.clear();
        MeasureOf(system).LayoutItems(pool, 500, kSpace, items, atLineStart, atLineEnd, offsets, false);
        std::vector<std::string> laid;
        for (int index : items) {
            const CChunkBox& box = pool.GetAt(index);
            const std::uint32_t tag = box.GetOwner()->GetTag();
            // Only the low byte of the flags is compared; higher bits may differ without failing a
            // test.
            laid.push_back(TagText(tag) + " " +
                           std::to_string(box.left) + " " + std::to_string(box.partFlags & 0xFF));
        }
        return laid;
    }

    static std::string TagText(std::uint32_t tag)
    {
        // The highest byte comes first, so 0x636C6566 reads as "clef".
        return {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
                static_cast<char>(tag)};
    }

    // It has no undo history, so the edits made through it are plain set-up. As a member it is
    // built before the constructor's body, which already uses it.
    CEditTransaction transaction{&document, nullptr, document.GetIdCounter()};
};

TEST_F(MeasureItemsLayout, ALineStartShowsClefKeyAndTimeAtTheirOffsets)
{
    // The own clef at 0 is laid out once, in the prefix.
    EXPECT_EQ(LayoutItems(0, true, false),
              (std::vector<std::string>{"clef 1500 1", "kysg 2500 1", "tmsg 3500 0"}));
    EXPECT_EQ(MeasureOf(0).GetLayoutX(), 500);
    // Inside a line the first measure still shows its own key change and the
    // system's time signature; its clef stands as an item at its position.
    EXPECT_EQ(LayoutItems(0, false, false),
              (std::vector<std::string>{"kysg 2500 0", "tmsg 3500 0", "clef 500 0"}));
    // The second measure inherits clef and key but changes nothing itself, so inside a line it has
    // nothing to show.
    EXPECT_EQ(LayoutItems(1, false, false), std::vector<std::string>{});
}

TEST_F(MeasureItemsLayout, ACarriedClefAtALineStartFollowsOption8254)
{
    struct Case {
        int option;
        std::vector<std::string> laid;
    };
    // The inherited clef has 129 where the first measure's own clef had 1, so the flags tell a
    // repeated clef from one set here. With the option on that clef is left out and only the key
    // remains. The time signature belongs to the first system and is not repeated.
    const Case cases[] = {
        {0, {"clef 1500 129", "kysg 2500 1"}},
        {1, {"kysg 2500 1"}},
    };
    for (const Case& c : cases) {
        document.SetNumberedOption(CMeasure::kOptionClefsWhereSet, c.option);
        EXPECT_EQ(LayoutItems(1, true, false), c.laid) << "option " << c.option;
    }
}

TEST_F(MeasureItemsLayout, CourtesySignaturesOfTheNextLineStandAtTheLineEnd)
{
    // These are set on the second system, but the first one is laid out: as the end of its line it
    // announces what the next line begins with.
    MeasureOf(1).SetKeySignature(transaction, 3, keyFlats, false);
    CTimeSignatureChunk* time = CTimeSignatureChunk::Insert(transaction, System(1), transaction.NextId());
    time->SetValues(2, 4, true);
    // Measure x 500 + width 9000, less the courtesy distances.
    struct Case {
        bool keyCourtesy, timeCourtesy;
        std::vector<std::string> end;
    };
    // The right end is 9500, so the time stands at 9500 - 800 = 8700 and the key at 9500 - 1600 =
    // 7900. Neither moves when the other is left out.
    const Case cases[] = {
        {true, true, {"tmsg 8700 0", "kysg 7900 0"}},
        {false, true, {"tmsg 8700 0"}},
        {true, false, {"kysg 7900 0"}},
    };
    for (const Case& c : cases) {
        CKeySignatureChunk& key = *MeasureOf(1).GetKeySignature();
        // Count and kind are passed back as read, so only the courtesy flag changes between cases.
        key.SetKey(key.GetCount(), key.GetAccidentalKind(), c.keyCourtesy);
        time->SetValues(2, 4, c.timeCourtesy);
        std::vector<std::string> laid = LayoutItems(0, false, true);
        // This relies on the measure's own three items being laid out before the courtesy ones.
        laid.erase(laid.begin(), laid.begin() + 3);   // the own key, time and clef
        EXPECT_EQ(laid, c.end) << c.keyCourtesy << c.timeCourtesy;
    }
}

// Events of one strip with one verse each: syllable, separator and x.
class MeasureLyricDrawing : public MeasureLayout {
protected:
    struct Sung {
        const char* text;
        std::int32_t separator;
        std::int32_t x;
    };

    // The drawing of every event with its neighbours; the strip ends at 10000.
    std::vector<std::string> Draw(const std::vector<Sung>& events)
    {
        std::vector<CChunkBox*> boxes;
        std::int32_t position = 0;
        for (const Sung& sung : events) {
            auto event = std::make_unique<CVerticalEventChunk>(document.NextObjectId());
            event->SetPositionRaw(position += 0x1000);
            // An empty text stands for an event without any lyric, not for one with an empty
            // syllable.
            if (*sung.text)
                event->SetLyric(CLyricLine(CString(sung.text), sung.separator, 0), 0);
            CVerticalEventChunk& placed = dynamic_cast<CVerticalEventChunk&>(MeasureOf(0).InsertChunk(std::move(event)));
            const int index = pool.Allocate();
            pool.GetAt(index).SetGeometry(&placed, sung.x, 0, sung.x + 1, 0, sung.x);
            boxes.push_back(&pool.GetAt(index));
        }
        CRecordingDrawContext context;
        // Measuring has to come before drawing, since the syllables' edges, and with them hyphens
        // and lines, depend on the widths. The expected positions show 100 per character, centred
        // on x: "Hal" at 1000 reaches from 850 to 1150.
        MeasureOf(0).MeasureTexts(context);
        // Drawing waits until the boxes are all placed because each event also needs the one after
        // it; the first and last get null on their open side.
        for (std::size_t k = 0; k < boxes.size(); ++k)
            dynamic_cast<CVerticalEventChunk*>(boxes[k]->GetOwner())
                ->DrawLyrics(context, *boxes[k], k > 0 ? boxes[k - 1] : nullptr,
                             k + 1 < boxes.size() ? boxes[k + 1] : nullptr, 0x087FF900, 10000);
        return context.items;
    }
};

TEST_F(MeasureLyricDrawing, HyphensAndExtendersStandBetweenTheSyllables)
{
    struct Case {
        const char* name;
        std::vector<Sung> events;
        std::vector<std::string> drawn;
    };
    // The hyphen stands at (1150 + 2900) / 2 = 2025. A held "Ah" at 6000 starts its line at its
    // right edge, 6100, but the halfway point is taken from its x: (6000 + 10000) / 2 = 8000.
    const Case cases[] = {
        // "Hal" ends at 1150, "le" starts at 2900: the hyphen halfway.
        {"hyphen", {{"Hal", '-', 1000}, {"le", ' ', 3000}},
         {"lyric Hal 1000 0", "lyric - 2025 0", "lyric le 3000 0"}},
        {"no hyphen before a bare hyphen", {{"Hal", '-', 1000}, {"-", ' ', 3000}},
         {"lyric Hal 1000 0", "lyric - 3000 0"}},
        // The melisma line runs from the sung syllable's right edge.
        {"extender", {{"Ah", '_', 1000}, {"_", ' ', 3000}, {"so", ' ', 5000}},
         {"lyric Ah 1000 0", "lyric line 1100 3000 0 _", "lyric so 5000 0"}},
        // At the strip's end a held syllable draws its line halfway to the end.
        {"held at the strip end", {{"la", ' ', 1000}, {"Ah", '_', 6000}},
         {"lyric la 1000 0", "lyric Ah 6000 0", "lyric line 6100 8000 0 _"}},
        {"an event without lyrics draws nothing", {{"", ' ', 1000}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one measure, so the events of the previous one have to go before Draw
        // starts again at the first position.
        MeasureOf(0).DeleteContentsDirect(nullptr, false);
        EXPECT_EQ(Draw(c.events), c.drawn);
    }
}

TEST_F(MeasureLyricDrawing, BareHyphensAndExtendersAreNotMeasured)
{
    Draw({{"sing", ' ', 1000}, {"-", '-', 2000}, {"_", ' ', 3000}});
    std::vector<std::int32_t> widths;
    for (std::size_t k = 0; k < MeasureOf(0).GetChunkCount(); ++k)
        widths.push_back(dynamic_cast<CVerticalEventChunk*>(MeasureOf(0).GetChunk(k))->GetLyric(0).m_nWidth);
    // Four characters give "sing" its 400. The bare signs keep width 0 but still count as lyrics
    // of the one line.
    EXPECT_EQ(widths, (std::vector<std::int32_t>{400, 0, 0}));
    EXPECT_EQ(MeasureOf(0).GetLyricLineCount(), 1u);
}

} // namespace
} // namespace jx::test
