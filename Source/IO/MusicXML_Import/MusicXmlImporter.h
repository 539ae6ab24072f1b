// Reads a MusicXML partwise file into a score as one new score part. Every
// MusicXML part becomes one or more staves of that part (one per MusicXML
// staff), in part-list order, and the n-th measure of every MusicXML part
// lands in the n-th system, so all MusicXML parts share the systems.
//
// Everything is created through the edit transaction the caller hands in
// (the loader's, without undo history). An import that fails takes its part
// out again: the score is left as it was, and GetError tells why.
//
// Positions inside a measure run from 0 to 32768 across the measure; the
// running time of a measure, sum, is counted in MusicXML divisions.
#pragma once

#include "CString.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace jx {

class CBarlineChunk;
class CBeamChunkData;
class CDurationChunk;
class CEditTransaction;
class CHairpinChunkData;
class CJXXmlElement;
class CMeasure;
class CNoteChunk;
class CPart;
class CRestChunk;
class CScoreLayout;
class CProgressInterface;
class CScore;
class CSlurChunkData;
class CStaff;
class CSystem;
class CSystemManager;
class CStemChunk;
class CTupletChunkData;
class CVerticalEventChunk;

// The MIDI settings a part list gives a score instrument.
struct TXmlInstrument {
    CString name;
    int channel = -1;  // 0-based; -1 while the file names none
    // The file named the channel (a drum key names the drum channel): the
    // part asks for it.
    bool channelNamed = false;
    int program = 0;   // 0-based
    int volume = 100;
    int pan = 64;
};

// A staff of a MusicXML part and which of its voices have their instrument.
struct TXmlStaffSlot {
    CStaff* staff = nullptr;
    std::array<bool, 4> voiceAssigned{};
};

// One score-part of the part list.
struct TXmlPart {
    CString id;
    CString name;
    // Score-instrument ids that stand for a percussion key, with the key.
    std::map<CString, int> unpitchedKeys;
    // Ordered by byte comparison of the ids.
    std::map<CString, TXmlInstrument> instruments;
    // Entry n is staff number n + 1 of this MusicXML part.
    std::vector<std::unique_ptr<TXmlStaffSlot>> staffSlots;
};

// What a note's "notations" say: a tuplet, slurs 1 to 6, tablature string and fret,
// articulations and the dynamics to read once the note is made.
struct TXmlNotations {
    bool tuplet = false;
    int tupletNumber = 0;
    bool tupletStop = false;
    // The numbers the tuplet's own ratio shows ("tuplet-actual" and
    // "tuplet-normal"), 0 when it shows none.
    int tupletActual = 0;
    int tupletNormal = 0;
    // One note may stop a slur of a number and start the next of it.
    struct TSlurMark {
        bool start = false;
        bool stop = false;
        bool cont = false;
        int placement = 0;   // of the start: 0 none, 1 above, 2 below
    };
    std::array<TSlurMark, 6> slurs{};
    // Ties the notations draw ("tied").
    bool tiedStart = false;
    bool tiedStop = false;
    // A two-chord tremolo: 1 starts on this chord, 2 stops; its strokes.
    int tremolo = 0;
    int tremoloStrokes = 0;
    int string = 0;
    int fret = 0;
    // 0 absent, 1 placed above, 2 placed below, 3 present without a
    // placement (it goes to the side of the heads once the stem is known).
    int accent = 0;
    int strongAccent = 0;
    int staccato = 0;
    int tenuto = 0;
    std::vector<const CJXXmlElement*> dynamics;
};

// A note's "time-modification": actual notes in the time of normal ones,
// each normal one of the type and dots given (type 0: the note's own).
struct TXmlTimeModification {
    int actual = 1;
    int normal = 1;
    int normalType = 0;
    int normalDots = 0;
};

// An open slur of one number: where it starts and in which voice.
struct TXmlSlur {
    CMeasure* measure = nullptr;   // null while no slur is open
    const CVerticalEventChunk* event = nullptr;
    std::int32_t position = 0;
    int placement = 0;
    int voice = -1;                // -1 once a continue came from another voice
};

// An open hairpin of one number.
struct TXmlWedge {
    int kind = 0;   // 0 none, 1 crescendo, 2 diminuendo
    CMeasure* measure = nullptr;
    std::int32_t position = 0;
    bool below = false;
};

class CMusicXmlImporter {
public:
    // More staves than this in one MusicXML part make the file unreadable:
    // a staff number is a count of staves to create, not a mere index.
    static constexpr int kMaxStaffNumber = 64;
    // Every system holds a measure for every staff, so a small file of many
    // parts and many measures could ask for more measures than memory holds.
    // Scores that are played have far fewer.
    static constexpr std::int64_t kMaxMeasures = 1000000;
    // The length of a whole measure in positions.
    static constexpr std::int32_t kMeasureUnits = 32768;
    // The furthest position a tuplet may start at: 64 measures' length.
    static constexpr std::int32_t kMaxTupletPosition = 64 * kMeasureUnits;

