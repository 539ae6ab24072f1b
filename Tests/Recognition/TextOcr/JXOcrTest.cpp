/*
 * Tests the text reader from its code tables up to whole pages. The tests draw words into a
 * JXPage, load development-set pages or fill the engine's character list by hand, then run one
 * step and compare characters, boxes or words. An engine built with a null front reads without the
 * nets; two tests run it both ways to show what the nets add. A Group of 1 marks an accepted
 * character and -1 a rejected one, whose second reading stands in Alternative. Records point into
 * the page's images, so these must outlive the reading.
 */
#include "TextOcr/JXOcr.h"

#include "../Staves/DevsetPages.h"

#include "GDI/CImage.h"
#include "GDI/ImageBuffer.h"
#include "Job/RecogPageInfo.h"
#include "Staves/StaveRecords.h"
#include "TextOcr/JXPix.h"
#include "TextOcr/TesseractApi.h"
#include "vantor/SymbolData.h"
#include "vantor/Vantor.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <set>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace jx {
namespace {

struct JXText {
    const char* text;   // UTF-8
    int x, y;           // the top-left of the text's cell
    bool italic = false;
};

// A one-bit page as the job hands it out (a set bit is paper) with the
// texts drawn in the glyph models' held-out face.
class JXPage {
public:
    // The text is drawn once in grey and handed on twice: cut to one bit for record.bilevelHeader,
    // and in full grey for record.textPage. Both fields point into members of this object, so the
    // page must outlive whatever reads the record, and a copy's record would still point into the
    // first page.
    JXPage(int width, int height, const std::vector<JXText>& texts, int pixelSize = 40)
        : m_image(width, height)
    {
        QImage& drawn = m_drawn;
        drawn = QImage(width, height, QImage::Format_Grayscale8);
        drawn.fill(255);
        {
            // The inner block ends the painter before the pixels are read back.
            QPainter painter(&drawn);
            QFont font("DejaVu Serif");
            font.setPixelSize(pixelSize);
            painter.setPen(Qt::black);
            for (const JXText& t : texts) {
                font.setItalic(t.italic);
                painter.setFont(font);
                painter.drawText(QRect(t.x, t.y, width, pixelSize * 2), Qt::AlignLeft | Qt::AlignTop,
                                 QString::fromUtf8(t.text));
            }
        }
        for (int y = 0; y < height; ++y) {
            const uchar* row = drawn.constScanLine(y);
            // Grey 127 is ink and 128 is paper, the same cut that InkBox makes, so its boxes fit
            // the one-bit page exactly.
            for (int x = 0; x < width; ++x)
                m_image.SetPixel(x, y, row[x] >= 128);
        }
        record.bilevelHeader = ImageGetInfo(m_image.GetImage());
        record.page = 1;
        m_pix.Reset(pixCreate(width, height, 8));
        for (int y = 0; y < height; ++y) {
            // Leptonica packs four grey pixels into a 32-bit word with the first in the high byte.
            // On a little-endian machine a plain copy of the row would swap them, which
            // SET_DATA_BYTE takes care of.
            l_uint32* line = pixGetData(m_pix.Get()) + y * pixGetWpl(m_pix.Get());
            for (int x = 0; x < width; ++x)
                SET_DATA_BYTE(line, x, drawn.constScanLine(y)[x]);
        }
        record.textPage = m_pix.Get();
    }

    // The box of the ink in the rectangle.
    CRect InkBox(const CRect& within) const
    {
        // The box starts inside out, so the first ink pixel sets all four sides: one at (5, 7)
        // gives (5, 7, 6, 8), with right and bottom one past the ink. Without ink it stays inside
        // out, so the rectangle handed in has to hold some.
        CRect box(within.right, within.bottom, within.left, within.top);
        for (int y = within.top; y < within.bottom; ++y) {
            for (int x = within.left; x < within.right; ++x) {
                if (m_drawn.constScanLine(y)[x] < 128) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
            }
        }
        return box;
    }

    // The grey page the symbol front reads.
    std::shared_ptr<vantor::Image> Grey() const
    {
        std::vector<std::uint8_t> samples;
        // Copied row by row because a QImage may pad its rows to four bytes, while the samples are
        // to follow one another without gaps.
        for (int y = 0; y < m_drawn.height(); ++y)
            samples.insert(samples.end(), m_drawn.constScanLine(y), m_drawn.constScanLine(y) + m_drawn.width());
        return std::make_shared<vantor::Image>(m_drawn.width(), m_drawn.height(), std::move(samples));
    }

