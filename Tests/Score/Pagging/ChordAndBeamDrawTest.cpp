// Notes, stems, articulations, beams, tuplets and tablature drawn through
// the draw context: glyph calls are recorded at the DC, shapes are checked
// by their ink. With MELVANE_SPECIMEN_DIR set, the two specimen sheets are
// written there.
#include "CScoreDrawContext.h"

#include "GDI/CDC.h"
#include "MusicGlyphTable.h"
#include "Tables/ETextStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace jx {
namespace {

struct ChordDrawTextCall {
    int x = 0, y = 0;
    std::string text;
    UINT align = 0;
    COLORREF colour = 0;
};

// A DC that notes every text output before drawing it.
class ChordDrawRecordingDC : public CDC {
public:
    BOOL TextOut(int x, int y, LPCTSTR text, int count) override
    {
        calls.push_back({x, y, std::string(text, static_cast<std::size_t>(count)), m_nTextAlign, m_crText});
        return CDC::TextOut(x, y, text, count);
    }
    std::vector<ChordDrawTextCall> calls;
};

std::string ChordDrawGlyph(int entry)
{
    return std::string(1, static_cast<char>(MusicGlyphCode(entry)));
}

bool ChordDrawIsInk(const QImage& image, int x, int y)
{
    return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128;
}

// The tops of the dark runs down one column.
std::vector<int> ChordDrawRunTops(const QImage& image, int x)
{
    std::vector<int> tops;
    bool inRun = false;
    for (int y = 0; y < image.height(); ++y) {
        const bool ink = ChordDrawIsInk(image, x, y);
        if (ink && !inRun)
            tops.push_back(y);
        inRun = ink;
    }
    return tops;
}

bool ChordDrawAnyInk(const QImage& image, const QRect& area)
{
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (ChordDrawIsInk(image, x, y))
                return true;
    return false;
}

// Page units per device unit: zoom 4, where thin lines are two units wide.
constexpr int kChordDrawPageScale = 25;

char kChordDrawPage = 0;
char kChordDrawStrip = 0;

// One five-line staff at zoom 4, its top line
// eight spaces down a canvas 24 spaces wide and 40 high.
class ChordAndBeamDrawTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        ASSERT_TRUE(RegisterMusicFont());
        s = GetParam();
        ps = s * kChordDrawPageScale;
        context.zoom = 100.0 / kChordDrawPageScale;
        context.Reset(4);
        context.AddPage(&kChordDrawPage, 1000000, 1000000, 0, 0, 0, 0, 0, 0, false);
        context.AddStaff(0, &kChordDrawStrip, 0, 8 * ps, ps, 0, 1, false, false, true, true, false, {}, 0x8008,
                         0x8000);
        context.SelectStaff(&kChordDrawStrip);
        context.ComputeTypicalSpace();   // sizes the text kinds
        top = context.StepToY(0x88008);
        bottom = context.StepToY(0x88000);
        x = 8 * s;
        px = x * kChordDrawPageScale;
    }

    // Draws as an active item, recording the text calls, and returns the image.
    QImage Draw(const std::function<void()>& draw, bool forOutput = false)
    {
        QImage image(24 * s, 40 * s, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        dc.calls.clear();
        dc.Attach(&painter);
        context.BeginDraw(&dc, false, forOutput);
        context.BeginItemDraw(chunkDrawOnStrip, -1);
        draw();
        context.EndItemDraw();
        context.EndDraw();
        dc.Detach();
        painter.end();
        return image;
    }
    std::vector<ChordDrawTextCall> Calls(const std::function<void()>& draw)
    {
        Draw(draw);
        return dc.calls;
    }

    CETextStyleMgr styles;
    CScoreDrawContext context{&styles};
    ChordDrawRecordingDC dc;
    // Device units, and the same in page units.
    int s = 0, top = 0, bottom = 0, x = 0;
    int ps = 0, px = 0;
};

