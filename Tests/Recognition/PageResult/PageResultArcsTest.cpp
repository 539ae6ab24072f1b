#include "TextPageResult.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CAll8Chunk.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CLongPedalChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CVerticalEventChunk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace jx {
namespace {

// Three quarter notes: two on the middle line (x 1500 and 2000), one a step
// higher (x 2500).
struct ArcsPage {
    TextPageResult page;
    CNoteChunk* notes[3] = {};

    ArcsPage()
    {
        const struct {
            int x, position, top;
        } heads[] = {{1500, 132, 1180}, {2000, 132, 1180}, {2500, 134, 1130}};
        for (int i = 0; i < 3; ++i) {
            page.result.AddChord(0, heads[i].x, 5, 0, 1, nullptr);
            notes[i] = page.result.AddNote(heads[i].position, 0, 0,
                                           CRect(heads[i].x - 10, heads[i].top, heads[i].x + 20, heads[i].top + 40));
        }
    }
    // A low arc below the heads from x1 to x2, the end at y2.
    static TRecogArc Below(int x1, int x2, int y2 = 1230)
    {
        TRecogArc arc;
        arc.start = CPoint(x1, 1230);
        arc.end = CPoint(x2, y2);
        arc.box = CRect(x1, std::min(1225, y2), x2, std::max(1245, y2));
        arc.outline = arc.box;
        arc.down = true;
        return arc;
    }
    template <class Data>
    std::vector<Data*> Spans()
    {
        return SpansOf<Data>(page);
    }
    template <class Data>
    static std::vector<Data*> SpansOf(TextPageResult& on)
    {
        std::vector<Data*> spans;
        for (CLongChunkData* data : on.Staff().GetLongChunkData())
            if (auto* span = dynamic_cast<Data*>(data))
                spans.push_back(span);
        return spans;
    }
};

TEST(PageResultArcsTest, ArcsBetweenOnePitchAreTiesOthersSlurs)
{
    ArcsPage arcs;
    ASSERT_EQ(arcs.notes[0]->GetPitch(), arcs.notes[1]->GetPitch());
    int tool = 0;
    EXPECT_TRUE(arcs.page.result.AddArc(0, ArcsPage::Below(1510, 2000), false, tool, 0));
    EXPECT_EQ(tool, 16414);
    const auto ties = arcs.Spans<CTieChunkData>();
    ASSERT_EQ(ties.size(), 1u);
    EXPECT_EQ(ties[0]->GetStartNote(), arcs.notes[0]);
    EXPECT_EQ(ties[0]->GetEndNote(), arcs.notes[1]);
    EXPECT_TRUE(ties[0]->IsBelow());

    // Different pitches: a slur only where one is allowed.
    tool = 0;
    EXPECT_FALSE(arcs.page.result.AddArc(0, ArcsPage::Below(2010, 2500, 1180), false, tool, 0));
    EXPECT_EQ(tool, 0);
    EXPECT_TRUE(arcs.page.result.AddArc(0, ArcsPage::Below(2010, 2500, 1180), true, tool, 0));
    EXPECT_EQ(tool, 16436);
    const auto slurs = arcs.Spans<CSlurChunkData>();
    ASSERT_EQ(slurs.size(), 1u);
    EXPECT_EQ(slurs[0]->GetBeginMarker()->GetMeasure(), &arcs.page.Measure(0));
    EXPECT_EQ(arcs.Spans<CTieChunkData>().size(), 1u);
}

TEST(PageResultArcsTest, HairpinsStartAtTheirNoteSpansOverTheLineStartAtItsMusic)
{
    ArcsPage arcs;
    const auto eventOf = [&arcs](int i) { return arcs.notes[i]->GetChord()->GetVerticalEvent(); };
    // The marker stands just before its event, so that the event after it
    // is its own and not the next one.
    const auto startsAt = [&arcs](const CHairpinChunkData& hairpin, const CMeasureChunk* event) {
        const CLongChunkEnd& begin = *hairpin.GetBeginMarker();
        EXPECT_EQ(begin.GetPosition(), event->GetPosition() - 1);
        EXPECT_EQ(arcs.page.Measure(0).FindNextChunk(&begin, CMeasureChunk::kVerticalEventTag), event);
    };
    // A wedge starting a little right of the first note starts at its
    // event, not at a time between the first two notes.
    CRect wedge(1580, 1500, 1900, 1550);
    CHairpinChunkData* hairpin = arcs.page.result.AddHairpin(0, wedge, 1);
    ASSERT_NE(hairpin, nullptr);
    startsAt(*hairpin, eventOf(0));
    // Nearer the second note, at the second.
    CRect later(1800, 1500, 2400, 1550);
    hairpin = arcs.page.result.AddHairpin(0, later, 0);
    ASSERT_NE(hairpin, nullptr);
    startsAt(*hairpin, eventOf(1));

    // Left of the line's first measure: its first position.
    CCrescendoChunkData* word = arcs.page.result.AddCrescendo(0, CRect(980, 1500, 1200, 1550), 1);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->GetBeginMarker()->GetPosition(), 0);
}

