// The MusicXML import with its final pass, as opening a MusicXML file runs
// it, then the score laid out and page 1 drawn.
#include "FuzzFirstPage.h"

#include "Core/CScoreDocumentCore.h"
#include "MusicXmlImporter.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CScore.h"

#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    jx::StartFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 18))
        return -1;
    // The importer reads from a file, as the program does.
    static QTemporaryFile file;
    if (!file.isOpen() && !file.open())
        return 0;
    file.resize(0);
    file.seek(0);
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.flush();
    jx::CScoreDocumentCore document;
    jx::CScore score;
    score.SetDocument(&document);
    jx::CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    jx::CMusicXmlImporter importer(score, nullptr);
    if (importer.Import(transaction, jx::CString(file.fileName().toUtf8().constData())))
        jx::LayOutAndDrawFirstPage(score);
    return 0;
}
