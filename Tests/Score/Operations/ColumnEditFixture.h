// A document of one part built through recorded steps, for the tests of the
// measure and column edits: every edit runs as one step whose undo and redo
// are compared with dumps of the whole score.
#pragma once

#include "Support/ScoreEditSetup.h"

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

class ColumnEditFixture : public ::testing::Test, public ScoreEditSetup {
protected:
    // staves regular staves and systems columns.
    void Build(int staves, int systems)
    {
        document.SetTagTable(&table);
        BuildPart(staves, systems);
    }

    CMeasure& Measure(std::size_t system, std::size_t slot = 0) { return *System(system).GetMeasure(slot); }
    CStaff& Staff(int index) { return *Manager().GetStaff(index); }

    CMeasureChunk& Symbol(CMeasure& measure, std::int32_t position, std::uint16_t kind = 1)
    {
        return *CSimpleMeasureChunk::Insert(transaction, measure, kTestSymbolTag, kind, position);
    }

    // The measure ids of every slot, "-" for an empty one: the full dump
    // needs every slot filled.
    std::string SlotDump()
    {
        std::string text;
        for (std::size_t k = 0; k < Manager().GetSystemCount(); ++k)
            for (std::size_t s = 0; s < System(k).GetSlotCount(); ++s)
                text += System(k).GetMeasure(s) ? std::to_string(System(k).GetMeasure(s)->GetObjectId()) + " " : "- ";
        return text;
    }

    CChunkTagTable table = MakeScoreTableWithTestSymbols();
};

} // namespace jx::test