TEST(PageResultArcsTest, EndsTooFarApartInHeightAreNeverATie)
{
    ArcsPage arcs;
    int tool = 0;
    // More than three quarters of the stave height (400) between the ends.
    EXPECT_FALSE(arcs.page.result.AddArc(0, ArcsPage::Below(1510, 2000, 1540), false, tool, 0));
    EXPECT_TRUE(arcs.Spans<CTieChunkData>().empty());
    EXPECT_TRUE(arcs.page.result.AddTie(0, ArcsPage::Below(1510, 2000, 1260), 0));
}

TEST(PageResultArcsTest, AnArcWhoseEndsLieOutsideTheTwoHeadsPassesOverThemAndIsNoTie)
{
    // The heads of one pitch span x 1490 to 1520 and 1990 to 2020.
    const struct {
        const char* what;
        int x1, x2;
        bool tie;
    } cases[] = {
        {"ends on the heads", 1510, 2000, true},
        {"ends half a head outside", 1475, 2035, true},
        {"the start further left", 1474, 2000, false},
        {"the end further right", 1510, 2036, false},
    };
    for (const auto& c : cases) {
        ArcsPage arcs;
        EXPECT_EQ(arcs.page.result.AddTie(0, ArcsPage::Below(c.x1, c.x2), 0), c.tie) << c.what;
        EXPECT_EQ(arcs.Spans<CTieChunkData>().size(), c.tie ? 1u : 0u) << c.what;
    }
}

TEST(PageResultArcsTest, AnArcOverTwoOtherEventsBetweenOnePitchIsASlur)
{
    // Heads of one pitch at x 1200 and 1900 with events a step higher
    // between them; with the barline, the last two events lie beyond it.
    const struct {
        int between;
        bool barline;
        int tool;
    } cases[] = {
        {0, false, 16414}, {1, false, 16414}, {2, false, 16436}, {2, true, 16436},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.between << " " << c.barline);
        TextPageResult page(9144, false);
        const auto head = [&page](int x, int position) {
            page.result.AddChord(0, x, 5, 0, 1, nullptr);
            const int top = 1180 - 25 * (position - 132);
            return page.result.AddNote(position, 0, 0, CRect(x - 10, top, x + 20, top + 40));
        };
        CNoteChunk* first = head(1200, 132);
        for (int k = 0; k < c.between; ++k)
            head(1400 + 300 * k, 134);
        if (c.barline)
            page.result.AddBarline(0, 1550, -1);
        CNoteChunk* last = head(1900, 132);
        int tool = 0;
        EXPECT_TRUE(page.result.AddArc(0, ArcsPage::Below(1210, 1900), true, tool, 0));
        EXPECT_EQ(tool, c.tool);
        if (c.tool != 16414)
            continue;
        const auto ties = ArcsPage::SpansOf<CTieChunkData>(page);
        ASSERT_EQ(ties.size(), 1u);
        EXPECT_EQ(ties[0]->GetStartNote(), first);
        EXPECT_EQ(ties[0]->GetEndNote(), last);
    }
}

