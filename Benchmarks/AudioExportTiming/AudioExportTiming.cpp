// AudioExportTiming SOUNDFONT [SECONDS]: how many times faster than real
// time the audio export renders and encodes generated pieces (600 seconds
// long unless told): a two-staff piano piece of about 10 notes a second
// rendered to raw samples, the same piece's MP3 export (rendering and
// encoding), and a dense arrangement of five tracks (piano, strings, bass,
// flute, drums; 22 notes a second) rendered. Run it pinned to one
// core (taskset -c N) in the Release build.
#include "CFluidSynthFileWriter.h"
#include "IAudioExportDocument.h"
#include "MP3Encoder.h"
#include "NativeSoundsPlayer.h"
#include "Options/IPropertiesOwner.h"
#include "Threads/CMacProgressThread.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace jx;

// Divides evenly by 2 and by 3, so eighths (240 ticks) and triplet eighths (160) fall on whole
// ticks without drift.
constexpr int kDivision = 480;      // ticks a quarter
// Two quarters a second make 960 ticks a second. The pieces compute their end as seconds * 2 *
// kDivision, so a change of tempo here must be followed there.
constexpr int kQuarterUs = 500000;  // 120 quarters a minute

// One MIDI message with its absolute time; the delta time that a file stores is worked out only in
// Track::Chunk.
struct TimedEvent {
    long tick;
    std::string bytes;
};

// Keeps the lowest count bytes, highest first, and drops whatever lies above them: 500000 in 3
// bytes gives 07 A1 20.
std::string BigEndian(std::uint32_t value, int count)
{
    std::string bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

// MIDI's variable-length number: seven bits a byte, with the high bit set on every byte but the
// last. It is built from the low end, so 200 starts as 48 and becomes 81 48; zero still gives one
// byte.
std::string VariableLength(std::uint32_t value)
{
    std::string bytes(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0)
        bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return bytes;
}

// Gathers notes in whatever order the pieces generate them; Chunk puts them in time order. The
// channel is ORed into the status bytes and so must stay within 0 to 15.
class Track {
public:
    Track(int channel, int program) : m_channel(channel)
    {
        // A negative program writes no program change, as for the drum track.
        if (program >= 0)
            m_events.push_back({0, std::string{static_cast<char>(0xC0 | channel), static_cast<char>(program)}});
    }
    void Note(long tick, int key, long length, int velocity = 90)
    {
        m_events.push_back({tick, std::string{static_cast<char>(0x90 | m_channel), static_cast<char>(key),
                                              static_cast<char>(velocity)}});
        m_events.push_back({tick + length, std::string{static_cast<char>(0x80 | m_channel), static_cast<char>(key), 64}});
        ++m_notes;
    }
    // Sorts the stored events in place. The sort must be stable: the program change and the first
    // note share tick 0, and the program, added first, has to stay ahead of the note.
    std::string Chunk(bool tempo)
    {
        std::stable_sort(m_events.begin(), m_events.end(),
                         [](const TimedEvent& a, const TimedEvent& b) { return a.tick < b.tick; });
        std::string body = tempo ? VariableLength(0) + "\xFF\x51\x03" + BigEndian(kQuarterUs, 3) : std::string();
        long at = 0;
        for (const TimedEvent& event : m_events) {
            // Each event is stored as its distance from the one before, so an unsorted list would
            // give negative distances that wrap to huge ones.
            body += VariableLength(static_cast<std::uint32_t>(event.tick - at)) + event.bytes;
            at = event.tick;
        }
        // The end-of-track event closes with a zero byte, which is appended as a counted string
        // because a literal would be cut off at it.
        body += VariableLength(0) + "\xFF\x2F" + std::string(1, '\0');
        return "MTrk" + BigEndian(static_cast<std::uint32_t>(body.size()), 4) + body;
    }
    long Notes() const { return m_notes; }

private:
    int m_channel;
    std::vector<TimedEvent> m_events;
    long m_notes = 0;
};

// Builds a format 1 file, whose tracks play together; the tempo goes into the first track alone
// and holds for them all. The note count is reset here, so one variable can serve several files in
// turn.
std::string MidiFile(std::vector<Track>& tracks, long& notes)
{
    std::string file = "MThd" + BigEndian(6, 4) + BigEndian(1, 2) + BigEndian(static_cast<std::uint32_t>(tracks.size()), 2) +
                       BigEndian(kDivision, 2);
    notes = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        file += tracks[i].Chunk(i == 0);
        notes += tracks[i].Notes();
    }
    return file;
}