TEST_P(ChordAndBeamDrawTest, HeadsByDurationAndHeadType)
{
    struct Case {
        int duration, headType, entry;
    };
    for (const Case c : {Case{1, 0, 10}, Case{2, 0, 11}, Case{2, 2, 11}, Case{3, 0, 12}, Case{4, 0, 13},
                         Case{9, 0, 13}, Case{3, 2, 140}, Case{7, 2, 140}, Case{4, 1, 139}, Case{5, 5, 143}}) {
        const auto calls = Calls([&] { context.DrawNoteHead(px, c.duration, 0x88004, false, c.headType); });
        ASSERT_EQ(calls.size(), 1u) << c.duration << "/" << c.headType;
        EXPECT_EQ(calls[0].text, ChordDrawGlyph(c.entry)) << c.duration << "/" << c.headType;
        EXPECT_EQ(calls[0].align, TA_BASELINE);
    }
    // The right column's heads end at the stem.
    const auto right = Calls([&] { context.DrawNoteHead(px, 4, 0x88004, true, 0); });
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].align, TA_BASELINE | TA_RIGHT);
    EXPECT_EQ(right[0].x, x - context.lineUnit / 2 + context.lineUnit);
    // A chord's head left of its stem is that head; one right of it starts
    // at the stem. Grace heads follow the same sides.
    const auto left = Calls([&] { context.DrawChordHead(px, 4, 0x88004, true, 0); });
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].align, TA_BASELINE | TA_RIGHT);
    EXPECT_EQ(left[0].x, right[0].x);
    const auto beyond = Calls([&] { context.DrawChordHead(px, 4, 0x88004, false, 0); });
    ASSERT_EQ(beyond.size(), 1u);
    EXPECT_EQ(beyond[0].align, TA_BASELINE);
    const auto grace = Calls([&] { context.DrawChordGraceHead(px, 0x88004, true); });
    ASSERT_EQ(grace.size(), 1u);
    EXPECT_EQ(grace[0].align, TA_BASELINE | TA_RIGHT);
}

TEST_P(ChordAndBeamDrawTest, FlagsByDurationDirectionAndGraceKind)
{
    struct Case {
        int duration, height, grace, entry;   // entry -1: no glyph
    };
    for (const Case c : {Case{4, 1792, 0, -1}, Case{3, -1792, 0, -1}, Case{7, 1792, 0, 16}, Case{7, -1792, 0, 21},
                         Case{5, 1792, 0, 14}, Case{9, -1792, 0, 23}, Case{5, 1280, 1, 89}, Case{6, -1280, 1, 125},
                         Case{9, 1280, 1, 126}, Case{5, 1280, 2, 144}, Case{7, -1280, 2, 149}}) {
        const auto calls = Calls([&] { context.DrawStem(px, c.duration, 0x88002, 0x88004, c.height, c.grace, 0); });
        if (c.entry < 0) {
            EXPECT_TRUE(calls.empty()) << c.duration;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << c.duration << "/" << c.height;
        EXPECT_EQ(calls[0].text, ChordDrawGlyph(c.entry)) << c.duration << "/" << c.height;
    }
    // Up flags hang from the stem's end three spaces above their baseline.
    const auto up = Calls([&] { context.DrawStem(px, 7, 0x88002, 0x88004, 1792, 0, 0); });
    EXPECT_EQ(up[0].y, context.StepToY(0x8800B) + 3 * s);
    // Flags start at the stem's end and curl towards the notes.
    const int end = context.StepToY(0x8800B);
    const QImage upFlag = Draw([&] { context.DrawStem(px, 5, 0x88002, 0x88004, 1792, 0, 0); });
    int highest = -1;
    for (int y = upFlag.height() - 1; y >= 0; --y)
        if (ChordDrawAnyInk(upFlag, QRect(x + 2, y, s, 1)))
            highest = y;
    EXPECT_NEAR(highest, end, s * 9 / 10);   // the flag leaves the stem a little below its end
    const int downEnd = context.StepToY(0x87FFB);
    const QImage downFlag = Draw([&] { context.DrawStem(px, 5, 0x88002, 0x88004, -1792, 0, 0); });
    int lowest = -1;
    for (int y = 0; y < downFlag.height(); ++y)
        if (ChordDrawAnyInk(downFlag, QRect(x + 2, y, s, 1)))
            lowest = y;
    EXPECT_NEAR(lowest, downEnd, s / 2);
    // The stem itself runs from the far note to the end.
    const QImage stem = Draw([&] { context.DrawStem(px, 4, 0x88002, 0x88004, 1792, 0, 0); });
    EXPECT_TRUE(ChordDrawIsInk(stem, x, context.StepToY(0x88008)));
    EXPECT_FALSE(ChordDrawIsInk(stem, x, context.StepToY(0x8800D)));
}

TEST_P(ChordAndBeamDrawTest, TremoloStrokesOnNormalStemsOnly)
{
    const auto normal = Calls([&] { context.DrawStem(px, 4, 0x88002, 0x88004, 1792, 0, 2); });
    ASSERT_EQ(normal.size(), 1u);
    EXPECT_EQ(normal[0].text, ChordDrawGlyph(75));
    EXPECT_EQ(normal[0].align, TA_TOP | TA_CENTER);
    const auto down = Calls([&] { context.DrawStem(px, 4, 0x88002, 0x88004, -1792, 0, 3); });
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].align, TA_BOTTOM | TA_CENTER);
    for (const int grace : {1, 2})
        EXPECT_TRUE(Calls([&] { context.DrawStem(px, 4, 0x88002, 0x88004, 1280, grace, 2); }).empty());
}