    // Valid only as long as this page lives, as it owns none of the images it points to.
    TRecogPageInfo record{};

private:
    QImage m_drawn;
    CImage m_image;
    JXPix m_pix;
};

// An entry of a line is a whole word here, with its text in Recognized, unlike GetChars, which
// holds single characters. The lines are flattened in their order, so front() is the first word of
// the first line.
std::vector<std::string> JXWords(const CJXOcr& engine)
{
    std::vector<std::string> words;
    for (const TOcrCharList& line : engine.GetLines()) {
        for (const TOcrChar& word : line)
            words.push_back(word.Recognized.ToStdString());
    }
    return words;
}

TEST(JXOcrTest, SymbolCodesAndGlyphLabelsConvert)
{
    // For the plain characters in this list the code is the ASCII value less 31: the space, 32, is
    // 1 and the a, 97, is 66.
    const std::vector<std::pair<int, const char*>> chars = {{0, "X"}, {1, " "}, {62, "]"}, {94, "}"}, {66, "a"}};
    for (const auto& [code, text] : chars) {
        // The output starts as q to show whether it was written at all: code 0 gives X, while code
        // 100 leaves the q alone.
        CString out = "q";
        CJXOcr::CodeToChar(code, out);
        EXPECT_EQ(out, text) << code;
    }
    CString kept = "q";
    CJXOcr::CodeToChar(100, kept);
    EXPECT_EQ(kept, "q");

    // What has no code gives 0, among it the empty label, an overlong one and the number sign.
    // With its underscore, _7 gets the code of the plain digit, 55 - 31 = 24.
    const std::vector<std::pair<const char*, int>> labels = {
        {"sh", 120}, {"_7", 24}, {"a", 66}, {"Z", 59}, {"*", 11}, {"?", 32}, {"#", 0},
        {"sz", 0},   {"se", 2},  {"si", 27}, {"abc", 0}, {"", 0}};
    for (const auto& [label, code] : labels)
        EXPECT_EQ(CJXOcr::CharToCode(label), code) << label;
}

TEST(JXOcrTest, ABandAboveEachStaveBetweenThemAndBelowTheLast)
{
    JXPage page(1000, 800, {});
    TStaveList staves{};
    // A stave is given by two columns, its left and its right end. The right one is a row lower
    // through k, so the expected numbers tell which column a band was taken from.
    const auto stave = [](TStaveInfo& s, int left, int right, int top) {
        s.columnCount = 2;
        for (int k = 0; k < 2; ++k) {
            TStaveLines& lines = s.columns[static_cast<std::size_t>(k)];
            lines.x = k == 0 ? left : right;
            lines.lineCount = 5;
            for (int i = 0; i < 5; ++i)
                lines.y[static_cast<std::size_t>(i)] = top + 10 * i + k;
        }
    };
    stave(staves.staves[0], 100, 900, 200);
    staves.count = 1;
    CJXOcr engine(nullptr, nullptr);
    engine.BuildTextAreas(page.record, staves);
    // 201 and 241 are the right column's rows of the top and the bottom line. The bands outside
    // the staves take the page's full width and not the stave's.
    EXPECT_EQ(std::vector<CRect>(engine.GetTextAreas().begin(), engine.GetTextAreas().end()),
              (std::vector<CRect>{CRect(0, 0, 1000, 201), CRect(0, 241, 1000, 800)}));

    // A second stave: the band between reaches from the first stave's
    // bottom line to the second's top line at its first column.
    stave(staves.staves[1], 120, 950, 500);
    staves.count = 2;
    // Building again replaces the earlier areas: three are left, not five.
    engine.BuildTextAreas(page.record, staves);
    ASSERT_EQ(engine.GetTextAreas().size(), 3u);
    // The band takes the smaller left end, 100, and the larger right end, 950, of the two staves,
    // while its rows, 240 and 500, come from their left columns.
    EXPECT_EQ(*std::next(engine.GetTextAreas().begin()), CRect(100, 240, 950, 500));
}

TEST(JXOcrTest, ReadsTheWordsOfAnAreaLineByLineAsUtf8)
{
    // The two lines are set on either side of row 100, on which the check of sLine turns:
    // characters above it must carry 101, the number of the area's first line, and those below
    // must not.
    JXPage page(900, 260, {{"Allegro moderato", 20, 10}, {"\xC3\x9C" "bung f\xC3\xBCr Gr\xC3\xB6\xC3\x9F" "e", 20, 140}});
    // With no front attached, the o of the last word is expected without its dots; the page tests
    // further down attach one and expect them.
    CJXOcr engine(nullptr, nullptr);
    engine.RecognizeArea(page.record, CRect(0, 0, 900, 260));
    const std::vector<std::string> words = JXWords(engine);
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words.front(), "Allegro");
    // The sharp s leaves the engine as UTF-8.
    EXPECT_EQ(words.back(), "Gro\xC3\x9F" "e");
    // fromUtf8 puts a replacement character for bytes that are not UTF-8, so only valid text comes
    // back from the round trip unchanged.
    for (const std::string& word : words)
        EXPECT_EQ(QString::fromUtf8(word.c_str()).toUtf8().toStdString(), word) << "not UTF-8";
    // The upper line comes first, in page pixels.
    for (const TOcrChar& c : engine.GetChars())
        EXPECT_EQ(c.sLine == 101, c.Rect.top < 100) << c.Recognized.ToStdString() << " at " << c.Rect.top;
    ASSERT_FALSE(engine.GetLineInfos().empty());
    EXPECT_EQ(engine.GetLineInfos().front().rcLine.left, 20);
}

TEST(JXOcrTest, ItalicWordsAreToldFromUprightOnes)
{
    JXPage page(900, 220, {{"Allegro moderato", 20, 10}, {"Allegro moderato", 20, 120, true}});
    CJXOcr engine(nullptr, nullptr);
    engine.RecognizeArea(page.record, CRect(0, 0, 900, 220));
    int upright = 0;
    int italic = 0;
    for (const TOcrCharList& line : engine.GetLines()) {
        for (const TOcrChar& word : line) {
            // Scraps of one or two characters are not judged. The two counts at the end make up
            // for this: two full words must have been judged on either line, so an empty reading
            // cannot pass.
            if (word.Recognized.GetLength() < 3)
                continue;
            // The upright line is set at row 10 and the italic one at 120, so row 100 parts them.
            const bool lower = word.Rect.top > 100;
            EXPECT_EQ(word.IsItalic(), lower) << word.Recognized.ToStdString() << " at " << word.Rect.top;
            (lower ? italic : upright) += 1;
        }
    }
    EXPECT_EQ(upright, 2);
    EXPECT_EQ(italic, 2);
}

