// The key-signature recognizers on key signatures cut from pages of the
// development set, confirmed by the real symbol net, and the rules of the
// family apart from images.
#include "../Clefs/StaveStrip.h"
#include "Keys/FlatSignatureRecognizers.h"
#include "Keys/NaturalSignatureRecognizer.h"
#include "PackedNaturalsStrip.h"
#include "Keys/SharpSignatureRecognizers.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "base/Logging.h"
#include "vantor/Vantor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <vector>

namespace jx {
namespace {

TEST(KeySignatureRulesTest, AccidentalOrdersOfTheKeyClefs)
{
    struct Case {
        int kind, clef;
        std::array<int, 7> order;
    };
    const std::array<int, 7> untouched{9, 9, 9, 9, 9, 9, 9};
    const Case cases[] = {
        {1, 0, {4, 1, 5, 2, 6, 3, 7}},     {1, 1, {6, 3, 7, 4, 8, 5, 9}}, {0, 2, {6, 2, 5, 1, 4, 0, 3}},
        {1, 3, {5, 2, 6, 3, 7, 4, 8}},     {0, 5, {5, 1, 4, 0, 3, -1, -1}}, {0, 4, {-1, -1, -1, -1, -1, -1, -1}},
        {0, 0, untouched},                 {0, 1, untouched},               {2, 2, untouched},
        {1, 6, untouched},
    };
    for (const Case& c : cases) {
        std::array<int, 7> order = untouched;
        GetAccidentalOrder(c.kind, c.clef, order.data());
        EXPECT_EQ(order, c.order) << c.kind << " " << c.clef;
    }
}

// The stroke templates: a space needs ink at its own band and light four
// and more half spaces away; a line needs ink in both spaces beside it.
TEST(KeySignatureRulesTest, PositionTemplatesAndTheirOneSidedForms)
{
    const auto describe = [](const TSharpTemplate& t) {
        std::vector<std::array<int, 3>> tests;
        for (int k = 0; k < t.count; ++k)
            tests.push_back({t.tests[k].position, t.tests[k].threshold, t.tests[k].ink ? 1 : 0});
        return tests;
    };
    TSharpTemplate space, line, upper, lower;
    KeySignatureRecognizer::BuildPositionTemplate(3, space);
    KeySignatureRecognizer::BuildPositionTemplate(4, line);
    NaturalSignatureRecognizer::BuildNaturalTemplate(3, 1, true, upper);
    NaturalSignatureRecognizer::BuildNaturalTemplate(3, 0, true, lower);
    using T = std::vector<std::array<int, 3>>;
    EXPECT_EQ(describe(space), (T{{3, 750, 1}, {-1, 400, 0}, {7, 400, 0}, {9, 350, 0}}));
    EXPECT_EQ(describe(line), (T{{3, 600, 1}, {5, 600, 1}, {-1, 350, 0}, {9, 350, 0}}));
    EXPECT_EQ(describe(upper), (T{{3, 750, 1}, {-1, 400, 0}}));
    EXPECT_EQ(describe(lower), (T{{3, 750, 1}, {7, 400, 0}, {9, 350, 0}}));
    EXPECT_EQ(space.position, 3);
    TSharpTemplate full;
    for (int k = 0; k < 25; ++k)
        full.Add(k, 0, true);
    EXPECT_EQ(full.count, 20);
}

TKeySigCandidate Naturals(int x, std::initializer_list<int> widths)
{
    TKeySigCandidate c;
    c.kind = 2;
    for (const int w : widths) {
        c.rects[static_cast<std::size_t>(c.count++)] = {x, 100, w, 40};
        x += 20;
    }
    return c;
}

// Rows of different configurations over the same naturals come down to
// the longer row, at equal length to the one with the more even widths;
// rows that do not overlap, or overlap by less than 15 % of the narrower,
// all stay.
TEST(KeySignatureRulesTest, OverlappingNaturalRowsKeepTheLongerOrMoreEvenOne)
{
    std::vector<TKeySigCandidate> rows = {Naturals(100, {14, 14}), Naturals(100, {14, 14, 14}),
                                          Naturals(400, {14, 20, 8}), Naturals(400, {14, 15, 13}),
                                          Naturals(700, {14, 14}), Naturals(731, {14, 14})};
    const int left = NaturalSignatureRecognizer::RemoveOverlappingNaturals(rows.data(), 0, 6);
    ASSERT_EQ(left, 4);
    EXPECT_EQ(rows[0].count, 3);
    EXPECT_EQ(rows[1].rects[1].width, 15);
    EXPECT_EQ(rows[2].rects[0].x, 700);
    EXPECT_EQ(rows[3].rects[0].x, 731);
    // The first row removed: the one that took its place is compared again.
    std::vector<TKeySigCandidate> chain = {Naturals(100, {14, 14}), Naturals(100, {14, 14, 14}),
                                           Naturals(100, {14, 14, 14, 14})};
    EXPECT_EQ(NaturalSignatureRecognizer::RemoveOverlappingNaturals(chain.data(), 0, 3), 1);
    EXPECT_EQ(chain[0].count, 4);
}

// A second sharp pairs with the first only from three quarters of a line
// spacing to one and a half spacings right of it.
TEST(KeySignatureRulesTest, SecondSharpsTooNearOrTooFarAreRefused)
{
    struct Case {
        int sp, gap;
        bool paired;
    };
    const Case cases[] = {
        {20, 15, true},  {20, 14, false}, {20, 30, true}, {20, 31, false},
        {21, 16, true},  {21, 15, false}, {21, 32, true}, {21, 33, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SharpSignatureRecognizer::SecondSharpInReach(500, 500 + c.gap, c.sp), c.paired)
            << c.sp << " " << c.gap;
}

struct RecognizerCut {
    const char* page;
    int stave;
    int kind;    // 0 sharps, 1 flats
    int count;   // the key's accidentals
    int left, right;   // the truth's key box, page columns
    std::function<std::unique_ptr<KeySignatureRecognizer>(CLocPage*)> make;
};

class KeySignatureRecognizersTest : public ::testing::Test {
protected:
    // The strip as the symbol front reads a page: black 0, white 255.
    static std::shared_ptr<vantor::Image> PageImage(const TestRlePage& page)
    {
        auto image = std::make_shared<vantor::Image>(page.width, page.height);
        std::uint8_t* out = image->Data();
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                *out++ = page.At(x, y) ? 0 : 255;
        return image;
    }

    static const std::vector<RecognizerCut>& Cuts()
    {
        static const std::vector<RecognizerCut> cuts = {
            {"s00001-verovio-bravura-p1-300-bw.tif", 2, 0, 4, 153, 250,
             [](CLocPage* p) { return std::make_unique<TrebleSharpSignatureRecognizer>(p); }},
            {"s00001-verovio-bravura-p1-300-bw.tif", 3, 0, 4, 153, 250,
             [](CLocPage* p) { return std::make_unique<BassSharpSignatureRecognizer>(p); }},
            {"s00001-verovio-bravura-p1-300-bw.tif", 4, 1, 2, 154, 196,
             [](CLocPage* p) { return std::make_unique<TrebleFlatSignatureRecognizer>(p); }},
            {"s00001-verovio-bravura-p1-300-bw.tif", 5, 1, 2, 154, 196,
             [](CLocPage* p) { return std::make_unique<FlatSignatureRecognizer>(p, 3); }},
            {"s00002-verovio-gootville-p1-300-bw.tif", 0, 1, 4, 151, 228,
             [](CLocPage* p) { return std::make_unique<FlatSignatureRecognizer>(p, 3); }},
            // Seven flats under a bass clef: the seventh, F2, under the stave.
            {"s00004-verovio-petaluma-p1-300-bw.tif", 3, 1, 7, 157, 306,
             [](CLocPage* p) { return std::make_unique<FlatSignatureRecognizer>(p, kKeyClefBass); }},
        };
        return cuts;
    }

    // The strip cut, the net loaded and the page handed to it (the flat
    // recognizers also get the stave's strokes); false when the net's table
    // cannot be loaded.
    struct Prepared {
        StaveStrip strip;
        vantor::Vantor front;
        std::shared_ptr<vantor::Image> image;
        CLocStave* stave = nullptr;
        ~Prepared()
        {
            if (stave != nullptr)
                strip.Recognizer().Locator().SetFront(nullptr);
        }
    };
    static bool Prepare(const RecognizerCut& cut, Prepared& out)
    {
        EXPECT_TRUE(out.strip.Cut(QString::fromLatin1(cut.page), cut.stave, 420));
        if (!out.front.Net(vantor::NetKind::MusicalSymbols).Load())
            return false;
        out.image = PageImage(*out.strip.page);
        out.front.SetImage(out.image);
        CLocPage& locator = out.strip.Recognizer().Locator();
        locator.SetFront(&out.front);
        out.stave = locator.GetStave(0);
        if (cut.kind == 1)
            AddStrokes(out.strip, *out.stave);
        return true;
    }

    // The strip's thin vertical strokes at least two spacings long, as the
    // stave's stems: what the stroke scanners hand the flat recognizers.
    static void AddStrokes(StaveStrip& strip, CLocStave& stave)
    {
        const int sp = strip.Stave().spacing;
        const TestRlePage& page = *strip.page;
        // The longest run of ink in each column.
        std::vector<std::pair<int, int>> runs(static_cast<std::size_t>(page.width), {0, 0});
        for (int x = 0; x < page.width; ++x)
            for (int y = 0, from = -1; y <= page.height; ++y) {
                const bool ink = y < page.height && page.At(x, y);
                if (ink && from < 0)
                    from = y;
                if (!ink && from >= 0) {
                    if (y - from > runs[static_cast<std::size_t>(x)].second - runs[static_cast<std::size_t>(x)].first)
                        runs[static_cast<std::size_t>(x)] = {from, y};
                    from = -1;
                }
            }
        for (int x = strip.Stave().leftX + 2 * sp; x < page.width;) {
            const auto [top, bottom] = runs[static_cast<std::size_t>(x)];
            if (bottom - top < 2 * sp || bottom - top > 5 * sp) {
                ++x;
                continue;
            }
            int right = x + 1, y0 = top, y1 = bottom;
            for (; right < page.width; ++right) {
                const auto [t, b] = runs[static_cast<std::size_t>(right)];
                if (b - t < 2 * sp || std::abs(t - top) > sp / 2)
                    break;
                y0 = std::min(y0, t);
                y1 = std::max(y1, b);
            }
            if (right - x <= sp / 4) {
                CLocStem stem(stave.GetPage());
                stem.rect = CRect(x, y0, right, y1);
                stave.InsertStemSorted(stem);
            }
            x = right;
        }
    }
};

TEST_F(KeySignatureRecognizersTest, EveryKeyOfTheCutsIsReadWholeByItsRecognizer)
{
    for (const RecognizerCut& cut : Cuts()) {
        SCOPED_TRACE(std::string(cut.page) + " stave " + std::to_string(cut.stave));
        StaveStrip strip;
        ASSERT_TRUE(strip.Cut(QString::fromLatin1(cut.page), cut.stave, 420));
        vantor::Vantor front;
        if (!front.Net(vantor::NetKind::MusicalSymbols).Load())
            GTEST_SKIP() << "the musical-symbols net's table could not be loaded";
        front.SetImage(PageImage(*strip.page));
        CLocPage& locator = strip.Recognizer().Locator();
        locator.SetFront(&front);
        CLocStave& stave = *locator.GetStave(0);
        if (cut.kind == 1)
            AddStrokes(strip, stave);
        std::array<TKeySigCandidate, KeySignatureRecognizer::kMaxCandidates> found{};
        const int n = cut.make(&locator)->RecognizeStave(stave, found.data(), 0);
        locator.SetFront(nullptr);
        if (n == 0) {
            ADD_FAILURE() << "no candidate";
            continue;
        }
        // The row of the key: the candidate with the most accidentals, all
        // of them inside the truth's box.
        const TKeySigCandidate& key = *std::max_element(
            found.begin(), found.begin() + n, [](const auto& a, const auto& b) { return a.count < b.count; });
        EXPECT_EQ(key.kind, cut.kind);
        EXPECT_EQ(key.count, cut.count);
        for (int k = 0; k < key.count; ++k) {
            const TXYWHRect& r = key.rects[static_cast<std::size_t>(k)];
            EXPECT_GE(r.x + r.width / 2, cut.left) << k;
            EXPECT_LE(r.x + r.width / 2, cut.right) << k;
        }
    }
}

// A sharp whose box the net does not call a sharp ends the row with the
// sharps before it: the third sharp's ink is wiped from the picture the net
// reads, not from the image the strokes are measured on.
TEST_F(KeySignatureRecognizersTest, ARefusedSharpEndsTheRow)
{
    for (const std::size_t i : {std::size_t{0}, std::size_t{1}}) {
        const RecognizerCut& cut = Cuts()[i];
        SCOPED_TRACE(std::string(cut.page) + " stave " + std::to_string(cut.stave));
        Prepared p;
        if (!Prepare(cut, p))
            GTEST_SKIP() << "the musical-symbols net's table could not be loaded";
        std::array<TKeySigCandidate, KeySignatureRecognizer::kMaxCandidates> whole{}, refused{};
        CLocPage& locator = p.strip.Recognizer().Locator();
        const int n = cut.make(&locator)->RecognizeStave(*p.stave, whole.data(), 0);
        const auto key = std::find_if(whole.begin(), whole.begin() + n, [](const auto& c) { return c.count == 4; });
        ASSERT_NE(key, whole.begin() + n);
        const TXYWHRect second = key->rects[1];
        const TXYWHRect third = key->rects[2];
        for (int y = third.y; y < third.y + third.height; ++y)
            for (int x = std::max(third.x, second.x + second.width); x < third.x + third.width; ++x)
                p.image->Data()[y * p.image->Width() + x] = 255;
        const int m = cut.make(&locator)->RecognizeStave(*p.stave, refused.data(), 0);
        const auto row = std::find_if(refused.begin(), refused.begin() + m,
                                      [&](const auto& c) { return c.rects[0].x == key->rects[0].x; });
        ASSERT_NE(row, refused.begin() + m);
        EXPECT_EQ(row->count, 2);
        EXPECT_EQ(row->rects[1].x, second.x);
        EXPECT_EQ(row->rects[2].width, 0);
    }
}

// A recognizer remembers its last scans: scans starting inside one of them
// answer as a recognizer that never scanned before, whether they start
// before, at or after the column that passed, and end before or after it.
TEST_F(KeySignatureRecognizersTest, ScansInsideEarlierOnesAnswerAsFreshOnes)
{
    const RecognizerCut& cut = Cuts()[0];
    StaveStrip strip;
    ASSERT_TRUE(strip.Cut(QString::fromLatin1(cut.page), cut.stave, 420));
    CLocPage& locator = strip.Recognizer().Locator();
    CLocStave& stave = *locator.GetStave(0);
    const TStaveInfo& info = strip.Stave();
    std::array<TSharpTemplate, 3> templates{};
    KeySignatureRecognizer::BuildPositionTemplate(3, templates[0]);
    KeySignatureRecognizer::BuildPositionTemplate(4, templates[1]);
    KeySignatureRecognizer::BuildPositionTemplate(6, templates[2], KeySignatureRecognizer::kOmitBelow);
    TrebleSharpSignatureRecognizer remembering(&locator);
    int found = 0;
    for (int from = info.leftX; from < info.rightX; from += 5)
        for (const int width : {3, 17, 60, info.rightX - from})
            for (const TSharpTemplate& t : templates) {
                const TColumnRange range{from, width};
                const int expected = TrebleSharpSignatureRecognizer(&locator).ScanTemplate(stave, range, t);
                ASSERT_EQ(remembering.ScanTemplate(stave, range, t), expected) << from << " + " << width;
                found += expected >= 0 ? 1 : 0;
            }
    EXPECT_GT(found, 0);
}

// Every recognizer writes its row into the list's last slot, and with the
// list full drops it, leaves the memory past the list alone and logs it.
TEST_F(KeySignatureRecognizersTest, TheRowBeyondTheListIsDroppedWithALogLine)
{
    constexpr int kMax = KeySignatureRecognizer::kMaxCandidates;
    for (const RecognizerCut& cut : Cuts()) {
        SCOPED_TRACE(std::string(cut.page) + " stave " + std::to_string(cut.stave));
        Prepared p;
        if (!Prepare(cut, p))
            GTEST_SKIP() << "the musical-symbols net's table could not be loaded";
        std::vector<TKeySigCandidate> found(kMax + 1);
        found[kMax].stave = -7;
        CLocPage& locator = p.strip.Recognizer().Locator();
        EXPECT_EQ(cut.make(&locator)->RecognizeStave(*p.stave, found.data(), kMax - 1), kMax);
        EXPECT_GE(found[kMax - 1].count, 2);
        EXPECT_EQ(found[kMax - 1].kind, cut.kind);
        const int before = found[kMax - 1].count;
        LoggingSettings settings;
        settings.destinations = LOG_TO_STDERR;
        ApplyLoggingSettings(settings);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(cut.make(&locator)->RecognizeStave(*p.stave, found.data(), kMax), kMax);
        const std::string log = ::testing::internal::GetCapturedStderr();
        ResetLogging();
        EXPECT_NE(log.find("is dropped"), std::string::npos) << log;
        EXPECT_EQ(found[kMax].stave, -7);
        EXPECT_EQ(found[kMax].count, 0);
        EXPECT_EQ(found[kMax - 1].count, before);
    }
}

// Naturals packed so close that each one's box holds its neighbours'
// strokes, which make the net call it a sharp: the row is still read.
TEST_F(KeySignatureRecognizersTest, PackedNaturalsAreReadAsARow)
{
    namespace strip = packed_naturals_strip;
    StaveStrip packed;
    const int height = static_cast<int>(std::size(strip::kRows));
    packed.page = std::make_unique<TestRlePage>(strip::kWidth, height);
    for (int y = 0; y < height; ++y) {
        std::istringstream runs(strip::kRows[y]);
        int x = 0, length = 0;
        char plus = 0;
        while (runs >> x >> plus >> length)
            std::fill_n(packed.page->black[static_cast<std::size_t>(y)].begin() + x, length, std::uint8_t{1});
    }
    TStaveInfo& info = packed.staves->staves[0];
    packed.staves->count = 1;
    info.spacing = 21;
    info.lineInk = 15;
    info.leftX = 0;
    info.rightX = strip::kWidth - 1;
    info.columnCount = 2;
    for (int c = 0; c < 2; ++c) {
        TStaveLines& column = info.columns[static_cast<std::size_t>(c)];
        column.x = c == 0 ? info.leftX : info.rightX;
        column.lineCount = 5;
        std::copy(strip::kLines.begin(), strip::kLines.end(), column.y.begin());
    }
    ASSERT_TRUE(packed.Build());
    vantor::Vantor front;
    if (!front.Net(vantor::NetKind::MusicalSymbols).Load())
        GTEST_SKIP() << "the musical-symbols net's table could not be loaded";
    front.SetImage(PageImage(*packed.page));
    CLocPage& locator = packed.Recognizer().Locator();
    locator.SetFront(&front);
    std::array<TKeySigCandidate, KeySignatureRecognizer::kMaxCandidates> found{};
    const int n = NaturalSignatureRecognizer(&locator).RecognizeStave(*locator.GetStave(0), found.data(), 0);
    locator.SetFront(nullptr);
    // The rows found over them (the manager joins them into one key of no
    // accidentals) reach from the first natural to the last.
    ASSERT_GT(n, 0);
    int left = strip::kWidth, right = -1;
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(found[static_cast<std::size_t>(k)].kind, 2);
        const TXYWHRect bounds = KeySigCandidateBounds(found[static_cast<std::size_t>(k)]);
        left = std::min(left, bounds.x);
        right = std::max(right, bounds.x + bounds.width - 1);
    }
    EXPECT_LE(left, strip::kNaturalsLeft);
    EXPECT_GE(right, strip::kNaturalsRight);
}

// Without naturals on the stave the eight cancelled-key scans find nothing.
TEST_F(KeySignatureRecognizersTest, NoNaturalRowOnStavesWithoutNaturals)
{
    for (const RecognizerCut& cut : Cuts()) {
        SCOPED_TRACE(std::string(cut.page) + " stave " + std::to_string(cut.stave));
        Prepared p;
        if (!Prepare(cut, p))
            GTEST_SKIP() << "the musical-symbols net's table could not be loaded";
        std::array<TKeySigCandidate, KeySignatureRecognizer::kMaxCandidates> found{};
        EXPECT_EQ(NaturalSignatureRecognizer(&p.strip.Recognizer().Locator()).RecognizeStave(*p.stave, found.data(), 0), 0);
    }
}

// A stave too short for the search range, and a stave without strokes,
// give no candidate and use no classifier.
TEST_F(KeySignatureRecognizersTest, NoCandidateWithoutRoomOrStrokes)
{
    StaveStrip strip;
    ASSERT_TRUE(strip.Cut(QStringLiteral("s00001-verovio-bravura-p1-300-bw.tif"), 4, 420));
    CLocPage& locator = strip.Recognizer().Locator();
    CLocStave& stave = *locator.GetStave(0);
    std::array<TKeySigCandidate, KeySignatureRecognizer::kMaxCandidates> found{};
    EXPECT_EQ(TrebleFlatSignatureRecognizer(&locator).RecognizeStave(stave, found.data(), 0), 0);
    EXPECT_EQ(FlatSignatureRecognizer(&locator, 3).RecognizeStave(stave, found.data(), 0), 0);
    TStaveInfo& info = strip.staves->staves[0];
    info.rightX = info.leftX + 19;
    EXPECT_EQ(TrebleSharpSignatureRecognizer(&locator).RecognizeStave(stave, found.data(), 0), 0);
    EXPECT_EQ(NaturalSignatureRecognizer(&locator).RecognizeStave(stave, found.data(), 0), 0);
    EXPECT_EQ(CClefSharpSignatureRecognizer(&locator).RecognizeStave(stave, found.data(), 0), 0);
}

} // namespace
} // namespace jx
