#include "Keys/KeySignatureRecognizer.h"
#include "LocatorPageFixture.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <vector>

namespace jx {
namespace {

// One stave (S 20 unless given) whose parameter block is set up.
struct StemPage : LocatorPage {
    std::array<std::int16_t*, CStaveParams::kScratchBuffers> buffers{};

    StemPage(int width = 400, int height = 300, int spacing = 20) : LocatorPage(width, height)
    {
        AddStave(20, width - 20, 100, spacing);
    }
    CLocStave& Ready()
    {
        EXPECT_TRUE(Begin());
        Locator().InitStaveParams(0, &Stave(0), &Recognizer().Header(), 16, 16, 15);
        return *Locator().GetStave(0);
    }
    static CLocStem StemAt(int left, int top = 60, int bottom = 170)
    {
        CLocStem stem(nullptr, true);
        stem.rect = stem.bounds = CRect(left, top, left + 3, bottom);
        return stem;
    }
};

TEST(StemLocationTest, StrokesBecomeStemsAndMiddleCandidates)
{
    StemPage page;
    ASSERT_TRUE(page.Begin());
    CLocStave& fresh = *page.Locator().GetStave(0);
    EXPECT_THROW(fresh.SetInput(page.buffers.data(), page.Locator().strokeScannerA, page.Locator().strokeScannerB),
                 CLocExc_BadStaveParams);

    CLocStave& stave = page.Ready();
    CStrokeScanner& a = page.Locator().strokeScannerA;
    CStrokeScanner& b = page.Locator().strokeScannerB;
    a.AddStroke({200, 60, 203, 170});
    a.AddStroke({150, 60, 150, 170});   // no width: no stem
    b.AddStroke({300, 60, 300, 170});   // no width: no candidate
    b.AddStroke({250, 60, 256, 170});
    stave.SetInput(page.buffers.data(), a, b);
    ASSERT_EQ(stave.GetStemCount(), 1);
    EXPECT_EQ(stave.GetStem(0)->rect, CRect(200, 60, 203, 170));
    ASSERT_EQ(stave.GetMiddleCandidateCount(), 1);
    EXPECT_EQ(stave.GetMiddleCandidate(0).x, 250);
}

TEST(StemLocationTest, AMiddleCandidateCoveredByHalfIsDropped)
{
    StemPage page;
    CLocStave& stave = page.Ready();
    CStrokeScanner& a = page.Locator().strokeScannerA;
    CStrokeScanner& b = page.Locator().strokeScannerB;
    a.AddStroke({200, 60, 204, 160});   // 4 x 100
    b.AddStroke({202, 60, 206, 160});   // half of it lies on the stem
    b.AddStroke({100, 60, 104, 160});
    b.AddStroke({198, 109, 202, 209});  // a quarter
    stave.SetInput(page.buffers.data(), a, b);
    const std::vector<TXYWHRect> kept = stave.UncoveredMiddleCandidates();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].x, 198);
    EXPECT_EQ(kept[1].x, 100);
}