// An engine serves many crops of a page one after the other: restarted, it
// leaves every list, field and area as a new engine would, whatever it read
// before (here a whole page of upright and italic words).
TEST(JXOcrTest, ARestartedEngineReadsAsANewOne)
{
    JXPage page(900, 220, {{"Allegro 3 moderato", 20, 10}, {"Allegro 5 moderato", 20, 120, true}});
    // The first two crops are tight boxes round the ink found in columns 150 to 199 of one line
    // each; the third is the whole strip of the lower line.
    const CRect crops[] = {page.InkBox(CRect(150, 0, 200, 100)), page.InkBox(CRect(150, 110, 200, 220)),
                           CRect(0, 110, 900, 220)};
    CJXOcr reused(nullptr, nullptr);
    for (const CRect& crop : crops) {
        // Reading the whole page first fills the engine with foreign state. The area round then
        // follows directly on the word round, so Restart has to clear what RecognizeWord left as
        // well.
        reused.RecognizeArea(page.record, CRect(0, 0, 900, 220));
        for (const bool word : {true, false}) {
            reused.Restart();
            CJXOcr fresh(nullptr, nullptr);
            for (CJXOcr* engine : {&reused, &fresh}) {
                if (word)
                    engine->RecognizeWord(page.record, crop);
                else
                    engine->RecognizeArea(page.record, crop);
            }
            // Two engines that read nothing would dump alike, so the new one must have found
            // something for the comparison to count.
            EXPECT_FALSE(fresh.GetChars().empty());
            EXPECT_EQ(reused.Dump(), fresh.Dump()) << crop.left << "," << crop.top << (word ? " word" : " area");
        }
    }
}

// A page with one stave under lines of text, read as the page recognizer
// reads it: the glyphs and then the character net of the symbol front.
std::vector<std::string> JXReadPage(const std::vector<JXText>& texts, int pixelSize, int width = 1000,
                                    int height = 400)
{
    JXPage page(width, height, texts, pixelSize);
    // The stave exists in this list alone and is not drawn. Its top line, at height - 150, ends
    // the upper text band, so callers set their texts above that row.
    TStaveList staves{};
    TStaveInfo& stave = staves.staves[0];
    stave.columnCount = 2;
    for (int k = 0; k < 2; ++k) {
        TStaveLines& lines = stave.columns[static_cast<std::size_t>(k)];
        lines.x = k == 0 ? 10 : width - 10;
        lines.lineCount = 5;
        for (int i = 0; i < 5; ++i)
            lines.y[static_cast<std::size_t>(i)] = height - 150 + 10 * i;
    }
    staves.count = 1;
    // Declared before the engine, which is handed its address; the words are copied out before
    // both go.
    vantor::Vantor front;
    front.SetImage(page.Grey());
    front.LoadAll();
    CJXOcr engine(&front, nullptr);
    engine.RecognizePage(page.record, staves, nullptr);
    return JXWords(engine);
}

TEST(JXOcrTest, APageKeepsItsUmlautsAtEverySize)
{
    // Without Tesseract's data the page reading cannot be held to this result, so the test is
    // skipped instead of failing.
    if (!tesseract_ocr::RecognitionAPI::BorrowShared(GetTesseractDataFolder(), true)->IsReady())
        GTEST_SKIP() << "Tesseract does not start with the data in " << GetTesseractDataFolder().ToStdString();
    // At 40 pixels the glyph tree rejects this face's capital U and takes
    // its o for a 6; the dots over them must survive both.
    for (const int size : {40, 60}) {
        SCOPED_TRACE(size);
        const std::vector<std::string> words =
            JXReadPage({{"\xC3\x9C" "bung f\xC3\xBCr Gr\xC3\xB6\xC3\x9F" "e", 20, 60}}, size);
        // The whole list is compared, so a stray extra word or a word split in two fails as well
        // as a lost dot.
        EXPECT_EQ(words, (std::vector<std::string>{"\xC3\x9C" "bung", "f\xC3\xBCr", "Gr\xC3\xB6\xC3\x9F" "e"}));
    }
}

TEST(JXOcrTest, MostHeldOutWordsAreReadWhole)
{
    if (!tesseract_ocr::RecognitionAPI::BorrowShared(GetTesseractDataFolder(), true)->IsReady())
        GTEST_SKIP() << "Tesseract does not start with the data in " << GetTesseractDataFolder().ToStdString();
    // Tempo words, expression marks, lyrics and German words in the face the
    // glyph models and the character net never saw.
    static const char* const kLines[] = {
        "Allegro moderato Andante cantabile", "Adagio Presto Largo Vivace Lento",
        "dolce espressivo sempre legato", "\xC3\x9C" "bung f\xC3\xBCr Gr\xC3\xB6\xC3\x9F" "e Lied der Nacht",
        "Fine Coda poco meno mosso", "Morning Evening Song Waltz"};
    // Split at blanks, the six lines give 28 words. A multiset is needed because each word is
    // wanted three times further down, once for each size.
    std::multiset<std::string> truth;
    for (const char* line : kLines) {
        std::istringstream words(line);
        for (std::string w; words >> w;)
            truth.insert(w);
    }
    std::vector<std::string> read;
    for (const int size : {30, 40, 60}) {
        // Lines are set two font sizes apart. The last cell ends at 20 + 12 * size, which is 30
        // rows above the stave's top line at 12 * size + 50, so the drawn lines stay inside the
        // text band.
        std::vector<JXText> texts;
        for (std::size_t i = 0; i < std::size(kLines); ++i)
            texts.push_back({kLines[i], 20, 20 + static_cast<int>(i) * 2 * size});
        const int height = static_cast<int>(std::size(kLines)) * 2 * size + 200;
        const std::vector<std::string> words = JXReadPage(texts, size, 1400, height);
        read.insert(read.end(), words.begin(), words.end());
    }
    int right = 0;
    std::multiset<std::string> left;
    for (int k = 0; k < 3; ++k)
        left.insert(truth.begin(), truth.end());
    // A matched word is taken out, so reading it more often than it was drawn earns nothing. The
    // three sizes are pooled, and words that match nothing are passed over without a penalty.
    for (const std::string& w : read) {
        const auto at = left.find(w);
        if (at != left.end()) {
            left.erase(at);
            ++right;
        }
    }
    // 69 of the 84 words were read whole when the umlaut dots began to
    // survive; a few words less is a fault, not noise: the drawing is the
    // same on every run.
    const double accuracy = right / (3.0 * static_cast<double>(truth.size()));
    RecordProperty("held_out_word_accuracy", std::to_string(accuracy));
    // At least 66 of the 84 words must be right: 65 / 84 is 0.774 and fails, 66 / 84 is 0.786 and
    // passes.
    EXPECT_GE(accuracy, 0.78) << right << " words read whole";
}

