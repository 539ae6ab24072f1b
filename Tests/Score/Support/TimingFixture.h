// A document with a recorded history holding one part of one staff, for the
// tests of duration chunks, rests, time signatures and measure timing:
// events and rests are put in without a step, edits run as recorded steps.
#pragma once

#include "Core/CScoreDocumentCore.h"
#include "Items/CRestChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/PartInvariants.h"
#include "Support/ScoreDump.h"
#include "Support/ScoreTestObjects.h"

#include <gtest/gtest.h>

#include <functional>

namespace jx::test {

class TimingFixture : public ::testing::Test {
protected:
    TimingFixture() : transaction(&document, &history, document.GetIdCounter())
    {
        document.SetNumberedOption(optionFirstMeasureNumber, 1);
        auto link = std::make_unique<CRecordingMidiLink>();
        midi = link.get();
        document.SetMidiLink(std::move(link));
        score.SetDocument(&document);
        history.SetDocument(&document);
        Step([this] { score.InsertPart(transaction, 0); });
    }

    void Step(const std::function<void()>& change)
    {
        transaction.Begin(1);
        change();
        transaction.End();
    }

    CSystemManager& Manager() { return *score.GetPart(0)->GetSystemManager(); }
    CSystem& System(std::size_t k) { return *Manager().GetSystem(k); }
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

    std::string Dump() { return DumpScoreModel(score, true); }

    // The step changes the dump; undo gives back the dump before it and redo
    // the dump after it, with every id as it was.
    void ExpectExactUndoRedo(const std::function<void()>& change)
    {
        const std::string before = Dump();
        Step(change);
        const std::string after = Dump();
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(Dump(), before);
        EXPECT_TRUE(CheckPartInvariants(*score.GetPart(0)));
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(Dump(), after);
        EXPECT_TRUE(CheckPartInvariants(*score.GetPart(0)));
    }

    CScoreDocumentCore document;
    CScore score;
    COperationHistory history;
    CEditTransaction transaction;
    CRecordingMidiLink* midi = nullptr;
};

} // namespace jx::test
