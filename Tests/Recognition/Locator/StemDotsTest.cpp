#include "HeadPageFixture.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace jx {
namespace {

// A stem up with a filled head left of it in the space below the stave's
// first ledger position (code 121), and whatever dot is drawn (its side
// given); with a flag box given, the stem carries one flag there.
CLocStem& StemWithDot(HeadPage& page, bool dot, const CRect& flag = CRect(), int side = 6)
{
    page.HeadLeftAt(250);
    if (dot)
        page.Fill(212, 247, 212 + side, 247 + side);
    page.Ready();
    CLocStave& stave = *page.Locator().GetStave(0);
    CLocStem stem(&page.Locator());
    stem.rect = stem.bounds = CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270);
    stem.notes[0].Init(121, CRect(180, 240, 200, 260), 1);
    stem.notes[0].side = 1;
    stem.notes[0].solid = 1;
    stem.noteCount = 1;
    stem.flagRect = flag;
    stem.flagCount = flag.IsRectEmpty() ? 0 : 1;
    stem.SettleHeads();
    stave.InsertStem(0, stem);
    page.Locator().AssignStemDots();
    return *stave.GetStem(0);
}

TEST(StemDotsTest, ADotBesideTheHeadIsTheStemsDot)
{
    HeadPage page;
    const CLocStem& stem = StemWithDot(page, true);
    EXPECT_EQ(stem.notes[0].dotCount, 1);
    EXPECT_EQ(stem.notes[0].dotRect, CRect(212, 247, 218, 253));
    EXPECT_EQ(stem.dotCount, 1);
    EXPECT_EQ(stem.dotRight, 218);

    HeadPage bare;
    EXPECT_EQ(StemWithDot(bare, false).dotCount, 0) << "the stem beside the head is no dot";
}

TEST(StemDotsTest, TheTipOfTheStemsOwnFlagIsNoDot)
{
    // A blob less than a third of a spacing across where the stem's flag
    // hangs down beside the head is the flag's end; a dot's size there, or
    // the small blob clear of the flag, is a dot.
    struct Case {
        CRect flag;
        int side;
        int dots;
    };
    for (const Case& c : {Case{CRect(203, 160, 220, 254), 6, 0}, Case{CRect(203, 160, 220, 254), 8, 1},
                          Case{CRect(203, 160, 220, 230), 6, 1}}) {
        SCOPED_TRACE(testing::Message() << c.flag.bottom << " " << c.side);
        HeadPage page;
        EXPECT_EQ(StemWithDot(page, true, c.flag, c.side).notes[0].dotCount, c.dots);
    }
}

// A stem with one solid head on its right side, added to the first stave.
void AddStemWithHead(HeadPage& page, const CRect& stemRect, const CRect& head)
{
    CLocStem stem(&page.Locator());
    stem.rect = stem.bounds = stemRect;
    stem.notes[0].Init(121, head, 1);
    stem.notes[0].side = 1;
    stem.notes[0].solid = 1;
    stem.noteCount = 1;
    stem.SettleHeads();
    CLocStave& stave = *page.Locator().GetStave(0);
    stave.InsertStem(stave.GetStemCount(), stem);
}

TEST(StemDotsTest, ADotPastAnotherStemsHeadIsNotTheStemsDot)
{
    // A head with its own stem close right of the head, and a dot right of
    // that: the dot (a grace flag's end or that head's dot) is not the first
    // head's, also when the other head (another voice a second away)
    // overlaps the first head's last columns. Without the second stem it is.
    struct Case {
        const char* name;
        CRect head; // the second stem's head, empty for none
        int dots;
    };
    for (const Case& c : {Case{"no other head", CRect(), 1}, Case{"a head between", CRect(203, 244, 213, 256), 0},
                          Case{"a head overlapping", CRect(196, 244, 211, 256), 0}}) {
        SCOPED_TRACE(c.name);
        HeadPage page;
        page.HeadLeftAt(250);
        page.Fill(217, 247, 223, 253);
        const CRect stem(c.head.right, 200, c.head.right + 2, 250);
        if (!c.head.IsRectEmpty()) {
            page.Fill(c.head.left, c.head.top, c.head.right, c.head.bottom);
            page.Fill(stem.left, stem.top, stem.right, stem.bottom);
        }
        page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        AddStemWithHead(page, CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270), CRect(180, 240, 200, 260));
        if (!c.head.IsRectEmpty())
            AddStemWithHead(page, stem, c.head);
        page.Locator().AssignStemDots();
        EXPECT_EQ(stave.GetStem(0)->notes[0].dotCount, c.dots);
    }
}