TEST(JXOcrTest, ADotTouchingAnotherCharacterGoesAndALoneOneStays)
{
    CJXOcr engine(nullptr, nullptr);
    const auto add = [&](const char* text, CRect rect, int group) {
        TOcrChar c;
        c.Recognized = text;
        c.Rect = rect;
        c.Group = group;
        engine.GetChars().push_back(c);
    };
    // The i covers columns 10 to 15 from row 10 down. The dot after it in the list shares rows 10
    // and 11 with it and goes. The rejected comma overlaps the i too, in column 15, but a Group of
    // -1 keeps it out of this step.
    add("i", CRect(10, 10, 16, 40), 1);
    add(".", CRect(12, 8, 16, 12), 1);    // on the i
    add(",", CRect(15, 30, 19, 38), -1);  // rejected: stays
    add("t", CRect(30, 10, 40, 40), 1);
    // Right edges are exclusive: the t ends with column 39 and the dot starts at 40, so the two
    // share no pixel.
    add(".", CRect(40, 36, 44, 40), 1);   // only touches the t's edge
    add(".", CRect(200, 36, 204, 40), 1);
    engine.RemoveOverlappedDots();
    std::vector<CRect> left;
    for (const TOcrChar& c : engine.GetChars())
        left.push_back(c.Rect);
    EXPECT_EQ(left, (std::vector<CRect>{CRect(10, 10, 16, 40), CRect(15, 30, 19, 38), CRect(30, 10, 40, 40),
                                        CRect(40, 36, 44, 40), CRect(200, 36, 204, 40)}));
}

TEST(JXOcrTest, ADotEndsTheCharacterBeforeItOrGoes)
{
    struct Mark {
        const char* text;
        CRect rect;
        bool kept;
    };
    // Marks after a t at (100, 10, 120, 40).
    const std::vector<std::pair<const char*, std::vector<Mark>>> cases = {
        {"a full stop after the word", {{".", CRect(122, 35, 126, 40), true}}},
        {"a comma hanging below it", {{",", CRect(122, 36, 126, 48), true}}},
        {"an apostrophe read as a comma at its top", {{",", CRect(121, 10, 124, 18), true}}},
        {"an ellipsis",
         {{".", CRect(122, 35, 126, 40), true}, {".", CRect(130, 35, 134, 40), true},
          {".", CRect(138, 35, 142, 40), true}}},
        {"a speck a word's length after it", {{".", CRect(300, 35, 303, 38), false}}},
        {"a speck half its height after it", {{".", CRect(135, 35, 138, 38), true}}},
        {"a speck left of it", {{".", CRect(20, 35, 23, 38), false}}},
        {"a speck above it", {{".", CRect(110, 0, 113, 3), false}}},
        {"specks in a row end nothing", {{".", CRect(300, 35, 303, 38), false}, {".", CRect(306, 35, 309, 38), false}}},
    };
    // Gaps are judged against the t's height of 30: one of 15 still holds, one of 180 does not.
    // The third dot of the ellipsis is 18 from the t and stays through the dot before it, 4
    // columns away. Of the two far specks the second is just as close to the first, but a dropped
    // speck cannot hold the next one.
    for (const auto& [name, marks] : cases) {
        CJXOcr engine(nullptr, nullptr);
        const auto add = [&](const char* text, CRect rect, int group) {
            TOcrChar c;
            c.Recognized = text;
            c.Rect = rect;
            c.Group = group;
            engine.GetChars().push_back(c);
        };
        std::vector<CRect> expected;
        for (const Mark& m : marks)
            if (m.rect.left < 100 && m.kept)
                expected.push_back(m.rect);
        // A dot is judged by what stands before it, so the list has to run from left to right;
        // marks left of the t therefore go in ahead of it.
        for (const Mark& m : marks)
            if (m.rect.left < 100)
                add(m.text, m.rect, 1);
        add("t", CRect(100, 10, 120, 40), 1);
        expected.push_back(CRect(100, 10, 120, 40));
        for (const Mark& m : marks) {
            if (m.rect.left < 100)
                continue;
            add(m.text, m.rect, 1);
            if (m.kept)
                expected.push_back(m.rect);
        }
        // A rejected dot is no full stop to keep or drop.
        add(".", CRect(500, 35, 503, 38), -1);
        expected.push_back(CRect(500, 35, 503, 38));
        engine.RemoveStrayDots();
        std::vector<CRect> left;
        for (const TOcrChar& c : engine.GetChars())
            left.push_back(c.Rect);
        EXPECT_EQ(left, expected) << name;
    }
}

TEST(JXOcrTest, ADotEndsADigitOnlyClose)
{
    // A verse number's full stop sits tight; a staccato dot or speck half
    // a height past a tuplet's number is no full stop of it.
    CJXOcr engine(nullptr, nullptr);
    const auto add = [&](const char* text, CRect rect) {
        TOcrChar c;
        c.Recognized = text;
        c.Rect = rect;
        c.Group = 1;
        engine.GetChars().push_back(c);
    };
    // The dot after the 1 leaves a gap of 3 and stays. The one after the 6 leaves 14 and goes,
    // although after a letter of the same height even 15 would do.
    add("1", CRect(100, 10, 118, 40));
    add(".", CRect(121, 35, 125, 40));
    add("6", CRect(300, 10, 318, 40));
    add(".", CRect(332, 36, 335, 39));
    engine.RemoveStrayDots();
    std::vector<CRect> left;
    for (const TOcrChar& c : engine.GetChars())
        left.push_back(c.Rect);
    EXPECT_EQ(left, (std::vector<CRect>{CRect(100, 10, 118, 40), CRect(121, 35, 125, 40), CRect(300, 10, 318, 40)}));
}

