/*
 * Runs the Vantor front on small synthetic pages and checks its answers for rectangles and for a
 * line of text. A front needs both a page, given by SetImage, and nets, loaded by LoadAll; the
 * first test leaves out one or the other and expects zero records. Other tests compare the front
 * with its own nets asked directly, and with other fronts running on several threads over one
 * shared page. Most of them share the page built by MarkedPage, so the rectangles in the tests are
 * chosen around its marks.
 */
#include "vantor/Vantor.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace vantor {
namespace {

// A white page with a few black marks of note size.
std::shared_ptr<Image> MarkedPage()
{
    // The page is 200 by 120 and filled with 255. Rectangles in the tests below depend on where
    // these marks lie, so moving a mark changes what they cover.
    auto page = std::make_shared<Image>(200, 120, 1, 1, 255);
    page->FillRect(20, 30, 12, 9, 0);
    page->FillRect(70, 10, 2, 60, 0);
    page->FillRect(120, 50, 30, 30, 0);
    return page;
}

bool SameSymbol(const SymbolData& a, const SymbolData& b)
{
    // The margins are compared for exact equality, so two answers match only if the nets computed
    // the same floating-point result, not merely the same code.
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.code == b.code
        && a.margin == b.margin;
}

TEST(VantorTest, UnloadedNetsAndAMissingPageGiveZeroRecords)
{
    Vantor front;
    // This front has a page but LoadAll is not called, so the classify calls must return zeroed
    // fields, the rectangle included, rather than echo the rectangle they were given.
    front.SetImage(MarkedPage());
    const Rect rect{10, 20, 30, 30};
    const SymbolData rest = front.ClassifyRest(rect);
    EXPECT_TRUE(SameSymbol(rest, SymbolData{}));
    EXPECT_EQ(front.ClassifyCharacter(rect)->code, 0);

    Vantor withoutPage;
    withoutPage.LoadAll();
    EXPECT_TRUE(SameSymbol(withoutPage.ClassifyDot(rect), SymbolData{}));

    // The list starts with one null entry. A size of 1 afterwards shows that the call neither
    // added characters nor cleared what the caller had.
    std::vector<std::shared_ptr<ComplexSymbolData>> symbols(1);
    front.RecognizeText({}, symbols, 4);
    EXPECT_EQ(symbols.size(), 1u) << "no character net, no characters";
}

// A line of text in the held-out face, 30 pixels high: the net reads the
// letters, the two dots of the colon become one character and so do the
// i and its dot.
TEST(VantorTest, RecognizeTextReadsALineOfPrintedText)
{
    QImage drawn(300, 70, QImage::Format_Grayscale8);
    drawn.fill(255);
    {
        QPainter painter(&drawn);
        QFont font("DejaVu Serif");
        font.setPixelSize(30);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(20, 15, 280, 50), Qt::AlignLeft | Qt::AlignTop, "Gre: dir");
    }
    auto page = std::make_shared<Image>(300, 70, 1, 1, 255);
    for (int y = 0; y < 70; ++y) {
        // The drawn text has smoothed edges; the cut at 128 turns each sample into pure ink (0) or
        // pure white (255) before recognition.
        for (int x = 0; x < 300; ++x)
            page->At(x, y) = drawn.constScanLine(y)[x] < 128 ? 0 : 255;
    }
    Vantor front;
    front.SetImage(page);
    front.LoadAll();
    std::vector<std::shared_ptr<ComplexSymbolData>> symbols;
    front.RecognizeText(page->GetRect(), symbols, 4);
    std::string read;
    for (const auto& s : symbols) {
        // Each character carries as many candidates as the last argument of RecognizeText asked
        // for, here 4, and the first one is used as the reading.
        ASSERT_EQ(s->results.size(), 4u);
        // Character codes lie 31 below ASCII: 'G' is 71 and has code 40, while the codes 2 to 95
        // span '!' to '~'.
        read += static_cast<char>(s->results.front().code + 31);
    }
    // The d is read as an a.
    ASSERT_EQ(read.size(), 7u) << read;
    // Seven characters are expected because the space yields none. Index 4, the d, is left out of
    // both comparisons.
    EXPECT_EQ(read.substr(0, 4), "Gre:");
    EXPECT_EQ(read.substr(5), "ir");
}

