// The clef stage's rules apart from the images: the fuzzy rating, the
// stave-start decision, the pending clef of a search and the clef manager.
#include "Clefs/ClefTypes.h"
#include "Managers/LocMgr.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

TEST(ClefDecisionTest, FuzzyRatingIsTheTrapezoidAndTheWeightedMean)
{
    struct Case {
        double value, rating;
    };
    // lo 1, core 2 .. 4, hi 6.
    const Case cases[] = {{0.5, 0}, {1, 0}, {1.5, 0.5}, {2, 1}, {3, 1}, {4, 1}, {5, 0.5}, {6, 0}, {6.5, 0}};
    for (const Case& c : cases) {
        TFuzzyFeature table[2] = {{1, 1, 6, 2, 4, c.value, -1}, {1, 0, 1, 0, 1, 0, 0}};
        EXPECT_DOUBLE_EQ(ScoreFuzzyFeatures(table, 2), c.rating) << c.value;
        EXPECT_DOUBLE_EQ(table[0].rating, c.rating);
    }
    // The falling edge above the core.
    TFuzzyFeature step[2] = {{1, 0, 1, 0, 0.5, 0.75, 0}, {}};
    EXPECT_DOUBLE_EQ(ScoreFuzzyFeatures(step, 2), 0.5);
    TFuzzyFeature weighted[3] = {{1, 0, 1, 0, 1, 0.5, 0}, {3, 0, 1, 0.5, 1, 0.25, 0}, {}};
    EXPECT_DOUBLE_EQ(ScoreFuzzyFeatures(weighted, 3), (1 + 3 * 0.5) / 4);
    EXPECT_DOUBLE_EQ(weighted[2].value, weighted[2].rating);
    TFuzzyFeature weightless[2] = {{0, 0, 1, 0, 1, 0.5, 0}, {}};
    EXPECT_DOUBLE_EQ(ScoreFuzzyFeatures(weightless, 2), 0);
}

TEST(ClefDecisionTest, StaveStartDecisionLevelsAndTies)
{
    struct Case {
        double treble, bass, c;
        int expected;
        bool percussionLooked;
    };
    const Case cases[] = {
        {0.64, 0.66, 0.55, kClefNone, true},     // all at their levels: only percussion bars remain
        {0.2, 0.1, 0.0, kClefNone, true},
        {0.70, 0.70, 0.70, kClefTreble, false},  // treble wins ties above 0.64
        {0.64, 0.64, 0.2, kClefNone, true},      // but not at 0.64
        {0.64, 0.67, 0.2, kClefBass, false},
        {0.60, 0.66, 0.60, kClefTenor, false},   // a bass of exactly 0.66 is not taken
        {0.60, 0.66, 0.50, kClefNone, true},
        {0.65, 0.80, 0.20, kClefBass, false},
        {0.65, 0.70, 0.70, kClefBass, false},    // bass wins its tie with the C clef
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseStaveClef(c.treble, c.bass, c.c, kClefTenor), c.expected)
            << c.treble << " " << c.bass << " " << c.c;
        EXPECT_EQ(NoClefShape(c.treble, c.bass, c.c), c.percussionLooked);
    }
}

TEST(ClefDecisionTest, PercussionBarsOpenTheStaveUnlessAClefStandsBeforeThem)
{
    const TShortRect bars{70, 0, 102, 0};
    struct Case {
        bool shape;
        int code;
        std::int16_t shapeLeft;
        bool open;
    };
    const Case cases[] = {
        {false, kClefNone, 0, true},       // no shape: the bars alone
        {true, kClefBass, 110, true},      // a key's sharp after the bars
        {true, kClefTreble, 81, true},     // a first note joined to the second bar
        {true, kClefAlto, 70, false},      // a C clef's own bars
        {true, kClefTreble, 60, false},    // a clef before the bars
        {true, kClefNone, 110, false},     // shapes scored, none chosen
    };
    for (const Case& c : cases) {
        const TShortRect box{c.shapeLeft, 0, static_cast<std::int16_t>(c.shapeLeft + 40), 0};
        EXPECT_EQ(PercussionBarsOpenStave(c.shape, c.code, bars, box), c.open) << c.shapeLeft << " " << c.code;
    }
}

TClefWalk SearchWalk(TClefWork& work)
{
    TClefWalk walk;
    walk.mode = 0;
    walk.stave = 3;
    walk.work = &work;
    return walk;
}