TEST(StemDotsTest, AStaccatoOverTheNextHeadIsNotTheStemsDot)
{
    // The next note's head stands close right of the head, a dot just over
    // it in its columns. With that note's stem below its head the dot is its
    // staccato; with the stem above, the dot stands on the stem's side,
    // where another voice's dotted note may put its dot, and it stays. A
    // chord whose other head has its dot in the same column keeps it too:
    // a packed chord's dots may reach over the next chord's head. So does a
    // head whose stem the other stands close beside: the other voice of the
    // same chord, its heads shifted aside by a second.
    struct Case {
        const char* name;
        int nextLeft;   // the next head's left column
        bool stemDown, chord;
        int dots;
    };
    for (const Case& c : {Case{"stem down", 215, true, false, 0}, Case{"stem up", 215, false, false, 1},
                          Case{"chord's dot column", 215, true, true, 1},
                          Case{"voice beside the stem", 207, true, false, 1}}) {
        SCOPED_TRACE(c.name);
        HeadPage page;
        page.HeadLeftAt(250);
        page.Fill(222, 247, 228, 253);
        const CRect nextHead(c.nextLeft, 256, c.nextLeft + 20, 276);
        page.Fill(nextHead.left, nextHead.top, nextHead.right, nextHead.bottom);
        const CRect nextStem = c.stemDown ? CRect(c.nextLeft, 266, c.nextLeft + 2, 299) : CRect(233, 200, 235, 266);
        page.Fill(nextStem.left, nextStem.top, nextStem.right, nextStem.bottom);
        if (c.chord) {
            page.Fill(180, 220, 200, 240);
            page.Fill(222, 226, 228, 232);
        }
        page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        AddStemWithHead(page, CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270), CRect(180, 240, 200, 260));
        if (c.chord) {
            CLocStem& chord = *stave.GetStem(0);
            chord.notes[1].Init(123, CRect(180, 220, 200, 240), 1);
            chord.notes[1].side = 1;
            chord.notes[1].solid = 1;
            chord.noteCount = 2;
            chord.SettleHeads();
        }
        AddStemWithHead(page, nextStem, nextHead);
        page.Locator().AssignStemDots();
        const CLocStem& stem = *stave.GetStem(0);
        const auto lower = std::find_if(stem.notes.begin(), stem.notes.begin() + stem.noteCount,
                                        [](const CLocNote& head) { return head.rect.top == 240; });
        ASSERT_NE(lower, stem.notes.begin() + stem.noteCount);
        EXPECT_EQ(lower->dotCount, c.dots);
    }
}

TEST(StemDotsTest, TheDotsOfARepeatBarlineRightOfTheHeadAreNoDot)
{
    // A head in the space below the middle line, a dot's blob right of it
    // and a barline a little further right: with repeat dots on its left the
    // blob is one of them; a plain barline, or one more than a spacing away,
    // leaves it the head's.
    struct Case {
        int left;   // the barline's left column, 0 for none
        int kind;
        int dots;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{225, kBarlineThin | kBarlineRepeatDots, 0}, Case{225, kBarlineThin, 1},
                          Case{245, kBarlineThin | kBarlineRepeatDots, 1}}) {
        SCOPED_TRACE(c.left);
        SCOPED_TRACE(c.kind);
        HeadPage page;
        page.Fill(180, 140, 200, 160);
        page.Fill(212, 147, 218, 153);
        page.Ready();
        if (c.left > 0)
            page.SetBarlines(0, {{c.left, c.left + 3, c.kind}});
        CLocStave& stave = *page.Locator().GetStave(0);
        AddStemWithHead(page, CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270), CRect(180, 140, 200, 160));
        stave.GetStem(0)->notes[0].position = 131;
        page.Locator().AssignStemDots();
        EXPECT_EQ(stave.GetStem(0)->notes[0].dotCount, c.dots);
    }
}

TEST(StemDotsTest, TheAccidentalOfAHeadFurtherRightIsNoDot)
{
    // A dot's blob beside the head that lies in the accidental of the next
    // stem's head (a flat's bowl) is no dot; without that accidental it is.
    for (const bool accidental : {false, true}) {
        SCOPED_TRACE(accidental);
        HeadPage page;
        page.HeadLeftAt(250);
        page.Fill(212, 247, 218, 253);
        page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        AddStemWithHead(page, CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270), CRect(180, 240, 200, 260));
        AddStemWithHead(page, CRect(250, 150, 253, 250), CRect(230, 240, 250, 260));
        if (accidental) {
            CLocNote& next = stave.GetStem(1)->notes[0];
            next.accidental = 1;
            next.accidentalRect = CRect(211, 232, 219, 262);
        }
        page.Locator().AssignStemDots();
        EXPECT_EQ(stave.GetStem(0)->notes[0].dotCount, accidental ? 0 : 1);
    }
}