TEST(JXOcrTest, ARejectedGlyphOfAWordWhoseSecondChoiceIsALetterIsReadByTheCharacterNet)
{
    // The net's own objects may join the glyph with a neighbour; it is
    // then asked about the glyph's box alone.
    JXPage page(400, 100, {{"h", 20, 10}, {"e", 44, 10}, {"e", 200, 10}, {"x", 300, 10}}, 40);
    vantor::Vantor front;
    front.SetImage(page.Grey());
    front.LoadAll();
    CJXOcr engine(&front, nullptr);
    const auto add = [&](const char* text, CRect rect, int group, const char* alternative) {
        TOcrChar c;
        c.Recognized = text;
        c.Rect = rect;
        c.Group = group;
        c.Alternative = alternative;
        engine.GetChars().push_back(c);
    };
    add("h", page.InkBox(CRect(0, 0, 42, 100)), 1, "");
    // The second choice is c while the page shows an e. That it is a letter opens the way to the
    // net, but the net's answer is what gets written.
    add("*", page.InkBox(CRect(42, 0, 150, 100)), -1, "c");
    // Off on its own, or no letter to the tree: both stay rejected.
    add("*", page.InkBox(CRect(150, 0, 280, 100)), -1, "c");
    add("*", page.InkBox(CRect(280, 0, 400, 100)), -1, "");
    // Guards the set-up: the font has to put the e within 8 columns of the h, so that the two
    // stand as one word.
    ASSERT_LE(engine.GetChars()[1].Rect.left - engine.GetChars()[0].Rect.right, 8);
    engine.ReadRejectedLetters();
    std::vector<std::string> read;
    for (const TOcrChar& c : engine.GetChars())
        read.push_back(c.Recognized.ToStdString());
    EXPECT_EQ(read, (std::vector<std::string>{"h", "e", "*", "*"}));
    // A letter read this way counts as accepted from then on, so later steps treat it like the
    // tree's own.
    EXPECT_EQ(engine.GetChars()[1].Group, 1);
}

TEST(JXOcrTest, AnItalicLetterTheTreeTookForASignIsReadInItsWord)
{
    // The tree offers a slash for an italic l's lean and an ampersand or a
    // section sign for an italic s; beside a letter the net reads the
    // letter, and a slash that is one stays rejected.
    struct Case {
        const char* glyph;
        const char* alternative;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"l", "ss", "l"}, {"s", "sn", "s"}, {"s", "gs", "s"}, {"/", "ss", "*"}, {"l", "sn", "*"}};
    // The last two cases are the counterproof. A real slash offered as ss stays rejected, and so
    // does an l offered as sn: a sign opens the way only to the letter it is mistaken for.
    for (const Case& k : cases) {
        // The glyph alone, then an e set just clear of its ink.
        const CRect ink = JXPage(200, 100, {{k.glyph, 20, 10, true}}, 40).InkBox(CRect(0, 0, 200, 100));
        // Drawn a second time because the place of the e depends on how far the slanted glyph's
        // ink reaches, which the first drawing measured.
        JXPage page(200, 100, {{k.glyph, 20, 10, true}, {"e", ink.right + 4, 10, true}}, 40);
        vantor::Vantor front;
        front.SetImage(page.Grey());
        front.LoadAll();
        CJXOcr engine(&front, nullptr);
        TOcrChar first;
        first.Recognized = "*";
        first.Rect = ink;
        first.Group = -1;
        first.Alternative = k.alternative;
        TOcrChar second;
        second.Recognized = "e";
        second.Rect = page.InkBox(CRect(ink.right + 1, 0, 200, 100));
        second.Group = 1;
        engine.GetChars() = {first, second};
        engine.ReadRejectedLetters();
        EXPECT_EQ(engine.GetChars().front().Recognized.ToStdString(), k.expected) << k.glyph << " " << k.alternative;
    }
}

TEST(JXOcrTest, ASpeckFarAlongATitlesLineKeepsItsWordsApart)
{
    // The speck's gap would count among the line's gaps between letters,
    // and the gap between the two words would no longer be wide.
    const std::vector<std::string> words = JXReadPage({{"Air Dance", 300, 40}, {".", 800, 40}}, 40);
    // Both ways of going wrong show in the list: a third word for the speck, or the two words run
    // together.
    EXPECT_EQ(words, (std::vector<std::string>{"Air", "Dance"}));
}

// Serves both as input and as expected result. rect holds the left, top, right and bottom edges,
// the last two exclusive.
struct JXGlyph {
    const char* text;
    CRect rect;
    int group;
    const char* alternative = "";
};

// Unlike a JXGlyph's rect, box is x, y, width and height: {10, 20, 20, 2} covers the same pixels
// as CRect(10, 20, 30, 22). results runs from the highest score down, an entry starting with a
// code and its score.
struct JXNetSymbol {
    vantor::Rect box;
    std::vector<vantor::SymbolResult> results;
};

