#include "TextPageResult.h"

#include "Items/CArpeggioChunk.h"
#include "Items/CBarlineChunk.h"
#include "Items/CBeamChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "PageResult/PageResult.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Staves/StaveRecords.h"

#include <gtest/gtest.h>

#include <memory>

namespace jx {
namespace {

// One five-line stave 400 pixels high (spacing 100) from x 1000 to 5000 at
// 9144 dpi, where a pixel is one score unit: one column 4000 wide.
struct OneStaveResult {
    static constexpr int kTop = 1000;
    CScore score;
    CPageResult result{score, nullptr};
    std::unique_ptr<TStaveList> staves = std::make_unique<TStaveList>();

    OneStaveResult()
    {
        staves->count = 1;
        FillTextStave(staves->staves[0], kTop);
        BeginTextPage(result, *staves);
    }
    CSystemManager& Manager() { return *score.GetPart(0)->GetSystemManager(); }
    CMeasure& Measure(std::size_t column) { return *Manager().GetSystem(column)->GetMeasure(0); }
    // The y of a staff step (0x8004 the middle line), 50 pixels a step.
    static int StepY(int step) { return kTop + 200 - (step - 0x8004) * 50; }
};

TEST(PageResultMeasuresTest, ABarlineSplitsItsColumnAndEdgesReturnTheColumnsOwn)
{
    OneStaveResult page;
    CSystem* column = page.Manager().GetSystem(0);
    ASSERT_EQ(column->GetWidth(), 4000);
    EXPECT_EQ(page.result.AddBarline(0, 10, -1), column->GetStartBarline());
    EXPECT_EQ(page.Manager().GetSystemCount(), 1u);

    CBarlineChunk* middle = page.result.AddBarline(0, 2000, -1);
    ASSERT_EQ(page.Manager().GetSystemCount(), 2u);
    EXPECT_EQ(middle, page.Manager().GetSystem(1)->GetStartBarline());
    EXPECT_EQ(page.Manager().GetSystem(0)->GetWidth(), 2000);
    EXPECT_EQ(page.Manager().GetSystem(1)->GetWidth(), 2000);
    EXPECT_EQ(page.Measure(0).GetImageArea().GetRect().right, 3000);
    EXPECT_EQ(page.Measure(1).GetImageArea().GetRect().left, 3000);
    EXPECT_TRUE(page.Measure(1).IsShown());
    // The same x again finds the new column's start.
    EXPECT_EQ(page.result.AddBarline(0, 2000, -1), middle);
    // Near the line's end with a near-end distance: the closing barline.
    EXPECT_EQ(page.result.AddBarline(0, 3700, 400), page.Manager().GetSystem(1)->GetEndBarline());
    EXPECT_EQ(page.Manager().GetSystemCount(), 2u);
}

TEST(PageResultMeasuresTest, SignaturesPushTheContentStart)
{
    OneStaveResult page;
    EXPECT_EQ(page.result.AddClef(0, CRect(1100, 1000, 1400, 1400), 1), 0);
    EXPECT_EQ(page.result.GetContentStart(page.Measure(0)), 400);
    page.result.AddClef(0, CRect(1050, 1000, 1250, 1400), 2);
    EXPECT_EQ(page.result.GetContentStart(page.Measure(0)), 400);
    ASSERT_EQ(page.Measure(0).GetChunkCount(), 2u);
    EXPECT_EQ(static_cast<CClefChunk*>(page.Measure(0).GetChunk(0))->GetPosition(), 0);

    CTimeSignatureChunk* time = page.result.AddTimeSignature(0, CRect(1500, 1000, 1600, 1400), 0, 12);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetNumerator(), 12);
    EXPECT_EQ(time->GetDenominator(), 0);
    EXPECT_EQ(page.result.GetContentStartBeforeTime(page.Measure(0)), 400);
    EXPECT_EQ(page.result.GetContentStart(page.Measure(0)), 600);
    // Within a quarter of the stave height of the line's end: a courtesy sign.
    EXPECT_EQ(page.result.AddTimeSignature(0, CRect(4850, 1000, 4950, 1400), 3, 4), nullptr);
}

// A signature after the line's last barline announces the next line: the
// measure it stands in keeps neither its key nor its time.
TEST(PageResultMeasuresTest, SignaturesAtTheLineEndAreNotTheMeasuresOwn)
{
    // The line ends at 5000; a quarter of the stave height is 100. Every
    // case reads the same key: a key left over from the case before, whose
    // measure has gone, would show in the next one.
    const struct {
        int right;
        bool own;
    } cases[] = {{4900, true}, {4901, false}, {4990, false}, {4900, true}, {4990, false}};
    for (const auto& c : cases) {
        OneStaveResult page;
        const CRect rect(c.right - 80, 1000, c.right, 1400);
        EXPECT_EQ(page.result.AddKeySignature(0, rect, 32, 1, -1), 0);
        const CKeySignatureChunk* key = page.Measure(0).GetKeySignature();
        EXPECT_EQ(key != nullptr && key->GetKey() == -1, c.own) << c.right;
        EXPECT_EQ(page.result.AddTimeSignature(0, rect, 3, 4) != nullptr, c.own) << c.right;
    }
}

// A line opens in the key the line before announced at its end. Its own
// key, read with fewer accidentals of that kind (a worn page's broken row),
// takes the announced count; one with more, or of the other kind, or on a
// line nothing announced, stands as read.
TEST(PageResultMeasuresTest, ALinesOpeningKeyIsTheOneTheLineBeforeAnnounced)
{
    const struct {
        bool announced;
        int kind, count, key;
    } cases[] = {
        {true, 32, 1, -4}, {true, 32, 4, -4}, {true, 32, 5, -5}, {true, 128, 2, 2}, {false, 32, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count * 1000 + c.kind + (c.announced ? 1 : 0));
        CScore score;
        CPageResult result{score, nullptr};
        auto staves = std::make_unique<TStaveList>();
        staves->count = 2;
        FillTextStave(staves->staves[0], 1000);
        FillTextStave(staves->staves[1], 2000);
        BeginTextPage(result, *staves);
        CSystemManager& manager = *score.GetPart(0)->GetSystemManager();
        ASSERT_EQ(manager.GetSystemCount(), 2u);
        if (c.announced)
            result.AddNextLineKey(0, 32, 4);
        ASSERT_TRUE(result.SelectStave(0, 1));
        EXPECT_EQ(result.AddKeySignature(0, CRect(1100, 2000, 1300, 2400), c.kind, c.count, -1), 0);
        const CKeySignatureChunk* key = manager.GetSystem(1)->GetMeasure(0)->GetKeySignature();
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetKey(), c.key);
    }
}