// A stem broken where a ledger line crosses worn ink comes as two strokes:
// the beam's piece without its head and the head's piece too short for a
// stem, so each would be dropped on its own.
TEST(StemLocationTest, ABeamedStemTakesThePieceRunningOnFromItsOtherEnd)
{
    struct Case {
        const char* what;
        TShortRect upper, lower;
        int beamAt;   // -1 none, 0 the upper piece's top, 1 the lower piece's bottom, 2 the upper piece's bottom,
                      // 3 both ends of the upper piece
        bool joined;
        CRect stem;
        int spacing = 20;
    };
    const Case cases[] = {
        {"overlapping rows, the head's piece wider", {200, 60, 203, 167}, {200, 160, 205, 192}, 0, true,
         CRect(200, 60, 203, 192)},
        {"a break two rows high, the beam below", {200, 60, 203, 150}, {200, 152, 202, 260}, 1, true,
         CRect(200, 60, 202, 260)},
        {"a break three rows high", {200, 60, 203, 150}, {200, 153, 203, 220}, 0, false, {}},
        {"side by side", {200, 60, 203, 167}, {203, 160, 206, 192}, 0, false, {}},
        {"no beam: a sign's upright over a wedge", {200, 60, 203, 167}, {200, 160, 205, 192}, -1, false, {}},
        {"the beam at the end the pieces meet", {200, 60, 203, 167}, {200, 160, 205, 192}, 2, false, {}},
        {"beams at both ends of the beam's piece", {200, 60, 203, 167}, {200, 160, 205, 192}, 3, true,
         CRect(200, 60, 203, 192)},
        {"the finest coarse stave: strokes in line are as often two signs", {200, 60, 203, 167},
         {200, 160, 205, 192}, 0, false, {}, CStaveParams::kFineSpacing - 1},
        {"the coarsest fine stave", {200, 60, 203, 167}, {200, 160, 205, 192}, 0, true, CRect(200, 60, 203, 192),
         CStaveParams::kFineSpacing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StemPage page(400, 300, c.spacing);
        CLocStave& stave = page.Ready();
        CStrokeScanner& a = page.Locator().strokeScannerA;
        a.AddStroke({100, 60, 103, 170});   // another stem, left alone
        a.AddStroke(c.upper);
        a.AddStroke(c.lower);
        stave.SetInput(page.buffers.data(), a, page.Locator().strokeScannerB);
        ASSERT_EQ(stave.GetStemCount(), 3);
        for (int i = 0; i < stave.GetStemCount(); ++i) {
            CLocStem& stem = *stave.GetStem(i);
            const bool upper = stem.rect.top == c.upper.top && stem.rect.left == c.upper.left
                               && stem.rect.bottom == c.upper.bottom;
            const bool lower = stem.rect.top == c.lower.top && stem.rect.left == c.lower.left;
            if ((c.beamAt == 0 || c.beamAt == 3) && upper)
                stem.BeamAt(0).present = 1;
            if ((c.beamAt == 2 || c.beamAt == 3) && upper)
                stem.BeamAt(1).present = 1;
            if (c.beamAt == 1 && lower)
                stem.BeamAt(1).present = 1;
        }
        stave.JoinStemPieces();
        ASSERT_EQ(stave.GetStemCount(), c.joined ? 2 : 3);
        if (!c.joined)
            continue;
        const CLocStem* joined = stave.GetStem(0)->rect.left == 100 ? stave.GetStem(1) : stave.GetStem(0);
        EXPECT_EQ(joined->rect, c.stem);
        EXPECT_EQ(joined->bounds, c.stem);
        // The beam stays at its end; the end where the pieces met is gone.
        const int far = c.beamAt == 1 ? 1 : 0;
        EXPECT_NE(joined->BeamAt(far).present, 0);
        EXPECT_EQ(joined->BeamAt(1 - far).present, 0);
    }
}

TEST(StemLocationTest, GapsAcrossAStem)
{
    StemPage page;
    page.Fill(200, 20, 203, 40);
    page.Fill(200, 41, 203, 50);   // a gap of one row at 40
    page.Fill(200, 54, 203, 80);   // a gap of four rows, 50 .. 53
    CLocStave& stave = page.Ready();
    CLocStem* stem = stave.GetStem(0);
    stem->SetPage(&page.Locator());
    int first = 7, last = 7;
    EXPECT_EQ(stem->FindGap(0, 10, 11, 200, 203, first, last), 0);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(stem->FindGap(1, 30, 80, 200, 203, first, last), 1);
    EXPECT_EQ(first, 50);
    EXPECT_EQ(last, 53);
    // From the top, the gap touching the first visited rows is not one.
    EXPECT_EQ(stem->FindGap(1, 12, 45, 200, 203, first, last), 0);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(stem->FindGap(1, 79, 30, 200, 203, first, last), 1);
    EXPECT_EQ(first, 53);
    EXPECT_EQ(last, 50);
}

TEST(StemLocationTest, NotesAreFoundOnTheNearestStemsToTheRight)
{
    StemPage page;
    CLocStave& stave = page.Ready();
    const int S = BarlinePage::kSpacing;
    const int middle = page.Stave(0).columns[0].y[2];
    for (int left : {200, 150}) {
        CLocStem stem = StemPage::StemAt(left);
        stem.AddStemlessNote(132, CRect(left, middle - 5, left + 14, middle + 5));
        stem.ComputeNoteBounds();
        stave.InsertStemSorted(stem);
    }
    CLocNote* note = stave.FindNoteAt(CPoint(140, middle));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note, &stave.GetStem(1)->notes[0]);
    EXPECT_EQ(stave.FindNoteAt(CPoint(140, middle + S)), nullptr);     // another position
    EXPECT_EQ(stave.FindNoteAt(CPoint(150 - 3 * S - 1, middle)), nullptr);   // beyond 3 S
    EXPECT_EQ(stave.FindNoteAt(CPoint(150 - 3 * S, middle)), &stave.GetStem(1)->notes[0]);
    EXPECT_EQ(stave.FindNoteAt(CPoint(300, middle)), nullptr);           // no stem right of it
}