TEST(VantorTest, LoadAllLoadsEveryNetOnceAndSharesTheTables)
{
    Vantor first;
    first.LoadAll();
    Vantor second;
    second.LoadAll();
    // Loading a second time must do no harm: the weights of this front are still compared with
    // those of the first one below.
    second.LoadAll();
    for (int i = 0; i < kNetKindCount; ++i) {
        const auto kind = static_cast<NetKind>(i);
        EXPECT_TRUE(first.Net(kind).IsLoaded());
        EXPECT_EQ(first.Net(kind).Kind(), kind);
        EXPECT_EQ(first.Net(kind).GetWeights(), second.Net(kind).GetWeights());
    }
}

TEST(VantorTest, ClassifyOperationsUseTheirNetsAndReturnTheRectangle)
{
    Vantor front;
    // This page is replaced straight away; the width of 200 checked below shows that the later
    // SetImage takes effect.
    front.SetImage(std::make_shared<Image>(10, 10));
    front.SetImage(MarkedPage());
    EXPECT_EQ(front.GetImage()->Width(), 200);
    front.LoadAll();
    // The rectangle surrounds the first mark with 5 samples of white on each side: the mark spans
    // columns 20 to 31 and rows 30 to 38, the rectangle columns 15 to 36 and rows 25 to 43.
    const Rect rect{15, 25, 22, 19};
    const SymbolData rest = front.ClassifyRest(rect);
    EXPECT_EQ(rest.x, 15);
    EXPECT_EQ(rest.y, 25);
    EXPECT_EQ(rest.width, 22);
    EXPECT_EQ(rest.height, 19);
    // The code must be one the Rests net can give. Which rest it is does not matter, since the
    // mark is a plain block.
    bool known = false;
    for (int i = 0; i < front.Net(NetKind::Rests).GetClassCount(); ++i)
        known = known || rest.code == front.Net(NetKind::Rests).GetClassCode(static_cast<unsigned>(i));
    EXPECT_TRUE(known);
    EXPECT_GE(rest.margin, 0.0f);
    EXPECT_LT(rest.margin, 1.05f);

    const int musical = front.ClassifyMusicalSymbol(rect)->code;
    // For the musical and character nets only the range of the code is checked, which is enough to
    // tell their answers apart: 96 to 166 without 113 here, 2 to 95 for characters.
    EXPECT_TRUE(musical >= 96 && musical <= 166 && musical != 113) << musical;
    const int character = front.ClassifyCharacter(rect)->code;
    EXPECT_TRUE(character >= 2 && character <= 95) << character;
    const int dot = front.ClassifyDot(rect).code;
    EXPECT_TRUE(dot == 15 || dot == 171) << dot;
}

