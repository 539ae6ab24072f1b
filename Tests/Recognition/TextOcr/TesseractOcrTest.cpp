/*
 * Runs the real Tesseract library on pages drawn with Qt and checks both what is read and which
 * library instance reads it. The suite draws one page and starts one engine that its tests share;
 * each test points a fresh page record at that page and asks for an area in page pixels. Results
 * pile up in the shared engine, so the tests look at the last entries or clear the characters
 * first. Further tests start engines on other threads to check that instances are lent, shared or
 * kept apart as the threads require.
 */
#include "TextOcr/TesseractOcr.h"

#include "Job/RecogPageInfo.h"
#include "TextOcr/JXPix.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>

namespace jx {
namespace {

struct TessText {
    const char* text;
    int x, y;   // the top-left of the text's cell
};

// A grey page with the texts in a 40-pixel sans-serif face.
Pix* TessRenderPage(int width, int height, std::initializer_list<TessText> texts)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(255);
    {
        // The painter's block ends before the pixels are read, so that painting on the image is
        // finished by then.
        QPainter painter(&image);
        QFont font("DejaVu Sans");
        font.setPixelSize(40);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (const TessText& t : texts)
            painter.drawText(QRect(t.x, t.y, width, 60), Qt::AlignLeft | Qt::AlignTop, t.text);
    }
    // The Pix passes to the caller, who has to release it; the tests hand it to a JXPix.
    Pix* pix = pixCreate(width, height, 8);
    pixSetResolution(pix, 300, 300);
    for (int y = 0; y < height; ++y) {
        const uchar* row = image.constScanLine(y);
        l_uint32* line = pixGetData(pix) + y * pixGetWpl(pix);
        // Leptonica packs pixels into 32-bit words from the most significant byte down. On a
        // little-endian machine a plain copy of the row would swap the pixels within each word, so
        // each byte goes through the macro.
        for (int x = 0; x < width; ++x)
            SET_DATA_BYTE(line, x, row[x]);
    }
    return pix;
}

// One engine for the suite: the library is slow to start under the
// sanitizers.
class TesseractOcrTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_engine = new CTesseractOcr(MELVANE_TESSDATA, nullptr, true);
        // The tests below address these texts by fixed areas, so moving one here means moving its
        // area there. The wide gaps keep an area from touching its neighbours.
        s_page.Reset(TessRenderPage(900, 700, {{"Allegro", 2, 0},
                                               {"poco rit.", 300, 150},
                                               {"Andante", 300, 400},
                                               {"7", 50, 600},
                                               {"0", 150, 600},
                                               {"Oboe", 250, 600},
                                               {"12", 450, 600}}));
    }
    static void TearDownTestSuite()
    {
        delete s_engine;
        s_engine = nullptr;
        s_page.Reset();
    }
    void SetUp() override
    {
        // Without usable language data the tests are skipped rather than failed.
        if (!s_engine->IsReady())
            GTEST_SKIP() << "Tesseract does not start with the data in " << MELVANE_TESSDATA;
        m_record.textPage = s_page.Get();
    }
    // The engine's characters from a fresh start.
    int ReadNumber(const CRect& area)
    {
        // The number comes from the first character, so characters left by an earlier test must go
        // before the area is read.
        s_engine->GetChars().clear();
        return s_engine->RecognizeNumber(m_record, area);
    }

    static CTesseractOcr* s_engine;
    static JXPix s_page;
    TRecogPageInfo m_record{};
};

CTesseractOcr* TesseractOcrTest::s_engine = nullptr;
JXPix TesseractOcrTest::s_page;

TEST_F(TesseractOcrTest, TheLibraryRunsOnTheEnginesThread)
{
    if (std::getenv("OMP_THREAD_LIMIT") != nullptr)
        GTEST_SKIP() << "OMP_THREAD_LIMIT is set outside";
    using GetLevels = int (*)();
    // The function is looked up in the running process, so the test needs no OpenMP of its own at
    // build time. A null result means that no OpenMP runtime is loaded.
    auto get = reinterpret_cast<GetLevels>(dlsym(RTLD_DEFAULT, "omp_get_max_active_levels"));
    ASSERT_NE(get, nullptr) << "the library runs on OpenMP";
    // Zero active levels make every parallel region run on a single thread. The suite's engine was
    // started on this thread, so the limit must already hold here.
    EXPECT_EQ(get(), 0);
    // OpenMP keeps the setting per thread: a recognition thread that starts
    // its own engine must be limited as well, not only the first one.
    int levelsBefore = -1, levelsAfter = -1;
    // The thread only stores what it sees, and the checks follow after the join. The starting
    // value of -1 differs from both expected results, so a value never written fails the test.
    std::thread worker([&] {
        levelsBefore = get();
        const CTesseractOcr engine(MELVANE_TESSDATA, nullptr, true);
        levelsAfter = get();
    });
    worker.join();
    EXPECT_GT(levelsBefore, 0) << "a new thread starts with OpenMP's own setting";
    EXPECT_EQ(levelsAfter, 0);
}