// Two lines of one stave each (lines 100 pixels apart from y 1000 and from
// y 3000, x 1000 to 5000), a quarter note near the end of the first and one
// near the start of the second; the second note a step higher when asked,
// and a barline that far into the line before it when asked (a repeat
// barline after the clef and key, closing a column without notes).
struct TwoLinesPage {
    CScoreDocumentCore document;
    CScore score;
    CPageResult result{score, nullptr};
    std::unique_ptr<TStaveList> staves = std::make_unique<TStaveList>();
    CNoteChunk* last = nullptr;
    CNoteChunk* first = nullptr;

    explicit TwoLinesPage(int secondPosition = 132, int openingBarline = 0)
    {
        score.SetDocument(&document);
        staves->count = 2;
        for (int s = 0; s < 2; ++s)
            FillTextStave(staves->staves[static_cast<std::size_t>(s)], 1000 + 2000 * s);
        BeginTextPage(result, *staves);
        result.AddChord(0, 4500, 5, 0, 1, nullptr);
        last = result.AddNote(132, 0, 0, CRect(4490, 1180, 4520, 1220));
        result.SelectStave(0, 1);
        const int top = 3180 - 25 * (secondPosition - 132);
        if (openingBarline > 0)
            result.AddBarline(0, openingBarline, -1);
        result.AddChord(0, 1500, 5, 0, 1, nullptr);
        first = result.AddNote(secondPosition, 0, 0, CRect(1490, top, 1520, top + 40));
    }
    // A low arc below the heads at y, from x1 to x2; its outline is the
    // run at its lowest row that the arc pass traced it from.
    static TRecogArc Below(int y, int x1, int x2)
    {
        TRecogArc arc;
        arc.start = CPoint(x1, y);
        arc.end = CPoint(x2, y);
        arc.box = CRect(x1, y - 5, x2, y + 15);
        const int middle = (x1 + x2) / 2;
        arc.outline = CRect(middle - (x2 - x1) / 8, y + 14, middle + (x2 - x1) / 8, y + 15);
        arc.down = true;
        return arc;
    }
    // The arc leaving the first line's last note and the one reaching the
    // second line's first note.
    void AddBrokenTie()
    {
        result.SelectStave(0, 0);
        ASSERT_TRUE(result.AddTie(0, Below(1230, 4525, 4990), 0));
        result.SelectStave(0, 1);
        ASSERT_TRUE(result.AddTie(0, Below(first->GetRecogRect().GetRect().bottom + 10, 1010, 1485), 0));
    }
    std::vector<CTieChunkData*> Ties()
    {
        std::vector<CTieChunkData*> ties;
        for (CLongChunkData* data : score.GetPart(0)->GetSystemManager()->GetStaff(0)->GetLongChunkData())
            if (data->GetTag() == CTieChunkData::kTag)
                ties.push_back(static_cast<CTieChunkData*>(data));
        return ties;
    }
};

// The score saved and read back: how many ties hold two notes, how many
// ties there are, and whether the file was as long as the score's second
// writing.
struct Reloaded {
    CScoreDocumentCore document;
    CScore score;
    std::size_t ties = 0, joined = 0;
    bool sameLength = false;

    explicit Reloaded(CScore& saved)
    {
        CLnfWriter first;
        saved.Write(first, false);
        CLnfReader reader(first, &document);
        CString message;
        EXPECT_TRUE(score.LoadFile(document, reader, &message)) << static_cast<const char*>(message);
        for (CLongChunkData* data : score.GetPart(0)->GetSystemManager()->GetStaff(0)->GetLongChunkData())
            if (const auto* tie = dynamic_cast<const CTieChunkData*>(data)) {
                ++ties;
                joined += tie->GetStartNote() != nullptr && tie->GetEndNote() != nullptr ? 1 : 0;
            }
        CLnfWriter again;
        score.Write(again, false);
        sameLength = again.GetLength() == first.GetLength();
    }
};

