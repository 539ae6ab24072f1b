// The MusicXML import with its final pass, as opening a MusicXML file runs
// it, then the score laid out and page 1 drawn.
#include "FuzzFirstPage.h"
#include "FuzzTarget.h"

#include "Core/CScoreDocumentCore.h"
#include "MusicXmlImporter.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CScore.h"

#include <cstddef>
#include <cstdint>

namespace {

int Run(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 18))
        return -1;
    // The importer reads from a file, as the program does.
    const QString path = jx::fuzz::WriteInputFile(data, size, ".xml");
    jx::CScoreDocumentCore document;
    jx::CScore score;
    score.SetDocument(&document);
    jx::CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    jx::CMusicXmlImporter importer(score, nullptr);
    if (importer.Import(transaction, jx::CString(path.toUtf8().constData())))
        jx::LayOutAndDrawFirstPage(score);
    return 0;
}

} // namespace

MELVANE_FUZZ_TARGET("musicxml", jx::fuzz::StartGuiApplication, Run)
