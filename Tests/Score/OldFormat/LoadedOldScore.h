// An old-format file read by the score loader, with short ways to its
// systems, measures and items.
#pragma once

#include "OldFormat/OldScoreWriter.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CMeasureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Support/LoadedScore.h"
#include "Support/ScoreDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx::test {

struct LoadedOldScore : LoadedScore {
    explicit LoadedOldScore(const OldBytes& bytes) : LoadedScore(bytes) {}
    CSystemManager& Manager(std::size_t part = 0) { return *score.GetPart(part)->GetSystemManager(); }
    CMeasure& Measure(std::size_t system, int staff = 0) { return *Manager().GetSystem(system)->GetMeasure(staff); }
    // The items of the measure with that tag.
    std::vector<CMeasureChunk*> Items(std::size_t system, std::uint32_t tag)
    {
        std::vector<CMeasureChunk*> found;
        CMeasure& measure = Measure(system);
        for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
            if (measure.GetChunk(i)->GetTag() == tag)
                found.push_back(measure.GetChunk(i));
        return found;
    }
    // Saved in the current format and read back, the score dumps alike. The
    // dump is taken after the save, which caches each note's sounding key.
    void ExpectSavesAndReadsBackAlike()
    {
        CLnfWriter writer;
        score.Write(writer, false);
        ASSERT_FALSE(writer.HasFailed());
        const std::string dump = DumpScoreModel(score);
        CScoreDocumentCore againDocument;
        CScore again;
        CLnfReader reader(writer, &againDocument);
        CString againMessage;
        ASSERT_TRUE(again.LoadFile(againDocument, reader, &againMessage)) << static_cast<const char*>(againMessage);
        EXPECT_EQ(DumpScoreModel(again), dump);
    }
};

} // namespace jx::test
