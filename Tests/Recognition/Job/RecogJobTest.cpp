/*
 * Runs the recognition job over small pages saved to files and checks what it hands to each page
 * and what it joins into the score. RecogJobRun holds the page list, the score and the questions
 * asked; a test fills the list, calls Run with a step that takes the recognizer's place, then
 * reads the score, questions and statistics. The step gets the page's record from the job and
 * builds a skeleton in the page result of the recognizer's owner. With an empty step the page
 * recognizer itself does the work. Some tests call FillPageInfo or RetryRotated directly to look
 * at one stage alone.
 */
#include "RecogPageFiles.h"

#include "../../Score/Support/TestPartPages.h"
#include "DibOperations.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"
#include "Job/RecogItem.h"
#include "Job/RecogJob.h"
#include "Locator/PageRecognizer.h"
#include "PageResult/PageResult.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Threads/CMProgressThread.h"
#include "base/Logging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace jx {
namespace {

// A run over small one-bit pages with a stand-in for the page recognizer.
class RecogJobRun {
public:
    // Loaded pages of one file, behind a group item when asked.
    void AddPages(int count, bool group = false, int width = 200, int height = 100, int dpi = 300)
    {
        // The group item makes the first page after it start a new part.
        if (group)
            list.AddTail(new CRecogItem("group", 0, new CRecogList));
        std::vector<ImageBuffer*> pages;
        for (int i = 0; i < count; ++i)
            pages.push_back(RecogPageFiles::MakeBilevel(width, height, dpi));
        // The counter gives each call a file name of its own, p0.tif, p1.tif and so on; with one
        // name a second call would overwrite pages that are already in the list. Tests that
        // compare names rely on this numbering.
        const std::string path = files.Save(QString("p%1.tif").arg(m_nFiles++), pages);
        // ASSERT macros return from this helper only, which is why it must stay void: after a
        // failure here the test itself goes on with a shorter list.
        ASSERT_FALSE(path.empty());
        // Pages are counted from 1 within their file, as the records and the questions count them.
        for (int i = 1; i <= count; ++i) {
            auto* item = new CRecogItem(CString(path.c_str()), i);
            ASSERT_TRUE(item->LoadImages(true));
            list.AddTail(item);
        }
    }

    // The run inline, on threads; each page by the step. The result of Run.
    int Run(int threads, CRecogJob::PageStep step, int answer = 1)
    {
        CRecogJob job(score, &list, nullptr,
                      [this, answer](const CString& text, const CString& caption) {
                          // A question may come from any of the run's threads, so the list of
                          // questions is filled under the lock.
                          std::lock_guard<std::mutex> hold(lock);
                          questions.push_back(std::string(text) + "|" + std::string(caption));
                          // The same answer to each question: 1 leaves the failed page out and
                          // goes on, 2 cancels the run.
                          return answer;
                      },
                      pages);
        job.SetThreadCount(threads);
        job.SetPageStep(std::move(step));
        CMProgressThread runner(threads, 1, [&](CMProgressThread* self, void*) { return job.Run(self); }, nullptr);
        const int result = runner.ExecuteInline();
        // The runner and the job end with this method, so the flag and the statistics are copied
        // out for the test to read.
        cancelled = runner.m_bCancelled;
        job.SumStatistics(statistics);
        return result;
    }