// A page's first line opens in the key the page before announced after
// its last barline (naturals alone: no key), unless it prints a key of its
// own; a line of another stave count takes nothing. Both pages are ended
// first, as they are when the job joins them.
TEST(PageResultMeasuresTest, APagesFirstLineOpensInTheKeyThePageBeforeAnnounced)
{
    const struct {
        int staves, ownSharps;
        bool key;
        int value;
    } cases[] = {
        {1, 0, true, 0},   // the naturals end the three flats
        {1, 2, true, 2},   // its own key stands
        {2, 0, false, 0},  // another stave count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.staves * 10 + c.ownSharps);
        CScore firstScore, secondScore;
        CPageResult first{firstScore, nullptr}, second{secondScore, nullptr};
        auto firstStaves = std::make_unique<TStaveList>(), secondStaves = std::make_unique<TStaveList>();
        firstStaves->count = 2;
        FillTextStave(firstStaves->staves[0], 1000);
        FillTextStave(firstStaves->staves[1], 2000);
        BeginTextPage(first, *firstStaves);
        EXPECT_EQ(first.AddKeySignature(0, CRect(1100, 1000, 1300, 1400), 32, 3, -1), 0);
        ASSERT_TRUE(first.SelectStave(0, 1));
        first.AddNextLineKey(0, 32, 0);
        first.EndPage();

        secondStaves->count = c.staves;
        FillTextStave(secondStaves->staves[0], 1000);
        if (c.staves == 2) {
            secondStaves->staves[0].joinFlags = 4;
            FillTextStave(secondStaves->staves[1], 2000);
        }
        BeginTextPage(second, *secondStaves);
        if (c.ownSharps != 0)
            EXPECT_EQ(second.AddKeySignature(0, CRect(1100, 1000, 1300, 1400), 128, c.ownSharps, -1), 0);
        second.EndPage();
        second.OpenWithKeysOf(first);
        const CKeySignatureChunk* key
            = secondScore.GetPart(0)->GetSystemManager()->GetSystem(0)->GetMeasure(0)->GetKeySignature();
        ASSERT_EQ(key != nullptr, c.key);
        if (key != nullptr)
            EXPECT_EQ(key->GetKey(), c.value);
    }
}

