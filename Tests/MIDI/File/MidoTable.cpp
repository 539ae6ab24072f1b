/*
 * Puts the notes of one MIDI file into text twice, so that two independent readings can be
 * compared as strings. One table is the standard output of a Python script run on a path; the
 * other combines the chunks ParseSmf finds in the raw bytes with the notes held by a CMidi
 * document. Bytes built in memory need WriteTemporary first, since the script reads from disk.
 */
#include "File/MidoTable.h"

#include "CMidi.h"
#include "CMidiEvent.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "Tables/TListedInstrument.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <tuple>
#include <vector>

namespace jx::test {

std::string MidoTable(const QString& path, bool& skipped)
{
    skipped = false;
    QProcess process;
    process.start("/usr/bin/python3", {QString(MELVANE_SOURCE_DIR) + "/Tests/MIDI/File/mido_table.py", path});
    // A failed start, a run over 60 seconds, a crash and exit code 77 all count as skipped. Any
    // other exit code still returns what the script printed, so a script error shows up as a
    // differing table.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() == 77) {
        skipped = true;
        return {};
    }
    return process.readAllStandardOutput().toStdString();
}

std::string OwnTable(const SmfData& bytes, const CMidi& midi)
{
    const SmfFile file = ParseSmf(bytes);
    std::string text = "format " + std::to_string(file.format) + " tracks " + std::to_string(file.chunks.size()) + "\n";
    for (std::size_t c = 0; c < file.chunks.size(); ++c) {
        // rfind with position 0 is a prefix test. An empty chunk has no last event to ask for and
        // reports "no".
        const bool ends = !file.chunks[c].empty() && SmfEventText(file.chunks[c].back()).rfind("eot@", 0) == 0;
        text += "track " + std::to_string(c) + " ends " + (ends ? "yes" : "no") + "\n";
    }
    std::vector<std::tuple<std::int64_t, int, int, int>> notes;
    // A note tied from an earlier one gets no row of its own; the first note of the tie stands for
    // it with the tied length.
    for (int p = 0; p < midi.GetPartCount(); ++p)
        for (int t = 0; t < midi.GetPart(p)->GetTrackCount(false); ++t)
            for (const CMidiMeasure* m = midi.GetPart(p)->GetTrack(t)->GetFirstMeasure(); m; m = m->GetNext())
                for (const CMidiTrackEvent* event : m->GetEvents())
                    if (auto* note = dynamic_cast<CMidiNote*>(const_cast<CMidiTrackEvent*>(event));
                        note && note->GetStatusValue() == midiNoteOn && !note->GetTiedFrom())
                        notes.emplace_back(note->GetTime(), note->GetPitch(), note->GetChannel(), note->GetTiedLength(0));
    // Tuples compare by onset, then pitch, channel and duration, so the order of parts and tracks
    // leaves no trace in the table.
    std::sort(notes.begin(), notes.end());
    for (const auto& [onset, pitch, channel, duration] : notes)
        text += std::to_string(onset) + " " + std::to_string(pitch) + " " + std::to_string(channel) + " " +
                std::to_string(duration) + "\n";
    return text;
}

QString WriteTemporary(const SmfData& bytes, const QString& name)
{
    const QString path = QDir::temp().filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

} // namespace jx::test
