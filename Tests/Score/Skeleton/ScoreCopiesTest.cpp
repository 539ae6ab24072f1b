/*
 * Runs the operations that copy, join or change a score as a whole, and checks that ids, owners
 * and undo steps stay right. ScoreEditSetup supplies the score, its document, the transaction and
 * the history that the tests share; changes made through a transaction are wrapped in Step or
 * ExpectExactUndoRedo. Cloning and page joining are checked by collecting the ids of all objects
 * and comparing them with the counter of the receiving document. The remaining tests cover the
 * default tempo, text styles, voices and page images.
 */
#include "Items/CTimeSignatureChunk.h"
#include "Support/ScoreEditSetup.h"
#include "Tables/CPageImageList.h"

#include "GDI/CBitmap.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace jx {
namespace {

using test::ScoreEditSetup;

// Returns the distinct ids and, through count, the number of objects collected. The two sizes are
// equal only if no id occurs twice: five objects of which two share an id give count 5 and a set
// of 4. The set is ordered, so its ends are the lowest and highest id.
std::set<ScoreId> ScoreCopiesIds(CScore& score, std::size_t& count)
{
    std::vector<CScoreObject*> objects;
    score.Collect(objects);
    std::set<ScoreId> ids;
    for (CScoreObject* object : objects)
        ids.insert(object->GetObjectId());
    count = objects.size();
    return ids;
}

class ScoreCopies : public ::testing::Test, public ScoreEditSetup {
protected:
    // Two parts: one of two staves and three systems, one of one staff.
    void BuildTwoParts()
    {
        BuildPart(2, 3);
        Step([&] { score.InsertPart(transaction, 1); });
    }
};

TEST_F(ScoreCopies, CloneCarriesTheScoreValuesAndNumbersOnFromTheCounter)
{
    BuildTwoParts();
    score.SetTitle("Title");
    score.SetComposer("Composer");
    score.ApplyDefaultTempo(3, 1, 72);
    score.ApplyParam(0, 1);
    tagETextStyle style = score.GetTextStyles().GetAt(0);
    // The changed height makes the style differ from the defaults, so it is added behind them, at
    // index kETextStyleDefaultCount, where the clone is checked for it.
    style.height = -17;
    score.GetTextStyles().Add(style);
    score.GetVoiceTable().EntryAt(0).SetName("Harp");
    score.GetOutputPairs()[3] = {5, 6};
    score.SetDrumTrackPart(score.GetPart(1));

    CScoreDocumentCore target;
    // Moves the target's counter on first, so that the clone has to continue from a used counter.
    target.NextObjectId();
    const ScoreId before = target.GetLastObjectId();
    std::unique_ptr<CScore> clone = score.Clone(target, nullptr);
    ASSERT_EQ(clone->GetPartCount(), 2u);
    EXPECT_EQ(clone->GetDocument(), &target);
    EXPECT_EQ(clone->GetTitle(), CString("Title"));
    EXPECT_EQ(clone->GetComposer(), CString("Composer"));
    std::int32_t unit = 0, dots = 0, rate = 0;
    clone->GetDefaultTempo(unit, dots, rate);
    EXPECT_EQ((std::vector<std::int32_t>{unit, dots, rate}), (std::vector<std::int32_t>{3, 1, 72}));
    EXPECT_EQ(clone->GetParam(0), 1);
    ASSERT_EQ(clone->GetTextStyles().GetSize(), score.GetTextStyles().GetSize());
    EXPECT_EQ(clone->GetTextStyles().GetAt(kETextStyleDefaultCount).height, -17);
    EXPECT_EQ(clone->GetVoiceTable().GetEntry(0).GetName(), CString("Harp"));
    EXPECT_EQ(clone->GetOutputPairs()[3][0], 0xFFFF) << "output pairs stay with the original";
    // The pointer must be moved to the clone's own second part; copied as it is, it would still
    // lead into the original score.
    EXPECT_EQ(clone->GetDrumTrackPart(), clone->GetPart(1));
    EXPECT_EQ(clone->GetPart(1)->GetNumber(), 1);
    EXPECT_EQ(clone->GetPart(0)->GetSystemManager()->GetStaffCount(), 2u);

    std::size_t count = 0;
    const std::set<ScoreId> ids = ScoreCopiesIds(*clone, count);
    EXPECT_EQ(ids.size(), count) << "no id shared between the parts";
    // Together the two bounds show that the ids were drawn from the target's counter: all lie
    // above its value before the clone and none above its value after it.
    EXPECT_GT(*ids.begin(), before);
    EXPECT_LE(*ids.rbegin(), target.GetLastObjectId());

    // With a part given, only that part is copied. The drum track part was the second one, which
    // is not in this copy, so the pointer has to be null.
    std::unique_ptr<CScore> single = score.Clone(target, score.GetPart(0));
    ASSERT_EQ(single->GetPartCount(), 1u);
    EXPECT_EQ(single->GetPart(0)->GetSystemManager()->GetSystemCount(), 3u);
    EXPECT_EQ(single->GetDrumTrackPart(), nullptr);
}

// A recognized page: its own score without a document, ids from its own
// counters, and a recognition style of 12 points.
std::unique_ptr<CScore> ScoreCopiesPageScore(int styleSize)
{
    auto page = std::make_unique<CScore>();
    CEditTransaction transaction(nullptr, nullptr, nullptr);
    page->InsertPart(transaction, 0);
    CSystemManager& manager = *page->GetPart(0)->GetSystemManager();
    // Gives the page its second system. The join test relies on it: one system of the score and
    // two of the page make three.
    manager.CreateSystem(transaction, 1, true);
    page->GetTextStyles().AddRecognitionStyle(styleSize, false);
    return page;
}

TEST_F(ScoreCopies, PageScoreIntoAnEmptyScoreIsRenumberedFromTheDocument)
{
    // Lifts the document's counter well above its start, so that low ids kept from the page's own
    // counter would not pass the check against before.
    for (int i = 0; i < 50; ++i)
        document.NextObjectId();
    const ScoreId before = document.GetLastObjectId();
    // The first round asks to join the last part, but the score is still empty, so the page's part
    // becomes the first one. Each round needs a new page because appending takes the parts out of
    // it.
    for (bool asNewPart : {false, true}) {
        std::unique_ptr<CScore> page = ScoreCopiesPageScore(12);
        ASSERT_TRUE(score.AppendPageScore(*page, asNewPart));
        EXPECT_EQ(page->GetPartCount(), 0u);
    }
    ASSERT_EQ(score.GetPartCount(), 2u);
    EXPECT_EQ(score.GetPart(0)->GetScore(), &score);
    EXPECT_EQ(score.GetPart(1)->GetNumber(), 1);
    // Both pages brought a 12-point style: it is added once.
    EXPECT_EQ(score.GetTextStyles().GetSize(), kETextStyleDefaultCount + 1);
    std::size_t count = 0;
    const std::set<ScoreId> ids = ScoreCopiesIds(score, count);
    EXPECT_EQ(ids.size(), count);
    EXPECT_GT(*ids.begin(), before);
    // New objects of a joined part draw from the document's counter too.
    const ScoreId last = document.GetLastObjectId();
    CSystem* made = score.GetPart(1)->GetSystemManager()->CreateSystem(transaction, 0, true);
    ASSERT_NE(made, nullptr);
    EXPECT_GT(made->GetObjectId(), last);
}

TEST_F(ScoreCopies, PageScoreJoinsTheLastPartWithIdsOfTheDocument)
{
    BuildPart(1, 1);
    std::unique_ptr<CScore> page = ScoreCopiesPageScore(14);
    ASSERT_TRUE(score.AppendPageScore(*page, false));
    EXPECT_EQ(page->GetPartCount(), 0u);
    ASSERT_EQ(score.GetPartCount(), 1u);
    const CSystemManager& manager = *score.GetPart(0)->GetSystemManager();
    EXPECT_EQ(manager.GetStaffCount(), 1u) << "the like staves are paired";
    ASSERT_EQ(manager.GetSystemCount(), 3u);
    for (std::size_t k = 0; k < manager.GetSystemCount(); ++k) {
        // The systems change owner in the join; one that still pointed to the page's manager would
        // refer to an object that goes away with the page.
        EXPECT_EQ(manager.GetSystem(k)->GetSystemManager(), &manager);
        EXPECT_NE(manager.GetSystem(k)->GetMeasure(0), nullptr);
    }
    EXPECT_EQ(manager.GetSystem(0)->GetEndBarline(), manager.GetSystem(1)->GetStartBarline())
        << "one barline at the seam";
    EXPECT_EQ(score.GetTextStyles().GetSize(), kETextStyleDefaultCount + 1);
    std::size_t count = 0;
    const std::set<ScoreId> ids = ScoreCopiesIds(score, count);
    EXPECT_EQ(ids.size(), count) << "no id shared after the join";
    EXPECT_LE(*ids.rbegin(), document.GetLastObjectId());

    ASSERT_TRUE(score.AppendPageScore(*ScoreCopiesPageScore(14), true));
    EXPECT_EQ(score.GetPartCount(), 2u);
    CScore empty;
    EXPECT_TRUE(score.AppendPageScore(empty, false)) << "a page without parts adds nothing";
    EXPECT_EQ(score.GetPartCount(), 2u);
}

TEST_F(ScoreCopies, TempoFromTheMeterOfTheFirstSystem)
{
    BuildPart(1, 2);
    // Only a numerator of 2 with a denominator of 2 or 0 counts in halves, giving unit 3 at rate
    // 60. The rows 2/4 and 3/2 each change one of the two numbers and must leave unit 4 at rate
    // 100.
    const struct {
        std::int32_t numerator, denominator;
        bool halves;
    } cases[] = {{4, 4, false}, {2, 2, true}, {2, 0, true}, {2, 4, false}, {3, 2, false}};
    CTimeSignatureChunk* meter = nullptr;
    Step([&] { meter = CTimeSignatureChunk::Insert(transaction, System(0), transaction.NextId()); });
    ASSERT_NE(meter, nullptr);
    for (const auto& c : cases) {
        // Each row starts from the same tempo, so a result of the row before cannot pass for the
        // result of this one.
        score.ApplyDefaultTempo(4, 0, 100);
        meter->SetValues(c.numerator, c.denominator, false);
        ASSERT_EQ(meter->GetDenominator(), c.denominator);
        const int steps = history.GetUndoCount();
        score.SetTempoFromTimeSignature(transaction);
        std::int32_t unit = 0, dots = 0, rate = 0;
        score.GetDefaultTempo(unit, dots, rate);
        EXPECT_EQ(unit, c.halves ? 3 : 4) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(rate, c.halves ? 60 : 100) << c.numerator << "/" << c.denominator;
        // A meter that changes nothing must not leave an empty undo step; one that does leaves
        // exactly one, which is undone below to bring back 100.
        EXPECT_EQ(history.GetUndoCount(), steps + (c.halves ? 1 : 0));
        if (c.halves) {
            EXPECT_EQ(history.GetStepNames(57643).front(), CString("Set default tempo"));
            ASSERT_TRUE(history.Undo());
            score.GetDefaultTempo(unit, dots, rate);
            EXPECT_EQ(rate, 100);
        }
    }
    CScore none;
    CEditTransaction direct(nullptr, nullptr, nullptr);
    none.SetTempoFromTimeSignature(direct);
    std::int32_t unit = 0, dots = 0, rate = 0;
    none.GetDefaultTempo(unit, dots, rate);
    EXPECT_EQ(rate, 100);
}

TEST_F(ScoreCopies, ScaledTextSizesUndoExactly)
{
    BuildPart(2, 2);
    tagETextStyle style = score.GetTextStyles().GetAt(0);
    style.height = -20;
    const int added = score.GetTextStyles().Add(style);
    const std::int32_t defaultHeight = score.GetTextStyles().GetAt(1).height;
    // The size is in percent: -20 * 150 / 100 = -30. The change is still in place after the undo
    // and redo, as the next check needs.
    ExpectExactUndoRedo([&] { score.ScaleTextSizes(transaction, 150); });
    EXPECT_EQ(score.GetTextStyles().GetAt(added).height, -30);
    EXPECT_EQ(score.GetTextStyles().GetAt(1).height, defaultHeight) << "the defaults keep their size";
}

TEST_F(ScoreCopies, AnotherScoresStylesAndVoicesMergeAsOneUndoableChange)
{
    BuildPart(1, 1);
    CScore other;
    tagETextStyle style = other.GetTextStyles().GetAt(0);
    style.height = -20;
    other.GetTextStyles().Add(style);
    std::map<int, int> styleMap;
    BOOL added = FALSE;
    ExpectExactUndoRedo([&] { added = score.ReplaceTextStyles(transaction, other.GetTextStyles(), styleMap); });
    EXPECT_TRUE(added);
    // The map leads from an index in the other score's table to the index in this one. The last
    // index of the other table is the style added above.
    EXPECT_EQ(score.GetTextStyles().GetAt(styleMap[other.GetTextStyles().GetSize() - 1]).height, -20);
    EXPECT_EQ(styleMap[0], 0) << "a style both have keeps its index";

    // Equal tables add nothing and record nothing.
    const int steps = history.GetUndoCount();
    std::vector<int> voiceMap;
    Step([&] {
        EXPECT_FALSE(score.ReplaceVoices(transaction, CScore().GetVoiceTable(), voiceMap));
        // The same table as before, but its extra style is now in the score, so this time there is
        // nothing to add.
        EXPECT_FALSE(score.ReplaceTextStyles(transaction, other.GetTextStyles(), styleMap));
    });
    EXPECT_EQ(history.GetUndoCount(), steps);
    ASSERT_FALSE(voiceMap.empty());
    EXPECT_EQ(voiceMap[1], 1);
}

TEST_F(ScoreCopies, PageImageEntriesOverAllParts)
{
    BuildPart(1, 1);
    Step([&] { score.InsertPart(transaction, 1); });
    EXPECT_FALSE(score.HasPageImages());
    EXPECT_TRUE(score.AllPageImagesFound());
    // The result is false because the file is not found, yet the entry is stored: the part then
    // has an image in slot 2, and the checks below read it back.
    EXPECT_FALSE(score.SetPageImage(1, 2, "/nowhere/scan.tif", 3));
    EXPECT_FALSE(score.SetPageImage(5, 0, "/nowhere/scan.tif", 1)) << "no such part";
    EXPECT_TRUE(score.HasPageImages());
    EXPECT_FALSE(score.AllPageImagesFound());
    std::string name;
    int page = -1;
    ASSERT_TRUE(score.GetPart(1)->PageImages().GetInfo(2, name, page));
    EXPECT_EQ(page, 2) << "pages count from 1 here, from 0 in the list";

    // Caches: one per part, sized to its slots, the image slot emptied.
    std::vector<std::vector<CBitmap*>> caches(3);
    // Four bitmaps for a part whose last used slot is 2: the cache is cut to three, slot 2 is
    // emptied and slots 0 and 1 stay. The third cache has no part and is dropped.
    caches[1] = {new CBitmap, new CBitmap, new CBitmap, new CBitmap};
    caches[2] = {new CBitmap};
    score.ResetImageCaches(caches);
    ASSERT_EQ(caches.size(), 2u);
    EXPECT_TRUE(caches[0].empty());
    ASSERT_EQ(caches[1].size(), 3u);
    EXPECT_NE(caches[1][0], nullptr) << "an empty slot keeps what was drawn for it";
    EXPECT_EQ(caches[1][2], nullptr);
    // The caches own their bitmaps through plain pointers, so what the call left in them is freed
    // here; deleting the null in slot 2 does nothing.
    for (auto& cache : caches)
        for (CBitmap* bitmap : cache)
            delete bitmap;
}

} // namespace
} // namespace jx