TEST(PageResultArcsTest, ATieBrokenByALineEndIsOneTieThatSavesAndReloads)
{
    for (const int openingBarline : {0, 300}) {
        SCOPED_TRACE(openingBarline);
        TwoLinesPage page(132, openingBarline);
        page.AddBrokenTie();
        ASSERT_EQ(page.Ties().size(), 2u) << "each line's half first";
        page.result.EndPage();
        const auto ties = page.Ties();
        ASSERT_EQ(ties.size(), 1u);
        EXPECT_EQ(ties[0]->GetStartNote(), page.last);
        EXPECT_EQ(ties[0]->GetEndNote(), page.first);
        EXPECT_EQ(page.last->GetNextTiedNote(), page.first);
        EXPECT_TRUE(ties[0]->IsBelow());
        const Reloaded reloaded(page.score);
        EXPECT_EQ(reloaded.ties, 1u) << "the file keeps the tie";
        EXPECT_EQ(reloaded.joined, 1u);
        EXPECT_TRUE(reloaded.sameLength);
    }
}

TEST(PageResultArcsTest, HalvesOfDifferentPitchesGoWithThePage)
{
    TwoLinesPage page(134);
    page.AddBrokenTie();
    page.result.EndPage();
    EXPECT_TRUE(page.Ties().empty());
    EXPECT_EQ(page.last->GetNextTiedNote(), nullptr);
    EXPECT_EQ(page.first->GetPrevTiedNote(), nullptr);
    const Reloaded reloaded(page.score);
    EXPECT_EQ(reloaded.ties, 0u);
    EXPECT_TRUE(reloaded.sameLength);
}

// A slur arc beginning over the second line's clef, before its first note,
// leaves the first line's last note; when a slur of the first line runs to
// its end, or on past its last note, the arc is that slur's second half.
// One beginning at the first note is that note's.
TEST(PageResultArcsTest, ASlurArcBeforeALinesFirstNoteComesFromTheLineBefore)
{
    const auto eventOf = [](const CNoteChunk* note) { return note->GetChord()->GetVerticalEvent(); };
    const auto slurs = [](TwoLinesPage& page) {
        std::vector<CSlurChunkData*> found;
        for (CLongChunkData* data : page.score.GetPart(0)->GetSystemManager()->GetStaff(0)->GetLongChunkData())
            if (auto* slur = dynamic_cast<CSlurChunkData*>(data))
                found.push_back(slur);
        return found;
    };
    const int below = 1235;   // under the second line's note (top 3180)
    {
        // A slur ending at the first line's last note is no first half.
        TwoLinesPage page;
        CSlurChunkData* ending = page.result.AddSlur(0, TwoLinesPage::Below(below, 4000, 4510));
        ASSERT_NE(ending, nullptr);
        page.result.SelectStave(0, 1);
        CSlurChunkData* slur = page.result.AddSlur(0, TwoLinesPage::Below(2000 + below, 1010, 1800));
        ASSERT_NE(slur, nullptr);
        EXPECT_NE(slur, ending);
        EXPECT_EQ(slurs(page).size(), 2u);
        EXPECT_EQ(slur->GetBeginMarker()->GetMeasure(), eventOf(page.last)->GetMeasure());
        // Just before the note's event, so that the marker stays with it.
        EXPECT_EQ(slur->GetBeginMarker()->GetPosition(), eventOf(page.last)->GetPosition() - 1);
        EXPECT_EQ(eventOf(page.last)->GetMeasure()->FindNextChunk(slur->GetBeginMarker(),
                                                                   CMeasureChunk::kVerticalEventTag),
                  eventOf(page.last));
        EXPECT_EQ(slur->GetEndMarker()->GetMeasure(), eventOf(page.first)->GetMeasure());
    }
    // The first half runs to the line's end, or stops short of it past
    // the line's last note.
    for (const int halfEnd : {4990, 4750}) {
        SCOPED_TRACE(halfEnd);
        TwoLinesPage page;
        page.result.SelectStave(0, 0);
        CSlurChunkData* half = page.result.AddSlur(0, TwoLinesPage::Below(below, 4400, halfEnd));
        ASSERT_NE(half, nullptr);
        const std::int32_t begin = half->GetBeginMarker()->GetPosition();
        page.result.SelectStave(0, 1);
        EXPECT_EQ(page.result.AddSlur(0, TwoLinesPage::Below(2000 + below, 1010, 1800)), half);
        ASSERT_EQ(slurs(page).size(), 1u);
        EXPECT_EQ(half->GetBeginMarker()->GetMeasure(), eventOf(page.last)->GetMeasure());
        EXPECT_EQ(half->GetBeginMarker()->GetPosition(), begin);
        EXPECT_EQ(half->GetEndMarker()->GetMeasure(), eventOf(page.first)->GetMeasure());
        EXPECT_EQ(eventOf(page.last)->GetMeasure()->FindNextChunk(nullptr, CSlurChunkData::kEndTag), nullptr)
            << "the first half's end marker is gone";
        // The slur starting at the second line's note belongs to it.
        CSlurChunkData* own = page.result.AddSlur(0, TwoLinesPage::Below(2000 + below, 1505, 1800));
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, half);
        EXPECT_EQ(own->GetBeginMarker()->GetMeasure(), eventOf(page.first)->GetMeasure());
    }
}

