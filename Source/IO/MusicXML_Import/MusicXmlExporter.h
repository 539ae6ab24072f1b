// Writes one part of a score as a MusicXML partwise document: the document
// frame, the part list with its instruments, and one MusicXML part per staff
// group of the score part (ossia staves are never written).
//
// An export runs in two steps. Prepare reads what the file needs from the
// score model and lays the part out on pages of its own, on the
// user-interface thread, while nothing else can change the model;
// ExportPart then runs on the progress worker and only reads the score and
// what Prepare gathered.
#pragma once

#include "CString.h"
#include "MusicXmlNumberPool.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace jx {

class CAccelerandoChunkData;
class CAll8ChunkData;
class CBarlineChunk;
class CChunk;
class CClefChunk;
class CDynamicCommonChunkData;
class CExpressionChunk;
class CDurationChunk;
class CKeySignatureChunk;
class CLongChunkEnd;
class CMeasure;
class CPageFormat;
class CPageLine;
class CPart;
class CPedalChunk;
class CProgressInterface;
class CRestChunk;
class CScore;
class CScorePage;
class CScorePageList;
class CSlurChunkData;
class CStaff;
class CStemChunk;
class CSystem;
class CTabulatureNoteChunk;
class CTabulatureStemChunk;
class CTempoMarkChunk;
class CTempoRubatoChunk;
class CTempoSymbolChunk;
class CTextChunk;
class CTimeSignatureChunk;
class CTrillChunkData;
class CTupletChunkData;
class CVerticalEventChunk;
class CXmlWriter;
class IMemberSpanData;

// One MusicXML part: a staff group of the score part, or a staff of its own.
struct TPartGroup {
    std::vector<CStaff*> staves;
    CString id;
    // The voice slots (0 to 3) that the first staff uses; refilled when the
    // part is written.
    std::vector<int> voices;
    // The "score-instrument" id declared for each (staff index, voice slot),
    // so that every note names an instrument the part list declares.
    std::map<std::pair<int, int>, CString> instrumentIds;
};

class CMusicXmlExporter {
public:
    static constexpr int kDefaultDivisions = 10;
    // The dynamics a chord's forte accent is written as, and the velocity
    // the velocity table gives them.
    static constexpr int kDynamicKindSf = 11;
    static constexpr int kDynamicKindSfz = 12;
    static constexpr int kForteAccentVelocity = 110;
    // A placed item lies below its staff up to this position word (its own
    // staff, three steps above the bottom line), above it beyond.
    static constexpr std::int32_t kPlacementBelowLimit = 0x08800600;

    CMusicXmlExporter(CScore& score, const CString& path);
    ~CMusicXmlExporter();
    CMusicXmlExporter(const CMusicXmlExporter&) = delete;
    CMusicXmlExporter& operator=(const CMusicXmlExporter&) = delete;

    // On the user-interface thread, before the worker starts: the divisions,
    // the part groups and the page layout of the score part with that
    // index. False for an index the score does not have.
    bool Prepare(int partIndex);
    // Writes and saves the file of the prepared score part; true when the
    // whole file was written. False without Prepare for that index.
    bool ExportPart(CProgressInterface* progress, int partIndex);

    // The path of the file of a score part: the chosen path itself for a
    // score of one part, else with "_part" and the part number before the
    // file name's last suffix (at the end when it has none).
    static CString PartFilePath(const CString& path, int partIndex, std::size_t partCount);
    // The numbers of the set bits from bit 0 upward, 1-based, joined by ", ".
    static CString EndingNumbers(std::uint32_t mask);

    int GetDivisions() const { return m_nDivisions; }
    const std::vector<TPartGroup>& GetPartGroups() const { return m_partGroups; }
    // The declared "score-instrument" id of a staff's voice, empty when the
    // part list declared none for it.
    CString GetInstrumentId(const TPartGroup& group, int staffIndex, int voice) const;

    // The span pools, by kind: their numbers are those of the MusicXML
    // "number" attribute of the spans open in the current part.
    enum PoolKind { poolTuplets, poolSlurs, poolTies, poolGlissandi, poolTrills, poolOctaveShifts, poolWedges,
                    poolCount };
    TNumberPool& Pool(PoolKind kind) { return m_pools[kind]; }