TEST_P(ChordAndBeamDrawTest, ArticulationsStackInOrder)
{
    struct Expect {
        int entry;
        std::int32_t step;
    };
    const auto check = [&](CScoreDrawContext::ArticulationSet set, std::int32_t above, std::int32_t below,
                           int fermata, const std::vector<Expect>& expected) {
        const auto calls = Calls([&] { context.DrawArticulations(px, above, below, &set, fermata); });
        ASSERT_EQ(calls.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(calls[i].text, ChordDrawGlyph(expected[i].entry)) << i;
            EXPECT_EQ(calls[i].y, context.StepToY(expected[i].step)) << i;
            EXPECT_EQ(calls[i].align, TA_BASELINE | TA_CENTER) << i;
        }
    };
    using A = CScoreDrawContext;
    CScoreDrawContext::ArticulationSet set{};
    // A mordent above a low chord keeps clear of the staff.
    set[A::articMordent] = 0xFF;
    check(set, 0x88004, 0x87FFE, 0, {{57, 0x8800B}});
    // Staccato and accent below: the dot at the chord, the accent three steps on.
    set = {};
    set[A::articStaccato] = 1;
    set[A::articAccent] = 1;
    check(set, 0x8800A, 0x87FFE, 0, {{52, 0x87FFE}, {56, 0x87FFB}});
    // Tenuto before staccato above; the fermata tops them.
    set = {};
    set[A::articStaccato] = 0xFF;
    set[A::articTenuto] = 0xFF;
    check(set, 0x8800A, 0x87FFE, -1, {{53, 0x8800A}, {52, 0x8800C}, {68, 0x8800E}});
    // A turn between its accidentals: the lower under it, the upper over it.
    set = {};
    set[A::articTurn] = 0xFF;
    set[A::articUpperAccidental] = 0x80;
    set[A::articLowerAccidental] = 0x20;
    check(set, 0x8800A, 0x87FFE, 0, {{97, 0x8800A}, {120, 0x8800C}, {95, 0x8800F}});
    // An inverted mordent below with its accidental, the bow marks, a fermata below.
    set = {};
    set[A::articInvertedMordent] = 1;
    set[A::articLowerAccidental] = 0x08;
    set[A::articBowMark] = 2;
    check(set, 0x8800A, 0x87FFE, 1, {{58, 0x87FFC}, {99, 0x87FFA}, {122, 0x87FF8}, {69, 0x87FF4}});
    // A forced accent writes its word under the other marks.
    set = {};
    set[A::articStaccato] = 1;
    set[A::articForcedAccent] = 2;
    const auto forced = Calls([&] { context.DrawArticulations(px, 0x8800A, 0x87FFE, &set, 0); });
    ASSERT_EQ(forced.size(), 2u);
    EXPECT_EQ(forced[0].text, ChordDrawGlyph(52));
    EXPECT_EQ(forced[1].text, "sfz");
    EXPECT_GT(forced[1].y, forced[0].y);
    // A rest passes only its fermata.
    const auto rest = Calls([&] { context.DrawFermata(px, 0x8800A, 0x87FFE, 1); });
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].text, ChordDrawGlyph(69));
    EXPECT_EQ(rest[0].y, context.StepToY(0x87FFC));
}

TEST_P(ChordAndBeamDrawTest, AccidentalsGraceHeadsAndDots)
{
    struct Case {
        int code, entry, graceEntry;
    };
    for (const Case c : {Case{0x80, 31, 95}, Case{0xC0, 33, 96}, Case{0x20, 35, 97}, Case{0x30, 37, 98},
                         Case{0x08, 39, 99}, Case{0x84, 32, 100}, Case{0x0C, 40, 104}}) {
        const auto normal = Calls([&] { context.DrawAccidental(px, 0x88004, c.code); });
        ASSERT_EQ(normal.size(), 1u);
        EXPECT_EQ(normal[0].text, ChordDrawGlyph(c.entry));
        EXPECT_EQ(normal[0].align, TA_BASELINE | TA_RIGHT);
        const auto grace = Calls([&] { context.DrawGraceAccidental(px, 0x88004, c.code); });
        ASSERT_EQ(grace.size(), 1u);
        EXPECT_EQ(grace[0].text, ChordDrawGlyph(c.graceEntry));
    }
    // A code that is no accidental (a damaged file) draws nothing.
    EXPECT_TRUE(Calls([&] { context.DrawAccidental(px, 0x88004, 0x40); }).empty());
    const auto grace = Calls([&] { context.DrawGraceHead(px, 0x88004, false); });
    ASSERT_EQ(grace.size(), 1u);
    EXPECT_EQ(grace[0].text, ChordDrawGlyph(88));
    EXPECT_EQ(grace[0].y, context.StepToY(0x88004) + s / 4);
    // Two dots after each of two notes.
    const auto dots = Calls([&] { context.DrawDots(px, 2, std::vector<std::int32_t>{0x88005, 0x88007}); });
    ASSERT_EQ(dots.size(), 4u);
    EXPECT_EQ(dots[1].x - dots[0].x, s * 3 / 4);
    EXPECT_EQ(dots[2].y, context.StepToY(0x88007) + s / 3);
}