TEST(StemDotsTest, ALoneDotTouchingTheNextNotesAccidentalIsADot)
{
    // The stroke of the next note's natural comes down onto a lone head's
    // dot, so the blob grown from it is no dot's size. The round dot is the
    // head's when the stroke is that accidental's and the dot's middle lies
    // left of it; the same blob touching other ink, or one within the
    // accidental's columns (a flat's bowl, a rest's hook), is none.
    struct Case {
        const char* name;
        CRect accidental; // empty: the next note has none
        int dots;
    };
    const Case cases[] = {
        {"stroke of the accidental", CRect(218, 200, 228, 247), 1},
        {"no accidental", CRect(), 0},
        {"dot within the accidental", CRect(210, 200, 226, 256), 0},
    };
    for (const Case& c : cases) {
        HeadPage page;
        page.HeadLeftAt(250);
        page.Fill(213, 246, 220, 255);
        page.Fill(212, 247, 221, 254);
        page.Fill(218, 200, 220, 247);
        page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        AddStemWithHead(page, CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270), CRect(180, 240, 200, 260));
        AddStemWithHead(page, CRect(250, 150, 253, 250), CRect(230, 240, 250, 260));
        if (!c.accidental.IsRectEmpty()) {
            CLocNote& next = stave.GetStem(1)->notes[0];
            next.accidental = 1;
            next.accidentalRect = c.accidental;
        }
        page.Locator().AssignStemDots();
        EXPECT_EQ(stave.GetStem(0)->notes[0].dotCount, c.dots) << c.name;
    }
}

TEST(StemDotsTest, DotsInARowRightOfTheHeadsCountTogether)
{
    // A second dot beside the first makes a double dot; a blob right of the
    // first but above its rows (a tie's end) is no second dot.
    struct Case {
        int top;
        int dots;
        CRect rect;
    };
    for (const Case& c : {Case{247, 2, CRect(212, 247, 227, 253)}, Case{238, 1, CRect(212, 247, 218, 253)}}) {
        SCOPED_TRACE(c.top);
        HeadPage page;
        page.Fill(221, c.top, 227, c.top + 6);
        const CLocStem& stem = StemWithDot(page, true);
        EXPECT_EQ(stem.notes[0].dotCount, c.dots);
        EXPECT_EQ(stem.notes[0].dotRect, c.rect);
        EXPECT_EQ(stem.dotCount, c.dots);
    }
}

TEST(StemDotsTest, AFlagsTailTaperingBetweenTwoLinesIsNoDot)
{
    // The tail's last piece in a space beside the head, a dot's size: a
    // stroke three columns wide slanting down, or a round dot the tail
    // touches at its top; only inside the flag's box is a stroke the tail.
    HeadPage page;
    for (int y = 247; y < 256; ++y) {
        const int x = 218 - (y - 247) * 3 / 4;
        page.Fill(x, y, x + 3, y + 1);
    }
    page.Fill(302, 247, 305, 251);
    page.Fill(300, 251, 309, 256);
    page.Fill(301, 256, 308, 259);
    CStaveParams& params = page.Ready();
    CLocStem stem(&page.Locator());
    stem.flagCount = 1;
    stem.flagRect = CRect(203, 160, 320, 256);
    const TXYWHRect stroke{212, 247, 9, 9}, dot{300, 247, 9, 12};
    EXPECT_TRUE(stem.IsFlagTip(stroke, params));
    EXPECT_FALSE(stem.IsFlagTip(dot, params)) << "a dot the tail runs into is a dot";
    stem.flagRect = CRect(203, 160, 220, 230);
    EXPECT_FALSE(stem.IsFlagTip(stroke, params)) << "clear of the flag";
}

TEST(StemDotsTest, ATailsSwollenEndIsNoDot)
{
    // Inside the flag's box, a dot's size and round: the end a tail four
    // columns wide swells into as it comes down (one run in every row), a
    // dot that a tail running on beside it joins (two runs in its rows),
    // and the same round end with white above it, a dot of its own.
    HeadPage page;
    page.Fill(304, 230, 308, 247);
    page.Fill(300, 247, 309, 259);
    page.Fill(355, 230, 359, 260);
    page.Fill(348, 250, 354, 257);
    page.Fill(350, 247, 355, 250);
    page.Fill(370, 247, 379, 259);
    CStaveParams& params = page.Ready();
    CLocStem stem(&page.Locator());
    stem.flagCount = 1;
    stem.flagRect = CRect(203, 160, 390, 260);
    EXPECT_TRUE(stem.IsFlagTip({300, 247, 9, 12}, params)) << "the tail's end";
    EXPECT_FALSE(stem.IsFlagTip({348, 247, 11, 12}, params)) << "a dot the tail joins beside it";
    EXPECT_FALSE(stem.IsFlagTip({370, 247, 9, 12}, params)) << "a dot clear of the tail";
}