// A key change opens its measure: signs standing after a note or rest of
// the same measure are that music's accidentals, whatever the music before
// the measure's barline.
TEST(PageResultMeasuresTest, AKeyAfterMusicOfItsMeasureIsNoKey)
{
    // The barline at page column 3000 splits the line into two measures.
    const struct {
        int left, musicEnd;
        std::size_t measure;
        bool own;
    } cases[] = {
        {3100, -1, 1, true},     // no music before it on the line
        {3100, 2950, 1, true},   // music of the measure before the barline
        {3200, 3100, 1, false},  // a note between the barline and the signs
        {1500, 1400, 0, false},  // a note in the line's first measure
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left * 10000 + c.musicEnd);
        OneStaveResult page;
        ASSERT_NE(page.result.AddBarline(0, 2000, -1), nullptr);
        EXPECT_EQ(page.result.AddKeySignature(0, CRect(c.left, 1000, c.left + 80, 1400), 128, 2, c.musicEnd), 0);
        const CKeySignatureChunk* key = page.Measure(c.measure).GetKeySignature();
        EXPECT_EQ(key != nullptr && key->GetKey() == 2, c.own);
        EXPECT_EQ(page.result.GetContentStart(page.Measure(c.measure)) > 0, c.own);
    }
}

TEST(PageResultMeasuresTest, RestsTakeTheirStaffStepFromTheirRectangle)
{
    const struct {
        int duration;
        int y;   // the rectangle's bottom (up to a half) or middle
        int expected;   // base step, 0 refused
    } cases[] = {
        {2, OneStaveResult::StepY(0x8005), 0x8004},   // a whole rest one step above the middle line
        {5, OneStaveResult::StepY(0x8007), 0x8008},
        {5, OneStaveResult::StepY(0x8001), 0x8000},
        {5, OneStaveResult::StepY(0x8004), 0x8004},
        {4, OneStaveResult::StepY(0x8008 + 21), 0},
        {4, OneStaveResult::StepY(0x8008 + 20), 0x8008 + 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        OneStaveResult page;
        const CRect rect = c.duration <= 3 ? CRect(2000, c.y - 50, 2100, c.y) : CRect(2000, c.y - 60, 2100, c.y + 60);
        CRestChunk* rest = page.result.AddRest(0, 2000, c.duration, 0, rect);
        if (c.expected == 0) {
            EXPECT_EQ(rest, nullptr);
            EXPECT_EQ(page.Measure(0).GetChunkCount(), 0u);
            continue;
        }
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(rest->GetBasePitch() & 0xFFFF, c.expected);
        EXPECT_EQ(rest->GetBasePitch() >> 16, 0x08);
        EXPECT_EQ(rest->GetRecogRect().GetRect(), rect);
    }
}

TEST(PageResultMeasuresTest, EndingsRepeatsAndMultiRestsMarkTheirPlaces)
{
    OneStaveResult page;
    page.result.AddBarline(0, 2000, -1);
    CRect ending(2900, 800, 3500, 900);   // from the new column's start
    page.result.AddEnding(0, ending, true, true, 0x102);
    EXPECT_EQ(ending.left, 1900);
    EXPECT_EQ(page.Manager().GetSystem(1)->GetStartBarline()->GetEndingNumbers(), 2u);
    page.result.SetMeasureRepeat(0, CRect(3500, 1100, 3600, 1300), false);
    EXPECT_TRUE(page.Measure(1).IsRepeatLast());
    CRect rest(1500, 1100, 2500, 1300);
    page.result.SetMultiRest(0, rest, 8);
    EXPECT_EQ(page.Manager().GetSystem(0)->GetMultiRestCount(), 8);
}

// A head drawn on the bass staff below its stem's treble staff is read
// under the bass clef: on the middle line it is D3, where the stem's own
// staff would make it B4.
TEST(PageResultMeasuresTest, AHeadOnTheStaffBelowIsReadUnderThatStaffsClef)
{
    CScore score;
    CPageResult result{score, nullptr};
    auto staves = std::make_unique<TStaveList>();
    staves->count = 2;
    FillTextStave(staves->staves[0], 1000);
    FillTextStave(staves->staves[1], 2000);
    staves->staves[0].joinFlags |= 4;
    staves->staves[1].joinFlags |= 8;
    BeginTextPage(result, *staves);
    ASSERT_TRUE(result.SelectStave(0, 1));
    result.AddClef(0, CRect(1050, 2000, 1250, 2400), clefBass);
    ASSERT_TRUE(result.SelectStave(0, 0));
    result.AddClef(0, CRect(1050, 1000, 1250, 1400), clefTreble);
    ASSERT_NE(result.AddChord(0, 2000, 4, 0, 0, nullptr), nullptr);
    CNoteChunk* own = result.AddNote(132, 0, 0, CRect(2000, 1190, 2040, 1210));
    CNoteChunk* below = result.AddNote(132, 0, 1, CRect(2000, 2190, 2040, 2210));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(own->GetDiatonicIndex(), 7 * 5 + 6);
    EXPECT_EQ(below->GetDiatonicIndex(), 7 * 4 + 1);
}

TEST(PageResultMeasuresTest, ChordsTakeTheirNotesStemsBeamsAndArpeggios)
{
    OneStaveResult page;
    CBeamChunkData* beam = page.result.AddBeamData(0, 1000, 1100);
    ASSERT_NE(beam, nullptr);
    CStemChunk* first = page.result.AddChord(0, 2000, 5, 0, 1, beam);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(page.result.GetLastStem(), first);
    CNoteChunk* note = page.result.AddNote(128, 16, 0, CRect(2000, 1390, 2040, 1410));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetAccidental(), 0) << "an accidental code 16 is none";
    EXPECT_EQ(note->GetPitch(), 0x8000 | (0x08 << 16));
    EXPECT_EQ(page.result.AddNote(130, 128, -1, CRect())->GetPitch(), 0x8002 | (0x20 << 16));
    page.result.SetStemLength(0, *first, true, CRect(2040, 1100, 2043, 1400));
    EXPECT_EQ(first->GetOwnStemHeight(), 6 * 256);
    CStemChunk* second = page.result.AddChord(0, 2500, 5, 0, 0, beam);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(beam->GetStems().size(), 2u);
    EXPECT_EQ(beam->GetOwner(), page.Measure(0).GetStaff());

    CVerticalEventChunk* event = first->GetVerticalEvent();
    ASSERT_NE(event, nullptr);
    CArpeggioChunk* upper = page.result.AddArpeggio(0, *event, CRect(1950, 1000, 1960, 1400), nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(event->GetArpeggio(), upper);

    CStemChunk* grace = page.result.AddGraceNote(0, 1900, 132, -1);
    ASSERT_NE(grace, nullptr);
    EXPECT_EQ(grace->GetVerticalEvent()->GetGrace(), 2);
    EXPECT_EQ(page.Measure(0).CountEvents(), 3);
    ASSERT_EQ(grace->GetNoteCount(), 1u);
    EXPECT_EQ(grace->GetNotes()[0]->GetAccidental(), 0);
}

// A grace note carries the accidental drawn before it, as a chord's note
// does; a code that names no accidental is none.
TEST(PageResultMeasuresTest, AGraceNoteKeepsItsAccidental)
{
    struct Case {
        int accidental;
        int kept;
    };
    for (const Case& c : {Case{32, 32}, Case{128, 128}, Case{8, 8}, Case{16, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.accidental);
        OneStaveResult page;
        CStemChunk* grace = page.result.AddGraceNote(0, 1900, 132, c.accidental);
        ASSERT_NE(grace, nullptr);
        ASSERT_EQ(grace->GetNoteCount(), 1u);
        EXPECT_EQ(grace->GetNotes()[0]->GetAccidental(), c.kept);
    }
}

} // namespace
} // namespace jx