TEST_P(ChordAndBeamDrawTest, LedgerLinesReachTheFarNoteAndStopAtFiftySteps)
{
    // Three lines under the staff down to a note six steps below it.
    const QImage three = Draw([&] { context.DrawLedgerLines(px, 0x87FFA, 0x87FFA, 0x87FFA, 0x87FFA, 0, 0x88000, 0x88008); });
    const std::vector<int> below = ChordDrawRunTops(three, x + s);
    ASSERT_EQ(below.size(), 3u);
    EXPECT_NEAR(below[0], bottom + s, 1);
    // The short half beyond the left column's extreme note.
    const QImage mixed = Draw([&] { context.DrawLedgerLines(px, 0x87FFE, 0x88004, 0x87FFA, 0x88004, 0, 0x88000, 0x88008); });
    EXPECT_EQ(ChordDrawRunTops(mixed, x - s * 6 / 4 + 1).size(), 1u);
    EXPECT_EQ(ChordDrawRunTops(mixed, x + s * 6 / 4 - 1).size(), 3u);
    // A note far below: 25 lines, no more.
    const QImage far = Draw([&] {
        context.DrawLedgerLines(px, 0x87F00, 0x88004, 0x87F00, 0x88004, 1, 0x88000, 0x88008);
    });
    EXPECT_EQ(ChordDrawRunTops(far, x).size(), 25u);
}

