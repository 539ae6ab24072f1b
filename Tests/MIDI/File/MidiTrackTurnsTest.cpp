// The order in which the reader's tracks take their turns: by tick, and
// among equal ticks the track put back last first.
#include "File/MidiTrackTurns.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx::test {
namespace {

struct Step {
    int track;   // -1: take the next track
    std::int64_t tick;
};

std::vector<int> Taken(const std::vector<Step>& steps)
{
    MidiTrackTurns turns(3);
    std::vector<int> taken;
    for (const Step& step : steps)
        if (step.track < 0)
            taken.push_back(turns.Take());
        else
            turns.Put(step.track, step.tick);
    while (!turns.IsEmpty())
        taken.push_back(turns.Take());
    return taken;
}

TEST(MidiTrackTurns, EqualTicksGoLastPutFirst)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> taken;
    };
    const Case cases[] = {
        {"earliest tick first", {{0, 30}, {1, 10}, {2, 20}}, {1, 2, 0}},
        {"a track put back goes before those waiting at its tick", {{1, 10}, {0, 10}, {2, 0}, {-1, 0}, {2, 10}}, {2, 2, 0, 1}},
        {"a newer group of an older group's tick goes first", {{0, 20}, {1, 30}, {2, 20}}, {2, 0, 1}},
        {"ticks past the 32-bit range wait together at the end", {{0, 0x90000000LL}, {1, 0xA0000000LL}, {2, 5}}, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Taken(c.steps), c.taken);
    }
}

TEST(MidiTrackTurns, OnlyAStrictlyEarlierTickIsEarlier)
{
    MidiTrackTurns turns(2);
    EXPECT_FALSE(turns.HasEarlier(100));
    turns.Put(0, 50);
    EXPECT_FALSE(turns.HasEarlier(50));
    EXPECT_TRUE(turns.HasEarlier(51));
}

} // namespace
} // namespace jx::test