    RecogPageFiles files;
    CRecogList list;
    CScore score;
    test::CTestPartPages pages;
    std::mutex lock;
    std::vector<std::string> questions;
    bool cancelled = false;
    TRecogStatistics statistics;

private:
    int m_nFiles = 0;
};

// A page result's part made from the step: a system of one stave.
int RecogJobOneStave(CPageRecognizer& recognizer, TRecogPageInfo& record)
{
    // The step must build in this page result and no other: it is the one the job joins into the
    // score after the step returns.
    CPageResult* page = recognizer.GetOwner()->pageResult;
    auto staves = std::make_unique<TStaveList>();
    TStaveInfo& stave = staves->staves[0];
    staves->count = 1;
    stave.spacing = 20;
    stave.columnCount = 1;
    stave.columns[0].lineCount = 5;
    // Lines at 20, 40, 60, 80 and 100, in keeping with the spacing of 20 set above.
    for (int i = 0; i < 5; ++i)
        stave.columns[0].y[static_cast<std::size_t>(i)] = 20 + 20 * i;
    CPageFormat format;
    // The skeleton is built between BeginPage and EndPage, from the record the job filled.
    page->BeginPage(&record, record.page, format, 300);
    page->BuildSkeleton(*staves);
    page->EndPage();
    // 1 reports the page as recognized; 0 would make it a failed page or, with a skew set, one to
    // be turned and tried again.
    return 1;
}

TEST(RecogJobTest, OnePageOnEightThreads)
{
    RecogJobRun run;
    run.AddPages(1, true);
    // Atomic because the step may run on a thread other than the test's.
    std::atomic<int> calls{0};
    EXPECT_EQ(run.Run(8, [&](CPageRecognizer& recognizer, TRecogPageInfo& record, CProgressInterface*) {
        ++calls;
        return RecogJobOneStave(recognizer, record);
    }), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(run.score.GetPartCount(), 1u);
    EXPECT_TRUE(run.questions.empty());
    EXPECT_EQ(run.statistics.pages, 1);
    EXPECT_EQ(run.statistics.systems, 1);
    // The page's images went once it was recognized, its text page too.
    auto* item = static_cast<CRecogItem*>(run.list.GetTail());
    // The list keeps its items after the run, so freed images show as null here rather than as a
    // missing item.
    EXPECT_EQ(item->m_bilevel.GetImage(), nullptr);
    EXPECT_FALSE(item->m_textPage.IsValid());
}

TEST(RecogJobTest, PagesAfterAGroupOrAnUnloadedPageStartANewPart)
{
    RecogJobRun run;
    run.AddPages(2, true);
    // This item is never loaded and its file does not exist: it yields no page, but it parts the
    // pages before it from the one after it.
    run.list.AddTail(new CRecogItem("missing.tif", 1));
    run.AddPages(1);
    std::vector<int> newParts;
    ASSERT_EQ(run.Run(1, [&](CPageRecognizer& recognizer, TRecogPageInfo& record, CProgressInterface*) {
        newParts.push_back(record.newPart);
        EXPECT_EQ(record.preset, 4);
        EXPECT_EQ(record.recognizeText, 1);
        EXPECT_EQ(recognizer.GetOwner()->pageResult->IsNewPart(), record.newPart != 0);
        return RecogJobOneStave(recognizer, record);
    }), 1);
    // The first page follows the group, the second follows a page, the third follows the item
    // without a page: 1, 0, 1, and so two parts.
    EXPECT_EQ(newParts, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(run.score.GetPartCount(), 2u);
}

TEST(RecogJobTest, PagesReadWithoutTheirFormsAreConvertedByTheThreadThatTakesThem)
{
    // Four one-bit pages only read, as the document reads its list, and a
    // four-bit page before the third, which is passed over: the third
    // starts a part.
    RecogJobRun run;
    std::vector<ImageBuffer*> images;
    // Widths of 200, 208, 216 and 224 make the pages distinct, so that a page converted from
    // another one's image would show in the comparison of bytes.
    for (int k = 0; k < 4; ++k)
        images.push_back(RecogPageFiles::MakeBilevel(200 + 8 * k, 100, 300));
    const std::string path = run.files.Save("read.tif", images);
    const std::string four = run.files.Save("four.bmp", {RecogPageFiles::MakeOfKind(kImageGrey4, 64, 48)}, kBmpFormat);
    ASSERT_FALSE(path.empty());
    ASSERT_FALSE(four.empty());
    for (const auto& [file, page] : std::vector<std::pair<std::string, int>>{
             {path, 1}, {path, 2}, {four, 1}, {path, 3}, {path, 4}}) {
        auto* item = new CRecogItem(CString(file.c_str()), page);
        ASSERT_TRUE(item->LoadImages(false));
        // Loading succeeds for the four-bit file too, but it leaves no page to recognize; only the
        // one-bit pages hold one.
        EXPECT_EQ(item->HoldsPage(), file == path);
        // No grey page yet: the step must find one all the same, made by the thread that took the
        // page.
        EXPECT_EQ(item->m_grey.GetImage(), nullptr);
        run.list.AddTail(item);
    }
    struct Seen {
        int newPart = -1;
        std::vector<BYTE> grey;
    };
    std::mutex seenLock;
    // Kept by page number, because four threads finish in no fixed order.
    std::map<int, Seen> seen;
    ASSERT_EQ(run.Run(4, [&](CPageRecognizer& recognizer, TRecogPageInfo& record, CProgressInterface*) {
        EXPECT_NE(record.textPage, nullptr);
        const ImageBuffer* grey = record.greyPage;
        const BYTE* bytes = ImageGetBits(grey);
        std::lock_guard<std::mutex> hold(seenLock);
        // The bytes are copied, as the job frees the images once the page is done and a kept
        // pointer would dangle. Stride times height takes in the padding of the rows.
        seen[record.page] = {record.newPart,
                             std::vector<BYTE>(bytes, bytes + static_cast<std::size_t>(ImageGetStride(grey))
                                                                  * ImageGetHeight(grey))};
        return RecogJobOneStave(recognizer, record);
    }), 1);
    EXPECT_TRUE(run.questions.empty());
    EXPECT_EQ(run.score.GetPartCount(), 2u);
    // Asserted before the loop, where indexing the map would quietly add an empty entry for a page
    // that was never seen.
    ASSERT_EQ(seen.size(), 4u);
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        // Page 1 does not ask for a new part either, as no group or passed-over item stands before
        // it. Pages 1 and 2 make the first part, 3 and 4 the second.
        EXPECT_EQ(seen[page].newPart, page == 3 ? 1 : 0);
        // The grey page as one loaded whole before the run would be.
        CRecogItem whole(CString(path.c_str()), page);
        ASSERT_TRUE(whole.LoadImages(true));
        const ImageBuffer* grey = whole.m_grey.GetImage();
        const BYTE* bytes = ImageGetBits(grey);
        EXPECT_EQ(seen[page].grey,
                  std::vector<BYTE>(bytes, bytes + static_cast<std::size_t>(ImageGetStride(grey)) * ImageGetHeight(grey)));
    }
}

TEST(RecogJobTest, HeavierPagesGoFirstAndAreJoinedInListOrder)
{
    // Uncoded pages weigh what their rows do, so they grow with their
    // widths; the colour page is the heaviest. Equal pages keep their
    // order. One was read before the run, as the dialog reads a page.
    RecogJobRun run;
    std::vector<std::string> files;
    for (const int width : {200, 400, 240, 400}) {
        // Saved without compression, so that the weight follows from the width: a one-bit row of
        // 400 pixels takes 50 bytes, one of 200 takes 25. Compressed, the weight would depend on
        // what is drawn.
        files.push_back(run.files.Save(QString("p%1.tif").arg(files.size()),
                                       {RecogPageFiles::MakeBilevel(width, 100, 300)}, kTiffUncompressed));
    }
    files.push_back(run.files.Save("colour.bmp", {RecogPageFiles::MakeOfKind(kImageColour, 64, 48)}, kBmpFormat));
    for (const std::string& file : files) {
        ASSERT_FALSE(file.empty());
        run.list.AddTail(new CRecogItem(CString(file.c_str()), 1));
    }
    // Only p0.tif is read beforehand. It has to be weighed like the unread ones and, as the
    // lightest, still go last.
    ASSERT_TRUE(static_cast<CRecogItem*>(run.list.GetHead())->LoadImages(false));
    // Cuts the directory off, so that the lists below do not depend on where the files were saved.
    // A path without a slash stays whole, since npos + 1 is 0.
    auto name = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
    std::vector<std::string> handedOut;
    // On one thread the order of the steps is the order of the hand-out, and the vector needs no
    // lock.
    ASSERT_EQ(run.Run(1, [&](CPageRecognizer& recognizer, TRecogPageInfo& record, CProgressInterface*) {
        handedOut.push_back(name(record.fileName));
        return RecogJobOneStave(recognizer, record);
    }), 1);
    // The colour page, then p1 and p3, both 400 wide and so in list order, then p2 with 240 and p0
    // with 200.
    EXPECT_EQ(handedOut, (std::vector<std::string>{"colour.bmp", "p1.tif", "p3.tif", "p2.tif", "p0.tif"}));
    ASSERT_EQ(run.score.GetPartCount(), 1u);
    const CPageImageList& images = run.score.GetPart(0)->PageImages();
    std::vector<std::string> joined;
    // The slots of the part's page images show the order of joining, which must follow the list
    // and not the hand-out.
    for (int slot = 0; slot < images.GetSize(); ++slot) {
        std::string file;
        int page = 0;
        ASSERT_TRUE(images.GetInfo(slot, file, page));
        joined.push_back(name(file));
    }
    EXPECT_EQ(joined, (std::vector<std::string>{"p0.tif", "p1.tif", "p2.tif", "p3.tif", "colour.bmp"}));
}

TEST(RecogJobTest, APageIsDecodedWhenAThreadTakesItAndFreedWhenDone)
{
    // Eight pages of one file on two threads: while a page is recognized
    // no page but the two being worked on holds an image, and none does
    // after the run. The file loses its last two pages after the list was
    // read: they fail when they are taken, the others are recognized.
    RecogJobRun run;
    auto pagesOf = [](int count) {
        std::vector<ImageBuffer*> images;
        for (int k = 0; k < count; ++k)
            images.push_back(RecogPageFiles::MakeBilevel(200 + 8 * k, 100, 300));
        return images;
    };
    const std::string path = run.files.Save("pages.tif", pagesOf(8));
    ASSERT_FALSE(path.empty());
    std::vector<CRecogItem*> items;
    for (int page = 1; page <= 8; ++page) {
        // The test keeps the pointers beside the list to look into the items during and after the
        // run; the items have to stay alive until the last check.
        items.push_back(new CRecogItem(CString(path.c_str()), page));
        run.list.AddTail(items.back());
    }
    // Has to come before the file is saved again: the facts then still tell of eight pages, and
    // pages 7 and 8 reach the threads.
    ReadPageFacts(items);
    ASSERT_TRUE(std::all_of(items.begin(), items.end(), [](const CRecogItem* item) { return item->HasFacts(); }));
    // The path must be the same, or the items would go on reading the old file with all its pages.
    ASSERT_EQ(run.files.Save("pages.tif", pagesOf(6)), path);
    // Any form of the page counts: as loaded, one-bit, grey or text page.
    auto holds = [](const CRecogItem* item) {
        return item->m_loaded.GetImage() != nullptr || item->m_bilevel.GetImage() != nullptr
               || item->m_grey.GetImage() != nullptr || item->m_textPage.IsValid();
    };
    std::mutex seenLock;
    std::size_t mostHeld = 0;
    std::vector<int> recognized;
    ASSERT_EQ(run.Run(2, [&](CPageRecognizer& recognizer, TRecogPageInfo& record, CProgressInterface*) {
        // Held for the whole step, so the counts are taken one at a time; the other thread may
        // meanwhile have decoded its own page, which makes two at most.
        std::lock_guard<std::mutex> hold(seenLock);
        mostHeld = std::max<std::size_t>(mostHeld, std::count_if(items.begin(), items.end(), holds));
        recognized.push_back(record.page);
        return RecogJobOneStave(recognizer, record);
    }), 1);
    EXPECT_LE(mostHeld, 2u);
    // The page in the step holds its images at that moment. A count of 0 would mean that the check
    // looks at the wrong fields and proves nothing.
    EXPECT_GE(mostHeld, 1u);
    EXPECT_EQ(std::count_if(items.begin(), items.end(), holds), 0);
    // Two threads finish in any order, so the page numbers are sorted before they are compared.
    std::sort(recognized.begin(), recognized.end());
    EXPECT_EQ(recognized, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // One question each for pages 7 and 8; the answer 1 lets the run go on.
    EXPECT_EQ(run.questions.size(), 2u);
}

TEST(RecogJobTest, ASkewedPageIsTurnedAndTriedOnceMoreWithItsPageResult)
{
    RecogJobRun run;
    run.AddPages(1, true);
    // The steps run on one thread, so the tests of this kind fill plain vectors without a lock.
    std::vector<int> skewTests;
    std::vector<CPageResult*> results;
    ASSERT_EQ(run.Run(1, [&](CPageRecognizer& recognizer, TRecogPageInfo& record, CProgressInterface*) {
        skewTests.push_back(record.skewTest);
        results.push_back(recognizer.GetOwner()->pageResult);
        if (record.skewTest) {
            // A skew together with the result 0 asks for a turn; 0 without a skew is a plain
            // failure. The second call comes with skewTest 0, so a page is not turned again and
            // again.
            record.skew = 95;
            return 0;
        }
        return RecogJobOneStave(recognizer, record);
    }), 1);
    EXPECT_EQ(skewTests, (std::vector<int>{1, 0}));
    ASSERT_EQ(results.size(), 2u);
    // The retry works in the same page result as the first try, not in a new one.
    EXPECT_EQ(results[0], results[1]);
    EXPECT_TRUE(run.questions.empty());
}

TEST(RecogJobTest, TheRetryTurnsByTheSkewAngle)
{
    RecogJobRun run;
    run.AddPages(1);
    CRecogItem& item = *static_cast<CRecogItem*>(run.list.GetHead());
    CGear expected;
    // Copied before the retry, which turns the item's own image.
    ASSERT_EQ(expected.CopyFrom(item.m_bilevel), 0);
    // A skew of 95 stands for one row in 95 columns: atan(1 / 95) is about 0.603 degrees, turned
    // back by the minus sign.
    ASSERT_EQ(expected.Rotate(-std::atan(1 / 95.0) * 57.29577950560105, false), 0);
    CRecogJob job(run.score, &run.list, nullptr, {}, run.pages);
    TRecogPageInfo record{};
    TRecogThreadContext context;
    record.item = &item;
    ASSERT_TRUE(job.RetryRotated(record, context, 95));
    const ImageBuffer* turned = item.m_bilevel.GetImage();
    // Equal heights come first, so that the byte count taken from one image fits the other as
    // well.
    ASSERT_EQ(ImageGetHeight(turned), ImageGetHeight(expected.GetImage()));
    const std::size_t bytes = static_cast<std::size_t>(ImageGetStride(turned)) * ImageGetHeight(turned);
    EXPECT_EQ(std::memcmp(ImageGetBits(turned), ImageGetBits(expected.GetImage()), bytes), 0);
    // The record must point at the header of the turned image; a pointer from before the turn
    // would describe the old page.
    EXPECT_EQ(record.bilevelHeader, item.m_bilevel.GetDIBHeader());
    // The grey page turns with it; only the corners the turn opens differ,
    // where the grey page takes the shade of ink.
    ImageBuffer expectedGrey{};
    ASSERT_EQ(ImageBilevelToGrey(&expectedGrey, expected.GetImage()), kImageOk);
    const ImageBuffer* grey = record.greyPage;
    ASSERT_EQ(grey, item.m_grey.GetImage());
    ASSERT_EQ(ImageGetWidth(grey), ImageGetWidth(&expectedGrey));
    ASSERT_EQ(ImageGetHeight(grey), ImageGetHeight(&expectedGrey));
    int opened = 0, wrong = 0;
    for (int y = 0; y < ImageGetHeight(grey); ++y)
        for (int x = 0; x < ImageGetWidth(grey); ++x) {
            const BYTE got = ImageGetRow(grey, y)[x], want = ImageGetRow(&expectedGrey, y)[x];
            // Expected 0 and found 255 is a corner opened by the turn. Each other difference
            // counts as wrong.
            opened += got != want && want == 0 && got == 255;
            wrong += got != want && !(want == 0 && got == 255);
        }
    EXPECT_EQ(wrong, 0);
    // The turn moves the page's ends by about 200 / 95 = 2 rows, so some corner must open; none
    // would mean that the grey page was not turned by the grey turn.
    EXPECT_GT(opened, 0);
    ImageRelease(&expectedGrey);
    // Without an item there is nothing to turn, and the retry reports failure.
    record.item = nullptr;
    EXPECT_FALSE(job.RetryRotated(record, context, 95));
}

TEST(RecogJobTest, AFailedPageIsLeftOutOrCancelsTheRun)
{
    for (int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        RecogJobRun run;
        run.AddPages(2, true);
        const int result = run.Run(1, [&](CPageRecognizer& recognizer, TRecogPageInfo& record, CProgressInterface*) {
            // Page 1 fails without a skew, so it is not tried again; page 2 would succeed if the
            // run gets to it.
            return record.page == 1 ? 0 : RecogJobOneStave(recognizer, record);
        }, answer);
        // One question for either answer. After 2 the run ends with result 0 and joins nothing;
        // after 1 page 2 makes the only part.
        ASSERT_EQ(run.questions.size(), 1u);
        EXPECT_EQ(run.questions[0], "Recognition failed for page p0.tif, p. 1|WARNING");
        EXPECT_EQ(result, answer == 1 ? 1 : 0);
        EXPECT_EQ(run.cancelled, answer == 2);
        EXPECT_EQ(run.score.GetPartCount(), answer == 1 ? 1u : 0u);
    }
}

TEST(RecogJobTest, AFailedRetryFailsThePage)
{
    RecogJobRun run;
    run.AddPages(1, true);
    int calls = 0;
    EXPECT_EQ(run.Run(1, [&](CPageRecognizer&, TRecogPageInfo& record, CProgressInterface*) {
        ++calls;
        // The skew asks for a retry, which fails for want of an item. The step is therefore not
        // called a second time, and with no page recognized the run's result is 0.
        record.skew = 40;
        record.item = nullptr;   // nothing left to turn
        return 0;
    }), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(run.questions.size(), 1u);
}

TEST(RecogJobTest, PagesTooLargeOrWithoutResolutionAreHandledAtHandOut)
{
    RecogJobRun run;
    // 40,000 pixels wide but only 16 high: the width alone makes it too large.
    run.AddPages(1, false, 40000, 16);
    run.AddPages(1);
    auto* unmeasured = static_cast<CRecogItem*>(run.list.GetTail());
    // The file was saved with a resolution, so it is taken out of the loaded header. The job has
    // to cope with it before the step sees the record.
    unmeasured->m_bilevel.GetDIBHeader()->biXPelsPerMeter = 0;
    unmeasured->m_bilevel.GetDIBHeader()->biYPelsPerMeter = 0;
    std::vector<int> widths;
    ASSERT_EQ(run.Run(1, [&](CPageRecognizer& recognizer, TRecogPageInfo& record, CProgressInterface*) {
        widths.push_back(record.bilevelHeader->biWidth);
        EXPECT_EQ(CPageRecognizer::ResolutionOf(*record.bilevelHeader), 300);
        return RecogJobOneStave(recognizer, record);
    }), 1);
    EXPECT_EQ(widths, (std::vector<int>{200})) << "the page of 40,000 pixels is passed over";
}

TEST(RecogJobTest, EmptyBlackAndOddPagesEndCleanlyOnThePageRecognizer)
{
    RecogJobRun run;
    // 2480 by 3508 pixels is an A4 page at 300 dpi.
    const std::string empty = run.files.Save("empty.tif", {RecogPageFiles::MakeFilled(2480, 3508, false)});
    const std::string black = run.files.Save("black.tif", {RecogPageFiles::MakeFilled(2480, 3508, true)});
    const std::string wide = run.files.Save("wide.tif", {RecogPageFiles::MakeFilled(40000, 64, false)});
    for (const std::string& path : {empty, black, wide}) {
        auto* item = new CRecogItem(CString(path.c_str()), 1);
        ASSERT_TRUE(item->LoadImages(true));
        run.list.AddTail(item);
    }
    run.AddPages(1, false, 800, 600);
    auto* unmeasured = static_cast<CRecogItem*>(run.list.GetTail());
    unmeasured->m_bilevel.GetDIBHeader()->biXPelsPerMeter = 0;
    unmeasured->m_bilevel.GetDIBHeader()->biYPelsPerMeter = 0;
    // Every page ends, recognized or failed with a question; the wide one
    // is passed over at hand-out.
    const int result = run.Run(2, {});
    // The empty, the black and the 800 by 600 page each add either a question or a recognized
    // page, which makes three; the wide page adds neither.
    EXPECT_EQ(run.questions.size() + static_cast<std::size_t>(run.statistics.pages), 3u);
    // One recognized page is enough for a result of 1, and all of them go to one part, as no group
    // or unloaded item stands between them.
    EXPECT_EQ(result, run.statistics.pages > 0 ? 1 : 0);
    EXPECT_EQ(run.score.GetPartCount(), run.statistics.pages > 0 ? 1u : 0u);
}

// An A4 page at 300 dpi with staves of spacing 12 (lines two rows thick)
// drawn down from row 60, ink on paper or, inverted, paper on ink.
ImageBuffer* RecogJobStavePage(int staves, bool inverted)
{
    ImageBuffer* image = RecogPageFiles::MakeFilled(2480, 3508, inverted);
    for (int k = 0; k < staves; ++k)
        for (int line = 0; line < 5; ++line)
            for (int row = 0; row < 2; ++row) {
                // Staves begin 92 rows apart. The 37th starts at row 60 + 36 * 92 = 3372 and its
                // last line ends at row 3421, within the 3508 rows; a 38th would run past the end.
                BYTE* bytes = ImageGetRow(image, 60 + k * 92 + line * 12 + row);
                // Bytes 25 to 284 of the 310 in a row, which is pixels 200 to 2279 and leaves a
                // margin on both sides. Flipping the bits draws the line on either background.
                for (int b = 25; b < 285; ++b)
                    bytes[b] = static_cast<BYTE>(~bytes[b]);
            }
    return image;
}

TEST(RecogJobTest, PagesThatFailOrLoseStavesSayWhyInTheLog)
{
    // systems 0: the page fails (a question and a log line); an inverted
    // page is read as paper on ink and goes through like the plain one.
    const struct {
        const char* name;
        int staves;
        bool inverted;
        int systems;
        const char* log;
    } cases[] = {
        {"no staves", 0, false, 0, "Recognition of page 1 failed."},
        {"all black", 0, true, 0, "Recognition of page 1 failed."},
        {"inverted", 8, true, 8, ""},
        {"37 staves", 37, false, 36, "Page 1: This version recognize up to 36 staves on page."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecogJobRun run;
        const std::string path = run.files.Save("page.tif", {RecogJobStavePage(c.staves, c.inverted)});
        auto* item = new CRecogItem(CString(path.c_str()), 1);
        ASSERT_TRUE(item->LoadImages(true));
        run.list.AddTail(item);
        LoggingSettings settings;
        // The log goes to the error stream, the one the test captures around the run.
        settings.destinations = LOG_TO_STDERR;
        ApplyLoggingSettings(settings);
        ::testing::internal::CaptureStderr();
        run.Run(1, {});
        const std::string log = ::testing::internal::GetCapturedStderr();
        // Puts the logging back, so that neither the next case nor a later test runs with these
        // settings.
        ResetLogging();
        EXPECT_EQ(run.statistics.pages, c.systems > 0 ? 1 : 0);
        // Each stave drawn makes a system of its own, so 37 staves give the 36 that are kept.
        EXPECT_EQ(run.statistics.systems, c.systems);
        EXPECT_EQ(run.questions.size(), c.systems > 0 ? 0u : 1u);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
}

TEST(RecogJobTest, LowResolutionPagesWiderThanLetterAreScaled)
{
    RecogJobRun run;
    // 612 pixels at 72 dpi are exactly 8.5 inches; the second page, with 500, is about 6.9 inches
    // wide.
    run.AddPages(1, false, 612, 792, 72);
    run.AddPages(1, false, 500, 792, 72);
    CRecogJob job(run.score, &run.list, nullptr, {}, run.pages);
    TRecogThreadContext context;
    TRecogPageInfo record{};
    record.item = static_cast<CRecogItem*>(run.list.GetHead());
    ASSERT_TRUE(job.FillPageInfo(record, context));
    // 2952 pixels per metre is 75 dpi, 75 / 0.0254 = 2952.8, with the fraction cut off.
    EXPECT_EQ(record.bilevelHeader->biXPelsPerMeter, 2952);
    EXPECT_EQ(record.bilevelHeader->biYPelsPerMeter, 2952);
    // The thread's context must follow the record to the scaled page, or the two would describe
    // different images.
    EXPECT_EQ(context.bilevelHeader, record.bilevelHeader);
    record.item = static_cast<CRecogItem*>(run.list.GetTail());
    ASSERT_TRUE(job.FillPageInfo(record, context));
    EXPECT_EQ(ExactPixelsPerMetre(record.bilevelHeader->biXPelsPerMeter), DpiToPixelsPerMetre(72))
        << "a page under 8.5 inches keeps its resolution";
}

TEST(RecogJobTest, PaperClassesOfTheLargestPage)
{
    const struct {
        double width, height;
        int paperClass, landscape;
    } cases[] = {{8.5, 11, 0, 0}, {11, 8.5, 0, 1}, {8.27, 11.69, 1, 0}, {8.5, 14, 2, 0}, {11, 17, 3, 0}};
    RecogJobRun run;
    run.AddPages(1);
    CRecogJob job(run.score, &run.list, nullptr, {}, run.pages);
    for (const auto& c : cases) {
        // The paper class comes from the largest page size of the list, in inches. It is set by
        // hand here, while the page itself stays 200 by 100 pixels.
        run.list.m_dMaxWidth = c.width;
        run.list.m_dMaxHeight = c.height;
        // A new record for each case, so that no class or orientation is left over from the one
        // before.
        TRecogPageInfo record{};
        TRecogThreadContext context;
        record.item = static_cast<CRecogItem*>(run.list.GetHead());
        // The sizes are Letter, Letter on its side, A4, Legal and Tabloid. Letter gives class 0
        // both ways up; only the landscape flag tells them apart.
        ASSERT_TRUE(job.FillPageInfo(record, context));
        EXPECT_EQ(record.paperClass, c.paperClass) << c.width << " x " << c.height;
        EXPECT_EQ(record.landscape, c.landscape) << c.width << " x " << c.height;
    }
}

TEST(RecogJobTest, ResolutionFromPixelsPerMetre)
{
    const struct {
        LONG perMetre;
        int dpi;
    } cases[] = {{11811, 300}, {0, 300}, {11700, 300}, {23622, 600}, {2952, 74}};
    for (const auto& c : cases) {
        BITMAPINFOHEADER header{};
        header.biXPelsPerMeter = header.biYPelsPerMeter = c.perMetre;
        // No resolution counts as 300. 11700 per metre is 297.2 dpi and is taken for 300, while
        // 2952 is 74.98 dpi and is cut to 74, not rounded to 75.
        EXPECT_EQ(CPageRecognizer::ResolutionOf(header), c.dpi) << c.perMetre;
    }
}

TEST(RecogJobTest, StatisticsAddTheCountsOfEqualSystems)
{
    RecogJobRun run;
    run.AddPages(3, true);
    // Pages with systems of 5, 3 and 5 staves.
    ASSERT_EQ(run.Run(1, [&](CPageRecognizer& recognizer, TRecogPageInfo& record, CProgressInterface*) {
        const int count = record.page == 2 ? 3 : 5;
        auto staves = std::make_unique<TStaveList>();
        staves->count = count;
        for (int i = 0; i < count; ++i) {
            TStaveInfo& stave = staves->staves[static_cast<std::size_t>(i)];
            stave.spacing = 10;
            stave.columnCount = 1;
            stave.columns[0].lineCount = 5;
            for (int l = 0; l < 5; ++l)
                stave.columns[0].y[static_cast<std::size_t>(l)] = 100 * i + 10 * l;
            // Joins each stave to the next, and the last one to none, so that a page makes one
            // system of 5 or 3 staves rather than as many systems of one.
            if (i + 1 < count)
                stave.joinFlags = 4;
        }
        CPageResult* page = recognizer.GetOwner()->pageResult;
        page->BeginPage(&record, record.page, CPageFormat(), 300);
        page->BuildSkeleton(*staves);
        page->EndPage();
        return 1;
    }), 1);
    EXPECT_EQ(run.statistics.systems, 3);
    EXPECT_EQ(run.statistics.pages, 3);
    EXPECT_EQ(run.statistics.largest, 5);
    // Pages 1 and 3 share the largest size, 5 staves, so it is counted twice; the 3 staves of page
    // 2 are counted once.
    EXPECT_EQ(run.statistics.largestCount, 2);
    EXPECT_EQ(run.statistics.smallest, 3);
    EXPECT_EQ(run.statistics.smallestCount, 1);
}

} // namespace
} // namespace jx
