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

#include <vector>

namespace jx::test {

struct LoadedOldScore {
    CScoreDocumentCore document;
    CScore score;
    CString message;
    BOOL ok = FALSE;

    explicit LoadedOldScore(const OldBytes& bytes)
    {
        CLnfWriter raw;
        raw.WriteRaw(bytes.data(), static_cast<int>(bytes.size()));
        CLnfReader reader(raw, &document);
        ok = score.LoadFile(document, reader, &message);
    }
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
};

} // namespace jx::test