    void WritePartList(CXmlWriter& writer);
    void WritePart(CXmlWriter& writer, TPartGroup& group);

private:
    // ---- Document frame and part list ----
    void WriteIdentification(CXmlWriter& writer);
    void WriteDefaults(CXmlWriter& writer, const CPart& part);
    void ComputeDivisions(const CPart& part);
    void BuildPartGroups(const CPart& part);
    void WriteVoiceInstruments(CXmlWriter& writer, TPartGroup& group);
    void WritePercussionInstruments(CXmlWriter& writer, const TPartGroup& group);

    // ---- Measures and barlines ----
    void WriteMeasure(CXmlWriter& writer, TPartGroup& group, int systemIndex);
    // Where the last voice of the measure ends, in divisions, with the
    // voices laid end to end as they are written.
    int MeasureContentEnd(const CMeasure& measure) const;
    // times: the passes of the section a backward repeat closes, which the
    // score keeps on the barline that opens it.
    static constexpr int kDefaultRepeatTimes = 2;
    void WriteBarline(CXmlWriter& writer, const CBarlineChunk& barline, bool left,
                      int times = kDefaultRepeatTimes);
    static int BackwardRepeatTimes(const CSystem& system, int systemIndex);
    void WriteStaffItems(CXmlWriter& writer, const TPartGroup& group, int staffIndex, int systemIndex, int& cursor,
                         int length);
    // The start or end of an accelerando, ottava or wedge line.
    void WriteSpanEnd(CXmlWriter& writer, const CLongChunkEnd& marker, int staffIndex);

    // ---- Print layout ----
    // Lays the score part out on pages, so that the worker only reads.
    void PrepareLayout(CPart& part);
    // The laid-out line the system starts, null when it continues one.
    const CPageLine* FindLineStart(const CSystem& system) const;
    void WritePrint(CXmlWriter& writer, const CPageLine& line, const TPartGroup& group);
    static void WritePrintPageLayout(CXmlWriter& writer, const CScorePage& page);

    // ---- Vertical events, notes and the time cursor ----
    void WriteVerticalEvent(CXmlWriter& writer, const CVerticalEventChunk& event, int& currentTime,
                            std::array<int, 4>& voiceEnd, int staffIndex, int staffCount, const TPartGroup& group);
    void WriteRestNote(CXmlWriter& writer, const CRestChunk& rest, int staffArgument, bool firstVoice);
    // The whole rest of an otherwise empty measure: a rest note of the
    // measure's length that says it fills the measure.
    void WriteMeasureRest(CXmlWriter& writer, const CRestChunk& rest, int staffArgument, int length);
    void WriteChord(CXmlWriter& writer, const CStemChunk& chord, int staffArgument, int staffCount,
                    bool firstVoice, const TPartGroup& group);
    void WriteTabChord(CXmlWriter& writer, const CTabulatureStemChunk& chord, int staffArgument, bool firstVoice);
    void WriteNoteBody(CXmlWriter& writer, const CDurationChunk& chunk, bool tieStop, bool tieStart,
                       std::uint8_t accidental, int voiceStaff, bool grace, const CString& instrumentId);
    void WriteBeams(CXmlWriter& writer, const CDurationChunk& chord);
    void WriteLyrics(CXmlWriter& writer, const CVerticalEventChunk& event);
    void MoveTime(CXmlWriter& writer, int delta);

    // ---- Notations ----
    // item: a note head, a tablature note head or a rest; anything else
    // writes nothing.
    void WriteNotations(CXmlWriter& writer, const CChunk& item, bool firstHead);
    void WriteTied(CXmlWriter& writer, const IMemberSpanData* tie, bool start);
    void WriteSlur(CXmlWriter& writer, const CSlurChunkData& slur, const CStemChunk& chord);
    void WriteTuplet(CXmlWriter& writer, const CTupletChunkData& tuplet, const CDurationChunk& chunk);
    void WriteGlissando(CXmlWriter& writer, const IMemberSpanData* glissando, bool start);
    void WriteOrnaments(CXmlWriter& writer, const CStemChunk& chord);
    void WriteTrill(CXmlWriter& writer, const CTrillChunkData& trill, const CStemChunk& chord);
    static void WriteTechnical(CXmlWriter& writer, const CStemChunk* chord, const CTabulatureNoteChunk* note);
    static void WriteArticulations(CXmlWriter& writer, const CStemChunk& chord);
    // placement: negative above, positive below, 0 none.
    static void WriteAccidentalMark(CXmlWriter& writer, int code, int placement);