TEST(StemDotsTest, ASlursTaperingEndIsAStrokeNotADot)
{
    // A slur's end as scanned beside a head, cut off where the dot search
    // begins: rows three columns wide and narrowing, slanting down; and a
    // round dot. The stem has no flag, so only the stroke test tells them.
    HeadPage page;
    const int widths[] = {3, 3, 3, 2, 2, 1};
    for (int k = 0; k < 6; ++k)
        page.Fill(208 + k, 247 + k, 208 + k + widths[k], 248 + k);
    page.Fill(302, 247, 306, 248);
    page.Fill(301, 248, 307, 252);
    page.Fill(302, 252, 306, 253);
    page.Ready();
    const CLocStem stem(&page.Locator());
    EXPECT_TRUE(stem.IsStrokePiece({208, 247, 6, 6}));
    EXPECT_FALSE(stem.IsStrokePiece({301, 247, 6, 6}));
}

TEST(StemDotsTest, OnlyABlobFreeOnItsSidesIsADot)
{
    // Dot-sized pieces as a search window beside a head cuts them off: a
    // tie's end whose arc rises to the left out of the window, a flat's
    // bowl attached to its stem, and a lone dot beside which a slur passes
    // two columns clear of it.
    HeadPage page;
    page.Fill(250, 247, 256, 253);
    for (int y = 232; y < 248; ++y) {
        const int x = 250 - (248 - y);
        page.Fill(x, y, x + 3, y + 1);
    }
    page.Fill(290, 215, 292, 256);
    page.Fill(292, 245, 298, 256);
    page.Fill(330, 247, 336, 253);
    page.Fill(338, 235, 341, 256);
    CStaveParams& params = page.Ready();
    const CLocStem stem(&page.Locator());
    EXPECT_FALSE(stem.IsFreeBlob({250, 247, 6, 6}, params)) << "a tie's end";
    EXPECT_FALSE(stem.IsFreeBlob({292, 247, 6, 8}, params)) << "a flat's bowl";
    EXPECT_TRUE(stem.IsFreeBlob({330, 247, 6, 6}, params)) << "a dot";
}