    CMusicXmlImporter(CScore& score, CProgressInterface* progress);
    virtual ~CMusicXmlImporter();
    CMusicXmlImporter(const CMusicXmlImporter&) = delete;
    CMusicXmlImporter& operator=(const CMusicXmlImporter&) = delete;

    // Reads the file into one new part of the score; true when a
    // "score-partwise" root with at least one child was read. On false the
    // score keeps no trace of the import and GetError holds the reason.
    bool Import(CEditTransaction& transaction, const CString& path);
    const CString& GetError() const { return m_strError; }

    // The new part; null before and after a failed import.
    CPart* GetPart() const { return m_pPart; }
    int GetDivisions() const { return m_nDivisions; }
    int GetUnitsPerDivision() const { return m_nUnits; }
    // Notes whose "alter" asked for a step finer than a semitone, taken at
    // the nearest semitone.
    int GetMicrotoneCount() const { return m_nMicrotones; }

    // Duration type codes (1 breve to 9 128th; 0 for anything else).
    static int NoteTypeFromText(const CString& text);
    // The leading decimal integer of a text (0 without digits), saturated
    // to the range of an int.
    static int ReadNumber(const CString& text);

    // Type code and dots of a duration in divisions.
    void DurationToType(int duration, int& type, int& dots) const;
    // The position of a moment sum (in divisions) of the measure.
    std::int32_t PositionOf(std::int64_t sum) const;

protected:
    // The last step of the import: every system is timed from its voices
    // and spaced, which moves the events from the places the reading gave
    // them.
    virtual void LayOutSystems();
    // A pickup, or a measure that the file leaves short, plays (and is
    // spaced) for the length its notes have rather than the meter's.
    static void TimeShortMeasure(CSystem& system);

private:
    // ---- Document, parts and measures ----
    bool ReadDocument(const CJXXmlElement& root);
    bool ReadScorePart(const CJXXmlElement& element);
    // Once the part list is read: a channel the file names is its part's
    // while no earlier part holds it (the drum channel is every drum
    // part's); every other instrument takes the lowest channel no part holds.
    void DealPartChannels();
    void ReadScoreInstrument(const CJXXmlElement& element, TXmlPart& part);
    void ReadMidiInstrument(const CJXXmlElement& element, TXmlPart& part);
    void ReadPart(const CJXXmlElement& element);
    void ReadMeasure(const CJXXmlElement& element, int m);
    void ReadPrint(const CJXXmlElement& element, int m);
    void FinalPass();
    // Without an undo history, the changes made so far need not stay in the
    // transaction's open step: a new step begins.
    void FlushStep();
    // The import cannot go on; the first reason is kept.
    void Fail(const CString& reason);
    // False, failing the import, when that many staves and systems would
    // hold more measures than an import may make.
    bool FitsMeasures(std::int64_t staves, std::int64_t systems);

    // ---- Staff slots and units ----
    bool EnsureStaffSlot(TXmlPart& part, int index);
    TXmlStaffSlot* GetStaffSlot(TXmlPart& part, int index);
    CMeasure* GetStaffMeasure(int partIndex, int slotIndex, int m) const;
    void SetStaffLines(int m);
    // The clef links of the current part's measures in system m.
    void ChainClefs(int m);
    void ComputeUnits();
    void AssignMidiInstrument(CStaff& staff, int voice, const TXmlInstrument& instrument);

    // ---- Attributes and barlines ----
    bool ReadAttributes(const CJXXmlElement& element, int partIndex, int m, std::int64_t sum);
    void ReadKey(const CJXXmlElement& element, int partIndex, int m);
    bool ReadTime(const CJXXmlElement& element, int partIndex, int m);
    bool ReadStaves(const CJXXmlElement& element, int partIndex, int m);
    bool ReadClef(const CJXXmlElement& element, int partIndex, int m, std::int64_t sum);
    void ReadStaffDetails(const CJXXmlElement& element, int partIndex, int m);
    void ReadTranspose(const CJXXmlElement& element, int partIndex);
    bool ReadBarline(const CJXXmlElement& element, int m);
    // A volta bracket: the passes it plays on where it starts, its end
    // where it stops.
    void ReadEnding(const CJXXmlElement& element, CBarlineChunk& barline);
    // The barline that opens the repeated section a backward repeat at the
    // end of system m closes; null when no section is open.
    static CBarlineChunk* RepeatOpening(CSystemManager& manager, int m);
    void InsertKey(CMeasure& measure, int count, int kind);

