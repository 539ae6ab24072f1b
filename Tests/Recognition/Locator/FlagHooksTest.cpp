/*
 * Table tests for two functions that interpret a stem's flag. FlagHooks settles how many hooks a
 * flag has when the named count and the traced count may disagree, using the stem's height, the
 * stave spacing and the ink measured beside the stem. UpStem builds a base reading, and the other
 * helpers each take one by value and return an altered copy, so they nest in a table row without
 * rows sharing state. FlagMeetsStem gets plain rectangles and decides whether a flag running into
 * a second stem is really a beam.
 */
#include "Locator/FlagHooks.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

struct TFlagHooksCase {
    const char* what;
    TFlagReading reading;
    int hooks;
};

// A stave of 21-pixel spacing: a sixteenth's up stem of 110 pixels, a grace
// note's of 55.
TFlagReading UpStem(int named, int traced, int height, bool inkRight = false, int crossed = 0)
{
    // alongTop, alongFoot and outFromFoot are not set here, so they keep what TFlagReading gives
    // them unless AlongTop or Down fills them in.
    TFlagReading reading;
    reading.named = named;
    reading.traced = traced;
    reading.flagsAtTop = true;
    reading.fine = true;
    reading.stemHeight = height;
    reading.spacing = 21;
    reading.inkRight = inkRight;
    reading.crossed = crossed;
    return reading;
}

TFlagReading Coarse(TFlagReading reading)
{
    reading.fine = false;
    return reading;
}

// Both foot counts are written even when left out of the call: a bare Down sets them to 0, meaning
// no hooks were seen at the foot.
TFlagReading Down(TFlagReading reading, int alongFoot = 0, int outFromFoot = 0)
{
    reading.flagsAtTop = false;
    reading.alongFoot = alongFoot;
    reading.outFromFoot = outFromFoot;
    return reading;
}

TFlagReading AlongTop(TFlagReading reading, int alongTop)
{
    reading.alongTop = alongTop;
    return reading;
}

TEST(FlagHooksTest, TheTraceOverrulesTheNetOnlyOnAFinePage)
{
    // Neighbouring rows often differ in one reading, which shows what decides the answer. For a
    // down stem named 2 and traced 1, the trace wins only with foot counts 1 and 1; 1 and 2, 1 and
    // 0, or 2 and 1 leave the answer at 2. The coarse rows all expect the named count.
    const TFlagHooksCase cases[] = {
        {"agreeing", UpStem(2, 2, 110), 2},
        {"hooks joined near the stem named one", AlongTop(UpStem(1, 2, 110), 2), 2},
        {"a worn hook traced as two, one beside the top", AlongTop(UpStem(1, 2, 110), 1), 1},
        {"three hooks traced, two beside the top", AlongTop(UpStem(2, 3, 110), 2), 2},
        {"a grace note's slash traced as a hook", UpStem(1, 2, 55), 1},
        {"a stem of just four spacings", UpStem(1, 2, 84), 1},
        {"a rest beside the flag named as hooks", UpStem(2, 1, 110, true), 1},
        {"hooks traced as one that rows cross apart", UpStem(2, 1, 75, true, 2), 2},
        {"one hook crossed beside a rest named as two", UpStem(2, 1, 75, true, 1), 1},
        {"more named without ink beside", UpStem(2, 1, 110), 2},
        {"two hooks traced apart against a third named", UpStem(3, 2, 110), 2},
        {"hooks run together at the stem, apart beside its top", AlongTop(UpStem(3, 2, 110), 3), 3},
        {"fewer hooks beside the top than named", AlongTop(UpStem(3, 2, 110), 2), 2},
        {"nothing traced", UpStem(2, 0, 110, true), 2},
        {"hooks from a down stem's foot", Down(UpStem(1, 2, 110)), 1},
        {"a rest beside a down stem's flag", Down(UpStem(2, 1, 110, true)), 2},
        {"close hooks along a down stem's foot named one fewer", Down(UpStem(1, 3, 110), 2), 2},
        {"fewer hooks along the foot than named", Down(UpStem(2, 3, 110), 1), 2},
        {"hooks along the foot on a coarse page", Coarse(Down(UpStem(1, 3, 110), 2)), 1},
        {"a thickened lone hook named two", Down(UpStem(2, 1, 110), 1, 1), 1},
        {"two hooks apart out from the foot", Down(UpStem(2, 1, 110), 1, 2), 2},
        {"a column out from the foot missing the flag", Down(UpStem(2, 1, 110), 1, 0), 2},
        {"two hooks along the foot, one further out", Down(UpStem(2, 1, 110), 2, 1), 2},
        {"a lone hook on a coarse page", Coarse(Down(UpStem(2, 1, 110), 1, 1)), 2},
        {"hooks on a coarse page", Coarse(UpStem(1, 2, 110)), 1},
    };
    for (const TFlagHooksCase& c : cases)
        EXPECT_EQ(FlagHooks(c.reading), c.hooks) << c.what;
}

TEST(FlagHooksTest, AFlagRunningIntoAStemEndingLevelWithItIsABeam)
{
    // A down stem of columns 300 .. 303 ending at row 160, its flag over
    // columns 304 .. 328 (stave 80 high).
    const CRect stem(300, 0, 304, 160), flag(304, 100, 329, 160);
    struct Case {
        const char* what;
        CRect other;
        bool beam;
    };
    // An eighth of the 80-pixel stave is 10 rows, and the limit is inclusive: against the foot at
    // 160, an end at 150 passes and 149 fails. The last two stems end level, so only their columns
    // rule them out; 329 is already outside, as a rectangle's right edge is exclusive.
    const Case cases[] = {
        {"a stem inside the flag, ending level", CRect(311, 95, 314, 165), true},
        {"ending a stave's eighth off", CRect(311, 95, 314, 150), true},
        {"ending further off", CRect(311, 95, 314, 149), false},
        {"right of the flag", CRect(329, 95, 332, 160), false},
        {"left of the stem", CRect(290, 95, 293, 160), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlagMeetsStem(stem, flag, false, c.other, 80), c.beam) << c.what;
    // An up stem's flag hangs from its top.
    EXPECT_TRUE(FlagMeetsStem(CRect(100, 30, 104, 110), CRect(104, 30, 125, 70), true, CRect(112, 32, 115, 120), 80));
    // Only the other stem's top differs from the call above: 60 is 30 rows from the flagged stem's
    // top at 30, past the 10 allowed, where 32 was 2 away.
    EXPECT_FALSE(FlagMeetsStem(CRect(100, 30, 104, 110), CRect(104, 30, 125, 70), true, CRect(112, 60, 115, 120), 80));
}

} // namespace
} // namespace jx
