// Guitar chord diagrams and chord names: the grid a definition gives, the
// string marks, barres and the starting-fret label, and the name with its
// accidentals as music glyphs.
#include "CGuitarChordChunkDrawer.h"
#include "DrawRoutineBench.h"
#include "Items/CGuitarChord.h"
#include "MusicGlyphTable.h"

#include <cstring>

namespace jx {
namespace {

using test::BenchPitch;
using test::DrawRoutineBench;

using test::P;

// A definition record with the given counts, start fret and string words.
std::vector<std::uint8_t> ChordDefinition(int strings, int frets, int startFret, const std::vector<unsigned>& words)
{
    std::vector<std::uint8_t> record(chordFirstString + 2 * words.size());
    record[chordStringsAndFrets] = static_cast<std::uint8_t>(strings << 4 | frets);
    record[chordStartFret] = static_cast<std::uint8_t>(startFret);
    for (std::size_t i = 0; i < words.size(); ++i) {
        record[chordFirstString + 2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
        record[chordFirstString + 2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
    return record;
}

LOGFONT ChordNameFont()
{
    LOGFONT font{};
    font.lfHeight = -130;
    font.lfWeight = 700;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

// Zoom 50 in mode 0 with size 280: strings 20 device units apart, frets 22.
class GuitarChordDrawTest : public ::testing::Test {
protected:
    void Draw(std::vector<std::uint8_t>& record, const CString& name, int mode, int scaleMode = 0)
    {
        CGuitarChordChunkDrawer drawer(record, name, ChordNameFont(), 0x0000FF);
        drawer.scaleMode = scaleMode;
        bench.Draw([&] {
            bench.context.Setup(bench.context.GetDC(), 12, 12, bench.context.zoom);
            drawer.Draw(bench.context.GetDC(), &bench.context, 150, 150, 280, 50.0, stringX, fretY, 0, 0, drawActive,
                        mode);
        });
    }

    DrawRoutineBench bench{300, 200, 12, {40}};
    int stringX[16] = {};
    int fretY[16] = {};
};

TEST_F(GuitarChordDrawTest, EmptyCountsDrawSixStringsAndFiveFrets)
{
    std::vector<std::uint8_t> record = ChordDefinition(0, 0, 0, {});
    Draw(record, "", 1);
    EXPECT_EQ(record[chordStringsAndFrets], 0x65);   // the defaults are written back
    // t = 280 * 14.4 / 100 * 5 / 100 = 20, g = 22
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(stringX[j], 150 - 50 + 20 * j);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(fretY[i], 150 - 4 * 22 + 22 * i);
    // Six strings in a row across the middle of the grid, and nothing else.
    int strings = 0;
    for (int x = 90; x < 210; ++x)
        strings += bench.Ink(QRect(x, 140, 1, 1)).Any() && !bench.Ink(QRect(x - 1, 140, 1, 1)).Any() ? 1 : 0;
    EXPECT_EQ(strings, 6);
    EXPECT_TRUE(bench.Ink(QRect(150, 150, 1, 1)).Any());   // the bottom fret line
    EXPECT_FALSE(bench.Ink(QRect(0, 151, 300, 49)).Any());
    // Every string word lies past the end of this short record: none is read.
    EXPECT_TRUE(bench.texts.empty());
}

TEST_F(GuitarChordDrawTest, StartingFretLabelFromThree)
{
    for (const int start : {1, 3}) {
        std::vector<std::uint8_t> record = ChordDefinition(6, 4, start, {0, 0, 0, 0, 0, 0});
        Draw(record, "", 1);
        if (start == 1) {
            EXPECT_TRUE(bench.texts.empty());
            continue;
        }
        ASSERT_EQ(bench.texts.size(), 1u);
        EXPECT_EQ(bench.texts[0].text, "3fr.");
        EXPECT_EQ(bench.texts[0].align, TA_BASELINE);
        EXPECT_EQ(bench.texts[0].x, 100 + static_cast<int>(5.5 * 20));
        EXPECT_EQ(bench.texts[0].y, fretY[0]);
    }
}

TEST_F(GuitarChordDrawTest, StringMarksAndBarres)
{
    // String 0 muted at fret 0, string 1 open, string 2 fingered at fret 2,
    // string 3 a barre at fret 1 reaching past the last string.
    std::vector<std::uint8_t> record = ChordDefinition(6, 5, 0, {0x20, 0x10, 0x12, 0xF180, 0, 0});
    Draw(record, "", 1);
    const int g = 22, top = fretY[0];
    const int m = 14;   // ceil(280 * 0.096 * 50 / 100)
    // Cross: ink at its centre; circle: white inside a ring.
    EXPECT_TRUE(bench.Ink(QRect(stringX[0], top - m, 1, 1)).Any());
    const int circleY = top - m + 2;
    EXPECT_FALSE(bench.Ink(QRect(stringX[1], circleY, 1, 1)).Any());
    EXPECT_TRUE(bench.Ink(QRect(stringX[1] - 6, circleY - 6, 13, 13)).Any());
    // Dot between frets 1 and 2.
    EXPECT_TRUE(bench.Ink(QRect(stringX[2] + 3, top + g + g / 2 - 1, 1, 1)).Any());
    // The barre ends on the last string.
    const test::BenchInk barre = bench.Ink(QRect(stringX[3] + 2, top - 8, 300, g / 2 + 6));
    ASSERT_TRUE(barre.Any());
    EXPECT_NEAR(barre.right, stringX[5], 1);
}

TEST_F(GuitarChordDrawTest, NameIsCentredAsOneWithRaisedAccidentals)
{
    std::vector<std::uint8_t> record = ChordDefinition(6, 5, 0, {0, 0, 0, 0, 0, 0});
    Draw(record, "F#m", 2);
    ASSERT_EQ(bench.texts.size(), 3u);
    EXPECT_EQ(bench.texts[0].text, "F");
    EXPECT_EQ(bench.texts[1].text, std::string(1, static_cast<char>(MusicGlyphCode(glyphSharp))));
    EXPECT_EQ(bench.texts[1].face, kMusicFontFace);
    EXPECT_EQ(bench.texts[2].text, "m");
    const int baseline = fretY[0] + 4 * 22;
    EXPECT_EQ(bench.texts[0].y, baseline);
    EXPECT_EQ(bench.texts[2].y, baseline);
    EXPECT_EQ(bench.texts[1].y, baseline - std::abs(bench.texts[1].height) / 6);
    // Laid left to right from half the whole width left of the centre.
    const int centre = 100 + static_cast<int>(2.5 * 20) + 1;
    const test::BenchInk ink = bench.Ink();
    ASSERT_TRUE(ink.Any());
    EXPECT_NEAR((ink.left + ink.right) / 2.0, centre, 4);
    EXPECT_LT(bench.texts[0].x, bench.texts[1].x);
    EXPECT_LT(bench.texts[1].x, bench.texts[2].x);
    // Mode 2 draws no grid.
    EXPECT_FALSE(bench.Ink(QRect(0, fretY[0] - 4, 300, 34)).Any());
}

TEST_F(GuitarChordDrawTest, UnknownScaleModeDrawsNoGridAndTheContextRoutinePlacesIt)
{
    std::vector<std::uint8_t> record = ChordDefinition(6, 5, 0, {0, 0, 0, 0, 0, 0});
    Draw(record, "", 1, 2);
    const test::BenchInk point = bench.Ink();   // all sizes 0: at most a point
    EXPECT_LE(point.right - point.left, 2);
    EXPECT_LE(point.bottom - point.top, 2);

    CGuitarChordChunkDrawer drawer(record, "Bb7", ChordNameFont(), 0x0000FF);
    drawer.scaleMode = 0;
    bench.Draw([&] { bench.context.DrawGuitarChord(P(150), BenchPitch(0x8000), 2000, drawer, drawActive, 0); });
    const int bottom = bench.context.PitchToY(BenchPitch(0x8000));
    const test::BenchInk grid = bench.Ink(QRect(0, bottom - 40, 300, 41));
    ASSERT_TRUE(grid.Any());
    EXPECT_EQ(grid.bottom, bottom);
    ASSERT_EQ(bench.texts.size(), 3u);   // "B", the flat, "7"
    EXPECT_EQ(bench.texts[1].text, std::string(1, static_cast<char>(MusicGlyphCode(35))));
}

TEST_F(GuitarChordDrawTest, AChordRecordDrawsItsMutedPlayedAndBarreStrings)
{
    // The chord item's record as it stands, read by the drawer by offset.
    CGuitarChord chord;
    chord.Frame = 0x45;
    chord.Strings[0] = 0x0025;   // muted
    chord.Strings[1] = 0x0013;   // played at fret 3
    chord.Strings[2] = 0x3280;   // a barre to string 3 at fret 2
    std::vector<std::uint8_t> record(sizeof(CGuitarChord));
    std::memcpy(record.data(), &chord, sizeof(CGuitarChord));
    Draw(record, "", 1);
    const int g = 22, top = fretY[0];
    EXPECT_TRUE(bench.Ink(QRect(stringX[0], top - 14, 1, 1)).Any());
    EXPECT_FALSE(bench.Ink(QRect(stringX[1] - 9, top - 24, 19, 20)).Any());   // no mark above string 1
    EXPECT_TRUE(bench.Ink(QRect(stringX[1] + 3, top + 2 * g + g / 2 - 1, 1, 1)).Any());
    EXPECT_FALSE(bench.Ink(QRect(stringX[1] + 3, top + g / 2 - 1, 1, 1)).Any());
    // Between the first and second fret lines the barre spans strings 2 and 3 only.
    EXPECT_TRUE(bench.Ink(QRect(stringX[2] + 3, top + g + 2, stringX[3] - stringX[2] - 6, g - 4)).Any());
    EXPECT_FALSE(bench.Ink(QRect(stringX[0] + 3, top + g + 2, stringX[1] - stringX[0] - 6, g - 4)).Any());
    EXPECT_FALSE(bench.Ink(QRect(stringX[1] + 3, top + g + 2, stringX[2] - stringX[1] - 6, g - 4)).Any());
}

} // namespace
} // namespace jx
