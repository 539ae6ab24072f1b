// A document of one part built through recorded steps, for the tests of the
// measure and column edits: every edit runs as one step whose undo and redo
// are compared with dumps of the whole score.
#pragma once

#include "Skeleton/PartInvariants.h"
#include "Support/ScoreDump.h"
#include "Support/ScoreTestObjects.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CSimpleMeasureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace jx::test {

class ColumnEditFixture : public ::testing::Test {
protected:
    // staves regular staves and systems columns.
    void Build(int staves, int systems)
    {
        document.SetNumberedOption(optionFirstMeasureNumber, 1);
        document.SetTagTable(&table);
        score.SetDocument(&document);
        history.SetDocument(&document);
        Step([&] {
            score.InsertPart(transaction, 0);
            for (int s = 1; s < staves; ++s)
                Manager().CreateStaff(transaction, ossiaNone, static_cast<std::size_t>(s));
            for (int k = 1; k < systems; ++k)
                Manager().CreateSystem(transaction, static_cast<std::size_t>(k), true);
        });
    }

    void Step(const std::function<void()>& change)
    {
        transaction.Begin(1);
        change();
        transaction.End();
    }

    CSystemManager& Manager() { return *score.GetPart(0)->GetSystemManager(); }
    CSystem& System(std::size_t k) { return *Manager().GetSystem(k); }
    CMeasure& Measure(std::size_t system, std::size_t slot = 0) { return *System(system).GetMeasure(slot); }
    CStaff& Staff(int index) { return *Manager().GetStaff(index); }

    CMeasureChunk& Symbol(CMeasure& measure, std::int32_t position, std::uint16_t kind = 1)
    {
        return *CSimpleMeasureChunk::Insert(transaction, measure, kTestSymbolTag, kind, position);
    }

    // With gaps, only the measures present: the full dump needs every slot.
    std::string Dump(bool gaps = false)
    {
        if (!gaps)
            return DumpScoreModel(score, true);
        std::string text;
        for (std::size_t k = 0; k < Manager().GetSystemCount(); ++k)
            for (std::size_t s = 0; s < System(k).GetSlotCount(); ++s)
                text += System(k).GetMeasure(s) ? std::to_string(System(k).GetMeasure(s)->GetObjectId()) + " " : "- ";
        return text;
    }

    // The step changes the dump; undo gives back the dump before it and redo
    // the dump after it.
    void ExpectExactUndoRedo(const std::function<void()>& change)
    {
        const std::string before = Dump();
        const int steps = history.GetUndoCount();
        Step(change);
        ASSERT_EQ(history.GetUndoCount(), steps + 1);
        ASSERT_TRUE(CheckPartInvariants(*score.GetPart(0)));
        const std::string after = Dump();
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(Dump(), before);
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(Dump(), after);
    }

    CChunkTagTable table = MakeScoreTableWithTestSymbols();
    CScoreDocumentCore document;
    CScore score;
    COperationHistory history;
    CEditTransaction transaction{&document, &history, document.GetIdCounter()};
};

} // namespace jx::test
