// A document with a recorded history holding one part of one staff, for the
// tests of duration chunks, rests, time signatures and measure timing:
// events and rests are put in without a step, edits run as recorded steps.
#pragma once

#include "Items/CRestChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Support/ScoreEditSetup.h"

#include <gtest/gtest.h>

namespace jx::test {

class TimingFixture : public ::testing::Test, public ScoreEditSetup {
protected:
    TimingFixture() { Step([this] { score.InsertPart(transaction, 0); }); }

    CMeasure& Measure(std::size_t k = 0) { return *System(k).GetMeasure(0); }

    void GrowTo(std::size_t systems)
    {
        Step([this, systems] {
            while (Manager().GetSystemCount() < systems)
                Manager().CreateSystem(transaction, Manager().GetSystemCount(), true);
        });
    }

    // Without a step: an event at the position, a rest in its slot.
    CVerticalEventChunk& Event(std::int32_t position, std::size_t system = 0)
    {
        return *CVerticalEventChunk::Insert(transaction, Measure(system), position);
    }
    CRestChunk& Rest(CVerticalEventChunk& event, int code, int dots = 0, int voice = -1)
    {
        CRestChunk* rest = CRestChunk::Insert(transaction, event, voice, code);
        if (dots != 0)
            rest->SetParamRaw(durationParamDots, dots);
        return *rest;
    }
    // Without a step: a time signature from the system on.
    CTimeSignatureChunk& Meter(std::size_t system, std::int32_t numerator, std::int32_t denominator)
    {
        CTimeSignatureChunk* meter = CTimeSignatureChunk::Insert(transaction, System(system), transaction.NextId());
        meter->SetValues(numerator, denominator, true);
        return *meter;
    }
};

} // namespace jx::test