TEST(StemDotsTest, ADotTheFlagsTailRunsIntoIsADot)
{
    // Two engraved up stems with a head on the bottom line (runs of rows as
    // scanned, the stave lines left to the page): a sixteenth whose tail runs
    // into its dot from above, and an eighth whose tail hooks on into a tip
    // of a dot's size. Grown up the tail both pass a dot's size; below where
    // the tail meets it the dot stands out right of the tail, the tip not.
    // When the eighth's chord has a dotted head below, the tip stands in
    // that dot's column and is the upper head's dot the tail touches.
    struct Run {
        int row, left, right;
    };
    static const Run kDot[] = {
        {106, 201, 204}, {107, 200, 205}, {108, 200, 205}, {109, 200, 205}, {110, 200, 206}, {111, 200, 206},
        {112, 200, 206}, {113, 200, 207}, {114, 200, 207}, {115, 200, 208}, {118, 200, 210}, {119, 200, 211},
        {120, 200, 212}, {121, 200, 213}, {122, 200, 214}, {123, 200, 215}, {124, 200, 216}, {125, 200, 217},
        {126, 200, 207}, {126, 208, 218}, {127, 200, 208}, {127, 209, 219}, {128, 200, 208}, {128, 210, 220},
        {129, 200, 208}, {129, 211, 221}, {130, 200, 209}, {130, 212, 221}, {131, 200, 209}, {131, 213, 222},
        {132, 200, 210}, {132, 214, 223}, {133, 200, 210}, {133, 215, 223}, {134, 200, 203}, {134, 204, 211},
        {134, 216, 224}, {135, 200, 203}, {135, 204, 212}, {135, 217, 224}, {136, 200, 203}, {136, 205, 212},
        {136, 218, 225}, {139, 200, 203}, {139, 206, 214}, {139, 220, 226}, {140, 200, 203}, {140, 207, 215},
        {140, 221, 226}, {141, 200, 203}, {141, 207, 216}, {141, 222, 227}, {142, 200, 203}, {142, 208, 217},
        {142, 222, 227}, {143, 200, 203}, {143, 208, 218}, {143, 223, 227}, {144, 200, 203}, {144, 209, 219},
        {144, 223, 227}, {145, 200, 203}, {145, 210, 219}, {145, 223, 228}, {146, 200, 203}, {146, 210, 220},
        {146, 224, 228}, {147, 200, 203}, {147, 211, 221}, {147, 224, 228}, {148, 200, 203}, {148, 212, 222},
        {148, 224, 228}, {149, 200, 203}, {149, 213, 222}, {149, 225, 228}, {150, 200, 203}, {150, 213, 223},
        {150, 225, 228}, {151, 200, 203}, {151, 214, 223}, {151, 225, 228}, {152, 200, 203}, {152, 215, 224},
        {152, 225, 228}, {153, 200, 203}, {153, 216, 228}, {154, 200, 203}, {154, 217, 228}, {155, 200, 203},
        {155, 218, 228}, {156, 200, 203}, {156, 218, 228}, {157, 200, 203}, {157, 219, 228}, {158, 200, 203},
        {158, 219, 229}, {160, 200, 203}, {160, 221, 228}, {161, 200, 203}, {161, 221, 228}, {162, 200, 203},
        {162, 222, 228}, {163, 200, 203}, {163, 222, 228}, {164, 200, 203}, {164, 223, 228}, {165, 200, 203},
        {165, 223, 228}, {166, 200, 203}, {166, 223, 233}, {167, 189, 198}, {167, 200, 203}, {167, 224, 234},
        {168, 187, 203}, {168, 224, 235}, {169, 185, 203}, {169, 224, 235}, {170, 183, 203}, {170, 224, 235},
        {171, 182, 203}, {171, 224, 235}, {172, 181, 203}, {172, 224, 234}, {173, 180, 203}, {173, 224, 227},
        {173, 228, 233}, {174, 179, 203}, {174, 225, 227}, {175, 178, 202}, {175, 225, 226}, {176, 177, 202},
        {177, 177, 202}, {178, 176, 202}, {179, 175, 202}, {181, 174, 201}, {182, 174, 200}, {183, 174, 199},
        {184, 174, 199}, {185, 174, 198}, {186, 174, 197}, {187, 174, 196}, {188, 174, 195}, {189, 175, 194},
        {190, 175, 192}, {191, 176, 191}, {192, 177, 189}, {193, 178, 187}, {194, 182, 183}};
    static const Run kTip[] = {
        {106, 200, 202}, {107, 200, 203}, {108, 199, 203}, {109, 199, 203}, {110, 199, 203}, {111, 199, 203},
        {112, 199, 203}, {113, 199, 204}, {114, 199, 204}, {115, 199, 204}, {117, 199, 205}, {118, 200, 205},
        {119, 200, 205}, {120, 200, 206}, {121, 200, 206}, {122, 200, 207}, {123, 200, 208}, {124, 200, 208},
        {125, 200, 209}, {126, 200, 210}, {127, 200, 211}, {128, 200, 202}, {128, 203, 212}, {129, 200, 202},
        {129, 203, 212}, {130, 200, 202}, {130, 204, 213}, {131, 200, 202}, {131, 205, 214}, {132, 200, 202},
        {132, 205, 215}, {133, 200, 202}, {133, 206, 215}, {134, 200, 202}, {134, 207, 216}, {135, 200, 202},
        {135, 208, 217}, {136, 200, 202}, {136, 209, 217}, {139, 200, 202}, {139, 211, 218}, {140, 200, 202},
        {140, 212, 219}, {141, 200, 202}, {141, 212, 219}, {142, 200, 202}, {142, 213, 220}, {143, 200, 202},
        {143, 214, 220}, {144, 200, 202}, {144, 214, 220}, {145, 200, 202}, {145, 215, 220}, {146, 200, 202},
        {146, 215, 221}, {147, 200, 202}, {147, 216, 221}, {148, 200, 202}, {148, 216, 221}, {149, 200, 202},
        {149, 217, 221}, {150, 200, 202}, {150, 217, 221}, {151, 200, 202}, {151, 217, 221}, {152, 200, 202},
        {152, 217, 222}, {153, 200, 202}, {153, 218, 222}, {154, 200, 202}, {154, 218, 222}, {155, 200, 202},
        {155, 218, 222}, {156, 200, 202}, {156, 218, 222}, {157, 200, 202}, {157, 218, 222}, {160, 200, 202},
        {160, 218, 222}, {161, 200, 202}, {161, 217, 222}, {162, 200, 202}, {162, 217, 221}, {163, 200, 202},
        {163, 216, 221}, {164, 200, 202}, {164, 216, 221}, {165, 200, 202}, {165, 215, 221}, {166, 192, 194},
        {166, 200, 202}, {166, 214, 221}, {167, 188, 198}, {167, 200, 202}, {167, 213, 220}, {168, 186, 202},
        {168, 213, 220}, {169, 184, 202}, {169, 213, 219}, {170, 182, 202}, {170, 213, 219}, {171, 181, 202},
        {171, 213, 218}, {172, 180, 202}, {172, 213, 218}, {173, 179, 202}, {173, 214, 217}, {174, 178, 202},
        {174, 214, 216}, {175, 177, 202}, {175, 214, 215}, {176, 177, 202}, {177, 176, 201}, {178, 175, 201},
        {179, 175, 201}, {181, 175, 200}, {182, 175, 199}, {183, 175, 198}, {184, 175, 198}, {185, 175, 197},
        {186, 175, 196}, {187, 175, 195}, {188, 175, 194}, {189, 175, 193}, {190, 175, 192}, {191, 175, 190},
        {192, 176, 188}, {193, 178, 186}};
    struct Case {
        const Run* runs;
        std::size_t count;
        CRect head;
        CRect flag;
        bool dottedChord;
        int dots;
    };
    for (const Case& c :
         {Case{kDot, std::size(kDot), CRect(176, 171, 200, 190), CRect(203, 110, 235, 176), false, 1},
          Case{kTip, std::size(kTip), CRect(175, 171, 200, 190), CRect(202, 110, 222, 176), false, 0},
          Case{kTip, std::size(kTip), CRect(175, 171, 200, 190), CRect(202, 110, 222, 176), true, 1}}) {
        SCOPED_TRACE(c.dots);
        SCOPED_TRACE(c.dottedChord);
        StaveParamsPage page(400, 300);
        page.AddStave(20, 380, 100);
        // Lines two rows thick, as scanned.
        for (int i = 0; i < 5; ++i) {
            auto& row = page.page.black[static_cast<std::size_t>(StaveParamsPage::LineY(100, i) + 2)];
            std::fill(row.begin(), row.end(), 0);
        }
        for (std::size_t k = 0; k < c.count; ++k)
            page.Fill(c.runs[k].left, c.runs[k].row, c.runs[k].right, c.runs[k].row + 1);
        // The chord's second head in the space below the first ledger line,
        // its dot clear of everything in the tip's columns.
        const CRect lower(175, 200, 200, 220);
        if (c.dottedChord) {
            page.Fill(lower.left, lower.top, lower.right, lower.bottom);
            page.Fill(200, 190, 203, 220);
            page.Fill(215, 207, 221, 213);
        }
        // Heads and the stave's height as engraved.
        CStaveParams& params = page.Ready();
        params.headWidthA = 24;
        params.staveHeight = 85;
        vantor::Vantor front;
        if (!front.Net(vantor::NetKind::Dot).Load())
            GTEST_SKIP() << "the dot net's table could not be loaded";
        // The net reads the page as grey samples, the paper bright.
        std::vector<std::uint8_t> samples;
        for (const auto& row : page.page.black)
            for (const std::uint8_t ink : row)
                samples.push_back(ink != 0 ? 0 : 255);
        front.SetImage(std::make_shared<vantor::Image>(page.page.width, page.page.height, std::move(samples)));
        page.Locator().SetFront(&front);
        CLocStave& stave = *page.Locator().GetStave(0);
        CLocStem stem(&page.Locator());
        stem.rect = stem.bounds = CRect(c.head.right, 110, c.head.right + 3, c.dottedChord ? 220 : 180);
        stem.notes[0].Init(128, c.head, 1);
        stem.notes[1].Init(125, lower, 1);
        for (CLocNote& head : stem.notes) {
            head.side = 1;
            head.solid = 1;
        }
        stem.noteCount = c.dottedChord ? 2 : 1;
        stem.flagRect = c.flag;
        stem.flagCount = 1;
        stem.SettleHeads();
        stave.InsertStem(0, stem);
        page.Locator().AssignStemDots();
        page.Locator().SetFront(nullptr);
        const CLocStem& located = *stave.GetStem(0);
        const auto upper = std::find_if(located.notes.begin(), located.notes.begin() + located.noteCount,
                                        [&](const CLocNote& head) { return head.rect == c.head; });
        ASSERT_NE(upper, located.notes.begin() + located.noteCount);
        EXPECT_EQ(upper->dotCount, c.dots);
        EXPECT_EQ(located.dotCount, c.dots);
    }
}