// A wedge drawn from the second line's clef starts at the first line's last
// note, or goes on from the wedge of its kind drawn to the first line's end.
TEST(PageResultArcsTest, AWedgeBeforeALinesFirstNoteComesFromTheLineBefore)
{
    const auto measureOf = [](const CNoteChunk* note) { return note->GetChord()->GetVerticalEvent()->GetMeasure(); };
    {
        TwoLinesPage page;
        page.result.SelectStave(0, 1);
        CRect wedge(1010, 3600, 1800, 3650);
        CHairpinChunkData* hairpin = page.result.AddHairpin(0, wedge, 1);
        ASSERT_NE(hairpin, nullptr);
        EXPECT_EQ(hairpin->GetBeginMarker()->GetMeasure(), measureOf(page.last));
        EXPECT_EQ(hairpin->GetBeginMarker()->GetPosition(), page.last->GetChord()->GetVerticalEvent()->GetPosition() - 1);
        EXPECT_EQ(hairpin->GetEndMarker()->GetMeasure(), measureOf(page.first));
    }
    {
        TwoLinesPage page;
        page.result.SelectStave(0, 0);
        CRect end(4400, 1600, 4990, 1650);
        CHairpinChunkData* first = page.result.AddHairpin(0, end, 0);
        ASSERT_NE(first, nullptr);
        page.result.SelectStave(0, 1);
        CRect growing(1010, 3600, 1800, 3650);
        CHairpinChunkData* other = page.result.AddHairpin(0, growing, 1);
        EXPECT_NE(other, first) << "a crescendo does not go on from a diminuendo";
        CRect rest(1010, 3700, 1800, 3750);
        EXPECT_EQ(page.result.AddHairpin(0, rest, 0), first);
        EXPECT_EQ(first->GetBeginMarker()->GetMeasure(), measureOf(page.last));
        EXPECT_EQ(first->GetEndMarker()->GetMeasure(), measureOf(page.first));
    }
    {
        // Drawn from the second line's first note, the wedge is that line's
        // own even with one of its kind open at the first line's end.
        TwoLinesPage page;
        page.result.SelectStave(0, 0);
        CRect end(4400, 1600, 4990, 1650);
        CHairpinChunkData* open = page.result.AddHairpin(0, end, 0);
        ASSERT_NE(open, nullptr);
        page.result.SelectStave(0, 1);
        CRect own(1500, 3600, 1800, 3650);
        CHairpinChunkData* hairpin = page.result.AddHairpin(0, own, 0);
        ASSERT_NE(hairpin, nullptr);
        EXPECT_NE(hairpin, open);
        EXPECT_EQ(own.left, 1475) << "the caller still gets the widened edge";
        EXPECT_EQ(hairpin->GetBeginMarker()->GetMeasure(), measureOf(page.first));
        EXPECT_EQ(hairpin->GetBeginMarker()->GetPosition(), page.first->GetChord()->GetVerticalEvent()->GetPosition() - 1);
        EXPECT_EQ(open->GetEndMarker()->GetMeasure(), measureOf(page.last));
    }
}