// Right hand in eighth-note triplets over a left hand in eighths: 10 notes
// a second.
std::vector<Track> PianoPiece(int seconds)
{
    std::vector<Track> tracks{Track(0, 0), Track(1, 0)};
    const long end = static_cast<long>(seconds) * 2 * kDivision;
    static const int kScale[] = {0, 2, 4, 5, 7, 9, 11, 12};
    // Steps of three through eight entries reach each of them before repeating: 0, 3, 6, 1, 4, 7,
    // 2, 5. Every note ends 10 ticks before the next one starts.
    for (long tick = 0, i = 0; tick < end; tick += kDivision / 3, ++i)
        tracks[0].Note(tick, 67 + kScale[(i * 3) % 8], kDivision / 3 - 10);
    static const int kBroken[] = {0, 7, 12, 16, 19, 16, 12, 7};
    // The broken chord moves up two semitones every 16 eighths (4 seconds) and returns to its
    // start after four such moves.
    for (long tick = 0, i = 0; tick < end; tick += kDivision / 2, ++i)
        tracks[1].Note(tick, 36 + kBroken[i % 8] + (i / 16 % 4) * 2, kDivision / 2 - 10, 70);
    return tracks;
}

// Piano in eighths with a third on the beats (6 a second), strings in
// four-part chords every second (4), bass in quarters (2), a flute melody
// in eighths (4), drums: hi-hat eighths, bass drum and snare on the beats
// (6). 22 notes a second.
std::vector<Track> DensePiece(int seconds)
{
    // Channel 9, counted from 0, is General MIDI's percussion channel, where the key chooses the
    // drum.
    std::vector<Track> tracks{Track(0, 0), Track(1, 48), Track(2, 33), Track(3, 73), Track(9, -1)};
    const long end = static_cast<long>(seconds) * 2 * kDivision;
    for (long tick = 0, i = 0; tick < end; tick += kDivision / 2, ++i) {
        // Since 5 and 12 share no factor, the line passes through all twelve semitones before it
        // repeats.
        tracks[0].Note(tick, 60 + static_cast<int>(i * 5 % 12), kDivision / 2 - 10);
        // A third below on the beats.
        if (i % 2 == 0)
            tracks[0].Note(tick, 56 + static_cast<int>(i * 5 % 12), kDivision / 2 - 10);
        tracks[3].Note(tick, 72 + static_cast<int>(i * 7 % 12), kDivision / 2 - 10, 80);
        tracks[4].Note(tick, 42, 60, 80);
    }
    for (long tick = 0, i = 0; tick < end; tick += 2 * kDivision, ++i)
        for (int key : {48, 55, 64, 67})
            tracks[1].Note(tick, key + static_cast<int>(i % 4) * 2, 2 * kDivision - 20, 70);
    for (long tick = 0, i = 0; tick < end; tick += kDivision, ++i) {
        tracks[2].Note(tick, 36 + static_cast<int>(i % 4) * 2, kDivision - 20);
        tracks[4].Note(tick, i % 2 == 0 ? 36 : 38, 60, 100);
    }
    return tracks;
}

// Gives the file writer a finished MIDI file through the document interface, so that no score has
// to be loaded or converted.
class SavedRendition : public IAudioExportDocument {
public:
    explicit SavedRendition(std::string bytes) : m_bytes(std::move(bytes)) {}
    bool StartPlayback() override { return false; }
    bool StopPlayback() override { return false; }
    bool SaveMidiRendition(const CString& path) override
    {
        std::ofstream file(static_cast<const char*>(path), std::ios::binary);
        file << m_bytes;
        return static_cast<bool>(file);
    }

private:
    std::string m_bytes;
};

