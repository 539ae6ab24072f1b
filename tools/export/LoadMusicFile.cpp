/*
 * Picks a reader by the file name's extension and fills the caller's document, score and MIDI
 * objects. Scores and MusicXML files first become a score, which is then attached to the MIDI
 * document and flushed into it; a MIDI file is read straight into the MIDI document and leaves the
 * score untouched. The caller owns all of the objects and must detach the score when done. Each
 * failure prints its reason and returns false.
 */
#include "LoadMusicFile.h"

#include "CMidi.h"
#include "Core/CLnfReader.h"
#include "Core/CScoreDocumentCore.h"
#include "File/CMidiFileReader.h"
#include "MusicXmlImporter.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CScore.h"

#include <QFileInfo>

#include <cstdio>

namespace {

bool LoadScore(const std::string& path, jx::CScoreDocumentCore& document, jx::CScore& score, jx::CMidi& midi)
{
    jx::CLnfReader reader(jx::CString(path.c_str()), &document);
    if (!reader.LoadFile()) {
        std::fprintf(stderr, "%s: the file cannot be read\n", path.c_str());
        return false;
    }
    jx::CString message;
    if (!score.LoadFile(document, reader, &message)) {
        // The score's own message is preferred; when it left none, the path is reported as not
        // being a score file.
        std::fprintf(stderr, "%s\n",
                     message.IsEmpty() ? ("Not a score file: " + path).c_str() : static_cast<const char*>(message));
        return false;
    }
    // Attached only once loading has succeeded, so a failed load leaves no half-read score behind
    // the MIDI document. The flush needs the score attached first.
    midi.AttachScore(&score);
    midi.FlushAllParts(true);
    return true;
}

// As the program opens it: one new part in an empty score, built without
// undo steps.
bool LoadMusicXml(const std::string& path, jx::CScoreDocumentCore& document, jx::CScore& score, jx::CMidi& midi)
{
    // The score gets its document before the importer starts editing it through a transaction on
    // that same document.
    score.SetDocument(&document);
    jx::CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    jx::CMusicXmlImporter importer(score, nullptr);
    if (!importer.Import(transaction, jx::CString(path.c_str()))) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), static_cast<const char*>(importer.GetError()));
        return false;
    }
    midi.AttachScore(&score);
    midi.FlushAllParts(true);
    return true;
}

// No score is attached here, unlike in the other two loaders.
bool LoadMidiFile(const std::string& path, jx::CMidi& midi)
{
    jx::CMidiFileReader reader(jx::CString(path.c_str()));
    if (!reader.Read(&midi)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), static_cast<const char*>(reader.GetMessage()));
        return false;
    }
    return true;
}

} // namespace

bool IsMidiFile(const std::string& path)
{
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    return suffix == QLatin1String("mid") || suffix == QLatin1String("midi") || suffix == QLatin1String("rmi") ||
           suffix == QLatin1String("kar");
}

bool IsMusicXmlFile(const std::string& path)
{
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    return suffix == QLatin1String("xml") || suffix == QLatin1String("musicxml");
}

bool LoadMusicFile(const std::string& path, jx::CScoreDocumentCore& document, jx::CScore& score, jx::CMidi& midi)
{
    // Set before any reader runs, for all three kinds of file.
    midi.SetDocument(&document);
    // Said plainly whatever the kind: no reader's own failure stands for it.
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        std::fprintf(stderr, "%s: the file does not exist\n", path.c_str());
        return false;
    }
    if (IsMidiFile(path))
        return LoadMidiFile(path, midi);
    // Any extension that is neither MIDI nor MusicXML, or none at all, goes to the score reader,
    // which then decides whether it is a score.
    return IsMusicXmlFile(path) ? LoadMusicXml(path, document, score, midi) : LoadScore(path, document, score, midi);
}