// A stem at HeadPage::kStemX holding heads solid heads left of it, the
// first at rows 230 .. 250, each next one a line lower, inserted into the
// page's stave; the stave's copy is returned.
CLocStem& InsertChordStem(HeadPage& page, int heads)
{
    CLocStave& stave = *page.Locator().GetStave(0);
    CLocStem stem(&page.Locator());
    stem.rect = stem.bounds = CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270);
    for (int i = 0; i < heads; ++i) {
        stem.notes[i].Init(122 - 2 * i, CRect(180, 230 + 20 * i, 200, 250 + 20 * i), 1);
        stem.notes[i].side = 1;
        stem.notes[i].solid = 1;
    }
    stem.noteCount = heads;
    stem.SettleHeads();
    stave.InsertStem(0, stem);
    return *stave.GetStem(0);
}

// Each head's top row with its dot's top row (0 without a dot), top down.
std::vector<std::pair<int, int>> DotRows(const CLocStem& stem)
{
    std::vector<std::pair<int, int>> rows;
    for (int i = 0; i < stem.noteCount; ++i)
        rows.emplace_back(stem.notes[i].rect.top, stem.notes[i].dotCount > 0 ? stem.notes[i].dotRect.top : 0);
    std::sort(rows.begin(), rows.end());
    return rows;
}