TEST(JXOcrTest, TheNetsAnswersCorrectReplaceAndAddCharacters)
{
    // A case runs MergeNetSymbols once on glyphs and net answers made by hand, so no page and no
    // loaded net takes part.
    struct Case {
        const char* name;
        std::vector<JXGlyph> glyphs;
        std::vector<JXNetSymbol> symbols;
        std::vector<JXGlyph> expected;
    };
    // The codes are those of CharToCode: 70 is e, 69 is d, 68 is c, 80 is o and 17 is the digit 0.
    // For a rejected glyph whose Alternative is c, an e at 0.93 is taken when d follows at 0.04,
    // but not when it follows at 0.55. An e at 0.3 is taken if c itself comes second, and left if
    // o does. An accepted glyph ends with an empty Alternative; the x that is thrown out at 0.005
    // moves there.
    const std::vector<Case> cases = {
        {"a doubtful answer over two glyphs changes nothing",
         {{"r", CRect(10, 10, 14, 30), 1}, {"n", CRect(15, 10, 24, 30), 1}},
         {{{10, 10, 14, 20}, {{82, 0.1f, 0}, {81, 0.05f, 0}}}},
         {{"r", CRect(10, 10, 14, 30), 1}, {"n", CRect(15, 10, 24, 30), 1}}},
        {"a sure colon over two dots keeps the first",
         {{".", CRect(10, 10, 14, 14), 1}, {".", CRect(10, 20, 14, 24), 1}},
         {{{10, 10, 4, 14}, {{27, 0.95f, 0}, {15, 0.01f, 0}}}},
         {{":", CRect(10, 10, 14, 24), 1}}},
        {"the underscore is written as a hyphen",
         {{"*", CRect(10, 20, 30, 22), -1, "_"}},
         {{{10, 20, 20, 2}, {{64, 0.9f, 0}, {14, 0.01f, 0}}}},
         {{"-", CRect(10, 20, 30, 22), 1}}},
        {"a rejected glyph takes the net's reading of its alternative",
         {{"*", CRect(10, 10, 20, 20), -1, "e"}},
         {{{10, 10, 10, 10}, {{70, 0.5f, 0}, {66, 0.3f, 0}}}},
         {{"e", CRect(10, 10, 20, 20), 1}}},
        {"a rejected glyph takes a sure answer whose runner-up the net says no to",
         {{"*", CRect(10, 10, 20, 20), -1, "c"}},
         {{{10, 10, 10, 10}, {{70, 0.93f, 0}, {69, 0.04f, 0}}}},
         {{"e", CRect(10, 10, 20, 20), 1}}},
        {"but not one whose runner-up the net also half believes",
         {{"*", CRect(10, 10, 20, 20), -1, "c"}},
         {{{10, 10, 10, 10}, {{70, 0.93f, 0}, {69, 0.55f, 0}}}},
         {{"*", CRect(10, 10, 20, 20), -1, "c"}}},
        {"an unsure net whose two best are the tree's two readings decides between them",
         {{"*", CRect(10, 10, 20, 20), -1, "c"}},
         {{{10, 10, 10, 10}, {{70, 0.3f, 0}, {68, 0.2f, 0}}}},
         {{"e", CRect(10, 10, 20, 20), 1}}},
        {"and of a pair of twins the tree's reading is taken",
         {{"*", CRect(10, 10, 20, 20), -1, "o"}},
         {{{10, 10, 10, 10}, {{17, 0.7f, 0}, {80, 0.2f, 0}}}},
         {{"o", CRect(10, 10, 20, 20), 1}}},
        {"nor of a glyph's reading with its twin close behind",
         {{"*", CRect(10, 10, 20, 20), -1, "o"}},
         {{{10, 10, 10, 10}, {{80, 0.6f, 0}, {17, 0.35f, 0}}}},
         {{"o", CRect(10, 10, 20, 20), 1}}},
        {"but not when its runner-up is another letter",
         {{"*", CRect(10, 10, 20, 20), -1, "c"}},
         {{{10, 10, 10, 10}, {{70, 0.3f, 0}, {80, 0.2f, 0}}}},
         {{"*", CRect(10, 10, 20, 20), -1, "c"}}},
        {"a rejected o the net reads as its twin zero keeps its own reading",
         {{"*", CRect(10, 10, 20, 20), -1, "o"}, {"*", CRect(30, 10, 40, 20), -1, "n"}},
         {{{10, 10, 10, 10}, {{17, 0.85f, 0}, {80, 0.6f, 0}}}, {{30, 10, 10, 10}, {{17, 0.85f, 0}, {80, 0.6f, 0}}}},
         {{"o", CRect(10, 10, 20, 20), 1}, {"*", CRect(30, 10, 40, 20), -1, "n"}}},
        {"an accepted glyph keeps its case and takes the net's umlaut",
         {{"U", CRect(10, 10, 20, 20), 1}},
         {{{10, 4, 10, 16}, {{86, 0.99999f, 1u}, {54, 0.0001f, 0}}}},
         {{"\x86", CRect(10, 4, 20, 20), 1}}},
        {"an answer below the reject threshold rejects the glyph",
         {{"x", CRect(10, 10, 20, 20), 1}},
         {{{10, 10, 10, 10}, {{89, 0.005f, 0}}}},
         {{"*", CRect(10, 10, 20, 20), -1, "x"}}},
        {"a sure character where no glyph was is added in place",
         {{"a", CRect(10, 10, 20, 20), 1}, {"c", CRect(50, 10, 60, 20), 1}},
         {{{30, 10, 10, 10}, {{67, 0.6f, 0}}}, {{200, 10, 10, 10}, {{171, 0.9f, 0}}}},
         {{"a", CRect(10, 10, 20, 20), 1}, {"b", CRect(30, 10, 40, 20), 1}, {"c", CRect(50, 10, 60, 20), 1}}},
    };
    // Boxes can change along with the text. Two dots read as a colon become one character over
    // both, and the U that gets its dots grows from row 10 up to the net box's row 4. The added b
    // is put between a and c by its place, while code 171 at x 200 adds nothing even at 0.9.
    for (const Case& c : cases) {
        CJXOcr engine(nullptr, nullptr);
        for (const JXGlyph& g : c.glyphs) {
            TOcrChar ch;
            ch.Recognized = g.text;
            ch.Rect = g.rect;
            ch.Group = g.group;
            ch.Alternative = g.alternative;
            engine.GetChars().push_back(ch);
        }
        for (const JXNetSymbol& s : c.symbols)
            engine.GetNetSymbols().push_back(std::make_shared<vantor::ComplexSymbolData>(
                vantor::ComplexSymbolData{s.box.x, s.box.y, s.box.width, s.box.height, s.results}));
        engine.MergeNetSymbols();
        // Stops the test on a wrong count, since the loop reads GetChars by the expected list's
        // indices.
        ASSERT_EQ(engine.GetChars().size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const TOcrChar& got = engine.GetChars()[i];
            EXPECT_EQ(got.Recognized, c.expected[i].text) << c.name;
            EXPECT_EQ(got.Rect, c.expected[i].rect) << c.name;
            EXPECT_EQ(got.Group, c.expected[i].group) << c.name;
            EXPECT_EQ(got.Alternative, c.expected[i].alternative) << c.name;
        }
    }
}

