// melvane-export FILE OUT.mid [--format 0|1] [--written]
// Loads a score file (LNF or MusicXML) or a MIDI file, attaches a score's
// MIDI rendition and writes it as a
// Standard MIDI File: format 1 unless told, played values unless --written
// asks for the notation programs' rendition. A file that cannot be loaded
// exits non-zero and writes nothing.
// melvane-export FILE OUT.wav|OUT.mp3 [--soundfont PATH]
// Renders a score or MIDI file offline through FluidSynth into a WAV file
// or an MP3 file; a failed rendering or encoding exits non-zero and leaves
// no output file.
// melvane-export --play FILE [--audio-driver NAME]
// Plays a score or MIDI file in real time through the first SoundFont
// device and exits at its end.
#include "CMidi.h"
#include "Core/CScoreDocumentCore.h"
#include "ExportAudio.h"
#include "File/CMidiFileWriter.h"
#include "LoadMusicFile.h"
#include "PlayFile.h"
#include "Skeleton/CScore.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr, "Usage: melvane-export FILE OUT.mid [--format 0|1] [--written]\n"
                         "       melvane-export FILE OUT.wav|OUT.mp3 [--soundfont PATH]\n"
                         "       melvane-export --play FILE [--audio-driver NAME]\n");
    return 2;
}

int Play(int argc, char** argv)
{
    std::string file;
    std::string driver;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--play") == 0 && i + 1 < argc && file.empty())
            file = argv[++i];
        else if (std::strcmp(argv[i], "--audio-driver") == 0 && i + 1 < argc && driver.empty())
            driver = argv[++i];
        else
            return Usage();
    }
    if (file.empty())
        return Usage();
    return PlayFile(argc, argv, file, driver);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--play") == 0)
            return Play(argc, argv);
    int format = 1;
    int mode = 0;
    bool midiOptions = false;
    std::string soundfont;
    std::string positional[2];
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--format") == 0 && i + 1 < argc) {
            const std::string value = argv[++i];
            if (value != "0" && value != "1")
                return Usage();
            format = value == "0" ? 0 : 1;
            midiOptions = true;
        } else if (std::strcmp(argv[i], "--written") == 0) {
            mode = 1;
            midiOptions = true;
        } else if (std::strcmp(argv[i], "--soundfont") == 0 && i + 1 < argc && soundfont.empty()) {
            soundfont = argv[++i];
        } else if (argv[i][0] == '-' || count == 2) {
            return Usage();
        } else {
            positional[count++] = argv[i];
        }
    }
    if (count != 2)
        return Usage();
    if (IsAudioOutput(positional[1]))
        return midiOptions ? Usage() : ExportAudio(argc, argv, positional[0], positional[1], soundfont);
    if (!soundfont.empty())
        return Usage();

    jx::CScoreDocumentCore document;
    jx::CScore score;
    jx::CMidi midi;
    if (!LoadMusicFile(positional[0], document, score, midi))
        return 1;
    midi.SetFileFormat(format);
    jx::CMidiFileWriter writer(&midi);
    const bool saved = writer.Save(mode, jx::CString(positional[1].c_str()));
    midi.AttachScore(nullptr);
    if (!saved) {
        std::fprintf(stderr, "Cannot write %s\n", positional[1].c_str());
        return 1;
    }
    return 0;
}
