// Specimen sheets of the curve, word-mark, chord-diagram and spanner
// routines on hand-placed staves, for a reviewer's eye. Each sheet checks
// that every item left ink in its place; with MELVANE_SPECIMEN_DIR set the
// sheets are saved there as PNG files.
#include "CGuitarChordChunkDrawer.h"
#include "DrawRoutineBench.h"
#include "Options/IPropertiesOwner.h"

#include <cstring>

namespace jx {
namespace {

using test::BenchPitch;
using test::DrawRoutineBench;
using test::P;

// Checks ink in every column band [x, x + width) of the staff area.
void SpecimenExpectInk(const DrawRoutineBench& bench, int top, int bottom, const std::vector<int>& xs, int width)
{
    // QRect takes a width and a height, so the rows checked run from top to bottom - 1. EXPECT
    // lets the loop go on after an empty band, so one run names all the bands that lack ink.
    for (const int x : xs)
        EXPECT_TRUE(bench.Ink(QRect(x, top, width, bottom - top)).Any()) << "x " << x << ", y " << top;
}

TEST(RoutineSpecimenSheetTest, CurvesAndLines)
{
    // The canvas is 900 by 330 pixels, which is what the last ink check relies on when it looks at
    // columns 881 to 899. The two values in braces belong to the two staves that Select(0) and
    // Select(1) choose.
    DrawRoutineBench bench(900, 330, 12, {60, 220});
    bench.Draw(
        [&] {
            CScoreDrawContext& c = bench.context;
            bench.Select(0);
            // Slurs and ties of several spans and heights, one cut at the line's end.
            const int spans[][4] = {{20, 120, 0x800A, 0x8010}, {150, 190, 0x8002, 0x7FFE}, {220, 420, 0x8006, 0x8012},
                                    {450, 560, 0x8000, 0x7FF6}, {780, 980, 0x8009, 0x800F}};
            // A row holds start x, end x, the pitch of both ends and the pitch of both inner
            // control points. An inner pitch above the end pitch bows the curve one way (0x8010
            // over 0x800A), one below it the other way (0x7FFE under 0x8002).
            for (const auto& s : spans) {
                // The inner control points sit a quarter of the span in from the ends: for 20 to
                // 120, d is 25 and they land at 45 and 95.
                const int d = (s[1] - s[0]) / 4;
                const ScoreCurvePoint arc[4] = {{P(s[0]), BenchPitch(s[2])}, {P(s[0] + d), BenchPitch(s[3])},
                                                {P(s[1] - d), BenchPitch(s[3])}, {P(s[1]), BenchPitch(s[2])}};
                // 880 is the right end of the line. The last slur runs to 980, so it has to be cut
                // there.
                c.DrawArc(arc, 0, P(880));
            }
            // The band itself at widths 1, 3 and 6.
            for (int i = 0; i < 3; ++i) {
                // The bands start at 590, 655 and 720 and are 60 wide, which leaves 5 pixels
                // between neighbours so that their ink stays apart.
                const int x = 590 + i * 65;
                const POINT points[4] = {{x, 40}, {x + 15, 5}, {x + 45, 5}, {x + 60, 40}};
                // The width is 3 * i except for the first band, where that would give 0; so i = 0,
                // 1, 2 yields 1, 3 and 6.
                CScoreDrawContext::DrawTaperedBezier(c.GetDC(), points, i == 0 ? 1 : 3 * i, true);
            }
            bench.Select(1);
            // The hook's pitch is computed from the line's own pitch, so both must start from the
            // same value.
            const int above = BenchPitch(0x800D);
            c.DrawContinuationLine(P(20), 0, P(880), P(200), above, CScoreDrawContext::HookPitch(above), 0);
            // DrawDashPattern gets plain device numbers, unlike the neighbouring calls with their
            // P() positions, so the staff pitch is turned into a device y first. The first pattern
            // is flat, 100 across and 60 down; the second is steep, 20 across and 80 up.
            const int y = c.PitchToY(BenchPitch(0x8004));
            c.DrawDashPattern(230, y - 30, 330, y + 30, 4);
            c.DrawDashPattern(350, y + 40, 370, y - 40, 4);
            c.DrawSlantedLine(P(400), BenchPitch(0x8008), P(520), BenchPitch(0x7FFC), false, -1, drawActive);
            c.DrawSlantedLine(P(540), BenchPitch(0x7FFC), P(660), BenchPitch(0x8008), true, -1, drawActive);
            // Like the last slur, the glissando aims at 980 and must stop at the line end of 880.
            c.DrawGlissandoLine(P(690), BenchPitch(0x8001), P(980), BenchPitch(0x8009), 0, P(880));
        },
        false, true);
    // The first four columns are the starts of the first four slurs, 600, 660 and 720 fall on the
    // three bands, and 790 is just inside the slur that gets cut.
    SpecimenExpectInk(bench, 0, 150, {20, 150, 220, 450, 600, 660, 720, 790}, 20);
    // From left to right: the continuation line, the two dash patterns, the two slanted lines,
    // then the glissando near its start and just before the cut.
    SpecimenExpectInk(bench, 150, 330, {30, 240, 350, 430, 570, 700, 860}, 20);
    EXPECT_FALSE(bench.Ink(QRect(881, 0, 19, 330)).Any());   // cut at the line's end
    bench.SaveSpecimen("specimen-curves-and-lines.png");
}

TEST(RoutineSpecimenSheetTest, DynamicsTempoAndJumps)
{
    DrawRoutineBench bench(1000, 840, 14, {60, 200, 340, 480, 620, 760});
    IPropertiesOwner document;
    // The context is given the document's address, so the document is a local of the test that is
    // still alive while the sheet is drawn.
    bench.context.SetDocument(&document);
    bench.Draw(
        [&] {
            CScoreDrawContext& c = bench.context;
            bench.Select(0);
            // Thirteen marks, 70 apart: type 3 stands at 30 and type 15 at 870. The first ink
            // check below lists the same thirteen columns, so a change of the step or the range
            // must be made in both places.
            for (int type = 3; type <= 15; ++type)
                c.DrawDynamic(P(30 + (type - 3) * 70), BenchPitch(0x7FFE), type);
            c.DrawExpression(P(30), BenchPitch(0x800D), "dolce");
            c.DrawDynamicText(P(300), BenchPitch(0x800D), "sempre p");
            bench.Select(1);
            const ScoreSpanPiece piece{P(20), P(20), P(980), P(400)};
            c.DrawCrescendoWord(P(20), BenchPitch(0x800C), true, drawActive, true, piece);
            c.DrawTempoWord(P(440), BenchPitch(0x800C), 5);
            c.DrawAccelerandoWord(P(640), BenchPitch(0x800C), 3, drawActive, false, piece);
            c.DrawTempoText(P(800), BenchPitch(0x800C), "Vivo");
            bench.Select(2);
            const int notes[][2] = {{3, 0}, {4, 1}, {5, 0}, {6, 1}, {7, 2}};
            // The marks stand at 20, 190, 360, 530 and 700 with the numbers 60, 80, 100, 120 and
            // 140.
            for (int i = 0; i < 5; ++i)
                c.DrawMetronomeMark(P(20 + i * 170), BenchPitch(0x800E), notes[i][0], notes[i][1], 60 + 20 * i);
            c.DrawRubato(P(920), BenchPitch(0x800C), 150);
            for (int type = 1; type <= 12; ++type) {
                // Four jumps share a staff: types 1 to 4 go to staff 3, 5 to 8 to staff 4 and 9 to
                // 12 to staff 5.
                bench.Select(static_cast<std::size_t>(3 + (type - 1) / 4));
                // The column repeats every four types: 200, 440, 680, 920. Type 10, for example,
                // has (10 - 1) % 4 = 1 and stands at 440 on staff 5.
                c.DrawJump(P(200 + (type - 1) % 4 * 240), BenchPitch(0x800C), type);
            }
        },
        false, true);
    SpecimenExpectInk(bench, 100, 145, {30, 100, 170, 240, 310, 380, 450, 520, 590, 660, 730, 800, 870}, 20);
    SpecimenExpectInk(bench, 150, 200, {20, 440, 640, 800}, 20);
    SpecimenExpectInk(bench, 280, 340, {20, 190, 360, 530, 700, 900}, 20);
    // The bands start 20 to the left of the jump positions, so 200 is checked from 180 on. The
    // same columns serve the three jump staves.
    SpecimenExpectInk(bench, 420, 480, {180, 420, 660, 900}, 30);
    SpecimenExpectInk(bench, 560, 620, {180, 420, 660, 900}, 30);
    // Column 420 is left out here because it belongs to type 10, which is checked for the absence
    // of ink instead.
    SpecimenExpectInk(bench, 700, 760, {180, 660, 900}, 30);
    EXPECT_FALSE(bench.Ink(QRect(400, 700, 60, 60)).Any());   // type 10 draws nothing
    bench.SaveSpecimen("specimen-dynamics-tempo-and-jumps.png");
}

TEST(RoutineSpecimenSheetTest, GuitarChordDiagrams)
{
    DrawRoutineBench bench(1000, 260, 14, {150});
    IPropertiesOwner document;
    bench.context.SetDocument(&document);
    // The braces zero the fields that are not set below. A negative lfHeight asks for a character
    // height rather than a cell height, and the face name fits the 32 characters of lfFaceName
    // with its terminator.
    LOGFONT font{};
    font.lfHeight = -130;
    std::strcpy(font.lfFaceName, "Times New Roman");
    // Builds the binary chord record: a byte for the counts, a byte for the start fret, then a
    // 16-bit word per string. An empty word list gives a record that ends where the first string
    // would begin.
    auto record = [](int counts, int start, std::vector<unsigned> words) {
        std::vector<std::uint8_t> bytes(chordFirstString + 2 * words.size());
        bytes[chordStringsAndFrets] = static_cast<std::uint8_t>(counts);
        bytes[chordStartFret] = static_cast<std::uint8_t>(start);
        for (std::size_t i = 0; i < words.size(); ++i) {
            // Words are stored low byte first, so 0x5180 becomes 0x80 followed by 0x51.
            bytes[chordFirstString + 2 * i] = static_cast<std::uint8_t>(words[i]);
            bytes[chordFirstString + 2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
        }
        return bytes;
    };
    struct Chord {
        std::vector<std::uint8_t> definition;
        const char* name;
        int mode;
    };
    // Where string words are given, the high digit of the counts matches their number: 0x65 comes
    // with six words, 0x45 with four. The rows also cover a start fret of 3, a record with zero
    // counts and the modes 0, 1 and 2.
    std::vector<Chord> chords = {
        {record(0x65, 0, {0x20, 0x13, 0x12, 0x10, 0x11, 0x10}), "C", 0},
        {record(0x65, 0, {0x5180, 0x13, 0x13, 0x12, 0, 0}), "F", 0},
        {record(0x65, 3, {0x20, 0x5180, 0x13, 0x13, 0x13, 0}), "Cm", 0},
        {record(0x65, 0, {0x20, 0x11, 0x13, 0x11, 0x13, 0x11}), "Bb7", 0},
        {record(0x00, 0, {}), "F#m", 0},
        {record(0x45, 0, {0x10, 0x12, 0x12, 0x10}), "Eb", 1},
        {record(0x65, 0, {}), "F#m7b5", 2},
    };
    bench.Draw(
        [&] {
            for (std::size_t i = 0; i < chords.size(); ++i) {
                CGuitarChordChunkDrawer drawer(chords[i].definition, chords[i].name, font, 0x000000);
                bench.context.DrawGuitarChord(P(80 + static_cast<int>(i) * 140), BenchPitch(0x8000), 100, drawer,
                                              drawActive, chords[i].mode);
            }
        },
        false, true);
    // Chord i is drawn at 80 + 140 * i, so a band of 40 starting at 60 + 140 * i is centred on it.
    // The seventh chord stands at 920 and is checked from 900.
    std::vector<int> xs;
    for (std::size_t i = 0; i < chords.size(); ++i)
        xs.push_back(60 + static_cast<int>(i) * 140);
    SpecimenExpectInk(bench, 0, 260, xs, 40);
    bench.SaveSpecimen("specimen-guitar-chords.png");
}

TEST(RoutineSpecimenSheetTest, OttavasHairpinsPedalsTrillsAndArpeggios)
{
    // Two system lines of one staff each and a grand staff below: spans
    // start on the first line and end on the second, cut at the line break.
    DrawRoutineBench bench(900, 640, 12, {70, 290, 470, 550});
    bench.Draw(
        [&] {
            CScoreDrawContext& c = bench.context;
            const int lineEnd = P(880);
            // The same calls draw both halves of a span, and only the shift and the first flag
            // differ. The ottava from 500 to 1100 is cut at 880 on the first line; on the second
            // it runs from -100 to 500 and so enters from the left edge.
            for (int line = 0; line < 2; ++line) {
                bench.Select(static_cast<std::size_t>(line));
                const bool first = line == 0;
                // On the second line the spans come from 600 device units before it.
                const int shift = first ? 0 : P(-600);
                c.DrawOttava(first, P(500) + shift, 0, lineEnd, P(1100) + shift, true, BenchPitch(0x8010));
                c.DrawTrill(first, P(380) + shift, 0, lineEnd, P(1300) + shift, BenchPitch(0x800B), first ? 0x80 : 0);
                if (first)
                    c.DrawHairpin(P(40), 0, lineEnd, P(300), false, BenchPitch(0x7FFC), BenchPitch(0x7FF8));
                c.DrawHairpin(P(560) + shift, 0, lineEnd, P(1000) + shift, true, BenchPitch(0x7FFC),
                              BenchPitch(0x7FF8));
                // The pedal line and the slope below take no shift, so they appear at the same
                // place on both lines.
                c.DrawPedalLine(P(20), 0, lineEnd, P(440), BenchPitch(0x7FF2), BenchPitch(0x7FF6), {P(150), P(300)});
                c.DrawPedalSlope(P(480), 0, lineEnd, P(860), BenchPitch(0x7FF2), BenchPitch(0x7FF6));
            }
            bench.Select(2);
            c.DrawTrill(true, P(40), 0, lineEnd, P(60), BenchPitch(0x800B), 0x20);
            c.DrawTrill(true, P(120), 0, lineEnd, P(140), BenchPitch(0x800B), 0x08);
            // The six codes stand 60 apart, from 40 for code 1 to 340 for code 6.
            for (int code = 1; code <= 6; ++code)
                c.DrawPedalMark(P(code * 60 - 20), BenchPitch(0x7FF6), code);
            c.DrawArpeggio(P(580), c.CurrentObject(), BenchPitch(0x8007), c.CurrentObject(), BenchPitch(0x8001),
                           false);
            bench.Select(3);
            // CurrentObject answers for the staff selected at that moment. The lower staff's
            // object is therefore fetched while staff 3 is selected, and staff 2 is selected again
            // before the arpeggio across both is drawn.
            const void* lower = c.CurrentObject();
            bench.Select(2);
            c.DrawArpeggio(P(660), c.CurrentObject(), BenchPitch(0x8006), lower, BenchPitch(0x8002), true);
            c.DrawProgramChange(P(760), BenchPitch(0x8002));
            c.DrawProgramChange(P(840), BenchPitch(0x7FF8));
        },
        false, true);
    // Both lines are checked at the same columns, the second 220 rows further down, so a span that
    // fails to continue after the break can show up here.
    for (const int top : {0, 220})
        SpecimenExpectInk(bench, top, top + 220, {30, 450, 600, 860}, 20);
    SpecimenExpectInk(bench, 0, 220, {100}, 20);
    SpecimenExpectInk(bench, 440, 640, {40, 120, 220, 560, 640, 750, 830}, 20);
    bench.SaveSpecimen("specimen-ottavas-hairpins-pedals-trills.png");
}

} // namespace
} // namespace jx