TEST(StemLocationTest, StemsBeforeTheFirstMeasureGo)
{
    StemPage page;
    CLocStave& stave = page.Ready();
    for (int left : {200, 199, 150}) {
        CLocStem stem = StemPage::StemAt(left);
        stave.InsertStemSorted(stem);
    }
    const int start[1] = {200};
    page.Locator().RemoveStemsBefore(start, 1);
    ASSERT_EQ(stave.GetStemCount(), 1);
    EXPECT_EQ(stave.GetStem(0)->rect.left, 200);
    const int none[1] = {100000};
    page.Locator().RemoveStemsBefore(none, 1);
    EXPECT_EQ(stave.GetStemCount(), 0);
    EXPECT_THROW(page.Locator().RemoveStem(3, 0), CLocExc_BadNumStave);
}

TEST(StemLocationTest, StemsWithoutHeadsGoAndFarOnesAreKeptAsFreeStrokes)
{
    StemPage page;
    CLocStave& stave = page.Ready();
    CLocStem headed = StemPage::StemAt(200);
    headed.AddStemlessNote(130, CRect(190, 150, 204, 162));
    headed.notes[0].accidental = 1;
    headed.notes[0].accidentalRect = CRect(170, 140, 178, 170);
    headed.rect = CRect(201, 60, 204, 160);
    for (const CLocStem& stem : {headed, StemPage::StemAt(195), StemPage::StemAt(175), StemPage::StemAt(100)})
        stave.InsertStem(stave.GetStemCount(), stem);
    page.Locator().RemoveEmptyStems();
    ASSERT_EQ(stave.GetStemCount(), 1);
    EXPECT_EQ(stave.GetStem(0)->noteCount, 1);
    // The stems across the head and the accidental are not offered.
    const std::vector<TXYWHRect>& free = page.Locator().barlines.FreeStrokes();
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0].x, 100);
}

TEST(StemLocationTest, StemsUnderKeySignatureAccidentalsGo)
{
    StemPage page;
    CLocStave& stave = page.Ready();
    for (int left : {300, 212, 200, 100}) {
        CLocStem stem = StemPage::StemAt(left);
        stave.InsertStemSorted(stem);
    }
    const TShortRect sharps[2] = {{195, 80, 205, 140}, {208, 90, 213, 150}};
    page.Locator().keySigns.AddLocated(0, 0, 2, sharps);
    page.Locator().keySigns.RemoveStemsUnderAccidentals();
    ASSERT_EQ(stave.GetStemCount(), 2);
    EXPECT_EQ(stave.GetStem(0)->rect.left, 300);
    EXPECT_EQ(stave.GetStem(1)->rect.left, 100);
}

// The strokes closing a multi-measure rest's bar at both ends stand where
// stems would: the stems within the rest's shape go; a note's stem there
// reaches on beyond the second or fourth line and stays, as do the stems
// beside the rest.
TEST(StemLocationTest, StemsOnAMultiMeasureRestGo)
{
    StemPage page;
    CLocStave& stave = page.Ready();
    const TStaveLines& lines = page.Stave(0).columns[0];
    const int y2 = lines.y[1], y4 = lines.y[3];
    const int S = BarlinePage::kSpacing;
    const struct {
        int left, top, bottom;
        bool stays;
    } stems[] = {
        {320, y2 - 1, y4 + 1, true},          // beside the rest
        {302, y2 - 1, y4 + 2, false},         // its right end stroke
        {250, y2 - 3 * S, y4, true},          // a note's stem reaching above
        {220, y2, y4 + 3 * S, true},          // and below
        {200, y2 - S / 2, y4 + S / 2, false}, // its left end stroke, lines and all
        {100, y2, y4, true},
    };
    for (const auto& s : stems) {
        CLocStem stem = StemPage::StemAt(s.left, s.top, s.bottom);
        stave.InsertStemSorted(stem);
    }
    page.Locator().multiMeasureRests.Add(0, CRect(200, y2, 305, y4), 4);
    page.Locator().multiMeasureRests.RemoveStemsOnRests();
    std::vector<int> kept;
    for (int k = 0; k < stave.GetStemCount(); ++k)
        kept.push_back(stave.GetStem(k)->rect.left);
    EXPECT_EQ(kept, (std::vector<int>{320, 250, 220, 100}));
}