TEST_P(ChordAndBeamDrawTest, BeamsLieApartAndStackUp)
{
    const std::int32_t pitch = 0x8800400;
    const QImage down = Draw([&] { context.DrawBeams(3, 6 * ps, 0, px, px, px + 6 * ps, pitch, false, false); });
    const std::vector<int> tops = ChordDrawRunTops(down, x + 3 * s);
    ASSERT_EQ(tops.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(tops[static_cast<std::size_t>(i)], context.PitchToY(pitch - i * 375), 1) << i;
    const QImage up = Draw([&] { context.DrawBeams(3, 6 * ps, 0, px, px, px + 6 * ps, pitch, true, false); });
    const std::vector<int> upTops = ChordDrawRunTops(up, x + 3 * s);
    ASSERT_EQ(upTops.size(), 3u);
    EXPECT_NEAR(upTops[0], context.PitchToY(pitch + 187 + 2 * 375), 1);
    EXPECT_NEAR(upTops[2], context.PitchToY(pitch + 187), 1);
    // The clip stretch bounds a beam; an empty one or no length draws nothing.
    const QImage clipped = Draw([&] { context.DrawBeamSegment(6 * ps, 0, px, px + ps, px + 2 * ps, pitch, false, false); });
    EXPECT_TRUE(ChordDrawIsInk(clipped, x + s * 3 / 2, context.PitchToY(pitch) + 1));
    EXPECT_FALSE(ChordDrawAnyInk(clipped, QRect(x + 2 * s + 1, 0, 8 * s, clipped.height())));
    EXPECT_FALSE(ChordDrawAnyInk(Draw([&] { context.DrawBeamSegment(6 * ps, 0, px, px + ps, px + ps, pitch, false, false); }),
                                 QRect(0, 0, 24 * s, 40 * s)));
    EXPECT_FALSE(ChordDrawAnyInk(Draw([&] { context.DrawBeamSegment(0, 0, px, px, px + ps, pitch, false, false); }),
                                 QRect(0, 0, 24 * s, 40 * s)));
    // A two-note tremolo: the later strokes are shorter at both ends.
    const QImage tremolo = Draw([&] { context.DrawTremoloStrokes(2, 6 * ps, 0, px, px, px + 6 * ps, pitch, false); });
    EXPECT_EQ(ChordDrawRunTops(tremolo, x + 3 * s).size(), 2u);
    EXPECT_EQ(ChordDrawRunTops(tremolo, x + s / 4).size(), 1u);
}

TEST_P(ChordAndBeamDrawTest, TupletHooksPointAwayFromTheNumber)
{
    const auto hooks = [&](std::int32_t pitch, bool& upward, bool& downward, int& numberTop) {
        const QImage image =
            Draw([&] { context.DrawTuplet(px, pitch, 0, 20 * ps, px + 8 * ps, pitch, CString("3"), 1, false, false); });
        const int t = context.PitchToY(pitch);
        upward = ChordDrawAnyInk(image, QRect(x, t - s * 3 / 4, 2, s / 2));
        downward = ChordDrawAnyInk(image, QRect(x, t + s / 4 + 2, 2, s / 2));
        numberTop = -1;
        for (int y = 0; y < image.height() && numberTop < 0; ++y)
            for (int dx = -s / 2; dx <= s / 2; ++dx)
                if (ChordDrawIsInk(image, x + 4 * s + dx, y) && std::abs(y - t) > s / 4) {
                    numberTop = y;
                    break;
                }
        return t;
    };
    bool up = false, downHook = false;
    int number = 0;
    const int under = hooks(0x87FFC00, up, downHook, number);
    EXPECT_TRUE(up);
    EXPECT_FALSE(downHook);
    EXPECT_GT(number, under);   // the number under the bracket
    const int over = hooks(0x8800C00, up, downHook, number);
    EXPECT_FALSE(up);
    EXPECT_TRUE(downHook);
    EXPECT_LT(number, over);

    // A curved bracket bows a space away from the notes, its ends on them.
    for (const std::int32_t pitch : {std::int32_t{0x87FFC00}, std::int32_t{0x8800C00}}) {
        const QImage curved =
            Draw([&] { context.DrawTuplet(px, pitch, 0, 20 * ps, px + 8 * ps, pitch, CString("3"), 2, false, false); });
        const int t = context.PitchToY(pitch);
        const int away = pitch < 0x8800400 ? 1 : -1;
        EXPECT_TRUE(ChordDrawAnyInk(curved, QRect(x, t - 1, 2, 3))) << pitch;
        EXPECT_TRUE(ChordDrawAnyInk(curved, QRect(x + 2 * s, std::min(t, t + away * s) , 2, s))) << pitch;
        EXPECT_FALSE(ChordDrawAnyInk(curved, QRect(x + 2 * s, away > 0 ? t - s : t + 2, 2, s - 2))) << pitch;
    }
}

TEST_P(ChordAndBeamDrawTest, TablatureFretsEditBoxAndRhythm)
{
    // The white-out in the page colour first, then the digits in the item's.
    const auto fret = Calls([&] { context.DrawTabFret(px, 0x88004, 5); });
    ASSERT_GE(fret.size(), 2u);
    EXPECT_EQ(fret.front().colour, context.ColourForState(-1, drawBackground, 0));
    EXPECT_EQ(fret.back().text, "5");
    EXPECT_EQ(fret.back().colour, context.ColourForState(-1, drawActive, 0));
    EXPECT_NE(fret.front().colour, fret.back().colour);
    for (std::size_t i = 0; i + 1 < fret.size(); ++i)
        EXPECT_EQ(fret[i].colour, fret.front().colour);

    const QImage box = Draw([&] { context.DrawTabEditBox(px, 0x8800800, px + 2 * ps, 0x8800000); });
    const QRgb edge = box.pixel(x + s, top);
    EXPECT_GT(qRed(edge), 150);
    EXPECT_LT(qBlue(edge), 60);

    // Rhythm off the staff: above it or under it, never on its lines.
    const QImage above = Draw([&] { context.DrawTabStem(px, 5, 1, true); });
    EXPECT_TRUE(ChordDrawAnyInk(above, QRect(0, 0, 24 * s, top - 1)));
    EXPECT_FALSE(ChordDrawAnyInk(above, QRect(0, top, 24 * s, 40 * s)));
    const QImage under = Draw([&] { context.DrawTabStem(px, 4, 0, false); });
    EXPECT_FALSE(ChordDrawAnyInk(under, QRect(0, 0, 24 * s, bottom + 1)));
    EXPECT_TRUE(ChordDrawAnyInk(under, QRect(0, bottom + 2, 24 * s, 40 * s)));
}

TEST_P(ChordAndBeamDrawTest, CompressedRestsNeverPrintAndMultimeasureCount)
{
    const QRect all(0, 0, 24 * s, 40 * s);
    EXPECT_TRUE(ChordDrawAnyInk(Draw([&] { context.DrawTabRest(px, 4, 1, true); }), all));
    EXPECT_FALSE(ChordDrawAnyInk(Draw([&] { context.DrawTabRest(px, 4, 1, true); }, true), all));

    const auto calls = Calls([&] { context.DrawMultimeasureRest(px, 12); });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, ChordDrawGlyph(91));
    EXPECT_EQ(calls[1].text, "12");
    EXPECT_EQ(calls[1].y, context.StepToY(0x88009));
    EXPECT_EQ(calls[1].align, TA_BASELINE | TA_CENTER);
}

INSTANTIATE_TEST_SUITE_P(TwoSpaces, ChordAndBeamDrawTest, ::testing::Values(12, 20));

