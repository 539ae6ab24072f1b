// The reader of the old, page-ordered score files (versions below 512):
// the file is read and converted as the loader does, then laid out and
// page 1 drawn. Newer files are left to the loader's own target.
#include "FuzzFirstPage.h"
#include "FuzzTarget.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CScore.h"

#include <cstddef>
#include <cstdint>

namespace {

int Run(const std::uint8_t* data, std::size_t size)
{
    // "LNF " and a version below 512.
    if (size < 6 || size > (1u << 20) || data[4] >= 2)
        return -1;
    jx::CScoreDocumentCore document;
    jx::CScore score;
    jx::CLnfWriter raw;
    raw.WriteRaw(data, static_cast<int>(size));
    jx::CLnfReader reader(raw, &document);
    jx::CString message;
    if (score.LoadFile(document, reader, &message))
        jx::LayOutAndDrawFirstPage(score);
    return 0;
}

} // namespace

MELVANE_FUZZ_TARGET("oldformat", jx::fuzz::StartGuiApplication, Run)