TEST(ClefDecisionTest, SearchKeepsOnePendingClefPerPlaceAndCodesItInTheMeasure)
{
    CLocMgrClef clefs(nullptr);
    std::vector<TShortRect> objects;
    TClefWork work;
    work.objects = &objects;
    TClefWalk walk = SearchWalk(work);

    // Below the search level nothing counts; an overlapping later candidate
    // with the same score replaces the pending one.
    OfferClefCandidate(clefs, walk, {100, 10, 130, 90}, 0.86, kClefTreble);
    EXPECT_FALSE(walk.pending);
    OfferClefCandidate(clefs, walk, {100, 10, 130, 90}, 0.9, kClefTreble);
    OfferClefCandidate(clefs, walk, {110, 12, 140, 92}, 0.9, kClefTreble);
    OfferClefCandidate(clefs, walk, {105, 12, 135, 92}, 0.89, kClefTreble);
    EXPECT_EQ(clefs.GetCount(), 0);
    // One beside it sends the pending clef on.
    OfferClefCandidate(clefs, walk, {300, 40, 330, 70}, 0.95, kClefTenor);
    ASSERT_EQ(clefs.GetCount(), 1);
    FlushClefCandidate(clefs, walk);
    ASSERT_EQ(clefs.GetCount(), 2);
    const auto* treble = static_cast<const CLocMgr::TLocMgrValue*>(clefs.GetAt(0));
    EXPECT_EQ(treble->rect, CRect(110, 12, 140, 92));
    EXPECT_EQ(treble->value, 129);
    EXPECT_EQ(treble->stave, 3);
    EXPECT_EQ(static_cast<const CLocMgr::TLocMgrValue*>(clefs.GetAt(1))->value, 133);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].left, 110);

    // A full object list still lets the clef into the manager.
    objects.assign(TClefWork::kMaxObjects, TShortRect{1, 1, 2, 2});
    OfferClefCandidate(clefs, walk, {500, 40, 530, 70}, 0.95, kClefBass);
    FlushClefCandidate(clefs, walk);
    EXPECT_EQ(clefs.GetCount(), 3);
    EXPECT_EQ(objects.size(), TClefWork::kMaxObjects);
    EXPECT_FALSE(InsertStaveObject(objects, {0, 0, 1, 1}));
}

// The measure searched ends at a barline at column 400: a clef change
// stands before it or after it; ink across it is a slur or line crossing
// the barline beside a note.
TEST(ClefDecisionTest, SearchTakesNoClefAcrossTheBarlineClosingTheMeasure)
{
    const struct {
        const char* name;
        TShortRect rect;
        bool clef;
    } cases[] = {{"before the barline", {350, 10, 385, 90}, true},
                 {"ending at the barline", {365, 10, 400, 90}, true},
                 {"after the barline", {410, 10, 445, 90}, true},
                 {"across the barline", {395, 10, 430, 90}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLocMgrClef clefs(nullptr);
        TClefWork work;
        TClefWalk walk = SearchWalk(work);
        walk.leftRect = walk.rightRect = {100, 10, 400, 90};
        OfferClefCandidate(clefs, walk, c.rect, 0.95, kClefTreble);
        FlushClefCandidate(clefs, walk);
        EXPECT_EQ(clefs.GetCount(), c.clef ? 1 : 0);
    }
}

TEST(ClefDecisionTest, StaveStartKeepsTheStrictlyBestCandidate)
{
    CLocMgrClef clefs(nullptr);
    TClefWork work;
    TClefWalk walk;
    walk.work = &work;
    OfferClefCandidate(clefs, walk, {10, 0, 20, 10}, 0.5, kClefAlto);
    OfferClefCandidate(clefs, walk, {30, 0, 40, 10}, 0.5, kClefTenor);
    OfferClefCandidate(clefs, walk, {50, 0, 60, 10}, 0.4, kClefMezzoSoprano);
    EXPECT_EQ(walk.out.left, 10);
    EXPECT_EQ(walk.code, kClefAlto);
    EXPECT_DOUBLE_EQ(walk.score, 0.5);
    EXPECT_EQ(clefs.GetCount(), 0);
}

class RecordingEraser : public CSymbolEraser {
public:
    void AddRect(const CRect& rect) override { rects.push_back(rect); }
    void EraseBand(int, int, int, int, int, int) override { ADD_FAILURE() << "a clef is erased as rectangles"; }
    std::vector<CRect> rects;
};

TEST(ClefDecisionTest, ManagerErasesATrebleAtTheStaveStartWithItsReach)
{
    CLocMgrClef clefs(nullptr);
    clefs.Add(0, CRect(10, 100, 40, 160), 1);     // treble at the stave start: grown by 60 / 6
    clefs.Add(0, CRect(200, 100, 230, 160), 129); // treble inside a measure: its own box
    clefs.Add(1, CRect(10, 300, 40, 330), 2);     // bass: its own box
    clefs.Add(1, CRect(60, 300, 80, 362), 4);
    RecordingEraser eraser;
    clefs.EraseRects(&eraser);
    ASSERT_EQ(eraser.rects.size(), 4u);
    EXPECT_EQ(eraser.rects[0], CRect(10, 90, 40, 170));
    EXPECT_EQ(eraser.rects[1], CRect(200, 100, 230, 160));
    EXPECT_EQ(eraser.rects[2], CRect(10, 300, 40, 330));
    EXPECT_EQ(eraser.rects[3], CRect(60, 300, 80, 362));
    clefs.EraseRects(nullptr);
}

} // namespace
} // namespace jx
