// Ottavas, hairpins, pedal lines and marks, trills, arpeggios and program
// changes: texts recorded with their places, and the ink of their lines.
#include "DrawRoutineBench.h"
#include "MusicGlyphTable.h"

namespace jx {
namespace {

using test::BenchPitch;
using test::DrawRoutineBench;

using test::P;

// Builds the text expected for a glyph entry, repeated count times, so that it can be compared
// with a recorded text.
std::string SpannersGlyphText(int entry, int count = 1)
{
    return std::string(static_cast<std::size_t>(count), static_cast<char>(MusicGlyphCode(entry)));
}

class SpannersDrawTest : public ::testing::Test {
protected:
    // The image is 400 by 260 pixels with a staff space of 12, so a step is 6 pixels. Two staves
    // are set up, at 60 and 160.
    DrawRoutineBench bench{400, 260, 12, {60, 160}};
};

TEST_F(SpannersDrawTest, OttavaWritesItsTextOnlyWhereItStarts)
{
    const int pitch = BenchPitch(0x800E);
    const int y = bench.context.PitchToY(pitch);
    bench.Draw([&] { bench.context.DrawOttava(true, P(40), 0, P(400), P(300), true, pitch); });
    ASSERT_EQ(bench.texts.size(), 1u);
    EXPECT_EQ(bench.texts[0].text, "8va");
    EXPECT_EQ(bench.texts[0].x, 40);
    EXPECT_EQ(bench.texts[0].y, y + 6);
    // The search starts at x 75, between the text and the line, so that the first ink found is the
    // line's own: 40 + 3.5 * 12 = 82.
    const test::BenchInk line = bench.Ink(QRect(75, y, 325, 1));
    EXPECT_EQ(line.left, 40 + 42);   // three and a half spaces after the text's start
    EXPECT_EQ(line.right, 300);
    EXPECT_EQ(bench.Ink(QRect(300, y, 1, 20)).bottom, y + 6);   // the hook goes one step down

    // Continued from an earlier line: the line and hook, no "8va".
    bench.Draw([&] { bench.context.DrawOttava(false, P(-200), 0, P(400), P(300), false, pitch); });
    EXPECT_TRUE(bench.texts.empty());
    // The line comes from x -200, so its ink begins at the image's left edge.
    EXPECT_EQ(bench.Ink(QRect(0, y, 400, 1)).left, 0);
    EXPECT_TRUE(bench.Ink(QRect(300, y + 3, 1, 1)).Any());
}

TEST_F(SpannersDrawTest, HairpinOpensToBothPitchesAndClosesOnTheirMiddle)
{
    const int a = BenchPitch(0x800C), b = BenchPitch(0x8010);
    const int ya = bench.context.PitchToY(a), yb = bench.context.PitchToY(b);
    for (const bool opening : {true, false}) {
        bench.Draw([&] { bench.context.DrawHairpin(P(100), 0, P(400), P(300), opening, a, b); });
        // An opening hairpin is closed at its start, x 100, and open at its end, x 300; a closing
        // one is the reverse.
        const int open = opening ? 300 : 100, closed = opening ? 100 : 300;
        // Three columns are searched around each end, where the slanted strokes have not quite
        // reached their final height. That is what the tolerances allow for.
        const test::BenchInk openEnd = bench.Ink(QRect(open - 1, 0, 3, 260));
        ASSERT_TRUE(openEnd.Any());
        EXPECT_NEAR(openEnd.top, std::min(ya, yb), 2);
        EXPECT_NEAR(openEnd.bottom, std::max(ya, yb), 2);
        EXPECT_NEAR(bench.Ink(QRect(closed - 1, 0, 3, 260)).MiddleY(), (ya + yb) / 2, 1);
    }
    // The piece on a line that ends at x 200 stops there.
    bench.Draw([&] { bench.context.DrawHairpin(P(100), 0, P(200), P(300), true, a, b); });
    EXPECT_LE(bench.Ink().right, 200);
}

TEST_F(SpannersDrawTest, PedalLinesAndMarks)
{
    const int line = BenchPitch(0x7FF8), hook = BenchPitch(0x7FFC);
    // The hook pitch is the higher one, so l is the smaller y and the strokes run up from h to l.
    const int h = bench.context.PitchToY(line), l = bench.context.PitchToY(hook);
    // Without changes: a bracket of down-stroke, line and up-stroke.
    bench.Draw([&] { bench.context.DrawPedalLine(P(50), 0, P(400), P(350), line, hook, {}); });
    EXPECT_EQ(bench.Ink(QRect(50, 0, 1, 260)).top, l);
    EXPECT_EQ(bench.Ink(QRect(50, 0, 1, 260)).bottom, h);
    EXPECT_EQ(bench.Ink(QRect(200, 0, 1, 260)).top, h);
    EXPECT_EQ(bench.Ink(QRect(350, 0, 1, 260)).top, l);
    // A change notches the line up to the middle.
    bench.Draw([&] { bench.context.DrawPedalLine(P(50), 0, P(400), P(350), line, hook, {P(200)}); });
    // The notch belongs to x 200 alone; twenty pixels before it the line is still at h.
    EXPECT_EQ(bench.Ink(QRect(200, 0, 1, 260)).top, (h + l) / 2);
    EXPECT_EQ(bench.Ink(QRect(180, 0, 1, 260)).top, h);

    bench.Draw([&] { bench.context.DrawPedalSlope(P(50), 0, P(400), P(350), line, hook); });
    EXPECT_EQ(bench.Ink(QRect(350, 0, 1, 260)).top, l);
    // x 200 is halfway between 50 and 350, so the slope must be at half its height there.
    EXPECT_NEAR(bench.Ink(QRect(200, 0, 1, 260)).MiddleY(), (h + l) / 2.0, 1);

    bench.Draw([&] { bench.context.DrawPedalMark(P(50), hook, 1); });
    ASSERT_EQ(bench.texts.size(), 1u);
    EXPECT_EQ(bench.texts[0].text, SpannersGlyphText(115));
    // The baseline lies one staff space below the hook pitch.
    EXPECT_EQ(bench.texts[0].y, l + 12);
}

TEST_F(SpannersDrawTest, TrillSignAndWavyLine)
{
    const int pitch = BenchPitch(0x800C);
    const int y = bench.context.PitchToY(pitch);
    struct Case {
        bool first;
        int accidental, endX;
        std::size_t texts;
    };
    // The wave starts at x 124, two spaces after the sign, so ends at 120 and 123 leave no room
    // for it and only the sign is written. An end at 300 adds the wave as a second text, and a
    // continued trill has the wave alone.
    for (const Case c : {Case{true, 0x80, 120, 1}, Case{true, 0, 123, 1}, Case{true, 0x20, 300, 2},
                         Case{false, 0, 300, 1}}) {
        bench.Draw([&] { bench.context.DrawTrill(c.first, P(100), 0, P(400), P(c.endX), pitch, c.accidental); });
        ASSERT_EQ(bench.texts.size(), c.texts) << c.endX;
        if (c.first) {
            const int entry = c.accidental == 0x80 ? 71 : c.accidental == 0x20 ? 72 : 70;
            EXPECT_EQ(bench.texts[0].text, SpannersGlyphText(entry));
            EXPECT_EQ(bench.texts[0].y, y + 6);
        }
        if (c.endX == 300) {
            const test::RecordedText& wave = bench.texts.back();
            EXPECT_EQ(wave.x, 124);
            EXPECT_EQ(wave.y, y);
            EXPECT_GT(wave.text.size(), 3u);
            EXPECT_EQ(wave.text, SpannersGlyphText(94, static_cast<int>(wave.text.size())));
            // The wave is made of whole copies of one glyph, so its end can miss 300 by part of a
            // copy.
            EXPECT_NEAR(bench.Ink(QRect(124, y - 12, 276, 24)).right, 300, 12);
        }
    }
    // A segment without width counts no copies rather than dividing by it.
    EXPECT_EQ(CScoreDrawContext::WavyLineCopies(176, 0), 0);
    EXPECT_EQ(CScoreDrawContext::WavyLineCopies(176, 16), 11);
    // The number of copies is rounded to the nearest: 180 / 16 = 11.25 gives 11, and 184 / 16 =
    // 11.5 gives 12.
    EXPECT_EQ(CScoreDrawContext::WavyLineCopies(180, 16), 11);
    EXPECT_EQ(CScoreDrawContext::WavyLineCopies(184, 16), 12);
}

TEST_F(SpannersDrawTest, ArpeggioSpansTwoStavesFromEachStaffsGeometry)
{
    // The strips registered for the two staves are the bench's; the upper
    // staff stays current afterwards.
    bench.Select(0);
    const void* upper = bench.context.CurrentObject();
    bench.Select(1);
    const void* lower = bench.context.CurrentObject();
    bench.Select(0);
    const int topPitch = BenchPitch(0x8006), bottomPitch = BenchPitch(0x8002);
    const int top = bench.context.PitchToY(topPitch);
    // PitchToY uses the selected staff, so each pitch is converted with its own staff selected.
    // The upper one is selected again before drawing, for the check that it stays current.
    bench.Select(1);
    const int bottom = bench.context.PitchToY(bottomPitch);
    bench.Select(0);
    bench.Draw([&] { bench.context.DrawArpeggio(P(200), upper, topPitch, lower, bottomPitch, true); });
    EXPECT_EQ(bench.context.CurrentObject(), upper);
    // The height of one segment, 28.2 cut to 28.
    const int f = static_cast<int>(12 * 2.35);
    // The segments overshoot the span, and half of the excess goes to each end. For a span of 100
    // the excess is 28 - 100 % 28 = 12, so g is 6 and four segments cover 112.
    const int g = (f - (bottom - top) % f) / 2;
    ASSERT_FALSE(bench.texts.empty());
    EXPECT_EQ(bench.texts.front().y, bottom + g);
    EXPECT_EQ(bench.texts.front().align, TA_BASELINE | TA_RIGHT);
    // Segments are stacked upwards from the bottom, so the last baseline lies less than one
    // segment height below the top pitch.
    EXPECT_GE(bench.texts.back().y - g, top - g);
    EXPECT_LT(bench.texts.back().y - g - f, top - g);
    // The arrowhead reaches below the line's last segment.
    EXPECT_GE(bench.Ink(QRect(200 - 10, 0, 11, 260)).bottom, bottom + g);
}

TEST_F(SpannersDrawTest, ProgramChangeFormByPlace)
{
    const int over = BenchPitch(0x8002), under = BenchPitch(0x7FF8);
    bench.Draw([&] { bench.context.DrawProgramChange(P(100), over); });
    ASSERT_EQ(bench.texts.size(), 1u);
    EXPECT_EQ(bench.texts[0].text, SpannersGlyphText(151));
    EXPECT_EQ(bench.texts[0].y, bench.context.PitchToY(over));
    bench.Draw([&] { bench.context.DrawProgramChange(P(100), under); });
    ASSERT_EQ(bench.texts.size(), 1u);
    EXPECT_EQ(bench.texts[0].text, SpannersGlyphText(150));
    // The form for the lower place uses another glyph and sits 42 pixels, three and a half spaces,
    // below its pitch, while the upper form sits on the pitch itself.
    EXPECT_EQ(bench.texts[0].y, bench.context.PitchToY(under) + 42);
}

} // namespace
} // namespace jx