TEST(JXOcrTest, TesseractConfirmsTheSmallUmlautsAsUtf8)
{
    // The two letters are set far enough apart to be parted at column 140, so each InkBox below
    // sees just one of them.
    JXPage page(300, 120, {{"\xC3\xBC", 20, 10}, {"\xC3\x9C", 150, 10}}, 60);
    if (!tesseract_ocr::RecognitionAPI::BorrowShared(GetTesseractDataFolder(), true)->IsReady())
        GTEST_SKIP() << "Tesseract does not start with the data in " << GetTesseractDataFolder().ToStdString();
    CJXOcr engine(nullptr, nullptr);
    const auto add = [&](const char* text, CRect rect) {
        TOcrChar c;
        c.Recognized = text;
        c.Rect = rect;
        c.Group = 1;
        engine.GetChars().push_back(c);
    };
    // The glyph recognizer's bytes; the capital is not asked.
    add("\x9F", page.InkBox(CRect(0, 0, 140, 120)));
    add("\x86", page.InkBox(CRect(140, 0, 300, 120)));
    engine.CheckUmlauts(page.record);
    // The single byte gives way to the two bytes of UTF-8, while the capital still holds its one
    // byte afterwards; the list can thus carry both forms at once.
    EXPECT_EQ(engine.GetChars()[0].Recognized, "\xC3\xBC");
    EXPECT_EQ(engine.GetChars()[1].Recognized, "\x86");
}

TEST(JXOcrTest, ANumberIsNotReadButItsAreaIsKept)
{
    JXPage page(200, 100, {{"12", 10, 10}});
    CJXOcr engine(nullptr, nullptr);
    // The answer is -1 although a plain 12 stands in the area. What is left behind is a single *
    // whose box is the area handed in, not the ink's.
    EXPECT_EQ(engine.RecognizeNumber(page.record, CRect(5, 5, 80, 70)), -1);
    ASSERT_EQ(engine.GetChars().size(), 1u);
    EXPECT_EQ(engine.GetChars()[0].Recognized, "*");
    EXPECT_EQ(engine.GetChars()[0].Rect, CRect(5, 5, 80, 70));
}

// A 1-bit page as the symbol front reads it: paper bright, ink dark.
std::shared_ptr<vantor::Image> JXBrightGrey(const BITMAPINFOHEADER& info)
{
    // info must head a whole packed bitmap: the two palette entries and the pixel rows are read
    // from the memory right behind it. biHeight is taken as positive, which means rows stored from
    // the bottom up.
    const int width = info.biWidth, height = info.biHeight;
    // Rows are padded to 32 bits: 33 columns give 64 >> 3 = 8 bytes, and 32 columns give 7, which
    // the mask cuts to 4.
    const int stride = ((width + 31) >> 3) & ~3;
    const auto* bits = reinterpret_cast<const std::uint8_t*>(&info) + info.biSize + 2 * sizeof(RGBQUAD);
    auto image = std::make_shared<vantor::Image>(width, height);
    std::uint8_t* out = image->Data();
    for (int y = 0; y < height; ++y) {
        // The last stored row is the top of the page, so y = 0 reads row height - 1.
        const std::uint8_t* in = bits + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(stride);
        // The leftmost pixel of a byte is its highest bit: x = 0 shifts by 7 and x = 7 by 0.
        for (int x = 0; x < width; ++x)
            *out++ = (in[x >> 3] >> (7 - (x & 7)) & 1) ? 255 : 0;
    }
    // Whichever value the bits give paper, paper is most of a page.
    std::uint8_t* pixels = image->Data();
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // When fewer than half of the pixels came out bright, the set bits were ink and the image is
    // turned over; at exactly half it stays.
    if (static_cast<std::size_t>(std::count(pixels, pixels + size, std::uint8_t{255})) * 2 < size)
        std::for_each(pixels, pixels + size, [](std::uint8_t& v) { v = static_cast<std::uint8_t>(~v); });
    return image;
}

TEST(JXOcrTest, AnEngravedNumeralTheGlyphsRejectIsReadByTheCharacterNet)
{
    // The bold 8 of an ottava line over a development-set page's first
    // stave, with the first dashes after it; at 150 dots per inch the net
    // is less sure of it.
    for (const int dpi : {300, 150}) {
        SCOPED_TRACE(dpi);
        const DevsetPage* page
            = DevsetPage::Shared(QStringLiteral("s00001-verovio-bravura-p1-300-bw.tif"), dpi, DevsetPage::kClean);
        ASSERT_NE(page, nullptr);
        // The job hands the page out with a set bit for paper.
        const std::unique_ptr<ImageBuffer, void (*)(ImageBuffer*)> paper(
            ImageCopyRect(page->image, 0, 0, ImageGetWidth(page->image), ImageGetHeight(page->image)), ImageFree);
        ASSERT_NE(paper, nullptr);
        // Shared hands out a page that other tests may use as well, so a copy is inverted, which
        // the pointer's deleter frees.
        ImageInvert(paper.get());
        TRecogPageInfo record{};
        record.bilevelHeader = ImageGetInfo(paper.get());
        // The box is given in pixels at 300 dots per inch and scaled down: at 150 it is (175, 60,
        // 230, 100).
        const CRect area(350 * dpi / 300, 120 * dpi / 300, 460 * dpi / 300, 200 * dpi / 300);
        // An empty reading gives an empty string, whose substr(0, 1) is empty too, so the checks
        // below need no test for a missing word.
        const auto first = [](const CJXOcr& engine) {
            const std::vector<std::string> words = JXWords(engine);
            return words.empty() ? std::string() : words.front();
        };

        // Run first without the front: if the tree alone found the 8, the second half would prove
        // nothing about the net.
        CJXOcr glyphsOnly(nullptr, nullptr);
        glyphsOnly.RecognizeArea(record, area);
        EXPECT_NE(first(glyphsOnly).substr(0, 1), "8");

        vantor::Vantor front;
        // Made from the same inverted copy as the record, so the tree and the net see the same
        // pixels.
        front.SetImage(JXBrightGrey(*record.bilevelHeader));
        front.LoadAll();
        CJXOcr engine(&front, nullptr);
        engine.RecognizeArea(record, area);
        EXPECT_EQ(first(engine).substr(0, 1), "8");
    }
}

