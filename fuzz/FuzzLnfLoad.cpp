// The score file loader: a file of the current layout read into a fresh
// document, then laid out and page 1 drawn.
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
    if (size > (1u << 20))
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

MELVANE_FUZZ_TARGET("lnf", jx::fuzz::StartGuiApplication, Run)