TEST(ChordAndBeamDrawContextTest, NothingWithoutDc)
{
    CETextStyleMgr styles;
    CScoreDrawContext context(&styles);
    context.Reset(4);
    context.AddPage(&kChordDrawPage, 100000, 100000, 0, 0, 0, 0, 0, 0, false);
    context.AddStaff(0, &kChordDrawStrip, 0, 100, 15, 0, 1, false, false, true, true, false, {}, 0x8008, 0x8000);
    context.SelectStaff(&kChordDrawStrip);
    CScoreDrawContext::ArticulationSet set{};
    set.fill(0xFF);
    context.DrawNoteHead(400, 4, 0x88004, false, 0);
    context.DrawStem(400, 7, 0x88002, 0x88004, 1792, 0, 2);
    context.DrawArticulations(400, 0x8800A, 0x87FFE, &set, 1);
    context.DrawLedgerLines(400, 0x87FF0, 0x88010, 0x87FF0, 0x88010, 0, 0x88000, 0x88008);
    context.DrawBeams(3, 300, 50, 400, 400, 700, 0x8800400, true, false);
    context.DrawTuplet(400, 0x8800400, 0, 1000, 700, 0x8800400, CString("3"), 0, false, false);
    context.DrawTabFret(400, 0x88004, 7);
    context.DrawTabEditBox(400, 0x8800800, 500, 0x8800000);
    context.DrawTabStem(400, 6, 2, true);
    context.DrawMultimeasureRest(400, 4);
    EXPECT_EQ(context.GetDC(), nullptr);
}

} // namespace
} // namespace jx

namespace jx {
namespace {

// Hand-placed staves for the specimen sheets: rows of five-line (or six-line
// tablature) staves at zoom 4, space 16 device units.
class ChordDrawSpecimen {
public:
    static constexpr int kSpace = 16;
    static constexpr int kPageSpace = kSpace * kChordDrawPageScale;

    ChordDrawSpecimen(int rows, int rowSpaces, const std::vector<bool>& tablature = {})
        : image(66 * kSpace, (rows * rowSpaces + 2) * kSpace, QImage::Format_ARGB32)
    {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        RegisterMusicFont();
        image.fill(Qt::white);
        strips.resize(static_cast<std::size_t>(rows));
        context.zoom = 100.0 / kChordDrawPageScale;
        context.Reset(4);
        context.AddPage(&kChordDrawPage, 1000000, 1000000, 0, 0, 0, 0, 0, 0, false);
        for (int i = 0; i < rows; ++i) {
            const bool tab = i < static_cast<int>(tablature.size()) && tablature[static_cast<std::size_t>(i)];
            const int lines = tab ? 6 : 5;
            context.AddStaff(i, &strips[static_cast<std::size_t>(i)], 0, (i == 0 ? 4 : 0) * kPageSpace, kPageSpace,
                             (rowSpaces - (lines - 1)) * kPageSpace, 1, false, false, true, true, false, {},
                             0x8000 + 2 * (lines - 1), 0x8000);
            if (tab)
                context.SetStaffCompressed(true);
        }
        context.ComputeTypicalSpace();
        painter.begin(&image);
        dc.Attach(&painter);
        context.BeginDraw(&dc, false, false);
    }
    ~ChordDrawSpecimen()
    {
        if (painter.isActive()) {
            context.EndDraw();
            dc.Detach();
            painter.end();
        }
    }

    // Makes row current and draws its lines in grey.
    void Row(int row)
    {
        context.SelectStaff(&strips[static_cast<std::size_t>(row)]);
        const TStaffGeometry* staff = context.CurrentStaff();
        context.PushColour(0x909090);
        for (int step = staff->bottomStep; step <= staff->topStep; step += 2) {
            const int y = context.StepToY(0x80000 | step);
            dc.MoveTo(kSpace, y);
            dc.LineTo(image.width() - kSpace, y);
        }
        context.PopColours(1);
    }
    // Device x to page x.
    static int P(int deviceX) { return deviceX * kChordDrawPageScale; }

    // Ends drawing and, when MELVANE_SPECIMEN_DIR is set, writes the sheet.
    const QImage& Finish(const char* name)
    {
        context.EndDraw();
        dc.Detach();
        painter.end();
        if (const char* dir = std::getenv("MELVANE_SPECIMEN_DIR"))
            EXPECT_TRUE(image.save(QString::fromUtf8(dir) + "/" + name));
        return image;
    }