    // ---- Notes, rests and forward ----
    // The current stem is the last chord a note made in this measure; chord
    // notes join it.
    bool ReadNote(const CJXXmlElement& element, int partIndex, int m, std::int64_t& sum,
                  CDurationChunk*& currentStem);
    // A chord just made takes its stem direction, articulations, dots,
    // beam hook side and beam.
    void StartChord(CDurationChunk& made, const TXmlNotations& notations, int stemDirection, bool grace, int dots,
                    int hook, CBeamChunkData* beam);
    bool ReadForward(const CJXXmlElement& element, int partIndex, int m, std::int64_t& sum);
    // The event of the moment sum in the measure: the last one there that is
    // not a grace event, else a new one.
    CVerticalEventChunk* EventAt(CMeasure& measure, std::int64_t sum);
    // A rest in the voice (0 to 3) when free, else in the first free one.
    // The rest, or null when the event has no free voice or the type is 0.
    CRestChunk* InsertRest(CVerticalEventChunk& event, int voice, int type, int dots);
    // A voice that goes on after a gap in its measure has the gap filled
    // with hidden rests, so that its notes keep their moments when the
    // voices are timed from their durations.
    void FillVoiceGap(CMeasure& measure, int voice, std::int64_t sum);
    // The open beam of the key that a "beam" element names; hooks of
    // higher beam levels go to hook.
    CBeamChunkData* ReadBeam(const CJXXmlElement& element, int key, CStaff& staff, int& hook);
    // The pitch word of a note of the stem on the measure's staff, read
    // under the clef in force there; instrument keys of percussion staves
    // and the instrument of the voice are recorded on the way.
    std::int32_t NotePitchWord(CMeasure& measure, std::int32_t position, std::int32_t anchor, int step, int octave,
                               const CString& instrumentId, TXmlPart& part, TXmlStaffSlot& slot, int voice);
    // A tie stop ends at the note; a tie start waits for it.
    void ApplyTies(CNoteChunk& note, bool tieStop, bool tieStart);
    // Every note whose written alteration, as staff position, key and the
    // accidentals before it give it, is not the file's "alter" gets the
    // accidental that makes it so; once all keys are in place, measure by
    // measure in time order.
    void SpellWrittenAlters();
    // A note that starts a tuplet opens one over its event, the note that
    // ends it stretches the open one over its own. A note whose time
    // modification no open tuplet of its voice accounts for, and that starts
    // none, opens or extends a tuplet of the rest of its ratio, which closes
    // once its notes fill their normal notes' time. duration is the time
    // the note adds (0 for a chord note), type and dots its written value,
    // voice its number in the file; a grace note only starts or stops.
    void ApplyTuplet(const TXmlNotations& notations, const TXmlTimeModification& modification,
                     CVerticalEventChunk& event, int voice, int duration, int type, int dots, bool grace);
    // A new tuplet over the event with the ratio, kept in the tuplet list.
    CTupletChunkData* OpenTuplet(CVerticalEventChunk& event, int actual, int normal);
    // Stretches an open tuplet over the event.
    void ExtendTuplet(CTupletChunkData& tuplet, CVerticalEventChunk& event);
    // Spacing moves the events but not the tuplets' ends: each tuplet is
    // fitted around its notes again.
    void RefitTuplets();
    // Spacing moves the chords: each slur's markers go back round its own.
    void RefitSlurs();
    // The hairpins' markers hold time positions until the systems are
    // spaced: their events are found first, and the markers follow them.
    void AnchorHairpins();
    void RefitHairpins();
    // Gives a line's first staff the room above it that its marks take
    // (beams, hairpins, slurs high over it), so that they stay under the
    // page's top margin and clear of the line above; true when a line grew.
    bool MakeRoomAboveLines(const CScoreLayout& pages);

    // ---- Notations ----
    void ReadNotations(const CJXXmlElement& element, TXmlNotations& notations);
    void ReadSlur(const CJXXmlElement& element, TXmlNotations& notations);
    void ReadArticulations(const CJXXmlElement& element, TXmlNotations& notations);
    void ApplySlurs(const TXmlNotations& notations, CStemChunk& stem);
    void ApplyArticulations(const TXmlNotations& notations, CStemChunk& stem);

