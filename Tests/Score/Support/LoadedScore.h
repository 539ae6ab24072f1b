// A fresh document and score loaded from the bytes of a score file; with a
// tag table the document reads its items through that table.
#pragma once

#include "Core/CChunkTagTable.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CScore.h"

#include <cstdint>
#include <vector>

namespace jx::test {

struct LoadedScore {
    CScoreDocumentCore document;
    CScore score;
    CString message;
    BOOL ok = FALSE;

    explicit LoadedScore(const std::vector<std::uint8_t>& bytes, const CChunkTagTable* table = nullptr)
    {
        if (table)
            document.SetTagTable(table);
        CLnfWriter raw;
        raw.WriteRaw(bytes.data(), static_cast<int>(bytes.size()));
        CLnfReader reader(raw, &document);
        ok = score.LoadFile(document, reader, &message);
    }
};

} // namespace jx::test