// A measure holding a multi-measure rest holds nothing else: a chord found
// above the bar within its columns (the loops of its number) goes; one
// reaching past the rest's columns, or further up than three bar heights,
// stays, as does one below the bar.
TEST(StemLocationTest, ChordsOnAMultiMeasureRestsNumberGo)
{
    StemPage page;
    CLocStave& stave = page.Ready();
    const TStaveLines& lines = page.Stave(0).columns[0];
    const int y2 = lines.y[1], y4 = lines.y[3];
    const int bar = y4 - y2;
    const struct {
        int left, right, top, bottom;
        bool stays;
    } chords[] = {
        {240, 262, y2 - 2 * bar, y2 - bar, false},         // the number's loop
        {230, 252, y2 - bar, y2, false},                   // down on the top line
        {190, 212, y2 - 2 * bar, y2 - bar, true},          // past the rest's left end
        {240, 262, y2 - 3 * bar - 1, y2 - 2 * bar, true},  // too far above
        {240, 262, y4 + 2, y4 + bar, true},                // below the bar
    };
    for (const auto& c : chords) {
        CLocStem chord = StemPage::StemAt(c.left, c.top, c.bottom);
        chord.rect.right = c.right;
        stave.InsertStemSorted(chord);
    }
    page.Locator().multiMeasureRests.Add(0, CRect(200, y2, 305, y4), 6);
    page.Locator().multiMeasureRests.RemoveChordsOnNumbers();
    std::vector<std::pair<int, int>> kept, expected;
    for (int k = 0; k < stave.GetStemCount(); ++k)
        kept.emplace_back(stave.GetStem(k)->rect.left, stave.GetStem(k)->rect.top);
    for (const auto& c : chords)
        if (c.stays)
            expected.emplace_back(c.left, c.top);
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
}

// The rest blocks a multi-measure rest is drawn in are found as rests too:
// the rests whose middle lies in the rest's shape go; a rest beside it
// stays.
TEST(StemLocationTest, RestsInAMultiMeasureRestsShapeGo)
{
    StemPage page;
    page.Ready();
    const TStaveLines& lines = page.Stave(0).columns[0];
    const int y2 = lines.y[1], y3 = lines.y[2];
    CLocMgrRest& rests = page.Locator().rests;
    rests.Add(0, CRect(200, y2, 210, y3), 3, 0);       // the breve's block, read as a half rest
    rests.Add(0, CRect(230, y2, 252, y2 + 10), 2, 0);  // the whole rest beside it
    rests.Add(0, CRect(320, y2, 342, y2 + 10), 2, 0);  // a whole rest past the shape
    page.Locator().multiMeasureRests.Add(0, CRect(200, y2, 252, y3), 3);
    page.Locator().multiMeasureRests.RemoveRestsOnRests();
    ASSERT_EQ(rests.GetCount(), 1);
    EXPECT_EQ(rests.GetAt(0)->rect.left, 320);
}

// A recognized key of one or two accidentals whose box, a spacing wider to
// the right, meets a stem is the accidental of a note; located keys and
// longer rows stay.
TEST(StemLocationTest, ShortRecognizedKeysBesideAStemGo)
{
    StemPage page;
    CLocStave& stave = page.Ready();
    CLocStem stem = StemPage::StemAt(300);
    stave.InsertStemSorted(stem);
    CLocMgrKeySign& keys = page.Locator().keySigns;
    const int S = page.Locator().GetStaveInfo(0)->spacing;
    const auto row = [](int count, int x) {
        std::array<TXYWHRect, 7> rects{};
        for (int i = 0; i < count; ++i)
            rects[static_cast<std::size_t>(i)] = {x + 20 * i, 80, 14, 60};
        return rects;
    };
    const int near = 300 - 33 - S + 2;   // the widened box just reaches the stem
    keys.AddRecognized(0, 0, 2, row(2, near).data());
    keys.AddRecognized(1, 0, 3, row(3, near - 20).data());
    keys.AddRecognized(2, 0, 2, row(2, near - 4).data());
    const TShortRect located[2] = {{static_cast<std::int16_t>(near), 80, static_cast<std::int16_t>(near + 14), 140},
                                   {static_cast<std::int16_t>(near + 20), 80, static_cast<std::int16_t>(near + 34), 140}};
    keys.AddLocated(3, 0, 2, located);
    keys.DropSmallNearStems();
    ASSERT_EQ(keys.GetCount(), 3);
    EXPECT_EQ(keys.Entry(0).stave, 1);
    EXPECT_EQ(keys.Entry(1).stave, 2);
    EXPECT_EQ(keys.Entry(2).stave, 3);
}