    // ---- Directions ----
    // The placement sign of a position word: 1 below, -1 above.
    static int PlacementOf(std::int32_t positionWord);
    // placement: positive below, negative above, 0 none.
    static void StartDirection(CXmlWriter& writer, int placement);
    // Each writes one "direction" (or none for a span without a number);
    // staff is the staff's index in the part group, -1 for no "staff".
    void WriteAccelerando(CXmlWriter& writer, const CAccelerandoChunkData& line, int staff);
    void WriteOctaveShiftStart(CXmlWriter& writer, const CAll8ChunkData& ottava, int staff);
    void WriteOctaveShiftStop(CXmlWriter& writer, const CAll8ChunkData& ottava, int staff);
    void WriteWedgeStart(CXmlWriter& writer, const CDynamicCommonChunkData& wedge, int staff);
    void WriteWedgeStop(CXmlWriter& writer, const CDynamicCommonChunkData& wedge, int staff);
    static void WriteDynamics(CXmlWriter& writer, int placement, int kind, int velocity, int staff);
    static void WriteExpression(CXmlWriter& writer, const CExpressionChunk& expression, int staff);
    // time: the staff's time cursor; length: the measure's in divisions.
    void WriteRehearsal(CXmlWriter& writer, const CTextChunk& mark, int staff, int time, int length);
    void WriteTextDirection(CXmlWriter& writer, const CTextChunk& text, int staff, int time, int length);
    static void WritePedal(CXmlWriter& writer, const CPedalChunk& pedal, int staff);
    static void WriteMetronome(CXmlWriter& writer, const CTempoMarkChunk& mark, int staff);
    static void WriteRubatoTempo(CXmlWriter& writer, const CTempoRubatoChunk& mark, int staff);
    static void WriteTempoWord(CXmlWriter& writer, const CTempoSymbolChunk& word, int staff);
    // Continues the open start tag of the item's text element, closes it
    // and writes the item's lines.
    void WriteTextAttributes(CXmlWriter& writer, const CTextChunk& item, int time, int length);

    // ---- Attributes ----
    void WriteOpeningAttributes(CXmlWriter& writer, const TPartGroup& group);
    void WriteSystemAttributes(CXmlWriter& writer, const TPartGroup& group, int systemIndex);
    void WriteGroupKeys(CXmlWriter& writer, const TPartGroup& group, int systemIndex);
    static void WriteKey(CXmlWriter& writer, const CKeySignatureChunk* key, int staffNumber);
    static void WriteTime(CXmlWriter& writer, const CTimeSignatureChunk* time);
    static void WriteClef(CXmlWriter& writer, const CClefChunk* clef, int staffNumber);
    void WriteStaffDetails(CXmlWriter& writer, const CMeasure& measure, int staffIndex);
    void WriteTranspose(CXmlWriter& writer, const CStaff& staff);
    static void WriteMeasureStyle(CXmlWriter& writer, const CMeasure& measure, int staffIndex, bool start);

    CScore& m_score;
    CString m_strPath;
    int m_nDivisions = kDefaultDivisions;
    int m_nPreparedPart = -1;
    std::vector<TPartGroup> m_partGroups;
    std::array<TNumberPool, poolCount> m_pools;
    // Per lyric line of the current part: whether the last syllable written
    // goes on into the next one.
    std::map<int, bool> m_lyricHyphen;
    // The staff number whose voices a beam's chords take: that of the beam's
    // first chord written, so that a beam crossing staves stays one voice.
    std::map<const IMemberSpanData*, int> m_beamVoiceStaff;
    // The pages the prepared part is laid out on, and the line each system
    // that starts one begins.
    std::unique_ptr<CScorePageList> m_pages;
    std::map<const CSystem*, const CPageLine*> m_lineStarts;
};

} // namespace jx
