// melvane-musicxml IN.xml OUT.xml
// Imports a MusicXML file into a new score, as the document opens it, and
// exports that score as MusicXML. A file that cannot be imported or written
// exits non-zero with the reason.
#include "Core/CScoreDocumentCore.h"
#include "MusicXmlExporter.h"
#include "MusicXmlImporter.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CScore.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
        std::fprintf(stderr, "Usage: melvane-musicxml IN.xml OUT.xml\n");
        return 2;
    }
    const std::string positional[2] = {argv[1], argv[2]};

    jx::CScoreDocumentCore document;
    jx::CScore score;
    score.SetDocument(&document);
    {
        jx::CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
        jx::CMusicXmlImporter importer(score, nullptr);
        if (!importer.Import(transaction, jx::CString(positional[0].c_str()))) {
            std::fprintf(stderr, "%s: %s\n", positional[0].c_str(), static_cast<const char*>(importer.GetError()));
            return 1;
        }
    }
    jx::CMusicXmlExporter exporter(score, jx::CString(positional[1].c_str()));
    if (!exporter.Prepare(0) || !exporter.ExportPart(nullptr, 0)) {
        std::fprintf(stderr, "%s: not written\n", positional[1].c_str());
        return 1;
    }
    return 0;
}