// A key of one or two accidentals on a stem that runs on more than a line
// spacing past it is a note's flag read as a flat: it goes before the stems
// under key accidentals do. A flat's own stem inside its box, a barline
// from the top line to the bottom line, the next flat's stroke and longer
// rows stay; naturals before such a flat stay as a key of none, its stem
// kept for the note.
TEST(StemLocationTest, SmallKeysOnLongerStemsGo)
{
    StemPage page;
    CLocStave& stave = page.Ready();
    const int S = page.Locator().GetStaveInfo(0)->spacing;
    CLocMgrKeySign& keys = page.Locator().keySigns;
    const auto flat = [](int x, int top, int bottom) {
        return TShortRect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(top),
                          static_cast<std::int16_t>(x + 14), static_cast<std::int16_t>(bottom)};
    };
    // Stems at 100 and 400 (running 2 spacings past the box), 200 (as long
    // as the box), 300 (under a three-flat row) and a barline at 250 over the
    // stave's lines (rows 101 to 181).
    for (CLocStem stem : {StemPage::StemAt(100, 80, 140 + 2 * S), StemPage::StemAt(200, 80, 140 + S / 2),
                          StemPage::StemAt(300, 60, 170), StemPage::StemAt(400, 80, 140 + 2 * S),
                          StemPage::StemAt(250, 100, 182)})
        stave.InsertStemSorted(stem);
    const TShortRect onNote[1] = {flat(98, 80, 140)};
    const TShortRect ownStem[1] = {flat(198, 80, 140)};
    const TShortRect row[3] = {flat(298, 80, 140), flat(320, 80, 140), flat(342, 80, 140)};
    keys.AddLocated(0, 1, 1, onNote);
    keys.AddLocated(0, 1, 1, ownStem);
    keys.AddLocated(0, 1, 3, row);
    const TShortRect afterNaturals[1] = {flat(398, 80, 140)};
    keys.AddLocated(0, 1, 1, afterNaturals);
    TKeySigCandidate naturals;
    naturals.stave = 0;
    naturals.kind = 2;
    naturals.count = 1;
    naturals.rects[0] = {380, 80, 8, 60};
    ASSERT_TRUE(keys.AddNaturals(naturals));
    const TShortRect atBarline[1] = {flat(248, 120, 160)};
    keys.AddLocated(0, 1, 1, atBarline);
    // Two flats, the second one's stroke running up past the first's box.
    CLocStem stroke = StemPage::StemAt(514, 80 - 2 * S, 140);
    stave.InsertStemSorted(stroke);
    const TShortRect touching[2] = {flat(501, 80, 140), flat(514, 80, 140)};
    keys.AddLocated(0, 1, 2, touching);
    ASSERT_EQ(keys.GetCount(), 6);
    keys.DropSmallOnLongStems();
    ASSERT_EQ(keys.GetCount(), 5);
    EXPECT_EQ(keys.Entry(4).accidentalCount, 2);
    EXPECT_EQ(keys.Entry(0).accidentals[0].left, 198);
    EXPECT_EQ(keys.Entry(1).accidentalCount, 3);
    EXPECT_EQ(keys.Entry(2).naturalCount, 1);
    EXPECT_EQ(keys.Entry(2).accidentalCount, 0);
    EXPECT_EQ(keys.Entry(2).rect, CRect(380, 80, 388, 140));
    EXPECT_EQ(keys.Entry(3).accidentals[0].left, 248);
    // The stems left are the notes' at 400 and 100 (right to left).
    keys.RemoveStemsUnderAccidentals();
    ASSERT_EQ(stave.GetStemCount(), 2);
    EXPECT_EQ(stave.GetStem(0)->rect.left, 400);
}

