// Dynamics, crescendo and accelerando words, tempo and metronome marks and
// jumps: the texts written (recorded with their alignment and place) and
// the ink of the guide lines.
#include "DrawRoutineBench.h"
#include "MusicGlyphTable.h"

namespace jx {
namespace {

using test::BenchPitch;
using test::DrawRoutineBench;
using test::RecordedText;

using test::P;

std::string MarksGlyphText(int entry) { return std::string(1, static_cast<char>(MusicGlyphCode(entry))); }

// Where the guide line (in the light grey of hidden items) starts on a row:
// the first of three pixels in a row of that grey; -1 for none.
int MarksGuideStart(const QImage& image, int y)
{
    auto grey = [&](int x) { return qGray(image.pixel(x, y)) > 120 && qGray(image.pixel(x, y)) < 220; };
    for (int x = 0; x + 2 < image.width(); ++x)
        if (grey(x) && grey(x + 1) && grey(x + 2))
            return x;
    return -1;
}

// The ink of a metronome mark's note and of its dot.
struct BenchInkNote {
    test::BenchInk chord, dot;
};

class MarksDrawTest : public ::testing::Test {
protected:
    DrawRoutineBench bench{400, 160, 12, {60}};
    const int pitch = BenchPitch(0x800C);
    int Y() { return bench.context.PitchToY(pitch); }
};

TEST_F(MarksDrawTest, DynamicsByType)
{
    struct Case {
        int type;
        const char* text;
        UINT align;
    };
    for (const Case c : {Case{2, nullptr, 0}, Case{16, nullptr, 0}, Case{5, "p", TA_BASELINE},
                         Case{3, "ppp", TA_BASELINE}, Case{15, "fp", TA_BASELINE},
                         Case{11, "sf", TA_BASELINE | TA_CENTER}, Case{12, "sfz", TA_BASELINE | TA_CENTER}}) {
        bench.Draw([&] { bench.context.DrawDynamic(P(100), pitch, c.type); });
        if (c.text == nullptr) {
            EXPECT_TRUE(bench.texts.empty()) << c.type;
            EXPECT_FALSE(bench.Ink().Any()) << c.type;
            continue;
        }
        ASSERT_EQ(bench.texts.size(), 1u) << c.type;
        const RecordedText& t = bench.texts[0];
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(t.align, c.align);
        EXPECT_EQ(t.x, 100);
        EXPECT_EQ(t.y, Y() + 6);
        const test::BenchInk ink = bench.Ink();
        if (c.align == TA_BASELINE)
            EXPECT_GE(ink.left, 97) << c.type;   // starts at x
        else
            EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 3) << c.type;   // centred on x
    }
}

TEST_F(MarksDrawTest, SpanWordsShowTheirLineOnlyAsAGuide)
{
    const int guideInk = 230;   // the hidden colour is a light grey
    const ScoreSpanPiece first{P(100), P(100), P(400), P(360)};
    const ScoreSpanPiece later{P(0), P(20), P(400), P(360)};
    const int y = Y();

    // A later line of a crescendo: no word; the guide only in the guide modes.
    bench.Draw([&] { bench.context.DrawCrescendoWord(P(100), pitch, true, drawActive, false, later); });
    EXPECT_TRUE(bench.texts.empty());
    EXPECT_FALSE(bench.Ink(guideInk).Any());
    bench.Draw([&] { bench.context.DrawCrescendoWord(P(100), pitch, true, drawActive, true, later); });
    EXPECT_TRUE(bench.texts.empty());
    const test::BenchInk guide = bench.Ink(QRect(0, y, 400, 1), guideInk);
    ASSERT_TRUE(guide.Any());
    EXPECT_GT(qGray(bench.image.pixel(guide.left, y)), 128);   // hidden colour, not black
    EXPECT_NEAR(guide.right, 360, 1);

    // Its first line writes the word; the guide starts ten spaces on.
    bench.Draw([&] { bench.context.DrawCrescendoWord(P(100), pitch, false, drawActive, true, first); });
    ASSERT_EQ(bench.texts.size(), 1u);
    EXPECT_EQ(bench.texts[0].text, "decrescendo");
    EXPECT_EQ(bench.texts[0].align, TA_BASELINE);
    EXPECT_EQ(bench.texts[0].y, y + 6);
    // The guide keeps ten spaces clear for the word (seen where no word is written).
    const ScoreSpanPiece unwritten{P(100), P(20), P(400), P(360)};
    bench.Draw([&] { bench.context.DrawCrescendoWord(P(100), pitch, false, drawActive, true, unwritten); });
    EXPECT_NEAR(MarksGuideStart(bench.image, y), 100 + 120, 1);

    // An accelerando without the guide modes: its word and no line.
    bench.Draw([&] { bench.context.DrawAccelerandoWord(P(100), pitch, 9, drawActive, false, first); });
    ASSERT_EQ(bench.texts.size(), 1u);
    EXPECT_EQ(bench.texts[0].text, "rit.");
    EXPECT_FALSE(bench.Ink(QRect(200, y - 12, 200, 24), guideInk).Any());
    // A user text's line keeps a space per character clear.
    bench.Draw([&] { bench.context.DrawAccelerandoText(P(100), pitch, "slower", drawActive, true, unwritten); });
    EXPECT_NEAR(MarksGuideStart(bench.image, y), 100 + 6 * 12, 1);
}

TEST_F(MarksDrawTest, MetronomeMarkWritesNoteFlagDotsAndTempo)
{
    bench.Draw([&] { bench.context.DrawMetronomeMark(P(100), pitch, 6, 1, 120); });
    ASSERT_EQ(bench.texts.size(), 4u);
    const int space = 12 * 3 / 4;   // the mark is drawn at three quarters of the staff's space
    EXPECT_EQ(bench.texts[0].text, "\x3E");
    EXPECT_EQ(bench.texts[0].x, 100);
    EXPECT_EQ(bench.texts[1].text, MarksGlyphText(15));
    EXPECT_EQ(bench.texts[1].y, Y() - space);
    EXPECT_GT(bench.texts[1].x, 100);
    EXPECT_EQ(bench.texts[2].text, MarksGlyphText(glyphDot));
    EXPECT_GT(bench.texts[2].x, bench.texts[1].x);
    EXPECT_EQ(bench.texts[3].text, " = 120  ");
    EXPECT_GT(bench.texts[3].x, bench.texts[2].x);
    EXPECT_EQ(bench.texts[3].y, Y());
    EXPECT_TRUE(bench.Ink(QRect(95, 0, 15, 160)).Any());   // the note has ink

    // The dot stands beside the notehead at the stem's foot, not up by the
    // stem's top.
    bench.Draw([&] { bench.context.DrawMetronomeMark(P(100), pitch, 4, 1, 120); });
    ASSERT_EQ(bench.texts.size(), 3u);
    const BenchInkNote note = {bench.Ink(QRect(100, 0, bench.texts[1].x - 100, 160)),
                               bench.Ink(QRect(bench.texts[1].x, 0, bench.texts[2].x - bench.texts[1].x, 160))};
    ASSERT_TRUE(note.chord.Any() && note.dot.Any());
    EXPECT_GE(note.dot.MiddleY(), note.chord.bottom - space * 3 / 2) << "level with the head";
    EXPECT_LE(note.dot.MiddleY(), note.chord.bottom);

    // A half note has no flag; ten dots are cut to nine.
    bench.Draw([&] { bench.context.DrawMetronomeMark(P(100), pitch, 3, 10, 60); });
    ASSERT_EQ(bench.texts.size(), 3u);
    EXPECT_EQ(bench.texts[0].text, "\x40");
    EXPECT_EQ(bench.texts[1].text, std::string(9, static_cast<char>(MusicGlyphCode(glyphDot))));
}

TEST_F(MarksDrawTest, TempoRubatoAndJumps)
{
    bench.Draw([&] { bench.context.DrawTempoWord(P(100), pitch, 6); });
    ASSERT_EQ(bench.texts.size(), 1u);
    EXPECT_EQ(bench.texts[0].text, "Allegretto");
    bench.Draw([&] { bench.context.DrawTempoWord(P(100), pitch, 10); });
    EXPECT_TRUE(bench.texts.empty());
    bench.Draw([&] { bench.context.DrawRubato(P(100), pitch, 250); });
    ASSERT_EQ(bench.texts.size(), 1u);
    EXPECT_EQ(bench.texts[0].text, "R=250\xE2\x80\xB0");
    EXPECT_EQ(bench.texts[0].align, TA_BASELINE | TA_CENTER);

    struct Case {
        int type;
        std::vector<std::string> texts;
        std::vector<UINT> aligns;
        std::vector<int> xs;
    };
    const std::string coda = MarksGlyphText(117);
    for (const Case& c : {Case{10, {}, {}, {}}, Case{13, {}, {}, {}},
                          Case{1, {"d.c. al coda"}, {TA_BASELINE | TA_RIGHT}, {112}},
                          Case{5, {"Fine"}, {TA_BASELINE | TA_RIGHT}, {112}},
                          Case{6, {MarksGlyphText(67)}, {TA_BASELINE | TA_CENTER}, {100}},
                          Case{9, {"To Coda", coda}, {TA_BASELINE | TA_RIGHT, TA_BASELINE}, {100, 112}},
                          Case{12, {"D.S."}, {TA_BASELINE | TA_CENTER}, {100}}}) {
        bench.Draw([&] { bench.context.DrawJump(P(100), pitch, c.type); });
        ASSERT_EQ(bench.texts.size(), c.texts.size()) << c.type;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(bench.texts[i].text, c.texts[i]) << c.type;
            EXPECT_EQ(bench.texts[i].align, c.aligns[i]) << c.type;
            EXPECT_EQ(bench.texts[i].x, c.xs[i]) << c.type;
            EXPECT_EQ(bench.texts[i].y, Y()) << c.type;
        }
    }
}

} // namespace
} // namespace jx
