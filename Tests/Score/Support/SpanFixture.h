// A score for span tests: one part of two staves and six systems, built
// through recorded steps in a document that knows the test span kind, with
// helpers that make a span by the operations' order (data, then markers).
#pragma once

#include "Skeleton/PartInvariants.h"
#include "Support/LoadedScore.h"
#include "Support/ScoreDump.h"
#include "Support/ScoreTestObjects.h"
#include "Support/TestSpanKind.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CLongChunkEnd.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace jx::test {

class SpanFixture : public ::testing::Test {
protected:
    static constexpr std::size_t kSystems = 6;

    SpanFixture() : transaction(&document, &history, document.GetIdCounter())
    {
        document.SetNumberedOption(optionFirstMeasureNumber, 1);
        document.SetTagTable(&table);
        score.SetDocument(&document);
        history.SetDocument(&document);
        Step([this] { score.InsertPart(transaction, 0); });
        Step([this] { Manager().CreateStaff(transaction, ossiaNone, 1); });
        for (std::size_t k = 1; k < kSystems; ++k)
            Step([this, k] { Manager().CreateSystem(transaction, k, true); });
    }

    void Step(const std::function<void()>& change)
    {
        transaction.Begin(1);
        change();
        transaction.End();
    }

    CPart& Part() { return *score.GetPart(0); }
    CSystemManager& Manager() { return *Part().GetSystemManager(); }
    CStaff& Staff(int index) { return *Manager().GetStaff(index); }
    CMeasure& Measure(std::size_t system, int staff = 0) { return *Staff(staff).GetMeasure(system); }
    static std::int32_t MeasureWidth(const CMeasure& measure)
    {
        return CMeasureChunk::GetMeasureIndent(measure) + CMeasureChunk::GetMeasureInnerWidth(measure);
    }
    static std::int32_t MarkerX(const CMeasure& measure, std::int32_t position)
    {
        return static_cast<std::int32_t>(double(CMeasureChunk::GetMeasureInnerWidth(measure)) * position / 0x8000);
    }

    // Data on the staff, then its begin and end markers, inside the open step.
    CTestSpanData* AddSpan(CStaff& staff, CMeasure& from, std::int32_t begin, CMeasure& to, std::int32_t end,
                           std::int32_t subtype = 0)
    {
        const ScoreId id = transaction.NextId();
        transaction.Execute(std::make_unique<COpLongChunkCreate>(score, staff, kTestSpanTag, id, subtype));
        auto* data = dynamic_cast<CTestSpanData*>(staff.FindLongChunkData(id));
        if (!data)
            return nullptr;
        transaction.Execute(std::make_unique<COpLongChunkEndCreate>(score, *data, from, kTestSpanBeginTag,
                                                                     transaction.NextId(), begin));
        transaction.Execute(
            std::make_unique<COpLongChunkEndCreate>(score, *data, to, kTestSpanEndTag, transaction.NextId(), end));
        return data;
    }

    // A span made in a step of its own.
    CTestSpanData* MakeSpan(int staff, std::size_t from, std::int32_t begin, std::size_t to, std::int32_t end,
                            std::int32_t subtype = 0)
    {
        CTestSpanData* data = nullptr;
        Step([&] { data = AddSpan(Staff(staff), Measure(from, staff), begin, Measure(to, staff), end, subtype); });
        return data;
    }

    // The step changes the dump; undo gives back the dump before it and redo
    // the dump after it, with every id as it was.
    void ExpectExactUndoRedo(const std::function<void()>& change)
    {
        const std::string before = DumpScoreModel(score, true);
        Step(change);
        const std::string after = DumpScoreModel(score, true);
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(DumpScoreModel(score, true), before);
        EXPECT_TRUE(CheckPartInvariants(Part()));
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(DumpScoreModel(score, true), after);
        EXPECT_TRUE(CheckPartInvariants(Part()));
    }

    CChunkTagTable table = MakeScoreTableWithTestSpans();
    CScoreDocumentCore document;
    CScore score;
    COperationHistory history;
    CEditTransaction transaction;
};

} // namespace jx::test
