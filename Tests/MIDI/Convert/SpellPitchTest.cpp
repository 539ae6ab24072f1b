// Keys spelled for the conversion: letter, accidental and the octave that
// keeps the written note on the sounding key.
#include "SpellPitch.h"

#include <gtest/gtest.h>

namespace jx::test {
namespace {

TEST(SpellPitch, KeysInSignatures)
{
    struct Case {
        int key;
        int kind;
        int count;
        int octave;
        int step;
        int accidental;
    };
    const Case cases[] = {
        {61, 0, 0, 5, 1, 0x20},     // D flat without signature
        {61, 0x80, 1, 5, 0, 0x80},  // C sharp with one sharp
        {56, 0, 0, 4, 4, 0x80},     // G sharp
        {56, 0x20, 2, 4, 5, 0x20},  // A flat with two flats
        {60, 0x80, 4, 4, 6, 0x80},  // B sharp in the octave below
        {71, 0x20, 7, 6, 0, 0x20},  // C flat in the octave above
        {62, 0x80, 6, 5, 0, 0xC0},  // C double sharp
        {60, 0x20, 7, 5, 1, 0x30},  // D double flat
        {61, 0x40, 5, 5, 1, 0x20},  // another kind reads the "none" column
        {61, 0x10, 1, 5, 1, 0x20},
    };
    for (const Case& c : cases) {
        int octave = -1;
        int step = -1;
        int accidental = -1;
        SpellPitch(c.key, c.kind, c.count, octave, step, accidental);
        EXPECT_EQ(octave, c.octave) << c.key << " " << c.kind << " " << c.count;
        EXPECT_EQ(step, c.step) << c.key << " " << c.kind << " " << c.count;
        EXPECT_EQ(accidental, c.accidental) << c.key << " " << c.kind << " " << c.count;
    }
}

} // namespace
} // namespace jx::test