// An ottava line drawn to the first line's end goes on where the second
// line's bracketed numeral stands before its first note: one line, ending
// in the second line. A line of the other side, or one whose numeral
// stands over the second line's first note, is the second line's own.
TEST(PageResultArcsTest, AnOttavaCarriedOnToTheNextLineIsOneLine)
{
    const auto measureOf = [](const CNoteChunk* note) { return note->GetChord()->GetVerticalEvent()->GetMeasure(); };
    const struct {
        CRect second;
        bool carried;
        const char* what;
    } cases[] = {
        {CRect(1010, 2900, 1800, 2950), true, "above, from before the first note"},
        {CRect(1010, 3600, 1800, 3650), false, "below: an ottava bassa"},
        {CRect(1500, 2900, 1800, 2950), false, "from the first note"},
    };
    for (const auto& c : cases) {
        TwoLinesPage page;
        page.result.SelectStave(0, 0);
        CAll8ChunkData* open = page.result.AddOttava(0, CRect(4400, 900, 4990, 950));
        ASSERT_NE(open, nullptr);
        page.result.SelectStave(0, 1);
        CAll8ChunkData* line = page.result.AddOttava(0, c.second);
        ASSERT_NE(line, nullptr) << c.what;
        EXPECT_EQ(line == open, c.carried) << c.what;
        EXPECT_EQ(open->GetBeginMarker()->GetMeasure(), measureOf(page.last)) << c.what;
        EXPECT_EQ(open->GetEndMarker()->GetMeasure(), c.carried ? measureOf(page.first) : measureOf(page.last))
            << c.what;
    }
}

// A wedge opens at its note's left edge, which may stand a pixel or two
// left of the note's event: drawn from that edge it is the second line's
// own; drawn half a spacing further left it still leaves the first line.
TEST(PageResultArcsTest, AWedgeFromTheFirstNotesEdgeIsThatNotes)
{
    const auto measureOf = [](const CNoteChunk* note) { return note->GetChord()->GetVerticalEvent()->GetMeasure(); };
    const struct {
        int left;
        bool own;
    } cases[] = {{1490, true}, {1480, true}, {1450, false}};
    for (const auto& c : cases) {
        TwoLinesPage page;
        page.result.SelectStave(0, 1);
        CRect wedge(c.left, 3600, 1800, 3650);
        CHairpinChunkData* hairpin = page.result.AddHairpin(0, wedge, 1);
        ASSERT_NE(hairpin, nullptr) << c.left;
        EXPECT_EQ(hairpin->GetBeginMarker()->GetMeasure(), c.own ? measureOf(page.first) : measureOf(page.last))
            << c.left;
    }
}

TEST(PageResultArcsTest, APedalLineStepsAtItsChanges)
{
    TextPageResult page;
    CLongPedalChunkData* line = page.result.AddLongPedal(0, CRect(1200, 1500, 4500, 1600), {2000, 3500});
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetSteps().size(), 4u);
    EXPECT_EQ(line->GetSteps()[0]->GetMeasure(), &page.Measure(0));
    EXPECT_EQ(line->GetSteps()[3]->GetMeasure(), &page.Measure(1));
    // Its pitch at the bottom, its height up to the top.
    EXPECT_EQ(line->GetBasePitch(), (0x800400 - 2048) | 0x08000000);
    EXPECT_EQ(line->GetParam0(), 512);
}

} // namespace
} // namespace jx