// A flat whose stroke runs on upwards only is a flat lengthened by the slur
// or text it touches, unless a filled head sits at the stroke's top (a
// down-stem note's flag) or a beam: the bare stroke and those ending in a
// thin slur or in a slanting slur as thick as a worn page makes it keep
// their keys, those with a head on either side or a beam lose them.
TEST(StemLocationTest, FlatsOnStrokesRunningUpKeepTheirKeysWithoutAHeadAtTheTop)
{
    StemPage page(700);
    const int S = 20;
    page.Fill(203, 32, 227, 49);   // a head right of the stroke at 200
    page.Fill(276, 32, 300, 49);   // a head left of the stroke at 300
    page.Fill(330, 38, 395, 42);   // a slur across the stroke at 360
    page.Fill(410, 33, 462, 41);   // a thick slur falling across the stroke at 460
    page.Fill(461, 38, 520, 46);
    page.Fill(520, 34, 620, 45);   // a beam across the stroke at 560
    CLocStave& stave = page.Ready();
    ASSERT_EQ(page.Locator().GetStaveInfo(0)->spacing, S);
    CLocMgrKeySign& keys = page.Locator().keySigns;
    for (const int x : {100, 200, 300, 360, 460, 560}) {
        CLocStem stem = StemPage::StemAt(x, 80 - 2 * S, 140);
        stave.InsertStemSorted(stem);
        const TShortRect flat[1] = {{static_cast<std::int16_t>(x), 80, static_cast<std::int16_t>(x + 14), 140}};
        keys.AddLocated(0, 1, 1, flat);
    }
    keys.DropSmallOnLongStems();
    ASSERT_EQ(keys.GetCount(), 3);
    EXPECT_EQ(keys.Entry(0).accidentals[0].left, 100);
    EXPECT_EQ(keys.Entry(1).accidentals[0].left, 360);
    EXPECT_EQ(keys.Entry(2).accidentals[0].left, 460);
}

// A recognizer's row counts only under a clef of the family whose order it
// was read with; naturals take any clef with key positions, a percussion
// clef takes the treble rows, and a stave without a clef takes any.
TEST(StemLocationTest, RecognizedRowsMustFitTheClefInForce)
{
    StemPage page;
    page.Ready();
    CLocMgrKeySign& keys = page.Locator().keySigns;
    page.Locator().clefs.Add(0, CRect(30, 80, 60, 200), 2);    // bass
    page.Locator().clefs.Add(0, CRect(200, 80, 230, 200), 1);  // treble from here
    page.Locator().clefs.Add(2, CRect(30, 80, 60, 200), 10);   // percussion
    page.Locator().clefs.Add(3, CRect(98, 80, 126, 200), 2);   // the key's first sharp read as a clef
    struct Case {
        int stave, kind, clef, x;
        bool fits;
    };
    const Case cases[] = {
        {0, 0, kKeyClefTreble, 100, false}, {0, 0, kKeyClefBass, 100, true}, {0, 0, 2, 100, false},
        {0, 1, kKeyClefBass, 100, true},    {0, 1, 3, 100, false},           {0, 2, 0, 100, true},
        {1, 0, kKeyClefTreble, 100, true},  {0, 0, kKeyClefTreble, 250, true}, {0, 1, kKeyClefBass, 250, false},
        {2, 2, 0, 100, true},               {2, 0, kKeyClefTreble, 100, true},  {2, 0, kKeyClefBass, 100, false},
        {3, 0, kKeyClefBass, 100, false},   {3, 0, kKeyClefBass, 120, true},
    };
    for (const Case& c : cases) {
        TKeySigCandidate candidate;
        candidate.stave = c.stave;
        candidate.kind = c.kind;
        candidate.clef = c.clef;
        candidate.count = 2;
        candidate.rects[0] = {c.x, 80, 14, 60};
        candidate.rects[1] = {c.x + 20, 80, 14, 60};
        EXPECT_EQ(keys.FitsClefInForce(candidate), c.fits) << c.stave << " " << c.kind << " " << c.clef << " " << c.x;
    }
}

TEST(StemLocationTest, LineInkWindowsMustLieInsideThePage)
{
    // One window per line, ending exactly at the page's right edge.
    StemPage page(300, 300);
    TStaveInfo& stave = page.staves->staves[0];
    stave.lineInk = 15;
    for (int i = 0; i < 5; ++i)
        page.Fill(280, BarlinePage::LineY(100, i), 300, BarlinePage::LineY(100, i) + BarlinePage::kThickness);
    ASSERT_TRUE(page.Begin());
    std::vector<std::int16_t> buffer(400);
    stave.leftX = 280;
    stave.rightX = 301;
    EXPECT_EQ(page.Locator().MeasureLineInk(stave, buffer.data()), 3 * 20);
    stave.leftX = 281;
    stave.rightX = 302;
    EXPECT_EQ(page.Locator().MeasureLineInk(stave, buffer.data()), 15);
}

} // namespace
} // namespace jx