TEST_F(TesseractOcrTest, ASharedInstanceGivenBackIsLentToTheNextThreadAndLimitedThere)
{
    if (std::getenv("OMP_THREAD_LIMIT") != nullptr)
        GTEST_SKIP() << "OMP_THREAD_LIMIT is set outside";
    using GetLevels = int (*)();
    auto get = reinterpret_cast<GetLevels>(dlsym(RTLD_DEFAULT, "omp_get_max_active_levels"));
    ASSERT_NE(get, nullptr) << "the library runs on OpenMP";
    const void* lent[2] = {};
    int levels = -1;
    for (int i = 0; i < 2; ++i)
        std::thread([&, i] {
            // The lease ends with the thread's function, and the join lets the second thread start
            // only after that. The instance is therefore free again when it is asked for the
            // second time.
            const auto lease = tesseract_ocr::RecognitionAPI::BorrowShared(MELVANE_TESSDATA, true);
            lent[i] = &*lease;
            levels = get();
        }).join();
    // The addresses are only compared; the leases behind them have ended.
    EXPECT_EQ(lent[0], lent[1]);
    EXPECT_EQ(levels, 0) << "the second thread runs the instance the first one started";
}

TEST_F(TesseractOcrTest, EnginesOfOneThreadShareTheLibrary)
{
    // Constructed on the same thread as the suite's engine, which is what makes the two meet in
    // one library instance.
    const CTesseractOcr second(MELVANE_TESSDATA, nullptr, true);
    EXPECT_EQ(&second.GetApi(), &s_engine->GetApi());
    EXPECT_TRUE(second.GetChars().empty()) << "results are the engine's own";
}

TEST_F(TesseractOcrTest, EnginesOnSeveralThreadsReadTheirOwnPagesAtOnce)
{
    // As in the recognition job: a page and an engine per thread, all
    // reading at the same time, each on a library instance of its own.
    const char* const words[] = {"Allegro", "Andante", "Adagio", "Presto"};
    constexpr std::size_t kThreads = std::size(words);
    // The pages are drawn here one after another, before a thread starts, so only the reading runs
    // in parallel.
    std::vector<JXPix> pages;
    for (const char* word : words)
        pages.emplace_back(TessRenderPage(400, 100, {{word, 10, 10}}));
    std::vector<std::string> read(kThreads);
    std::vector<const void*> apis(kThreads);
    // Every engine lives until all have read, so that no instance's address
    // is reused by a later thread.
    std::latch allRead(static_cast<std::ptrdiff_t>(kThreads));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            CTesseractOcr engine(MELVANE_TESSDATA, nullptr, true);
            TRecogPageInfo record{};
            record.textPage = pages[i].Get();
            engine.RecognizeArea(record, CRect(0, 0, 400, 100));
            // Each thread writes only to its own slot of the two vectors, so no lock is needed,
            // and the slots are read after the joins.
            apis[i] = &engine.GetApi();
            for (const TOcrChar& word : engine.GetResults().words)
                read[i] += word.Recognized.ToStdString();
            allRead.arrive_and_wait();
        });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < kThreads; ++i)
        EXPECT_EQ(read[i], words[i]);
    std::set<const void*> distinct(apis.begin(), apis.end());
    // The suite's own instance belongs to the main thread and must differ as well: four threads
    // and this one give five addresses.
    distinct.insert(&s_engine->GetApi());
    EXPECT_EQ(distinct.size(), kThreads + 1) << "an instance shared between threads";
}

TEST_F(TesseractOcrTest, AnAreaAtThePageCornerReadsBackInPagePixels)
{
    // Earlier tests may have left words in the shared engine, so the count is taken first and the
    // new word is expected at the end.
    const std::size_t words = s_engine->GetResults().words.size();
    s_engine->RecognizeArea(m_record, CRect(0, 0, 250, 60));
    const TOcrCharList& read = s_engine->GetResults().words;
    ASSERT_EQ(read.size(), words + 1);
    const TOcrChar& word = read.back();
    EXPECT_EQ(word.Recognized, "Allegro");
    // The glyphs stand a few pixels right of and below their cell's corner.
    EXPECT_GE(word.Rect.left, 2);
    EXPECT_LE(word.Rect.left, 8);
    EXPECT_GE(word.Rect.top, 0);
    EXPECT_LE(word.Rect.top, 12);
    EXPECT_GT(word.Rect.Width(), 100);
    // The word's characters are found by its line number, which works only while no older
    // character in the list carries the same number.
    const TOcrChar& first = *std::find_if(s_engine->GetChars().begin(), s_engine->GetChars().end(),
                                          [&](const TOcrChar& c) { return c.Line == word.Line; });
    EXPECT_EQ(first.Recognized, "A");
    EXPECT_EQ(first.Rect.left, word.Rect.left);
    EXPECT_EQ(first.sLine, word.Line + 100);
    EXPECT_EQ(first.iItalic, 0);
}

