/*
 * Checks when a tablature chord and a notation chord count as the same, and that a match ties the
 * two together through their partner pointers. Chords are built from key numbers alone, and each
 * case gets new ones because a match changes both.
 */
#include "Skeleton/TablatureMatcher.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TablatureMatcher::Chord MatcherChord(std::vector<std::int32_t> keys)
{
    TablatureMatcher::Chord chord;
    chord.keys = std::move(keys);
    return chord;
}

TEST(TablatureMatcher, ChordsMatchByPitchClass)
{
    // Keys compare modulo 12: 52, 40 and 64 are all class 4, while 43 and 55 are class 7.
    struct Case {
        std::vector<std::int32_t> tab;
        std::vector<std::int32_t> notation;
        bool match;
    } const cases[] = {
        {{52}, {40, 55}, true},              // the tablature note an octave from the notation's first
        {{52}, {43, 64}, true},              // ... or from its last
        {{52}, {43, 55}, false},
        {{48, 52, 55}, {60, 64, 66}, true},  // one class differs: 1 > 3 / 3 is false
        {{48, 52, 55}, {60, 65, 66}, false}, // two differ
        {{48, 52, 55}, {60, 64}, false},     // unequal counts beyond two notes
        {{}, {60}, false},
    };
    for (const Case& c : cases) {
        TablatureMatcher::Chord tab = MatcherChord(c.tab);
        TablatureMatcher::Chord notation = MatcherChord(c.notation);
        EXPECT_EQ(TablatureMatcher::ChordsMatch(tab, notation), c.match);
        // Partners are compared by address, so the chords must stay in these variables and not be
        // copied.
        EXPECT_EQ(tab.partner == &notation && notation.partner == &tab, c.match);
    }
    TablatureMatcher::Chord tab = MatcherChord({52});
    TablatureMatcher::Chord first = MatcherChord({40});
    // It has the same key as the first chord, so only the existing partnership can make it fail.
    TablatureMatcher::Chord second = MatcherChord({40});
    ASSERT_TRUE(TablatureMatcher::ChordsMatch(tab, first));
    EXPECT_FALSE(TablatureMatcher::ChordsMatch(tab, second)) << "a partnered chord matches no other";
}

} // namespace
} // namespace jx