TEST(JXOcrTest, ANumeralTheTreeCutsIntoPiecesIsReadWholeByTheCharacterNet)
{
    // A development-set page's bold italic ottava 8 with the dashes after
    // it: the tree cuts the 8 at its waist into a 5 and rejected pieces.
    const DevsetPage* page
        = DevsetPage::Shared(QStringLiteral("s00008-verovio-gootville-p1-300-bw.tif"), 300, DevsetPage::kClean);
    ASSERT_NE(page, nullptr);
    const std::unique_ptr<ImageBuffer, void (*)(ImageBuffer*)> paper(
        ImageCopyRect(page->image, 0, 0, ImageGetWidth(page->image), ImageGetHeight(page->image)), ImageFree);
    ASSERT_NE(paper, nullptr);
    ImageInvert(paper.get());
    // Only bilevelHeader is filled in, and it points into paper, which therefore has to live until
    // the last reading is done. textPage stays null, unlike in a JXPage's record.
    TRecogPageInfo record{};
    record.bilevelHeader = ImageGetInfo(paper.get());
    const CRect area(1666, 1458, 1753, 1535);

    CJXOcr glyphsOnly(nullptr, nullptr);
    glyphsOnly.RecognizeArea(record, area);
    // The tree has to read something here, not nothing, and the next line calls front(), so an
    // empty list stops the test.
    ASSERT_FALSE(JXWords(glyphsOnly).empty());
    EXPECT_NE(JXWords(glyphsOnly).front().substr(0, 1), "8");

    vantor::Vantor front;
    front.SetImage(JXBrightGrey(*record.bilevelHeader));
    front.LoadAll();
    CJXOcr engine(&front, nullptr);
    engine.RecognizeArea(record, area);
    // The dashes are characters of the area too, but they must neither join the 8 nor come out as
    // words of their own.
    ASSERT_EQ(JXWords(engine), std::vector<std::string>{"8"});
    // The one character spans the whole glyph, and the dashes keep their
    // places after it.
    EXPECT_EQ(engine.GetLines().front().front().Rect, CRect(1683, 1485, 1719, 1526));
    // Putting the pieces together takes characters out of the list and changes a box in it, so the
    // order by left edge is checked afterwards. Four are left, the 8 and three more.
    const TOcrCharList& chars = engine.GetChars();
    EXPECT_TRUE(std::is_sorted(chars.begin(), chars.end(),
                               [](const TOcrChar& a, const TOcrChar& b) { return a.Rect.left < b.Rect.left; }));
    EXPECT_EQ(chars.size(), 4u);
}

TEST(JXOcrTest, ANumeralBothClassifiersRankFirstIsReadThoughNeitherIsSure)
{
    // The ottava 8 of a degraded development-set page: the tree rejects
    // it with 8 as its best label, and the net's first class is the 8 by
    // a lead of 0.02.
    const DevsetPage* page
        = DevsetPage::Shared(QStringLiteral("s00008-verovio-gootville-p3-300-bw.tif"), 300, DevsetPage::kDegraded);
    ASSERT_NE(page, nullptr);
    const std::unique_ptr<ImageBuffer, void (*)(ImageBuffer*)> paper(
        ImageCopyRect(page->image, 0, 0, ImageGetWidth(page->image), ImageGetHeight(page->image)), ImageFree);
    ASSERT_NE(paper, nullptr);
    ImageInvert(paper.get());
    TRecogPageInfo record{};
    record.bilevelHeader = ImageGetInfo(paper.get());
    vantor::Vantor front;
    front.SetImage(JXBrightGrey(*record.bilevelHeader));
    front.LoadAll();
    CJXOcr engine(&front, nullptr);
    engine.RecognizeArea(record, CRect(1610, 105, 1733, 207));
    const std::vector<std::string> words = JXWords(engine);
    // The dashes after it join the word.
    ASSERT_FALSE(words.empty());
    // Only the first character is compared, because what the dashes add to the word is left open.
    EXPECT_EQ(words.front().substr(0, 1), "8");
}

TEST(JXOcrTest, AWornNumeralTheCharacterNetTakesForALetterIsReadByTheDigitNet)
{
    // The bold ottava 8 of a degraded development-set page with the first
    // dashes after it: the tree rejects it with 8 as its best label, and
    // the character net, sure of itself, reads a letter.
    const DevsetPage* page
        = DevsetPage::Shared(QStringLiteral("s00002-verovio-gootville-p2-300-bw.tif"), 300, DevsetPage::kDegraded);
    ASSERT_NE(page, nullptr);
    const std::unique_ptr<ImageBuffer, void (*)(ImageBuffer*)> paper(
        ImageCopyRect(page->image, 0, 0, ImageGetWidth(page->image), ImageGetHeight(page->image)), ImageFree);
    ASSERT_NE(paper, nullptr);
    ImageInvert(paper.get());
    TRecogPageInfo record{};
    record.bilevelHeader = ImageGetInfo(paper.get());
    vantor::Vantor front;
    front.SetImage(JXBrightGrey(*record.bilevelHeader));
    front.LoadAll();
    CJXOcr engine(&front, nullptr);
    // Unlike in the test before, a confident answer has to be overruled here, so a change that
    // goes by the character net's score alone would break this test.
    engine.RecognizeArea(record, CRect(1798, 2326, 1878, 2404));
    const std::vector<std::string> words = JXWords(engine);
    ASSERT_FALSE(words.empty());
    // A letter in first place would mean that the character net's answer had stood.
    EXPECT_EQ(words.front().substr(0, 1), "8");
}

} // namespace
} // namespace jx
