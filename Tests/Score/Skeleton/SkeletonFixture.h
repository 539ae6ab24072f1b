// A document holding a score of one part made by CreateWithIds (through
// InsertPartAt), for the skeleton tests.
#pragma once

#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"

#include <gtest/gtest.h>

namespace jx::test {

class SkeletonFixture : public ::testing::Test {
protected:
    SkeletonFixture()
    {
        document.SetNumberedOption(optionFirstMeasureNumber, 1);
        score.SetDocument(&document);
        // Ids as a new part draws them: part, end barline, start barline,
        // measure, system, staff.
        const ScoreId part = document.NextObjectId();
        const ScoreId end = document.NextObjectId();
        const ScoreId start = document.NextObjectId();
        const ScoreId measure = document.NextObjectId();
        const ScoreId system = document.NextObjectId();
        const ScoreId staff = document.NextObjectId();
        score.InsertPartAt(0, part, staff, system, measure, start, end);
    }

    CPart& Part() { return *score.GetPart(0); }
    CSystemManager& Manager() { return *Part().GetSystemManager(); }
    CSystem& System(std::size_t k) { return *Manager().GetSystem(k); }
    CStaff& Staff(int s) { return *Manager().GetStaff(s); }

    // Appends systems with new measures until the part has count of them.
    void GrowTo(std::size_t systems)
    {
        while (Manager().GetSystemCount() < systems)
            Manager().InsertNewSystem(Manager().GetSystemCount(), CSystem::kDefaultWidth, barlineSingle);
    }

    // A staff at the index with a measure in every system.
    CStaff& AddStaff(std::size_t index)
    {
        CStaff& staff = *Manager().InsertStaff(kNoScoreId, ossiaNone, index);
        for (std::size_t k = 0; k < Manager().GetSystemCount(); ++k)
            System(k).CreateMissingMeasures();
        return staff;
    }

    CScoreDocumentCore document;
    CScore score;
};

} // namespace jx::test