    QImage image;
    QPainter painter;
    CDC dc;
    CETextStyleMgr styles;
    CScoreDrawContext context{&styles};
    std::vector<char> strips;
};

TEST(ChordDrawSpecimenTest, NotesStemsAndArticulationsSheet)
{
    constexpr int s = ChordDrawSpecimen::kSpace;
    ChordDrawSpecimen sheet(12, 10);
    CScoreDrawContext& c = sheet.context;
    const auto P = ChordDrawSpecimen::P;
    // Rows 0 to 8: the heads of durations 1 to 4 and head types 1 to 5 on
    // every line and space from two steps under the staff to two over it,
    // stems up below the middle line and down from it.
    for (int kind = 0; kind < 9; ++kind) {
        sheet.Row(kind);
        const int duration = kind < 4 ? kind + 1 : 4;
        const int headType = kind < 4 ? 0 : kind - 3;
        for (int i = 0; i < 13; ++i) {
            const std::int32_t step = 0x87FFE + i;
            const int x = 4 * s + i * 4 * s;
            const bool up = step < 0x88004;
            c.DrawLedgerLines(P(x), step, step, step, step, 0, 0x88000, 0x88008);
            c.DrawNoteHead(P(x), duration, step, up, headType);
            c.DrawStem(P(x), duration, step, step, up ? 1792 : -1792, 0, 0);
        }
    }
    // Row 9: flags of durations 5 to 9 up and down, grace notes of both
    // kinds, and tremolo strokes of one to four.
    sheet.Row(9);
    int x = 3 * s;
    for (int duration = 5; duration <= 9; ++duration, x += 5 * s) {
        c.DrawNoteHead(P(x), duration, 0x88002, true, 0);
        c.DrawStem(P(x), duration, 0x88002, 0x88002, 1792, 0, 0);
        c.DrawNoteHead(P(x + 2 * s), duration, 0x88006, false, 0);
        c.DrawStem(P(x + 2 * s), duration, 0x88006, 0x88006, -1792, 0, 0);
    }
    for (int grace = 1; grace <= 2; ++grace)
        for (int duration = 5; duration <= 7; ++duration, x += 3 * s) {
            c.DrawGraceHead(P(x), 0x88003, true);
            c.DrawStem(P(x), duration, 0x88003, 0x88003, 1280, grace, 0);
            c.DrawGraceHead(P(x + s), 0x88007, false);
            c.DrawStem(P(x + s), duration, 0x88007, 0x88007, -1280, grace, 0);
        }
    for (int strokes = 1; strokes <= 4; ++strokes, x += 4 * s) {
        c.DrawNoteHead(P(x), 4, 0x88002, true, 0);
        c.DrawStem(P(x), 4, 0x88002, 0x88002, 1792, 0, strokes);
        c.DrawNoteHead(P(x + 2 * s), 4, 0x88006, false, 0);
        c.DrawStem(P(x + 2 * s), 4, 0x88006, 0x88006, -1792, 0, strokes);
    }
    // Row 10: accidentals and their alternative forms, normal and grace,
    // then dotted chords.
    sheet.Row(10);
    x = 4 * s;
    for (const int code : {0x80, 0xC0, 0x20, 0x30, 0x08, 0x84, 0xC4, 0x24, 0x34, 0x0C}) {
        c.DrawAccidental(P(x), 0x88004, code);
        c.DrawNoteHead(P(x + s / 2), 4, 0x88004, false, 0);
        c.DrawGraceAccidental(P(x + 2 * s), 0x88001, code);
        c.DrawGraceHead(P(x + 2 * s + s / 3), 0x88001, false);
        x += 4 * s;
    }
    c.DrawNoteHead(P(x), 4, 0x88002, false, 0);
    c.DrawNoteHead(P(x), 4, 0x88004, false, 0);
    c.DrawDots(P(x + 2 * s), 2, std::vector<std::int32_t>{0x88003, 0x88005});
    // Row 11: every articulation above a chord and below one, then an
    // ornament stack of each side.
    sheet.Row(11);
    using A = CScoreDrawContext;
    x = 3 * s;
    for (const int byte : {A::articStaccato, A::articAccent, A::articSoftAccent, A::articTurn, A::articTenuto,
                           A::articMordent, A::articInvertedMordent, A::articBowMark}) {
        for (const int sign : {-1, 1}) {
            A::ArticulationSet set{};
            set[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(sign);
            const std::int32_t step = sign < 0 ? 0x88005 : 0x88003;
            c.DrawNoteHead(P(x), 4, step, false, 0);
            c.DrawArticulations(P(x + s / 2), step + 2, step - 2, &set, 0);
            x += 3 * s;
        }
    }
    for (const int sign : {-1, 1}) {
        A::ArticulationSet set{};
        for (const int byte : {A::articStaccato, A::articAccent, A::articTenuto, A::articTurn})
            set[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(sign);
        set[A::articUpperAccidental] = 0x80;
        set[A::articLowerAccidental] = 0x20;
        const std::int32_t step = sign < 0 ? 0x88007 : 0x88001;
        c.DrawNoteHead(P(x), 4, step, false, 0);
        c.DrawArticulations(P(x + s / 2), step + 2, step - 2, &set, sign);
        x += 4 * s;
    }
    const QImage& image = sheet.Finish("notes-stems-articulations.png");
    EXPECT_TRUE(ChordDrawAnyInk(image, QRect(0, 0, image.width(), image.height() / 2)));
}

TEST(ChordDrawSpecimenTest, RestsBeamsTupletsAndTablatureSheet)
{
    constexpr int s = ChordDrawSpecimen::kSpace;
    ChordDrawSpecimen sheet(5, 14, {false, false, false, false, true});
    CScoreDrawContext& c = sheet.context;
    const auto P = ChordDrawSpecimen::P;
    // Row 0: rests 1 to 9, each plain and with two dots, and a
    // multimeasure rest.
    sheet.Row(0);
    int x = 3 * s;
    for (int type = 1; type <= 9; ++type, x += 6 * s) {
        c.DrawRestGlyph(P(x), type, 0x88004);
        c.DrawRestGlyph(P(x + 2 * s), type, 0x88004);
        c.DrawDots(P(x + 4 * s), 2, 0x88004 + (type < 7 ? 1 : 3));
    }
    c.DrawMultimeasureRest(P(x + 2 * s), 12);
    // Row 1: beamed groups of one to four beams, rising, falling, stacked
    // up and grace-sized, and two-note tremolos.
    sheet.Row(1);
    x = 3 * s;
    const auto group = [&](int beams, int rise, bool stackUp, bool grace, int tremolo) {
        const std::int32_t pitch = stackUp ? 0x8800000 : 0x8800B00;
        const std::int32_t low = stackUp ? 0x88000 : 0x88004;
        const int width = 4 * s;
        for (int i = 0; i < 2; ++i) {
            const int nx = x + i * width;
            const std::int32_t end = pitch + rise * i;
            const std::int32_t head = stackUp ? low + 4 : low;
            c.DrawNoteHead(P(nx), 4, head, !stackUp, 0);
            c.DrawStem(P(nx), 4, head, head, stackUp ? end - head * 256 : end - head * 256, 0, 0);
        }
        if (tremolo > 0)
            c.DrawTremoloStrokes(tremolo, P(width), rise, P(x), P(x), P(x + width), pitch, stackUp);
        else
            c.DrawBeams(beams, P(width), rise, P(x), P(x - s), P(x + width + s), pitch, stackUp, grace);
        x += width + 4 * s;
    };
    for (int beams = 1; beams <= 4; ++beams)
        group(beams, beams % 2 ? 256 : -256, false, false, 0);
    group(3, 0, true, false, 0);
    group(2, 128, false, true, 0);
    group(0, 0, false, false, 3);
    group(0, 0, true, false, 2);
    // Rows 2 and 3: tuplets over and under the staff, straight, small,
    // with the alternative number placement, curved and without a bracket.
    for (int row = 2; row <= 3; ++row) {
        sheet.Row(row);
        x = 3 * s;
        const std::int32_t pitch = row == 2 ? 0x8800D00 : 0x87FFB00;
        struct Kind {
            int bracket;
            bool small, alt;
        };
        for (const Kind k : {Kind{0, false, false}, Kind{1, true, false}, Kind{0, false, true}, Kind{2, false, false},
                             Kind{3, false, false}}) {
            c.DrawTuplet(P(x), pitch, 0, P(sheet.image.width()), P(x + 9 * s), pitch + 256, CString("3"), k.bracket,
                         k.small, k.alt);
            x += 12 * s;
        }
    }
    // Row 4: a tablature staff: frets on every string, the edit box, the
    // rhythm above and below, and its rests.
    sheet.Row(4);
    x = 3 * s;
    for (int string = 0; string < 6; ++string, x += 3 * s)
        c.DrawTabFret(P(x), 0x88000 + 2 * string, string * 3 + 1);
    c.DrawTabFret(P(x), 0x88004, 12);
    c.DrawTabEditBox(P(x - s), 0x8800400 - 170, P(x + s), 0x8800400 + 170 + 256);
    x += 4 * s;
    for (int duration = 2; duration <= 7; ++duration, x += 4 * s) {
        c.DrawTabStem(P(x), duration, duration % 2, true);
        c.DrawTabStem(P(x), duration, duration % 2, false);
    }
    c.DrawTabRest(P(x), 4, 1, true);
    c.DrawTabRest(P(x + 3 * s), 5, 0, false);
    const QImage& image = sheet.Finish("rests-beams-tuplets-tablature.png");
    EXPECT_TRUE(ChordDrawAnyInk(image, image.rect()));
}

} // namespace
} // namespace jx
