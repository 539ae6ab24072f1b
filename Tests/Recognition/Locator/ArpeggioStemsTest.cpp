// A located stem that is an arpeggio's lower end against true stems.
#include "Locator/ArpeggioStems.h"

#include "../Barlines/ArpeggioGlyph.h"
#include "../Barlines/BarlinePageFixture.h"
#include "Locator/LocStem.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

constexpr int kStaveHeight = 92;   // four spaces of a 300 dpi stave

// A stem at columns 108 .. 110 over rows 40 .. 89 with one open head left
// of it at its lower end, as the stem search leaves one.
CLocStem StemWithHead(bool withHead = true)
{
    CLocStem stem;
    stem.rect = CRect(108, 40, 111, 90);
    if (withHead) {
        stem.noteCount = 1;
        stem.notes[0].rect = CRect(84, 70, 108, 90);
    }
    return stem;
}

TEST(ArpeggioStemsTest, StemReadInAnArpeggioIsAWavyLine)
{
    BarlinePage p(200, 200);
    DrawTwoWaveArpeggio([&p](int l, int t, int r, int b) { p.Fill(l, t, r, b); }, 100, 40, p.page.width);
    ASSERT_TRUE(p.Build());
    EXPECT_TRUE(StemIsWavyLine(p.Recognizer(), StemWithHead(), kStaveHeight));
    // Without a head there is no width to look to the sides with.
    EXPECT_FALSE(StemIsWavyLine(p.Recognizer(), StemWithHead(false), kStaveHeight));
}

TEST(ArpeggioStemsTest, StraightStemsAreNoWavyLine)
{
    BarlinePage p(200, 200);
    p.Fill(108, 40, 111, 90);   // the stem
    p.Fill(86, 72, 108, 88);    // its head
    for (int y = 40; y < 70; ++y)   // a flag swinging out from its top
        p.Fill(111, y, 111 + (y < 55 ? (y - 40) / 2 : (70 - y) / 2) + 2, y + 1);
    ASSERT_TRUE(p.Build());
    EXPECT_FALSE(StemIsWavyLine(p.Recognizer(), StemWithHead(), kStaveHeight));
}

} // namespace
} // namespace jx
