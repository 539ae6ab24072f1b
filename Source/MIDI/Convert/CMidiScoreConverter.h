// Turns a MIDI document into the score of a new document: one score part
// per MIDI part, one system per measure column, one staff per track, clefs
// from the pitches, key and time signatures and tempo marks from the
// events, every note in one of up to four voices of its staff. It runs on
// the progress runner's worker in one transaction without undo history;
// one conversion at a time.
#pragma once

#include <utility>
#include <vector>

namespace jx {

class CEditTransaction;
class CMeasure;
class CMidi;
class CMidiMeasure;
class CMidiMetaKeySignature;
class CMidiNote;
class CMidiPart;
class CMidiTrack;
class CPart;
class CProgressInterface;
class CScore;
class CStaff;

using MidiTiePairs = std::vector<std::pair<CMidiNote*, CMidiNote*>>;

// The post-passes BuildMeasure runs, one flag each.
enum MidiMeasureBuildFlags : unsigned {
    buildArrangeEvents = 1u << 8,
    buildSecondaryStems = 1u << 16,
    buildAutoBeam = 1u << 24,
    buildAllPasses = buildArrangeEvents | buildSecondaryStems | buildAutoBeam,
};

// The voice pairs of every note held on into the next measure whose both
// halves were written: their score notes are to be tied.
void CollectTiePairs(const CMidiMeasure& measure, MidiTiePairs& pairs);
// Ties the last score note written for each pair's first note to the first
// written for its second.
void CreateTies(CEditTransaction& transaction, const MidiTiePairs& pairs);
// The measure's voices written into the score measure (its items must be
// gone): key signature, notes and rests of every voice, the post-passes
// asked for, and the measure hidden when it has no notes.
void BuildMeasure(CMidiMeasure& midiMeasure, CMeasure& scoreMeasure, CEditTransaction& transaction, unsigned flags,
                  int transposition);
// The same with the key signature in force there already known (null: none).
void BuildMeasure(CMidiMeasure& midiMeasure, CMeasure& scoreMeasure, CEditTransaction& transaction, unsigned flags,
                  int transposition, const CMidiMetaKeySignature* key);

class CMidiScoreConverter {
public:
    // The most measures a part of the new score gets: a tiny file can name
    // a piece of any length (one note held for thousands of measures, or
    // played after a huge pause), and building such scores would keep the
    // program busy for minutes. A score gets kBaseMeasures plus
    // kMeasuresPerNote for each note of the MIDI data, kMaxMeasures at most:
    // real music, with notes in its measures, is never cut below that. The
    // rest of the MIDI data stays in the MIDI document.
    static constexpr int kMaxMeasures = 2000;
    static constexpr int kBaseMeasures = 100;
    static constexpr int kMeasuresPerNote = 2;

    explicit CMidiScoreConverter(CMidi& midi);
    ~CMidiScoreConverter();
    CMidiScoreConverter(const CMidiScoreConverter&) = delete;
    CMidiScoreConverter& operator=(const CMidiScoreConverter&) = delete;

    // The live converter, or null.
    static CMidiScoreConverter* GetCurrent();

    CMidi& GetMidi() const { return m_midi; }
    // The highest voice index a note may get (0 to 3).
    int GetVoiceLimit() const { return m_nVoiceLimit; }
    void SetVoiceLimit(int limit) { m_nVoiceLimit = limit; }
    // How many measures each line of the new score holds; 0 leaves the
    // lines to the layout. The document applies it once the score is laid out.
    int GetMeasuresPerSystem() const { return m_nMeasuresPerSystem; }
    void SetMeasuresPerSystem(int measures) { m_nMeasuresPerSystem = measures; }

    // The new score (empty header texts) filled behind the progress
    // dialog "MIDI to Score converting."; false when the user cancelled.
    bool Run(CScore& score);
    // The measures of the longest part, the most the score takes, and
    // whether the score was cut to that.
    int GetMidiMeasures() const { return m_nMidiMeasures; }
    int GetMeasureLimit() const { return m_nMeasureLimit; }
    bool WasCut() const { return m_nMidiMeasures > m_nMeasureLimit; }
    // The worker's task.
    bool ConvertParts(CScore& score, CProgressInterface* progress);
    // Null when cancelled.
    CPart* BuildScorePart(CMidiPart& midiPart, CPart& part, CEditTransaction& transaction,
                          CProgressInterface* progress);
    // Every program change of the MIDI measure but the staff's own program
    // at the start (-1: none) becomes a program change item of the score
    // measure, so that the sound changes where the file changed it.
    static void AddProgramChanges(const CMidiMeasure& measure, CMeasure& scoreMeasure, CEditTransaction& transaction,
                                  int staffProgram);
    CStaff* BuildStaff(CMidiTrack& track, CStaff& staff, CEditTransaction& transaction, CProgressInterface* progress);
    void AssignVoices(CMidiTrack& track) const;

private:
    void AddTempoMarks(const CMidiPart& midiPart, CPart& part, CEditTransaction& transaction) const;

    CMidi& m_midi;
    int m_nVoiceLimit = 0;
    int m_nMeasuresPerSystem = 0;
    int m_nMidiMeasures = 0;
    int m_nMeasureLimit = kMaxMeasures;
};

} // namespace jx