TEST(StemDotsTest, EachHeadOfAChordOnLinesKeepsTheDotAboveIt)
{
    // Two heads on adjacent lines below the stave, each dotted in the space
    // above it: the upper head's search reaches both dots and must take its
    // own, or the lower head finds none and the chord loses its dot.
    HeadPage page;
    page.HeadLeftAt(240);
    page.HeadLeftAt(260);
    page.Fill(212, 227, 218, 233);
    page.Fill(212, 247, 218, 253);
    page.Ready();
    const CLocStem& dotted = InsertChordStem(page, 2);
    page.Locator().AssignStemDots();
    EXPECT_EQ(DotRows(dotted), (std::vector<std::pair<int, int>>{{230, 227}, {250, 247}}));
    EXPECT_EQ(dotted.dotCount, 1);
}

TEST(StemDotsTest, TheSpaceBelowAHeadOnALineHoldsTheDotOfTheHeadBelow)
{
    // Only the dot in the space between two heads on adjacent lines is
    // found (the upper head's own one touches other ink): it is the lower
    // head's. A lone head on the line may still take the dot below it.
    struct Case {
        const char* name;
        int heads;
        std::vector<std::pair<int, int>> rows; // head top, dot top (0: none)
    };
    const Case cases[] = {
        {"chord", 2, {{230, 0}, {250, 247}}},
        {"lone head", 1, {{230, 247}}},
    };
    for (const Case& c : cases) {
        HeadPage page;
        page.HeadLeftAt(240);
        if (c.heads == 2)
            page.HeadLeftAt(260);
        page.Fill(212, 247, 218, 253);
        page.Ready();
        const CLocStem& dotted = InsertChordStem(page, c.heads);
        page.Locator().AssignStemDots();
        EXPECT_EQ(DotRows(dotted), c.rows) << c.name;
    }
}

TEST(StemDotsTest, TheSearchPerHeadPassesOverTheDotsOfTheOtherHeads)
{
    // Two heads on adjacent lines, each dotted in the space above it, the
    // lower one's dot already found: the upper head's search from its line
    // outward meets that dot first and must go on to its own.
    HeadPage page;
    page.HeadLeftAt(240);
    page.HeadLeftAt(260);
    page.Fill(212, 227, 218, 233);
    page.Fill(212, 247, 218, 253);
    CStaveParams& params = page.Ready();
    CLocStave& stave = *page.Locator().GetStave(0);
    CLocStem& located = InsertChordStem(page, 2);
    for (CLocNote& head : located.notes)
        if (head.rect.top == 250) {
            head.dotCount = 1;
            head.dotRect = CRect(212, 247, 218, 253);
        }
    located.AssignDots(params, stave);
    const auto upper = std::find_if(located.notes.begin(), located.notes.begin() + located.noteCount,
                                    [](const CLocNote& head) { return head.rect.top == 230; });
    ASSERT_NE(upper, located.notes.begin() + located.noteCount);
    EXPECT_EQ(upper->dotCount, 1);
    EXPECT_EQ(upper->dotRect, CRect(212, 227, 218, 233));
}

TEST(StemDotsTest, AHeadWhoseSearchMeetsTheLowerHeadsDotFirstSearchesOn)
{
    // A chord of two heads on adjacent lines, neither dot found yet (as for
    // a chord of whole notes): the upper head's search meets the lower dot
    // first, which is nearer the lower head; given away, it is passed over
    // and the upper head still finds its own.
    HeadPage page;
    page.HeadLeftAt(240);
    page.HeadLeftAt(260);
    page.Fill(212, 228, 218, 234);
    page.Fill(212, 248, 218, 254);
    CStaveParams& params = page.Ready();
    CLocStave& stave = *page.Locator().GetStave(0);
    CLocStem& located = InsertChordStem(page, 2);
    located.AssignDots(params, stave);
    located.SetDominantDots();
    EXPECT_EQ(DotRows(located), (std::vector<std::pair<int, int>>{{230, 228}, {250, 248}}));
    EXPECT_EQ(located.dotCount, 1);
}