TEST_F(TesseractOcrTest, LinesAreNumberedOnAcrossBlocks)
{
    // The area covers "poco rit." near y 150 and "Andante" near y 400, far enough apart to be read
    // as two blocks.
    s_engine->RecognizeArea(m_record, CRect(250, 120, 700, 480));
    const COcrResults& results = s_engine->GetResults();
    ASSERT_GE(results.lines.size(), 2u);
    // Only the last two lines belong to this call, since lines from earlier areas stay in the
    // results.
    const TOcrCharList& poco = results.lines[results.lines.size() - 2];
    const TOcrCharList& andante = results.lines.back();
    ASSERT_EQ(poco.size(), 2u);
    EXPECT_EQ(poco[0].Recognized, "poco");
    EXPECT_EQ(poco[1].Recognized, "rit.");
    EXPECT_EQ(poco[0].Line, poco[1].Line);
    ASSERT_EQ(andante.size(), 1u);
    EXPECT_EQ(andante[0].Recognized, "Andante");
    // The second block continues after the first.
    EXPECT_EQ(andante[0].Line, poco[0].Line + 1);
    const TOcrLine& info = results.lineInfos.back();
    EXPECT_EQ(info.nLine, andante[0].Line);
    // The face is 40 pixels in size, but its capitals and ascenders are lower than that, so the
    // height must lie between the two bounds.
    EXPECT_GT(info.lineHeight, 20);
    EXPECT_LT(info.lineHeight, 40);
    for (const TOcrChar& c : results.chars)
        EXPECT_EQ(c.sLine, c.Line + 100) << c.Recognized;
}

TEST_F(TesseractOcrTest, AWordReachingOnePixelBeyondTheClipIsDropped)
{
    // Working on the library directly with local results keeps the cut words out of the engine's
    // own lists.
    tesseract_ocr::RecognitionAPI& api = s_engine->GetApi();
    api.SetPageSegMode(6);
    COcrResults whole;
    api.SetImage(s_page.Get(), CRect(280, 380, 700, 460));
    api.RecognizeAndRead(whole);
    ASSERT_EQ(whole.words.size(), 1u);
    const CRect word = whole.words[0].Rect;
    // The first reading tells where the word ends. A clip ending at word.right still holds all of
    // it, as the right edge is exclusive; one pixel less cuts the last column, and then neither
    // the word nor its characters may appear.
    for (const int right : {word.right, word.right - 1}) {
        COcrResults cut;
        api.SetImage(s_page.Get(), CRect(280, 380, right, 460));
        api.RecognizeAndRead(cut);
        EXPECT_EQ(cut.words.size(), right == word.right ? 1u : 0u) << right;
        EXPECT_EQ(cut.chars.empty(), right != word.right) << right;
    }
}

TEST_F(TesseractOcrTest, NumbersAreTheValueOfTheFirstCharacter)
{
    // A read zero must stay distinct from -1, which stands for no number. Only the first character
    // counts, so "12" gives 1, and the letter O is not taken for a zero.
    EXPECT_EQ(ReadNumber(CRect(40, 590, 100, 660)), 7);
    EXPECT_EQ(ReadNumber(CRect(140, 590, 200, 660)), 0);
    EXPECT_EQ(ReadNumber(CRect(240, 590, 400, 660)), -1);   // "Oboe": a letter O
    EXPECT_EQ(ReadNumber(CRect(440, 590, 540, 660)), 1);    // "12"
    EXPECT_EQ(ReadNumber(CRect(600, 590, 700, 660)), -1);   // nothing
    EXPECT_EQ(ReadNumber(CRect(600, 590, 600, 660)), -1);   // an empty area
}

TEST(TesseractEngine, WithoutItsDataTheEngineSaysThatNoTextIsRead)
{
    // The folder exists but holds no language data, so the start fails for that reason and not for
    // a bad path. This test stands outside the fixture and needs no working engine.
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // The message is written while the object is constructed, so the capture has to begin before
    // that and end right after.
    testing::internal::CaptureStderr();
    const tesseract_ocr::BaseAPI api(CString(empty.path().toUtf8().constData()), true);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(api.IsReady());
    EXPECT_NE(messages.find(empty.path().toStdString() + ": text on the pages is not read"), std::string::npos)
        << messages;
}

} // namespace
} // namespace jx
