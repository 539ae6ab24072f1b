/*
 * Checks which engine CreateTextOcr builds for a given option number, and what callers get from an
 * engine that cannot read. The concrete type is found by dynamic_cast, and empty results, -1 and
 * the exact Dump text stand for nothing read. One test sends the log to a temporary file to count
 * the records an unknown option leaves.
 */
#include "TextOcr/JXOcr.h"
#include "TextOcr/TesseractOcr.h"
#include "TextOcr/TextOcr.h"

#include "Job/RecogPageInfo.h"
#include "Staves/StaveRecords.h"
#include "TextOcr/JXPix.h"
#include "base/Logging.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace jx {
namespace {

TEST(TextOcrFactoryTest, OptionsChooseTheEngine)
{
    // 3 reads nothing.
    std::unique_ptr<CTextOcr> engine = CreateTextOcr(nullptr, nullptr, 3);
    // A null engine fails here too, since the cast of null is null, and ASSERT leaves the test
    // before the calls below dereference it.
    ASSERT_NE(dynamic_cast<DummyOcr*>(engine.get()), nullptr);
    EXPECT_TRUE(engine->GetChars().empty());
    EXPECT_TRUE(engine->GetLines().empty());
    EXPECT_TRUE(engine->GetLineInfos().empty());
    EXPECT_EQ(engine->RecognizeNumber(TRecogPageInfo{}, CRect(0, 0, 10, 10)), -1);
    EXPECT_EQ(engine->Dump(), "Lines info[0]:\nLines results[0]:\nSymbols results[0]:\n\n");
    // 0 and no option store (the registered default, 0): the in-house engine.
    EXPECT_NE(dynamic_cast<CJXOcr*>(CreateTextOcr(nullptr, nullptr, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<CJXOcr*>(CreateTextOcr(nullptr, nullptr).get()), nullptr);
    // Tesseract for 1 and 2, also when its data folder is missing.
    EXPECT_NE(dynamic_cast<CTesseractOcr*>(CreateTextOcr(nullptr, nullptr, 1).get()), nullptr);
}

TEST(TextOcrFactoryTest, AnUnknownOptionIsLoggedOnceAndReadsAsTheDefault)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("ocr.log").toStdString();
    ResetLogging();
    LoggingSettings settings;
    settings.destinations = LOG_TO_FILE;
    // logFile is a bare pointer into path, so path must stay alive and unchanged while settings is
    // in use.
    settings.logFile = path.c_str();
    ASSERT_TRUE(ApplyLoggingSettings(settings));
    std::unique_ptr<CTextOcr> engine = CreateTextOcr(nullptr, nullptr, 7);
    ResetLogging();
    EXPECT_NE(dynamic_cast<CJXOcr*>(engine.get()), nullptr);
    std::ifstream in(path);
    std::stringstream log;
    log << in.rdbuf();
    const std::string text = log.str();
    EXPECT_NE(text.find(":WARNING:"), std::string::npos) << text;
    EXPECT_NE(text.find("] unknown OCR engine option: 7\n"), std::string::npos) << text;
    // The first newline is also the last character, so a second record would fail. An empty log
    // would pass, as npos equals 0 - 1 in size_t; the two finds above rule that out.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one record";
}

TEST(TextOcrFactoryTest, WithoutItsDataTesseractReadsNothing)
{
    CTesseractOcr engine("/nonexistent/tesseract", nullptr, true);
    EXPECT_FALSE(engine.IsReady());
    TRecogPageInfo page{};
    JXPix picture(pixCreate(200, 200, 8));
    page.textPage = picture.Get();
    TStaveList staves;
    staves.count = 1;
    staves.staves[0].columnCount = 1;
    staves.staves[0].columns[0].lineCount = 5;
    engine.RecognizePage(page, staves, nullptr);
    // One stave gives two areas on the 200 by 200 picture, although the engine is not ready. They
    // outlast the area and word calls, as Dump still lists both.
    EXPECT_EQ(engine.GetTextAreas().size(), 2u);
    engine.RecognizeArea(page, CRect(0, 0, 100, 100));
    engine.RecognizeWord(page, CRect(0, 0, 100, 100));
    EXPECT_EQ(engine.RecognizeNumber(page, CRect(0, 0, 100, 100)), -1);
    EXPECT_TRUE(engine.GetChars().empty());
    // Compared to the letter, including the spelling of the heading.
    EXPECT_EQ(engine.Dump(), "Rectognition rectangles[2]:\nrect: [0 0 200 0]\nrect: [0 0 200 200]\n"
                             "Lines info[0]:\nLines results[0]:\nSymbols results[0]:\n\n");
}

} // namespace
} // namespace jx