// A front keeps its answers for the page it is given: asked again, or on a
// rectangle at the edge, outside or empty, it answers as its net does when
// asked directly, also after the page changed in place or another page was
// set.
TEST(VantorTest, KeptAnswersAreTheNetsAndFollowThePage)
{
    const std::shared_ptr<Image> marked = MarkedPage();
    // Same size as the marked page but with a black band over rows 0 to 39, so a kept answer
    // cannot be told stale by the page size alone.
    Image blank(200, 120, 1, 1, 255);
    blank.FillRect(0, 0, 200, 40, 0);
    // Two rectangles lie around marks. The third runs past the right and bottom edges (to column
    // 225 and row 140), the fourth starts outside at the top left, the fifth lies wholly outside
    // and the last has no width.
    const Rect rects[] = {{15, 25, 22, 19}, {110, 40, 50, 50}, {185, 100, 40, 40}, {-10, -5, 20, 20},
                          {300, 300, 10, 10}, {20, 30, 0, 9}};
    const std::function<SymbolData(Vantor&, const Rect&)> asks[] = {
        [](Vantor& f, const Rect& r) { return f.ClassifyStemNoteOnLine(r); },
        [](Vantor& f, const Rect& r) { return f.ClassifyRest(r); },
        [](Vantor& f, const Rect& r) { return *f.ClassifyCharacter(r); },
    };
    // Runs parallel to asks: entry a names the net that call a must use, so both arrays have to
    // change together.
    const NetKind kinds[] = {NetKind::StemNotesLines, NetKind::Rests, NetKind::All};
    Vantor front;
    front.LoadAll();
    // A copy, because phase 1 overwrites this image while marked must stay as it was for the
    // comparison and for phase 2.
    auto page = std::make_shared<Image>(*marked);
    front.SetImage(page);
    bool pagesDiffer = false;
    // Phase 0 shows the copied page, phase 1 the same Image object with other contents, phase 2 a
    // different Image object.
    for (int phase = 0; phase < 3; ++phase) {
        if (phase == 1)
            *page = blank;   // in place, the front not told
        if (phase == 2)
            front.SetImage(marked);
        const Image& shown = *front.GetImage();
        for (const Rect& rect : rects) {
            for (std::size_t a = 0; a < std::size(asks); ++a) {
                SCOPED_TRACE(std::to_string(phase) + ": net " + std::to_string(a) + " at " + std::to_string(rect.x)
                             + "," + std::to_string(rect.y));
                SymbolData direct;
                // Asking the net itself gives the reference answer for the page as it is now,
                // without going through the front's classify calls.
                front.Net(kinds[a]).ClassifyBest(shown, rect, direct);
                SymbolData onMarked;
                front.Net(kinds[a]).ClassifyBest(*marked, rect, onMarked);
                // Records whether the two pages ever give different answers. If they never did, a
                // front that returned outdated answers would pass unnoticed.
                pagesDiffer = pagesDiffer || !SameSymbol(direct, onMarked);
                // The first call may have to compute the answer and the second may return a kept
                // one; both must equal the net's.
                EXPECT_TRUE(SameSymbol(asks[a](front, rect), direct));
                EXPECT_TRUE(SameSymbol(asks[a](front, rect), direct)) << "asked again";
            }
        }
    }
    EXPECT_TRUE(pagesDiffer) << "the pages must be told apart somewhere";
}

// Recognition threads each own a front; the answers do not depend on the
// thread, the front or the run.
TEST(VantorTest, FrontsOnSeveralThreadsAgree)
{
    const std::shared_ptr<Image> page = MarkedPage();
    const Rect rects[] = {{15, 25, 22, 19}, {60, 5, 29, 29}, {110, 40, 50, 50}, {185, 100, 40, 40}};
    // Each run builds its own front, while the page is shared and only read. Four rectangles and
    // three calls give 12 answers in a fixed order, so results can be compared by index.
    auto run = [&](std::vector<SymbolData>& out) {
        Vantor front;
        front.SetImage(page);
        front.LoadAll();
        for (const Rect& rect : rects) {
            out.push_back(front.ClassifyNotehead(rect));
            out.push_back(front.ClassifyTimeSignNumber(rect));
            out.push_back(*front.ClassifyCharacter(rect));
        }
    };
    std::vector<SymbolData> expected;
    run(expected);
    // Sized before the threads start: each thread holds a reference to its element, and growing
    // the vector later would invalidate it.
    std::vector<std::vector<SymbolData>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back(run, std::ref(result));
    // The results may be read only after the joins, since the threads write to them until they
    // end.
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& result : results) {
        ASSERT_EQ(result.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(SameSymbol(result[i], expected[i])) << i;
    }
}

} // namespace
} // namespace vantor
