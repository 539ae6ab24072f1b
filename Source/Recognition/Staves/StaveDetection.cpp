// Stave detection of one page: the run-length image, the line candidates,
// and the staves assembled from them.
#include "Staves/LongRuns.h"
#include "Staves/StaveRecords.h"

#include "Locator/PageRecognizer.h"

namespace jx {

int CPageRecognizer::DetectStaves(const std::uint8_t* bits, TStaveList& staves)
{
    staves = TStaveList{};
    m_reports.clear();
    if (m_image.Build(m_header, bits) == 0)
        return 0;
    return FindStaves(staves);
}

int CPageRecognizer::FindStaves(TStaveList& staves)
{
    staves = TStaveList{};
    TLongRunList list;
    if (FindLineCandidates(list) == 0)
        return 0;
    AssembleStaves(list, staves);
    staves.current = 0;
    return 1;
}

} // namespace jx