    // ---- Directions ----
    void ReadDirection(const CJXXmlElement& element, int partIndex, int m, std::int64_t sum);
    // soundTempo: the quarters a minute the direction's "sound" asks for (0
    // none); the metronome mark or tempo word that plays it sets it to 0.
    bool ReadDirectionType(const CJXXmlElement& element, int partIndex, int m, std::int64_t sum, int staffIndex,
                           int voice, bool below, double& soundTempo);
    bool ReadDynamics(const CJXXmlElement& element, CMeasure& measure, std::int32_t position, bool below);
    bool ReadWedge(const CJXXmlElement& element, int partIndex, int m, std::int64_t sum, int staffIndex, int voice,
                   bool below);
    // Marks the file left without a placement go to the heads' side, away
    // from the stem, once every stem has its direction.
    void PlaceUnplacedArticulations();
    bool ReadMetronome(const CJXXmlElement& element, int partIndex, int m, std::int64_t sum, int staffIndex,
                       double& soundTempo);
    bool ReadWords(const CJXXmlElement& element, int partIndex, int m, std::int64_t sum, int staffIndex,
                   double& soundTempo);
    // A "sound" tempo that no mark or word of the file carries plays from a
    // metronome mark that is not shown.
    void InsertSoundTempo(int partIndex, int staffIndex, int m, std::int64_t sum, double quarterTempo);
    // A "sound" of the measure itself, outside a direction.
    void ReadSound(const CJXXmlElement& element, int m, std::int64_t sum);
    void ReadPedal(const CJXXmlElement& element, CMeasure& measure, std::int64_t sum);
    // The measure of a direction's staff slot in system m, the slot made
    // when missing.
    CMeasure* DirectionMeasure(int partIndex, int staffIndex, int m);

    CScore& m_score;
    CString m_strPath;
    CPart* m_pPart = nullptr;
    CEditTransaction* m_pTransaction = nullptr;
    CProgressInterface* m_pProgress;

    std::vector<std::unique_ptr<TXmlPart>> m_parts;
    int m_nCurrentPart = -1;
    int m_nStaffLines = 5;
    int m_nDivisions = 4;
    int m_nUnits = 8;
    // Divisions per measure once a time signature and divisions are known;
    // 0 while the units per division keep their default.
    std::int64_t m_nMeasureDivisions = 0;
    int m_nBeats = 0;
    int m_nBeatType = 0;
    bool m_bPrintObject = true;
    bool m_bFirstSlot = false;
    // Beams open across notes, by voice number (plus 100 for grace notes).
    std::map<int, CBeamChunkData*> m_openBeams;
    // Notes that started a tie and wait for the note that stops it.
    std::vector<CNoteChunk*> m_pendingTies;
    // Chords whose file gives no stem direction: they take the automatic one
    // once all their notes and beams are in.
    std::vector<CStemChunk*> m_autoStems;
    // Articulation bytes of chords whose marks came without a placement.
    std::vector<std::pair<CStemChunk*, int>> m_unplacedMarks;
    // Grace notes read since the last ordinary note.
    int m_nGraceCount = 0;
    // The moment of the current chord, in divisions.
    std::int64_t m_nChordSum = 0;
    // The pitched notes made, each with the alteration its file gives it.
    struct TWrittenAlter {
        CNoteChunk* note;
        int alter;
    };
    std::vector<TWrittenAlter> m_writtenAlters;
    int m_nMicrotones = 0;
    std::array<TXmlSlur, 6> m_slurs{};
    // The first chord of a two-chord tremolo, by voice number, until the
    // chord that stops it.
    std::map<int, CStemChunk*> m_openTremolos;
    // Where each voice (by its number in the file) of a measure has got to,
    // in divisions.
    std::map<std::pair<const CMeasure*, int>, std::int64_t> m_voiceEnds;
    // Tuplets open in this measure, by number, with the voice (its number
    // in the file) they were opened in, and every tuplet made.
    struct TOpenTuplet {
        CTupletChunkData* tuplet;
        int voice;
    };
    std::map<int, TOpenTuplet> m_openTuplets;
    // Tuplets given by time modification alone, open in this measure, by
    // voice: the time their notes have filled and the time they take, in
    // divisions.
    struct TImpliedTuplet {
        CTupletChunkData* tuplet;
        double filled;
        double length;
    };
    std::map<int, TImpliedTuplet> m_impliedTuplets;
    std::vector<CTupletChunkData*> m_tupletList;
    std::array<TXmlWedge, 6> m_wedges{};
    // Every slur the import made with the events of its first and last
    // chords, for the final pass.
    struct TMadeSlur {
        CSlurChunkData* slur;
        const CVerticalEventChunk* first;
        const CVerticalEventChunk* last;
    };
    std::vector<TMadeSlur> m_slurList;
    // Every hairpin the import made with the event it starts at and the one
    // it stops before (null: it runs to the end of its last measure).
    struct TMadeHairpin {
        CHairpinChunkData* hairpin;
        const CVerticalEventChunk* first = nullptr;
        const CVerticalEventChunk* stop = nullptr;
    };
    std::vector<TMadeHairpin> m_hairpinList;
    // The tempo of the last metronome mark, and the same in quarters per
    // minute (0 before the first mark).
    int m_nTempo = 120;
    double m_dQuarterTempo = 0;
    // The systems the part will have once the MusicXML part being read has
    // all its measures.
    std::int64_t m_nPlannedSystems = 1;
    bool m_bFailed = false;
    CString m_strError;
};

} // namespace jx