TEST(StemDotsTest, ADotTouchingAStrokeCountsInTheColumnOfTheChordsOtherDot)
{
    // Two heads on adjacent lines, each dotted in the space above it; a
    // stroke rising to the right (a flag's tail) touches the upper dot, so
    // the blob grown from it is no dot's size. In the column of the lower
    // head's dot the round dot is the upper head's; a lone head beside the
    // same touching dot keeps none.
    const auto roundDot = [](HeadPage& page, int x, int y) {
        page.Fill(x + 1, y, x + 6, y + 7);
        page.Fill(x, y + 1, x + 7, y + 6);
    };
    struct Case {
        const char* name;
        int heads;
        std::vector<std::pair<int, int>> rows; // head top, dot top (0: none)
    };
    const Case cases[] = {
        {"chord", 2, {{230, 227}, {250, 247}}},
        {"lone head", 1, {{230, 0}}},
    };
    for (const Case& c : cases) {
        HeadPage page;
        page.HeadLeftAt(240);
        roundDot(page, 212, 227);
        for (int y = 219; y < 230; ++y)
            page.Fill(218 + 2 * (229 - y), y, 221 + 2 * (229 - y), y + 1);
        if (c.heads == 2) {
            page.HeadLeftAt(260);
            roundDot(page, 212, 247);
        }
        CStaveParams& params = page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        CLocStem& located = InsertChordStem(page, c.heads);
        located.FindDots(params, stave);
        located.AssignDots(params, stave);
        located.SetDominantDots();
        EXPECT_EQ(DotRows(located), c.rows) << c.name;
        EXPECT_EQ(located.dotCount, c.heads == 2 ? 1 : 0) << c.name;
    }
}

TEST(StemDotsTest, ADotMergedIntoTheNextAccidentalCountsInTheColumnOfTheChordsOtherDot)
{
    // Two heads in adjacent spaces, the lower one's dot free. The upper
    // head's dot runs at its top right into the slanted bar of the next
    // chord's sharp, so the blob is neither a dot's size nor round; in the
    // column of the lower dot, its left half still stands alone, and the
    // chord keeps its dot. Ink there that is no dot (the bar without the
    // dot, a stroke coming in from the left, a slanted bar crossing those
    // columns, the sharp's upright stroke taller than a dot) gives the upper
    // head none, and the chord's heads
    // are split: the chord has no dot.
    const auto roundDot = [](HeadPage& page, int x, int y) {
        page.Fill(x + 1, y, x + 6, y + 7);
        page.Fill(x, y + 1, x + 7, y + 6);
    };
    const auto sharpBar = [](HeadPage& page) {
        for (int y = 238; y < 250; ++y)
            page.Fill(216 + (249 - y) / 2, y, 226 + (249 - y) / 2, y + 1);
        page.Fill(226, 228, 229, 272);
    };
    struct Case {
        const char* name;
        void (*draw)(HeadPage&);
        int upperDot; // the upper head's dot top, 0 for none
    };
    const Case cases[] = {
        {"dot merged into the bar", [](HeadPage& page) { page.Fill(213, 247, 218, 254), page.Fill(212, 248, 219, 253); },
         247},
        {"the bar alone", [](HeadPage&) {}, 0},
        // A slanted bar of its own through the upper head's middle row in
        // the dot's columns: ink there, but taller than a dot.
        {"a bar through the dot's columns",
         [](HeadPage& page) {
             for (int y = 240; y < 263; ++y)
                 page.Fill(206 + (262 - y) / 2, y, 216 + (262 - y) / 2, y + 1);
         },
         0},
        {"a stroke from the left", [](HeadPage& page) { page.Fill(203, 247, 220, 254); }, 0},
        {"an upright stroke in the column", [](HeadPage& page) { page.Fill(212, 236, 216, 262); }, 0},
    };
    for (const Case& c : cases) {
        HeadPage page;
        page.HeadLeftAt(250);
        page.HeadLeftAt(270);
        roundDot(page, 212, 267);
        sharpBar(page);
        c.draw(page);
        page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        CLocStem stem(&page.Locator());
        stem.rect = stem.bounds = CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 280);
        for (int i = 0; i < 2; ++i) {
            stem.notes[i].Init(121 - 2 * i, CRect(180, 240 + 20 * i, 200, 260 + 20 * i), 1);
            stem.notes[i].side = 1;
            stem.notes[i].solid = 1;
        }
        stem.noteCount = 2;
        stem.SettleHeads();
        stave.InsertStem(0, stem);
        page.Locator().AssignStemDots();
        const CLocStem& located = *stave.GetStem(0);
        EXPECT_EQ(DotRows(located), (std::vector<std::pair<int, int>>{{240, c.upperDot}, {260, 267}})) << c.name;
        EXPECT_EQ(located.dotCount, c.upperDot != 0 ? 1 : 0) << c.name;
    }
}

TEST(StemDotsTest, AHeadOnALineLooksInBothSpaces)
{
    CLocStem stem;
    CLocNote head;
    head.Init(130, CRect(180, 140, 200, 160), 1);
    const TXYWHRect onLine = stem.DotRegion(head, 20);
    EXPECT_EQ(onLine.y, 150 - 20);
    EXPECT_EQ(onLine.height, 41);
    EXPECT_EQ(onLine.x, 201);
    EXPECT_EQ(onLine.width, 35);
    head.position = 131;
    const TXYWHRect inSpace = stem.DotRegion(head, 20);
    EXPECT_EQ(std::make_pair(inSpace.y, inSpace.height), std::make_pair(140, 20)) << "a space searches its own rows";
}

} // namespace
} // namespace jx