// Ignores all reports and remembers only a cancellation. Reset does not clear it, so each run
// takes a fresh object.
class QuietProgress : public CProgressInterface {
public:
    void BeginRange(int) override {}
    void EndRange() override {}
    double SetStep(int) override { return 0.0; }
    double Step(int) override { return 0.0; }
    void SetText(const CString&) override {}
    void SetTextId(UINT) override {}
    void Cancel() override { cancelled = true; }
    BOOL IsCancelled() override { return cancelled ? TRUE : FALSE; }
    void Reset() override {}
    bool cancelled = false;
};

struct Timing {
    double wall;
    double cpu;
};

// The CPU figure covers all threads of the process and can therefore exceed the wall time when
// work runs in parallel.
template <class Work>
Timing Measure(Work work)
{
    timespec cpuStart{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
    const auto start = std::chrono::steady_clock::now();
    work();
    timespec cpuEnd{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
    // The nanosecond difference may be negative and still adds up: from 1.9 s to 2.1 s is 1 - 0.8
    // = 0.2 s.
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            static_cast<double>(cpuEnd.tv_sec - cpuStart.tv_sec) + (cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e9};
}

// Leaves the raw samples at the given path for the encoder, but deletes the writer's MIDI file. A
// cancellation during writing counts as failure.
bool Render(const std::string& midi, const std::string& raw)
{
    CFluidSynthFileWriter writer(8364, 8363, CString(raw.c_str()));
    SavedRendition rendition(midi);
    if (!writer.Prepare(&rendition))
        return false;
    QuietProgress progress;
    writer.Write(&progress);
    std::remove(static_cast<const char*>(writer.GetMidiPath()));
    return !progress.cancelled;
}

void Report(const char* what, int seconds, long notes, const Timing& timing)
{
    std::printf("%-40s %5.1f notes/s  %7.2f s wall (%5.1f x real time)  %7.2f s CPU (%5.1f x)\n", what,
                static_cast<double>(notes) / seconds, timing.wall, seconds / timing.wall, timing.cpu,
                seconds / timing.cpu);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "Usage: AudioExportTiming SOUNDFONT [SECONDS]\n");
        return 2;
    }
    const std::string soundfont = argv[1];
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 600;
    QCoreApplication application(argc, argv);
    // The global settings pointer refers to this local object, so it is cleared before main
    // returns.
    IPropertiesOwner options;
    options.CreateMainSet(false);
    *GetSettingsApp() = &options;
    RegisterNativeSoundsOptions();
    // The same number is handed to the writer in Render, so the SoundFont has to be stored before
    // the first rendering.
    options.SetString(8363, CString(soundfont.c_str()));

    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    const std::string raw = folder + "/timing.raw";
    const std::string mp3 = folder + "/timing.mp3";
    long notes = 0;
    std::vector<Track> piano = PianoPiece(seconds);
    const std::string pianoFile = MidiFile(piano, notes);
    bool ok = true;
    // Render stands before && ok, so that an earlier failure never skips a later measurement.
    Report("piano piece rendered", seconds, notes, Measure([&] { ok = Render(pianoFile, raw) && ok; }));
    Report("piano piece exported as MP3", seconds, notes, Measure([&] {
               ok = Render(pianoFile, raw) && ok;
               CMP3Encoder encoder(true);
               encoder.Configure({2, 44100, 224, 1, 5});
               QuietProgress progress;
               ok = encoder.Encode(&progress, CString(raw.c_str()), CString(mp3.c_str()), 0) && ok;
           }));
    std::vector<Track> dense = DensePiece(seconds);
    const std::string denseFile = MidiFile(dense, notes);
    Report("five-track arrangement rendered", seconds, notes, Measure([&] { ok = Render(denseFile, raw) && ok; }));
    std::remove(raw.c_str());
    std::remove(mp3.c_str());
    *GetSettingsApp() = nullptr;
    if (!ok)
        std::fprintf(stderr, "A rendering or encoding failed\n");
    return ok ? 0 : 1;
}
