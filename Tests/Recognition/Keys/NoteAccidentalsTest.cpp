// Accidentals in front of note heads, on staves cut from pages of the
// development set: every truth accidental whose head stands to its right is
// looked for from that head, and the rectangle rules of the chord
// arbitration apart from the images.
#include "../Clefs/StaveStrip.h"
#include "Keys/KeyTypes.h"
#include "Keys/NoteAccidentalChoice.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace jx {
namespace {

TEST(NoteAccidentalRulesTest, OverlapAndUnion)
{
    const TShortRect a{10, 10, 20, 30};
    EXPECT_EQ(CPageRecognizer::OverlapPermille(a, a), 1000);
    EXPECT_EQ(CPageRecognizer::OverlapPermille(a, {15, 10, 40, 30}), 500);
    EXPECT_EQ(CPageRecognizer::OverlapPermille(a, {21, 10, 40, 30}), 0);
    // Bounds are inclusive: touching rectangles meet without area.
    EXPECT_EQ(CPageRecognizer::OverlapPermille(a, {20, 10, 40, 30}), 0);
    TShortRect u;
    CPageRecognizer::BoundingShortRect(u, a, {30, 5, 35, 12});
    EXPECT_EQ(u.left, 10);
    EXPECT_EQ(u.top, 5);
    EXPECT_EQ(u.right, 35);
    EXPECT_EQ(u.bottom, 30);
}

TEST(NoteAccidentalRulesTest, TheAccidentalANoteKeeps)
{
    struct Case {
        int sharpOrNatural, flat, doubleSharp, slot;
    };
    const Case cases[] = {
        {0, 0, 0, kSlotSharpOrNatural},
        {900, 950, 1, kSlotDoubleSharp},   // a double sharp beats everything
        {0, 0, 1, kSlotDoubleSharp},
        {600, 601, 0, kSlotFlat},          // a flat only strictly higher
        {600, 600, 0, kSlotSharpOrNatural},
        {600, 599, 0, kSlotSharpOrNatural},
        {0, 300, 0, kSlotFlat},
    };
    for (const Case& c : cases) {
        TAccidentalSlots kept{};
        kept[kSlotSharpOrNatural].score = c.sharpOrNatural;
        kept[kSlotFlat].score = c.flat;
        kept[kSlotDoubleSharp].score = c.doubleSharp;
        kept[kSlotLeftOfFlat].score = 1000;   // never chosen on its own
        EXPECT_EQ(ChooseNoteAccidentalSlot(kept), c.slot) << c.sharpOrNatural << " " << c.flat << " " << c.doubleSharp;
    }
}

TEST(NoteAccidentalRulesTest, AccidentalsCloseLeftOfAFlatJoinIt)
{
    // A flat 17 columns wide: a quarter of it is 4.
    const TShortRect flat{100, 40, 117, 60};
    struct Case {
        int leftRight;
        bool joins;
    };
    for (const Case& c : {Case{96, true}, Case{95, false}, Case{103, true}, Case{60, false}})
        EXPECT_EQ(StandsCloseLeftOfFlat(flat, {static_cast<std::int16_t>(c.leftRight - 10), 40,
                                               static_cast<std::int16_t>(c.leftRight), 60}),
                  c.joins)
            << c.leftRight;
}

// What stands close left of a flat joins it: a flat makes a double flat
// with the better score, a sharp or natural keeps the flat with the mean
// score; either way the box grows to hold it.
TEST(NoteAccidentalRulesTest, AccidentalsLeftOfAFlatMakeADoubleFlatOrJoinItsBox)
{
    // A flat 17 columns wide: a quarter of it is 4.
    const TAccidentalSlot flat{{100, 40, 117, 60}, kNoteFlat, 600};
    struct Case {
        int leftRight, leftScore;
        bool leftIsFlat, joins;
        int code, score;
    };
    const Case cases[] = {
        {96, 700, true, true, kNoteDoubleFlat, 700},
        {96, 500, true, true, kNoteDoubleFlat, 600},
        {95, 700, true, false, kNoteFlat, 600},    // too far
        {98, 400, false, true, kNoteFlat, 500},
        {98, 0, false, false, kNoteFlat, 600},      // nothing found there
    };
    for (const Case& c : cases) {
        TAccidentalSlot joined = flat;
        const TAccidentalSlot left{{static_cast<std::int16_t>(c.leftRight - 15), 36,
                                    static_cast<std::int16_t>(c.leftRight), 58}, kNoteSharp, c.leftScore};
        EXPECT_EQ(JoinLeftOfFlat(joined, left, c.leftIsFlat), c.joins) << c.leftRight << " " << c.leftScore;
        EXPECT_EQ(joined.code, c.code) << c.leftRight << " " << c.leftScore;
        EXPECT_EQ(joined.score, c.score) << c.leftRight << " " << c.leftScore;
        EXPECT_EQ(joined.rect.left, c.joins ? c.leftRight - 15 : 100) << c.leftRight;
        EXPECT_EQ(joined.rect.top, c.joins ? 36 : 40) << c.leftRight;
        EXPECT_EQ(joined.rect.right, 117) << c.leftRight;
    }
}

TEST(NoteAccidentalRulesTest, CollidingAccidentalsOfAChord)
{
    const auto slot = [](std::int16_t left, int score) { return TAccidentalSlot{{left, 10, std::int16_t(left + 20), 30}, 128, score}; };
    struct Case {
        TAccidentalSlot first, second;
        bool collide;
    };
    const Case overlaps[] = {
        {slot(100, 500), slot(109, 600), true},    // 11 of 20 columns covered
        {slot(100, 500), slot(110, 600), false},   // exactly half
        {slot(100, 0), slot(100, 600), false},     // one not found
        {slot(100, 500), slot(100, 0), false},
    };
    for (const Case& c : overlaps)
        EXPECT_EQ(AccidentalsCollide(c.first, c.second), c.collide) << c.second.rect.left << " " << c.first.score;
    struct Loss {
        int firstScore, secondScore, firstTallest, secondTallest;
        bool firstLoses;
    };
    const Loss losses[] = {
        {500, 600, 20, 10, true},    // the lower score loses whatever the ink
        {600, 500, 10, 20, false},
        {500, 500, 10, 20, true},    // equal scores: the shorter column loses
        {500, 500, 20, 10, false},
        {500, 500, 15, 15, true},    // and the first on a tie
    };
    for (const Loss& c : losses)
        EXPECT_EQ(FirstAccidentalLoses(slot(100, c.firstScore), slot(105, c.secondScore), c.firstTallest,
                                       c.secondTallest),
                  c.firstLoses)
            << c.firstScore << " " << c.secondScore << " " << c.firstTallest << " " << c.secondTallest;
}

// Three notes of a chord: the first two accidentals collide, the third
// stands apart. The loser is searched again from the winner's left edge.
TEST(NoteAccidentalRulesTest, TheLoserOfACollisionIsSearchedAgainLeftOfTheWinner)
{
    struct Case {
        int firstScore, secondScore, firstTallest;
        int loser, limit;
    };
    const Case cases[] = {
        {500, 600, 0, 0, 105},     // the lower score loses
        {600, 500, 0, 1, 100},
        {500, 500, 30, 1, 100},    // a tie: the shorter tallest column loses
        {500, 500, 20, 0, 105},    // and the first on equal columns
    };
    for (const Case& c : cases) {
        std::array<TNoteAccidentalSearch, 3> notes{};
        notes[0].kept[0] = {{100, 10, 120, 30}, kNoteSharp, c.firstScore};
        notes[1].kept[0] = {{105, 12, 125, 32}, kNoteNatural, c.secondScore};
        notes[2].kept[0] = {{60, 80, 80, 100}, kNoteFlat, 300};
        for (auto& n : notes) {
            n.pending = false;
            n.limit = 130;
        }
        SettleChordCollisions(notes.data(), 3, [&](const TShortRect& r) { return r.left == 100 ? c.firstTallest : 20; });
        const int winner = 1 - c.loser;
        const std::string trace = std::to_string(c.firstScore) + " " + std::to_string(c.secondScore);
        EXPECT_EQ(notes[static_cast<std::size_t>(c.loser)].Result().score, 0) << trace;
        EXPECT_TRUE(notes[static_cast<std::size_t>(c.loser)].pending) << trace;
        EXPECT_EQ(notes[static_cast<std::size_t>(c.loser)].limit, c.limit) << trace;
        EXPECT_GT(notes[static_cast<std::size_t>(winner)].Result().score, 0) << trace;
        EXPECT_FALSE(notes[static_cast<std::size_t>(winner)].pending) << trace;
        EXPECT_EQ(notes[2].Result().score, 300) << trace;
        EXPECT_FALSE(notes[2].pending) << trace;
    }
}

// Staggered accidentals: a neighbour without a result is searched from the
// left of a found accidental, or from a neighbour's limit further left;
// notes more than 5 staff positions or two places apart pass nothing on.
TEST(NoteAccidentalRulesTest, ChordNeighboursTakeTheLimitsLeftOfEachOther)
{
    std::array<TNoteAccidentalSearch, 6> notes{};
    const int codes[6] = {130, 133, 140, 150, 152, 151};
    const int limits[6] = {130, 120, 125, 110, 140, 140};
    for (std::size_t k = 0; k < notes.size(); ++k) {
        notes[k].pending = false;
        notes[k].limit = limits[k];
    }
    notes[0].kept[0] = {{90, 10, 104, 30}, kNoteSharp, 500};
    PassLimitsToChordNeighbours(notes.data(), codes, 6);
    const int expected[6] = {130, 89, 125, 110, 110, 110};
    const bool pending[6] = {false, true, false, false, true, true};
    for (std::size_t k = 0; k < notes.size(); ++k) {
        EXPECT_EQ(notes[k].limit, expected[k]) << k;
        EXPECT_EQ(notes[k].pending, pending[k]) << k;
    }
}

// A barline or stem in a search window: the window starts right of it.
TEST(NoteAccidentalRulesTest, StaveHighColumnsMoveTheWindowPastThem)
{
    constexpr int H = 40;
    struct Case {
        std::vector<std::int16_t> columns;
        int sharpLeft;   // -1: no column reaches the stave's height
        int flatLeft;
    };
    const Case cases[] = {
        // A barline two columns wide at columns 3 and 4, then an accidental.
        {{2, 3, 5, 40, 40, 6, 12, 20, 12, 8}, 100 + 4 + 2, 100 + 5},
        // The tallest of two columns nearest the head is the one passed.
        {{40, 3, 5, 2, 40, 6, 12, 20, 12, 8}, 100 + 4 + 2, 100 + 5},
        // A column two short of the stave: the flat search passes it, the
        // sharp search does not.
        {{2, 3, 38, 2, 2, 6, 12, 20, 12, 8}, -1, 100 + 3},
        {{2, 3, 5, 20, 20, 6, 12, 20, 12, 8}, -1, 100},
    };
    for (const Case& c : cases) {
        TKeyProfile p;
        p.count = static_cast<int>(c.columns.size());
        p.minimum = *std::min_element(c.columns.begin(), c.columns.end());
        p.maximum = *std::max_element(c.columns.begin(), c.columns.end());
        int sum = 0;
        for (const int v : c.columns)
            sum += v;
        p.average = (sum + p.count / 2) / p.count;
        EXPECT_EQ(SharpWindowLeftPastTallColumn(c.columns.data(), p, 100, H), c.sharpLeft) << c.columns[2];
        EXPECT_EQ(FlatWindowLeftPastTallColumn(c.columns.data(), p, 100, H), c.flatLeft) << c.columns[2];
    }
}

struct Found {
    int truth = 0, right = 0, wrong = 0;
};

// The accidental code found in front of one head (a truth box in page
// pixels), searched as the note pass hands it: the head alone, its staff
// position from its centre row. note comes back as the accidental's box.
int SearchBeforeHead(StaveStrip& strip, const QJsonArray& head, TShortRect& note)
{
    const double S = strip.Stave().spacing;
    const int top = static_cast<int>(head[1].toDouble()) - strip.top;
    const int bottom = static_cast<int>(head[3].toDouble()) - strip.top;
    note = {static_cast<std::int16_t>(head[0].toDouble()), static_cast<std::int16_t>(top), 0,
            static_cast<std::int16_t>(bottom)};
    int position = 128 + static_cast<int>(std::lround((strip.Line(4) - (top + bottom) / 2.0) * 2 / S));
    strip.Recognizer().FindNoteAccidentals(&note, &position, 1, strip.scratch.data(), strip.Stave());
    return position;
}

// The accidentals of one stave of a page (of one kind, when given), each
// searched from the head right of it as the note pass hands it (a head
// alone, its staff position from its centre row).
Found SearchStave(const QString& name, int staveIndex, const QString& only = QString())
{
    Found found;
    StaveStrip strip;
    const DevsetPage* source = DevsetPage::Shared(name, 300, DevsetPage::kClean);
    if (source == nullptr || !strip.Cut(name, staveIndex, 2400))
        return found;
    const double S = strip.Stave().spacing;
    const int bottomLine = strip.Line(4);
    const std::map<QString, int> codes = {{QStringLiteral("sharp"), kNoteSharp},
                                          {QStringLiteral("flat"), kNoteFlat},
                                          {QStringLiteral("natural"), kNoteNatural}};
    std::vector<QJsonArray> heads;
    std::vector<std::pair<QJsonArray, int>> accidentals;
    for (const QJsonValue v : source->truth[QStringLiteral("tokens")].toArray()) {
        const QJsonObject t = v.toObject();
        const QString kind = t[QStringLiteral("kind")].toString();
        const QJsonArray boxes = t[QStringLiteral("boxes")].toArray();
        if (boxes.isEmpty())
            continue;
        const QJsonArray box = boxes[0].toArray();
        const double middle = (box[1].toDouble() + box[3].toDouble()) / 2 - strip.top;
        if (middle < strip.Line(0) - 2 * S || middle > bottomLine + 2 * S)
            continue;
        if (kind == QStringLiteral("note") && !t.contains(QStringLiteral("grace")))
            heads.push_back(box);
        else if (kind == QStringLiteral("accidental") && codes.count(t[QStringLiteral("value")].toString()) > 0
                 && (only.isEmpty() || t[QStringLiteral("value")].toString() == only))
            accidentals.emplace_back(box, codes.at(t[QStringLiteral("value")].toString()));
    }
    for (const auto& [box, code] : accidentals) {
        // The head whose left edge is nearest right of the accidental, on
        // the accidental's middle rows.
        const double middle = (box[1].toDouble() + box[3].toDouble()) / 2;
        const QJsonArray* head = nullptr;
        for (const QJsonArray& h : heads) {
            const double gap = h[0].toDouble() - box[2].toDouble();
            const double y = (h[1].toDouble() + h[3].toDouble()) / 2;
            if (gap >= -2 && gap < S && std::abs(y - middle) < S && (head == nullptr || h[0].toDouble() < (*head)[0].toDouble()))
                head = &h;
        }
        if (head == nullptr)
            continue;
        ++found.truth;
        TShortRect note;
        const int position = SearchBeforeHead(strip, *head, note);
        if (position == code && note.right > box[0].toDouble() && note.left < box[2].toDouble())
            ++found.right;
        else if (position != 0)
            ++found.wrong;
    }
    return found;
}

// The sums of SearchStave over staves of pages.
Found SearchStaves(std::initializer_list<std::pair<const char*, int>> staves, const QString& only = QString())
{
    Found all;
    for (const auto& [name, stave] : staves) {
        const Found f = SearchStave(QString::fromLatin1(name), stave, only);
        all.truth += f.truth;
        all.right += f.right;
        all.wrong += f.wrong;
    }
    return all;
}

TEST(NoteAccidentalsTest, AccidentalsBeforeTheHeadsOfDevelopmentPages)
{
    const Found all = SearchStaves({{"s00000-verovio-leipzig-p1-300-bw.tif", 1},
                                    {"s00001-verovio-bravura-p1-300-bw.tif", 4},
                                    {"s00001-verovio-bravura-p1-300-bw.tif", 7},
                                    {"s00002-verovio-gootville-p2-300-bw.tif", 4},
                                    {"s00002-verovio-gootville-p2-300-bw.tif", 6},
                                    {"s00004-verovio-petaluma-p1-300-bw.tif", 2}});
    std::printf("note accidentals: %d of %d read right, %d wrong\n", all.right, all.truth, all.wrong);
    ASSERT_GT(all.truth, 10);
    // The flats are found; some sharps and naturals of the Verovio fonts
    // are not yet (25 of 29 in all), and none is read as another kind.
    EXPECT_GE(all.right * 10, all.truth * 7);
    EXPECT_LE(all.wrong * 10, all.truth);
}

// Naturals boxed to their ink, where a crossbar crosses every column of the
// box's top and bottom thirds, in the Leipzig and Leland fonts.
TEST(NoteAccidentalsTest, NaturalsBeforeTheHeadsOfDevelopmentPages)
{
    const Found all = SearchStaves({{"s00000-verovio-leipzig-p1-300-bw.tif", 1},
                                    {"s00003-verovio-leland-p1-300-bw.tif", 1},
                                    {"s00006-verovio-leipzig-p1-300-bw.tif", 0},
                                    {"s00009-verovio-leland-p1-300-bw.tif", 2},
                                    {"s00009-verovio-leland-p1-300-bw.tif", 3},
                                    {"s00009-verovio-leland-p1-300-bw.tif", 6},
                                    {"s00009-verovio-leland-p1-300-bw.tif", 7},
                                    {"s00009-verovio-leland-p1-300-bw.tif", 8}},
                                   QStringLiteral("natural"));
    std::printf("naturals: %d of %d read right, %d wrong\n", all.right, all.truth, all.wrong);
    ASSERT_GE(all.truth, 8);
    EXPECT_EQ(all.right, all.truth);
    EXPECT_EQ(all.wrong, 0);
}

// Ink cut out of a neighbour in front of a head without an accidental: the
// flags beside a thirty-second's stem rate as a natural.
TEST(NoteAccidentalsTest, FlagsBeforeAHeadAreNoNatural)
{
    const QString page = QStringLiteral("s00010-verovio-petaluma-p2-300-bw.tif");
    StaveStrip strip;
    ASSERT_NE(DevsetPage::Shared(page, 300, DevsetPage::kClean), nullptr);
    ASSERT_TRUE(strip.Cut(page, 0, 2400));
    TShortRect note;
    EXPECT_EQ(SearchBeforeHead(strip, {2306, 280, 2335, 308}, note), 0);
}

// Heads of the development pages and the accidental the search before
// each must read.
struct HeadCase {
    const char* page;
    int stave;
    int head[4];
};

// The heads are the clean page's; on a treated page each head box is moved
// with its centre to where the treatment's turn took it.
void ExpectBeforeHeads(std::initializer_list<HeadCase> cases, int kind, int treatment = DevsetPage::kClean)
{
    for (const HeadCase& c : cases) {
        const QString page = QString::fromLatin1(c.page);
        StaveStrip strip;
        const DevsetPage* source = DevsetPage::Shared(page, 300, treatment);
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(strip.Cut(page, c.stave, 2400, 300, treatment));
        double x = (c.head[0] + c.head[2]) / 2.0, y = (c.head[1] + c.head[3]) / 2.0;
        source->Map(x, y);
        const int dx = static_cast<int>(std::lround(x - (c.head[0] + c.head[2]) / 2.0));
        const int dy = static_cast<int>(std::lround(y - (c.head[1] + c.head[3]) / 2.0));
        TShortRect note;
        EXPECT_EQ(SearchBeforeHead(strip, {c.head[0] + dx, c.head[1] + dy, c.head[2] + dx, c.head[3] + dy}, note), kind)
            << c.page << " " << c.head[0];
    }
}

// Naturals whose box about the head rates as a sharp too: their strokes
// stop short of where a sharp's run on, the left one below the box and the
// right one above it.
TEST(NoteAccidentalsTest, NaturalsWhoseStrokesStopShortAreNoSharps)
{
    ExpectBeforeHeads({
                          {"s00011-lilypond-emmentaler-p1-300-bw.tif", 4, {476, 1599, 503, 1621}},
                          {"s00001-verovio-bravura-p1-300-bw.tif", 6, {2226, 2404, 2251, 2426}},
                          {"s00001-verovio-bravura-p1-300-bw.tif", 7, {845, 2801, 870, 2823}},
                      },
                      kNoteNatural);
}

// A clef change's strokes standing tall left of what rates as a sharp
// before a head are no sharp.
TEST(NoteAccidentalsTest, StrokesOfAClefBeforeAHeadAreNoSharp)
{
    ExpectBeforeHeads({{"s00001-verovio-bravura-p2-300-bw.tif", 1, {1729, 574, 1751, 593}}}, 0);
}

// An arpeggio left of a chord: one of its waves rates as a sharp (Petaluma)
// or a natural (Gootville) before the head beside it.
TEST(NoteAccidentalsTest, AnArpeggiosWaveBeforeAHeadIsNoAccidental)
{
    ExpectBeforeHeads({
                          {"s00010-verovio-petaluma-p1-300-bw.tif", 0, {1142, 286, 1170, 314}},
                          {"s00008-verovio-gootville-p2-300-bw.tif", 0, {281, 242, 307, 265}},
                      },
                      0);
}

// A Petaluma grace note (stem, slash and the flag curling down) before a
// head on the top line but one, rows 329 .. 391 of its page without the
// stave lines' rows, from column 728.
constexpr const char* kGraceBeforeHead[] = {
    "......................##......................................................",
    ".....................###......................................................",
    ".....................###......................................................",
    ".....................###......................................................",
    ".....................###......................................................",
    ".....................###......................................................",
    ".....................####.....................................................",
    ".....................####............#........................................",
    ".....................####...........###.......................................",
    ".....................####..........####.......................................",
    ".....................#####........####........................................",
    "......................####.......####.........................................",
    "......................#####.....####..........................................",
    "......................######...####...........................................",
    "......................#######.####............................................",
    "......................###########.............................................",
    "......................##########..............................................",
    ".....................##########...............................................",
    ".....................###.########.............................................",
    "......................###########.............................................",
    "......................############............................................",
    "......................####..######............................................",
    ".....................####....######...........................................",
    "....................####......#####...........................................",
    "...................#####......######..........................................",
    "..................######.......#####...........................########.......",
    ".................####.##........####.........................############.....",
    "................####..##........#####......................###############....",
    "...............####...##.........####....................##################...",
    "..............####....##.........####...................###################...",
    "..............###.....##..........###..................#####################..",
    "......................##..........####................######################..",
    "......................##...........###...............#######################..",
    "......................##...........###..............########################..",
    "......................##...........###.............#########################..",
    "......................##...........###............##########################..",
    "......................##...........###............#########################...",
    "......................##...........###...........##########################...",
    "............############...........###..........##########################....",
    "..........##############..........####..........#########################.....",
    ".........###############..........####..........########################......",
    "........################.........#####.........########################.......",
    ".......#################........#####..........########################.......",
    "......##################........#####..........#######################........",
    ".....###################........####...........######################.........",
    "....###################.........####............####################..........",
    "....###################.........###.............##################............",
    "...####################.........##..............#################.............",
    "...###################..........##..............###############...............",
    "...##################...........................##.##########.................",
    "..###################...........................##....####....................",
    "..##################............................##............................",
    "...################.............................##............................",
    "...###############..............................##............................",
    "...##############...............................##............................",
    "....###########.................................##............................",
    ".....#########..................................##............................",
    "................................................##............................",
};

// The one stave of a strip 140 pixels wide drawn from art: lines 21 apart
// at the rows given.
void SetArtStave(StaveStrip& strip, const int (&lines)[5])
{
    TStaveInfo& info = strip.staves->staves[0];
    strip.staves->count = 1;
    info.spacing = 21;
    info.lineInk = 15;
    info.leftX = 0;
    info.rightX = 139;
    info.columnCount = 2;
    for (int c = 0; c < 2; ++c) {
        TStaveLines& column = info.columns[static_cast<std::size_t>(c)];
        column.x = c == 0 ? 0 : 139;
        column.lineCount = 5;
        for (int i = 0; i < 5; ++i)
            column.y[static_cast<std::size_t>(i)] = lines[i];
    }
}

// The grace note's flag rates as a sharp before the head, though it is one
// stroke crossing each row once.
TEST(NoteAccidentalsTest, TheFlagOfAGraceNoteBeforeAHeadIsNoSharp)
{
    constexpr int kLines[] = {347, 368, 389, 410, 431};
    StaveStrip strip;
    strip.page = std::make_unique<TestRlePage>(140, 460);
    int art = 0;
    for (int y = 329; y < 392; ++y) {
        if (std::count(std::begin(kLines), std::end(kLines), y) > 0 || y == 369 || y == 390)
            continue;
        const std::string row = kGraceBeforeHead[art++];
        for (std::size_t x = 0; x < row.size(); ++x)
            strip.page->black[static_cast<std::size_t>(y)][x + 30] = row[x] == '#';
    }
    for (const int line : kLines)
        for (int y = line; y < line + (line == 347 ? 1 : 2); ++y)
            std::fill(strip.page->black[static_cast<std::size_t>(y)].begin(),
                      strip.page->black[static_cast<std::size_t>(y)].end(), std::uint8_t{1});
    SetArtStave(strip, kLines);
    ASSERT_TRUE(strip.Build());
    TShortRect note;
    EXPECT_EQ(SearchBeforeHead(strip, {80, 359, 107, 379}, note), 0);
}

// A Bravura sixteenth rest before a head in the lowest space, rows 112 ..
// 170 of its page shifted up by 700 without the stave lines' rows, from
// column 2075, the head at the right.
constexpr const char* kSixteenthRestBeforeHead[] = {
    "...............#####.............................................",
    ".............########.........##.................................",
    "............##########.......###.................................",
    "............##########......####.................................",
    "...........############....#####.................................",
    "...........############..######..................................",
    "...........####################..................................",
    "............###################..................................",
    "............###################..................................",
    ".............#################...................................",
    "..............#########...####...................................",
    ".................##......#####...................................",
    ".........................####....................................",
    ".........................####....................................",
    "........................####.....................................",
    ".......................#####.....................................",
    ".......................#####....................................#",
    ".......................####.....................................#",
    "......................#####.....................................#",
    "..........##..........#####.....................................#",
    ".......#######........####......................................#",
    "......#########......#####......................................#",
    "......##########.....#####......................................#",
    ".....###########.....#####......................................#",
    ".....############...#####.......................................#",
    ".....############.#######.......................................#",
    ".....####################.......................................#",
    "......##################........................................#",
    "......##################........................................#",
    ".......#################........................................#",
    ".........######...#####.........................................#",
    "..................#####.........................................#",
    "..................#####.........................................#",
    ".................######.........................................#",
    "................######.............................############.#",
    "................######...........................################",
    "................#####...........................#################",
    "................#####.........................###################",
    "...............######........................####################",
    "...............#####........................#####################",
    "...............#####........................#####################",
    "..............######.......................######################",
    "..............#####.......................#######################",
    "..............#####.......................#######################",
    ".............######.......................#######################",
    ".............######......................########################",
    ".............#####.......................#######################.",
    "............######.......................######################..",
    "............######.......................######################..",
    "............#####........................#####################...",
    "...........######.........................##################.....",
    "...........######.........................#################......",
    "...........#####...........................##############........",
    "..........######............................###########..........",
    ".................................................................",
};

// The rest's lower hook meets its stem in a row or two of two strokes side
// by side, and rates as a natural before the head.
TEST(NoteAccidentalsTest, AFlaggedRestsLowerHookBeforeAHeadIsNoNatural)
{
    constexpr int kLines[] = {84, 105, 126, 148, 169};
    StaveStrip strip;
    strip.page = std::make_unique<TestRlePage>(140, 260);
    int art = 0;
    for (int y = 112; y < 171; ++y) {
        if (std::count(std::begin(kLines), std::end(kLines), y) > 0 || y == 106 || y == 127)
            continue;
        const std::string row = kSixteenthRestBeforeHead[art++];
        for (std::size_t x = 0; x < row.size(); ++x)
            strip.page->black[static_cast<std::size_t>(y)][x + 30] = row[x] == '#';
    }
    for (const int line : kLines)
        for (int y = line; y < line + (line == 105 || line == 126 ? 2 : 1); ++y)
            std::fill(strip.page->black[static_cast<std::size_t>(y)].begin(),
                      strip.page->black[static_cast<std::size_t>(y)].end(), std::uint8_t{1});
    SetArtStave(strip, kLines);
    ASSERT_TRUE(strip.Build());
    TShortRect note;
    EXPECT_EQ(SearchBeforeHead(strip, {72, 149, 94, 168}, note), 0);
}

// Sharps wider than a line spacing and a half, in the Petaluma font, and
// one over ledger lines above the stave.
TEST(NoteAccidentalsTest, WideSharpsBeforeTheirHeads)
{
    ExpectBeforeHeads({
                          {"s00010-verovio-petaluma-p2-300-bw.tif", 4, {1947, 1632, 1976, 1660}},
                          {"s00010-verovio-petaluma-p2-300-bw.tif", 4, {410, 1621, 438, 1649}},
                          {"s00010-verovio-petaluma-p2-300-bw.tif", 6, {1698, 2414, 1726, 2442}},
                          {"s00010-verovio-petaluma-p1-300-bw.tif", 4, {1172, 1590, 1201, 1618}},
                          {"s00004-verovio-petaluma-p1-300-bw.tif", 2, {990, 1146, 1018, 1174}},
                          {"s00011-lilypond-emmentaler-p1-300-bw.tif", 8, {2145, 2893, 2172, 2916}},
                      },
                      kNoteSharp);
}

// Sharps wider than the reach of the box about the head whose left stroke
// that box still holds (Gootville, Leland): their thick crossbars fill the
// thirds of the note-sized box, and only the key sharp's box rates them.
TEST(NoteAccidentalsTest, WideSharpsTheBoxAboutTheHeadHolds)
{
    ExpectBeforeHeads({
                          {"s00008-verovio-gootville-p2-300-bw.tif", 4, {1260, 1757, 1287, 1780}},
                          {"s00009-verovio-leland-p1-300-bw.tif", 6, {1148, 1985, 1180, 2008}},
                      },
                      kNoteSharp);
}

// The same wide sharps on degraded pages, where the thickened crossbars
// fill every column of the thirds of the box about the head.
TEST(NoteAccidentalsTest, WideSharpsBeforeTheirHeadsOnDegradedPages)
{
    ExpectBeforeHeads({
                          {"s00010-verovio-petaluma-p2-300-bw.tif", 4, {1947, 1632, 1976, 1660}},
                          {"s00010-verovio-petaluma-p2-300-bw.tif", 4, {410, 1621, 438, 1649}},
                          {"s00010-verovio-petaluma-p2-300-bw.tif", 6, {1698, 2414, 1726, 2442}},
                          {"s00010-verovio-petaluma-p1-300-bw.tif", 4, {1172, 1590, 1201, 1618}},
                          {"s00004-verovio-petaluma-p1-300-bw.tif", 2, {990, 1146, 1018, 1174}},
                      },
                      kNoteSharp, DevsetPage::kDegraded);
}

// A natural drawn as wide as a fifth of the stave's height, with crossbars
// nearly half as thick as a space (the Petaluma font): the box about the
// head begins on its left stroke, sees no edge to it and finds nothing; the
// wider look takes it, as it shows two upright strokes. A thirty-second
// rest's hooks (Emmentaler) the wider look frames so too are one slanting
// stroke, and no natural.
TEST(NoteAccidentalsTest, ASignTheBoxAboutTheHeadBeginsOnIsTakenByTheWiderLook)
{
    constexpr int kLines[] = {84, 105, 126, 148, 169};
    StaveStrip strip;
    strip.page = std::make_unique<TestRlePage>(140, 260);
    const auto fill = [&](int left, int right, int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            std::fill(strip.page->black[static_cast<std::size_t>(y)].begin() + left,
                      strip.page->black[static_cast<std::size_t>(y)].begin() + right, std::uint8_t{1});
    };
    for (const int line : kLines)
        fill(0, 140, line, line + 2);
    // Strokes four columns wide, the left from row 120 to 172, the right
    // from 141 to 197; crossbars ten rows thick across all 18 columns.
    fill(40, 44, 120, 172);
    fill(54, 58, 141, 197);
    fill(40, 58, 142, 152);
    fill(40, 58, 162, 172);
    SetArtStave(strip, kLines);
    ASSERT_TRUE(strip.Build());
    TShortRect note;
    EXPECT_EQ(SearchBeforeHead(strip, {69, 147, 95, 170}, note), kNoteNatural);
    EXPECT_EQ(note.left, 40);
    ExpectBeforeHeads({{"s00011-lilypond-emmentaler-p1-300-bw.tif", 8, {1824, 2945, 1851, 2967}}}, 0);
    // The same shape turned upside down, its left stroke reaching lowest as
    // a stem-down head's stem does with its flags beside it, is no natural.
    StaveStrip turned;
    turned.page = std::make_unique<TestRlePage>(140, 260);
    const auto fillTurned = [&](int left, int right, int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            std::fill(turned.page->black[static_cast<std::size_t>(y)].begin() + left,
                      turned.page->black[static_cast<std::size_t>(y)].begin() + right, std::uint8_t{1});
    };
    for (const int line : kLines)
        fillTurned(0, 140, line, line + 2);
    fillTurned(40, 44, 145, 197);
    fillTurned(54, 58, 120, 176);
    fillTurned(40, 58, 165, 175);
    fillTurned(40, 58, 145, 155);
    SetArtStave(turned, kLines);
    ASSERT_TRUE(turned.Build());
    EXPECT_NE(SearchBeforeHead(turned, {69, 147, 95, 170}, note), kNoteNatural);
}

// Naturals whose crossbars, in the Bravura and Petaluma fonts, are nearly
// as thick as a third of the box about the head and darken all its columns.
TEST(NoteAccidentalsTest, NaturalsWithCrossbarsAsThickAsAThirdOfTheirBox)
{
    ExpectBeforeHeads({
                          {"s00001-verovio-bravura-p1-300-bw.tif", 7, {1818, 2823, 1843, 2844}},
                          {"s00010-verovio-petaluma-p2-300-bw.tif", 4, {575, 1621, 604, 1649}},
                          {"s00010-verovio-petaluma-p3-300-bw.tif", 2, {1620, 1034, 1648, 1062}},
                      },
                      kNoteNatural);
}

// Naturals whose strokes reach past the box about the head by more than the
// crossbars' spacing (the Emmentaler font): within that box both strokes
// run its full height, and only a box holding their ends shows the left one
// the taller above the head's row and the right one below it.
TEST(NoteAccidentalsTest, NaturalsWhoseStrokesReachPastTheBoxAboutTheHead)
{
    ExpectBeforeHeads({
                          {"s00011-lilypond-emmentaler-p1-300-bw.tif", 5, {354, 1867, 378, 1889}},
                          {"s00011-lilypond-emmentaler-p1-300-bw.tif", 6, {2229, 2273, 2253, 2295}},
                      },
                      kNoteNatural);
}

// A natural's box reaches the ends of its strokes, above and below the rows
// about the head it was found on, so that the ink taken from the symbols
// holds the whole sign.
TEST(NoteAccidentalsTest, ANaturalsBoxReachesTheEndsOfItsStrokes)
{
    const QString page = QStringLiteral("s00011-lilypond-emmentaler-p1-300-bw.tif");
    StaveStrip strip;
    ASSERT_NE(DevsetPage::Shared(page, 300, DevsetPage::kClean), nullptr);
    ASSERT_TRUE(strip.Cut(page, 0, 2400));
    TShortRect note;
    ASSERT_EQ(SearchBeforeHead(strip, {889, 248, 916, 271}, note), kNoteNatural);
    // The truth's natural spans rows 228 to 291 of the page.
    EXPECT_LE(note.top + strip.top, 230);
    EXPECT_GE(note.bottom + strip.top, 289);
    EXPECT_GE(note.left, 842);
    EXPECT_LE(note.right, 859);
}

// On degraded pages the thickened left stroke of a natural (Leland,
// Petaluma) reaches left of the box about the head by its rounded edge,
// which stands within the stroke's rows. A rest's hooks, whose first
// column is no tall stroke, and a stem beside flags, whose ink reaches past
// the rows of the box's first column, stay no natural.
TEST(NoteAccidentalsTest, NaturalsWhoseThickenedStrokeTheBoxCutsOnDegradedPages)
{
    ExpectBeforeHeads({
                          {"s00010-verovio-petaluma-p1-300-bw.tif", 4, {2205, 1558, 2233, 1586}},
                          {"s00009-verovio-leland-p1-300-bw.tif", 6, {349, 1954, 377, 1977}},
                      },
                      kNoteNatural, DevsetPage::kDegraded);
    ExpectBeforeHeads({
                          {"s00002-verovio-gootville-p2-300-bw.tif", 4, {561, 1814, 588, 1837}},
                          {"s00010-verovio-petaluma-p2-300-bw.tif", 0, {2306, 280, 2335, 308}},
                      },
                      0, DevsetPage::kDegraded);
}

} // namespace
} // namespace jx
